/*
 * Sets up a panel bound to a client session on a fake server, with a scratch registry and a host
 * whose answers the test chooses. SetUp builds core, session and panel in that order. A test then
 * normally calls Link, adds terminals, calls MakeReady where the lists must count as loaded, and
 * calls Open to bind the panel and prepare a mode. What the panel asks or shows ends up in the
 * lists of FakePanelHost.
 */
#pragma once
#include "client/VuskClient.h"

#include "sessionui/PanelCanServer.h"

#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "sessionui/PanelCanServerHost.h"
#include "platform/sys/Registry.h"
#include "protocol/ScadaUserInfo.h"
#include "tests/client/ClientFixtures.h"
#include "tests/client/FakeSessionHost.h"

#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>
#include <memory>

// The core unit's start and end (app/CoreGlobals.h, whose font name clashes with the session's).
void StartCoreUnit();
void ShutdownCoreUnit();

// The panel's surroundings as a test decides them; records what the panel shows.
class FakePanelHost : public IPanelCanServerHost {
public:
    struct FileAsk {
        FileDialog Kind;
        QString Filter, DefaultExtension;
    };
    bool Admin = false;
    std::int32_t Level = 20;
    std::deque<QString> ChosenFiles; // an empty queue cancels
    std::vector<FileAsk> FileAsks;
    bool Answer = true;
    std::vector<QString> Questions, Messages;
    std::vector<std::pair<QString, int>> Popups;

    bool IsUserAdmin() override { return Admin; }
    std::int32_t MainUserLevel() override { return Level; }
    bool ChooseFile(FileDialog kind, const QString& filter, const QString& extension, QString& path) override
    {
        // Recorded before the queue is looked at, so a cancelled dialog counts as an ask too; path
        // is then left untouched.
        FileAsks.push_back({kind, filter, extension});
        if (ChosenFiles.empty())
            return false;
        path = ChosenFiles.front();
        ChosenFiles.pop_front();
        return true;
    }
    bool ChoosePicture(QString&) override { return false; }
    bool AskYesNo(std::int16_t, const QString& message) override
    {
        Questions.push_back(message);
        return Answer;
    }
    void ShowMessage(const QString& text) override { Messages.push_back(text); }
    void ShowPopup(const QString& text, int kind) override { Popups.emplace_back(text, kind); }
};

// A panel bound to a session on the fake server, with the program's texts and images, a scratch
// registry and the stand-ins of the application.
class PanelFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        // Set before the core and the session exist, so that what they keep in the registry lands
        // in the temporary folder.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        session = std::make_unique<TVuskClient>();
        LinkToFakeServer(*session, server);
        // One second bounds the wait in tests where the server deliberately gives no answer.
        session->RequestTimeoutMs = 1000;
        session->AnswerWaitMs = 1000;
        session->ServerInfo.ProtocolVersion = 146;
        session->RegistryRoot = IVuskSessionHost::RootCurrentUser;
        user.Level = user.MaxLevel = 50;
        host.LocalLevel = 50;
        session->Session = &user;
        panel = std::make_unique<TPanelCanServer>();
        panel->Host = &panelHost;
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the panel holds the session it was bound to,
        // so it goes first, and the core outlives both. The registry folders are reset last.
        panel.reset();
        if (session)
            session->Online = false;
        session.reset();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    // A link to the fake server (the session stays offline).
    void Link() { ASSERT_TRUE(Connect(*session)); }
    // Ready as the panel sees it: link up and the lists loaded.
    void MakeReady()
    {
        // Only the flags are set; nothing is loaded from the server, so the lists hold just what
        // the test added.
        session->LinkUp = true;
        session->Terminals->Valid = true;
        session->ParametersClient->ValuesReceived = true;
    }
    void SetLevel(std::int32_t level)
    {
        user.Level = user.MaxLevel = level;
        host.LocalLevel = level;
    }
    TTerminalDeviceData* AddOnlineTerminal(std::uint16_t number, std::int32_t state = TTerminalDeviceData::StateOnline)
    {
        auto& replica = *TVuskClientCanTerminals::Of(session.get());
        // The terminal is filled in between BeginUpdate and EndUpdate, so the change is closed
        // only once name, state and limit are complete. The list keeps the terminal; callers get a
        // plain pointer for later changes.
        replica.BeginUpdate();
        TTerminalDeviceData* terminal = AddTerminal(replica, number);
        terminal->Name = QStringLiteral("Terminal %1").arg(number);
        terminal->Online = state == TTerminalDeviceData::StateOnline;
        terminal->ConnectionState = state;
        terminal->Limit = 24999;
        replica.EndUpdate();
        return terminal;
    }
    // Bound and prepared as the properties dialog does it.
    QTabWidget* Open(std::int32_t mode)
    {
        // The first message carries the session as a pointer in its WParam and binds the panel.
        // The second prepares the mode and returns the tab widget as an integer, hence the cast
        // back. Binding has to come first.
        panel->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session.get()), 0);
        return reinterpret_cast<QTabWidget*>(
            panel->Messages().SendMessage(TPanelCanServer::PanelCommandMessage, TPanelCanServer::PrepareCommand, mode));
    }
    bool TabShown(QWidget* page) const { return panel->PropPages->isTabVisible(panel->PropPages->indexOf(page)); }
    QString Text(std::int32_t id) const { return core->GetText(id); }

    QTemporaryDir folder;
    std::unique_ptr<TVuskCore> core;
    FakeSessionHost host;
    FakePanelHost panelHost;
    fake::FakeServer server;
    TScadaUserInfo user;
    // Declared after the user, server and host it refers to, so these are still alive when it is
    // destroyed.
    std::unique_ptr<TVuskClient> session;
    std::unique_ptr<TPanelCanServer> panel;
};
