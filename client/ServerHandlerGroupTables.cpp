// The group tables of the parameter handler: requests, answers, announcements, and the group
// records the client sends ('P'15) and deletes ('P'19).
#include "client/ServerHandlerParameters.h"

#include "model/KPTObject.h"
#include "platform/sys/Timers.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaConnection.h"

namespace {
constexpr std::uint8_t SubGroupTable = 10;
constexpr std::uint8_t SubCleanUp = 11;
constexpr std::uint8_t SubSubscribe = 1;
constexpr std::uint8_t CodeTable = 14;
constexpr std::uint8_t CodeTableError = 12;
// Id, parent, index word, definition id and creation key (4 bytes each), an 8-byte double at 20,
// the kind at 28; byte 29 is not read here.
constexpr std::uint32_t GroupTableRecordSize = 30;
constexpr std::uint32_t GroupAnswerSize = 16;

// A terminal node of a table answer: a 2-byte id read signed, else a 4-byte one, else 0.
std::uint32_t TableTerminalId(const TKPTNode& node)
{
    // Sign extension matters for the lookup: a 2-byte 0xFFFF becomes terminal 0xFFFFFFFF, not
    // 65535.
    if (node.Size() == 2)
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(node.AsInt16()));
    return static_cast<std::uint32_t>(node.AsInt32());
}

// The index of a well-formed 'P'11, or -1.
int AnnouncedTable(const TScadaReply* message)
{
    if (message->PayloadLength != 17)
        return -1;
    const std::uint8_t* p = message->Payload.get();
    if (p[8] != 1 || GetU32(p + 9) != 1)
        return -1;
    const std::uint32_t index = GetU32(p + 13);
    // The comparison is unsigned, so an index sent as -1 is rejected like one that is too large.
    return index < static_cast<std::uint32_t>(TServerHandlerParameters::TableCount) ? static_cast<int>(index) : -1;
}
} // namespace

void TServerHandlerParameters::SendRequest10(std::uint16_t target, std::uint8_t subCommand, std::int32_t argument,
                                             bool withCallback, bool toSubscribeReply)
{
    // Bytes 6 and 7 hold the target, byte 8 the subcommand, 9 to 12 the argument; the rest stays
    // 0.
    std::uint8_t payload[17] = {'P', 10};
    PutU16(payload + 6, target);
    payload[8] = subCommand;
    PutU32(payload + 9, static_cast<std::uint32_t>(argument));
    if (!withCallback) {
        Connection->Send(payload, sizeof payload);
        return;
    }
    const TScadaRequestCallback callback =
        toSubscribeReply ? TScadaRequestCallback(this, &TServerHandlerParameters::OnSubscribeReply)
                         : TScadaRequestCallback(this, &TServerHandlerParameters::OnGroupTables);
    Connection->PostMessageCB(payload, sizeof payload, 0, callback);
}

void TServerHandlerParameters::Activate()
{
    if (Connection->GetServerInfo().ProtocolVersion < 140)
        return;
    RequestGroupTable(-1);
    // 'P'11 has two handlers: NoteTableChanged marks the newest announcement per table, and
    // OnTableChanged passes over one that a newer mark has replaced, so a burst leads to fewer
    // requests.
    Connection->RegisterThreadHandler('P', 11, TScadaMessageHandler(this, &TServerHandlerParameters::NoteTableChanged),
                                      this);
    Connection->RegisterMessageHandler('P', 11, TScadaMessageHandler(this, &TServerHandlerParameters::OnTableChanged),
                                       this);
    Connection->RegisterMessageHandler('P', 18, TScadaMessageHandler(this, &TServerHandlerParameters::OnGroupsChanged),
                                       this);
    // The 'P'16 handler is registered before the subscription is sent, so the first values find it
    // in place.
    if (SubscribeValues) {
        Connection->RegisterMessageHandler('P', 16, TScadaMessageHandler(this, &TServerHandlerParameters::OnParValues),
                                           this);
        SendRequest10(0, SubSubscribe, 0, true, true);
    }
}

