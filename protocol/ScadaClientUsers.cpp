/*
 * Sends account requests over a connection and keeps its session lists in step with the server's
 * notices. A request builds a 'U' payload, puts texts and secrets into an attached tree where
 * needed, waits for the reply, judges it by its second byte and frees it. Records of logins made
 * here enter through `AddSession`, while `HandleUserMessage` maintains the server-wide list. The
 * connection's current session points into the records owned here, so removal has to go through
 * the one routine that clears that pointer first.
 */
#include "protocol/ScadaClientUsers.h"

#include "foundation/BufferCipher.h"
#include "model/KPTObject.h"
#include "protocol/AttachedTree.h"
#include "protocol/PayloadBytes.h"
#include "protocol/ResultCodes.h"

#include <algorithm>

namespace {

// No reply at all counts as not accepted, and the length is checked before byte 1 is read.
bool Accepted(const TScadaReply* reply)
{
    return reply && reply->PayloadLength >= 2 && reply->Payload[1] == AnswerAccepted;
}

// The code of a refusal: the word of an 11-byte answer, else 119 (nothing usable came back).
std::int32_t RefusalCode(const TScadaReply* reply)
{
    // The word sits in bytes 3 and 4. A word of 0 comes back as 608, so a refused request does not
    // leave 0 behind, which would read as success.
    if (reply && reply->PayloadLength == 11)
        return FailureAnswerCode(GetU16(reply->Payload.get() + 3));
    return EC_UNKNOWNERROR;
}

} // namespace

// The handlers are registered with this object as their owner, which lets the destructor remove
// them in one call. The connection is only borrowed and must outlive this object.
TScadaClientUsers::TScadaClientUsers(TScadaConnection* connection) : Connection(connection)
{
    for (std::uint8_t code : {58, 62, 11, 60})
        Connection->RegisterMessageHandler('U', code, TScadaMessageHandler(this, &TScadaClientUsers::HandleUserMessage),
                                           this);
}

TScadaClientUsers::~TScadaClientUsers()
{
    // Handlers go first, so no notice arrives while the lists are being torn down.
    Connection->UnregisterMessageHandlers(this);
    // Letting the vector free the records by itself would leave `Connection->Session` pointing at
    // a freed one.
    RemoveSessions([](const TScadaUserInfo&) { return true; });
}

// ---- session records ----

