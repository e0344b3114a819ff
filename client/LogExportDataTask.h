#pragma once
// The connection's headers come before any Qt header that defines the keyword macros.
#include "protocol/ScadaConnection.h"

#include "client/DataRows.h"
#include "client/ServerVersion.h"
#include "protocol/BaseServerTask.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TKPTObject;
class QIODevice;

// One parameter whose logged values a task fetches. Export tasks derive a larger record from it
// (the group item and definition the value belongs to).
struct TLogParameterItem {
    virtual ~TLogParameterItem() = default;

    std::uint32_t Key = 0;     // the legacy dialect groups its requests by it
    std::uint32_t GroupID = 0;
    std::uint32_t ParID = 0;
    std::uint8_t Kind = 0;     // passed on unchanged
    std::uint32_t Tag = 0;     // 0: answered or not asked; else the request whose reply is awaited
};

// Fetches the logged values of a list of parameters over a time range from one server with the
// logged-data request 'L'21 and collects them as rows, one time and one cell per parameter. It
// writes nothing itself: an export class derives from it and overrides `Completed`, which runs
// once every parameter has been answered, and `Failed`, which runs instead when the server
// refused a pass, a request failed or the server stopped answering. The task then deletes itself.
//
// Owner: construct with `new`; set `Interval`, `FromTime`, `ToTime` (and `ReplyMode` 1 with
// `Probe` false where the server supports it); add the items; call `Start`. When Start returns
// false the owner deletes the task, otherwise the task ends itself.
class TLogExportDataTask : public TBaseServerTask {
public:
    // The length of the legacy dialect's request header and of each parameter descriptor.
    static constexpr std::uint32_t LegacyHeaderSize = 38;
    static constexpr std::uint32_t LegacyDescriptorSize = 54;
    // Servers above this packed protocol version take the request with an attached tree.
    static constexpr std::uint32_t LastLegacyProtocol = MakeServerVersion(143, 5);

    explicit TLogExportDataTask(TScadaConnection* connection);
    ~TLogExportDataTask() override;

    // A new item from `NewParameterItem` with these fields and `Tag` 0, appended to `Items`; null
    // when no item was made.
    TLogParameterItem* AddParameter(std::uint32_t key, std::uint32_t groupID, std::uint8_t kind, std::uint32_t parID);
    // A new row at `time` with one empty cell per item, appended to `Rows`.
    TDataRow* AddRow(double time);

    // Sends one pass of requests: the probe for 2000-12-31 00:00 or the data; the tree dialect
    // waits for the server to take the request.
    bool SendRequest(bool probe, std::uint8_t mode);
    bool SendLegacyRequest();
    // Reads one reply into the rows, marks the items of `tag` answered and moves the task on.
    // The task may have deleted itself when this returns.
    void HandleReply(TScadaReply* reply, std::uint32_t tag);
    // The callback of the legacy dialect's requests: its user value is the request's tag.
    static void ReplyCallback(TLogExportDataTask* task, TScadaConnection* connection, TScadaReply* reply,
                              std::uint32_t userValue);

    bool AllItemsKind2 = true;
    std::vector<std::unique_ptr<TLogParameterItem>> Items;
    std::vector<std::unique_ptr<TDataRow>> Rows; // in order of arrival
    QString DateFormat;                          // of the server's date texts, set by the probe
    bool Probe = true;
    std::uint32_t ReplyMode = 0; // 0 text lines, 1 tree; replies are not read for other values
    double Interval = 0;         // one logging step, days
    double FromTime = 0;         // local date-time
    double ToTime = 0;           // local date-time
    double ToUniversalTime = 0;  // ToTime in universal time, no later than the present: set by Run
    // The present in universal time as the owner shows it (a graph's, which a station clock set
    // back or ahead does not move); 0: the station's clock.
    double Present = 0;

    // How long a pass may go unanswered: the legacy requests' time-out, and how long the tree
    // dialect waits for the data after the server took the request.
    std::uint32_t ReplyTimeoutMs = 900000;

protected:
    void Completed() override {}
    // Runs instead of `Completed` when the export cannot be complete; `resultCode` is a server
    // result code (EC_TIMEOUT when the server stopped answering). The rows received so far stay.
    virtual void Failed(std::int32_t /*resultCode*/) {}
    void HandleMessage(TScadaReply* reply) override;
    bool Run() override;
    virtual std::unique_ptr<TLogParameterItem> NewParameterItem() { return std::make_unique<TLogParameterItem>(); }
    // Writes the 54-byte descriptor of one item of a legacy request; left zero here.
    virtual void FillLegacyDescriptor(const TLogParameterItem& /*item*/, std::uint8_t* /*destination*/) {}

private:
    void ReadTreeReply(QIODevice* stream, std::uint32_t tag);
    void ReadTextReply(QIODevice* stream, std::uint32_t tag);
    // Takes the next step that is due (the data pass after the probe, the end) once it is safe:
    // the data pass only outside every synchronous wait (a wait is one at a time per connection,
    // and the probe's reply may arrive inside one), the end only when no wait of the task's own
    // is still on the stack.
    void Advance();
    void Defer();
    void Finish();
    void NoteFailure(std::int32_t code);
    void WatchReply(bool on);
    static void OnConnectionEvent(void* object, TScadaConnection* connection, std::int32_t code, std::intptr_t value);

    std::int32_t WaitDepth = 0;   // this task's own synchronous waits in progress
    bool DataPassDue = false;
    bool EndDue = false;
    std::int32_t FailureCode = 0; // the first failure of the data pass
    std::uint32_t DeferTimer = 0;
    std::uint32_t WatchTimer = 0;
    bool Listening = false;
};
