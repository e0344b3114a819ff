/*
 * Puts sessions, operators and user settings straight into the state a menu test needs, so the
 * menus can be driven without a real log-in. SetUp makes the window and then fixes the
 * station-wide levels; a test next adds servers and operators, calls Activate and BecomeCurrent,
 * and reads the menus. AnswerPasswords plays the person at the modal prompts. TearDown takes the
 * prompt answerer and the hand-made session state away before the window goes.
 */
#pragma once
#include "MainWindowFixtures.h"
#include "ServerFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalsList.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/support/EventPump.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

// A main window whose explorer holds server nodes made ready in memory (no link) or connected to
// a fake server, with operators logged in on them.
class OperatorMenuFixture : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        MakeForm();
        form->resize(1200, 700);
        // These globals are shared with the code under test, so they are set again for each test:
        // station level 20, management mode off.
        StationUserLevel = 20;
        EffectiveUserLevel = 0;
        CurrentUserSettings.DefaultUserLevel = -1;
        CurrentUserSettings.DefaultMgmtMode = false;
    }
    void TearDown() override
    {
        SetDialogRunner({});
        // Done before form.reset(), so that closing the window meets no hand-set user or link on
        // these sessions.
        for (TVuskClient* session : inMemory) {
            session->Session = nullptr;
            session->LinkUp = false;
        }
        form.reset();
        MainWindowFixture::TearDown();
    }

    // A server node whose session counts as ready without a link.
    TVuskClient& ReadyServer(std::int32_t id, std::uint16_t protocol, bool loginRequired = false)
    {
        TVuskClient& session = *AddServerNode(id)->Session();
        session.ServerInfo.ProtocolVersion = protocol;
        session.ServerInfo.LoginRequired = loginRequired;
        session.LinkUp = true;
        session.Terminals->Valid = true;
        session.ParametersClient->ValuesReceived = true;
        inMemory.push_back(&session);
        return session;
    }
    // A server node connected to a fake server of protocol 141 that demands no login.
    TVuskClient& ConnectedServer(std::int32_t id, fake::FakeServer& server)
    {
        ServeOpenServer(server, {{1, QStringLiteral("Kas 1")}});
        TVuskClient& session = *AddServerNode(id)->Session();
        session.Port = server.Port();
        session.Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session.SetOnline(true);
        // EXPECT rather than ASSERT, whose bare return does not compile in a function with a
        // result; after a time-out the session comes back unready.
        EXPECT_TRUE(PumpUntil([&] { return session.IsReady(); }, 4000))
            << session.LoginState.load() << " link " << session.LinkUp.load() << " fail " << session.FailureCode.load()
            << " terminals " << session.Terminals->Valid << " frames " << server.Received().size();
        return session;
    }
    static TScadaUserInfo* AddOperator(TVuskClient& session, std::uint32_t id, const QString& userName,
                                       const QString& fullName, std::uint8_t flags = 0)
    {
        auto entry = std::make_unique<TScadaUserInfo>();
        entry->UserID = id;
        entry->UserName = userName;
        entry->FullName = fullName;
        entry->AccountFlags = flags;
        entry->Level = 50;
        entry->MaxLevel = 50;
        // Taken before the move, the pointer stays good while Sessions grows, since the vector
        // moves owners and not entries. The caller must still assign it to session.Session to make
        // it the session's own user.
        TScadaUserInfo* made = entry.get();
        session.UsersClient->Sessions.push_back(std::move(entry));
        return made;
    }
    void Activate(TVuskClient& session)
    {
        form->SetActiveConnection(sys::WM_APP + 410, reinterpret_cast<sys::WParam>(&session), 0);
    }
    // The operator whose settings are current.
    static void BecomeCurrent(const QString& userName)
    {
        AddUserSettings(userName, userName);
        SwitchUserSettings(userName, true);
    }

    // Answers every password prompt with `typed` and OK (or Cancel); counts the prompts.
    void AnswerPasswords(const QString& typed, bool ok = true)
    {
        // `typed` and `ok` are copied because the runner outlives this call. A later call replaces
        // the runner but leaves `prompts` adding up.
        SetDialogRunner([this, typed, ok](QDialog& dialog) {
            ++prompts;
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit")))
                edit->setText(typed);
            const QString caption = VuskCore->GetText(ok ? 10110 : 10111);
            // The button is found by its caption; a dialog without it is left unclicked.
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == caption) {
                    button->click();
                    break;
                }
            return 0;
        });
    }

    static QStringList Captions(const QMenu* menu)
    {
        QStringList captions;
        for (const QAction* item : menu->actions())
            if (!item->isSeparator())
                captions << item->text();
        return captions;
    }

    std::vector<TVuskClient*> inMemory;
    int prompts = 0;
};