template <typename Pred>
void TScadaClientUsers::RemoveSessions(Pred pick)
{
    // Going backwards, an erase shifts only records already looked at, so none is skipped. The
    // test before the decrement also ends the loop at once for an empty list.
    for (std::size_t i = Sessions.size(); i-- > 0;) {
        if (!pick(*Sessions[i]))
            continue;
        // The pointer is compared and cleared while the record still exists; the erase below frees
        // it.
        if (Connection->Session == Sessions[i].get())
            Connection->ClearSession();
        Sessions.erase(Sessions.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

bool TScadaClientUsers::AddSession(std::unique_ptr<TScadaUserInfo> record)
{
    // Stale records must go before the search by user below, or the new login could be taken for a
    // duplicate of one of them.
    if (Connection->SessionStale) {
        RemoveSessions([](const TScadaUserInfo&) { return true; });
        Connection->SessionStale = false;
    }
    const bool loginRequired = Connection->ServerInfo.LoginRequired;
    // With protocol 145 a new named user replaces the previous one. Example: records for users 0
    // and 7, and user 9 logs in. User 7 is logged off at the server and its record removed; the
    // record of user 0 stays unless the server requires a login. The local removal does not depend
    // on the log-off's success.
    if (Connection->ServerInfo.ProtocolVersion == 145 && record->UserID != 0) {
        auto named = std::find_if(Sessions.begin(), Sessions.end(), [](const auto& s) { return s->UserID != 0; });
        if (named != Sessions.end() && (*named)->SessionUserKey != 0 && Connection->IsConnected())
            LogoffUser((*named)->SessionUserKey);
        RemoveSessions([loginRequired](const TScadaUserInfo& s) { return loginRequired || s.UserID != 0; });
    }

    // Copied now, because the record is either freed or moved away below.
    const std::uint32_t userID = record->UserID;
    QString name;
    auto found = std::find_if(Sessions.begin(), Sessions.end(), [userID](const auto& s) { return s->UserID == userID; });
    if (found != Sessions.end()) {
        // A user who already has a record keeps it: the new record is freed with all it carries,
        // and `UserAdded` is not called.
        name = (*found)->UserName;
        record.reset();
    } else {
        name = record->UserName;
        const QString fullName = record->FullName;
        Sessions.push_back(std::move(record));
        UserAdded(name, fullName);
    }
    SessionUserChanged(name, 0);

    if (!loginRequired) {
        // Counted before the removal below, so user 0 joining a single named user still makes two
        // here.
        if (Sessions.size() == 2 && (Sessions[0]->UserID == 0 || Sessions[1]->UserID == 0))
            FirstSessionHidden = -1;
        // A login as user 0 ends the named sessions locally; the record just added has id 0 and
        // survives the predicate.
        if (userID == 0) {
            ClearLoggedInUsers();
            RemoveSessions([](const TScadaUserInfo& s) { return s.UserID != 0; });
        }
    }
    return true;
}

void TScadaClientUsers::ClearSessions(bool all)
{
    // Without `all`, the record of user 0 is kept.
    RemoveSessions([all](const TScadaUserInfo& s) { return all || s.UserID != 0; });
}

void TScadaClientUsers::ClearLoggedInUsers()
{
    LoggedInUsers.clear();
}

// Counts in the server-wide list, so sessions on other clients are included; `Sessions` plays no
// part.
int TScadaClientUsers::CountSessionsOfUser(std::uint32_t userID) const
{
    return static_cast<int>(std::count_if(LoggedInUsers.begin(), LoggedInUsers.end(),
                                          [userID](const auto& s) { return s->UserID == userID; }));
}

// The match is exact, including case. The pointer stays owned by `Sessions` and is valid only
// until that record is removed, so it must not be kept across a request that waits.
TScadaUserInfo* TScadaClientUsers::FindSessionByName(const QString& userName) const
{
    auto it = std::find_if(Sessions.begin(), Sessions.end(), [&](const auto& s) { return s->UserName == userName; });
    return it != Sessions.end() ? it->get() : nullptr;
}

std::uint8_t TScadaClientUsers::TokenByte(int index) const
{
    // An index outside 0 to 31 gives 0, which a token byte may also be, so 0 does not tell the two
    // apart.
    return index >= 0 && index < static_cast<int>(TokenLength) ? UnlockToken[static_cast<std::size_t>(index)] : 0;
}

// ---- requests ----

TByteBuffer TScadaClientUsers::EncryptPassword(const QString& text)
{
    // The key is made on first use and stays with the connection for later secrets; a key already
    // set there is used as it is.
    if (Connection->PasswordKey.Length() == 0)
        Connection->PasswordKey = LoginPasswordKey();
    QByteArray plain = text.toUtf8();
    TByteBuffer secret = TByteBuffer::FromBytes(plain.constData(), static_cast<std::int32_t>(plain.size()));
    // Overwrites this UTF-8 copy of the text; the caller's string is untouched. The enciphering
    // below works in place on `secret`.
    plain.fill(0);
    EncryptBufferRC4(secret, Connection->PasswordKey, Connection->ServerBlob);
    return secret;
}

void TScadaClientUsers::AddSecret(TKPTObject& tree, std::uint16_t id, const QString& text)
{
    TByteBuffer secret = EncryptPassword(text);
    // Type 1 is set on the nodes made here; the raw token node in `VerifyToken` keeps the type
    // `AddData` gives it.
    tree.AddData(id, secret.Data(), static_cast<std::uint32_t>(secret.Length()))->Type = 1;
    secret.Zero();
}

bool TScadaClientUsers::SendTreeForSuccess(std::vector<std::uint8_t>& payload, const TKPTObject& tree)
{
    TScadaReply* reply =
        Connection->SendObjectAndWaitTagged(payload.data(), static_cast<std::uint32_t>(payload.size()), 0, tree);
    const bool done = Accepted(reply);
    // Must be worked out before the reply is freed, as the refusal word lies in its payload. No
    // reply at all gives 119.
    LastRefusal = done ? EC_OK : RefusalCode(reply);
    if (reply)
        FreeReply(reply);
    return done;
}

// Leaves `LastRefusal` alone, so after these requests it still tells of an earlier one.
bool TScadaClientUsers::SendForSuccess(const std::vector<std::uint8_t>& payload)
{
    TScadaReply* reply = Connection->SendAndWaitNoStream(payload.data(), static_cast<std::uint32_t>(payload.size()));
    const bool done = Accepted(reply);
    if (reply)
        FreeReply(reply);
    return done;
}

bool TScadaClientUsers::ChangePassword(std::uint32_t userID, const QString& oldPassword, const QString& newPassword)
{
    // Cleared before the checks, so a false result with 0 here means that nothing was sent.
    LastRefusal = EC_OK;
    if (!Connection->IsConnected())
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 53, 10);
    PutU32(&payload[6], userID);
    TKPTObject tree;
    // The old password is optional: when empty, node 15 is left out altogether rather than sent
    // empty.
    if (!oldPassword.isEmpty())
        AddSecret(tree, 15, oldPassword);
    AddSecret(tree, 14, newPassword);
    return SendTreeForSuccess(payload, tree);
}

bool TScadaClientUsers::SetLockCode(const QString& newLockCode, const QString& authorisation)
{
    LastRefusal = EC_OK;
    // A code shorter than four characters is turned down locally: "123" gives false without asking
    // the server.
    if (!Connection->IsConnected() || newLockCode.size() < 4)
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 56, 6);
    TKPTObject tree;
    AddSecret(tree, 16, newLockCode);
    // The length alone picks the node: "1234" goes as node 17, "12345" as node 15.
    AddSecret(tree, authorisation.size() == 4 ? 17 : 15, authorisation);
    return SendTreeForSuccess(payload, tree);
}

bool TScadaClientUsers::SaveUserSettings(std::uint32_t userID, std::uint32_t settingsNumber, std::uint8_t flag1,
                                         std::uint8_t flag2, const QString& newLockCode, const QString& authorisation)
{
    LastRefusal = EC_OK;
    // Here an empty authorisation stops the request, while the new lock code is sent whatever its
    // length, even empty.
    if (!Connection->IsConnected() || authorisation.isEmpty())
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 57, 16);
    PutU32(&payload[6], userID);
    PutU32(&payload[10], settingsNumber);
    payload[14] = flag1;
    payload[15] = flag2;
    TKPTObject tree;
    AddSecret(tree, 16, newLockCode);
    AddSecret(tree, authorisation.size() == 4 ? 17 : 15, authorisation);
    return SendTreeForSuccess(payload, tree);
}