void TServerHandlerParameters::RequestGroupTable(std::int32_t index)
{
    SendRequest10(0, SubGroupTable, index, true, false);
}

std::int32_t TServerHandlerParameters::CleanUpGroupTable(std::uint32_t terminal)
{
    SendRequest10(static_cast<std::uint16_t>(terminal), SubCleanUp, static_cast<std::int32_t>(terminal), false, false);
    return 0;
}

void TServerHandlerParameters::RetryTableLater(std::uint32_t terminal)
{
    const auto retry = [this, terminal] { RequestGroupTable(static_cast<std::int32_t>(terminal)); };
    if (DelayedCall) {
        DelayedCall(Protocol145RetryMs, retry);
        return;
    }
    const std::uint32_t timer = sys::SetTimer(Protocol145RetryMs, [this, retry](std::uint32_t id) {
        // Killed on its first tick, which makes it a one-shot; its id leaves RetryTimers so the
        // list names only timers still to fire.
        sys::KillTimer(id);
        std::erase(RetryTimers, id);
        retry();
    });
    // A timer id of 0 means that none was created; the retry is then dropped.
    if (timer != 0)
        RetryTimers.push_back(timer);
}

void TServerHandlerParameters::OnGroupTables(TScadaConnection*, TScadaReply* reply, std::uint32_t)
{
    if (!reply || reply->PayloadLength < 6)
        return;
    const std::uint8_t code = reply->Payload[1];
    // An error code fails the whole connection, while an unknown code, a short reply or an
    // unreadable tree is ignored.
    if (code == CodeTableError) {
        Connection->Fail(EC_GETSCADAERROR);
        return;
    }
    if (code != CodeTable)
        return;
    TKPTObject tree;
    if (!LoadStreamTree(reply, tree))
        return;
    for (TKPTNode* node : tree.Children())
        if (node->ID == 1)
            ApplyTableNode(node);
}

// Takes over one terminal's table: segment functions first, because ApplyGroupRecord looks up each
// group's function version in them, then groups, then their definitions.
void TServerHandlerParameters::ApplyTableNode(TKPTNode* terminalNode)
{
    const std::uint32_t terminal = TableTerminalId(*terminalNode);
    TImplScadaGroupsList* list = GetOrCreateTerminalGroups(terminal);
    if (!list)
        return;
    if (const TKPTNode* functions = terminalNode->FindChild(12)) {
        // Entries are taken over in place: pages list them by address while a table is read again.
        TSegmentFunctionsList& entries = list->SegmentFunctions;
        // Counts the accepted records and is the index to overwrite next: with three entries held
        // and two received, entries 0 and 1 are rewritten and entry 2 is deleted at the end.
        int kept = 0;
        for (const TKPTNode* record : functions->Children()) {
            if (record->ID != 1 || (record->Size() != 8 && record->Size() != 6))
                continue;
            const std::uint8_t* p = record->Data();
            const std::uint16_t flags = record->Size() == 8 ? GetU16(p + 6) : 3;
            if (kept < entries.Count()) {
                TParMgr_SF* entry = entries.GetItem(kept);
                entry->ID = GetU16(p);
                entry->DefinitionVersion = GetU16(p + 2);
                entry->ThirdWord = GetU16(p + 4);
                entry->Flags = flags;
            } else {
                entries.Append(GetU16(p), GetU16(p + 2), GetU16(p + 4), flags);
            }
            ++kept;
        }
        while (entries.Count() > kept)
            entries.Delete(entries.Count() - 1);
    }
    // For protocol 145 an answer without any group record is not believed while groups are held:
    // they stay, and the table is asked for again after the delay. The segment functions above
    // have been taken over already.
    if (Connection->GetServerInfo().ProtocolVersion == 145 && list->Count() > 0 && !terminalNode->HasChild(10)) {
        RetryTableLater(terminal);
        return;
    }
    list->BeginUpdate();
    list->BeginRefresh();
    for (TKPTNode* record : terminalNode->Children())
        if (record->ID == 10 && record->Size() == GroupTableRecordSize)
            ApplyGroupRecord(*list, record, false);
    list->EndRefresh();
    // Binding comes after the last record, when the received groups have their GroupDefID, and
    // inside the update bracket.
    BindDefinitions(list);
    list->EndUpdate();
}

