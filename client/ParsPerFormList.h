#pragma once
#include "client/FormRowsList.h"

class TFormsRecord;

// One parameter row of a form (server table 11).
class TParPerFormRecord : public TDBRecord {
public:
    std::uint32_t ScadaGroupID = 0;
    std::uint16_t FormID = 0;
    std::uint32_t ParID = 0;
    std::uint16_t SortIndex = 0;
    // The parameter's place in its group definition, for forms the explorer builds itself.
    std::uint16_t Mask = 0;
    std::uint16_t PN = 0;

    // Group 0 is never stored: it becomes 10.
    void SetScadaGroupID(std::uint32_t value) { ScadaGroupID = value == 0 ? 10 : value; }
    // Copies `ID`, `FormID`, the group, `ParID` and `SortIndex`.
    void Assign(const TParPerFormRecord& source);
};

// The parameter rows of one form, in the form's order. A list made for a form record starts
// detached: its rows are shown but not stored for the form until the server delivers rows or
// `SetDetached(false)` stores them.
class TParsPerFormList : public TFormRowsList {
public:
    static constexpr std::uint16_t ParsTableID = 11;

    TParsPerFormList(TScadaConnection* connection, TFormsRecord* form);
    TParsPerFormList(TScadaConnection* connection, bool local, std::uint32_t formID);
    ~TParsPerFormList() override;

    bool LegacySort = false;
    bool Detached = false;
    bool RowsLoaded = false;

    TParPerFormRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TParPerFormRecord*>(TDBNotificationList::FindByID(id));
    }
    TParPerFormRecord* GetItem(int index) const { return static_cast<TParPerFormRecord*>(RecordAt(index)); }
    int IndexOfID(std::int32_t id) const;

    bool DeleteRow(TParPerFormRecord* row);
    bool Detach();
    void StopLegacyLoad();
    void SetDetached(bool flag);
    void ApplySortOrder();
    void Unsubscribe() { SendRelease(FormID); }

    virtual TParPerFormRecord* CreateRecord();
    virtual bool SaveSortOrder();
    virtual void MoveItem(int from, int to) { Move(from, to); }

    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void OnResubscribe(TScadaConnection* connection, TScadaReply* reply) override;
    void Subscribe() override;
    void RecordMovedLegacy(TDBRecord* record, std::uint32_t position) override;
    void LoadLegacyField(std::int16_t tableID, std::uint8_t field, const QByteArray& text) override;

protected:
    void BeforeNotify() override { ApplySortOrder(); }

private:
    TParPerFormRecord Template;
};
