/*
 * Describes the group columns of a form and the list that loads, orders and stores them. The list
 * either works with a form record, whose properties hold the column order, or is made from a form
 * ID alone. Derived lists plug in through `CreateRecord` for their row type and `BeforeNotify` for
 * work on the rows before they are shown.
 */
#pragma once
#include "client/FormRowsList.h"
#include "platform/rtl/StringList.h"

#include <QString>

class TFormsRecord;

// One group column of a form (server table 10).
class TGroupPerFormRecord : public TDBRecord {
public:
    rtl::TStringList Properties;
    std::uint32_t FormID = 0;
    std::uint32_t ScadaGroupID = 0;
    // Gives the order when the form has no stored one; `DeleteGroup` lowers the higher indexes to
    // close the gap.
    std::uint16_t SortIndex = 0;
    std::uint16_t Width = 0;
    // Signed because the legacy lookup yields -1 for a group no terminal has; both wire formats
    // carry 16 bits of it.
    std::int32_t TerminalID = 0;
    QString Caption;

    // Copies everything but `ID` and `Changed`.
    void Assign(const TGroupPerFormRecord& source);
    void SetPropertiesText(const QString& commaText);
};

// The group columns of one form, in the form's order.
class TGroupsPerFormList : public TFormRowsList {
public:
    static constexpr std::uint16_t GroupsTableID = 10;

    // Bound to `form`, which owns the list from then on.
    TGroupsPerFormList(TScadaConnection* connection, TFormsRecord* form);
    TGroupsPerFormList(TScadaConnection* connection, bool local, std::uint32_t formID);
    ~TGroupsPerFormList() override;

    TGroupPerFormRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TGroupPerFormRecord*>(TDBNotificationList::FindByID(id));
    }
    TGroupPerFormRecord* GetItem(int index) const { return static_cast<TGroupPerFormRecord*>(RecordAt(index)); }

    bool DeleteGroup(TGroupPerFormRecord* row);
    bool SaveSortOrder();
    void ApplySortOrder();
    // An override has to return a new row of the type its list casts to, since the loaders add
    // whatever comes from here.
    virtual TGroupPerFormRecord* CreateRecord();

    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
    void RecordMovedLegacy(TDBRecord* record, std::uint32_t position) override;
    void LoadLegacyField(std::int16_t tableID, std::uint8_t field, const QByteArray& text) override;

protected:
    void BeforeNotify() override { ApplySortOrder(); }

private:
    // Keeps the fields of a legacy record between calls of `LoadLegacyField` until the closing
    // field arrives.
    TGroupPerFormRecord Template;
};
