// Registers of the devices on a terminal's bus: 'B'1 requests, waited for or queued.
#include "client/VuskClientCanTerminals.h"

#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"

#include <algorithm>
#include <array>

namespace {

// Because this value means "none", 255 cannot be sent as a real high byte.
constexpr std::uint8_t NoHighByte = 0xFF;
// Compared with byte 15 of a refused answer; it marks the one refusal that a queued request
// answers by sending again.
constexpr std::uint32_t BusyWordC = 16;

// All eight data bytes travel in the message; Length tells how many of them count, and the rest
// stay zero.
struct BusData {
    std::uint8_t Command = 0;
    std::uint8_t Length = 0;
    std::array<std::uint8_t, 8> D{};
};

std::uint32_t ControlWord(std::uint8_t command, std::uint8_t length, std::uint8_t high, std::uint8_t low)
{
    // Bits 0-3 hold the command, 4-11 the low address, 16-19 the length. Command 4, length 3 and
    // low address 5 give 0x30054; a high byte of 1 adds 0x08100000, its own bit 20 and the mark in
    // bit 27.
    std::uint32_t control = (command & 0x0Fu) | (std::uint32_t(low) << 4) | (std::uint32_t(length & 0x0F) << 16);
    if (high != NoHighByte)
        control |= (std::uint32_t(high) << 20) | (1u << 27);
    return control;
}

// 22 bytes with a 32-bit terminal word, or 20 bytes with a 16-bit one.
std::vector<std::uint8_t> BusMessage(bool wide, std::uint32_t callerWord, std::uint32_t terminal,
                                     std::uint32_t control, const std::array<std::uint8_t, 8>& data)
{
    // Six bytes of head, the terminal in 4 or 2, the control word in 4 and the data in 8 make 22
    // or 20. `at` follows the terminal's width, so the later fields need no second case.
    std::vector<std::uint8_t> m = NewPayload('B', 1, wide ? 22 : 20);
    PutU32(&m[2], callerWord);
    std::size_t at = 6;
    if (wide) {
        PutU32(&m[at], terminal);
        at += 4;
    } else {
        PutU16(&m[at], static_cast<std::uint16_t>(terminal));
        at += 2;
    }
    PutU32(&m[at], control);
    std::copy(data.begin(), data.end(), m.begin() + static_cast<std::ptrdiff_t>(at + 4));
    return m;
}

// The register's low word high byte first; the long forms fold bits 16-23 into the high byte
// (bits 16-23 x 2, from bit 9 on, as the paged form does), so members stay below 512.
void PutRegister(std::uint8_t* p, std::uint32_t reg, bool longForm)
{
    // In the long form 0x01020005 gives 5 | (2 << 9) = 0x0405, sent as 04 05. The top byte is not
    // part of it; callers put that in a data byte of its own. The short form sends only the low 16
    // bits.
    std::uint32_t word = reg & 0xFFFF;
    if (longForm)
        word |= ((reg >> 16) & 0xFF) << 9;
    PutU16BE(p, static_cast<std::uint16_t>(word));
}

// The paged form that bits 16-17 of the caller's word select.
void PutPaged(BusData& b, std::uint32_t reg, std::uint32_t word)
{
    // Multiplying by 512 is the same fold as in PutRegister: 0x01020005 gives 0x0405 once cut to
    // 16 bits, and the top byte travels in D[0]. The words here are not written high byte first,
    // unlike the plain forms, and the caller's extra byte has no place.
    b.D[0] = static_cast<std::uint8_t>(reg >> 24);
    PutU16(&b.D[1], static_cast<std::uint16_t>(word));
    PutU16(&b.D[3], static_cast<std::uint16_t>(((reg >> 16) * 512) | reg));
    b.D[5] = static_cast<std::uint8_t>((word >> 16) & 3);
}

// Synchronous operations test the caller's word for the paged form and take the long form for
// registers from 2^24; queued ones skip the paged form and take the long form unless the top
// byte is 0xFF.
bool IsPaged(std::uint32_t word, bool queued)
{
    // A queued item keeps only 16 bits of the word, so bits 16-17 would be gone by now anyway.
    return !queued && ((word >> 16) & 3) != 0;
}

bool IsLongForm(std::uint32_t reg, bool queued)
{
    // Register 5 is long when queued and short when waited for; 0xFF000005 is the reverse, short
    // when queued and long when waited for.
    return queued ? (reg >> 24) != 0xFF : reg >= (1u << 24);
}

// The plain write; the long form carries segment, function and index word.
BusData WriteForm(std::uint32_t reg, std::uint16_t value, std::uint32_t word, std::uint8_t extra, bool longForm)
{
    BusData b;
    b.Command = 0;
    // Five bytes are the extra byte, the register and the value, two bytes each for the last two;
    // the long form adds the register's top byte and the index word.
    b.Length = longForm ? 8 : 5;
    b.D[0] = extra;
    PutRegister(&b.D[1], reg, longForm);
    PutU16BE(&b.D[3], value);
    if (longForm) {
        b.D[5] = static_cast<std::uint8_t>(reg >> 24);
        PutU16(&b.D[6], static_cast<std::uint16_t>(word));
    }
    return b;
}

BusData WriteData(std::uint32_t reg, std::uint16_t value, std::uint32_t word, std::uint8_t extra, bool queued)
{
    BusData b;
    if (IsPaged(word, queued)) {
        b.Command = 7;
        b.Length = 8;
        PutPaged(b, reg, word);
        // PutPaged fills D[0] to D[5], so the value takes the last two bytes.
        PutU16(&b.D[6], value);
        return b;
    }
    return WriteForm(reg, value, word, extra, IsLongForm(reg, queued));
}

BusData ReadData(std::uint32_t reg, std::uint32_t word, std::uint8_t extra, bool queued)
{
    BusData b;
    if (IsPaged(word, queued)) {
        b.Command = 5;
        b.Length = 6;
        PutPaged(b, reg, word);
        return b;
    }
    const bool longForm = IsLongForm(reg, queued);
    b.Command = 4;
    // Three bytes are the extra byte and the register; the long form adds the register's top byte
    // and the word, low byte first.
    b.Length = longForm ? 6 : 3;
    b.D[0] = extra;
    PutRegister(&b.D[1], reg, longForm);
    if (longForm) {
        b.D[3] = static_cast<std::uint8_t>(reg >> 24);
        b.D[4] = static_cast<std::uint8_t>(word);
        b.D[5] = static_cast<std::uint8_t>(word >> 8);
    }
    return b;
}

std::vector<std::uint8_t> BusMessageOf(const BusData& b, bool wide, std::uint32_t callerWord, std::uint32_t terminal,
                                       std::uint8_t high, std::uint8_t low)
{
    return BusMessage(wide, callerWord, terminal, ControlWord(b.Command, b.Length, high, low), b.D);
}

// A bus answer in its 19-byte form; false for other lengths.
bool Answer19(const TScadaReply* reply, std::uint8_t* out)
{
    // `out` must have room for 19 bytes and is left unwritten when the result is false.
    if (reply->PayloadLength == 17) {
        TScadaConnection::WidenRecord17To19(reply->Payload.get(), out);
        return true;
    }
    if (reply->PayloadLength != 19)
        return false;
    std::copy_n(reply->Payload.get(), 19, out);
    return true;
}

bool IsDone(std::uint8_t code)
{
    return code == 10 || code == 12;
}

std::uint16_t AnswerValue(const std::uint8_t* answer19)
{
    // High byte first: 0x12 and 0x34 give 0x1234. A refusal has its error code at the same offset,
    // so this is meaningful only after IsDone.
    return static_cast<std::uint16_t>((answer19[11] << 8) | answer19[12]);
}

} // namespace

