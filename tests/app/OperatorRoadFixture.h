#pragma once
// The demo installation in the program's main window, as each road of the operator, the service
// engineer and the administrator starts it, with the steps those roads share.
#include "ContentFixtures.h"
#include "app/core/AlarmConfigMenuHook.h"
#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/FormAlarms.h"
#include "apps/alarms/FrameAlarms.h"
#include "users/FormChatMessages.h"
#include "devices/FormSystemSetup2.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBAlarms.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefinitionViews.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/FrameToolTarn.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "controls/VuskListBox.h"
#include "app/explorer/NodeCanTerm.h"
#include "client/ExBaseDevice.h"
#include "client/BaseDeviceData.h"
#include "app/explorer/NodeSite.h"
#include "views/desktop/FormProperties.h"
#include "users/FormUserMgr.h"
#include "users/FrameAcl.h"
#include "users/FrameSystemTables.h"
#include "users/SystemTableInfoList.h"
#include "users/AclInfoList.h"
#include "users/GroupsInfoList.h"
#include "users/UsersInfoList.h"
#include "controls/VuskGridInplaceEdit.h"
#include "client/UsersList.h"
#include "users/MessagesInfoList.h"
#include "client/ChatMessagesList.h"
#include "client/VuskClientTables.h"
#include "demo/server/FakeChat.h"
#include "demo/server/FakeFormRecords.h"
#include "demo/server/FakeTables.h"
#include "controls/VuskComboBox.h"
#include "client/AlarmsListEx.h"
#include "client/ClientAlarmsEx.h"
#include <QRegularExpression>
#include <QToolButton>
#include <QTabBar>
#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "MainWindowFixtures.h"
#include "localdb/DefApplication.h"
#include "localdb/SysDB.h"
#include "localdb/DefAppGroup.h"
#include "defeditor/model/AppGroupsInfoList.h"
#include "controls/VuskDrawGrid.h"
#include "localdb/TableParameters.h"
#include "platform/sys/OpenFileDialog.h"
#include "tests/support/LayoutFaults.h"
#include "tests/support/LeftClick.h"

#include "app/explorer/ExplorerSearches.h"
#include "app/core/FloatPanel.h"
#include "gfx/SharedFonts.h"
#include "gfx/TabSet.h"
#include "app/mainwindow/KeypadKey.h"
#include "app/mainwindow/PaintBox.h"
#include "app/mainwindow/ViewerServices.h"
#include "app/core/LanguagesList.h"
#include "app/core/LoginPanel.h"
#include "controls/VuskButton.h"
#include "reports/report/ReportAggregation.h"
#include "reports/report/WizardReport.h"
#include "reports/wizards/FormWizard2005.h"
#include "reports/wizards/WizardNewServer.h"
#include "app/core/SplashForm.h"
#include "app/core/WaitPanel.h"
#include "protocol/ScadaReply.h"
#include "reports/wizards/WizardNewForm.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardNewExportForm.h"
#include "reports/wizards/WizardNewGraphForm.h"
#include "platform/sys/SaveFileDialog.h"
#include "client/NodesList.h"
#include "reports/wizards/WizardNewUserForm.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPickListBox.h"
#include "reports/wizards/WizardPicker.h"
#include "client/SessionUnitServices.h"
#include "sessionui/TerminalListBox.h"
#include "foundation/GlobalDataList.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/core/UserSettings.h"
#include "controls/VuskEdit.h"
#include "controls/VuskMenuBar.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/ScadaClientParameters.h"
#include "client/ImplScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "client/VuskClientCanTerminals.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/TestClock.h"
#include "protocol/ScadaClientUsers.h"
#include "demo/plant/DemoInstallation.h"
#include "tests/protocol/LoginFixtures.h"
#include "tests/support/ConfirmingPrinterDialogs.h"
#include "tests/support/ModalLoop.h"
#include "tests/support/TypedKeys.h"
#include "views/desktop/FormDesktop.h"
#include "views/desktop/FormDashBoard.h"
#include "apps/base/BaseComponentList.h"
#include "apps/chambers/FytoScadaAlarmImpl.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "apps/chambers/ScadaAppAlarm.h"
#include "apps/chambers/cellview/FytoCellView.h"
#include "apps/chambers/floormap/ScadaAppFloormap.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaSerie.h"
#include "apps/holidays/AppHolidayControl.h"
#include "apps/holidays/HolidayRows.h"
#include "apps/holidays/HolidaysInfoList.h"
#include "apps/holidays/ScadaAppHolidays.h"
#include "app/core/ModalHost.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelParLabel.h"
#include "client/GraphsPerFormList.h"
#include "platform/chart/ChartAxis.h"
#include "controls/VuskToolbar.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "reports/print/FormPrintPreview.h"
#include "reports/print/PrinterDialogs.h"
#include "reports/print/VuskPrinter.h"
#include "tests/client/WorkbookReader.h"
#include <QPageSize>
#include <QPrinter>
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/FrameGraph.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "gfx/BrakvelUIHost.h"
#include "views/synoptic/FrameVisual.h"
#include "views/synoptic/VisuImage.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuParameter.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisualControl.h"
#include "client/ParameterDragObject.h"
#include "platform/ui/DragManager.h"
#include "views/table/FrameViewTable2.h"
#include "views/table/GridRowInfo.h"
#include "views/editor/FrameParsValueEdit.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "demo/server/FakeChangeSets.h"
#include "platform/ui/KeyCodes.h"
#include "client/ParChangesList.h"
#include "client/ParDefAppGroupsList.h"
#include "client/ParDefinitionList.h"
#include "client/ParsPerFormExList.h"
#include "localdb/DefParameter.h"
#include "client/ParameterInfoList.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "controls/GridVariants.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QSpinBox>
#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <set>
#include <QRadioButton>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QMouseEvent>
#include <QTimer>
#include <QtEndian>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <unistd.h>

