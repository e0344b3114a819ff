#pragma once
#include "tests/protocol/ConnectionFixtures.h"

#include "foundation/BufferCipher.h"
#include "model/KPTObject.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/Registry.h"
#include "protocol/ScadaClientUsers.h"

#include <QTemporaryDir>
#include <deque>
#include <optional>

// The terminal replica's stand-in: counts how often going online asked for the terminal list.
class TCountingReplica : public TScadaTerminalReplica {
public:
    int Requests = 0;
    void RequestTerminals() override { ++Requests; }
};

// The session layer's stand-in: keeps the session records in a real users client, answers the
// credential questions from a script and records the other hooks.
class TLoginSession : public TScadaTCPConnection {
public:
    struct Credentials {
        QString user;
        QString password;
    };

    TLoginSession()
    {
        auto replica = std::make_unique<TCountingReplica>();
        Replica = replica.get();
        CanTerminals = std::move(replica);
        Users = std::make_unique<TScadaClientUsers>(this);
    }
    ~TLoginSession() override
    {
        StopWorker();
        Users.reset();
    }

    TCountingReplica* Replica = nullptr;
    std::unique_ptr<TScadaClientUsers> Users;
    // One entry per question; none left (or an empty entry) means the user gave nothing.
    std::deque<std::optional<Credentials>> Answers;
    std::vector<bool> SilentAsked;
    int ShowLoginStateCalls = 0;
    QStringList StoredUsers;

    bool HandleUserInfo(std::unique_ptr<TScadaUserInfo> info) override
    {
        Users->AddSession(std::move(info));
        SelectSessionUser();
        return true;
    }
    int SelectSessionUser() override
    {
        Session = nullptr;
        for (const auto& record : Users->Sessions)
            if (record->UserName == UserName)
                Session = record.get();
        return 0;
    }
    bool GetLoginCredentials(QString& user, QString&, bool silentFirst, QString& password) override
    {
        SilentAsked.push_back(silentFirst);
        if (Answers.empty())
            return false;
        const std::optional<Credentials> answer = Answers.front();
        Answers.pop_front();
        if (!answer)
            return false;
        user = answer->user;
        password = answer->password;
        return true;
    }
    void ShowLoginState() override { ++ShowLoginStateCalls; }
    void StoreLoginUser(const QString& name) override { StoredUsers << name; }
};

// The main form as the connection reports to it: every WM_APP+100 it gets.
class MainFormRecorder {
public:
    std::vector<std::pair<sys::WParam, sys::LParam>> Failures;
    // Notices of connections that stay as they are.
    std::vector<std::pair<sys::WParam, sys::LParam>> Notices;

    MainFormRecorder()
        : target([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
              if (message == TScadaConnection::ConnectionMessage)
                  Failures.emplace_back(wParam, lParam);
              else if (message == TScadaConnection::ConnectionNoticeMessage)
                  Notices.emplace_back(wParam, lParam);
              return sys::LResult(0);
          })
    {
        sys::SetMainFormTarget(&target);
    }
    ~MainFormRecorder() { sys::SetMainFormTarget(nullptr); }

private:
    sys::MessageTarget target;
};

// Points the settings registry at an empty folder for the life of the object.
class ScratchRegistry {
public:
    ScratchRegistry() { sys::SetRegistryFolders(folder.path(), folder.path()); }
    ~ScratchRegistry() { sys::SetRegistryFolders(QString(), QString()); }

private:
    QTemporaryDir folder;
};

// The '?'2 server information of a server speaking protocol major.minor.
inline QByteArray GreetingTree(std::uint16_t major, std::uint16_t minor, bool loginRequired, const QByteArray& blob)
{
    TKPTObject tree;
    QByteArray words(13, 0);
    words.replace(0, 2, fake::U16(147)); // the server's own version 147.5
    words.replace(2, 2, fake::U16(5));
    words.replace(4, 2, fake::U16(major));
    words.replace(6, 2, fake::U16(minor));
    words[12] = loginRequired ? 1 : 0;
    tree.AddData(6, words.constData(), 13);
    tree.AddString(2, QStringLiteral("Plant server"));
    tree.AddString(4, QStringLiteral("Greenhouse 4"));
    const QByteArray number = fake::U32(4711) + fake::U32(0);
    tree.AddData(3, number.constData(), 8);
    tree.AddData(5, blob.constData(), static_cast<std::uint32_t>(blob.size()));
    return tree.SaveToBytes();
}

inline std::uint32_t WordAt(const QByteArray& bytes, int offset)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// The payload the server answers a hello with: accepted (code 8) or refused with a result code.
inline QByteArray HelloAnswerPayload(bool accepted, std::uint32_t word, std::uint8_t writeBits = 3)
{
    QByteArray p = fake::Message('U', accepted ? 8 : 9, QByteArray(9, 0));
    p.replace(3, 4, fake::U32(word));
    p[7] = static_cast<char>(writeBits);
    return p;
}

// The 47-byte form with a new session id and key.
inline QByteArray HelloAnswerWithSession(std::uint32_t userKey, std::uint32_t sessionID, const QByteArray& key)
{
    QByteArray p = HelloAnswerPayload(true, userKey);
    p += fake::U32(sessionID);
    p += key;
    return p;
}

// The deciphered password of a login request (node 14), or empty.
inline QByteArray DecipherNode(const QByteArray& stream, std::uint16_t id, const QByteArray& blob,
                               std::uint8_t* type = nullptr)
{
    TKPTObject tree;
    tree.LoadFromBytes(stream);
    const TKPTNode* node = tree.FindChild(id);
    if (!node)
        return {};
    if (type)
        *type = node->Type;
    TByteBuffer data = TByteBuffer::FromBytes(node->Data(), static_cast<std::int32_t>(node->Size()));
    EncryptBufferRC4(data, LoginPasswordKey(), TByteBuffer::FromBytes(blob.constData(), static_cast<std::int32_t>(blob.size())));
    return QByteArray(reinterpret_cast<const char*>(data.Data()), data.Length());
}

// An accepted login answer of 13 or 40 bytes.
inline QByteArray LoginAccepted(int length, std::uint8_t level, std::uint8_t maxLevel, std::uint32_t userID)
{
    QByteArray p = fake::Message('U', 8, QByteArray(length - 2, 0));
    p[7] = static_cast<char>(level);
    p[8] = static_cast<char>(maxLevel);
    p.replace(9, 4, fake::U32(userID));
    if (length == 40) {
        p.replace(13, 4, fake::U32(0x1F));
        p.replace(17, 4, fake::U32(30));
        p[21] = 4;
        p[22] = 5;
        p[23] = 0x01;
        p.replace(24, 4, fake::U32(77));
        p.replace(28, 4, fake::U32(88));
        p.replace(32, 4, fake::U32(99));
        p.replace(36, 4, fake::U32(0xC0FFEE));
    }
    return p;
}

inline QByteArray NamesTree(const QString& user, const QString& full)
{
    TKPTObject tree;
    tree.AddString(12, user);
    tree.AddString(10, full);
    return tree.SaveToBytes();
}
