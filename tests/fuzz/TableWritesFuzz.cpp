#include "client/HolidaysList.h"
#include "platform/sys/ErrorMessage.h"
#include "protocol/PayloadBytes.h"
#include "tests/fuzz/FuzzServer.h"

#include <cstdlib>
#include <set>

// A table replica (the holidays) whose writes wait for the server's answer ('t'12 done, 't'11
// refused, or none) while table notices come in inside the wait: content ('t'20), resubscribe
// and remote deletes ('t'16), property changes ('t'41, 't'44) and the legacy content brackets
// ('t'2, 't'1). The first byte picks the server's protocol; then the server's messages follow
// (see `TFuzzServerConnection`), the user's turns among them: the turn's first payload byte
// picks the write (add, delete, set or remove a property, delete on the server alone, or a
// batch of an add and a delete), the second the record it takes. Whatever the input, nothing
// crashes or leaks, every record is found under its own ID and held once, and a record the
// list did not take back from an add is no record of the list (its caller frees it).
namespace {

constexpr std::uint16_t Protocols[] = {136, 140, 141, 146};

struct Server {
    TFuzzServerConnection Connection{"tT"};
    TScadaUserInfo User;

    Server()
    {
        User.Level = 50;
        User.MaxLevel = 50;
        Connection.Session = &User;
        Connection.Online = true;
        // A refusal the server explains is shown: it must say something.
        sys::SetErrorMessageHandler([](const QString& text) {
            if (text.trimmed().isEmpty())
                std::abort();
        });
    }
};

Server& State()
{
    static auto* server = new Server; // lives for the whole run, never torn down
    return *server;
}

void CheckHeld(const THolidaysList& list)
{
    std::set<const TDBRecord*> held;
    for (int i = 0; i < list.Count(); ++i) {
        const TDBRecord* record = list.RecordAt(i);
        if (!held.insert(record).second)
            std::abort();
        const TDBRecord* found = list.FindByID(record->ID);
        if (!found || found->ID != record->ID)
            std::abort();
    }
}

bool Holds(const THolidaysList& list, const TDBRecord* record)
{
    for (int i = 0; i < list.Count(); ++i)
        if (list.RecordAt(i) == record)
            return true;
    return false;
}

// A new holiday added the way the program's callers add records: outside a batch, an add that
// gives no ID leaves the record to the caller, who frees it; inside one, the record is the
// list's when the list holds it (it has no ID until the commit).
void Add(THolidaysList& list, const QByteArray& name)
{
    auto* holiday = new THolidayRecord;
    holiday->Name = QString::fromUtf8(name);
    holiday->Date = 46000;
    holiday->EndDate = 46001;
    const bool batch = list.Batch != nullptr;
    if (list.AddRecord(holiday) != 0 && !batch)
        return;
    if (Holds(list, holiday)) {
        if (!batch)
            std::abort();
        return;
    }
    delete holiday;
}

void Write(THolidaysList& list, const FuzzMessage& turn)
{
    const QByteArray& p = turn.Payload;
    const std::uint8_t action = p.isEmpty() ? 0 : std::uint8_t(p[0]);
    THolidayRecord* holiday =
        list.Count() > 0 ? list.HolidayAt((p.size() > 1 ? std::uint8_t(p[1]) : 0) % list.Count()) : nullptr;
    const QByteArray text = p.mid(2);
    switch (action % 6) {
    case 0:
        Add(list, text);
        break;
    case 1:
        if (holiday)
            list.DeleteHoliday(holiday);
        break;
    case 2:
        if (holiday)
            list.SetRecordProperty(holiday->ID, QStringLiteral("Colour"), QString::fromUtf8(text));
        break;
    case 3:
        if (holiday)
            list.RemoveRecordProperty(holiday->ID, QStringLiteral("Colour"));
        break;
    case 4:
        list.DeleteOnServer(holiday ? holiday->ID : 1, true);
        break;
    default:
        list.BeginBatch();
        Add(list, text);
        if (holiday && Holds(list, holiday))
            list.DeleteRecord(holiday);
        list.CommitBatch();
        break;
    }
}

} // namespace

int FuzzTableWrites(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    Server& server = State();
    server.Connection.ServerInfo.ProtocolVersion = Protocols[data[0] % std::size(Protocols)];
    server.Connection.Begin(data + 1, size - 1);
    {
        THolidaysList list(&server.Connection);
        list.Open();
        FuzzMessage turn;
        while (server.Connection.NextTurn(turn)) {
            Write(list, turn);
            CheckHeld(list);
        }
        server.Connection.Finish();
        CheckHeld(list);
    }
    FuzzDeleteLeftovers();
    return 0;
}
