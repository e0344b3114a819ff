#pragma once
#include "client/ImplScadaGroupsList.h"
#include "foundation/OrderedNotifList.h"
#include "model/GroupModel.h"
#include "model/ParValue3.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class IParameterList;
class QBuffer;
class QIODevice;
class TDefParameter;
class TKPTNode;
class TKPTObject;
class TScadaConnection;
class TTerminalDeviceData;
struct TScadaReply;

// When and in which order a message arrived (`TScadaReply`): the order decides which is newer,
// the times are what is shown and kept.
struct TValueReceipt {
    double At = 0;
    double Universal = 0;
    std::uint64_t Order = 0;
};

// The client side of the server's parameter handler, one per connection: a group list per CAN
// terminal (ordered by terminal id, owned), filled from the server's group tables and kept current
// by its announcements; the value subscription with its numbered packets; and the change sets
// that write values. Main thread only, except the worker-thread note of 'P'11.
class TServerHandlerParameters : public TOrderedNotifList, public IScadaClientParameters {
public:
    // Runs `work` once after `milliseconds` on the main thread.
    using TDelayedCall = std::function<void(int milliseconds, std::function<void()> work)>;

    static constexpr int TableCount = 256;
    static constexpr int Protocol145RetryMs = 1000;
    // The status byte of an answer by which the server says it took the request.
    static constexpr std::uint8_t CodeAccepted = 13;

    explicit TServerHandlerParameters(TScadaConnection* connection);
    ~TServerHandlerParameters() override;

    // ---- state ----
    bool Activated = false;
    bool ValuesReceived = false;
    // A frame the link dropped may have carried any pushed value: the values are unsure from
    // then until a packet is applied whole (the next in sequence, or the full refresh a gap asks
    // for), also on a new link. Told on the server channel.
    bool ValuesUnsure = false;
    std::uint32_t SearchTerminalId = 0;
    std::uint32_t LastPacketNumber = 0;
    std::unique_ptr<TKPTObject> PendingChanges;
    std::int32_t ChangeCount = 0;
    std::unique_ptr<TKPTObject> PendingGroups;
    TKPTNode* PendingGroupsTerminal = nullptr;
    std::uint32_t CreationCounter = 0;
    TScadaConnection* Connection;
    // The latest 'P'11 the worker saw per table index (an identity only, never dereferenced).
    std::array<std::atomic<const void*>, TableCount> PendingTableChanges{};
    bool SubscribeValues = false;
    // The protocol-145 wait; tests replace it.
    TDelayedCall DelayedCall;

    // ---- virtual operations ----
    std::int32_t Compare(void* a, void* b) override { return CompareItems(a, b); }
    virtual std::int32_t CompareItems(void* a, void* b);
    virtual const TDefParameter* GetDefParameter(TImplScadaGroupItem* group, std::uint32_t parId);
    virtual void GroupsListChanged(TImplScadaGroupsList* list) { list->Changed(); }
    virtual TImplScadaGroupsList* CreateGroupsList();
    virtual void Activate();
    // A legacy 'L'20 entry of one value record; none in the base.
    virtual bool LegacyChangeEntry(TImplScadaGroupItem* group, const std::uint8_t* record, std::uint8_t* value,
                                   std::uint16_t& key);
    virtual bool DeleteGroupLegacy(TImplScadaGroupItem* /*group*/) { return false; }
    virtual bool SaveGroupLegacy(TImplScadaGroupItem* /*group*/) { return false; }
    virtual void BindDefinitions(TImplScadaGroupsList* list);

    // ---- life cycle ----
    void ActivateOnce();
    void OnConnectionEvent(std::int32_t code);

    // ---- group tables ----
    void RequestGroupTable(std::int32_t index);
    void OnGroupTables(TScadaConnection* connection, TScadaReply* reply, std::uint32_t userValue);
    void NoteTableChanged(TScadaConnection* connection, TScadaReply* message);
    void OnTableChanged(TScadaConnection* connection, TScadaReply* message);
    void OnGroupsChanged(TScadaConnection* connection, TScadaReply* message);
    std::int32_t CleanUpGroupTable(std::uint32_t terminal);
    // How a store of groups ended. After `NoAnswer` and `Cancelled` the server may still store
    // them: only its table or its announcement tells.
    // WaitRunning: not sent, as another synchronous wait of the connection still ran.
    enum class TGroupStore { Stored, Refused, NotSent, NoAnswer, Cancelled, Unsupported, WaitRunning };
    TGroupStore SaveGroup(TImplScadaGroupItem* group);
    void AddPendingGroup(TImplScadaGroupItem* group);
    TGroupStore SendPendingGroups();
    bool DeleteGroup(TImplScadaGroupItem* group);
    // The last `DeleteGroup` was not sent, as another synchronous wait of the connection still ran.
    bool LastDeleteMetWait() const { return FDeleteMetWait; }

