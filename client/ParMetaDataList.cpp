/*
 * Keeps metadata records, each a set of named text properties under four key numbers, and passes
 * edits on to the server. Lookups go through Find, which compares all four keys; GetProperty adds
 * a fallback to sub-key 0. SetProperty decides whether an edit creates a record, changes one
 * property or deletes the whole record. Changes reported for a record arrive by record ID in
 * PropertiesChanged and PropertiesRemoved, while LoadFromKPT fills whole records.
 */
#include "client/ParMetaDataList.h"

#include "client/CommaText.h"
#include "client/ListItemRef.h"

// SubKey keeps the target's value, so after the copy Matches can still tell the two records apart
// by it. The ID is copied as well.
void TParMetaDataRecord::Assign(const TParMetaDataRecord& source)
{
    ID = source.ID;
    ObjectKind = source.ObjectKind;
    ObjectID = source.ObjectID;
    Key = source.Key;
    Properties = source.Properties;
}

TParMetaDataList::TParMetaDataList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = MetaDataTableID;
    AttachToConnection();
}

TParMetaDataRecord* TParMetaDataList::Find(std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                                           std::uint16_t subKey) const
{
    for (int i = 0; i < Count(); ++i)
        if (TParMetaDataRecord* record = RecordAtIndex(i); record && record->Matches(kind, object, key, subKey))
            return record;
    return nullptr;
}

QString TParMetaDataList::GetProperty(std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                                      std::uint16_t subKey, const QString& name) const
{
    QString value;
    if (const TParMetaDataRecord* record = Find(kind, object, key, subKey))
        value = record->Properties.Values(name);
    // An empty text counts as missing, so a record for sub-key 3 that holds the name with no value
    // also falls back to sub-key 0. A request for sub-key 0 itself is not searched twice.
    if (value.isEmpty() && subKey != 0)
        if (const TParMetaDataRecord* shared = Find(kind, object, key, 0))
            value = shared->Properties.Values(name);
    return value;
}

TParMetaDataRecord* TParMetaDataList::CreateRecord(std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                                                   std::uint16_t subKey)
{
    // Held here until the list takes it; a record the list did not take goes with the holder.
    TListItemRef<TParMetaDataRecord> record(new TParMetaDataRecord());
    record->ObjectKind = kind;
    record->ObjectID = object;
    record->Key = key;
    record->SubKey = subKey;
    AddRecord(record.get());
    // Owner shows whether AddRecord took the record. If it is this list, the list keeps the record
    // after the local holder lets go, so the plain pointer can be returned.
    return static_cast<TNotificationList*>(record->Owner) == this ? record.get() : nullptr;
}

bool TParMetaDataList::SetProperty(std::uint32_t kind, std::uint32_t object, std::uint32_t key,
                                   std::uint16_t subKey, const QString& name, const QString& value)
{
    TParMetaDataRecord* record = Find(kind, object, key, subKey);
    if (!Connection || !Connection->Supports(MetaDataFeature))
        return false;
    if (!record) {
        // Clearing a property of a record that does not exist returns false and creates nothing.
        if (value.isEmpty())
            return false;
        record = CreateRecord(kind, object, key, subKey);
        if (!record)
            return false;
    }
    const rtl::TStringList& properties = record->Properties;
    // The name is compared without regard to case: if ParMin20 is the only property, clearing
    // parmin20 deletes the record. With two properties left, the same call goes to
    // SetRecordProperty with an empty value.
    if (value.isEmpty() && properties.Count() == 1 && properties.Names(0).compare(name, Qt::CaseInsensitive) == 0)
        return DeleteMetaData(record);
    return SetRecordProperty(record->ID, name, value);
}

bool TParMetaDataList::DeleteMetaData(TParMetaDataRecord* record)
{
    // The server is asked first; if it refuses, the local record stays in the list.
    if (!record || !DeleteOnServer(record->ID, true))
        return false;
    RemoveRecord(record);
    return true;
}

void TParMetaDataList::SetPropertiesText(TParMetaDataRecord& record, const QString& commaText)
{
    StorePropertiesText(record.Properties, record.Changed, commaText);
}

void TParMetaDataList::PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer)
{
    TParMetaDataRecord* record = FindByID(id);
    if (!record)
        return;
    RemovePropertyNames(record->Properties, names);
    // Changed is set only for removals that come from the server; a local removal leaves the flag
    // as it was.
    if (fromServer)
        record->Changed = true;
}

void TParMetaDataList::PropertiesChanged(std::int32_t id, const QStringList& lines, bool)
{
    if (TParMetaDataRecord* record = FindByID(id))
        ApplyPropertyLines(record->Properties, lines);
}

bool TParMetaDataList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* meta = static_cast<const TParMetaDataRecord*>(record);
    // Object 0 is refused before a node is added, so the tree gets no half-written record.
    if (meta->ObjectID == 0)
        return false;
    std::uint8_t bytes[RecordSize];
    PutU32(bytes, meta->RecordID());
    PutU32(bytes + 4, meta->ObjectKind);
    PutU32(bytes + 8, meta->ObjectID);
    PutU32(bytes + 12, meta->Key);
    PutU16(bytes + 16, meta->SubKey);
    TKPTNode* data = node.AddData(1, bytes, RecordSize);
    if (!data)
        return false;
    // The properties travel as one comma text in a child of the record's node; a record without
    // properties gets no such child.
    const QString properties = meta->Properties.CommaText();
    if (!properties.isEmpty())
        data->AddString(1, properties);
    return true;
}

void TParMetaDataList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    LoadRecords<TParMetaDataRecord>(tree, headerB, RecordSize, false, [] { return new TParMetaDataRecord(); },
                                    [this](TParMetaDataRecord& record, TKPTNode& node, bool isNew) {
                                        const std::uint8_t* p = node.Data();
                                        record.ObjectKind = GetU32(p + 4);
                                        record.ObjectID = GetU32(p + 8);
                                        record.Key = GetU32(p + 12);
                                        record.SubKey = GetU16(p + 16);
                                        QString text;
                                        // If the node has no text child, a record that was already
                                        // in the list keeps the properties it had.
                                        if (node.GetChildString(1, text))
                                            SetPropertiesText(record, text);
                                        // Every record delivered again is told to the observers.
                                        record.Changed = record.Changed || !isNew;
                                    });
}

void TParMetaDataList::Subscribe()
{
    if (Connection && Connection->Supports(MetaDataFeature))
        SendSubscription();
}
