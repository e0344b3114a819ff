// Terminal memory transfers of the parameter handler: export, import and erase of a CAN terminal's
// parameter memory, as 'P'10 sub-commands on current servers and the 'J' family on older ones.
#include "client/ServerHandlerParameters.h"

#include "client/ServerVersion.h"
#include "client/TerminalMemoryImage.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"
#include "protocol/ScadaConnection.h"

#include <QBuffer>
#include <optional>

namespace {
constexpr std::uint8_t SubExport = 20;
constexpr std::uint8_t SubImport = 21;
constexpr std::uint8_t CodeFailed = 12;
constexpr std::uint8_t CodeDone = 13;

constexpr std::uint8_t LegacyResult = 1;
constexpr std::uint8_t LegacyProgress = 2;
constexpr std::uint8_t LegacyFinished = 3;
constexpr std::uint8_t LegacyExportData = 13;
constexpr std::uint8_t LegacyExport = 10;
constexpr std::uint8_t LegacyImport = 12;
constexpr std::uint8_t LegacyErase = 14;
constexpr std::uint32_t LegacyMessageLength = 15;
constexpr std::uint32_t LegacyDataHeader = 12;
constexpr std::uint32_t MaxLegacyWords = 0xFFFF;
constexpr std::uint32_t OnlyUsedBit = 0x10000;

// The answer flags of the connection's legacy wait.
constexpr std::int32_t FlagWaiting = 0;
constexpr std::int32_t FlagDone = 1;
constexpr std::int32_t FlagFailed = 2;
constexpr std::int32_t FlagProgress = 4;

constexpr qint64 CopyBufferSize = 1 << 20;

QByteArray Header(char letter, std::uint8_t code, int length)
{
    QByteArray payload(length, 0);
    payload[0] = letter;
    payload[1] = static_cast<char>(code);
    return payload;
}

void PutU16At(QByteArray& payload, int offset, std::uint16_t value)
{
    PutU16(reinterpret_cast<std::uint8_t*>(payload.data()) + offset, value);
}

void PutU32At(QByteArray& payload, int offset, std::uint32_t value)
{
    PutU32(reinterpret_cast<std::uint8_t*>(payload.data()) + offset, value);
}

// The result word of a complete failure answer; none for any other answer (a short failure
// answer has no word to read).
std::optional<std::uint32_t> FailureWord(const TScadaReply* answer)
{
    if (answer && answer->PayloadLength >= 13 && answer->Payload[1] == CodeFailed)
        return GetU32(answer->Payload.get() + 9);
    return std::nullopt;
}

// The result of a 'P'10 transfer answer: 0 for done, the code of a complete failure answer (never
// 0), 119 for anything else.
std::int32_t TransferAnswerCode(const TScadaReply* answer)
{
    if (!answer || answer->PayloadLength < 2)
        return EC_UNKNOWNERROR;
    if (answer->Payload[1] == CodeDone)
        return EC_OK;
    if (const std::optional<std::uint32_t> word = FailureWord(answer))
        return FailureAnswerCode(*word);
    return EC_UNKNOWNERROR;
}

// Whether an export's image came whole: some data, whole words, and as many bytes as the answer
// announced where it announced any. Anything less is no back-up and must replace none.
bool WholeExport(const QByteArray& image, std::uint32_t announced)
{
    return CheckImageWords(image) == TRestoreRefusal::None &&
           (announced == 0 || announced == static_cast<std::uint64_t>(image.size()));
}

bool CopyWhole(QIODevice& from, QIODevice& to)
{
    if (!from.isSequential())
        from.seek(0);
    QByteArray buffer;
    for (;;) {
        buffer = from.read(CopyBufferSize);
        if (buffer.isEmpty())
            return true;
        if (to.write(buffer) != buffer.size())
            return false;
    }
}
} // namespace

std::uint32_t TServerHandlerParameters::OwnTransferToken() const
{
    const TScadaConnection::TInstanceEntry* entry = Connection->FindInstance(const_cast<TServerHandlerParameters*>(this));
    return entry ? entry->InstanceID : 0;
}