// Hands the result back directly and does not touch `LastRefusal`.
std::int32_t TScadaClientUsers::SendVerification(std::vector<std::uint8_t>& payload, const TKPTObject& tree,
                                                 bool takeToken)
{
    TScadaReply* reply =
        Connection->SendObjectAndWaitTagged(payload.data(), static_cast<std::uint32_t>(payload.size()), 0, tree);
    if (!reply)
        return EC_UNKNOWNERROR;
    std::int32_t result = EC_UNKNOWNERROR;
    if (Accepted(reply)) {
        result = EC_OK;
        // 34 is the 2 leading bytes plus the 32 of the token. An acceptance of another length
        // still verifies but leaves the earlier token in place.
        if (takeToken && reply->PayloadLength == 34)
            std::copy_n(reply->Payload.get() + 2, TokenLength, UnlockToken.begin());
    } else {
        result = RefusalCode(reply); // only an acceptance verifies
    }
    FreeReply(reply);
    return result;
}

std::int32_t TScadaClientUsers::VerifyUser(std::uint32_t userID, const QString& text, bool useLockCode)
{
    if (!Connection->IsConnected())
        return EC_UNKNOWNERROR;
    // Empty text is refused with 100 without asking the server, whereas a missing link or an
    // unknown user gives 119.
    if (text.isEmpty())
        return EC_ACCESSDENIED;
    auto it = std::find_if(Sessions.begin(), Sessions.end(), [userID](const auto& s) { return s->UserID == userID; });
    if (it == Sessions.end())
        return EC_UNKNOWNERROR;
    std::vector<std::uint8_t> payload = NewPayload('U', 52, 10);
    // The server is given the session key, not the user id, so only a user with a record in
    // `Sessions` can be verified.
    PutU32(&payload[6], (*it)->SessionUserKey);
    TKPTObject tree;
    AddSecret(tree, useLockCode ? 16 : 14, text);
    return SendVerification(payload, tree, true);
}

// Uses the same message as `VerifyUser`, but with the token in node 15 and the name in node 19. An
// acceptance does not change `UnlockToken`.
std::int32_t TScadaClientUsers::VerifyToken(const QString& userName, const std::uint8_t token[TokenLength])
{
    if (!Connection->IsConnected())
        return EC_UNKNOWNERROR;
    const TScadaUserInfo* record = FindSessionByName(userName);
    if (!record)
        return EC_UNKNOWNERROR;
    std::vector<std::uint8_t> payload = NewPayload('U', 52, 10);
    PutU32(&payload[6], record->SessionUserKey);
    TKPTObject tree;
    tree.AddData(15, token, TokenLength);
    tree.AddString(19, userName);
    return SendVerification(payload, tree, false);
}

bool TScadaClientUsers::SetUserDisabled(std::uint32_t userID, std::uint8_t flag)
{
    if (!Connection->IsConnected())
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 58, 8);
    // Requests without a tree place their fields from byte 2 or 3 on; those with a tree start at
    // byte 6.
    PutU32(&payload[2], userID);
    payload[6] = flag;
    return SendForSuccess(payload);
}

// A key of 0 is turned down before sending. Neither list changes here: `AddSession` removes its
// own records, and the server-wide list follows the notices.
bool TScadaClientUsers::LogoffUser(std::uint32_t sessionKey)
{
    if (!Connection->IsConnected() || sessionKey == 0)
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 59, 11);
    PutU32(&payload[3], sessionKey);
    return SendForSuccess(payload);
}

