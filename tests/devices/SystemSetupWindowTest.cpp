// The system set-up window on the demo installation, opened and driven through the explorer.
#include "SystemSetupFixture.h"

#include "app/core/LanguagesList.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "client/BaseDeviceData.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskToolbar.h"
#include "devices/DeviceHeaderText.h"

#include <QInputDialog>
#include <QLabel>
#include <QMouseEvent>

namespace {

constexpr unsigned WM_DEVICE_BINDING = sys::WM_APP + 407;

class SystemSetupWindow : public SystemSetupFixture {
protected:
    void TearDown() override
    {
        for (auto& [id, viewClass] : standIns)
            if (TViewerObjectDef* entry = FindViewerObjectDef(id))
                entry->ViewClass = viewClass;
        SystemSetupFixture::TearDown();
    }
    // Puts a view class of the test's in place of the registered one until the test ends.
    void Replace(std::int32_t id, TViewClass viewClass)
    {
        TViewerObjectDef* entry = FindViewerObjectDef(id);
        standIns.emplace_back(id, entry ? entry->ViewClass : TViewClass{});
        RegisterViewerObject(id, std::move(viewClass));
    }
    TExBaseDevice* Entry(std::uint16_t terminal, std::uint16_t address) const
    {
        TNodeCanTerm* node = TerminalNode(terminal);
        return node && node->TerminalEntry ? node->TerminalEntry->FindByAddress(address) : nullptr;
    }
    static void Click(QWidget* widget, QPoint at, Qt::MouseButton button)
    {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                              type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }
    std::vector<std::pair<std::int32_t, TViewClass>> standIns;
};

TEST_F(SystemSetupWindow, OpensFromTheServerNodeListsTheTerminalsAndFollowsTheExplorerToASiteTerminalAndDevice)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->FClient, session);
    EXPECT_EQ(window->FSiteID, -1);
    EXPECT_TRUE(window->panDeviceInfo->isHidden());
    EXPECT_EQ(window->lstView->Items().Count(), static_cast<int>(plant.Plant().Terminals().size()));
    EXPECT_EQ(window->FActivePage, window->lstView);
    EXPECT_EQ(window->panDevice->height() % TfrmSystemSetup2::HeaderHeight, 0);
    PumpFor(50);
    Grab(window, "terminals");

    // The site "Noord" narrows the list to its seven terminals (three of them climate chamber F202's).
    Select(Node<TNodeSite>([](TNodeSite* n) { return n->GetSiteID() == 2; }));
    EXPECT_EQ(window->FSiteID, 2);
    EXPECT_EQ(window->lstView->Items().Count(), 7);

    // A terminal binds the window to it with its header shown and its application set-up page.
    Select(TerminalNode(1));
    TExBaseDevice* terminal = window->FDevice;
    ASSERT_NE(terminal, nullptr);
    EXPECT_EQ(terminal->GetData()->TerminalID, 1);
    EXPECT_EQ(window->FSiteID, -1);
    EXPECT_FALSE(window->panDeviceInfo->isHidden());
    EXPECT_NE(window->FPageAppSetup, nullptr);
    EXPECT_EQ(window->FActivePage, window->FPageAppSetup);
    const TDeviceHeaderText own = DeviceHeaderText(*terminal, 30);
    EXPECT_EQ(own.Title, QStringLiteral("T1    /    Kas 1 klimaat"));
    // The terminal's own identity as the demo reports it; a terminal has no address on its bus.
    EXPECT_EQ(own.Left[3], QStringLiteral("Bootloader Versie: 1.02"));
    EXPECT_EQ(own.Right[1], QStringLiteral("CAN Adres: ---"));
    EXPECT_EQ(own.Right[3], QStringLiteral("Serienummer: 2300101"));
    PumpFor(50);
    Grab(window, "terminal-dutch");

    // A device of its bus: its identity from the bus, its board's definitions.
    Select(DeviceNode(1, NoSub | 12));
    ASSERT_NE(window->FDevice, nullptr);
    EXPECT_EQ(window->FDevice->GetData()->Address, NoSub | 12);
    const TDeviceHeaderText io = DeviceHeaderText(*window->FDevice, 30);
    EXPECT_EQ(io.Title, QStringLiteral("Klimaat IO cel 1"));
    EXPECT_EQ(io.Left[1], QStringLiteral("Applicatie Versie: 1.13.5"));
    EXPECT_EQ(io.Left[2], QStringLiteral("Kernel Versie: 4.20"));
    EXPECT_EQ(io.Left[3], QStringLiteral("Bootloader Versie: ---"));
    EXPECT_EQ(io.Right[0], QStringLiteral("Apparaat: ZR-IO 22"));
    EXPECT_EQ(io.Right[1], QStringLiteral("CAN Adres: 12"));
    EXPECT_EQ(io.Right[2], QStringLiteral("Revisie: 1.00"));
    EXPECT_EQ(io.Right[3], QStringLiteral("Serienummer: 1200345"));
    // The application lines are where the painter put them.
    window->pbDeviceInfo->repaint();
    EXPECT_EQ(window->FAppTypeRect.Top, 24);
    EXPECT_EQ(window->FAppVersionRect.Top, 40);
    ASSERT_NE(Entry(1, NoSub | 13), nullptr);
    EXPECT_EQ(DeviceHeaderText(*Entry(1, NoSub | 13), 30).Title, QStringLiteral("13 ZR-Motor 28"));
    ASSERT_NE(Entry(1, 0x0100 | 12), nullptr);
    EXPECT_EQ(DeviceHeaderText(*Entry(1, 0x0100 | 12), 30).Right[1], QStringLiteral("CAN Adres: 12.1"));
    Grab(window, "device-dutch");
}

