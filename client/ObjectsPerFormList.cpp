#include "client/ObjectsPerFormList.h"

#include "client/CommaText.h"

namespace {

constexpr std::uint32_t ObjectRecordSize = 10;
constexpr std::size_t NameBytes = 50;

} // namespace

void TObjectPerFormRecord::SetPropertiesText(const QString& commaText)
{
    StorePropertiesText(Properties, Changed, commaText);
}

int ReadLegacyObjects(const std::uint8_t* bytes, std::size_t length, std::uint32_t count,
                      const std::function<void(std::int32_t, std::uint16_t, std::uint16_t, const QString&,
                                               const QString&)>& sink)
{
    constexpr std::size_t head = TObjectsPerFormList::LegacyRecordSize;
    int read = 0;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (length - at < head)
            break;
        const std::uint8_t* p = bytes + at;
        const std::size_t textSize = std::size_t(GetU16(p + 59)) + 1;
        if (length - at - head < textSize)
            break;
        sink(static_cast<std::int32_t>(GetU32(p)), GetU16(p + 4), GetU16(p + 6),
             QString::fromUtf8(FieldBytes(p + 8, TObjectsPerFormList::LegacyNameSize)),
             QString::fromUtf8(FieldBytes(p + head, textSize)));
        ++read;
        at += head + textSize;
    }
    return read;
}

TObjectsPerFormList::TObjectsPerFormList(TScadaConnection* connection, std::uint32_t formID)
    : TDBNotificationList(connection)
{
    TableID = ObjectsTableID;
    SetIDFilter(0);
    SetFormID(formID);
}

void TObjectsPerFormList::SetFormID(std::uint32_t formID)
{
    if (formID == FormID)
        return;
    WithinUpdate([&] {
        while (Count() > 0)
            Delete(Count() - 1);
        FormID = formID;
        OwnerWord = formID;
        SetIDFilter(formID);
        if (Connection && Connection->IsConnected() && FormID != 0)
            RegisterHandlers();
    });
}

void TObjectsPerFormList::RegisterHandlers()
{
    if (FormID != 0)
        TDBNotificationList::RegisterHandlers();
}

TObjectPerFormRecord* TObjectsPerFormList::GetObject(std::uint16_t objectNo, bool create)
{
    for (int i = 0; i < Count(); ++i)
        if (TObjectPerFormRecord* object = ObjectAt(i); object->ObjectNo == objectNo)
            return object;
    if (!create)
        return nullptr;
    auto* object = new TObjectPerFormRecord();
    object->FormID = FormID;
    object->ObjectNo = objectNo;
    if (Local) {
        object->ID = static_cast<std::int32_t>(NextLocalID++);
        Append(object);
    } else if (Connection && CanWrite() && PostRecord(object)) {
        Append(object);
    }
    return object;
}

bool TObjectsPerFormList::DeleteRecord(TDBRecord* record)
{
    if (!record || (!Local && !DeleteOnServer(record->ID, true)))
        return false;
    RemoveRecord(record);
    return true;
}

void TObjectsPerFormList::LoadFromKPT(TKPTObject& tree, std::uint32_t headerA, std::uint32_t headerB)
{
    if (headerA != FormID)
        return;
    LoadRecords<TObjectPerFormRecord>(
        tree, headerB, ObjectRecordSize, true, [] { return new TObjectPerFormRecord(); },
        [](TObjectPerFormRecord& object, TKPTNode& node, bool) {
            object.FormID = GetU32(node.Data() + 4);
            object.ObjectNo = GetU16(node.Data() + 8);
            QString text;
            if (node.GetChildString(1, text))
                object.Name = text;
            if (node.GetChildString(2, text))
                object.SetPropertiesText(text);
        });
}

bool TObjectsPerFormList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* object = static_cast<TObjectPerFormRecord*>(record);
    std::uint8_t bytes[ObjectRecordSize];
    PutU32(bytes, object->RecordID());
    PutU32(bytes + 4, object->FormID);
    PutU16(bytes + 8, object->ObjectNo);
    TKPTNode* child = node.AddData(1, bytes, sizeof bytes);
    if (!child)
        return false;
    child->AddString(1, object->Name);
    if (const QString text = PropertiesText(object->Properties); !text.isEmpty())
        child->AddString(2, text);
    return true;
}

void TObjectsPerFormList::PropertiesChanged(std::int32_t id, const QStringList& lines, bool fromServer)
{
    TObjectPerFormRecord* object = FindByID(id);
    if (!object)
        return;
    ApplyPropertyLines(object->Properties, lines);
    if (fromServer)
        object->Changed = true;
}

void TObjectsPerFormList::PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer)
{
    TObjectPerFormRecord* object = FindByID(id);
    if (!object)
        return;
    RemovePropertyNames(object->Properties, names);
    if (fromServer)
        object->Changed = true;
}

bool TObjectsPerFormList::RemovePropertiesLegacy(std::int32_t id, const QStringList& names)
{
    TObjectPerFormRecord* object = FindByID(id);
    if (!object)
        return false;
    const QString kept = PropertiesText(object->Properties);
    RemovePropertyNames(object->Properties, names);
    if (PostRecord(object))
        return true;
    SetPropertiesLines(object->Properties, kept);
    return false;
}

bool TObjectsPerFormList::PostRecordLegacy(TDBRecord* record)
{
    if (Local)
        return true;
    if (ProtocolVersion() > 140)
        return false;
    auto* object = static_cast<TObjectPerFormRecord*>(record);
    std::uint8_t bytes[LegacyRecordSize] = {};
    PutU32(bytes, object->RecordID());
    PutU16(bytes + 4, static_cast<std::uint16_t>(object->FormID));
    PutU16(bytes + 6, object->ObjectNo);
    const QByteArray name = Utf8Prefix(object->Name, NameBytes);
    std::copy(name.begin(), name.end(), bytes + 8);
    if (!PostRawLegacy(bytes, sizeof bytes))
        return false;
    if (object->ID == 0)
        object->ID = static_cast<std::int32_t>(Connection->LastNewRecordID);
    SendPropertiesChanged(object->ID, object->Properties.Items());
    object->Changed = true;
    return true;
}

void TObjectsPerFormList::LoadLegacy(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t count = GetU32(p + 8);
    if (count == 0 || std::uint64_t(reply->PayloadLength) < 12 + std::uint64_t(LegacyRecordSize) * count)
        return;
    WithinUpdate([&] {
        ReadLegacyObjects(p + 12, reply->PayloadLength - 12, count,
                          [&](std::int32_t id, std::uint16_t formID, std::uint16_t objectNo, const QString& name,
                              const QString& properties) {
                              TObjectPerFormRecord* object = FindByID(id);
                              if (object) {
                                  Confirm(object);
                              } else {
                                  object = new TObjectPerFormRecord();
                                  object->ID = id;
                                  Append(object);
                                  object->Changed = true;
                              }
                              object->Changed = object->Changed || object->FormID != formID ||
                                                object->ObjectNo != objectNo || object->Name != name;
                              object->FormID = formID;
                              object->ObjectNo = objectNo;
                              object->Name = name;
                              object->SetPropertiesText(properties);
                              if (object->Changed)
                                  ItemChanged();
                          });
        FlushConfirmed();
    });
}
