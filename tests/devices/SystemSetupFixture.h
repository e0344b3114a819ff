#pragma once
// The main window on the demo installation, the service engineer logged in, and the system set-up
// window opened from the server node's command as the engineer opens it.
#include "MainWindowFixtures.h"

#include "app/core/LoginPanel.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/NodeCanTerm.h"
#include "app/explorer/NodeSite.h"
#include "app/explorer/ServerContent.h"
#include "app/mainwindow/ViewerServices.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClientCanTerminals.h"
#include "client/VuskClientTables.h"
#include "client/SitesList.h"
#include "controls/VuskListBox.h"
#include "devices/FormSystemSetup2.h"
#include "app/mainwindow/PanelSplitter.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "demo/plant/DemoInstallation.h"
#include "tests/support/EventPump.h"

#include "controls/VuskEdit.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

// True when the set-up window's log holds `text` as a line of its own under the time it was told.
inline bool LoggedWithTime(const TfrmSystemSetup2* window, const QString& text)
{
    const QRegularExpression line(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  ") + QRegularExpression::escape(text) + QLatin1Char('$'),
                                  QRegularExpression::MultilineOption);
    return line.match(window->txtAppLog->toPlainText()).hasMatch();
}

class SystemSetupFixture : public MainWindowFixture {
protected:
    explicit SystemSetupFixture(std::uint16_t protocol = fake::DemoInstallation::DefaultProtocol)
        : plant(server, protocol)
    {
    }
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure())
            return;
        loginPanels.Expect(); // the engineer logs in on the band
        RegisterSystemSetupView();
        // The diagnostic labels change only when a test asks.
        TfrmSystemSetup2::DiagnosticIntervalMs = 0;
        RegisterControllerTool();
        SetServerContentBuilder(&builder);
    }
    void TearDown() override
    {
        answering.stop();
        form.reset();
        SetServerContentBuilder(nullptr);
        FreeLoginPanel();
        MainWindowFixture::TearDown();
    }

    // The references between the demo's groups read the groups' values: true once the
    // irrigations' references (groups 13 and 38) and the lamps' references (group 12) are in.
    static bool ReferenceValuesIn(TVuskClient* session)
    {
        TScadaGroupsList* groups = session->ParametersClient->GetTerminalGroups(1);
        const auto value = [&](std::uint32_t group, std::uint32_t par) {
            TImplScadaGroupItem* item = groups ? groups->FindGroup(group) : nullptr;
            return item ? item->GetParValueAsInt(par, 0) : 0;
        };
        return PumpUntil([&] {
            return value(13, 146) != 0 && value(38, 146) != 0 && value(38, 144) != 0 && value(12, 25) != 0 &&
                   value(12, 27) != 0;
        }, 15000);
    }

    // The window with the demo server, the engineer logged in through the band and the server's
    // terminals with their bus devices loaded.
    TVuskClient* LoggedInAsService(const QString& user = QStringLiteral("service"))
    {
        QObject::connect(&answering, &QTimer::timeout, [user] {
            TLoginPanel* panel = LoginPanel();
            if (!panel || !panel->HostForm() || !panel->HostForm()->isVisible() ||
                !panel->Controls().LoginButton->isVisible() || !panel->Controls().LoginButton->isEnabled())
                return;
            panel->Controls().UserEdit->setText(user);
            panel->Controls().PasswordEdit->setText(user);
            panel->Controls().LoginButton->click();
        });
        answering.start(10);
        MakeForm();
        form->resize(1280, 1024);
        serverNode = AddServerNode(1);
        TVuskClient* session = serverNode->Session();
        session->Port = server.Port();
        session->Hosts = QStringList{QStringLiteral("127.0.0.1")};
        session->ShutdownWaitMs = 1000;
        form->show();
        QApplication::setActiveWindow(form.get());
        form->ExplorerTree()->setCurrentItem(serverNode->GetTreeNode());
        session->SetOnline(true);
        const bool loaded = PumpUntil([&] {
            if (session->LoginState.load() != TScadaConnection::StateOnline || !session->Terminals ||
                session->Terminals->Count() != static_cast<int>(plant.Plant().Terminals().size()) || !session->Tables->Sites->Loaded)
                return false;
            for (int i = 0; i < session->Terminals->Count(); ++i) {
                const auto* data = dynamic_cast<const TTerminalDeviceData*>(session->Terminals->EntryAt(i)->GetData());
                if (!data || !data->Devices || !data->Devices->Valid)
                    return false;
            }
            return true;
        }, 10000);
        answering.stop();
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(loaded) << session->LoginState.load();
        return loaded ? session : nullptr;
    }

    // "Systeem setup..." on the server node: the window it opened, once it lists the terminals.
    TfrmSystemSetup2* OpenFromServerNode()
    {
        serverNode->ShowSystemSetup(nullptr);
        TfrmSystemSetup2* window = nullptr;
        PumpUntil([&] {
            for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
                if (auto* found = dynamic_cast<TfrmSystemSetup2*>(sub->widget()))
                    window = found;
            return window && window->lstView->Items().Count() > 0;
        }, 5000);
        return window;
    }

    template <typename T>
    T* Node(const std::function<bool(T*)>& match) const
    {
        return static_cast<T*>(FindNodeMatching(serverNode, [&](TBaseNode* n) {
            auto* typed = dynamic_cast<T*>(n);
            return typed && match(typed);
        }));
    }
    TNodeCanTerm* TerminalNode(std::uint16_t terminal) const
    {
        return Node<TNodeCanTerm>([terminal](TNodeCanTerm* n) {
            return n->TerminalEntry && n->TerminalEntry->GetData() && n->TerminalEntry->GetData()->TerminalID == terminal;
        });
    }
    // The high byte of the address word of a device without a sub-address.
    static constexpr std::uint16_t NoSub = 0xFF00;
    // The node of the device at that address word (sub-address in the high byte) on the terminal.
    TNodeDevice* DeviceNode(std::uint16_t terminal, std::uint16_t address) const
    {
        return Node<TNodeDevice>([terminal, address](TNodeDevice* n) {
            const TBaseDeviceData* data = n->DeviceEntry ? n->DeviceEntry->GetData() : nullptr;
            return data && data->TerminalID == terminal && data->Address == address;
        });
    }
    // Selects the node in the explorer as the engineer clicks it.
    void Select(TBaseNode* node)
    {
        ASSERT_NE(node, nullptr);
        for (TBaseNode* above = node->Parent; above; above = above->Parent)
            if (above->GetTreeNode())
                above->GetTreeNode()->setExpanded(true);
        PumpFor(20);
        ASSERT_NE(node->GetTreeNode(), nullptr);
        form->ExplorerTree()->setCurrentItem(node->GetTreeNode());
        PumpFor(20);
    }
    // Drags the explorer's splitter by `dx` pixels as the user does, and lets the layout run.
    void DragExplorer(int dx)
    {
        const QPoint grip(1, 50);
        const auto mouse = [&](QEvent::Type type, int at, Qt::MouseButtons buttons) {
            const QPointF point(grip.x() + at, grip.y());
            QMouseEvent event(type, point, form->Splitter1->mapToGlobal(point), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(form->Splitter1, &event);
        };
        mouse(QEvent::MouseButtonPress, 0, Qt::LeftButton);
        mouse(QEvent::MouseMove, dx / 2, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, dx, Qt::NoButton);
        PumpFor(50);
    }
    // The explorer as wide as the main window lets it be beside the set-up window.
    void DragExplorerWidest() { DragExplorer(form->width()); }
    QImage Grab(QWidget* widget, const char* name) const
    {
        QImage image = widget->grab().toImage();
        const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!pictures.isEmpty())
            image.save(QStringLiteral("%1/system-setup-%2.png").arg(pictures, QLatin1String(name)));
        return image;
    }

    TViewerServices services;
    fake::FakeServer server;
    fake::DemoInstallation plant;
    TServerContentBuilder builder;
    TNodeServer* serverNode = nullptr;
    QTimer answering;
};