// Which page buttons a device gets by the server's protocol and its board's capabilities.
TEST_F(SystemSetupWindow, PageButtonsFollowTheProtocolAndTheBoardsCapabilities)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    struct Case {
        std::uint16_t terminal;
        std::uint16_t address; // 0 for the terminal itself
        std::uint16_t protocol;
        bool appSetup, flash, transparent, config, debug;
    };
    const Case cases[] = {
        {1, 0, 137, true, true, false, true, false},                   // terminal: always application set-up
        {1, NoSub | 12, 138, true, true, true, true, false},            // board 22: bits 7 and 2
        {1, NoSub | 13, 141, false, true, true, true, true},            // board 28: configuration only
        {1, 0x0100 | 12, 146, false, true, true, false, true},          // board 23 below the IO board
        {4, NoSub | 11, 140, false, false, true, false, false},         // terminal 4 cannot be flashed
    };
    for (const Case& c : cases) {
        TExBaseDevice* device =
            c.address == 0 ? static_cast<TExBaseDevice*>(TerminalNode(c.terminal)->TerminalEntry) : Entry(c.terminal, c.address);
        ASSERT_NE(device, nullptr) << c.terminal << "/" << c.address;
        session->ServerInfo.ProtocolVersion = c.protocol;
        window->SetDevice(session, -1, nullptr);
        window->SetDevice(session, -1, device);
        const auto state = [&](const TVuskToolbarItem* button) { return button->Enabled; };
        EXPECT_EQ(state(window->FBtnAppSetup), c.appSetup) << c.terminal << "/" << c.address;
        EXPECT_EQ(state(window->FBtnFlash), c.flash) << c.terminal << "/" << c.address;
        EXPECT_EQ(state(window->FBtnTransparent), c.transparent) << c.protocol;
        EXPECT_EQ(state(window->FBtnConfig), c.config) << c.terminal << "/" << c.address;
        EXPECT_EQ(state(window->FBtnDebug), c.debug) << c.protocol;
        EXPECT_TRUE(window->FBtnName->Enabled && window->FBtnSystemTables->Enabled);
    }
}

// However wide the window, every page button lies whole inside its toolbar, right-aligned where
// there is room, and none hides behind the header's own buttons.
TEST_F(SystemSetupWindow, ThePageButtonsStayInsideTheirToolbarAtAnyWidth)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    // The operator opens the first terminal from the list.
    Click(window->lstView->viewport(), window->lstView->ItemRect(0).center(), Qt::LeftButton);
    ASSERT_FALSE(window->panDeviceInfo->isHidden());
    for (int width : {900, 1100, 1600}) {
        window->resize(width, 600);
        // The header's layouts settle through posted requests, outer before inner.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const int toolbarWidth = window->tbDeviceInfo->width();
        int rightmost = 0;
        for (const TVuskToolbarItem* button : {window->FBtnAppSetup, window->FBtnFlash, window->FBtnTransparent,
                                               window->FBtnConfig, window->FBtnDebug, window->FBtnManual,
                                               window->FBtnSystemTables}) {
            EXPECT_GE(button->Left(), 0) << width << " " << button->Caption.toStdString();
            EXPECT_LE(button->Left() + button->Width(), toolbarWidth) << width << " " << button->Caption.toStdString();
            rightmost = std::max(rightmost, button->Left() + button->Width());
        }
        if (width >= 1100)
            EXPECT_GT(rightmost, toolbarWidth - 40) << width;
    }
}