TVuskClientCanTerminals::TOutcome TVuskClientCanTerminals::Unanswered() const
{
    // Reads the failure of the connection's last wait, so it has to be asked right after that
    // wait.
    return Connection->LastWaitFailure() == TScadaReply::FailureWaitRunning ? TOutcome::WaitRunning : TOutcome::NoAnswer;
}

bool TVuskClientCanTerminals::SendBusAndWait(const std::vector<std::uint8_t>& message, std::uint16_t* readValue)
{
    TScadaReply* reply = Connection->SendAndWaitNoStream(message.data(), static_cast<std::uint32_t>(message.size()));
    // Set before the null check so that a missing reply leaves its reason behind; once there is a
    // reply, the line below replaces it.
    FLastOutcome = Unanswered();
    if (!reply)
        return false;
    std::uint8_t answer[19];
    // A reply of another length counts as refused, and `readValue` is then left as it was.
    const bool done = Answer19(reply, answer) && IsDone(answer[1]);
    FLastOutcome = done ? TOutcome::Done : TOutcome::Refused;
    if (done && readValue)
        *readValue = AnswerValue(answer);
    // The reply belongs to this method after the wait and is freed whether or not it was a done
    // answer.
    FreeReply(reply);
    return done;
}

bool TVuskClientCanTerminals::SendBusWrite(std::uint32_t callerWord, std::uint32_t terminal, std::uint16_t value,
                                           std::uint32_t word, std::uint32_t reg, std::uint8_t addressHigh,
                                           std::uint8_t addressLow, std::uint8_t extra)
{
    const BusData b = WriteData(reg, value, word, extra, false);
    return SendBusAndWait(BusMessageOf(b, Protocol() >= 140, callerWord, terminal, addressHigh, addressLow));
}