bool TScadaClientUsers::SetLastReadMessage(std::uint32_t userID, std::uint32_t messageID)
{
    if (!Connection->IsConnected())
        return false;
    std::vector<std::uint8_t> payload = NewPayload('U', 61, 10);
    PutU32(&payload[2], userID);
    PutU32(&payload[6], messageID);
    if (!SendForSuccess(payload))
        return false;
    // Updated only after the server has accepted, and the pointer is read after the wait, since a
    // notice handled meanwhile may have cleared the session.
    if (Connection->Session)
        Connection->Session->LastReadMessageID = messageID;
    return true;
}

// ---- notices ----

void TScadaClientUsers::ApplySessionNotice(std::uint32_t sessionKey, std::uint8_t kind)
{
    if (kind == 1) {
        std::erase_if(LoggedInUsers, [sessionKey](const auto& s) { return s->SessionUserKey == sessionKey; });
    } else if (kind == 2) {
        for (const auto& entry : LoggedInUsers) {
            if (entry->SessionUserKey != sessionKey)
                continue;
            entry->Active = 1;
            // One session per client is active. If client 3 has keys 10 and 11, a notice for 11
            // turns 10 off and leaves other clients' sessions alone.
            for (const auto& other : LoggedInUsers)
                if (other != entry && other->ClientID == entry->ClientID)
                    other->Active = 0;
        }
    }
    // Called even when no entry matched or the kind is neither 1 nor 2.
    SessionsChanged();
}

void TScadaClientUsers::UpdateLoggedInSession(std::uint32_t clientID, std::uint32_t sessionKey, std::uint32_t userID,
                                              const QString& userName, bool reset)
{
    if (reset)
        LoggedInUsers.clear();
    auto it = std::find_if(LoggedInUsers.begin(), LoggedInUsers.end(),
                           [sessionKey](const auto& s) { return s->SessionUserKey == sessionKey; });
    // A user listed under an old key is found by name and id, so a new login updates that entry
    // instead of adding a second one.
    if (it == LoggedInUsers.end())
        it = std::find_if(LoggedInUsers.begin(), LoggedInUsers.end(),
                          [&](const auto& s) { return s->UserName == userName && s->UserID == userID; });
    if (it != LoggedInUsers.end()) {
        (*it)->ClientID = clientID;
        (*it)->SessionUserKey = sessionKey;
        (*it)->UserID = userID;
        (*it)->UserName = userName;
        // An updated entry keeps its `Active` value, and the hook is left to the caller.
        return;
    }
    auto entry = std::make_unique<TLoggedInSession>();
    entry->ClientID = clientID;
    entry->SessionUserKey = sessionKey;
    entry->UserID = userID;
    entry->UserName = userName;
    entry->Active = 1;
    LoggedInUsers.push_back(std::move(entry));
    // The entry has to be in the list first, since this looks it up by key to make the client's
    // other sessions inactive.
    ApplySessionNotice(sessionKey, 2);
}

void TScadaClientUsers::HandleUserMessage(TScadaConnection*, TScadaReply* reply)
{
    if (reply->PayloadLength < 2)
        return;
    const std::uint8_t* p = reply->Payload.get();
    const std::uint32_t length = reply->PayloadLength;
    switch (p[1]) {
    case 11:
        // Each notice must have its exact length; any other is ignored, which keeps the fixed
        // offsets below within the payload.
        if (length == 11)
            ApplySessionNotice(GetU32(p + 3), p[7]);
        break;
    case 58:
        if (length == 8) {
            Connection->OnUserEvent(GetU32(p + 2), p[7]);
            Connection->AnswerFlag = 1;
        }
        break;
    case 60:
        if (length == 11) {
            const std::uint32_t clientID = GetU32(p + 3);
            // This notice names a client, not a session, so all entries of that client go.
            for (std::size_t i = LoggedInUsers.size(); i-- > 0;)
                if (LoggedInUsers[i]->ClientID == clientID)
                    LoggedInUsers.erase(LoggedInUsers.begin() + static_cast<std::ptrdiff_t>(i));
            SessionsChanged();
        }
        break;
    case 62: {
        TKPTObject tree;
        // The length is tested first, so the tree is loaded only for a notice of the right size.
        // If loading fails, the list stays as it was.
        if (length != 23 || !LoadAttachedTree(reply, tree))
            break;
        QString name;
        tree.GetChildString(18, name);
        // A nonzero last byte empties the list before this session is entered, which lets the
        // server start the list afresh with its first notice.
        UpdateLoggedInSession(GetU32(p + 10), GetU32(p + 14), GetU32(p + 18), name, p[22] != 0);
        SessionsChanged();
        break;
    }
    default:
        break;
    }
}
