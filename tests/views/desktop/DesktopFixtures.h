#pragma once
#include "tests/app/ContentFixtures.h"
#include "tests/app/FormNodes.h"
#include "tests/app/ServerFixtures.h"
#include "demo/server/FakeFormRecords.h"

#include "app/core/FloatPanel.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "client/TerminalsList.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "client/FormsList.h"
#include "client/ObjectsPerFormList.h"
#include "client/VuskClientTables.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/MainForm.h"
#include "views/desktop/FormDesktop.h"

#include <QApplication>
#include <QFrame>
#include <QScrollArea>

// A frame the desktop hosts: it records the numbered messages it is handed and keeps a copy of
// the view record.
class TRecordingFrame : public QFrame, public IMessageForm {
public:
    explicit TRecordingFrame(QObject* owner)
        : QFrame(qobject_cast<QWidget*>(owner)),
          messages([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
              received.push_back(m);
              if (m == sys::WM_APP + 505 && l == 0) {
                  record = *reinterpret_cast<const TViewOpenRecord*>(w);
                  // Made: the panel may end its opening animation.
                  SendFormMessage(parent(), sys::WM_APP + 532, reinterpret_cast<sys::WParam>(this), 0);
              }
              if (m == sys::WM_APP + 505 && l == 1)
                  syncGroups.push_back(static_cast<std::int32_t>(w));
              if (m == sys::WM_APP + 421 && w == 3)
                  return OnStore ? OnStore() : 0;
              return 0;
          })
    {
        resize(300, 200);
    }
    sys::MessageTarget& Messages() override { return messages; }
    int Count(unsigned message) const { return static_cast<int>(std::count(received.begin(), received.end(), message)); }

    std::vector<unsigned> received;
    std::vector<std::int32_t> syncGroups;
    TViewOpenRecord record;
    // How the frame stores itself as a form when asked: the new form's ID, 0 when not stored.
    std::function<sys::LResult()> OnStore;

private:
    sys::MessageTarget messages;
};

// The host with a registry that keeps what the desktop writes, and the user's place setting.
class TDesktopTestHost : public TServerTestHost {
public:
    bool RememberDesktopLocation() const override { return Remember; }
    void WriteRegistryValue(int root, const QString& keyPath, const QString& name, const rtl::Variant& value) override
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root == RootCurrentUser ? sys::HKEY_CURRENT_USER : sys::HKEY_LOCAL_MACHINE);
        if (registry.OpenKey(keyPath, true))
            ::WriteRegistryValue(&registry, name, value);
    }
    bool Remember = true;
};

// What every desktop test needs around the desktop: the desktop registered, frames of the hosted
// views that record what they get, a main window that answers for the explorer's root, the user
// in charge nameless. Undone when it goes.
class TDesktopTestBench {
public:
    explicit TDesktopTestBench(TVuskTreeView* tree)
    {
        RegisterDesktopView();
        for (std::int32_t id : {200, 201, 202, 203, 204}) {
            TViewerObjectDef* entry = FindViewerObjectDef(id);
            saved.emplace_back(id, entry ? entry->ViewClass : TViewClass{});
            RegisterViewerObject(id, {[](QObject* owner) -> QObject* { return new TRecordingFrame(owner); }, false});
        }
        previousTarget = sys::MainFormTarget();
        mainTarget = std::make_unique<sys::MessageTarget>([this, tree](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
            mainMessages.push_back({m, w, l});
            if (m == sys::WM_APP + 416)
                return reinterpret_cast<sys::LResult>(static_cast<TBaseNode*>(tree->Root()));
            return previousTarget ? previousTarget->SendMessage(m, w, l) : 0;
        });
        sys::SetMainFormTarget(mainTarget.get());
        savedSettings = CurrentUserSettings;
        CurrentUserSettings.UserName.clear();
    }
    ~TDesktopTestBench()
    {
        sys::SetMainFormTarget(previousTarget);
        for (auto& [id, viewClass] : saved)
            if (TViewerObjectDef* entry = FindViewerObjectDef(id))
                entry->ViewClass = viewClass;
        CurrentUserSettings = savedSettings;
    }
    int MainCount(unsigned message) const
    {
        int n = 0;
        for (const auto& m : mainMessages)
            n += m.Message == message ? 1 : 0;
        return n;
    }

    struct TMainMessage {
        unsigned Message;
        sys::WParam WParam;
        sys::LParam LParam;
    };
    std::vector<TMainMessage> mainMessages;

private:
    sys::MessageTarget* previousTarget = nullptr;
    std::unique_ptr<sys::MessageTarget> mainTarget;
    std::vector<std::pair<std::int32_t, TViewClass>> saved;
    TUserSettings savedSettings;
};

// The desktop as the tests find it once a form opened, and its current view's panels.
struct TDesktopProbe {
    QPointer<TfrmDesktop> desktop;

    TfrmDesktop* Find()
    {
        if (!desktop)
            desktop = dynamic_cast<TfrmDesktop*>(FindViewerObjectDef(103)->Instance.data());
        return desktop;
    }
    std::vector<TVuskFloatPanel*> Panels() const
    {
        if (!desktop || !desktop->Current())
            return {};
        return {desktop->Current()->Panels->begin(), desktop->Current()->Panels->end()};
    }
    bool Settled() const
    {
        for (TVuskFloatPanel* panel : Panels())
            if (panel->Busy())
                return false;
        return true;
    }
};

// A ready server with a user forms host and the desktop's bench.
class DesktopFixture : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        host.reset();
        host = std::make_unique<TDesktopTestHost>();
        bench = std::make_unique<TDesktopTestBench>(tree.get());
        server = AddServerNode(0x10001);
        server->Caption = QStringLiteral("Kas Noord");
        SetServerReady(server, true);
        forms = AddFormsHost(server, TNodeHost::UserForms);
    }
    void TearDown() override
    {
        delete probe.desktop.data();
        bench.reset();
        for (TNodeServer* node : TopServers())
            node->Session()->LinkUp = false;
        ServerFixture::TearDown();
    }

    // A form of the server's Forms list and its node below the host.
    static TNodeForm* AddForm(TNodeHost* below, std::int32_t id, std::uint16_t type, const QString& name)
    {
        return AddFormNode(below, id, type, name, id + 1000);
    }
    // Opens the form as the explorer does and pumps until its panel has grown.
    void Open(TNodeForm* node)
    {
        node->Open();
        desktop = probe.Find();
        ASSERT_NE(desktop, nullptr);
        mainWindow->MainForm()->show();
        mainWindow->MaximizeMdiChild(desktop);
        PumpFor([&] { return probe.Settled(); }, 3000);
    }
    std::vector<TVuskFloatPanel*> Panels() const { return probe.Panels(); }
    int MainCount(unsigned message) const { return bench->MainCount(message); }
    static TRecordingFrame* FrameOf(TVuskFloatPanel* panel) { return dynamic_cast<TRecordingFrame*>(panel->HostedView()); }

    std::unique_ptr<TDesktopTestBench> bench;
    TDesktopProbe probe;
    TNodeServer* server = nullptr;
    TNodeHost* forms = nullptr;
    TfrmDesktop* desktop = nullptr;
};
