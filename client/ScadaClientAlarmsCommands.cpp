// Commands on one alarm and on a terminal's alarms, and the terminal alarm settings. Each has up
// to three forms by the server's protocol: a 12-byte message below 137 that nothing answers, and
// the short command of 17 bytes (below 141) or 19 bytes, as a callback request or synchronous.
#include "client/ScadaClientAlarms.h"

#include "client/ServerVersion.h"
#include "foundation/SmallValueHelpers.h"
#include "platform/rtl/Exceptions.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"

namespace {

constexpr std::uint8_t CommandTerminal = 14;
constexpr std::uint8_t CommandFirstFormAcknowledge = 15;
constexpr std::uint8_t CommandAcknowledge = 17;
constexpr std::uint8_t CommandReset = 18;
constexpr std::uint8_t CommandFirstFormReset = 12;
constexpr std::uint8_t CommandReadSettings = 19;
constexpr std::uint8_t CommandWriteSettings = 20;
constexpr std::uint8_t CommandSuspend = 22;

// Answers carry these in payload byte 1. The settings answers are different: ReadTerminalSettings
// expects its own command code there.
constexpr std::uint8_t AnswerDone = 2;
constexpr std::uint8_t AnswerRefused = 1;

// The 12-byte message of servers below protocol 137.
std::vector<std::uint8_t> FirstFormMessage(std::uint8_t code, std::uint16_t terminal, std::uint32_t posID)
{
    std::vector<std::uint8_t> payload = NewPayload('E', code, 12);
    // Two bytes at 6 and four at 8 fill the message exactly to byte 12.
    PutU16(payload.data() + 6, terminal);
    PutU32(payload.data() + 8, posID);
    return payload;
}

// The short command of 17 bytes: word A's low half at 6, words B and C at 9 and 13.
std::vector<std::uint8_t> NarrowCommand(std::uint8_t code, std::uint32_t wordA, std::uint32_t wordB, std::uint32_t wordC)
{
    std::vector<std::uint8_t> payload = NewPayload('E', code, 17);
    // The field has 16 bits, so this form can name terminals only up to 65535.
    PutU16(payload.data() + 6, static_cast<std::uint16_t>(wordA));
    PutU32(payload.data() + 9, wordB);
    PutU32(payload.data() + 13, wordC);
    return payload;
}

// Carries the same three words with word A whole. Its two extra bytes push B from 9 to 11 and C
// from 13 to 15, and the length from 17 to 19.
std::vector<std::uint8_t> WideCommand(std::uint8_t code, std::uint32_t wordA, std::uint32_t wordB, std::uint32_t wordC)
{
    std::vector<std::uint8_t> payload = NewPayload('E', code, 19);
    PutU32(payload.data() + 6, wordA);
    PutU32(payload.data() + 11, wordB);
    PutU32(payload.data() + 15, wordC);
    return payload;
}

// A time of day as older servers write it: hours x 100 + minutes; raises EConvertError for
// minutes of 60 or more.
rtl::TDateTime OldHhmmToTime(std::uint16_t word)
{
    // 1830 gives 18 and 30; 1275 gives 12 and 75, which raises. The caller lets through no word
    // above 2399, so the hour is at most 23.
    return rtl::EncodeTime(word / 100, word % 100, 0, 0);
}

// Holds a counted reference for the length of a wait, in which the list may drop the alarm.
class AlarmHold {
public:
    explicit AlarmHold(TAlarmItem* alarm) : alarm(alarm) { alarm->AddRef(); }
    ~AlarmHold() { alarm->Release(); }
    // A copy would release the same reference a second time.
    AlarmHold(const AlarmHold&) = delete;
    AlarmHold& operator=(const AlarmHold&) = delete;

private:
    TAlarmItem* alarm;
};

} // namespace

TScadaReply* TScadaClientAlarms::SendAndWaitShort(const std::uint8_t* payload, std::uint32_t length)
{
    TScadaReply* answer = Connection->SendAndWaitNoStream(payload, length);
    if (!answer)
        return nullptr;
    // Widening lets callers read both answer lengths at the same offsets, such as the result at
    // 11. An answer that cannot be widened is freed here, because the caller gets only null and
    // could not free it.
    if (!TScadaConnection::WidenReplyTo19(answer)) {
        FreeReply(answer);
        return nullptr;
    }
    return answer;
}

