#pragma once
#include "tests/support/TypedKeys.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/ServerHandlerParameters.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "localdb/SysDB.h"
#include "localdb/TableUnits.h"
#include "platform/rtl/FormatSettings.h"
#include "protocol/ScadaClientUsers.h"
#include "tests/client/ClientFixtures.h"
#include "tests/client/FakeSessionHost.h"
#include "demo/server/OpenServer.h"
#include "tests/support/SampleSysDB.h"
#include "views/editor/FrameParsValueEdit.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// The application core as the editor sees it: texts (from the core when one is made, else the
// ids the test gives) and the popups shown.
class EditorCore : public IClientCore {
public:
    EditorCore() { SetClientCore(this); }
    ~EditorCore() override { SetClientCore(nullptr); }

    std::map<std::int32_t, QString> Texts;
    std::vector<QString> Popups;

    void SubscribeEvent(std::uint8_t, TEventCallback, void*) override {}
    void UnsubscribeEvents(void*) override {}
    void NotifyEvent(std::uint32_t, std::uint8_t, std::uint8_t, std::intptr_t) override {}
    QString GetText(std::int32_t textId) const override
    {
        if (VuskCore)
            return VuskCore->GetText(textId);
        const auto found = Texts.find(textId);
        return found != Texts.end() ? found->second : QStringLiteral("#%1").arg(textId);
    }
    void ShowPopupMessage(const QString& text, int, const QString&) override { Popups.push_back(text); }
};

// A session of protocol 141 on the fake server with the sample definitions database, a terminal
// (4) with three groups (10, 11, 12) and a logged-in station user; the test makes the parameter
// definitions it needs and answers the editor's dialog.
class EditorFixture : public ::testing::Test {
protected:
    static constexpr std::uint32_t Terminal = 4;

    EditorCore core;
    FakeSessionHost host;
    fake::FakeServer server;
    QTemporaryDir folder;
    std::unique_ptr<TSysDB> sysdb;
    std::unique_ptr<TVuskClient> session;
    TImplScadaGroupItem* a = nullptr;
    TImplScadaGroupItem* b = nullptr;
    TImplScadaGroupItem* c = nullptr;
    std::vector<TDefParameter*> definitions;
    // The definitions the groups are bound to: the last one made for each ParID.
    class BoundDefinitions : public IParameterList {
    public:
        std::vector<TDefParameter*>* defs = nullptr;
        void SetFilter(std::uint32_t, std::uint32_t) override {}
        void Refresh() override {}
        std::int32_t Count() const override { return static_cast<std::int32_t>(defs->size()); }
        const TDefParameter* Item(std::int32_t index) const override { return (*defs)[static_cast<std::size_t>(index)]; }
        const TDefParameter* FindByParID(std::uint32_t parId) const override
        {
            for (auto it = defs->rbegin(); it != defs->rend(); ++it)
                if ((*it)->ParID == parId)
                    return *it;
            return nullptr;
        }
        const TDefParameter* FindByPN(std::uint16_t) const override { return nullptr; }
    } boundDefinitions;
    std::function<int(QDialog&)> onDialog;
    int valueMessages = 0; // each value comes in a later message
    TDialogRunner previousRunner;
    rtl::FormatSettings previousFormats;

    void SetUp() override
    {
        boundDefinitions.defs = &definitions;
        core.Texts[2492] = QStringLiteral("%1 not written");
        previousFormats = rtl::DefaultFormatSettings();
        rtl::DefaultFormatSettings() = rtl::FormatSettings();
        const QString copy = folder.filePath(QStringLiteral("sysDB.sqlite"));
        ASSERT_TRUE(CopySampleSysDB(copy));
        sysdb = std::make_unique<TSysDB>(true, copy);
        sysdb->SetLanguage(2);
        previousRunner = SetDialogRunner([this](QDialog& dialog) { return onDialog ? onDialog(dialog) : mrCancel; });
        host.LocalLevel = 40;
    }

    void TearDown() override
    {
        SetDialogRunner(previousRunner);
        if (session)
            session->Online = false;
        session.reset();
        for (TDefParameter* def : definitions)
            def->Release();
        sysdb.reset();
        rtl::DefaultFormatSettings() = previousFormats;
    }