bool TVuskClientCanTerminals::WriteTerminalValue(std::uint32_t terminal, std::uint8_t deviceType, std::uint16_t value,
                                                 std::uint16_t parNumber, std::uint8_t segment, std::uint8_t function,
                                                 std::uint16_t index)
{
    // Segment 3, function 2 and parameter 5 make 0x03020005. WriteForm is called directly with the
    // long form forced, because the usual choice would take the short form for segment 0 and lose
    // function and index.
    const std::uint32_t reg = std::uint32_t(segment) << 24 | std::uint32_t(function) << 16 | parNumber;
    const BusData b = WriteForm(reg, value, index, deviceType, true);
    return SendBusAndWait(BusMessageOf(b, Protocol() >= 140, 0, terminal, NoHighByte, 0));
}

bool TVuskClientCanTerminals::ReadBusWord(std::uint32_t callerWord, std::uint32_t terminal, std::uint16_t& value,
                                          std::uint32_t word, std::uint32_t reg, std::uint8_t addressHigh,
                                          std::uint8_t addressLow, std::uint8_t extra)
{
    const TTerminalDeviceData* item = FindTerminal(terminal);
    // An unknown terminal or one not online is turned down without sending; `value` and the last
    // outcome stay as they were.
    if (!item || item->ConnectionState < TTerminalDeviceData::StateOnline)
        return false;
    const BusData b = ReadData(reg, word, extra, false);
    return SendBusAndWait(BusMessageOf(b, Protocol() >= 140, callerWord, terminal, addressHigh, addressLow), &value);
}

bool TVuskClientCanTerminals::SendBusCommand8(std::uint32_t terminal, std::uint8_t extra, std::uint16_t value,
                                              std::uint16_t b, std::uint16_t c, std::uint16_t d, std::uint8_t e)
{
    std::array<std::uint8_t, 8> data{};
    data[0] = extra;
    // Folds `d` above the nine bits of `b` as PutRegister does: d = 2 and b = 5 give 0x0405.
    PutU16BE(&data[1], static_cast<std::uint16_t>((std::uint32_t(d) * 512) | b));
    PutU16BE(&data[3], value);
    data[5] = e;
    PutU16(&data[6], c);
    // The constant equals ControlWord(8, 8, NoHighByte, 0): command 8 with eight data bytes and no
    // bus address.
    return SendBusAndWait(BusMessage(Protocol() >= 140, 0, terminal, 0x80008, data));
}

std::int32_t TVuskClientCanTerminals::SendBusCommand1(std::uint32_t callerWord, std::uint32_t terminal,
                                                      std::uint16_t wordD3D4, std::uint16_t wordD1D2,
                                                      std::uint8_t addressHigh, std::uint8_t addressLow,
                                                      std::uint8_t extra)
{
    std::array<std::uint8_t, 8> data{};
    data[0] = extra;
    PutU16(&data[1], wordD1D2);
    PutU16(&data[3], wordD3D4);
    const std::uint32_t control = ControlWord(1, 5, addressHigh, addressLow);
    if (!SendBusAndWait(BusMessage(Protocol() >= 140, callerWord, terminal, control, data)))
        return 0;
    // The added 1 keeps success apart from the 0 of a failure, even for high byte 0. High byte 2
    // gives 513.
    return std::int32_t(addressHigh) * 256 + 1;
}

// ---- queued requests ----

std::uint32_t TVuskClientCanTerminals::QueueRequest(std::uint32_t terminal, std::uint8_t addressLow,
                                                    const TBusRequestCallback& callback, std::uint32_t word,
                                                    std::uint32_t reg, std::uint8_t extra, std::uint8_t addressHigh)
{
    return QueueItem(TBusRequestItem::KindRead, terminal, addressLow, addressHigh, callback, 0, word, reg, extra);
}

std::uint32_t TVuskClientCanTerminals::QueueWriteRequest(std::uint32_t terminal, std::uint8_t addressLow,
                                                         const TBusRequestCallback& callback, std::uint16_t value,
                                                         std::uint32_t word, std::uint32_t reg, std::uint8_t extra,
                                                         std::uint8_t addressHigh)
{
    return QueueItem(TBusRequestItem::KindWrite, terminal, addressLow, addressHigh, callback, value, word, reg,
                     extra);
}

