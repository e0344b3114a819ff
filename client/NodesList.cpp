#include "client/NodesList.h"

#include "client/CommaText.h"
#include "client/ServerVersion.h"
#include "client/VuskSessionServices.h"
#include "platform/rtl/AnsiString.h"

#include <exception>

namespace {

constexpr std::uint16_t HostKind = 9;
constexpr std::uint32_t RootID = 1;

// Older servers list their hosts under these kinds; they hang directly under the root.
bool IsOldHostKind(std::uint16_t kind)
{
    return kind == HostKind || kind == 20 || kind == 21;
}

} // namespace

// ---- node record ----

void TNodeRecord::SetParentID(std::uint32_t value)
{
    Changed = Changed || value != ParentID;
    ParentID = value;
}

void TNodeRecord::SetKind(std::uint16_t value)
{
    Changed = Changed || value != Kind;
    Kind = value;
}

void TNodeRecord::SetName(const QString& value)
{
    Changed = Changed || value != Name;
    Name = value;
}

void TNodeRecord::SetRefID(std::uint32_t value)
{
    Changed = Changed || value != RefID;
    RefID = value;
}

bool TNodeRecord::SetAclID(std::uint32_t value)
{
    const bool differs = value != AclID;
    Changed = Changed || differs;
    AclID = value;
    return differs;
}

void TNodeRecord::SetPropertiesText(const QString& commaText)
{
    Changed = Changed || commaText != Properties.CommaText();
    Properties.SetCommaText(commaText);
}

// ---- nodes list ----

TNodesList::TNodesList(TScadaConnection* session) : TDBNotificationList(session)
{
    TableID = NodesTableID;
    AttachToConnection();
}

TListItemRef<TNodeRecord> TNodesList::AddNode(std::uint32_t parentID, std::uint16_t kind, const QString& name,
                                              std::uint32_t refID)
{
    try {
        TListItemRef<TNodeRecord> node(new TNodeRecord());
        node->ParentID = parentID;
        node->Kind = kind;
        node->Name = name;
        node->RefID = refID;
        AddRecord(node.get());
        return node;
    } catch (const std::exception&) {
        return {};
    }
}

void TNodesList::PropertiesRemoved(std::int32_t id, const QStringList& names, bool fromServer)
{
    TNodeRecord* node = FindByID(id);
    if (!node)
        return;
    RemovePropertyNames(node->Properties, names);
    if (fromServer)
        node->Changed = true;
}

bool TNodesList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    const auto* item = static_cast<const TNodeRecord*>(record);
    std::uint8_t bytes[FullRecordSize] = {};
    PutU32(bytes, item->RecordID());
    PutU32(bytes + 4, item->ParentID);
    PutU16(bytes + 8, item->Kind);
    PutU32(bytes + 10, item->RefID);
    PutU32(bytes + 14, item->AclID);
    TKPTNode* data = node.AddData(1, bytes, ProtocolVersion() > 145 ? FullRecordSize : ShortRecordSize);
    if (!data)
        return false;
    data->AddString(1, item->Name);
    const QString properties = item->Properties.CommaText();
    if (!properties.isEmpty())
        data->AddString(2, properties);
    return true;
}

void TNodesList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    // Servers of protocol 145 may answer with an empty table while they are still loading it:
    // keep the nodes and ask again a little later.
    if (ProtocolVersion() == 145 && Count() > 0 && !tree.HasChild(1)) {
        Resubscribe.Schedule([this] {
            if (ShouldSubscribe())
                Subscribe();
        });
        return;
    }
    const bool oldHosts = FullVersion() < MakeServerVersion(147, 1);
    bool aclMoved = false;
    LoadRecords<TNodeRecord>(tree, headerB, {ShortRecordSize, FullRecordSize}, true, [] { return new TNodeRecord(); },
                             [&](TNodeRecord& node, TKPTNode& data, bool) {
                                 const std::uint8_t* p = data.Data();
                                 std::uint32_t parent = GetU32(p + 4);
                                 std::uint16_t kind = GetU16(p + 8);
                                 std::uint32_t ref = GetU32(p + 10);
                                 if (oldHosts && IsOldHostKind(kind)) {
                                     kind = HostKind;
                                     ref = GetU32(p);
                                     parent = RootID;
                                 }
                                 node.SetParentID(parent);
                                 node.SetKind(kind);
                                 node.SetRefID(ref);
                                 if (data.Size() == FullRecordSize && node.SetAclID(GetU32(p + 14)))
                                     aclMoved = true;
                                 QString text;
                                 if (data.GetChildString(1, text))
                                     node.SetName(text);
                                 if (data.GetChildString(2, text))
                                     node.SetPropertiesText(text);
                             });
    if (aclMoved)
        if (IVuskSessionServices* session = SessionServicesOf(Connection))
            session->NotifyAccessChanged();
}

