#include "client/VuskClient.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>
#include <thread>

// Going online as a server session reads it: the server's information ('?'2 with its tree, the
// legacy '?'1), the legacy session answers ('U'10 to 'U'12), the answer to the hello ('U'50) and
// to the login ('U'51), and a hello or login request that failed. The first byte sets the session up:
// bits 0-2 the protocol it knew before any information came, bit 3 automatic login, bit 4 a
// read-only connect, bit 5 whether the user gives credentials when asked, bit 6 a session to
// resume. Then messages follow (see `ForEachFuzzMessage`), their kind picking the answer.
// Whatever the input, nothing crashes or leaks, and the session's user is one of its records.
namespace {

constexpr std::uint16_t Protocols[] = {0, 120, 138, 140, 141, 145, 146, 147};

// A session the user has just put online, with someone at the keyboard who answers the login panel
// or does not. Its run has started the link's worker, which does nothing here: the fuzzer is the
// link.
class FuzzSession : public TVuskClient {
public:
    bool GivesCredentials = false;

    FuzzSession()
    {
        SetOnline(true);
        while (!WorkerEnded.load())
            std::this_thread::yield();
        // No further worker: a login run that would start one ends instead.
        Terminate();
    }
    ~FuzzSession() override { StopWorker(); }

    void Execute() override {}

    bool GetLoginCredentials(QString& user, QString& fullName, bool tryStored, QString& password) override
    {
        if (!GivesCredentials)
            return TVuskClient::GetLoginCredentials(user, fullName, tryStored, password);
        user = QStringLiteral("operator");
        fullName = QStringLiteral("Night shift");
        password = QStringLiteral("greenhouse");
        return true;
    }
};

void CheckSession(const FuzzSession& session)
{
    bool found = session.Session == nullptr;
    for (const auto& record : session.UsersClient->Sessions) {
        if (!record)
            std::abort();
        found = found || record.get() == session.Session;
    }
    if (!found)
        std::abort();
}

void Failed(FuzzSession& session, const FuzzMessage& message)
{
    auto reply = message.Reply('U');
    reply->Kind = TScadaReply::KindFailed;
    const std::uint8_t pick = message.Payload.isEmpty() ? 0 : std::uint8_t(message.Payload[0]);
    reply->Failure = 1 + (pick >> 1) % 4;
    if (pick & 1)
        session.LoginAnswer(&session, reply.get(), 0);
    else
        session.HelloAnswer(&session, reply.get(), 0);
}

// A message that comes unasked reaches the handlers registered for its letter and code, in the
// order they were registered.
void Dispatched(FuzzSession& session, const FuzzReplyPtr& reply)
{
    if (reply->PayloadLength < 2)
        return;
    const std::uint8_t letter = reply->Payload[0];
    const std::uint8_t code = reply->Payload[1];
    if (letter == '?' && code == 2)
        session.ServerInfoHandler(&session, reply.get());
    else if (letter == '?' && code == 1)
        session.LegacyServerInfoHandler(&session, reply.get());
    if (letter == 'U' && code >= 10 && code <= 12)
        session.LegacySessionHandler(&session, reply.get());
    if (letter == 'U' && code == 10)
        session.LegacyCloseHandler(&session, reply.get());
}

void GoOnline(const std::uint8_t* data, std::size_t size)
{
    FuzzSession session;
    session.LoginRestartWaitMs = 0;
    const std::uint8_t setup = data[0];
    session.ServerInfo.ProtocolVersion = Protocols[setup & 7];
    session.ServerInfo.ProtocolMinor = 70;
    session.AutoLogin = setup & 0x08;
    session.ConnectReadOnly = setup & 0x10;
    session.GivesCredentials = setup & 0x20;
    if (setup & 0x40) {
        session.SessionID = 77;
        const QByteArray key(32, '\x5A');
        session.SessionKey = TByteBuffer::FromBytes(key.constData(), static_cast<std::int32_t>(key.size()));
    }
    // The run going online started, in which the hello and login go out: answers of it are acted on.
    constexpr std::uint32_t run = 1;
    ForEachFuzzMessage(data + 1, size - 1, [&](const FuzzMessage& message) {
        switch ((message.Kind & 0x7F) % 5) {
        case 0:
            Dispatched(session, message.Reply('?'));
            break;
        case 1:
            Dispatched(session, message.Reply('U'));
            break;
        case 2:
            session.HelloAnswer(&session, message.Reply('U').get(), run);
            break;
        case 3:
            session.LoginAnswer(&session, message.Reply('U').get(), run);
            break;
        default:
            Failed(session, message);
            break;
        }
        CheckSession(session);
    });
}

} // namespace

int FuzzLoginAnswers(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    GoOnline(data, size);
    FuzzDeleteLeftovers();
    return 0;
}
