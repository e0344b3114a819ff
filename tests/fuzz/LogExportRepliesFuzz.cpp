#include "client/LogExportDataTask.h"
#include "tests/fuzz/FuzzReply.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdlib>

// A reply to the logged-data export ('L'21): the tree form, or the text lines of legacy servers
// read as the date probe or as the data pass. The first input byte picks the form, the probe and
// how many parameters were asked for, the second whether the reply has its stream and its proper
// length; the rest is the stream. Whatever the input, nothing crashes, the task ends (deleting
// itself) once every parameter is answered, every row has one cell per parameter, and a probe
// reply adds no row.
namespace {

struct Outcome {
    bool ended = false;
    bool rowsSound = true;
    std::size_t rows = 0;
};

class TFuzzExportTask : public TLogExportDataTask {
public:
    TFuzzExportTask(TScadaConnection* connection, Outcome& outcome) : TLogExportDataTask(connection), outcome(outcome)
    {
        FromTime = 44000;
        ToTime = 45000;
        ToUniversalTime = 45000;
        Interval = 1.0 / 24;
    }
    ~TFuzzExportTask() override { outcome.ended = true; }

protected:
    void Completed() override { Note(); }
    void Failed(std::int32_t) override { Note(); }

private:
    void Note()
    {
        outcome.rows = Rows.size();
        for (const auto& row : Rows)
            if (row->Cells.size() != Items.size())
                outcome.rowsSound = false;
    }
    Outcome& outcome;
};

TScadaConnection& Connection()
{
    TScadaConnection& connection = FuzzConnection();
    // A server that takes the tree dialect: the data pass after a probe is asked without a wait
    // of the legacy dialect's requests.
    connection.ServerInfo.ProtocolVersion = 146;
    return connection;
}

} // namespace

int FuzzLogExportReplies(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::uint8_t mode = data[0];
    const bool withStream = (data[1] & 1) == 0;
    const bool properLength = (data[1] & 2) == 0;
    // Only the text lines are probed: tree replies come from servers that know the date order.
    const bool probe = (mode & 3) == 2;
    constexpr std::uint32_t Tag = 1;

    Outcome outcome;
    auto* task = new TFuzzExportTask(&Connection(), outcome);
    task->ReplyMode = mode & 1;
    task->Probe = probe;
    for (int i = 0, count = 1 + (mode >> 2) % 4; i < count; ++i)
        task->AddParameter(static_cast<std::uint32_t>(i % 2 + 1), 10u + i, 2, 100u + i)->Tag = Tag;

    const FuzzReplyPtr reply = FuzzReply(FuzzPayload('L', 21, properLength ? 6 : 4), data + 2, size - 2, withStream);
    task->HandleReply(reply.get(), Tag);
    // A task whose every parameter is answered ends from the event loop, a moment later.
    const QDeadlineTimer due(2000);
    while (!outcome.ended && !due.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    if (!outcome.ended || !outcome.rowsSound || (probe && outcome.rows != 0))
        std::abort();
    return 0;
}