namespace {

using fake::DemoInstallation;

constexpr std::int32_t DesktopViewID = 103;

constexpr std::int32_t TableViewID = 202;
constexpr std::int32_t GraphViewID = 201;
constexpr std::int32_t SynopticViewID = 204;
// A caption that shows a text gone missing: marked as missing ("*..."), a bare text number, or
// empty where the widget was given a text to show.
bool FaultyCaption(const QString& text, bool expected)
{
    static const QRegularExpression bareNumber(QStringLiteral("^\\d+$"));
    return text.startsWith(QLatin1Char('*')) || (expected && text.trimmed().isEmpty()) ||
           (expected && bareNumber.match(text).hasMatch());
}

QStringList MenuFaults(const QMenu* menu)
{
    QStringList faults;
    for (const QAction* item : menu->actions())
        if (item->isVisible() && !item->isSeparator() && !item->menu() && FaultyCaption(item->text(), true))
            faults << QStringLiteral("%1 \"%2\"").arg(menu->objectName(), item->text());
    return faults;
}

// The faulty captions of the visible labels, buttons, check boxes, tabs and menu items under root.
QStringList FaultyCaptions(const QWidget* root)
{
    QStringList faults;
    const auto check = [&faults](const QObject* owner, const QString& text, bool expected) {
        if (FaultyCaption(text, expected))
            faults << QStringLiteral("%1 \"%2\"").arg(owner->objectName(), text);
    };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (label->isVisible())
            check(label, label->text(), label->property("Tag").toInt() > 0);
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (button->isVisible() && !qobject_cast<const QToolButton*>(button))
            check(button, button->text(), button->icon().isNull() && button->property("Tag").toInt() > 0);
    for (const QTabBar* tabs : root->findChildren<QTabBar*>())
        if (tabs->isVisible())
            for (int i = 0; i < tabs->count(); ++i)
                check(tabs, tabs->tabText(i), true);
    for (const QMenu* menu : root->findChildren<QMenu*>())
        faults << MenuFaults(menu);
    return faults;
}

// The demo installation: two sites with their forms and terminals, users that must log in.
class OperatorRoad : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        loginPanels.Expect(); // the road logs in on the band
        // The program's own desktop, table, graph and picture views and alarm screens, as its
        // start registers them.
        for (std::int32_t id : {DesktopViewID, TableViewID, GraphViewID, SynopticViewID, TfrmAlarms::ViewID,
                                TFrameAlarms::FrameViewID, TfrmChatMessages::ViewID}) {
            TViewerObjectDef* entry = FindViewerObjectDef(id);
            ASSERT_NE(entry, nullptr);
            standIns.emplace_back(id, entry->ViewClass);
        }
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmProperties::PropertiesViewID))
            standIns.emplace_back(TfrmProperties::PropertiesViewID, entry->ViewClass);
        RegisterDesktopView();
        RegisterPropertiesView();
        RegisterTableView();
        RegisterGraphView();
        RegisterSynopticView();
        RegisterAlarmViews();
        RegisterUsersViews();
        SetServerContentBuilder(&builder);
        plant.Plant().SetLockCode(QStringLiteral("operator"), QStringLiteral("0427"));
    }
    void TearDown() override
    {
        answering.stop();
        form.reset();
        clock.reset();
        SetServerContentBuilder(nullptr);
        SetAlarmConfigMenuHook({});
        FreeLoginPanel();
        for (auto& [id, viewClass] : standIns)
            if (TViewerObjectDef* entry = FindViewerObjectDef(id))
                entry->ViewClass = viewClass;
        MainWindowFixture::TearDown();
    }

    TNodeServer* TopServer() const
    {
        TVuskTreeView* tree = form->ExplorerTree();
        for (int i = 0; i < tree->GetTopLevelNodes()->Count(); ++i)
            if (auto* server = dynamic_cast<TNodeServer*>(tree->GetTopLevelNodes()->GetNode(i)))
                return server;
        return nullptr;
    }
    static void Press(QWidget* key)
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 20), key->mapToGlobal(QPointF(20, 20)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(key, &press);
    }
    QImage Grab(const char* name) const
    {
        QImage image = form->grab().toImage();
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!folder.isEmpty())
            image.save(QStringLiteral("%1/operator-road-%2.png").arg(folder, QLatin1String(name)));
        return image;
    }
    // Whether the picture holds the widget's area as the widget itself draws it.
    bool Shows(const QImage& window, QWidget* widget) const
    {
        const QImage own = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint at = widget->mapTo(form.get(), QPoint(0, 0));
        return !widget->isHidden() &&
               window.copy(QRect(at, own.size())).convertToFormat(QImage::Format_RGB32) == own;
    }
    // The dashboard the main window opens once the operator is in, with the program's climate
    // chamber application; none when it did not open.
    TfrmDashBoard* LoggedInDashboard()
    {
        TViewerObjectDef* dashboardEntry = FindViewerObjectDef(TfrmDashBoard::DashboardViewID);
        if (!dashboardEntry)
            return nullptr;
        standIns.emplace_back(TfrmDashBoard::DashboardViewID, dashboardEntry->ViewClass);
        RegisterDashboardView();
        RegisterDidevoruImpl();
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        RegisterClimateChamberApp();
        LoggedInWindow();
        TfrmDashBoard* dashboard = nullptr;
        for (QWidget* child : form->MdiChildren())
            dashboard = dashboard ? dashboard : dynamic_cast<TfrmDashBoard*>(child);
        return dashboard;
    }
    // The cell of chamber 1 over the maximized dashboard, opened as the operator opens it: a double
    // click on its tile once that shows its first value; none when something fails. The caller
    // frees the application and the factories (`CloseChamberCells`).
    TFytoCellView* DoubleClickedChamberCell(TFytoZuzudEdir** shownTile = nullptr)
    {
        RegisterChamberCellView();
        RegisterCellFloorMap();
        RegisterCellAlarmPage();
        TfrmDashBoard* dashboard = LoggedInDashboard();
        if (!dashboard)
            return nullptr;
        form->MaximizeMdiChild(dashboard);
        return DoubleClickedChamberTile(dashboard, shownTile);
    }
    // The cell of chamber 1 opened by a double click on its tile on the dashboard once that shows
    // its first value; none when it does not.
    TFytoCellView* DoubleClickedChamberTile(TfrmDashBoard* dashboard, TFytoZuzudEdir** shownTile = nullptr)
    {
        TScadaAppDidevoru* app = nullptr;
        TFytoZuzudEdir* first = nullptr;
        if (!PumpUntil([&] {
                app = TScadaAppDidevoru::Instance();
                for (int i = 0; app && i < app->Components->Count(); ++i)
                    if (auto* tile = dynamic_cast<TFytoZuzudEdir*>(app->Components->GetItem(i)->Control);
                        tile && tile->ChamberNumber == 1 && app->Components->GetItem(i)->IsShowing() &&
                        !tile->FirstValue->Caption.isEmpty())
                        first = tile;
                return first != nullptr;
            }, 8000)) {
            ADD_FAILURE() << "the tile of chamber 1 to show its first value";
            return nullptr;
        }
        PumpFor(100);
        const rtl::TRect tile = first->GetAbsoluteRect();
        const QPointF at((tile.Left + tile.Right) / 2.0, (tile.Top + tile.Bottom) / 2.0);
        QWidget* surface = dashboard->UIHost;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const Qt::MouseButtons down = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, at, surface->mapToGlobal(at), Qt::LeftButton, down, Qt::NoModifier);
            QApplication::sendEvent(surface, &event);
        }
        if (shownTile)
            *shownTile = first;
        return app->CellView ? static_cast<TFytoCellView*>(app->CellView->Control()) : nullptr;
    }
    // The floor map of the cell's floor-map page, opened from its tab; none when it was not made.
    static TScadaAppFloormap* FloorMapFromItsTab(TFytoCellView* view)
    {
        view->PageTabs->SelectTab(TFytoCellView::FloorMapPage);
        return view->FloorMap ? dynamic_cast<TScadaAppFloormap*>(view->FloorMap->Control()) : nullptr;
    }
    // The cell of chamber 1 opened from its tile with its floor-map page from the tab, while no
    // map is stored yet: the page shows its table. Its map; none when something fails.
    TScadaAppFloormap* TableOfANewFloorMap(TFytoCellView*& view)
    {
        view = DoubleClickedChamberCell();
        if (!view)
            return nullptr;
        auto* floorMap = FloorMapFromItsTab(view);
        if (!floorMap || floorMap->Mode != TScadaAppFloormap::mdTable) {
            ADD_FAILURE() << "the floor map's table, shown while no map is stored";
            return nullptr;
        }
        return floorMap;
    }
    static void CloseChamberCells()
    {
        FreeViewerSingleton(TScadaAppDidevoru::ApplicationType);
        InstallCellViewFactory({});
        InstallCellFloorMapFactory({});
        InstallCellAlarmOverviewFactory({});
        SetClimateChamberHooks({});
    }
    // The administrator's "Overzicht kassen" at 1280 x 1024, in design mode from the Edit menu on
    // the main window's bar, once the designer's side panel shows; none when something fails.
    TFrameVisual* PictureInDesignModeAtFullScreen()
    {
        plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
        TVuskClient* session = LoggedInWindow(TypeAdminAndLogIn);
        if (!session || !PumpUntil([&] { return session->Tables->Forms->Loaded && session->ParametersClient->ValuesReceived; },
                                   5000)) {
            ADD_FAILURE() << "the administrator's forms and values to load";
            return nullptr;
        }
        TFrameVisual* picture = OpenPictureForm(TopServer());
        if (!picture)
            return nullptr;
        form->resize(1280, 1024);
        QMenu* editMenu = OpenBarEntry(VuskCore->GetText(10308));
        if (!editMenu)
            return nullptr;
        editMenu->hide();
        editMenu->actions()[1]->trigger();
        if (!PumpUntil([&] { return picture->panConfigPanel->isVisible(); }, 5000)) {
            ADD_FAILURE() << "the design panel to show";
            return nullptr;
        }
        return picture;
    }
    // The picture form "Overzicht kassen" under "Kassen noord", opened by a double click on a
    // desktop, once it shows its background (waited for that long); none when it does not come.
    TFrameVisual* OpenPictureForm(TNodeServer* server, int backgroundMs = 5000)
    {
        ExpandTo(server, DemoInstallation::NorthFormsFolder);
        PumpFor(50);

        // A double click on "Overzicht kassen" under "Kassen noord" opens the picture on a desktop.
        auto* pictureNode = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeNodeBase>(server, 3103));
        if (!pictureNode || !pictureNode->FormRecord)
            return nullptr;
        QTreeWidgetItem* item = pictureNode->GetTreeNode();
        TVuskTreeView* tree = form->ExplorerTree();
        tree->scrollToItem(item);
        const QRect at = tree->visualItemRect(item);
        if (!at.isValid())
            return nullptr;
        QWidget* viewport = tree->viewport();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            const bool down = type != QEvent::MouseButtonRelease;
            QMouseEvent event(type, QPointF(at.center()), viewport->mapToGlobal(QPointF(at.center())), Qt::LeftButton,
                              down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &event);
        }
        TfrmDesktop* desktop = nullptr;
        if (!PumpUntil([&] {
            for (QWidget* child : form->MdiChildren())
                desktop = desktop ? desktop : dynamic_cast<TfrmDesktop*>(child);
            return desktop && desktop->Current() && !desktop->Current()->Panels->empty();
        }, 5000))
            return nullptr;
        TVuskFloatPanel* panel = desktop->Current()->Panels->front();
        // The frame says when its layout is shown: the panel stops its busy animation.
        if (!PumpUntil([&] { return !panel->Busy(); }, 5000))
            return nullptr;
        TFrameVisual* picture = nullptr;
        PumpUntil([&] {
            picture = panel->findChild<TFrameVisual*>();
            return picture && picture->BackgroundShown && picture->isVisible();
        }, backgroundMs);
        return picture && picture->BackgroundShown ? picture : nullptr;
    }
    static QString Outline(TBaseNode* node) { return ExplorerOutline(node); }
    // Unfolds the explorer down to a node of the server's content.
    static void ExpandTo(TNodeServer* server, std::uint32_t nodeID)
    {
        // The forms come in before the explorer has made their nodes: wait for the node itself.
        TBaseNode* target = nullptr;
        PumpUntil([&] { return (target = FindNodeByData<TNodeNodeBase>(server, nodeID)) != nullptr; }, 10000);
        ASSERT_NE(target, nullptr) << "the explorer to show node " << nodeID;
        std::vector<TBaseNode*> path;
        for (TBaseNode* step = target; step && step != server->Parent; step = step->Parent)
            path.insert(path.begin(), step);
        for (TBaseNode* step : path) {
            ASSERT_NE(step->GetTreeNode(), nullptr) << step->ID;
            step->GetTreeNode()->setExpanded(true);
            PumpFor(20);
        }
    }
    // Clicks the main window's menu-bar entry of that caption; the menu it opens, or none.
    QMenu* OpenBarEntry(const QString& caption)
    {
        TVuskSimpleMenu* bar = form->VuskSimpleMenu1;
        const int index = bar->MenuItems().IndexOf(caption);
        if (index < 0)
            return nullptr;
        ClickMiddleOf(bar, bar->GetItemRect(index));
        PumpFor(50);
        return form->mnuShortlist->isVisible() ? form->mnuShortlist : nullptr;
    }
    // The captions of the main window's menu-bar entries.
    QStringList BarEntries() const
    {
        QStringList captions;
        for (int i = 0; i < form->VuskSimpleMenu1->MenuItems().Count(); ++i)
            captions << form->VuskSimpleMenu1->MenuItems()[i];
        return captions;
    }
    static QStringList ItemTexts(const QMenu* menu)
    {
        QStringList texts;
        for (const QAction* item : menu->actions())
            texts << item->text();
        return texts;
    }
    // The texts of the lines below an item of the tree, depth first.
    static QStringList ShownLines(QTreeWidgetItem* item)
    {
        QStringList lines;
        for (int i = 0; i < item->childCount(); ++i)
            lines << item->child(i)->text(0) << ShownLines(item->child(i));
        return lines;
    }

    // What the operator does with the login band when it asks.
    using TBandAnswer = std::function<void(TLoginPanel& panel)>;
    static void TypeOperator(TLoginPanel& panel)
    {
        panel.Controls().UserEdit->setText(QStringLiteral("operator"));
        panel.Controls().PasswordEdit->setText(QStringLiteral("operator"));
    }
    static void TypeOperatorAndLogIn(TLoginPanel& panel)
    {
        TypeOperator(panel);
        panel.Controls().LoginButton->click();
    }
    static void TypeAdminAndLogIn(TLoginPanel& panel)
    {
        panel.Controls().UserEdit->setText(QStringLiteral("admin"));
        panel.Controls().PasswordEdit->setText(QStringLiteral("admin"));
        panel.Controls().LoginButton->click();
    }
    static void TypeServiceAndLogIn(TLoginPanel& panel)
    {
        panel.Controls().UserEdit->setText(QStringLiteral("service"));
        panel.Controls().PasswordEdit->setText(QStringLiteral("service"));
        panel.Controls().LoginButton->click();
    }
    // Types the user (whose password is his name) into the band and logs in, when the band
    // shows its login button; false while it does not.
    static bool LogInOnTheBand(const QString& user)
    {
        TLoginPanel* panel = LoginPanel();
        if (!panel || !panel->HostForm() || !panel->HostForm()->isVisible() ||
            !panel->Controls().LoginButton->isVisible())
            return false;
        panel->Controls().UserEdit->setText(user);
        panel->Controls().PasswordEdit->setText(user);
        panel->Controls().LoginButton->click();
        return true;
    }
    // The window takes clicks again: no login band over it, and it is enabled after the band.
    bool WindowFree() const
    {
        TLoginPanel* band = LoginPanel();
        return form->isEnabled() && (!band || !band->HostForm() || !band->HostForm()->isVisible());
    }
    // Answers the login band each time it asks.
    void AnswerLogins(TBandAnswer answer)
    {
        answering.stop();
        QObject::disconnect(&answering, nullptr, nullptr, nullptr);
        QObject::connect(&answering, &QTimer::timeout, [answer] {
            TLoginPanel* panel = LoginPanel();
            if (panel && panel->HostForm() && panel->HostForm()->isVisible() &&
                panel->Controls().LoginButton->isVisible() && panel->Controls().LoginButton->isEnabled())
                answer(*panel);
        });
        answering.start(10);
    }
    // Cancels the login band each time it shows, noting that it did.
    static void CancelTheBand(QTimer& watch, bool& shown)
    {
        QObject::connect(&watch, &QTimer::timeout, [&shown] {
            if (TLoginPanel* panel = LoginPanel(); panel && panel->HostForm() && panel->HostForm()->isVisible()) {
                shown = true;
                panel->CancelClick();
            }
        });
        watch.start(5);
    }

    // The window at the operator's screen size with the plant server configured, picked in the
    // explorer (which makes its connection the active one) and connecting.
    // Starts the window as the program starts. The first start makes the connection to the fake
    // server and stores its settings, as the connection dialog does; a start after a window
    // closed takes the connection that window stored, as a restarted program would, rather than
    // adding a second one of the same number. A closed window leaves the event channels shut, as
    // the process it ends would; the start opens them again.
    TVuskClient* StartWindow()
    {
        SetApplicationTerminating(false);
        MakeForm();
        form->resize(1280, 1024);
        auto* node = dynamic_cast<TNodeServer*>(FindNodeByData<TNodeServer>(form->ExplorerTree()->Root(), 1));
        if (!node) {
            node = AddServerNode(1);
            node->Session()->Port = stationPort != 0 ? stationPort : server.Port();
            node->Session()->Hosts = QStringList{QStringLiteral("127.0.0.1")};
            node->SaveSettings();
        }
        TVuskClient* session = node->Session();
        session->ShutdownWaitMs = 1000;
        form->show();
        QApplication::setActiveWindow(form.get());
        form->ExplorerTree()->setCurrentItem(node->GetTreeNode());
        session->SetOnline(true);
        return session;
    }
    static bool Online(const TVuskClient* session)
    {
        return session->LoginState.load() == TScadaConnection::StateOnline;
    }
    // The session's start-up has run its waits: the definitions are in and their pass, which
    // writes what differs and waits for each answer, has been through them. A command given
    // during one of those waits would not be sent.
    static bool StartUpWaitsDone(const TVuskClient* session)
    {
        return session->Terminals->Valid && session->ParDefAppGroups->Valid && session->ParDefinition->Valid &&
               !session->SyncBusy && !session->SyncQueued;
    }
    // The started window once the server, which asks for a login, has the operator's answer.
    TVuskClient* LoggedInWindow(const TBandAnswer& answer = TypeOperatorAndLogIn)
    {
        AnswerLogins(answer);
        TVuskClient* session = StartWindow();
        EXPECT_TRUE(PumpUntil([&] { return Online(session); }, 8000))
            << session->LoginState.load() << " failure " << session->FailureCode.load();
        answering.stop();
        // The band hands the window back by a message posted while Qt sends posted events; Qt
        // holds such an event back until the next post, which the running program makes at
        // once (repaints) but this quiet loop may not.
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(form->isEnabled());
        return session;
    }
    // Logs in and waits for the session's tables and values; the server's node, null when they
    // do not come.
    TNodeServer* LoggedInAtTheExplorer(const TBandAnswer& answer = TypeOperatorAndLogIn)
    {
        TVuskClient* session = LoggedInWindow(answer);
        TNodeServer* node = TopServer();
        if (!node || !PumpUntil([&] {
                return session->Tables->Sites->Loaded && session->Tables->Nodes->Loaded && session->Terminals->Valid &&
                       session->ParametersClient->ValuesReceived;
            }, 8000))
            return nullptr;
        PumpFor(50);
        return node;
    }
    // The graph view once its four lines hold their logged samples and it shows, opened from the
    // explorer after the login; null when any step fails.
    TfrmGraph* LoggedInWithTheGraphForm()
    {
        TNodeServer* node = LoggedInAtTheExplorer();
        if (!node || !TableFormNode(node))
            return nullptr;
        auto* formNode = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeNodeBase>(node, DemoInstallation::GraphFormNode));
        if (!formNode || !formNode->FormRecord)
            return nullptr;
        formNode->Open();
        TfrmGraph* graph = nullptr;
        const bool drawn = PumpUntil([&] {
            graph = nullptr;
            for (QWidget* widget : form->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<TfrmGraph*>(widget))
                    graph = found;
            if (!graph || !graph->ViewInfo() || graph->ViewInfo()->LineCount() != 4)
                return false;
            for (int i = 0; i < 4; ++i) {
                const TGraphItem* line = graph->ViewInfo()->LineAt(i);
                if (!line->Series || line->Series->Count() < 100)
                    return false;
            }
            return graph->isVisible();
        }, 8000);
        return drawn ? graph : nullptr;
    }
    // The explorer opened down to the north folder, once it has made the folder's node; its table
    // form's node.
    TNodeForm* TableFormNode(TNodeServer* node)
    {
        ExpandTo(node, DemoInstallation::NorthFormsFolder);
        return dynamic_cast<TNodeForm*>(FindNodeByData<TNodeNodeBase>(node, DemoInstallation::TableFormNode));
    }
    // The table view once it shows the form's nine rows; none when it does not come.
    // Logs in, waits for the session's tables and values and opens the north's climate table from
    // the explorer; null when any step fails.
    TFrameViewTable2* LoggedInWithTheClimateTable()
    {
        TNodeServer* node = LoggedInAtTheExplorer();
        TNodeForm* formNode = node ? TableFormNode(node) : nullptr;
        if (!formNode)
            return nullptr;
        formNode->Open();
        return ShownTable();
    }
    // Enter on a selected cell of the table, as the operator opens its value editor.
    static void EnterOnCell(TFrameViewTable2* table, int col, int row)
    {
        auto* grid = table->Grid();
        grid->SetCol(col);
        grid->SetRow(row);
        grid->Selections = {ui::TGridRect{col, row, col, row}};
        QChar enter(ui::VK_RETURN);
        table->GridKeyPress(grid, enter);
    }
    TFrameViewTable2* ShownTable()
    {
        TFrameViewTable2* table = nullptr;
        PumpUntil([&] {
            table = nullptr;
            for (QWidget* widget : form->findChildren<QWidget*>())
                if (auto* found = dynamic_cast<TFrameViewTable2*>(widget))
                    table = found;
            return table && !table->InitialFill() && table->RowList().Count() == 9;
        }, 5000);
        return table && table->RowList().Count() == 9 ? table : nullptr;
    }
    static bool HasValue(const QString& key, const QString& name)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_CURRENT_USER);
        return registry.OpenKeyReadOnly(key) && registry.ValueExists(name);
    }
    QAction* LanguageItem(std::int32_t id) const
    {
        for (QAction* item : form->mnuLanguages->actions())
            if (const auto* language = static_cast<TLanguageRec*>(item->property("Language").value<void*>());
                language && language->ID == id)
                return item;
        return nullptr;
    }

    static QAction* ItemLike(QMenu* popup, QAction* original)
    {
        for (QAction* item : popup ? popup->actions() : QList<QAction*>{})
            if (item->text() == original->text())
                return item;
        return nullptr;
    }
    // The operator logged in, with the definitions editor's own window and node kinds; the
    // dashboard the login opens comes first.
    void LoggedInWithTheEditorsKinds()
    {
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIns.emplace_back(TfrmAppSetup::ViewID, entry->ViewClass);
        RegisterAppSetupKinds();
        LoggedInWindow();
        ASSERT_TRUE(PumpUntil([&] { return form->MdiArea->activeSubWindow() != nullptr; }, 15000));
    }
    // The connected installation's terminals have come in.
    void TerminalsKnown()
    {
        TVuskClient* session = form->ActiveConnection();
        ASSERT_NE(session, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return session->Terminals && session->Terminals->Count() > 0; }, 10000))
            << "the installation's terminals";
    }
    // Management mode from the File menu, whose password the station asks once.
    void EnterManagementMode()
    {
        QStringList asked;
        SetDialogRunner([&asked](QDialog& dialog) {
            asked << dialog.windowTitle();
            if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit")))
                edit->setText(QStringLiteral("quibral"));
            return mrOk;
        });
        QMenu* file = OpenBarEntry(form->mnuFile->title().remove(QLatin1Char('&')));
        QAction* management = ItemLike(file, form->mnuManagementMode);
        ASSERT_NE(management, nullptr);
        file->hide();
        management->trigger();
        SetDialogRunner({});
        // The password prompt gone, the main window is the active one again.
        QApplication::setActiveWindow(form.get());
        EXPECT_EQ(asked.size(), 1);
        ASSERT_TRUE(CurrentUserSettings.DefaultMgmtMode);
    }
    // Database, "Applicatie-instellingen": the definitions editor once it shows; none when it
    // does not come.
    TfrmAppSetup* EditorFromTheDatabaseMenu()
    {
        QMenu* databaseMenu = OpenBarEntry(VuskCore->GetText(99764));
        EXPECT_NE(databaseMenu, nullptr) << BarEntries().join(QLatin1Char('|')).toStdString();
        QAction* setup = ItemLike(databaseMenu, form->Applicatiesetup2);
        if (!setup)
            return nullptr;
        EXPECT_EQ(setup->text(), VuskCore->GetText(137));
        databaseMenu->hide();
        setup->trigger();
        TfrmAppSetup* editor = nullptr;
        PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                editor = editor ? editor : dynamic_cast<TfrmAppSetup*>(window->widget());
            return editor && editor->isVisible();
        }, 10000);
        return editor && editor->isVisible() ? editor : nullptr;
    }
    // Logged in with the editor's kinds, in management mode, the definitions editor opened from
    // the Database menu; `editor` stays null when a step fails.
    void OpenEditorInManagementMode(TfrmAppSetup*& editor)
    {
        editor = nullptr;
        ASSERT_NO_FATAL_FAILURE(LoggedInWithTheEditorsKinds());
        ASSERT_NO_FATAL_FAILURE(EnterManagementMode());
        editor = EditorFromTheDatabaseMenu();
        ASSERT_NE(editor, nullptr);
    }
    // Closes the editor's window; true once it has left the window list.
    bool CloseEditor(TfrmAppSetup* editor)
    {
        editor->parentWidget()->close();
        return PumpUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                if (dynamic_cast<TfrmAppSetup*>(window->widget()))
                    return false;
            return true;
        }, 10000);
    }

    // The server node's "Systeem setup...", Noord ▸ Kas 1 klimaat below it picked in the explorer,
    // the "Systeem tabellen" button and the "Sites" entry of the page's menu; the page once its
    // grid lists the demo's two sites.
    TfrmSystemTables* SitesOfTheSetupWindow(TNodeServer* node)
    {
        if (!node)
            return nullptr;
        TVuskClient* session = node->Session();
        node->ShowSystemSetup(nullptr);
        TfrmSystemSetup2* setup = nullptr;
        PumpUntil([&] {
            for (QMdiSubWindow* window : form->MdiArea->subWindowList())
                if ((setup = dynamic_cast<TfrmSystemSetup2*>(window->widget())))
                    return true;
            return false;
        }, 5000);
        if (!setup)
            return Missing("the set-up window");
        TNodeCanTerm* kas1 = nullptr;
        PumpUntil([&] {
            kas1 = static_cast<TNodeCanTerm*>(FindNodeMatching(node, [](TBaseNode* n) {
                auto* terminal = dynamic_cast<TNodeCanTerm*>(n);
                return terminal && terminal->TerminalEntry && terminal->TerminalEntry->GetData() &&
                       terminal->TerminalEntry->GetData()->Name == QStringLiteral("Kas 1 klimaat");
            }));
            return kas1 != nullptr;
        }, 8000);
        if (!kas1)
            return Missing("Kas 1 klimaat in the explorer");
        kas1->Parent->GetTreeNode()->setExpanded(true);
        form->ExplorerTree()->setCurrentItem(kas1->GetTreeNode());
        if (!PumpUntil([&] { return setup->FBtnSystemTables->Enabled && !setup->panDeviceInfo->isHidden(); }, 5000))
            return Missing("the terminal's header with its \"Systeem tabellen\" button");
        ClickMiddleOf(setup->tbDeviceInfo, setup->tbDeviceInfo->ButtonRect(setup->FBtnSystemTables));
        auto* page = dynamic_cast<TfrmSystemTables*>(setup->FPageSystemTables);
        if (!page || !PumpUntil([&] { return page->isVisible() && page->mnuMenu->MenuItems().Count() > 0; }, 5000))
            return Missing("the system tables page with its menu");
        const int sites = page->mnuMenu->MenuItems().IndexOf(QStringLiteral("Sites"));
        if (sites < 0)
            return Missing("the menu's Sites entry");
        ClickMiddleOf(page->mnuMenu, page->mnuMenu->GetItemRect(sites));
        const bool listed = PumpUntil([&] {
            return page->grdSites->isVisible() && page->SitesList->Count() == 2 && session->Tables->Sites->Count() == 2;
        }, 5000);
        return listed ? page : Missing("the Sites grid listing the two sites");
    }
    static TfrmSystemTables* Missing(const char* step)
    {
        ADD_FAILURE() << "no " << step;
        return nullptr;
    }
    static int SiteRow(TfrmSystemTables* page, const QString& name)
    {
        for (int i = 0; i < page->SitesList->Count(); ++i)
            if (static_cast<TSiteRecord*>(page->SitesList->CellAt(i)->Record)->Name == name)
                return i + page->grdSites->FixedRows();
        return -1;
    }
    // A click on the site's Name cell, as the engineer picks the row; `column` 0 clicks its ID,
    // a fixed cell, instead.
    static void ClickName(TfrmSystemTables* page, const QString& name, int column = -1)
    {
        TVuskDrawGrid* grid = page->grdSites;
        const int row = SiteRow(page, name);
        ASSERT_GE(row, grid->FixedRows()) << name.toStdString();
        ASSERT_LT(column, grid->FixedCols());
        ClickMiddleOf(grid->viewport(), grid->CellRect(column < 0 ? grid->IndexOfVisibleColumnId(2) : column, row));
        ASSERT_EQ(grid->Row(), row) << "the row clicked is not the current row";
    }

    // The services the program installs at start-up, among them the users client of each session.
    TViewerServices services;
    fake::FakeServer server;
    DemoInstallation plant{server};
    // The port the window's connection goes to when not the plant server's (a multi-station demo's).
    std::uint16_t stationPort = 0;
    TServerContentBuilder builder;
    std::vector<std::pair<std::int32_t, TViewClass>> standIns;
    std::unique_ptr<sys::TestClock> clock;
    QTimer answering;
};

} // namespace