    // ---- lookups ----
    TImplScadaGroupsList* GetTerminalGroups(std::uint32_t terminal);
    TImplScadaGroupsList* GetOrCreateTerminalGroups(std::uint32_t terminal);
    TImplScadaGroupsList* GetGroupsListAt(std::int32_t index) const override
    {
        return static_cast<TImplScadaGroupsList*>(static_cast<rtl::TObject*>(Get(index)));
    }
    std::int32_t Count() const override { return TOrderedNotifList::Count(); }
    TImplScadaGroupItem* FindGroup(std::uint32_t terminal, std::uint32_t groupId);
    TImplScadaGroupItem* FindGroupByIndex(std::uint32_t terminal, std::uint32_t indexWord);
    TImplScadaGroupItem* FindGroupByDefinition(std::uint32_t terminal, std::uint32_t groupDefId,
                                               std::uint32_t instance);
    TScadaGroupImpl* FindGroupImpl(std::uint32_t terminal, std::uint32_t groupDefId, std::uint32_t instance);
    TImplScadaGroupItem* FindGroupByParOffset(std::uint32_t terminal, std::uint16_t offset);
    std::uint32_t GetSegmentFunctionVersion(std::uint32_t terminal, std::uint16_t number);
    bool HasSegmentFunction(std::uint32_t terminal, std::uint16_t number);
    IParameterList* GetDefinitionParameters(std::uint32_t groupDefId, std::uint32_t versionWord);

    // ---- the value stream ----
    void OnSubscribeReply(TScadaConnection* connection, TScadaReply* message, std::uint32_t userValue);
    void OnParValues(TScadaConnection* connection, TScadaReply* message);
    void SetValuesReceived(bool on);
    void DoubtValues();
    // The value of the first item whose parameter number is `parNumber`, with its state word; state 1
    // and a NaN (code 1) when there is none.
    static double GetParDouble(TScadaParDataList& values, std::uint16_t parNumber, std::uint32_t* state);

    // ---- change sets ----
    bool BeginParChanges();
    bool AddParChange(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                      const bkv::parvalue::TParValue3& value);
    bool AddParChangeFloat(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag, double x);
    bool AddParChangeInt(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag, std::int32_t n);
    bool AddParChangeInt64(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag, std::int64_t n);
    void SetChangeComment(const QString& text);
    bool SendParChanges();
    // Sends the open change set without waiting: the server's answer applies it, or counts it in
    // `RefusedPostedChanges`. Servers before protocol 140 are waited for. False when nothing went.
    bool PostParChanges();
    // Change sets posted and not yet answered.
    int PostedChangesInFlight() const { return static_cast<int>(PostedChanges.size()); }
    std::int32_t RefusedPostedChanges = 0;
    void CancelParChanges();
    // True while a sent set waits for the server's answer.
    bool ChangesInFlight() const { return SendingChanges; }

    // ---- terminal memory transfers (each returns a server result code, 0 on success) ----
    // Told of the progress values the server reports during an import or an erase.
    using TTransferProgress = std::function<void(std::uint32_t progress)>;
    std::int32_t ReadTerminalMemory(std::uint32_t terminal, QIODevice* destination);
    std::int32_t WriteTerminalMemory(std::uint32_t terminal, QIODevice* source, TTransferProgress progress);
    std::int32_t EraseTerminalRange(std::uint32_t terminal, bool onlyUsed, TTransferProgress progress,
                                    std::uint16_t last, std::uint16_t first);
    // The legacy transfer messages while a transfer runs.
    void OnTransferMessage(TScadaConnection* connection, TScadaReply* message);
    // How long a legacy import or erase waits for the next message; tests shorten it.
    int TransferWaitMs = 15000;
    // Why the last transfer ended without a result of the server's: a `TScadaReply` failure
    // (timed out, not sent, link down, cancelled), `AnswerNotUnderstood`, `FailedWithoutCause`
    // (the server answered that it failed, with a result of 0), or 0 when the server gave its
    // result.
    static constexpr std::int32_t AnswerNotUnderstood = -1;
    static constexpr std::int32_t FailedWithoutCause = -2;
    std::int32_t LastTransferFailure() const { return TransferFailure; }