std::uint32_t TVuskClientCanTerminals::QueueItem(std::uint32_t kind, std::uint32_t terminal, std::uint8_t addressLow,
                                                 std::uint8_t addressHigh, const TBusRequestCallback& callback,
                                                 std::uint16_t value, std::uint32_t word, std::uint32_t reg,
                                                 std::uint8_t extra)
{
    auto item = std::make_unique<TBusRequestItem>();
    // Counting up before use makes the first number 1, leaving 0 to mean "not sent". A number is
    // used up even if sending fails.
    item->Sequence = ++LastSequence;
    item->Kind = kind;
    item->TerminalID = terminal;
    item->ExtraByte = extra;
    item->AddressLow = addressLow;
    item->AddressHigh = addressHigh;
    item->Register = reg;
    item->Word = static_cast<std::uint16_t>(word);
    item->WriteValue = value;
    item->Callback = callback;
    // Copied now because SendItem moves the item away when it succeeds.
    const std::uint32_t sequence = item->Sequence;
    return SendItem(item) ? sequence : 0;
}

// Used for the first send and for each retry. On false the item is still, or again, in the
// caller's hands, so the caller can report it or let it go.
bool TVuskClientCanTerminals::SendItem(std::unique_ptr<TBusRequestItem>& item)
{
    const TTerminalDeviceData* terminal = FindTerminal(item->TerminalID);
    if (!terminal || terminal->ConnectionState < TTerminalDeviceData::StateOnline)
        return false;
    const BusData b = item->Kind == TBusRequestItem::KindWrite
                          ? WriteData(item->Register, item->WriteValue, item->Word, item->ExtraByte, true)
                          : ReadData(item->Register, item->Word, item->ExtraByte, true);
    // Queued requests use the 32-bit terminal word from protocol 141, whereas the waited ones
    // above use it from 140.
    const std::vector<std::uint8_t> message =
        BusMessageOf(b, Protocol() >= 141, 0, item->TerminalID, item->AddressHigh, item->AddressLow);
    const std::uint32_t sequence = item->Sequence;
    // Entered in the list before posting, so OnRequestReply finds the item even if the reply is
    // delivered before the post returns. Everything needed from `item` is read before this move.
    PendingBusRequests.push_back(std::move(item));
    std::uint32_t sent = 0;
    try {
        sent = Connection->PostMessageCB(message.data(), static_cast<std::uint32_t>(message.size()), sequence,
                                         TScadaRequestCallback(this, &TVuskClientCanTerminals::OnRequestReply));
    } catch (const rtl::Exception&) {
        sent = 0; // a server without callback requests: not sent
    }
    if (sent != 0)
        return true;
    // Hands the item back to the caller. The last entry is the one pushed above as long as the
    // post itself queued nothing.
    item = std::move(PendingBusRequests.back());
    PendingBusRequests.pop_back();
    return false;
}

void TVuskClientCanTerminals::OnRequestReply(TScadaConnection*, TScadaReply* reply, std::uint32_t sequence)
{
    auto it = std::find_if(PendingBusRequests.begin(), PendingBusRequests.end(),
                           [sequence](const auto& item) { return item->Sequence == sequence; });
    // No match means the request was cancelled or already answered; the reply is then ignored.
    if (it == PendingBusRequests.end())
        return;
    // Taken out of the list before the callback runs, so the callback may queue or cancel requests
    // without touching this item.
    std::unique_ptr<TBusRequestItem> item = std::move(*it);
    PendingBusRequests.erase(it);

    bool done = false;
    std::uint32_t value = 0;
    std::uint8_t answer[19];
    if (reply->Kind == TScadaReply::KindFailed) {
        // A failed request reports the connection's failure code; a reply of unexpected length, or
        // a refusal other than busy, reports 0.
        value = static_cast<std::uint32_t>(reply->Failure.load());
    } else if (Answer19(reply, answer)) {
        if (IsDone(answer[1])) {
            done = true;
            value = AnswerValue(answer);
        } else if (answer[1] == 11 && GetU32(answer + 11) == EC_JOBFAILED && answer[15] == BusyWordC) {
            // Counts 0 to 4 pass, so a request is sent at most six times: once, then five retries.
            // A retry goes out at once and keeps its sequence number, so the number given to the
            // caller stays valid.
            if (item->RetryCount <= 4) {
                ++item->RetryCount;
                if (SendItem(item))
                    return; // the later answer decides
            }
            // Reached when the retries are used up or the terminal can no longer be sent to.
            value = EC_JOBFAILED;
        }
    }
    const TBusRequestCallback callback = item->Callback;
    // The callback gets a borrowed pointer: the item is destroyed when this method returns, so it
    // must not be kept.
    callback(item.get(), done, value);
}

void TVuskClientCanTerminals::CancelRequests(const TBusRequestCallback& callback)
{
    // Removes every waiting request with an equal callback, not just one. A reply still on its way
    // finds no entry in OnRequestReply, so the callback's owner can go.
    std::erase_if(PendingBusRequests, [&](const auto& item) { return item->Callback == callback; });
}