void TServerHandlerParameters::ApplyGroupRecord(TImplScadaGroupsList& list, TKPTNode* record, bool fromAnnouncement)
{
    const std::uint8_t* p = record->Data();
    const std::uint32_t id = GetU32(p);
    // Only an announcement passes the creation key at offset 16, so a group that this client is
    // still saving can be matched to its new number instead of being added twice.
    TImplScadaGroupItem* group =
        list.GetOrAddServerGroup(list.Terminal, id, fromAnnouncement ? GetU32(p + 16) : 0);
    if (!group)
        return;
    // An announcement that names the group as its own parent leaves the held parent unchanged; a
    // table record is taken as it stands.
    const std::uint32_t parent = GetU32(p + 4);
    if (!fromAnnouncement || parent != group->GroupID())
        group->ParentGroupID = parent;
    group->IndexWord = GetU32(p + 8);
    const TParMgr_SF* function = list.SegmentFunctions.FindNumber(group->SegmentFunction());
    group->SFVersion = function ? function->DefinitionVersion : 0;
    group->SetParListOffset(GetU16(p + 8));
    group->GroupDefID = GetU32(p + 12);
    group->ServerValue = GetF64(p + 20);
    group->Kind = p[28];
    QString text;
    // A missing string child keeps the text held so far.
    if (record->GetChildString(1, text))
        group->Label = text;
    if (record->GetChildString(2, text))
        group->Name = text;
}

void TServerHandlerParameters::NoteTableChanged(TScadaConnection*, TScadaReply* message)
{
    const int index = AnnouncedTable(message);
    // The address serves only as an identity to compare, it is not followed; a later announcement
    // of the same table replaces it.
    if (index >= 0)
        PendingTableChanges[static_cast<std::size_t>(index)].store(message);
}

void TServerHandlerParameters::OnTableChanged(TScadaConnection*, TScadaReply* message)
{
    const int index = AnnouncedTable(message);
    if (index < 0)
        return;
    std::atomic<const void*>& slot = PendingTableChanges[static_cast<std::size_t>(index)];
    const void* noted = slot.load();
    // With A and B announced before A is handled, the slot holds B: A is skipped and B makes the
    // one request. An empty slot goes ahead, because a note stored between this load and the
    // clearing below is wiped, and its message must still lead to a request.
    if (noted != nullptr && noted != message)
        return;
    slot.store(nullptr);
    RequestGroupTable(index);
}

void TServerHandlerParameters::OnGroupsChanged(TScadaConnection*, TScadaReply* message)
{
    if (message->PayloadLength != 6)
        return;
    TKPTObject tree;
    if (!LoadStreamTree(message, tree))
        return;
    for (TKPTNode* node : tree.Children()) {
        if (node->ID != 1)
            continue;
        // Only the low 16 bits of a 4-byte id count; a node of another size stands for terminal 0.
        const std::uint32_t terminal = node->Size() == 4 ? GetU32(node->Data()) & 0xFFFF : 0;
        TImplScadaGroupsList* list = GetOrCreateTerminalGroups(terminal);
        if (!list)
            continue;
        // One bracket per record, so the observers hear of every record.
        for (TKPTNode* record : node->Children()) {
            if (record->ID != 10)
                continue;
            list->BeginUpdate();
            if (record->Size() == GroupTableRecordSize)
                ApplyGroupRecord(*list, record, true);
            BindDefinitions(list);
            list->EndUpdate();
        }
    }
}

