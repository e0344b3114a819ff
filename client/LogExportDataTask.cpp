/*
 * Drives one fetch from start to self-deletion. Run clamps the period to the present and sends the
 * first pass; SendRequest picks the tree dialect or the legacy one, and both bring their replies
 * to HandleReply. That sets DataPassDue or EndDue, and Advance acts on these flags, through a
 * short timer when the moment is wrong. Item tags tie replies to requests: they are set before
 * sending and cleared once answered. Finish deletes the task, so nothing may touch it afterwards.
 */
#include "client/LogExportDataTask.h"

#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Timers.h"
#include "protocol/ResultCodes.h"

#include <algorithm>
#include <cstring>

namespace {

// Probes ask for this moment: the server's text for it tells how it writes dates.
const double ProbeTime = rtl::EncodeDate(2000, 12, 31);

// A step that must not run inside a nested wait is looked at again after this pause.
constexpr std::uint32_t DeferMs = 20;

template <typename T>
void Put(std::uint8_t* destination, T value)
{
    // Copied bytewise because the fields sit at unaligned offsets, such as a double at 7.
    std::memcpy(destination, &value, sizeof value);
}

} // namespace

TLogExportDataTask::TLogExportDataTask(TScadaConnection* connection) : TBaseServerTask(connection)
{
    Connection->AddConnectionListener(&TLogExportDataTask::OnConnectionEvent, this);
}

TLogExportDataTask::~TLogExportDataTask()
{
    // Both timers call back into this object, so neither may outlive it.
    WatchReply(false);
    if (DeferTimer != 0)
        sys::KillTimer(DeferTimer);
    Connection->RemoveConnectionListener(&TLogExportDataTask::OnConnectionEvent, this);
    // Replies still under way for this task are dropped from now on.
    Connection->UnregisterInstance(this);
}

TLogParameterItem* TLogExportDataTask::AddParameter(std::uint32_t key, std::uint32_t groupID, std::uint8_t kind,
                                                    std::uint32_t parID)
{
    std::unique_ptr<TLogParameterItem> item = NewParameterItem();
    if (!item)
        return nullptr;
    item->Key = key;
    item->GroupID = groupID;
    item->ParID = parID;
    item->Kind = kind;
    item->Tag = 0;
    Items.push_back(std::move(item));
    return Items.back().get();
}

TDataRow* TLogExportDataTask::AddRow(double time)
{
    auto row = std::make_unique<TDataRow>();
    row->Time = time;
    // The cell count is fixed here, so all items must be added before the first row.
    ResizeCells(row->Cells, Items.size());
    Rows.push_back(std::move(row));
    return Rows.back().get();
}

bool TLogExportDataTask::Run()
{
    // The present is taken and compared in universal time: read on the local clock during the
    // hour it repeats, it would be taken for its summer-time reading, an hour early.
    const double now = Present > 0 ? Present : NowUniversal();
    const double end = LocalToUniversalTime(ToTime);
    ToUniversalTime = end > now ? now : end;
    // ToTime is clamped along with ToUniversalTime because the legacy request sends the local
    // time.
    if (end > now)
        ToTime = UniversalToLocalTime(now);
    if (LocalToUniversalTime(FromTime) > ToUniversalTime)
        return false;
    if (!SendRequest(Probe, static_cast<std::uint8_t>(ReplyMode)))
        return false;
    if (Items.empty()) {
        // Nothing will be answered: end once Start has returned.
        EndDue = true;
        Defer();
    }
    return true;
}

bool TLogExportDataTask::SendRequest(bool probe, std::uint8_t mode)
{
    if (Connection->GetServerInfo().PackedProtocol() <= LastLegacyProtocol)
        return SendLegacyRequest();

    TKPTObject tree;
    for (const auto& item : Items) {
        // Every item gets tag 1, the tag HandleMessage passes on, so one reply answers them all.
        item->Tag = 1;
        std::uint8_t entry[13];
        Put(entry, item->Key);
        Put(entry + 4, item->GroupID);
        Put(entry + 8, item->ParID);
        entry[12] = item->Kind;
        tree.AddData(1, entry, sizeof entry);
    }
    // Mode at 6, then three doubles at 7, 15 and 23 fill the 31 bytes; bytes 2 to 5 stay zero.
    std::uint8_t request[31] = {'L', 21};
    request[6] = mode;
    Put(request + 7, probe ? ProbeTime : LocalToUniversalTime(FromTime));
    Put(request + 15, probe ? ProbeTime : ToUniversalTime);
    Put(request + 23, Interval);

    // Replies for this task may be handled while the wait runs; they leave the task alone.
    ++WaitDepth;
    TScadaReply* answer = nullptr;
    try {
        answer = Connection->SendObjectAndWaitTagged(request, sizeof request, SubscriptionHandle, tree);
    } catch (...) {
        --WaitDepth;
        throw;
    }
    --WaitDepth;
    const bool taken = answer && answer->PayloadLength >= 2 && answer->Payload[1] == 4;
    if (answer)
        FreeReply(answer);
    // A reply handled during the wait may already have made the end due; then there is nothing
    // left to watch for.
    if (taken && !EndDue)
        WatchReply(true);
    return taken;
}

