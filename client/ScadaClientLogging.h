#pragma once
// First: the connection's headers take names that Qt's keyword macros would replace.
#include "protocol/ScadaConnection.h"
#include "client/DataRows.h"
#include "client/LogDataRequest.h"
#include "platform/rtl/Method.h"

#include <cstdint>
#include <memory>
#include <vector>

// One row of a period table and its cells.
using TLogPeriodRow = TDataRow;
using TLogCell = TDataCell;

// One parameter of a period table; the first 15 bytes travel.
struct TLogTableItem {
    std::uint32_t Terminal = 0;
    std::uint32_t ScadaGroupID = 0;
    std::uint32_t ParOffset = 0;
    std::uint16_t SubIndex = 0;
    std::uint8_t ValueCode = 0;
};

// What a repair command is built from.
struct TLogRepairRequest {
    static constexpr std::uint32_t MaxItems = 20;
    static constexpr std::size_t ItemSize = 36;

    std::uint32_t Terminal = 0;
    rtl::TDateTime Start = 0;
    rtl::TDateTime End = 0;
    std::uint32_t Mode = 0;
    std::uint8_t Options[4] = {}; // kind 1: the item count
    std::uint8_t Area[720] = {};  // kind 1: 20 items of 36 bytes; kind 2: eight 32-bit words

    std::uint32_t ItemCount() const;
};

class IScadaGroupItem;
class TScadaClientLogging;
struct TLogRequestEntry;
using TLogRequestCallback = rtl::TMethod<void(TScadaClientLogging* client, TLogRequestEntry* entry)>;

// One pending asynchronous request.
struct TLogRequestEntry {
    std::uint32_t Key = 0;
    rtl::TDateTime LastActivity = 0;
    // The same moment by the monotonic tick, which times the silence: a clock set forward or
    // back, as when summer time begins or ends, neither fails a block early nor holds it late.
    std::uint32_t LastActivityTick = 0;
    TLogRequestCallback Callback;

    void NoteActivity();
    TLogDataRequest Description;
};

// The session's gateway to the server's logging service: the feature test, the period table
// ('L'17), the repair command ('L'18) and the asynchronous retrieval of logged values block by
// block ('L'12 answered by 'L'15 or 'L'3). A request whose block stays unanswered for
// `ReplyTimeoutMs` has that block marked failed and goes on; when the link closes every pending
// request completes at once. Main thread only.
class TScadaClientLogging : public rtl::TObject {
public:
    static constexpr std::uint64_t MaxPeriodCells = 10'000'000;

    explicit TScadaClientLogging(TScadaConnection* connection);
    ~TScadaClientLogging() override;

    TScadaConnection* const Connection;
    std::uint32_t Words[2] = {};
    std::vector<std::unique_ptr<TLogRequestEntry>> Requests;
    // How long a block may go without a reply; tests shorten it.
    std::uint32_t ReplyTimeoutMs = 900000;

    virtual std::uint32_t GetSupport(std::uint32_t mask);
    virtual std::int32_t RequestPeriodTable(std::uint32_t kind, const std::vector<TLogTableItem>& items,
                                            std::vector<TLogPeriodRow>& rows, rtl::TDateTime start,
                                            rtl::TDateTime end);
    std::int32_t QueryPeriodTable(std::uint32_t kind, const std::vector<TLogTableItem>& items,
                                  std::vector<TLogPeriodRow>& rows, rtl::TDateTime start, rtl::TDateTime end);
    std::int32_t RequestLogRepair(const TLogRepairRequest& request, std::uint32_t kind);

    // ---- asynchronous retrieval ----
    std::uint32_t StartLogRequest(const TLogDataRequest& description, const TLogRequestCallback& callback);
    bool TakeRequest(std::uint32_t key, TLogDataRequest& description);
    // Withdraws a pending request: no reply reaches its callback any more. False when none has
    // that key.
    bool CancelRequest(std::uint32_t key);
    void OnLogData(TScadaConnection* connection, TScadaReply* reply);
    void OnLogError(TScadaConnection* connection, TScadaReply* reply);

protected:
    std::int32_t ParsePeriodTable(const TScadaReply* reply, std::uint32_t kind, std::vector<TLogPeriodRow>& rows,
                                  rtl::TDateTime start, rtl::TDateTime end);
    bool SendNextBlock(std::uint32_t key);
    bool RemoveRequest(std::size_t index);
    // The values of one 'L'15 block; the reply's length has been checked against the header.
    std::vector<bkv::parvalue::TParValue3> DecodeValues(const TScadaReply* reply, const IScadaGroupItem& group,
                                                        std::uint32_t parID);

private:
    static void ConnectionListener(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);
    TLogRequestEntry* FindRequest(std::uint32_t key, std::size_t* index = nullptr) const;
    // The entry a reply tag names, when the reply is not from ahead of it.
    TLogRequestEntry* EntryOfTag(std::uint32_t tag) const;
    // The next block goes out, or the request is complete and ends.
    void Advance(std::uint32_t key);
    void Finish(std::uint32_t key);
    void CheckSilentRequests();
    void FailAllPending();
    void UpdateWatch();

    std::uint32_t watchTimer = 0;
};