// At 1280 x 1024 beside a narrow, a middle and a wide explorer, in either language, the window
// maximized: every caption of the header's buttons fits its button, the buttons lie whole in
// their toolbar without covering each other, and the header ends above the page.
TEST_F(SystemSetupWindow, NoHeaderCaptionIsCutBesideANarrowOrAWideExplorerInEitherLanguage)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(TerminalNode(1));
    ASSERT_TRUE(PumpUntil([&] { return window->FPageAppSetup && window->FPageAppSetup->isVisible(); }, 5000))
        << "the terminal's application set-up page to show";
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(frame, nullptr);
    const int first = VuskCore->tblAppTexts.LanguageID();
    for (int language : {first, first == 1 ? 2 : 1}) {
        for (QAction* item : form->mnuLanguages->actions())
            if (const auto* record = static_cast<TLanguageRec*>(item->property("Language").value<void*>());
                record && record->ID == language)
                item->trigger();
        ASSERT_EQ(VuskCore->tblAppTexts.LanguageID(), language) << "the language menu to switch";
        for (int explorer : {200, 360, 520}) {
            SCOPED_TRACE(testing::Message() << "language " << language << ", explorer " << explorer);
            DragExplorer(explorer - form->PanelExplorer->width());
            frame->showMaximized();
            // The page moves below a grown header once the window's layout has run.
            PumpUntil([&] {
                return window->panDeviceInfo->geometry().bottom() <= window->FPageAppSetup->geometry().top();
            }, 3000);
            const QRect header = window->panDeviceInfo->rect();
            for (TVuskToolbar* bar : {window->tbMainDeviceInfo, window->tbDeviceInfo}) {
                EXPECT_TRUE(header.contains(bar->geometry())) << bar->objectName().toStdString();
                const QFontMetrics metrics(bar->font());
                std::vector<QRect> placed;
                for (int i = 0; i < bar->Buttons().Count(); ++i) {
                    const TVuskToolbarItem* button = bar->Buttons().GetItem(i);
                    const QRect r(button->Left(), button->Top(), button->Width(), button->Height());
                    const std::string caption = button->Caption.toStdString();
                    // The face's frame takes two pixels each side.
                    EXPECT_LE(metrics.horizontalAdvance(button->Caption) + 4, r.width()) << caption << " is cut";
                    EXPECT_TRUE(bar->rect().contains(r)) << caption << " outside its toolbar";
                    for (const QRect& other : placed)
                        EXPECT_FALSE(other.intersects(r)) << caption << " covers another button";
                    placed.push_back(r);
                }
            }
            EXPECT_LE(window->panDeviceInfo->geometry().bottom(), window->FPageAppSetup->geometry().top());
            Grab(window, qPrintable(QStringLiteral("header-%1-%2").arg(language).arg(explorer)));
        }
    }
}

// The pages hear of the binding only when the selected device changes.
TEST_F(SystemSetupWindow, PagesAreToldTheBindingOnlyWhenTheDeviceChanges)
{
    std::vector<TRecordingView*> pages;
    Replace(110, {[&pages](QObject*) -> QObject* {
                      pages.push_back(new TRecordingView);
                      return pages.back();
                  },
                  false});
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    const auto bindings = [&pages] {
        std::vector<std::pair<sys::WParam, sys::LParam>> told;
        for (const TRecordingView::TMessage& m : pages.front()->received)
            if (m.Message == WM_DEVICE_BINDING)
                told.emplace_back(m.WParam, m.LParam);
        return told;
    };
    Select(TerminalNode(2));
    ASSERT_EQ(pages.size(), 1u);
    const auto first = bindings();
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].first, reinterpret_cast<sys::WParam>(session));
    EXPECT_EQ(first[0].second, reinterpret_cast<sys::LParam>(window->FDevice));
    // The same terminal again: nothing.
    window->SelectNode(TerminalNode(2));
    EXPECT_EQ(bindings().size(), 1u);
    // The server node drops the device: the page hears of no device; a second time, nothing.
    Select(serverNode);
    ASSERT_EQ(bindings().size(), 2u);
    EXPECT_EQ(bindings()[1].second, 0);
    window->SelectNode(serverNode);
    EXPECT_EQ(bindings().size(), 2u);
    EXPECT_EQ(pages.size(), 1u);
}