    // ---- definition upload ----
    // Mode 1: every application group of the terminal; mode 2: the one bound to `group` (all
    // without a group); other modes send the terminal alone. True when the server accepted.
    bool SendDefinitions(std::uint32_t terminal, std::int32_t mode, TImplScadaGroupItem* group);
    void SendGroupDefinitions(TImplScadaGroupItem* group);
    // What the server answered to the last upload: `Stored` when it took it.
    TGroupStore LastUploadOutcome() const { return FLastUploadOutcome; }
    // Why a wait for a store's or an upload's answer ended without one.
    static TGroupStore Unanswered(std::int32_t failure);

private:
    TGroupStore FLastUploadOutcome = TGroupStore::NotSent;
    bool FDeleteMetWait = false;

protected:
    static void ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code,
                                   std::intptr_t value);
    void RemoveHandlers();
    void ApplyTableNode(TKPTNode* terminalNode);
    void ApplyGroupRecord(TImplScadaGroupsList& list, TKPTNode* record, bool fromAnnouncement);
    void ApplyValuePacket(const TKPTObject& tree, const TValueReceipt& receipt);
    // Applies the value nodes that `accepted` approves (all when it is empty).
    void ApplyChangesLocally(const TKPTObject& changes, const std::function<bool(const TKPTNode*)>& accepted);
    bool SendLegacyChanges(const TKPTObject& changes);
    bool OpenChangeSet();
    // Builds a value for the parameter's definition and adds it; a build that fails is reported.
    using TChangeBuilder = std::function<void(const TDefParameter& def, unsigned contentType, ParStamp stamp,
                                              bkv::parvalue::TParValue3& value)>;
    bool AddBuiltChange(TImplScadaGroupItem* group, std::uint32_t parId, std::uint32_t tag,
                        const TChangeBuilder& build);
    void SendValueRefresh();
    // Binds the list's application-group view to the terminal's application; false when the
    // database has no version entry for it (then nothing is bound).
    bool BindToApplication(TImplScadaGroupsList& list, const TTerminalDeviceData& terminal);
    void BindGroup(TImplScadaGroupsList& list, TImplScadaGroupItem& group, std::uint16_t applicationType,
                   std::uint32_t applicationVersion);
    void RetryTableLater(std::uint32_t terminal);
    void SendRequest10(std::uint16_t target, std::uint8_t subCommand, std::int32_t argument, bool withCallback,
                       bool toSubscribeReply);
    // A legacy transfer: listens for the given 'J' codes, sends, waits, stops listening.
    std::int32_t RunLegacyTransfer(const QByteArray& request, const QBuffer* content,
                                   std::initializer_list<std::uint8_t> codes, int waitMs);
    std::uint32_t OwnTransferToken() const;
    // Keeps why a 'P'10 transfer ended without a result of the server's.
    void NoteUnanswered(const TScadaReply* answer, std::int32_t result);
    // Adds the definition record of one application group unless its list went out already.
    void AddDefinitionRecord(TImplScadaGroupsList& list, TKPTNode& terminalNode, const TBaseListItem& appGroup,
                             std::vector<const IParameterList*>& sent);

    // Definition lists by (group definition id, version word).
    std::map<std::pair<std::uint32_t, std::uint32_t>, std::unique_ptr<IParameterList>> DefinitionCache;
    bool SendingChanges = false;
    void OnPostedChanges(TScadaConnection* connection, TScadaReply* reply, std::uint32_t userValue);
    // Posted sets by the key their request carries, until answered.
    std::map<std::uint32_t, std::unique_ptr<TKPTObject>> PostedChanges;
    std::uint32_t PostedChangesKey = 0;
    std::vector<std::uint32_t> RetryTimers; // live platform timers of the protocol-145 wait

    // The running transfer: its token on the wire, the export's destination, the progress
    // callback and the result code a legacy result message carried.
    std::uint32_t TransferToken = 0;
    QIODevice* TransferDestination = nullptr;
    TTransferProgress TransferProgress;
    std::int32_t TransferCode = 0;
    std::int32_t TransferFailure = 0;
};

// Stores one decoded value into a group's values: only a value from a message that arrived later
// than the stored one's counts; a different value replaces it and is bound to its definition. The
// local receive time is what the views show.
void StoreParValue(TScadaParDataList& values, std::uint32_t parId, const bkv::parvalue::TParValue3& value,
                   const TValueReceipt& receipt);