void TNodesList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    // A delete request for node 0 or for a node the list does not hold does nothing.
    if (reply->PayloadLength == 16 && GetU32(p + 12) == RemoteDeleteRequest) {
        const auto id = static_cast<std::int32_t>(GetU32(p + 8));
        if (id == 0 || !FindByID(id))
            return;
    }
    RemoteDeleteOrResubscribe(reply, [this](TDBRecord* node) {
        if (Connection)
            DeleteRecord(node);
        else
            RemoveRecord(node);
    });
}

void TNodesList::OnLoaded(std::uint32_t, std::uint32_t headerB)
{
    if (headerB != 0 || !Connection)
        return;
    // The observers hear of the new nodes before the session looks whether its start is done.
    const bool updating = IsUpdating();
    if (updating)
        EndUpdate();
    Connection->CheckOnline();
    if (updating)
        BeginUpdate();
}

bool TNodesList::PostRecordLegacy(TDBRecord* record)
{
    auto* node = static_cast<TNodeRecord*>(record);
    const QByteArray properties = rtl::StringToAnsi(node->Properties.CommaText());
    if (properties.size() > 0xFFFF)
        return false;
    std::vector<std::uint8_t> bytes(LegacyHeadSize + std::size_t(properties.size()) + 1, 0);
    PutU32(&bytes[0], node->RecordID());
    PutU32(&bytes[4], node->ParentID);
    PutU16(&bytes[8], node->Kind);
    const QByteArray name = Utf8Prefix(node->Name, LegacyNameField - 1);
    std::copy(name.begin(), name.end(), bytes.begin() + 10);
    PutU32(&bytes[61], node->RefID);
    PutU16(&bytes[65], static_cast<std::uint16_t>(properties.size()));
    std::copy(properties.begin(), properties.end(), bytes.begin() + LegacyHeadSize);
    if (!TryPostRawLegacy(bytes.data(), static_cast<std::uint32_t>(bytes.size())))
        return false;
    if (node->ID == 0) {
        node->ID = static_cast<std::int32_t>(Connection->LastNewRecordID);
        node->Changed = true;
    }
    return true;
}

void TNodesList::LoadLegacy(TScadaConnection*, TScadaReply* reply)
{
    const std::uint8_t* p = reply->Payload.get();
    const std::uint64_t length = reply->PayloadLength;
    const std::uint32_t count = GetU32(p + 8);
    if (count == 0 || length < 12 + std::uint64_t(LegacyHeadSize) * count)
        return;
    WithinUpdate([&] {
        std::uint64_t at = 12;
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each record is its head, its properties text and that text's NUL: a record that
            // would run past the payload ends the content (the records before it stand).
            if (at + LegacyHeadSize > length)
                break;
            const std::uint8_t* r = p + at;
            const std::uint16_t textLength = GetU16(r + 65);
            const std::uint64_t size = LegacyHeadSize + std::uint64_t(textLength) + 1;
            if (at + size > length)
                break;
            const auto id = static_cast<std::int32_t>(GetU32(r));
            TNodeRecord* node = FindByID(id);
            if (node) {
                Confirm(node);
            } else {
                node = new TNodeRecord();
                node->ID = id;
                Append(node);
            }
            node->SetParentID(GetU32(r + 4));
            node->SetKind(GetU16(r + 8));
            node->SetName(QString::fromUtf8(FieldBytes(r + 10, LegacyNameField)));
            node->SetRefID(GetU32(r + 61));
            if (textLength != 0)
                node->SetPropertiesText(rtl::AnsiToString(FieldBytes(r + LegacyHeadSize, textLength)));
            if (node->Changed)
                ItemChanged();
            node->Changed = false;
            at += size;
        }
    });
}
