#include "protocol/PayloadBytes.h"
#include "protocol/ScadaConnection.h"
#include "platform/rtl/AnsiString.h"

#include <cstring>

namespace {

constexpr int KeyAnswerWaitMs = 5000;
constexpr std::uint8_t WriteKeyCode = 10;
constexpr std::uint8_t CanWriteKeyCode = 11;

} // namespace

bool TScadaConnection::ToggleReadOnly()
{
    const bool lift = IsRestricted();
    // Each key goes alone and its answer is awaited before the next; the answer ('U' code, then 0
    // for write access granted, else denied) sets the lock flag it concerns.
    auto sendKey = [this, lift](std::uint8_t code, const QString& key, const std::atomic<bool>& denied) {
        std::vector<std::uint8_t> message = NewPayload('U', code, 7);
        if (lift) {
            const QByteArray bytes = rtl::StringToAnsi(key.left(5));
            std::memcpy(&message[2], bytes.constData(), static_cast<std::size_t>(bytes.size()));
        }
        AnswerFlag = 0;
        if (!Send(message.data(), static_cast<std::uint32_t>(message.size())))
            return false;
        WaitForAnswerTimeout(KeyAnswerWaitMs);
        const std::int32_t answer = AnswerFlag.load();
        return (answer == 1 || answer == 2) && denied.load() != lift;
    };
    if (!sendKey(WriteKeyCode, KeyWrite, WriteDenied) || !sendKey(CanWriteKeyCode, KeyCanWrite, CanWriteDenied))
        return false;
    // A lifted lock also ends the read-only start the connection was set up with.
    if (lift)
        ConnectReadOnly = false;
    return true;
}