// The list: a click on a terminal opens it, a click below the entries or with the right button
// changes nothing, and every entry but the last has the rule under it.
TEST_F(SystemSetupWindow, TheTerminalListOpensAClickedTerminalAndIgnoresOtherClicks)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(Node<TNodeSite>([](TNodeSite* n) { return n->GetSiteID() == 3; }));
    ASSERT_EQ(window->lstView->Items().Count(), 2);
    QWidget* viewport = window->lstView->viewport();
    const QRect first = window->lstView->ItemRect(0);
    const QRect last = window->lstView->ItemRect(1);
    PumpFor(30);
    const QImage picture = viewport->grab().toImage();
    const QColor rule(216, 214, 199);
    EXPECT_EQ(picture.pixelColor(first.center().x(), first.bottom()), rule);
    EXPECT_NE(picture.pixelColor(last.center().x(), last.bottom()), rule);

    Click(viewport, QPoint(40, last.bottom() + 20), Qt::LeftButton);
    EXPECT_EQ(window->Label2->text(), QStringLiteral("-1"));
    Click(viewport, first.center(), Qt::RightButton);
    EXPECT_EQ(window->FDevice, nullptr);
    EXPECT_EQ(window->FSiteID, 3);

    Click(viewport, first.center(), Qt::LeftButton);
    ASSERT_NE(window->FDevice, nullptr);
    EXPECT_EQ(window->Label2->text(), QStringLiteral("0"));
    EXPECT_EQ(window->FSiteID, -1);
    EXPECT_EQ(window->FActivePage, window->FPageAppSetup);
    EXPECT_FALSE(window->panDeviceInfo->isHidden());
}

// A device that leaves the bus is dropped from the binding and loses its record.
TEST_F(SystemSetupWindow, ADeviceThatLeavesTheBusIsDeselectedAndLosesItsRecord)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    // Bound from the list, so the explorer's selection stays on the server node.
    TExBaseDevice* motor = Entry(3, NoSub | 10);
    ASSERT_NE(motor, nullptr);
    window->SetDevice(session, -1, motor);
    ASSERT_NE(window->FDeviceInfos->FindByDevice(motor), nullptr);
    const int records = window->FDeviceInfos->Count();

    plant.Bus().SetDevices(3, {});
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(session->CanTerminals.get());
    ASSERT_NE(replica, nullptr);
    replica->RequestDevices(3);
    ASSERT_TRUE(PumpUntil([&] { return window->FDevice == nullptr; }, 5000));
    EXPECT_EQ(window->FClient, session);
    // Another site binding synchronises the records again.
    Select(Node<TNodeSite>([](TNodeSite* n) { return n->GetSiteID() == 3; }));
    EXPECT_EQ(window->FDeviceInfos->Count(), records - 1);
}

// The session the window is bound to goes while another server is current: the window lets go of
// it and its lists, and carries on.
TEST_F(SystemSetupWindow, ADestroyedBoundSessionUnbindsTheWindow)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    auto other = std::make_unique<TVuskClient>();
    other->SetServerID(7);
    window->SetDevice(other.get(), -1, nullptr);
    window->ShowView(0);
    ASSERT_EQ(window->FClient, other.get());
    other.reset();
    EXPECT_EQ(window->FClient, nullptr);
    EXPECT_EQ(window->FViewList, nullptr);
    bool flag = true;
    window->OnMainTask(flag);
    window->repaint();
    // The demo server's records stay until its own session goes.
    window->SelectNode(serverNode);
    EXPECT_EQ(window->FClient, session);
    EXPECT_EQ(window->lstView->Items().Count(), static_cast<int>(plant.Plant().Terminals().size()));
}

// The window's menu-bar entry is for the service levels: a session at 29 or below hides it, and
// the main window shows the page before it instead; a window bound to no session keeps it.
TEST_F(SystemSetupWindow, TheMenuBarEntryShowsOnlyAboveLevel29)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    TVuskMenuBarItems& items = form->mnuBar->Items();
    const auto entry = [&]() -> TVuskMenuBarItem* {
        for (int i = 0; i < items.Count(); ++i)
            if (items.GetItem(i)->Tag == TfrmSystemSetup2::ViewID)
                return items.GetItem(i);
        return nullptr;
    };
    const auto answer = [&] {
        TViewQueryInfo query;
        window->Messages().SendMessage(sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0);
        return query.ShowMenuBarItem;
    };
    ASSERT_NE(entry(), nullptr);
    ASSERT_TRUE(entry()->Visible());
    struct Step {
        int levelItem;
        bool shown;
    };
    for (const Step step : {Step{2, false}, Step{3, true}, Step{1, false}}) {
        form->mnuUserLevel00Click(form->mnuUserLevelItems[static_cast<std::size_t>(step.levelItem)]);
        SCOPED_TRACE(form->CurrentUserLevel());
        EXPECT_EQ(answer(), step.shown);
        EXPECT_EQ(entry()->Visible(), step.shown);
        if (!step.shown) {
            EXPECT_NE(items.GetItem(form->mnuBar->ActiveItem())->Tag, TfrmSystemSetup2::ViewID);
        }
    }
    window->Messages().SendMessage(sys::WM_APP + 410, 0, 0);
    ASSERT_EQ(window->FClient, nullptr);
    EXPECT_TRUE(answer()) << "a window bound to no session";
}