bool TScadaClientAlarms::SendCommandRequest(std::uint8_t code, TAlarmItem* alarm)
{
    // The request carries the alarm's number, not its pointer, so the reply looks the alarm up
    // again and copes with one removed in the meantime.
    const std::uint32_t id = Connection->SendCallbackRequest(
        'E', code, alarm->TerminalID, alarm->PosID, 0, TScadaRequestCallback(this, &TScadaClientAlarms::OnCommandReply),
        alarm->AlarmID());
    // Id 0 means that no request went out and no reply will come, so the alarm must not become
    // pending. A failed acknowledge leaves LastResult as it was; the resets record an unknown
    // error.
    if (id == 0) {
        if (code != CommandAcknowledge)
            alarm->LastResult = EC_UNKNOWNERROR;
        return false;
    }
    // Marks the alarm busy until OnCommandReply ends the command, and clears the result of the
    // previous one.
    alarm->SetPending(true);
    return true;
}

bool TScadaClientAlarms::ResetAlarm(TAlarmItem* alarm)
{
    // A pending alarm takes no second command until the reply to the first has arrived.
    if (Protocol() < 137 || alarm->Pending)
        return false;
    return SendCommandRequest(CommandReset, alarm);
}

// Picks the reset by protocol: from 141 the ordinary reset, from 137 to 140 the first-form code as
// a callback request, below 137 the 12-byte message. Protocol 140 therefore still sends code 12,
// and 141 sends 18.
bool TScadaClientAlarms::ResetActiveAlarm(TAlarmItem* alarm)
{
    if (!alarm->HasFlag(TAlarmItem::FlagFirstFormReset) || alarm->Pending)
        return false;
    if (VersionAtLeast(PackedProtocol(), MakeServerVersion(141, 0)))
        return ResetAlarm(alarm);
    if (Protocol() >= 137)
        return SendCommandRequest(CommandFirstFormReset, alarm);
    const auto message = FirstFormMessage(CommandFirstFormReset, static_cast<std::uint16_t>(alarm->TerminalID),
                                          alarm->PosID);
    if (!Connection->Send(message.data(), static_cast<std::uint32_t>(message.size())))
        return false;
    // No reply will update the alarm, so the expected outcome is written at once: state 250
    // becomes 251, any other state becomes 4.
    alarm->Level = 6;
    alarm->State = alarm->State == TAlarmItem::StateOldActive ? TAlarmItem::StateOldReset : 4;
    alarm->Changed();
    return true;
}

// The state selects the way. State 2 goes out as a callback request and changes only when the
// reply arrives; state 250 is settled within this call and ends as 252. Any other state is refused
// without sending anything.
bool TScadaClientAlarms::AcknowledgeAlarm(TAlarmItem* alarm)
{
    if (alarm->State == 2) {
        if (alarm->Pending)
            return false;
        return SendCommandRequest(CommandAcknowledge, alarm);
    }
    if (alarm->State != TAlarmItem::StateOldActive)
        return false;
    if (Protocol() >= 137) {
        AlarmHold hold(alarm);
        const auto request = NarrowCommand(CommandFirstFormAcknowledge, alarm->TerminalID, alarm->PosID, 0);
        TScadaReply* answer = Connection->SendAndWaitNoStream(request.data(), static_cast<std::uint32_t>(request.size()));
        // The length is tested before byte 1 is read, and the verdict is kept in a variable
        // because the answer is freed next.
        const bool done = answer && answer->PayloadLength == 17 && answer->Payload[1] == AnswerDone;
        if (answer)
            FreeReply(answer);
        if (!done)
            return false;
    } else {
        const auto message = FirstFormMessage(CommandFirstFormAcknowledge,
                                              static_cast<std::uint16_t>(alarm->TerminalID), alarm->PosID);
        if (!Connection->Send(message.data(), static_cast<std::uint32_t>(message.size())))
            return false;
    }
    alarm->State = TAlarmItem::StateOldAcknowledged;
    alarm->Changed();
    return true;
}

bool TScadaClientAlarms::SuspendAlarm(TAlarmItem* alarm, std::uint16_t minutes)
{
    if (VersionLess(PackedProtocol(), MakeServerVersion(137, 0)))
        return false;
    // Lasts to the end of the method, so the writes to LastResult and State after the wait reach a
    // live object even if the list has dropped the alarm.
    AlarmHold hold(alarm);
    const auto request = VersionAtLeast(PackedProtocol(), MakeServerVersion(141, 0))
                             ? WideCommand(CommandSuspend, alarm->TerminalID, alarm->PosID, minutes)
                             : NarrowCommand(CommandSuspend, alarm->TerminalID, alarm->PosID, minutes);
    TScadaReply* answer = SendAndWaitShort(request.data(), static_cast<std::uint32_t>(request.size()));
    if (!answer)
        return false;
    // Both values are copied out before the answer, which owns the payload, is freed.
    const std::uint8_t code = answer->Payload[1];
    const std::uint32_t result = GetU32(answer->Payload.get() + 11);
    FreeReply(answer);
    if (code == AnswerRefused) {
        alarm->LastResult = FailureAnswerCode(result);
        return false;
    }
    // An answer that is neither done nor refused counts as a failure but leaves no result code.
    if (code != AnswerDone)
        return false;
    alarm->State = 3;
    alarm->Changed();
    return true;
}