std::int32_t TServerHandlerParameters::ReadTerminalMemory(std::uint32_t terminal, QIODevice* destination)
{
    TransferFailure = 0;
    const std::uint32_t protocol = Connection->GetServerInfo().PackedProtocol();
    if (protocol < MakeServerVersion(119, 0))
        return EC_NOTSUPPORTED;
    if (protocol >= MakeServerVersion(141, 0)) {
        const bool wide = protocol >= MakeServerVersion(141, 15);
        QByteArray request = Header('P', 10, wide ? 19 : 17);
        if (wide) {
            PutU32At(request, 6, terminal);
            request[10] = static_cast<char>(SubExport);
        } else {
            PutU16At(request, 6, static_cast<std::uint16_t>(terminal));
            request[8] = static_cast<char>(SubExport);
        }
        TScadaReply* answer =
            Connection->SendAndWaitNoStream(request.constData(), static_cast<std::uint32_t>(request.size()));
        std::int32_t result = TransferAnswerCode(answer);
        if (result == EC_OK) {
            const bool whole = answer->Stream && answer->PayloadLength >= 6 &&
                               WholeExport(answer->Stream->buffer(), GetU32(answer->Payload.get() + 2));
            result = destination && whole && CopyWhole(*answer->Stream, *destination) ? EC_OK : EC_UNKNOWNERROR;
        }
        NoteUnanswered(answer, result);
        if (answer)
            FreeReply(answer);
        return result;
    }
    QByteArray request = Header('J', LegacyExport, 14);
    PutU16At(request, 8, static_cast<std::uint16_t>(terminal));
    PutU16At(request, 12, 0x7FFF);
    TransferDestination = destination;
    const std::int32_t result =
        RunLegacyTransfer(request, nullptr, {LegacyResult, LegacyExportData}, Connection->AnswerWaitMs);
    TransferDestination = nullptr;
    return result;
}

std::int32_t TServerHandlerParameters::WriteTerminalMemory(std::uint32_t terminal, QIODevice* source,
                                                           TTransferProgress progress)
{
    TransferFailure = 0;
    if (!source)
        return EC_BADPARAMETER;
    TransferToken = OwnTransferToken();
    TransferProgress = std::move(progress);
    TScadaStreamPtr content = NewScadaStream();
    content->write(ReadWholeImage(*source));
    content->seek(0); // the stream travels from its position on
    std::int32_t result;
    if (Connection->GetServerInfo().ProtocolVersion >= 141) {
        QByteArray request = Header('P', 10, 19);
        PutU32At(request, 2, TransferToken);
        PutU32At(request, 6, terminal);
        request[10] = static_cast<char>(SubImport);
        TScadaReply* answer =
            Connection->SendAndWait(request.constData(), static_cast<std::uint32_t>(request.size()), content.get());
        result = TransferAnswerCode(answer);
        NoteUnanswered(answer, result);
        if (answer)
            FreeReply(answer);
    } else {
        // The word count is 16 bits wide: a larger image would be announced short and written
        // wrong, so it is refused before anything is sent.
        const std::uint32_t words = static_cast<std::uint32_t>(content->size() / 4);
        if (words > MaxLegacyWords) {
            result = EC_BADPARAMETER;
        } else {
            QByteArray request = Header('J', LegacyImport, 12);
            PutU32At(request, 2, TransferToken);
            PutU16At(request, 8, static_cast<std::uint16_t>(words));
            PutU16At(request, 10, static_cast<std::uint16_t>(terminal));
            result = RunLegacyTransfer(request, content.get(), {LegacyFinished, LegacyResult, LegacyProgress},
                                       TransferWaitMs);
        }
    }
    TransferToken = 0;
    TransferProgress = nullptr;
    return result;
}

std::int32_t TServerHandlerParameters::EraseTerminalRange(std::uint32_t terminal, bool onlyUsed,
                                                          TTransferProgress progress, std::uint16_t last,
                                                          std::uint16_t first)
{
    TransferFailure = 0;
    TransferToken = OwnTransferToken();
    TransferProgress = std::move(progress);
    std::int32_t result = EC_NOTSUPPORTED;
    if (Connection->GetServerInfo().ProtocolVersion <= 140) {
        QByteArray request = Header('J', LegacyErase, 15);
        PutU32At(request, 2, TransferToken);
        PutU32At(request, 7, onlyUsed ? terminal | OnlyUsedBit : terminal);
        PutU16At(request, 11, first);
        PutU16At(request, 13, last);
        result = RunLegacyTransfer(request, nullptr, {LegacyFinished, LegacyResult, LegacyProgress}, TransferWaitMs);
    }
    TransferToken = 0;
    TransferProgress = nullptr;
    return result;
}

