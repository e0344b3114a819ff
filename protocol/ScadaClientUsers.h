#pragma once
#include "protocol/ScadaConnection.h"

#include <array>
#include <memory>
#include <vector>

// One session the server reports for any of its clients.
struct TLoggedInSession {
    std::uint32_t ClientID = 0;
    std::uint32_t SessionUserKey = 0;
    std::uint32_t UserID = 0;
    QString UserName;
    std::uint8_t Active = 0;
};

// The users and sessions of one connection: the session records of the users logged in through
// it (`Sessions`), every session the server reports (`LoggedInUsers`), and the account requests
// of the 'U' family. All requests wait for their answer (the modal wait of the connection).
// Main thread only.
class TScadaClientUsers : public rtl::TObject {
public:
    static constexpr std::size_t TokenLength = 32;

    explicit TScadaClientUsers(TScadaConnection* connection);
    ~TScadaClientUsers() override;
    TScadaClientUsers(const TScadaClientUsers&) = delete;
    TScadaClientUsers& operator=(const TScadaClientUsers&) = delete;

    // Takes the record over (it may be freed at once when its user has a record already).
    bool AddSession(std::unique_ptr<TScadaUserInfo> record);
    void ClearSessions(bool all);
    void ClearLoggedInUsers();

    bool ChangePassword(std::uint32_t userID, const QString& oldPassword, const QString& newPassword);
    bool SetLockCode(const QString& newLockCode, const QString& authorisation);
    bool SaveUserSettings(std::uint32_t userID, std::uint32_t settingsNumber, std::uint8_t flag1, std::uint8_t flag2,
                          const QString& newLockCode, const QString& authorisation);
    // Result codes: 0 verified, else the server's code (119 when nothing usable came back).
    std::int32_t VerifyUser(std::uint32_t userID, const QString& text, bool useLockCode);
    std::int32_t VerifyToken(const QString& userName, const std::uint8_t token[TokenLength]);
    bool SetUserDisabled(std::uint32_t userID, std::uint8_t flag);
    bool LogoffUser(std::uint32_t sessionKey);
    bool SetLastReadMessage(std::uint32_t userID, std::uint32_t messageID);

    int CountSessionsOfUser(std::uint32_t userID) const;
    TScadaUserInfo* FindSessionByName(const QString& userName) const;
    std::uint8_t TokenByte(int index) const;
    // The text's UTF-8 bytes enciphered with the connection's password key and server blob.
    TByteBuffer EncryptPassword(const QString& text);

    // The server's notices of sessions and users ('U'11, 'U'58, 'U'60, 'U'62).
    void HandleUserMessage(TScadaConnection* connection, TScadaReply* reply);
    void UpdateLoggedInSession(std::uint32_t clientID, std::uint32_t sessionKey, std::uint32_t userID,
                               const QString& userName, bool reset);

    TScadaConnection* Connection;
    std::int32_t FirstSessionHidden = 0;
    std::array<std::uint8_t, TokenLength> UnlockToken{};
    // The server's result code for the last password, lock-code or account request it refused;
    // 0 when that request was taken or could not be sent.
    std::int32_t LastRefusal = 0;
    std::vector<std::unique_ptr<TLoggedInSession>> LoggedInUsers;
    std::vector<std::unique_ptr<TScadaUserInfo>> Sessions;

protected:
    // Hooks for the session layer; empty here.
    virtual void UserAdded(const QString& /*userName*/, const QString& /*fullName*/) {}
    virtual void SessionUserChanged(const QString& /*userName*/, int /*flag*/) {}
    virtual void SessionsChanged() {}

private:
    // Kind 1 of a 'U'11 notice ends the sessions with that key, kind 2 makes them active.
    void ApplySessionNotice(std::uint32_t sessionKey, std::uint8_t kind);
    // Frees the `Sessions` records the predicate picks, from the last to the first; the
    // connection forgets a record it points at.
    template <typename Pred>
    void RemoveSessions(Pred pick);
    // Adds a secret text to the tree as enciphered bytes.
    void AddSecret(TKPTObject& tree, std::uint16_t id, const QString& text);
    // Sends the tree with the payload and waits; true when the answer's code is 8.
    bool SendTreeForSuccess(std::vector<std::uint8_t>& payload, const TKPTObject& tree);
    bool SendForSuccess(const std::vector<std::uint8_t>& payload);
    std::int32_t SendVerification(std::vector<std::uint8_t>& payload, const TKPTObject& tree, bool takeToken);
};