// "Naam" and "Short" rename the terminal at the server, which lists it so from then on.
TEST_F(SystemSetupWindow, TheHeadersNameButtonsRenameTheTerminalAtTheServer)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    Select(TerminalNode(3));
    QString asked;
    QString typed = QStringLiteral("Luchting zuid");
    const TDialogRunner kept = SetDialogRunner([&](QDialog& dialog) {
        auto& input = static_cast<QInputDialog&>(dialog);
        asked = input.labelText();
        input.setTextValue(typed);
        return int(QDialog::Accepted);
    });
    window->EditDeviceName(window->FBtnName);
    EXPECT_EQ(asked, QStringLiteral("Geef een nieuwe naam voor het apparaat:"));
    EXPECT_EQ(window->FDevice->GetData()->Name, typed);
    typed = QStringLiteral("LZ");
    window->EditDeviceName(window->FBtnShortName);
    EXPECT_EQ(asked, QStringLiteral("Geef een nieuwe shortnaam voor het apparaat:"));
    SetDialogRunner(kept);
    server.Barrier();
    EXPECT_EQ(plant.Plant().Terminals()[2].name, QStringLiteral("Luchting zuid"));
    EXPECT_EQ(plant.Plant().Terminals()[2].shortName, QStringLiteral("LZ"));
    EXPECT_EQ(DeviceHeaderText(*window->FDevice, 30).Title, QStringLiteral("LZ    /    Luchting zuid"));
}

// A server before protocol 141 reports the boards terminal by terminal, answers a terminal's own
// request with the short list and takes no names.
class SystemSetupAtProtocol140 : public SystemSetupFixture {
protected:
    SystemSetupAtProtocol140() : SystemSetupFixture(140) {}
};

TEST_F(SystemSetupAtProtocol140, TheBoardsComeInTheShortListAndANameIsRefused)
{
    TVuskClient* session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    TExTerminalDevice* terminal = session->Terminals->FindByID(1);
    ASSERT_NE(terminal, nullptr);
    ASSERT_NE(terminal->FindByAddress(0x0200 | 12), nullptr);
    TExBaseDevice* io = terminal->FindByAddress(NoSub | 12);
    ASSERT_NE(io, nullptr);
    window->SetDevice(session, -1, io);

    // The board's new name comes with the short list the terminal's own request gets.
    std::vector<fake::DemoBus::Device> boards = plant.Bus().Devices(1);
    boards[0].name = QStringLiteral("Klimaat IO cel 1 nieuw");
    plant.Bus().SetDevices(1, boards);
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(session->CanTerminals.get());
    ASSERT_NE(replica, nullptr);
    replica->RequestDevices(1);
    ASSERT_TRUE(PumpUntil([&] { return io->GetData() && io->GetData()->Name == boards[0].name; }, 5000));
    EXPECT_EQ(window->FDevice, io);
    const TDeviceHeaderText text = DeviceHeaderText(*io, 30);
    EXPECT_EQ(text.Left[1], QStringLiteral("Applicatie Versie: 1.13"));
    EXPECT_EQ(text.Left[2], QStringLiteral("Kernel Versie: 4.20"));
    EXPECT_EQ(text.Right[2], QStringLiteral("Revisie: 1.00"));
    EXPECT_FALSE(replica->WriteTerminalName(1));
    EXPECT_EQ(plant.Plant().Terminals()[0].name, QStringLiteral("Kas 1 klimaat"));
}

// With the header hidden the device area holds whole 105-pixel entries, at least one.
TEST_F(SystemSetupWindow, WithTheHeaderHiddenTheDeviceAreaHoldsWholeEntries)
{
    TfrmSystemSetup2 window(nullptr);
    window.show();
    window.panDeviceInfo->hide();
    const std::pair<int, int> cases[] = {{300, 210}, {350, 315}, {169, 105}, {100, 105}};
    for (const auto& [client, area] : cases) {
        window.resize(1008, client);
        EXPECT_EQ(window.panDevice->height(), area) << client;
    }
    window.panDeviceInfo->show();
    window.resize(1008, 300);
    EXPECT_EQ(window.panDevice->height(), 268);
}

} // namespace