// ---- groups the client sends and deletes ----

TServerHandlerParameters::TGroupStore TServerHandlerParameters::SaveGroup(TImplScadaGroupItem* group)
{
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    if (!list)
        return TGroupStore::NotSent;
    if (Connection->GetServerInfo().ProtocolVersion < 140)
        return SaveGroupLegacy(group) ? TGroupStore::Stored : TGroupStore::Unsupported;
    if (!PendingGroups)
        PendingGroups = std::make_unique<TKPTObject>();
    // Joins a batch already pending, if there is one, so groups added earlier are sent along with
    // this one.
    AddPendingGroup(group);
    list->BeginUpdate();
    const TGroupStore result = SendPendingGroups();
    list->EndUpdate();
    return result;
}

void TServerHandlerParameters::AddPendingGroup(TImplScadaGroupItem* group)
{
    if (!PendingGroups)
        return;
    // PendingGroupsTerminal remembers the last terminal node used; on a change of terminal the
    // batch is searched before a node is added, so each terminal has one.
    if (!PendingGroupsTerminal || PendingGroupsTerminal->AsPointer() != group->Terminal) {
        PendingGroupsTerminal = nullptr;
        for (TKPTNode* node : PendingGroups->Children())
            if (node->ID == 1 && node->Size() == 4 && node->AsPointer() == group->Terminal) {
                PendingGroupsTerminal = node;
                break;
            }
        if (!PendingGroupsTerminal)
            PendingGroupsTerminal = PendingGroups->AddInt32(1, static_cast<std::int32_t>(group->Terminal));
    }
    std::uint8_t record[GroupTableRecordSize] = {};
    PutU32(record, group->GroupID());
    PutU32(record + 4, group->ParentGroupID);
    std::uint32_t index = group->IndexWord;
    // An index word without a high half is replaced by the list offset: 0x00000005 sends
    // ParListOffset, 0x00020005 goes out unchanged.
    if (index <= 0xFFFF)
        index = group->ParListOffset;
    PutU32(record + 8, index);
    PutU32(record + 12, group->GroupDefID);
    // A group without a number needs another handle: the creation key comes back in the answer and
    // lets SendPendingGroups find it. The list is searched by this key, so the group is
    // repositioned at once.
    if (group->GroupID() == 0) {
        group->CreationKey = ++CreationCounter;
        if (TImplScadaGroupsList* list = group->GetOwnerList())
            list->Reposition(static_cast<rtl::TObject*>(group));
        PutU32(record + 16, group->CreationKey);
    }
    TKPTNode* node = PendingGroupsTerminal->AddData(10, record, sizeof record);
    node->AddString(1, group->Label);
    node->AddString(2, group->Name);
}

TServerHandlerParameters::TGroupStore TServerHandlerParameters::Unanswered(std::int32_t failure)
{
    switch (failure) {
    case TScadaReply::FailureNotSent: return TGroupStore::NotSent;
    case TScadaReply::FailureCancelled: return TGroupStore::Cancelled;
    case TScadaReply::FailureWaitRunning: return TGroupStore::WaitRunning;
    default: return TGroupStore::NoAnswer; // timed out, or the link ended after the request left
    }
}

