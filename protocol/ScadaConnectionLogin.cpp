// Going online: the server's information, the hello, the login and their answers.
#include "protocol/ScadaConnection.h"

#include "foundation/BufferCipher.h"
#include "foundation/TextUtils.h"
#include "model/KPTObject.h"
#include "platform/rtl/AnsiString.h"
#include "platform/sys/ModalWait.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"


#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr std::uint32_t Packed(std::uint16_t major, std::uint16_t minor)
{
    return (std::uint32_t(major) << 16) | minor;
}

constexpr std::int32_t SessionKeyLength = 32;

// A key text in its 5-byte field: its first 5 characters as 8-bit bytes, zeros after a shorter one.
void PutKey(std::uint8_t* field, const QString& key)
{
    const QByteArray bytes = rtl::StringToAnsi(key.left(5));
    std::memcpy(field, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::unique_ptr<TScadaUserInfo> DefaultSessionRecord(std::int32_t maxLevel)
{
    auto info = std::make_unique<TScadaUserInfo>();
    info->Level = 10;
    info->MaxLevel = maxLevel;
    return info;
}

} // namespace

void TScadaConnection::RegisterLoginHandlers()
{
    RegisterMessageHandler('?', 2, TScadaMessageHandler(this, &TScadaConnection::ServerInfoHandler), this);
    RegisterMessageHandler('?', 1, TScadaMessageHandler(this, &TScadaConnection::LegacyServerInfoHandler), this);
    for (std::uint8_t code : {10, 11, 12})
        RegisterMessageHandler('U', code, TScadaMessageHandler(this, &TScadaConnection::LegacySessionHandler), this);
    RegisterMessageHandler('U', 10, TScadaMessageHandler(this, &TScadaConnection::LegacyCloseHandler), this);
}

const std::uint8_t* TScadaConnection::ClientNonce()
{
    static const std::array<std::uint8_t, SessionKeyLength> nonce = [] {
        std::array<std::uint8_t, SessionKeyLength> bytes{};
        bytes[0] = static_cast<std::uint8_t>(RandomBelow(255) + 1);
        for (std::size_t i = 1; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(RandomBelow(256));
        return bytes;
    }();
    return nonce.data();
}

bool TScadaConnection::Supports(int feature) const
{
    switch (feature) {
    case 1001:
        return ServerInfo.ProtocolVersion > 143;
    case 1002:
        return ServerInfo.ProtocolVersion > 145;
    case 1003:
        return ServerInfo.ServerVersion2 > Packed(146, 34);
    case 1004:
        return ServerInfo.ServerVersion2 > Packed(147, 0);
    default:
        return false;
    }
}

// ---- the state machine ----

void TScadaConnection::LoginStateMachine(std::int32_t step)
{
    // A connection being stopped has left its instance list: a hello or a login sent now could
    // not be answered to it and would raise in the middle of the program's exit.
    if (Stopped)
        return;
    for (;;) {
        if (LoginState > StateIdle && Suspended())
            LoginState = StateIdle;
        if (step == StateIdle && LoginState != StateIdle && !LinkUp) {
            StartKept = true;
            return;
        }
        if (step != LoginState || step > StateOnline)
            return;
        switch (step) {
        case StateIdle:
            StartKept = false;
            PasswordUnchecked = false;
            LoginState = StateWaitingForServer;
            ++RunNumber;
            Resume();
            return;
        case StateWaitingForServer: {
            StartKept = false; // the link is up and the run going: a start kept meanwhile is served
            const std::uint16_t protocol = ServerInfo.ProtocolVersion;
            if (protocol < 120 || ServerInfo.PackedProtocol() >= Packed(146, 11)) {
                // A run that cannot succeed ends and is reported, not left waiting online.
                Online = false;
                Fail(EC_NOTSUPPORTED);
                return;
            }
            LoginState = StateLoggingIn;
            SendHello();
            return;
        }
        case StateLoggingIn:
            if (ServerInfo.ProtocolVersion >= 139 &&
                !(LoginAttempts == 1 && !ServerInfo.LoginRequired && AutoLogin)) {
                ++LoginAttempts;
                if (RequestLogin())
                    return;
                if (LoginAttempts == 1 && !TryStoredLogin)
                    return; // the user is asked through RetryLoginAsking
                if (ServerInfo.LoginRequired) {
                    Online = false;
                    Fail(EC_ACCESSDENIED);
                    return;
                }
            }
            FailureCode = 0;
            LoginState = StateOnline;
            step = StateOnline;
            continue;
        case StateOnline:
            FailureCode = 0;
            FailureTold = false;
            if (CanTerminals)
                CanTerminals->RequestTerminals();
            Online = true;
            LoggingIn = false;
            return;
        default:
            return;
        }
    }
}

void TScadaConnection::RestartLogin()
{
    FailureCode = 0;
    LoggingIn = false;
    TryStoredLogin = true;
    LoginAttempts = 0;
    LoginStateMachine(0);
}

void TScadaConnection::RetryLoginAsking()
{
    LoginAttempts = 0;
    TryStoredLogin = false;
    LoginState = StateLoggingIn;
    LoginStateMachine(StateLoggingIn);
}

// ---- server information ----

void TScadaConnection::ServerInfoHandler(TScadaConnection*, TScadaReply* reply)
{
    TKPTObject tree;
    if (reply->PayloadLength != 6 || !LoadAttachedTree(reply, tree)) {
        // Without it no hello can be sent: a link left open would idle on keep-alives for ever.
        ReportFailure(EC_SERVERINFOUNREADABLE);
        Close();
        return;
    }
    TScadaServerInfo& info = ServerInfo;
    info.LoginRequired = false;
    std::uint8_t data[13];
    if (tree.GetChildData(6, data, 13)) {
        TScadaVersionRecord words{GetU16(data), GetU16(data + 2), GetU16(data + 4), GetU16(data + 6), GetU32(data + 8)};
        if (words.Word2 == 1) {
            info.ServerVersion = info.ServerVersion2 = Packed(words.Word3, words.Word0);
            info.ProtocolVersion = words.Word3;
            info.ProtocolMinor = words.Word0;
        } else {
            info.ServerVersion = Packed(words.Word2, words.Word3);
            info.ServerVersion2 = Packed(words.Word0, words.Word1);
            info.ProtocolVersion = words.Word2;
            info.ProtocolMinor = words.Word3;
            if (info.ServerVersion < Packed(146, 10)) {
                info.ServerVersion2 = info.ServerVersion;
                info.VersionRecord = words;
            }
        }
        info.LoginRequired = data[12] != 0;
    }
    if (tree.GetChildData(6, data, 12)) {
        info.ProtocolVersion = GetU16(data + 6);
        info.ProtocolMinor = GetU16(data);
    }
    if (tree.GetChildData(7, data, 12))
        info.VersionRecord = {GetU16(data), GetU16(data + 2), GetU16(data + 4), GetU16(data + 6), GetU32(data + 8)};
    if (const TKPTNode* node = tree.FindChild(1); node && (node->Size() == 12 || node->Size() == 13)) {
        info.ProtocolVersion = GetU16(node->Data() + 6);
        info.ProtocolMinor = GetU16(node->Data());
    }
    tree.GetChildString(2, info.ServerName);
    tree.GetChildString(4, info.ServerTitle);
    if (tree.GetChildData(3, data, 8))
        info.ServerNumber = GetU32(data);
    if (const TKPTNode* blob = tree.FindChild(5))
        ServerBlob = TByteBuffer::FromBytes(blob->Data(), static_cast<std::int32_t>(blob->Size()));
    LoginState = StateWaitingForServer;
    LoginStateMachine(StateWaitingForServer);
}

void TScadaConnection::LegacyServerInfoHandler(TScadaConnection*, TScadaReply* reply)
{
    TScadaServerInfo& info = ServerInfo;
    info.LoginRequired = false;
    const std::uint8_t* p = reply->Payload.get();
    const std::size_t length = reply->PayloadLength;
    // Byte 1, the code 1, is read as the first tag.
    std::size_t i = 1;
    while (length >= 2 && i < length) {
        const std::uint8_t tag = p[i];
        if (tag & 0x80) {
            const QByteArray text = FieldBytes(p + i + 1, length - i - 1);
            switch (tag & 0x7F) {
            case 5:
                info.ServerTitle = rtl::AnsiToString(text);
                break;
            case 6: {
                bool ok = false;
                const std::uint32_t number = text.toUInt(&ok);
                info.ServerNumber = ok ? number : 0;
                break;
            }
            case 7:
                info.ServerName = QString::fromUtf8(text);
                break;
            default:
                break;
            }
            i += 1 + static_cast<std::size_t>(text.size()) + 1;
            continue;
        }
        if (tag == 2 || tag == 3) {
            if (i + 2 >= length)
                break;
            const std::uint16_t value = GetU16(p + i + 1);
            if (tag == 2) {
                info.ServerVersion2 = std::uint32_t(value) << 16;
                i += 3;
            } else {
                info.ServerVersion2 = (info.ServerVersion2 & 0xFFFF0000u) | value;
                i += 2; // parsing goes on at the value's second byte
            }
            continue;
        }
        if (i + 1 >= length)
            break;
        if (tag == 1)
            info.ServerFlag = p[i + 1] & 1;
        i += 2;
    }
    info.VersionRecord.Word1 = 1;
    info.VersionRecord.Word2 = static_cast<std::uint16_t>(info.ServerVersion2 >> 16);
    info.VersionRecord.Word3 = static_cast<std::uint16_t>(info.ServerVersion2);
    info.ServerVersion = info.ServerVersion2;
    info.ProtocolVersion = static_cast<std::uint16_t>(info.ServerVersion2 >> 16);
    info.ProtocolMinor = static_cast<std::uint16_t>(info.ServerVersion2);
    LoginStateMachine(StateWaitingForServer);
}

// ---- hello ----

void TScadaConnection::SendHello()
{
    const std::uint32_t packed = ServerInfo.PackedProtocol();
    if (packed < Packed(138, 67)) {
        auto send = [this](std::uint8_t code, const QString& key) {
            std::vector<std::uint8_t> message = NewPayload('U', code, 7);
            PutKey(&message[2], key);
            Send(message.data(), static_cast<std::uint32_t>(message.size()));
        };
        send(12, KeyConnect);
        if (!ConnectReadOnly) {
            send(10, KeyWrite);
            send(11, KeyCanWrite);
        }
        return;
    }
    std::size_t length = 21;
    if (packed >= Packed(146, 0))
        length = 57;
    else if (ServerInfo.LoginRequired || ConnectReadOnly)
        length = 11;
    std::vector<std::uint8_t> hello = NewPayload('U', 50, 57);
    PutU32(&hello[2], ClientVersion);
    PutKey(&hello[6], KeyConnect);
    if (!ServerInfo.LoginRequired) {
        PutKey(&hello[11], KeyWrite);
        PutKey(&hello[16], KeyCanWrite);
    }
    const bool resume = SessionID != 0 && SessionKey.Length() == SessionKeyLength && SessionKey.Data();
    PutU32(&hello[21], resume ? SessionID : 0);
    std::memcpy(&hello[25], resume ? SessionKey.Data() : ClientNonce(), SessionKeyLength);
    PostMessageCB(hello.data(), static_cast<std::uint32_t>(length), RunNumber,
                  TScadaRequestCallback(this, &TScadaConnection::HelloAnswer));
    std::fill(hello.begin(), hello.end(), 0);
}

bool TScadaConnection::TestLinkLost(const TScadaReply* reply)
{
    // A test tells a link that went from a server that refused.
    if (!TestRunning || reply->Kind == TScadaReply::KindReceived)
        return false;
    Online = false;
    Fail(EC_NOTCONNECTED);
    return true;
}

void TScadaConnection::HelloFailed()
{
    if (Online) {
        Online = false;
        Logout();
        FailureCode = 0;
    } else if (ConnectAttempted) {
        Close();
    }
    Fail(EC_CONNECTCODEWRONG);
}

void TScadaConnection::HelloAnswer(TScadaConnection*, TScadaReply* reply, std::uint32_t run)
{
    if (run != RunNumber)
        return; // the run that sent it has ended; its failure must not end a newer one
    if (TestLinkLost(reply))
        return;
    if (Online && reply->Kind == TScadaReply::KindFailed &&
        (reply->Failure == TScadaReply::FailureLinkDown || reply->Failure == TScadaReply::FailureNotSent))
        return; // the link's loss brings the reconnect, paced by the back-off
    const std::uint32_t length = reply->PayloadLength;
    if (reply->Kind != TScadaReply::KindReceived || (length != 11 && length != 47)) {
        HelloFailed();
        return;
    }
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t word = GetU32(p + 3);
    const std::uint32_t packed = ServerInfo.PackedProtocol();
    if (p[1] != AnswerAccepted) {
        if (word == EC_BUSY) {
            SetTimer(BusyRetryTimer, BusyRetryMs);
            return;
        }
        if (!LoggingIn) {
            HelloFailed();
            return;
        }
        const bool offered = SessionID != 0 && SessionKey.Length() == SessionKeyLength;
        SessionID = 0;
        SessionKey.Zero();
        SessionKey.Free();
        SessionKey = TByteBuffer();
        LoggingIn = false;
        if (offered && packed >= Packed(146, 0)) {
            LoginState = StateLoggingIn;
            SendHello();
        } else {
            Fail(FailureAnswerCode(word));
        }
        return;
    }

    if (length == 47) {
        const std::uint32_t newID = GetU32(p + 11);
        SessionStale = newID < PreviousSessionID;
        if (SessionStale) {
            LoggingIn = false;
            Session = nullptr;
        }
        SessionID = PreviousSessionID = newID;
        SessionKey = TByteBuffer::FromBytes(p + 15, SessionKeyLength);
    }
    std::int32_t next = StateLoggingIn;
    if (SessionID != 0 && SessionKey.Length() == SessionKeyLength && Session && Session->SessionUserKey == word) {
        next = StateOnline;
    } else if (!ServerInfo.LoginRequired) {
        WriteDenied = (p[7] & 1) == 0;
        CanWriteDenied = (p[7] & 2) == 0;
        auto info = DefaultSessionRecord(packed < Packed(140, 0) ? 50 : 20);
        info->LimitWord = 0x7FFFFFFF;
        info->SessionUserKey = word;
        HandleUserInfo(std::move(info));
    }
    if (packed >= Packed(140, 0)) {
        LoginState = next;
        LoginStateMachine(next);
    } else {
        LoginStateMachine(StateLoggingIn);
    }
}

// ---- login ----

bool TScadaConnection::RequestLogin()
{
    const std::uint32_t run = RunNumber;
    QString user, fullName, password;
    if (LoginHeld) {
        user = std::exchange(HeldLoginUser, QString());
        password = std::exchange(HeldLoginPassword, QString());
        LoginHeld = false;
        ShowLoginWaitsForServer(false);
        SendLogin(user, password);
        return true;
    }
    const bool given =
        GetLoginCredentials(user, fullName, TryStoredLogin && LoginAttempts == 1 && !AskUserAtNextLogin, password);
    AskUserAtNextLogin = false;
    if (given && run != RunNumber) {
        // The link the user was asked for ended while the band waited (a restarted server). A
        // login now would reach the new link before its hello and be refused: the newer run
        // sends it after its hello, unless it has sent one of its own meanwhile.
        if (LoginSentInRun != RunNumber) {
            DropHeldLogin();
            HeldLoginUser = user;
            // Kept apart: `password` and whatever shares its storage are wiped below.
            HeldLoginPassword = OwnCopy(password);
            LoginHeld = true;
        }
        WipeText(password);
        // The band would show only its wait: it says why, and that the login goes out by itself.
        if (LoginHeld && !LinkUp)
            ShowLoginWaitsForServer(true);
        return true;
    }
    if (given)
        SendLogin(user, password);
    WipeText(password);
    return given;
}

void TScadaConnection::DropHeldLogin()
{
    WipeText(HeldLoginPassword);
    HeldLoginPassword.clear();
    HeldLoginUser.clear();
    LoginHeld = false;
}

void TScadaConnection::SendLogin(const QString& user, QString& password)
{
    PasswordKey = LoginPasswordKey();
    TKPTObject tree;
    tree.AddString(10, user);
    UserName = user;
    if (ServerInfo.PackedProtocol() >= Packed(141, 26)) {
        QByteArray plain = password.toUtf8();
        TByteBuffer secret = TByteBuffer::FromBytes(plain.constData(), static_cast<std::int32_t>(plain.size()));
        plain.fill(0);
        EncryptBufferRC4(secret, PasswordKey, ServerBlob);
        tree.AddData(14, secret.Data(), static_cast<std::uint32_t>(secret.Length()))->Type = 1;
        secret.Zero();
    }
    WipeText(password);
    const std::vector<std::uint8_t> login = NewPayload('U', 51, 13);
    LoginSentInRun = RunNumber;
    SendObjectWithCallback(login.data(), static_cast<std::uint32_t>(login.size()),
                           TScadaRequestCallback(this, &TScadaConnection::LoginAnswer), tree, RunNumber);
}

bool TScadaConnection::LoginAnswerRefuses(const TScadaReply& reply)
{
    // The refusal form, whatever its code: the server answered and refused the user.
    return reply.Payload && reply.PayloadLength == 11;
}

bool TScadaConnection::LoginAnswerTakes(const TScadaReply& reply)
{
    const std::uint32_t length = reply.PayloadLength;
    const std::uint8_t* p = reply.Payload.get();
    return p && (length == 13 || length == 40) && p[1] == AnswerAccepted;
}

void TScadaConnection::LoginAnswer(TScadaConnection*, TScadaReply* reply, std::uint32_t run)
{
    if (run != RunNumber)
        return; // as for the hello: an answer of an ended run changes nothing
    if (TestLinkLost(reply))
        return;
    const std::uint32_t length = reply->PayloadLength;
    const std::uint8_t* p = reply->Payload.get();
    std::int32_t result = EC_UNKNOWNERROR;
    QString storedName;
    const bool refused = reply->Kind == TScadaReply::KindReceived && LoginAnswerRefuses(*reply);
    if (refused) {
        result = FailureAnswerCode(GetU32(p + 3));
    } else if (reply->Kind == TScadaReply::KindReceived && (length == 13 || length == 40) && p[1] == AnswerAccepted) {
        result = EC_OK;
        if (p[6] != 0)
            WriteDenied = true;
        auto info = std::make_unique<TScadaUserInfo>();
        info->Level = p[7];
        info->MaxLevel = p[8];
        info->UserID = GetU32(p + 9);
        info->FullName = UserName;
        if (length == 40) {
            info->Rights = GetU32(p + 13);
            info->SetMinuteSetting(GetU32(p + 17));
            info->AccountFlags = p[23];
            if (!(p[23] & 0x10)) {
                info->OptionByte1 = p[21];
                info->OptionByte2 = p[22];
            }
            info->ChatInfoWord = GetU32(p + 24);
            info->LastReadMessageID = GetU32(p + 28);
            info->LimitWord = GetU32(p + 32);
            info->SessionUserKey = GetU32(p + 36);
        }
        TKPTObject tree;
        if (LoadAttachedTree(reply, tree)) {
            QString userName, fullName;
            const bool hasUser = tree.GetChildString(12, userName);
            const bool hasFull = tree.GetChildString(10, fullName);
            if (hasUser)
                info->UserName = userName;
            if (hasFull)
                info->FullName = fullName;
            storedName = hasUser ? userName : (hasFull ? fullName : QString());
            HandleUserInfo(std::move(info));
        }
    }

    if (result == EC_OK) {
        PasswordUnchecked = ServerInfo.PackedProtocol() < Packed(141, 26); // no password went out
        ShowLoginState();
        LoginState = StateOnline;
        LoginStateMachine(StateOnline);
        LoginAttempts = 0;
        FailureCode = 0;
        StoreLoginUser(storedName);
        return;
    }
    if (refused) {
        LoginRefused(result, run);
        return;
    }
    if (reply->Kind == TScadaReply::KindReceived) {
        // The server answered, in neither form: the user is told so and asked again, as after a
        // refusal, and the fifth such answer ends the run.
        LoginRefused(EC_LOGINANSWERUNREADABLE, run);
        return;
    }
    // No answer came (the link went, the request timed out): the run ends, and a band waiting
    // for its answer lets go, as no answer can come any more.
    ShowLoginState();
    FailureCode = 0;
    Online = false;
    Fail(EC_ACCESSDENIED);
}

void TScadaConnection::LoginRefused(std::int32_t code, std::uint32_t run)
{
    if (TestRunning) {
        // A test proves the login it was given: a refusal ends it, it asks no second time, and
        // its caller tells a refused login whatever the server's cause; an answer it could not
        // read is no refusal.
        Online = false;
        Fail(code == EC_ACCOUNTISLOCKED || code == EC_LOGINANSWERUNREADABLE ? code : EC_ACCESSDENIED);
        return;
    }
    // Whatever its code, the refusal is the session's failure code while the user is asked
    // again: the band shows it and gives its fields back.
    FailureCode = code;
    const std::uint16_t protocol = ServerInfo.ProtocolVersion;
    if (LoginAttempts > 4) {
        ShowLoginState();
        Online = false;
        FailureCode = 0;
        Fail(code == EC_ACCOUNTISLOCKED ? EC_ACCESSDENIED : code);
    } else if (protocol == 145) {
        // The server ends the link after a refusal, and the worker rests once it has; that
        // alone must not cut the pause short, or a server that refuses at once is asked again
        // within milliseconds. Only a run ended meanwhile (offline, shut down) does, and then
        // no new run starts.
        sys::ModalWait::Run([&] { return run != RunNumber || Terminated(); }, LoginRestartWaitMs);
        if (run != RunNumber || Terminated())
            return;
        LoginState = StateIdle;
        LoginStateMachine(StateIdle);
    } else if (protocol >= 146 && AutoLogin && !ServerInfo.LoginRequired) {
        ShowLoginState();
        FailureCode = 0;
        LoginState = StateOnline;
        LoginStateMachine(StateOnline);
    } else {
        // A further attempt that asks the user; also before protocol 145, where nothing else
        // follows a refusal and the band would wait for an answer that never comes.
        LoginStateMachine(LoginState);
    }
}

// ---- legacy session messages ----

void TScadaConnection::LegacySessionHandler(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 3)
        return;
    const std::uint8_t code = reply->Payload[1];
    const std::uint8_t value = reply->Payload[2];
    if (code == 10) {
        WriteDenied = value != 0;
    } else if (code == 11) {
        CanWriteDenied = value != 0;
    } else if (value != 0) {
        Close();
    } else {
        HandleUserInfo(DefaultSessionRecord(50));
        if (ConnectReadOnly) {
            WriteDenied = true;
            CanWriteDenied = true;
        }
        LoginStateMachine(StateLoggingIn);
    }
    AnswerFlag = value == 0 ? 1 : 2;
}

void TScadaConnection::LegacyCloseHandler(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength != 2)
        return;
    Close();
    AnswerFlag = 1;
}