// Posts one message per distinct key without waiting. Keys 7, 7, 9 give two messages: tag 1 with
// two descriptors and tag 2 with one. Each is sent at the full length for three items, 38 + 3 * 54
// = 200 bytes, and the count at offset 34 tells how many descriptors belong to it.
bool TLogExportDataTask::SendLegacyRequest()
{
    Connection->RegisterInstance(this);

    std::vector<TLogParameterItem*> work;
    for (const auto& item : Items) {
        work.push_back(item.get());
        // One item is enough for a probe, since only the date text of its reply is used.
        if (Probe)
            break;
    }
    const auto n = static_cast<std::uint32_t>(work.size());
    const std::uint32_t length = LegacyHeaderSize + LegacyDescriptorSize * n;
    std::vector<std::uint8_t> block(length, 0);
    block[0] = 'L';
    block[1] = 21;
    Put(block.data() + 10, Probe ? ProbeTime : FromTime);
    Put(block.data() + 18, Probe ? ProbeTime : ToTime);
    Put(block.data() + 26, Interval);

    bool result = true;
    std::uint32_t sequence = 1;
    while (!work.empty()) {
        const std::uint32_t key = work.front()->Key;
        std::uint32_t k = 0;
        // Fills the descriptors and removes the items in one go. The front item always matches its
        // own key, so each round shortens the list and the loop ends.
        std::erase_if(work, [&](TLogParameterItem* item) {
            if (item->Key != key)
                return false;
            item->Tag = sequence;
            std::uint8_t* descriptor = block.data() + LegacyHeaderSize + LegacyDescriptorSize * k;
            std::memset(descriptor, 0, LegacyDescriptorSize);
            FillLegacyDescriptor(*item, descriptor);
            ++k;
            return true;
        });
        Put(block.data() + 6, key);
        Put(block.data() + 34, k);
        const std::uint32_t id = Connection->PostMessageCB(
            block.data(), length, sequence, TScadaRequestCallback(this, &TLogExportDataTask::ReplyCallback));
        // A failed post does not stop the others, but the pass as a whole then counts as not sent.
        if (id == 0)
            result = false;
        else
            Connection->SetRequestTimeout(id, ReplyTimeoutMs);
        ++sequence;
    }
    return result;
}

void TLogExportDataTask::HandleMessage(TScadaReply* reply)
{
    if (reply->PayloadLength >= 2 && reply->Payload[1] == 21)
        HandleReply(reply, 1);
}

void TLogExportDataTask::ReplyCallback(TLogExportDataTask* task, TScadaConnection*, TScadaReply* reply,
                                       std::uint32_t userValue)
{
    task->HandleReply(reply, userValue);
}

void TLogExportDataTask::OnConnectionEvent(void* object, TScadaConnection*, std::int32_t code, std::intptr_t)
{
    auto* task = static_cast<TLogExportDataTask*>(object);
    // Data awaited after the server took the request cannot come over a link that is gone.
    if (code == TScadaConnection::EventLinkClosed && task->WatchTimer != 0) {
        task->WatchReply(false);
        task->NoteFailure(EC_NOTCONNECTED);
        task->EndDue = true;
        // Ending at once would run the destructor, which removes this listener while the
        // connection is still calling it.
        task->Defer();
    }
}

void TLogExportDataTask::NoteFailure(std::int32_t code)
{
    // The first cause wins: an exception noted in Advance is not replaced by the general code
    // noted right after it.
    if (FailureCode == 0)
        FailureCode = code;
}

// Switching on while already on restarts the full wait, so the data pass does not inherit time
// used up by the probe.
void TLogExportDataTask::WatchReply(bool on)
{
    if (WatchTimer != 0) {
        sys::KillTimer(WatchTimer);
        WatchTimer = 0;
    }
    if (!on)
        return;
    WatchTimer = sys::SetTimer(ReplyTimeoutMs, [this](std::uint32_t) {
        WatchReply(false);
        NoteFailure(EC_TIMEOUT);
        EndDue = true;
        Advance();
    });
}

void TLogExportDataTask::Defer()
{
    // One pending timer serves every due step, because Advance reads the flags when it fires.
    if (DeferTimer != 0)
        return;
    DeferTimer = sys::SetTimer(DeferMs, [this](std::uint32_t id) {
        sys::KillTimer(id);
        // Cleared before Advance, which may need to defer again; with the old id still set, Defer
        // would do nothing.
        DeferTimer = 0;
        Advance();
    });
}

void TLogExportDataTask::Advance()
{
    // With WaitDepth above 0, SendRequest is still on the stack and will count it down again, so
    // deleting the task now would leave it working on freed memory.
    if (WaitDepth > 0 || (DataPassDue && sys::ModalWait::Depth() > 0)) {
        Defer();
        return;
    }
    if (DataPassDue) {
        DataPassDue = false;
        bool sent = false;
        try {
            // The data pass after a probe asks for mode 0, the text lines whose dates the probed
            // format reads.
            sent = SendRequest(false, 0);
        } catch (const std::exception&) {
            NoteFailure(EC_EXCEPTION);
        }
        if (!sent) {
            NoteFailure(Connection->LinkUp ? EC_JOBFAILED : EC_NOTCONNECTED);
            EndDue = true;
        } else if (Items.empty()) {
            // Without items no reply is awaited that could make the end due.
            EndDue = true;
        }
    }
    if (EndDue)
        Finish();
}

void TLogExportDataTask::Finish()
{
    // The task goes also when the export class fails to write.
    std::unique_ptr<TLogExportDataTask> self(this);
    // Timers stop before the hooks run: an export may open a file chooser, and a timer firing
    // meanwhile could enter Finish again and delete the task twice.
    WatchReply(false);
    if (DeferTimer != 0) {
        sys::KillTimer(DeferTimer);
        DeferTimer = 0;
    }
    if (FailureCode != 0)
        Failed(FailureCode);
    else
        Complete();
}