TServerHandlerParameters::TGroupStore TServerHandlerParameters::SendPendingGroups()
{
    bool success = false;
    const std::uint8_t payload[6] = {'P', 15};
    TScadaReply* answer = PendingGroups ? Connection->SendObjectAndWait(payload, sizeof payload, *PendingGroups) : nullptr;
    const TGroupStore unanswered = PendingGroups ? Unanswered(Connection->LastWaitFailure()) : TGroupStore::NotSent;
    TKPTObject tree;
    if (answer && answer->PayloadLength >= 2 && answer->Payload[1] == CodeAccepted && LoadStreamTree(answer, tree)) {
        for (TKPTNode* node : tree.Children()) {
            if (node->ID != 1 || node->Size() != 4)
                continue;
            TImplScadaGroupsList* list = GetTerminalGroups(node->AsPointer());
            if (!list)
                continue;
            for (TKPTNode* entry : node->Children()) {
                if (entry->ID != 13 || entry->Size() != GroupAnswerSize)
                    continue;
                const std::uint8_t* p = entry->Data();
                const std::uint32_t key = GetU32(p);
                // Key 0 stands for a group that had a number before; nothing needs binding.
                if (key == 0) {
                    success = true;
                    continue;
                }
                TImplScadaGroupItem* group = list->FindGroupByKey(0, key);
                if (!group) {
                    // The server's announcement of the stored group can be handled while the
                    // answer waits to be taken; it has bound the group to its number already.
                    if (GetU32(p + 12) == 0 && list->FindGroup(GetU32(p + 4)))
                        success = true;
                    continue;
                }
                group->SaveResult = GetU32(p + 12);
                // A nonzero result means refusal: the new group leaves the list, so SaveResult is
                // set before that.
                if (group->SaveResult != 0) {
                    list->Remove(static_cast<rtl::TObject*>(group));
                    continue;
                }
                group->ID = static_cast<std::int32_t>(GetU32(p + 4));
                // The server assigns the low half of the index for a segment group: 0x00020000
                // with an answer of 5 becomes 0x00020005.
                if (group->SegmentFunction() != 0)
                    group->IndexWord = (group->IndexWord & 0xFFFF0000u) | (GetU32(p + 8) & 0xFFFF);
                group->CreationKey = 0;
                group->Kind = 1;
                // Number and key have both changed, so the group moves to its new place before
                // observers hear of the change.
                list->Reposition(static_cast<rtl::TObject*>(group));
                list->ItemChanged();
                success = true;
            }
            BindDefinitions(list);
        }
    }
    // One stored group is enough for Stored, even if others in the batch were refused; their
    // SaveResult tells.
    const TGroupStore result = success ? TGroupStore::Stored : answer ? TGroupStore::Refused : unanswered;
    if (answer)
        FreeReply(answer);
    // The batch is dropped whatever the outcome. PendingGroupsTerminal points into it and must be
    // cleared with it, or a later AddPendingGroup would read a freed node.
    PendingGroups.reset();
    PendingGroupsTerminal = nullptr;
    return result;
}

bool TServerHandlerParameters::DeleteGroup(TImplScadaGroupItem* group)
{
    // No group counts as deleted already.
    if (!group)
        return true;
    // The wait pumps messages: a table answer may take the group out of its list meanwhile.
    group->AddRef();
    bool success = false;
    FDeleteMetWait = false;
    if (Connection->GetServerInfo().ProtocolVersion >= 140) {
        TKPTObject tree;
        tree.AddInt32(1, static_cast<std::int32_t>(group->Terminal));
        tree.AddInt32(11, static_cast<std::int32_t>(group->GroupID()));
        const std::uint8_t payload[6] = {'P', 19};
        TScadaReply* answer = Connection->SendObjectAndWait(payload, sizeof payload, tree);
        success = answer && answer->PayloadLength >= 2 && answer->Payload[1] == CodeAccepted;
        // Tells a refusal by the server from a delete that could not start because another wait
        // was running.
        FDeleteMetWait = !answer && Connection->LastWaitFailure() == TScadaReply::FailureWaitRunning;
        if (answer)
            FreeReply(answer);
    } else {
        success = DeleteGroupLegacy(group);
    }
    // The owner list is asked for after the wait, as the group may have left it by then.
    if (success)
        if (TImplScadaGroupsList* list = group->GetOwnerList())
            list->Remove(static_cast<rtl::TObject*>(group));
    // Last use of the group: dropping this reference may destroy it.
    group->Release();
    return success;
}