bool TScadaClientAlarms::SendTerminalAlarmCommand(std::int32_t terminal)
{
    const bool all = terminal == -1;
    // All terminals are asked for by number 0 with word B set to 1, so -1 never goes out itself;
    // terminal 12 goes as A = 12, B = 0.
    const std::uint32_t number = all ? 0 : static_cast<std::uint32_t>(terminal);
    if (Protocol() < 137) {
        const std::vector<std::uint8_t> message = NewPayload('E', CommandTerminal, 12);
        return Connection->Send(message.data(), static_cast<std::uint32_t>(message.size()));
    }
    const bool wide = Protocol() >= 141;
    const auto request = wide ? WideCommand(CommandTerminal, number, all ? 1 : 0, 0)
                              : NarrowCommand(CommandTerminal, number, all ? 1 : 0, 0);
    TScadaReply* answer = Connection->SendAndWaitNoStream(request.data(), static_cast<std::uint32_t>(request.size()));
    // The answer must have the form of the request: 19 bytes for the wide command, 17 for the
    // narrow one.
    const bool done = answer && answer->PayloadLength == request.size() && answer->Payload[1] == AnswerDone;
    if (answer)
        FreeReply(answer);
    return done;
}

TTerminalAlarmSettings* TScadaClientAlarms::ReadTerminalSettings(std::uint32_t terminal)
{
    // The result lives in the replica, so the pointer returned by an earlier read shows the values
    // of the latest one. Starting from defaults also means that a failed read leaves no old
    // settings behind.
    TerminalSettings = TTerminalAlarmSettings();
    TTerminalAlarmSettings& s = TerminalSettings;
    if (Protocol() >= 141) {
        const auto request = WideCommand(CommandReadSettings, terminal, 0, 0);
        TScadaReply* answer = Connection->SendAndWaitNoStream(request.data(), static_cast<std::uint32_t>(request.size()));
        if (!answer)
            return nullptr;
        const std::uint8_t* p = answer->Payload.get();
        // The length is checked first; the last field read starts at 20 and ends with byte 22. The
        // terminal number must match as well, so an answer about another terminal is not taken.
        const bool valid = answer->PayloadLength == 22 && p[1] == CommandReadSettings && GetU32(p + 6) == terminal;
        if (valid) {
            s.TerminalID = terminal;
            s.StatusWord = GetU16(p + 14);
            // The server's flags say which fields mean something; those not marked keep their
            // defaults and stay unmarked in ValidFlags.
            const std::uint32_t flags = GetU32(p + 10);
            if (flags & TTerminalAlarmSettings::TimesValid) {
                s.ValidFlags |= TTerminalAlarmSettings::TimesValid;
                s.TimeFrom = HhmmToTime(GetU16(p + 16));
                s.TimeTo = HhmmToTime(GetU16(p + 18));
            }
            if (flags & TTerminalAlarmSettings::MinutesValid) {
                s.ValidFlags |= TTerminalAlarmSettings::MinutesValid;
                s.Minutes = GetU16(p + 20);
            }
            if (flags & TTerminalAlarmSettings::ServerFlag)
                s.ValidFlags |= TTerminalAlarmSettings::ServerFlag;
        }
        FreeReply(answer);
        return valid ? &s : nullptr;
    }

    const auto request = NarrowCommand(CommandReadSettings, terminal, 0, 0);
    TScadaReply* answer = Connection->SendAndWaitNoStream(request.data(), static_cast<std::uint32_t>(request.size()));
    if (!answer)
        return nullptr;
    const std::uint8_t* p = answer->Payload.get();
    const bool valid = answer->PayloadLength == 16 && p[1] == CommandReadSettings;
    if (valid) {
        s.TerminalID = terminal;
        s.StatusWord = GetU16(p + 8);
        // This form has no flags word, so both groups count as valid unless a time proves
        // unreadable below.
        s.ValidFlags = TTerminalAlarmSettings::TimesValid | TTerminalAlarmSettings::MinutesValid;
        const std::uint16_t from = GetU16(p + 10);
        const std::uint16_t to = GetU16(p + 12);
        try {
            // A word above 2399 is skipped and leaves the time at 0. With 800 and 1275 the first
            // time is read, the second raises, and the handler withdraws the mark from both times
            // while the minutes stay valid.
            if (from <= 2399)
                s.TimeFrom = OldHhmmToTime(from);
            if (to <= 2399)
                s.TimeTo = OldHhmmToTime(to);
        } catch (const rtl::EConvertError&) {
            s.ValidFlags = TTerminalAlarmSettings::MinutesValid;
        }
        s.Minutes = GetU16(p + 14);
    }
    FreeReply(answer);
    return valid ? &s : nullptr;
}

