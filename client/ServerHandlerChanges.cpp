// Parameter change sets: values collected per terminal and group, sent as one set ('P'17, or
// 'L'20 to old servers) and applied locally once the server took them.
#include "client/ServerHandlerParameters.h"

#include "client/ParValueBuilding.h"
#include "foundation/DefinitionsServices.h"
#include "model/ContentHandler.h"
#include "model/KPTObject.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"

#include <exception>
#include <set>

using bkv::parvalue::ParTypedValue;
using bkv::parvalue::CurrentParStamp;
using bkv::parvalue::TParValue3;

namespace {
// TagNode and CommentNode sit directly under the set's root, at most one of each; ValueNode sits
// under a group node (id 11), which sits under a terminal node (id 1).
constexpr std::uint16_t TagNode = 8;
constexpr std::uint16_t CommentNode = 100;
constexpr std::uint16_t ValueNode = 2;
constexpr std::uint32_t ValueRecordSize = 12;
constexpr std::uint32_t LegacyHeaderSize = 10;

TKPTNode* FindNodeWithWord(TKPTNode& parent, std::uint16_t id, std::uint32_t word)
{
    for (TKPTNode* node : parent.Children())
        if (node->ID == id && node->Size() == 4 && node->AsPointer() == word)
            return node;
    return nullptr;
}

TKPTNode* GetOrAddNodeWithWord(TKPTNode& parent, std::uint16_t id, std::uint32_t word)
{
    TKPTNode* node = FindNodeWithWord(parent, id, word);
    return node ? node : parent.AddInt32(id, static_cast<std::int32_t>(word));
}

// Sets the flag for the length of a scope.
struct InFlight {
    bool& flag;
    explicit InFlight(bool& flag) : flag(flag) { flag = true; }
    // Runs on every way out of the send, an exception included; a flag left set would block all
    // further change sets.
    ~InFlight() { flag = false; }
};
} // namespace

bool TServerHandlerParameters::OpenChangeSet()
{
    // One set at a time: neither a collected one nor one awaiting its answer may be replaced, and
    // without a connection none is started.
    if (PendingChanges || SendingChanges || !Connection->IsConnected())
        return false;
    ChangeCount = 0;
    PendingChanges = std::make_unique<TKPTObject>();
    return true;
}

bool TServerHandlerParameters::BeginParChanges()
{
    return OpenChangeSet();
}

void TServerHandlerParameters::CancelParChanges()
{
    PendingChanges.reset();
    ChangeCount = 0;
}

bool TServerHandlerParameters::AddParChange(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                                            const TParValue3& value)
{
    // While a sent set awaits its answer nothing may be added: the value would never be sent.
    if (!group || SendingChanges)
        return false;
    ParTypedValue wire;
    TParValue3::typed_value(&value, wire, 1.0);
    if (wire.kind == ParTypedValue::None)
        return false;
    // With no set open the value travels alone: a set is opened for it here and sent at the end,
    // and the result is then that of the send rather than just that the value was taken.
    const bool oneOff = !PendingChanges;
    if (oneOff && !OpenChangeSet())
        return false;

    // A set carries one tag: a later nonzero tag replaces the earlier one, and 0 leaves it as it
    // is.
    if (tag != 0) {
        if (TKPTNode* node = PendingChanges->FindChild(TagNode))
            node->SetInt32(static_cast<std::int32_t>(tag));
        else
            PendingChanges->AddInt32(TagNode, static_cast<std::int32_t>(tag));
    }
    // Values for the same terminal and group are gathered under one node pair, so a second change
    // for group 7 adds only a value node. Setting one parameter twice leaves two records, in the
    // order added.
    TKPTNode* terminalNode = GetOrAddNodeWithWord(*PendingChanges, 1, group->Terminal);
    TKPTNode* groupNode = GetOrAddNodeWithWord(*terminalNode, 11, group->GroupID());
    std::uint8_t record[ValueRecordSize] = {};
    PutU32(record, parId);
    // A VariantWord has only its low 32 bits in use; the upper half is cleared so the record's
    // last four bytes go out as 0.
    const std::uint64_t bits = wire.kind == ParTypedValue::VariantWord ? (wire.value & 0xFFFFFFFFu) : wire.value;
    PutU32(record + 4, static_cast<std::uint32_t>(bits));
    PutU32(record + 8, static_cast<std::uint32_t>(bits >> 32));
    TKPTNode* node = groupNode->AddData(ValueNode, record, sizeof record);
    // The node type is the value kind less one, for example kind 3 goes out as type 2;
    // ApplyChangesLocally hands it to ReadWireValue to decode the same bytes. None was refused
    // above.
    node->Type = static_cast<std::uint8_t>(wire.kind - 1);
    ++ChangeCount;
    return oneOff ? SendParChanges() : true;
}

