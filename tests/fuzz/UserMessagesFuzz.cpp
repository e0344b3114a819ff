#include "model/KPTObject.h"
#include "protocol/ScadaClientUsers.h"
#include "protocol/ScadaUserInfo.h"
#include "tests/fuzz/FuzzReply.h"

#include <cstdlib>

// The user service's notices of sessions and users ('U'11, 'U'58, 'U'60, 'U'62) as the users of a
// connection read them, with two sessions of its own logged in. The input is a row of messages,
// each a code byte, a length byte and that many bytes of payload after letter and code; a 'U'62
// takes the bytes after its 23-byte payload as its tree. Whatever the input, nothing crashes and
// no session record is left empty.
namespace {

constexpr std::uint8_t Codes[] = {11, 58, 60, 62};

void AddSession(TScadaClientUsers& users, std::uint32_t userID, std::uint32_t key)
{
    auto info = std::make_unique<TScadaUserInfo>();
    info->UserID = userID;
    info->SessionUserKey = key;
    info->UserName = QStringLiteral("user") + QString::number(userID);
    users.AddSession(std::move(info));
}

} // namespace

int FuzzUserMessages(const std::uint8_t* data, std::size_t size)
{
    TScadaConnection& connection = FuzzConnection();
    connection.ServerInfo.ProtocolVersion = 146;
    TScadaClientUsers users(&connection);
    AddSession(users, 20, 1);
    AddSession(users, 30, 2);
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t code = Codes[data[at] % std::size(Codes)];
        const std::size_t length = std::min<std::size_t>(data[at + 1], size - at - 2);
        const QByteArray bytes(reinterpret_cast<const char*>(data + at + 2), static_cast<qsizetype>(length));
        at += 2 + length;
        QByteArray payload = FuzzPayload('U', code, 2) + bytes;
        QByteArray stream;
        if (code == 62 && payload.size() > 23) {
            stream = payload.mid(23);
            payload.truncate(23);
            PutFuzzU32(payload, 2, static_cast<std::uint32_t>(stream.size()));
        }
        users.HandleUserMessage(&connection, FuzzReply(payload, reinterpret_cast<const std::uint8_t*>(stream.constData()),
                                                       static_cast<std::size_t>(stream.size()), code == 62)
                                                 .get());
        for (const auto& session : users.Sessions)
            if (!session)
                std::abort();
        for (const auto& session : users.LoggedInUsers)
            if (!session)
                std::abort();
    }
    users.ClearSessions(true);
    return 0;
}