    void StartSession(std::uint16_t protocol = 141)
    {
        ServeOpenServer(server, {}, protocol);
        session = MakeSession<TVuskClient>(server, protocol);
        session->ServerInfo.LoginRequired = false;
        session->LoginPanelWaitMs = 0;
        session->RequestTimeoutMs = 500;
        session->AnswerWaitMs = 500;
        ASSERT_TRUE(Connect(*session));
        // The login runs on its own: let its answer arrive (it adds the anonymous session and
        // drops named ones), then the test decides who is logged in.
        PumpFor([this] { return !session->UsersClient->Sessions.empty(); }, 10000);
        session->UsersClient->ClearSessions(true);
        session->ServerInfo.ProtocolVersion = protocol;
        session->Terminals->Valid = true;
        session->ParametersClient->ValuesReceived = true;
        AddStationUser(7, QStringLiteral("anna"));
        session->Session = session->UsersClient->Sessions.front().get();
        TImplScadaGroupsList* list = session->ParametersClient->GetOrCreateTerminalGroups(Terminal);
        a = list->GetOrAddServerGroup(Terminal, 10, 0);
        b = list->GetOrAddServerGroup(Terminal, 11, 0);
        c = list->GetOrAddServerGroup(Terminal, 12, 0);
        for (TImplScadaGroupItem* group : {a, b, c}) {
            group->Kind = 1;
            group->DefParameters = &boundDefinitions;
        }
    }

    void AddStationUser(std::uint32_t id, const QString& name, std::int32_t level = 50, std::uint32_t rights = 0)
    {
        auto user = std::make_unique<TScadaUserInfo>();
        user->UserID = id;
        user->UserName = name;
        user->Level = level;
        user->MaxLevel = level;
        user->Rights = rights;
        session->UsersClient->Sessions.push_back(std::move(user));
    }

    // The terminal's boards: node 12 (device type 4) with sub-device 3 (type 5), node 7 (type 6)
    // with sub-device 1 (type 13), node 130 (type 8).
    void AddBoards()
    {
        TTerminalDeviceData* terminal = AddTerminal(*TVuskClientCanTerminals::Of(session.get()), Terminal);
        AddDevice(*terminal, 0xFF0C, 4);
        AddDevice(*terminal, 0x030C, 5);
        AddDevice(*terminal, 0xFF07, 6);
        AddDevice(*terminal, 0x0107, 13);
        AddDevice(*terminal, 0xFF82, 8);
        // A terminal that arrives binds its groups to the database's lists: the test's stay.
        for (TImplScadaGroupItem* group : {a, b, c})
            group->DefParameters = &boundDefinitions;
    }

    TDefUnit* Unit(std::int32_t id) const { return static_cast<TDefUnit*>(sysdb->Units->FindByID(id)); }

    // A parameter definition of its own, freed with the fixture.
    TDefParameter* Def(std::uint32_t parId, std::uint16_t typedefWord, double min = 0, double max = 100,
                       std::int32_t systemUnit = 0)
    {
        auto* def = new TDefParameter();
        def->AddRef();
        def->ParID = parId;
        def->PN = static_cast<std::uint16_t>(parId);
        def->Typedef = typedefWord;
        def->Typed = true;
        def->Min = min;
        def->Max = max;
        def->Factor = 1.0;
        if (systemUnit) {
            def->SetSystemUnit(Unit(systemUnit));
            def->SystemUnitID = systemUnit;
        }
        definitions.push_back(def);
        return def;
    }

    void SetValue(TImplScadaGroupItem* group, const TDefParameter* def, double x)
    {
        bkv::parvalue::TParValue3 value{};
        bkv::parvalue::TParValue3::create_numeric(def->GetContentType(), 0, 1000, &value, def->Factor, x);
        const double receivedAt = 45000.0 + ++valueMessages;
        StoreParValue(*group->Values, def->ParID, value, {receivedAt, receivedAt, NextReceiveOrder()});
    }

    // The server takes ('P'13) or refuses ('P'12) every change set.
    void AnswerChangeSets(std::uint8_t code) { server.Reply('P', 17, fake::Message('P', code, QByteArray(4, 0))); }

    // The value text the frame's entry shows inside a running dialog.
    static QLineEdit* ValueBox(QDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("txtValue")); }
};
