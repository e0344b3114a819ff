#pragma once
#include "reports/report/ReportRegistration.h"
#include "reports/wizards/WizardRegistration.h"
#include "AppFixtures.h"

#include "app/explorer/ExplorerNode.h"
#include "app/mainwindow/MainForm.h"
#include "app/mainwindow/MainSessionHost.h"
#include "app/core/MessageForm.h"
#include "app/explorer/NodeServer.h"
#include "app/core/PopupMessages.h"
#include "app/core/SettingsRegistry.h"
#include "tests/support/FixtureViews.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/VuskTreeView.h"
#include "app/core/XmlSettings.h"
#include "client/VuskClient.h"
#include "tests/support/SampleSysDB.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>

// The number of the program's own message n.
constexpr unsigned App(unsigned n)
{
    return sys::WM_APP + n;
}

// A view that records the numbered messages it gets and may refuse to close.
class TRecordingView : public QWidget, public IMessageForm {
public:
    struct TMessage {
        unsigned Message;
        sys::WParam WParam;
        sys::LParam LParam;
    };
    TRecordingView()
        : target([this](unsigned message, sys::WParam wParam, sys::LParam lParam) {
              received.push_back({message, wParam, lParam});
              return sys::LResult(0);
          })
    {
    }
    sys::MessageTarget& Messages() override { return target; }
    std::vector<unsigned> Codes(unsigned message) const
    {
        std::vector<unsigned> codes;
        for (const TMessage& m : received)
            if (m.Message == message)
                codes.push_back(static_cast<unsigned>(m.WParam));
        return codes;
    }

    bool RefuseClose = false;
    std::vector<TMessage> received;
    std::function<void()> OnClose;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (RefuseClose) {
            event->ignore();
            return;
        }
        if (OnClose)
            OnClose();
        event->accept();
    }

private:
    sys::MessageTarget target;
};

// The core in its default language, scratch registry and settings file, the sample definitions
// database copied into the scratch folder and the program's views registered; the main window is
// made by the test.
class MainWindowFixture : public CoreFixture {
protected:
    void SetUp() override
    {
        CoreFixture::SetUp();
        MakeCore();
        sysDBCopy = folder.filePath("sysDB.sqlite");
        ASSERT_TRUE(CopySampleSysDB(sysDBCopy));
        TfrmMain::SetSysDBPath(sysDBCopy);
        SetXmlSettingsFolder(folder.filePath("xml"));
        EffectiveUserLevel = 0;
        RegisterFixtureViews();
        RegisterWizardViews();
        RegisterReportView();
        RegisterNodeType(TNodeServer::NodeKind, NodeClassOf<TNodeServer>(), 2003);
        sessionHost = std::make_unique<TMainSessionHost>();
    }

    void TearDown() override
    {
        form.reset();
        sessionHost.reset();
        delete PopupStrip();
        TfrmMain::SetSysDBPath(QString());
        SetXmlSettingsFolder(QString());
        SetMachineViewerKey(QString());
        CoreFixture::TearDown();
    }

    TfrmMain& MakeForm()
    {
        // The station has one main window: the one before goes first, with the process-wide
        // state it holds, before the next one makes its own.
        form.reset();
        form = std::make_unique<TfrmMain>();
        return *form;
    }

    void WriteXml(const QByteArray& sections)
    {
        QDir().mkpath(folder.filePath("xml"));
        QFile file(folder.filePath("xml/ZurArovoViewer.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<?xml version=\"1.0\"?>\n<ZurArovoViewer>" + sections + "</ZurArovoViewer>");
    }

    // Writes a value below the current user's root at an absolute key path.
    static void WriteValue(const QString& key, const QString& name, const rtl::Variant& value,
                           sys::HKEY root = sys::HKEY_CURRENT_USER)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root);
        ASSERT_TRUE(registry.OpenKey(key, true));
        WriteRegistryValue(&registry, name, value);
        registry.CloseKey();
    }
    static bool ValueExists(const QString& key, const QString& name, sys::HKEY root = sys::HKEY_CURRENT_USER)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(root);
        return registry.OpenKey(key, false) && registry.ValueExists(name);
    }
    static std::int32_t ReadInteger(const QString& key, const QString& name)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
        EXPECT_TRUE(registry.OpenKey(key, false));
        return registry.ReadInteger(name);
    }
    static QString ViewerKey(const QString& below)
    {
        return GetRegKeyViewer(sys::HKEY_CURRENT_USER) + below;
    }

    // A server node in the window's explorer, numbered without loading settings.
    TNodeServer* AddServerNode(std::int32_t id)
    {
        TVuskTreeView* tree = form->ExplorerTree();
        auto* node = new TNodeServer(tree->Root());
        node->TBaseNode::SetID(id);
        node->Session()->SetServerID(id);
        tree->AddNode(tree->Root()->Children.get(), node);
        return node;
    }

    TRecordingView* AddView()
    {
        auto* view = new TRecordingView;
        form->AddMdiChild(view);
        view->show();
        return view;
    }

    QStringList PopupTexts() const
    {
        QStringList texts;
        if (TPopupMsgPanel* strip = PopupStrip())
            for (const auto& message : strip->Messages())
                texts << message->Text;
        return texts;
    }

    QString sysDBCopy;
    std::unique_ptr<TMainSessionHost> sessionHost;
    std::unique_ptr<TfrmMain> form;
};
