#pragma once
#include "client/DBNotificationList.h"
#include "platform/rtl/StringList.h"

#include <QString>

// The metadata of one object: named text properties under four key numbers (for parameters:
// kind, object, parameter ID and group instance, instance 0 standing for all instances).
class TParMetaDataRecord : public TDBRecord {
public:
    std::uint32_t ObjectKind = 0;
    // A record of object 0 is never written to the server.
    std::uint32_t ObjectID = 0;
    std::uint32_t Key = 0;
    std::uint16_t SubKey = 0;
    rtl::TStringList Properties;

    // Copies everything but the sub-key.
    void Assign(const TParMetaDataRecord& source);
    bool Matches(std::uint32_t kind, std::uint32_t object, std::uint32_t key, std::uint16_t subKey) const
    {
        return ObjectKind == kind && ObjectID == object && Key == key && SubKey == subKey;
    }
};

// The replica of server table 9, on servers that support feature 1003.
class TParMetaDataList : public TDBNotificationList {
public:
    static constexpr std::uint16_t MetaDataTableID = 9;
    static constexpr std::uint32_t RecordSize = 18;
    static constexpr int MetaDataFeature = 1003;

    explicit TParMetaDataList(TScadaConnection* connection);

    TParMetaDataRecord* FindByID(std::int32_t id) const
    {
        return static_cast<TParMetaDataRecord*>(TDBNotificationList::FindByID(id));
    }
    TParMetaDataRecord* RecordAtIndex(int index) const { return static_cast<TParMetaDataRecord*>(RecordAt(index)); }
    TParMetaDataRecord* Find(std::uint32_t kind, std::uint32_t object, std::uint32_t key, std::uint16_t subKey) const;

    // The property of the record with these keys; a sub-key that gives nothing falls back to
    // sub-key 0. Empty when nothing is found.
    QString GetProperty(std::uint32_t kind, std::uint32_t object, std::uint32_t key, std::uint16_t subKey,
                        const QString& name) const;
    // Sets or (with an empty value) clears a property on the server, making the record first
    // when there is none; clearing the only property deletes the record. False when refused.
    bool SetProperty(std::uint32_t kind, std::uint32_t object, std::uint32_t key, std::uint16_t subKey,
                     const QString& name, const QString& value);
    bool DeleteMetaData(TParMetaDataRecord* record);
    void SetPropertiesText(TParMetaDataRecord& record, const QString& commaText);

    void PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer) override;
    bool WriteRecordToKPT(TKPTNode& node, TDBRecord* record) override;
    void LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB) override;
    void Subscribe() override;
    void PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer) override;

private:
    // A new record with these keys, stored in the list; null (and nothing kept) when it could
    // not be stored.
    TParMetaDataRecord* CreateRecord(std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                                     std::uint16_t subKey);
};
