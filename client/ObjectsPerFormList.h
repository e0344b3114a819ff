#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"

#include <QString>
#include <functional>

// One numbered object of a form (server table 12): a control of a synoptic view or a panel of a
// desktop, with its settings as Name=Value properties.
class TObjectPerFormRecord : public TDBRecord {
public:
    std::uint32_t FormID = 0;
    std::uint16_t ObjectNo = 0;
    QString Name;
    rtl::TStringList Properties;

    void SetPropertiesText(const QString& commaText);
};

// The objects of one form.
class TObjectsPerFormList : public TDBNotificationList {
public:
    static constexpr std::uint16_t ObjectsTableID = 12;
    static constexpr std::uint32_t LegacyRecordSize = 61;
    static constexpr std::size_t LegacyNameSize = 51;

    TObjectsPerFormList(TScadaConnection* connection, std::uint32_t formID);

    std::uint32_t FormID = 0;

    TObjectPerFormRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TObjectPerFormRecord*>(TDBNotificationList::FindByID(id));
    }
    TObjectPerFormRecord* ObjectAt(int index) const { return static_cast<TObjectPerFormRecord*>(RecordAt(index)); }
    void SetFormID(std::uint32_t formID);
    // The object with that number; with `create` a missing one is made and stored. An object the
    // server refused belongs to no list: the caller owns it.
    TObjectPerFormRecord* GetObject(std::uint16_t objectNo, bool create);
    bool DeleteRecord(TDBRecord* record) override;
    void Unsubscribe() { SendRelease(FormID); }

    void RegisterHandlers() override;
    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    bool RemovePropertiesLegacy(std::int32_t id, const QStringList& names) override;
    bool PostRecordLegacy(TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void LoadLegacy(TScadaConnection* connection, TScadaReply* reply) override;
    void PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer) override;
};

// Reads legacy object content (`count` records of 61 + L + 1 bytes from `bytes`); each complete
// record goes to `sink` (ID, form, number, name, properties text). Stops at the first record that
// would run past the bytes. Returns the number of records read.
int ReadLegacyObjects(const std::uint8_t* bytes, std::size_t length, std::uint32_t count,
                      const std::function<void(std::int32_t id, std::uint16_t formID, std::uint16_t objectNo,
                                               const QString& name, const QString& properties)>& sink);
