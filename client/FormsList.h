#pragma once
#include "client/DBOldNotificationList.h"
#include "client/DelayedResubscribe.h"
#include "platform/rtl/StringList.h"

#include <QString>

class TGroupsPerFormList;
class TParsPerFormList;

// One form of server table 3: a saved view with its type, caption and Name=Value properties.
// It owns the per-form lists bound to it.
class TFormsRecord : public TDBRecord {
public:
    TFormsRecord() = default;
    ~TFormsRecord() override;

    rtl::TStringList Properties;
    std::int32_t ViewerID = 0;
    std::uint16_t FormType = 0;
    // 2 while the form is opened from the system forms, 0 otherwise; set by the explorer.
    std::int32_t FormKind = 0;
    QString Caption;
    TGroupsPerFormList* GroupsPerForm = nullptr;
    TParsPerFormList* ParsPerForm = nullptr;

    // The view registry ID that shows forms of `type` (0: none).
    static std::int32_t ViewerIDOf(std::uint16_t type);

    void SetFormType(std::uint16_t type);
    void SetPropertiesText(const QString& commaText);
    bool SendProperty(const QString& name, const QString& value);
    bool StoreProperty(const QString& name);
};

// The replica of server table 3, every form of the server.
class TFormsList : public TDBOldNotificationList {
public:
    static constexpr std::uint16_t FormsTableID = 3;

    explicit TFormsList(TScadaConnection* connection);
    ~TFormsList() override;

    TFormsRecord* FindByID(std::int32_t id) const { return static_cast<TFormsRecord*>(TDBNotificationList::FindByID(id)); }
    TFormsRecord* FormAt(int index) const { return static_cast<TFormsRecord*>(RecordAt(index)); }

    TDelayedResubscribe Resubscribe;

    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool RemovePropertiesLegacy(std::int32_t id, const QStringList& names) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
    void PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer) override;
    void LoadLegacyField(std::int16_t tableID, std::uint8_t field, const QByteArray& text) override;

private:
    // The record the legacy field stream fills; a counted reference.
    TFormsRecord* current = nullptr;
};