std::int32_t TServerHandlerParameters::RunLegacyTransfer(const QByteArray& request, const QBuffer* content,
                                                         std::initializer_list<std::uint8_t> codes, int waitMs)
{
    const TScadaMessageHandler handler(this, &TServerHandlerParameters::OnTransferMessage);
    for (const std::uint8_t code : codes)
        Connection->RegisterMessageHandler('J', code, handler, this);
    TransferCode = 0;
    Connection->AnswerFlag = FlagWaiting;
    std::int32_t result = EC_UNKNOWNERROR;
    if (Connection->Send(request.constData(), static_cast<std::uint32_t>(request.size()), content)) {
        Connection->WaitForAnswerTimeout(waitMs);
        const std::int32_t flag = Connection->AnswerFlag.load();
        // A refusal that carried a code reports it; the result message said whether the server gave it.
        if (flag == FlagDone)
            result = EC_OK;
        else if (flag == FlagFailed && TransferCode != 0)
            result = TransferCode;
        else
            TransferFailure = flag == FlagFailed ? AnswerNotUnderstood : TScadaReply::FailureTimedOut;
    } else {
        TransferFailure = TScadaReply::FailureNotSent;
    }
    Connection->UnregisterTask(handler);
    return result;
}

void TServerHandlerParameters::NoteUnanswered(const TScadaReply* answer, std::int32_t result)
{
    if (const std::optional<std::uint32_t> word = FailureWord(answer))
        TransferFailure = FailureAnswerCode(*word) == EC_FAILEDWITHOUTCAUSE ? FailedWithoutCause : 0;
    else if (answer)
        TransferFailure = result == EC_OK ? 0 : AnswerNotUnderstood;
    else
        // Not the connection's Answer: that belongs to the wait that may still be running.
        TransferFailure = Connection->LastWaitFailure();
}

void TServerHandlerParameters::OnTransferMessage(TScadaConnection* connection, TScadaReply* message)
{
    if (connection != Connection || !message || message->PayloadLength < 6)
        return;
    const std::uint8_t* p = message->Payload.get();
    const std::uint32_t length = message->PayloadLength;
    switch (p[1]) {
    case LegacyResult: {
        const bool whole = length == LegacyMessageLength;
        const std::uint32_t word = whole ? GetU32(p + 7) : EC_OK;
        TransferCode = whole ? FailureAnswerCode(word) : EC_UNKNOWNERROR;
        // A code the message did not carry in full, or carried as 0, is none of the server's.
        TransferFailure = !whole                                   ? AnswerNotUnderstood
                          : TransferCode == EC_FAILEDWITHOUTCAUSE ? FailedWithoutCause
                                                                   : 0;
        Connection->AnswerFlag = FlagFailed;
        break;
    }
    case LegacyProgress:
        if (length == LegacyMessageLength && GetU32(p + 2) == TransferToken) {
            Connection->AnswerFlag = FlagProgress;
            if (TransferProgress)
                TransferProgress(GetU32(p + 7));
        }
        break;
    case LegacyFinished:
        Connection->AnswerFlag = FlagDone;
        break;
    case LegacyExportData: {
        Connection->AnswerFlag = FlagFailed;
        if (length < LegacyDataHeader || !TransferDestination)
            break;
        const std::uint32_t words = GetU16(p + 8);
        if (length != LegacyDataHeader + 4 * words)
            break;
        const QByteArray image = message->Stream ? message->Stream->buffer()
                                                 : QByteArray(reinterpret_cast<const char*>(p + LegacyDataHeader),
                                                              4 * qsizetype(words));
        if (!WholeExport(image, 0) || TransferDestination->write(image) != image.size())
            break;
        Connection->AnswerFlag = FlagDone;
        break;
    }
    default:
        break;
    }
}