bool TScadaClientAlarms::WriteTerminalSettings(const TTerminalAlarmSettings* settings)
{
    if (!settings)
        return false;
    std::vector<std::uint8_t> request;
    if (Protocol() >= 141) {
        request = NewPayload('E', CommandWriteSettings, 22);
        std::uint8_t* p = request.data();
        PutU32(p + 6, settings->TerminalID);
        // Only these two bits may go back: ValidFlags 0x01000003 is sent as 3, without the
        // server's own flag.
        const std::uint32_t sent =
            settings->ValidFlags & (TTerminalAlarmSettings::TimesValid | TTerminalAlarmSettings::MinutesValid);
        PutU32(p + 10, sent);
        if (sent & TTerminalAlarmSettings::TimesValid) {
            PutU16(p + 16, TimeToHhmm(settings->TimeFrom));
            PutU16(p + 18, TimeToHhmm(settings->TimeTo));
        }
        if (sent & TTerminalAlarmSettings::MinutesValid)
            PutU16(p + 20, settings->Minutes);
    } else {
        // With no flags word in this form, times and minutes go out whatever ValidFlags says, so
        // the caller must have filled them all.
        request = NewPayload('E', CommandWriteSettings, 16);
        std::uint8_t* p = request.data();
        PutU16(p + 6, static_cast<std::uint16_t>(settings->TerminalID));
        PutU16(p + 10, TimeToHhmm(settings->TimeFrom));
        PutU16(p + 12, TimeToHhmm(settings->TimeTo));
        PutU16(p + 14, settings->Minutes);
    }
    // Newer servers may answer in the 19-byte form; both say the same.
    TScadaReply* answer = SendAndWaitShort(request.data(), static_cast<std::uint32_t>(request.size()));
    if (!answer)
        return false;
    const bool done = answer->Payload[1] == AnswerDone;
    FreeReply(answer);
    return done;
}

void TScadaClientAlarms::OnCommandReply(TScadaConnection*, TScadaReply* reply, std::uint32_t alarmID)
{
    // A request that failed or came back malformed still ends the command, or the alarm would
    // take no further command.
    const bool failed = reply->Kind.load() == TScadaReply::KindFailed || !TScadaConnection::WidenReplyTo19(reply);
    WithinUpdate([&] {
        // The alarm may have been removed while the command was under way; the reply then has
        // nothing left to change.
        TAlarmItem* alarm = FindAlarm(alarmID);
        if (!alarm)
            return;
        // Comes before the outcome is examined, so every path below leaves the alarm free for the
        // next command. It also has to precede the writes to LastResult, which belong to the
        // finished command.
        alarm->SetPending(false);
        if (failed) {
            alarm->LastResult = ReplyFailureResult(reply);
            alarm->Changed();
            return;
        }
        const std::uint8_t* p = reply->Payload.get();
        std::uint8_t code = p[1];
        // Acknowledge and both resets share this callback, and the command byte at 10 tells them
        // apart. The offsets are those of the 19-byte form, which a reply that did not fail has by
        // now.
        const std::uint8_t command = p[10];
        const std::uint32_t result = GetU32(p + 11);
        const bool reset = command == CommandReset || command == CommandFirstFormReset;
        if (code == AnswerRefused) {
            if (result == EC_RECORDNOTFOUND && reset) {
                code = AnswerDone; // the server no longer has it: as good as reset
            } else {
                alarm->LastResult = FailureAnswerCode(result);
                alarm->Changed();
                return;
            }
        }
        // Any other answer only ends the pending state; the alarm's own state and last result stay
        // as they are.
        if (code != AnswerDone)
            return;
        if (reset) {
            // With cleared alarms hidden this removes the alarm, so it must be the last use of the
            // pointer.
            AlarmCleared(alarm);
        } else if (command == CommandAcknowledge) {
            alarm->State = 4;
            alarm->Changed();
        }
    });
}