bool TServerHandlerParameters::AddBuiltChange(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                                              const TChangeBuilder& build)
{
    const TDefParameter* def = GetDefParameter(group, parId);
    if (!def)
        return false;
    TParValue3 value{};
    // A builder may throw on a value it cannot convert; the user then sees the message and nothing
    // is added to the set.
    try {
        build(*def, DefParameterContentType(*def), CurrentParStamp(), value);
    } catch (const std::exception& e) {
        sys::ShowErrorMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return AddParChange(group, parId, tag, value);
}

bool TServerHandlerParameters::AddParChangeFloat(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                                                 double x)
{
    return AddBuiltChange(group, parId, tag,
                          [x](const TDefParameter& def, unsigned type, ParStamp stamp, TParValue3& value) {
                              if (type == bkv::parvalue::pvst_reference) {
                                  TParValue3::create_reference(TruncatedLow16(x), stamp, &value, true);
                                  return;
                              }
                              const TDefParameterFields fields = DefParameterFields(def);
                              TParValue3::create_from_double(type, ResolveUnitID(def, 0), fields.EnumID, &value,
                                                             stamp, fields.Factor, x);
                          });
}

bool TServerHandlerParameters::AddParChangeInt(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                                               std::int32_t n)
{
    const TDefParameter* def = GetDefParameter(group, parId);
    // Non-reference parameters go through the double path, which applies unit, enumeration and
    // factor. A missing definition falls through to AddBuiltChange, which refuses it.
    if (def && DefParameterContentType(*def) != bkv::parvalue::pvst_reference)
        return AddParChangeFloat(group, parId, tag, static_cast<double>(static_cast<std::uint32_t>(n)));
    return AddBuiltChange(group, parId, tag, [n](const TDefParameter&, unsigned, ParStamp stamp, TParValue3& value) {
        TParValue3::create_reference(static_cast<std::uint16_t>(n), stamp, &value, false);
    });
}

bool TServerHandlerParameters::AddParChangeInt64(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                                                 std::int64_t n)
{
    return AddBuiltChange(group, parId, tag,
                          [n](const TDefParameter&, unsigned type, ParStamp stamp, TParValue3& value) {
                              TParValue3::create_int64(type, stamp, &value, n);
                          });
}

void TServerHandlerParameters::SetChangeComment(const QString& text)
{
    // A comment belongs to an open set; an empty text overwrites an existing comment but never
    // creates a node.
    if (!PendingChanges)
        return;
    if (TKPTNode* node = PendingChanges->FindChild(CommentNode)) {
        const QByteArray bytes = text.toUtf8();
        node->SetData(bytes.constData(), static_cast<std::uint32_t>(bytes.size()));
    } else if (!text.isEmpty()) {
        PendingChanges->AddString(CommentNode, text);
    }
}

bool TServerHandlerParameters::SendParChanges()
{
    if (SendingChanges)
        return false;
    // The set is taken out before sending, so it is used up whatever the outcome; a refused set
    // has to be collected again. One without values is dropped unsent, even if it holds a tag or
    // comment.
    std::unique_ptr<TKPTObject> changes = std::move(PendingChanges);
    const std::int32_t count = ChangeCount;
    ChangeCount = 0;
    if (!changes || count == 0)
        return false;
    // Held while waiting and while applying, so that an observer called from the notifications
    // cannot start another set in between.
    InFlight inFlight(SendingChanges);
    if (Connection->GetServerInfo().ProtocolVersion < 140)
        return SendLegacyChanges(*changes);
    const std::uint8_t payload[6] = {'P', 17};
    TScadaReply* answer = Connection->SendObjectAndWait(payload, sizeof payload, *changes);
    const bool accepted = answer && answer->PayloadLength >= 2 && answer->Payload[1] == CodeAccepted;
    if (answer)
        FreeReply(answer);
    if (accepted)
        ApplyChangesLocally(*changes, {});
    return accepted;
}

// Sends without waiting. SendingChanges stays clear, so a new set may be collected while posted
// ones are outstanding; each is kept in PostedChanges under its own key until its reply comes.
bool TServerHandlerParameters::PostParChanges()
{
    if (SendingChanges)
        return false;
    if (Connection->GetServerInfo().ProtocolVersion < 140)
        return SendParChanges();
    std::unique_ptr<TKPTObject> changes = std::move(PendingChanges);
    const std::int32_t count = ChangeCount;
    ChangeCount = 0;
    if (!changes || count == 0)
        return false;
    const std::uint32_t key = ++PostedChangesKey;
    const std::uint8_t payload[6] = {'P', 17};
    // The key travels as the callback's user value. If the send fails, the set is destroyed on
    // return and the key is simply skipped.
    if (!Connection->SendObjectWithCallback(payload, sizeof payload,
                                            TScadaRequestCallback(this, &TServerHandlerParameters::OnPostedChanges),
                                            *changes, key))
        return false;
    PostedChanges[key] = std::move(changes);
    return true;
}

void TServerHandlerParameters::OnPostedChanges(TScadaConnection*, TScadaReply* reply, std::uint32_t userValue)
{
    const auto found = PostedChanges.find(userValue);
    if (found == PostedChanges.end())
        return;
    // Taken out of the map before applying, since observers notified there may post again and
    // change the map.
    const std::unique_ptr<TKPTObject> changes = std::move(found->second);
    PostedChanges.erase(found);
    if (reply && reply->PayloadLength >= 2 && reply->Payload[1] == CodeAccepted)
        ApplyChangesLocally(*changes, {});
    else
        ++RefusedPostedChanges;
}

// Sends one 'L'20 message per terminal and waits for no answer; it succeeds if at least one
// message went out. Two values with different keys make 10 + 2 * 12 = 34 bytes and an entry count
// of 2.
bool TServerHandlerParameters::SendLegacyChanges(const TKPTObject& changes)
{
    std::set<const TKPTNode*> sent;
    for (const TKPTNode* terminalNode : changes.Children()) {
        if (terminalNode->ID != 1 || terminalNode->Size() != 4)
            continue;
        const std::uint32_t terminal = terminalNode->AsPointer();
        std::vector<std::uint8_t> message(LegacyHeaderSize);
        message[0] = 'L';
        message[1] = 20;
        PutU16(message.data() + 6, static_cast<std::uint16_t>(terminal));
        std::uint16_t entries = 0;
        // Remembers which nodes this message carries; they count as sent only once Send has taken
        // the message, so a failed terminal is not applied locally.
        std::vector<const TKPTNode*> carried;
        for (const TKPTNode* groupNode : terminalNode->Children()) {
            if (groupNode->ID != 11 || groupNode->Size() != 4)
                continue;
            TImplScadaGroupItem* group = FindGroup(terminal, groupNode->AsPointer());
            if (!group)
                continue;
            for (const TKPTNode* valueNode : groupNode->Children()) {
                if (valueNode->ID != ValueNode || valueNode->Size() != ValueRecordSize)
                    continue;
                std::uint8_t value[8] = {};
                std::uint16_t key = 0;
                // A value that has no legacy form is left out of the message and of carried, so it
                // is not applied locally either.
                if (!LegacyChangeEntry(group, valueNode->Data(), value, key))
                    continue;
                carried.push_back(valueNode);
                // Looks for an entry with the same key at offsets 10, 22, 34 and so on; a repeated
                // key overwrites its value, otherwise a zero-filled entry is appended: two bytes
                // key, eight bytes value, two left 0.
                std::size_t at = LegacyHeaderSize;
                while (at < message.size() && GetU16(message.data() + at) != key)
                    at += ValueRecordSize;
                if (at == message.size()) {
                    message.resize(message.size() + ValueRecordSize, 0);
                    PutU16(message.data() + at, key);
                    ++entries;
                }
                std::copy(value, value + 8, message.begin() + static_cast<std::ptrdiff_t>(at + 2));
            }
        }
        PutU16(message.data() + 8, entries);
        if (entries > 0 && Connection->Send(message.data(), static_cast<std::uint32_t>(message.size())))
            sent.insert(carried.begin(), carried.end());
    }
    if (sent.empty())
        return false;
    ApplyChangesLocally(changes, [&sent](const TKPTNode* node) { return sent.contains(node); });
    return true;
}

void TServerHandlerParameters::ApplyChangesLocally(const TKPTObject& changes,
                                                   const std::function<bool(const TKPTNode*)>& accepted)
{
    // The changes count as arrived now: a value the server sends after them replaces them.
    const TValueReceipt now{CurrentDateTime(), CurrentUniversalDateTime(), NextReceiveOrder()};
    for (const TKPTNode* terminalNode : changes.Children()) {
        if (terminalNode->ID != 1 || terminalNode->Size() != 4)
            continue;
        for (const TKPTNode* groupNode : terminalNode->Children()) {
            if (groupNode->ID != 11 || groupNode->Size() != 4)
                continue;
            // Looked up anew, since the group may have left its list while the answer was awaited.
            TImplScadaGroupItem* group = FindGroup(terminalNode->AsPointer(), groupNode->AsPointer());
            if (!group)
                continue;
            for (const TKPTNode* valueNode : groupNode->Children()) {
                if (valueNode->ID != ValueNode || valueNode->Size() != ValueRecordSize ||
                    (accepted && !accepted(valueNode)))
                    continue;
                const std::uint32_t parId = GetU32(valueNode->Data());
                const TWireValue wire = ReadWireValue(valueNode->Type, valueNode->Data() + 4);
                // Without a definition the wire form cannot be read back into a value: the one
                // held stays until the server pushes the new one.
                const TDefParameter* def = GetDefParameter(group, parId);
                if (!def)
                    continue;
                StoreParValue(*group->Values, parId, BuildParValue(*def, wire, DateTimeToSeconds2000(now.At)), now);
            }
            // One notice per group, after all its values are stored, so observers see them
            // together.
            group->NotifyValuesChanged();
        }
    }
}
