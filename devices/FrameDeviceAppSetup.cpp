// The application set-up page: construction, binding to a session and terminal, the window's
// messages, the task groups and the configuration pushes.
#include "devices/FrameDeviceAppSetup.h"

#include "devices/LeastSize.h"
#include "devices/TaskCaptions.h"

#include "app/core/DrawGridColumnWidths.h"
#include "app/core/EventChannels.h"
#include "app/core/DeletionQuestion.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "controls/TaskItemsList.h"
#include "controls/VuskColumn.h"
#include "devices/AppGroupListBox.h"
#include "devices/DevicePageBinding.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/SetupOutcome.h"
#include "devices/StrategyPointLists.h"
#include "devices/structure/FrameNodesEdges.h"
#include "foundation/GlobalDataList.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

// Private window messages, told apart by their offset from WM_APP. WndProc acts only on
// WM_BIND_PAGE and on WM_VIEW_QUERY; the other two values listed here fall through to an answer of
// 0.
constexpr unsigned WM_SELECTION = sys::WM_APP + 402;
constexpr unsigned WM_BIND_PAGE = sys::WM_APP + 407;
constexpr unsigned WM_SWALLOWED = sys::WM_APP + 505;
// With ViewID this forms the key under which the constructor looks up the stored column widths, so
// changing either number would make the page look for them under another key.
constexpr int GridNumber = 1;
// The application-group list at the page's right edge.
constexpr int ListWidth = 219;
constexpr std::int32_t ExtraMenuText = 131033;
// The version is packed as the number in the high word and the build in the low word: 0x0092 is
// 146, read as 1.46, and 0x0010 is 16. Packed this way, two versions compare correctly as plain
// integers, as OnTaskUpdate does.
constexpr std::uint32_t SeparateUploadBefore = 0x00920010; // server 1.46 build 16
// A flag of the segment function, not of the group itself; MayDeleteGroup tests it, and through it
// the delete task and the delete question.
constexpr std::uint16_t DeleteAllowed = 2;

// One grid column. A textID of 0 means the fixed caption is shown in every language; with any
// other value the caption here is not shown and CoreText supplies the words.
struct TPageColumn {
    int id;
    const char* caption;
    std::int32_t textID;
    int width;
    bool sortable;
    bool visible = true;
    TColumnEditControl editor = cecText;
};

// The array order is the order on screen, while the ids are what the rest of the page looks
// columns up by, so they need not ascend: column 11 stands third. Entries may be moved freely, but
// an id must stay with its meaning. Alias (6) starts hidden and SetClient decides whether it
// shows.
constexpr TPageColumn PageColumns[] = {
    {1, "ID", 1501, 72, true},           {4, "Offset", 1502, 60, true},
    {11, "GroupNo", 0, 42, false},       {2, "Text", 1503, 220, true},
    {3, "CanID", 0, 45, false, false},   {6, "Alias", 1504, 220, false, false},
    {7, "Groep", 1505, 180, false},      {8, "[State]", 0, 48, false},
    {5, "Parent", 0, 100, false, true, cecComboBox}, {9, "Version Local", 0, 100, false},
    {10, "GroupID", 0, 164, false},
};

// Column captions with a text id follow the user's language.
void TranslateColumns(TVuskDrawGrid& grid)
{
    // Columns without a text id, such as GroupNo, give null here and are passed over, as is an id
    // the grid does not know.
    for (const TPageColumn& spec : PageColumns)
        if (TVuskColumn* column = spec.textID ? grid.FindColumnById(spec.id) : nullptr)
            column->SetCaption(CoreText(spec.textID));
}

// The text id is kept on the action as its Tag property, as is done for Extra1 and lab1508, so the
// id can be read back from the component itself.
QAction* AddMenuItem(QMenu* menu, const char* name, std::int32_t textID)
{
    QAction* item = menu->addAction(CoreText(textID));
    item->setObjectName(QLatin1String(name));
    item->setProperty("Tag", textID);
    return item;
}

// What an upload came to, as the server answered it, told under the command's name.
constexpr std::int32_t UploadTakenText = 122170;
constexpr std::int32_t UploadUnsupportedText = 122171;
// These texts are picked by TellUpload from the outcome; all but UploadNotSentText are given the
// command's name as their argument.
constexpr std::int32_t UploadRefusedText = 122018;
constexpr std::int32_t UploadNoAnswerText = 122019;
constexpr std::int32_t UploadNotSentText = 122026;
constexpr std::int32_t UploadNotSentWaitingText = 122038;
// The same text ids the task groups use for tasks 1 and 201, so the message names the command with
// the words the user clicked on.
constexpr std::int32_t FullUploadText = 3151;
constexpr std::int32_t GroupUploadText = 3153;
constexpr int InfoKind = 1;
constexpr int WarningKind = 2;
constexpr int ErrorKind = 3;

// Reads the outcome the handler remembers from its last upload, so it has to be called straight
// after the send; another upload in between would be reported under the wrong command.
void TellUpload(QWidget* page, const TScadaClientParameters& handler, const QString& command)
{
    using TStore = TServerHandlerParameters::TGroupStore;
    switch (handler.LastUploadOutcome()) {
    case TStore::Stored: TellSetupOutcome(page, CoreText(UploadTakenText).arg(command), InfoKind); break;
    case TStore::Refused: TellSetupOutcome(page, CoreText(UploadRefusedText).arg(command), ErrorKind); break;
    case TStore::Unsupported: TellSetupOutcome(page, CoreText(UploadUnsupportedText).arg(command), WarningKind); break;
    case TStore::NotSent: TellSetupOutcome(page, CoreText(UploadNotSentText), ErrorKind); break;
    case TStore::WaitRunning: TellSetupOutcome(page, CoreText(UploadNotSentWaitingText).arg(command), ErrorKind); break;
    // Any outcome not listed above is told as an error without an answer, so a new value of the
    // enumeration still produces a message.
    default: TellSetupOutcome(page, CoreText(UploadNoAnswerText).arg(command), ErrorKind); break;
    }
}
} // namespace

// An owner that is not a widget gives a null parent; no parent widget then deletes the page and
// its creator has to. The message target's callback holds this page's pointer, so it may not be
// used after the page is gone.
TfrmDeviceAppSetup::TfrmDeviceAppSetup(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmDeviceAppSetup"));
    resize(435, 266);
    // The menus come first because the grid and the list are handed TntPopupMenu1 and
    // TntPopupMenu2 as they are built; built later, those pointers would still be null.
    BuildMenus();
    BuildGrid();
    BuildList();
    BuildDiagnosticPanels();

    // Column 4 is the offset, so the rows start in ascending order of offset. The lookup needs the
    // columns BuildGrid has added.
    grdScadaGroups->SetSortColumn(grdScadaGroups->FindColumnById(4));
    grdScadaGroups->SetSorted(bkv::controls::grids::csmAscending);
    // Without a VuskCore both image pointers stay null.
    if (VuskCore) {
        FCautionImage = VuskCore->GetPngImage(QStringLiteral("DEVICEAPPSETUP_CAUTION"));
        FUpDownImage = VuskCore->GetPngImage(QStringLiteral("BUTTON_UPDOWN"));
    }
    // Wraps the grid built above. The delete callback captures the page, which is sound because
    // the page owns this list and destroys it in its own destructor.
    FScadaGroups = std::make_unique<TScadaGroupsInfoList>(grdScadaGroups);
    FScadaGroups->ConfirmDelete = [this](const TScadaGroupItem& group) { return ConfirmGroupDelete(group); };
    FScadaGroups->UpdateOffsetColumn();
    // The task groups must exist before the page subscribes to events: a change of language
    // arrives in OnAppEvent, which captions both groups without a null check.
    CreateTaskGroups();
    SubscribeEvent(1, &TfrmDeviceAppSetup::OnAppEvent, this);
    SubscribeEvent(2, &TfrmDeviceAppSetup::OnAppEvent, this);
    ShowSearchHint();
    // Stored widths are laid over the defaults from PageColumns, so this has to follow BuildGrid.
    TDrawGridColumnWidths widths(*grdScadaGroups);
    LoadGridColumnWidths(ViewID, GridNumber, widths);
    // The member is only overwritten when the setting was found; otherwise it keeps its default of
    // false.
    bool kernel = false;
    if (GetGlobalBool(QStringLiteral("ShowKernelComponents"), kernel))
        FShowKernelComponents = kernel;
    // Lays out the children for the size set at the top, since Qt holds back the resize event of a
    // widget that is not yet shown. The null event tells resizeEvent to leave out the base class
    // call.
    resizeEvent(nullptr);
}

// The order matters. Unsubscribing ends the calls that carry this page as a raw pointer. SetClient
// with nulls then takes the page off the notification lists and lets go of the counted terminal.
// It clears FScadaGroups on the way, so that object may only be destroyed afterwards.
TfrmDeviceAppSetup::~TfrmDeviceAppSetup()
{
    FConfigTasks.reset();
    FGroupTasks.reset();
    UnsubscribeEvents(this);
    SetClient(nullptr, nullptr);
    FScadaGroups.reset();
}

void TfrmDeviceAppSetup::BuildMenus()
{
    TntPopupMenu1 = new QMenu(this);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    mnuSetToDefaultLabel = AddMenuItem(TntPopupMenu1, "mnuSetToDefaultLabel", 1525);
    Extra1 = TntPopupMenu1->addMenu(CoreText(ExtraMenuText));
    Extra1->setProperty("Tag", ExtraMenuText);
    Extra1->setObjectName(QStringLiteral("Extra1"));
    // The submenu is built but starts hidden; hiding goes through its menuAction, which is the
    // entry the parent menu shows.
    Extra1->menuAction()->setVisible(false);
    mnuSetParentID = AddMenuItem(Extra1, "mnuSetParentID", 99863);
    TntPopupMenu1->addSeparator();
    mnuUpdateConfigFull = AddMenuItem(TntPopupMenu1, "mnuUpdateConfigFull", 1530);
    mnuUpdateConfig = AddMenuItem(TntPopupMenu1, "mnuUpdateConfig", 1531);
    mnuForceConfigFull = AddMenuItem(TntPopupMenu1, "mnuForceConfigFull", 1526);
    TntPopupMenu1->addSeparator();
    mnuDeleteScadaGroup = AddMenuItem(TntPopupMenu1, "mnuDeleteScadaGroup", 3155);
    Opruimen1 = AddMenuItem(TntPopupMenu1, "Opruimen1", 1527);
    mnuShowScadaGroup = AddMenuItem(TntPopupMenu1, "mnuShowScadaGroup", 1163);
    mnuShowAllTypeScadaGroups = AddMenuItem(TntPopupMenu1, "mnuShowAllTypeScadaGroups", 1524);
    mnuScadaGroupRelations = AddMenuItem(TntPopupMenu1, "mnuScadaGroupRelations", 1528);
    mnuShowZuzudEdirPoints = AddMenuItem(TntPopupMenu1, "mnuShowZuzudEdirPoints", 1532);
    mnuShowZuzudEdirPoints->setVisible(false);
    // Service engineers' look behind the groups: fixed captions in every language.
    Referentieinfo1 = TntPopupMenu1->addAction(QStringLiteral("[Referentie info]"));
    Referentieinfo1->setObjectName(QStringLiteral("Referentieinfo1"));
    Linkinfo1 = TntPopupMenu1->addAction(QStringLiteral("[Link info]"));
    Linkinfo1->setObjectName(QStringLiteral("Linkinfo1"));
    // Qt emits aboutToShow before the menu appears, so the handler can still change the items for
    // the row under the mouse.
    connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    connect(mnuSetToDefaultLabel, &QAction::triggered, this, [this] { mnuSetToDefaultLabelClick(); });
    connect(mnuSetParentID, &QAction::triggered, this, [this] { mnuSetParentIDClick(); });
    connect(mnuUpdateConfigFull, &QAction::triggered, this, [this] { mnuUpdateConfigFullClick(); });
    connect(mnuUpdateConfig, &QAction::triggered, this, [this] { mnuUpdateConfigClick(); });
    connect(mnuForceConfigFull, &QAction::triggered, this, [this] { mnuForceConfigFullClick(); });
    connect(mnuDeleteScadaGroup, &QAction::triggered, this, [this] { mnuDeleteScadaGroupClick(); });
    connect(Opruimen1, &QAction::triggered, this, [this] { Opruimen1Click(); });
    connect(mnuShowScadaGroup, &QAction::triggered, this, [this] { mnuShowScadaGroupClick(); });
    // The flag is read when the item is chosen, not when the connection is made, so one item
    // serves both scopes according to how the menu was last opened.
    connect(mnuShowAllTypeScadaGroups, &QAction::triggered, this, [this] {
        if (FShowAllTerminals)
            mnuShowAllTypeScadaGroupsClick2();
        else
            mnuShowAllTypeScadaGroupsClick();
    });
    connect(mnuScadaGroupRelations, &QAction::triggered, this, [this] { mnuScadaGroupRelationsClick(); });
    connect(mnuShowZuzudEdirPoints, &QAction::triggered, this, [this] { mnuShowZuzudEdirPointsClick(); });
    connect(Referentieinfo1, &QAction::triggered, this, [this] { Referentieinfo1Click(); });
    connect(Linkinfo1, &QAction::triggered, this, [this] { Linkinfo1Click(); });

    // The second menu belongs to the application-group list; BuildList attaches it there.
    TntPopupMenu2 = new QMenu(this);
    TntPopupMenu2->setObjectName(QStringLiteral("TntPopupMenu2"));
    mnuAddMultiple = AddMenuItem(TntPopupMenu2, "mnuAddMultiple", 1529);
    TntPopupMenu2->addSeparator();
    mnuShowKernelComponents2 = AddMenuItem(TntPopupMenu2, "mnuShowKernelComponents2", 4005);
    // Qt flips the check mark of a checkable action before it emits triggered, so the click
    // handler runs with the new state already set on the action.
    mnuShowKernelComponents2->setCheckable(true);
    connect(TntPopupMenu2, &QMenu::aboutToShow, this, [this] { TntPopupMenu2Popup(); });
    connect(mnuAddMultiple, &QAction::triggered, this, [this] { mnuAddMultipleClick(); });
    connect(mnuShowKernelComponents2, &QAction::triggered, this, [this] { mnuShowKernelComponents2Click(); });
}

void TfrmDeviceAppSetup::BuildGrid()
{
    // The grid is a child of panFlash, not of the page, so its geometry is given in that panel's
    // coordinates.
    panFlash = new QWidget(this);
    panFlash->setObjectName(QStringLiteral("panFlash"));
    grdScadaGroups = new TScadaGroupsGrid(panFlash);
    TScadaGroupsGrid* grid = grdScadaGroups;
    grid->setObjectName(QStringLiteral("grdScadaGroups"));
    grid->FixedColor = GridFixedColor;
    grid->SetDefaultRowHeight(17);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goColSizing,
                        ui::goEditing, ui::goThumbTracking})
        options.Include(option);
    grid->SetOptions(options);
    grid->SetShowEditState(true);
    grid->PopupMenu = TntPopupMenu1;
    // The twelve columns are added within one update, so the grid can take them as a single
    // change; the matching EndColumnsUpdate must follow on every path.
    grid->BeginColumnsUpdate();
    // A narrow column ahead of the table's own, with no ColumnID set. Together with the ID column
    // it makes up the two fixed columns set below, so a column put before either of them would
    // shift what stays fixed.
    grid->Columns().Add()->SetWidth(13);
    for (const TPageColumn& spec : PageColumns) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = spec.id;
        column->SetCaption(spec.textID ? CoreText(spec.textID) : QString::fromLatin1(spec.caption));
        column->SetWidth(spec.width);
        column->AllowSorting = spec.sortable;
        column->EditControl = spec.editor;
        column->SetVisible(spec.visible);
        // Only the ID column sizes itself; the others keep the width from the table or the user's
        // stored one.
        column->SetAutoSize(spec.id == 1);
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
    grid->SetFixedCols(2);
    grid->OnGetBoundText = {this, &TfrmDeviceAppSetup::grdScadaGroupsGetBoundText};
    grid->OnBoundDrawCell = {this, &TfrmDeviceAppSetup::grdScadaGroupsBoundDrawCell};
    grid->OnDrawCell = {this, &TfrmDeviceAppSetup::grdScadaGroupsDrawCell};
    grid->OnCanEdit = {this, &TfrmDeviceAppSetup::grdScadaGroupsCanEdit};
    grid->OnGetBoundEditText = {this, &TfrmDeviceAppSetup::grdScadaGroupsGetBoundEditText};
    grid->OnSetBoundEditText = {this, &TfrmDeviceAppSetup::grdScadaGroupsSetBoundEditText};
    grid->OnBtnClick = {this, &TfrmDeviceAppSetup::grdScadaGroupsBtnClick};
    grid->OnAfterColSizing = {this, &TfrmDeviceAppSetup::grdScadaGroupsAfterColSizing};
    grid->OnMouseMove = {this, &TfrmDeviceAppSetup::grdScadaGroupsMouseMove};
    grid->OnSelectCell = {this, &TfrmDeviceAppSetup::grdScadaGroupsSelectCell};
    // Only drags that start in the application-group list are passed on; for other sources accept
    // is left as it came. The list does not exist yet at this point, which is why the lambda
    // captures the page and reads the member at the time of the drag.
    grid->OnDragOver = [this](QObject* source, bool& accept) {
        if (source == lstAppGroups)
            grdScadaGroupsDragOver(source, accept);
    };
    grid->OnDragDrop = [this](QObject* source) { grdScadaGroupsDragDrop(source); };
    // The page's least width follows the columns before the description.
    grid->OnColWidthsChanged = [this] { TellLeastSizeChanged(*this); };
}

void TfrmDeviceAppSetup::BuildList()
{
    // The label keeps its place at the top of the panel, so its geometry is set once here; the
    // list and the search box depend on the height and are placed by resizeEvent.
    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    lab1508 = new QLabel(CoreText(1508), Panel1);
    lab1508->setObjectName(QStringLiteral("lab1508"));
    lab1508->setProperty("Tag", 1508);
    lab1508->setGeometry(8, 2, 203, 16);
    lstAppGroups = new TAppGroupListBox(Panel1);
    lstAppGroups->setObjectName(QStringLiteral("lstAppGroups"));
    lstAppGroups->SetItemHeight(18);
    lstAppGroups->OnDrawItem = {this, &TfrmDeviceAppSetup::lstAppGroupsDrawItem};
    lstAppGroups->OnDblClick = [this] { lstAppGroupsDblClick(); };
    lstAppGroups->OnContextPopup = [this](const QPoint& pos) { lstAppGroupsContextPopup(pos); };
    lstAppGroups->PopupMenu = TntPopupMenu2;
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    lstAppGroups->setFont(font);
    edtSearchAppGroup = new QLineEdit(Panel1);
    edtSearchAppGroup->setObjectName(QStringLiteral("edtSearchAppGroup"));
    // Focus changes and keys of the search box are handled in eventFilter, which spares a subclass
    // of the line edit.
    edtSearchAppGroup->installEventFilter(this);
}

void TfrmDeviceAppSetup::resizeEvent(QResizeEvent* event)
{
    if (event)
        QWidget::resizeEvent(event);
    // The right panel keeps its fixed width and the grid gets the rest: a page 435 wide gives the
    // grid 435 - 219 = 216. On a page narrower than the panel the subtraction would go negative,
    // hence the lower bound of 0.
    panFlash->setGeometry(0, 0, std::max(0, width() - ListWidth), height());
    grdScadaGroups->setGeometry(panFlash->rect());
    Panel1->setGeometry(std::max(0, width() - ListWidth), 0, ListWidth, height());
    edtSearchAppGroup->setGeometry(8, height() - 23, 203, 21);
    // 19 is the room for the label above and 25 that for the search box below. At a height of 266
    // the list is 222 high and ends at 241, two pixels above the search box, which starts at 266 -
    // 23 = 243.
    lstAppGroups->setGeometry(8, 19, 203, std::max(0, height() - 19 - 25));
    // A shown drawing is fitted to the page again; the relations panel keeps to the grid's right
    // edge.
    if (FRelationsView && FRelationsView->FFitHost && !panScadaGroupRelations->isHidden() &&
        PaintBoxStrategyPts->isHidden()) {
        BoundRelationsPanel();
        FRelationsView->FitHostToDrawing();
    }
    // Runs on every resize, also while no drawing is fitted, and may be reached from the
    // constructor, when FRelationsView is still null.
    panScadaGroupRelationsResize();
}

QSize TfrmDeviceAppSetup::minimumSizeHint() const
{
    // isHidden tells whether the panel itself was hidden, not whether the page is on screen, so an
    // opened relations panel counts even while the page is covered. A change here must be
    // announced with TellLeastSizeChanged, as eventFilter does when the panel shows or hides.
    const int relations = panScadaGroupRelations->isHidden() ? 0 : RelationsLeastWidth();
    // The height of 0 makes no demand; only the width is limited.
    return {GridReadableWidth() + relations + ListWidth, 0};
}

void TfrmDeviceAppSetup::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // OnTaskUpdate switches the tasks off while the page is not visible, so their state is out of
    // date at the moment the page comes back.
    FConfigTasks->Refresh();
    FGroupTasks->Refresh();
}

void TfrmDeviceAppSetup::BuildDiagnosticPanels()
{
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(128, 32, 700, 209);
    Panel2->hide();
    int top = 0;
    // The loop goes over the addresses of the two members so that it can create each box in place.
    // They are stacked without a gap at 0 and 103 and end at 206, inside the panel's 209.
    for (QWidget** box : {&PaintBox1, &PaintBox2}) {
        *box = new QWidget(Panel2);
        (*box)->setGeometry(0, top, Panel2->width(), 103);
        (*box)->installEventFilter(this);
        top += 103;
    }
    PaintBox1->setObjectName(QStringLiteral("PaintBox1"));
    PaintBox2->setObjectName(QStringLiteral("PaintBox2"));
    panScadaGroupRelations = new QWidget(this);
    panScadaGroupRelations->setObjectName(QStringLiteral("panScadaGroupRelations"));
    panScadaGroupRelations->setGeometry(0, 0, 81, 65);
    panScadaGroupRelations->hide();
    panScadaGroupRelations->installEventFilter(this);
    PaintBoxStrategyPts = new QWidget(panScadaGroupRelations);
    PaintBoxStrategyPts->setObjectName(QStringLiteral("PaintBoxStrategyPts"));
    PaintBoxStrategyPts->installEventFilter(this);
    PaintBoxStrategyPts->hide();
}

// Watches five child widgets. The two map boxes and the point-list box can have events consumed
// here; for the relations panel and the search box the handlers only run alongside, and the event
// still reaches the widget.
bool TfrmDeviceAppSetup::eventFilter(QObject* watched, QEvent* event)
{
    // PointsBoxEvent answers true for an event it has dealt with, and then the box does not see it
    // any more.
    if (watched == PaintBoxStrategyPts)
        return PointsBoxEvent(event) || QWidget::eventFilter(watched, event);
    if (event->type() == QEvent::Paint && (watched == PaintBox1 || watched == PaintBox2)) {
        watched == PaintBox1 ? PaintBox1Paint() : PaintBox2Paint();
        // The painting is complete here; returning true keeps the box's own paint handling from
        // running after it.
        return true;
    }
    if (watched == panScadaGroupRelations) {
        if (event->type() == QEvent::Resize || event->type() == QEvent::Show || event->type() == QEvent::Hide)
            panScadaGroupRelationsResize();
        // The page's least width includes the relations panel only while that is not hidden, so
        // showing or hiding it has to be announced. A plain resize of the panel is not announced.
        if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
            TellLeastSizeChanged(*this);
        else if (event->type() == QEvent::MouseButtonDblClick)
            panScadaGroupRelationsDblClick();
    }
    if (watched == edtSearchAppGroup) {
        if (event->type() == QEvent::FocusIn)
            edtSearchAppGroupEnter();
        else if (event->type() == QEvent::FocusOut)
            edtSearchAppGroupExit();
        else if (event->type() == QEvent::KeyPress)
            edtSearchAppGroupKeyDown(static_cast<QKeyEvent*>(event)->key());
    }
    return QWidget::eventFilter(watched, event);
}

// 0 stands for no terminal as well as for a terminal without data. SetClient passes the result on
// as the key of the terminal's group list.
std::uint32_t TfrmDeviceAppSetup::TerminalID() const
{
    const TBaseDeviceData* data = FTerminal ? FTerminal->GetData() : nullptr;
    return data ? data->TerminalID : 0;
}

bool TfrmDeviceAppSetup::IsReady() const
{
    return FClient && FClient->IsReady();
}

// Moves the page from one pair of client and terminal to another: deregister from the old pair,
// swap, then fill and register with the new one. Either argument may be null, and two nulls unbind
// the page. Binding the pair it already has does nothing, so the rows are not reloaded.
void TfrmDeviceAppSetup::SetClient(TVuskClient* client, TExBaseDevice* terminal)
{
    if (client == FClient && terminal == FTerminal)
        return;
    panScadaGroupRelations->hide();
    PaintBoxStrategyPts->hide();
    // This has to happen before the members change: the old group list is found through
    // TerminalID, which reads FTerminal. After the swap the lookup would give the new terminal's
    // list and the old one would keep calling this page.
    if (FClient) {
        if (FClient->Terminals)
            FClient->Terminals->UnregisterNotify(TListNotifyMethod(this, &TfrmDeviceAppSetup::OnTerminalsChanged));
        if (FTerminal && FClient->ParametersClient)
            if (TScadaGroupsList* groups = FClient->ParametersClient->GetOrCreateTerminalGroups(TerminalID()))
                groups->UnregisterNotify(TListNotifyMethod(this, &TfrmDeviceAppSetup::OnTerminalGroupsChanged));
    }
    FClient = client;
    // FTerminal is a counted reference, so it is replaced through AssignListItem and not by plain
    // assignment.
    AssignListItem(FTerminal, terminal);
    // The rows of the previous terminal go first, before the list is given the new client and
    // terminal number.
    FScadaGroups->Clear();
    FScadaGroups->FClient = FClient;
    FScadaGroups->FTerminalID = TerminalID();
    if (FClient) {
        grdScadaGroups->SetConnected(FClient->IsReady());
        if (FClient->Terminals)
            FClient->Terminals->RegisterNotify(TListNotifyMethod(this, &TfrmDeviceAppSetup::OnTerminalsChanged));
        if (FTerminal && FClient->ParametersClient) {
            TScadaGroupsList* groups = FClient->ParametersClient->GetOrCreateTerminalGroups(TerminalID());
            // The application rows are loaded before the page registers with the list, so change
            // notices only come to a page that already has its rows.
            LoadApplicationRows();
            if (groups) {
                groups->RegisterNotify(TListNotifyMethod(this, &TfrmDeviceAppSetup::OnTerminalGroupsChanged));
                // Only an empty list calls for LoadScadaGroups; groups already present are left as
                // they are.
                if (groups->Count() == 0)
                    LoadScadaGroups();
            }
        }
        // Aliases need protocol 140 or later: at 139 the column is hidden, at 140 it shows. It is
        // set on every binding, because the next server may differ.
        if (TVuskColumn* alias = grdScadaGroups->FindColumnById(TScadaGroupsInfoList::AliasColumn))
            alias->SetVisible(FClient->GetServerInfo().ProtocolVersion >= 140);
    }
    // Runs with or without a client, so the list at the right also follows an unbinding.
    LoadAppGroups();
}

sys::LResult TfrmDeviceAppSetup::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case WM_BIND_PAGE:
        // The sender packs the client into wParam and the terminal into lParam as raw pointers;
        // the order and both types must match here, as nothing checks the casts.
        SetClient(reinterpret_cast<TVuskClient*>(wParam), reinterpret_cast<TExBaseDevice*>(lParam));
        return 0;
    case WM_VIEW_QUERY: AnswerViewQuery(wParam); return 1;
    case WM_SELECTION:
    case WM_SWALLOWED:
    default: return 0;
    }
}

// Fills in only what the asker left room for: a null TaskItems or PrintSource is skipped. The task
// groups are handed out as plain pointers and stay owned by the page, so they may not be deleted
// by the receiver or used once the page is gone.
void TfrmDeviceAppSetup::AnswerViewQuery(sys::WParam wParam)
{
    auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
    if (!query)
        return;
    if (query->TaskItems) {
        query->TaskItems->Items.push_back(FConfigTasks.get());
        query->TaskItems->Items.push_back(FGroupTasks.get());
    }
    if (query->PrintSource)
        *query->PrintSource = PrintSource();
}

void TfrmDeviceAppSetup::CreateTaskGroups()
{
    // The id and the text id do separate work: the id selects the action in OnTaskClick and
    // OnTaskUpdate, the Tag selects the caption. Task 207, for instance, carries text 3155, the
    // same as the delete item of the menu. A new task needs a case in both handlers.
    const auto addTask = [this](TTaskGroup& group, std::int32_t id, std::int32_t textID) {
        TTaskItem* task = group.AddTask(id);
        task->Tag = textID;
        task->OnExecute = rtl::TNotifyEvent(this, &TfrmDeviceAppSetup::OnTaskClick);
        task->OnUpdate = rtl::TNotifyEvent(this, &TfrmDeviceAppSetup::OnTaskUpdate);
    };
    FConfigTasks = std::make_unique<TTaskGroup>(2000);
    FConfigTasks->Tag = 3150;
    addTask(*FConfigTasks, 1, 3151);
    FGroupTasks = std::make_unique<TTaskGroup>(2002);
    FGroupTasks->Tag = 3152;
    addTask(*FGroupTasks, 201, 3153);
    addTask(*FGroupTasks, 202, 3154);
    addTask(*FGroupTasks, 207, 3155);
    CaptionTaskGroups();
}

void TfrmDeviceAppSetup::CaptionTaskGroups()
{
    for (TTaskGroup* group : {FConfigTasks.get(), FGroupTasks.get()})
        CaptionTasksByTag(*group);
}

void TfrmDeviceAppSetup::OnAppEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                    std::intptr_t)
{
    // The function is static, so the page comes back as the data pointer given to SubscribeEvent.
    // The destructor must therefore unsubscribe before the page is gone.
    auto* page = static_cast<TfrmDeviceAppSetup*>(data);
    if (channel == 1) {
        if (code == 20) {
            page->LoadAppGroups();
        } else if (code == 1) {
            // A change of language: task captions, the search hint and, through ShowSearchHint,
            // the components and column captions are renewed; the grid and list are then redrawn
            // because they fetch their texts while drawing.
            page->CaptionTaskGroups();
            page->ShowSearchHint();
            page->grdScadaGroups->InvalidateGrid();
            page->lstAppGroups->update();
        }
        return;
    }
    // On channel 2 the source is a server's number, so events of servers other than the page's own
    // are dropped. The null check has to stand before ServerID is read.
    if (channel != 2 || !page->FClient || source != static_cast<std::uint32_t>(page->FClient->ServerID()))
        return;
    if (code == 2 || code == 3)
        page->grdScadaGroups->SetConnected(page->FClient->IsReady());
    else if (code == 1)
        page->grdScadaGroups->InvalidateGrid();
}

// Does more than its name says: it also translates the page's components and the grid's columns,
// which is why both the constructor and the language event call it.
void TfrmDeviceAppSetup::ShowSearchHint()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    TranslateColumns(*grdScadaGroups);
    const QString hint = CoreText(202);
    const QString text = edtSearchAppGroup->text();
    // The hint is only put in when the box is empty or still shows a hint, current or earlier;
    // anything the user typed stays. The earlier hint is compared through FShownSearchHint,
    // because after a change of language it no longer equals the new text. Grey tells the hint
    // from typed text.
    if (text.isEmpty() || text.compare(hint, Qt::CaseInsensitive) == 0 ||
        (!FShownSearchHint.isEmpty() && text.compare(FShownSearchHint, Qt::CaseInsensitive) == 0)) {
        FShownSearchHint = hint;
        edtSearchAppGroup->setText(hint);
        QPalette palette = edtSearchAppGroup->palette();
        palette.setColor(QPalette::Text, QColor(0xC0, 0xC0, 0xC0));
        edtSearchAppGroup->setPalette(palette);
    }
}

// The row the context menu was opened on, which need not be the selected row; null when that row
// carries no object.
TScadaGroupRow* TfrmDeviceAppSetup::PopupRow() const
{
    return static_cast<TScadaGroupRow*>(grdScadaGroups->GetRowObject(grdScadaGroups->PopupCell().Y));
}

TScadaGroupRow* TfrmDeviceAppSetup::CurrentRow() const
{
    // A row index inside the fixed header rows is no group row, so it gives null before the grid
    // is asked for an object.
    if (grdScadaGroups->Row() < grdScadaGroups->FixedRows())
        return nullptr;
    return static_cast<TScadaGroupRow*>(grdScadaGroups->GetRowObject(grdScadaGroups->Row()));
}

bool TfrmDeviceAppSetup::InBrowseState() const
{
    return grdScadaGroups->EditState() == 0;
}

void TfrmDeviceAppSetup::OnTaskClick(rtl::TObject* sender)
{
    auto* task = dynamic_cast<TTaskItem*>(sender);
    if (!task)
        return;
    switch (task->ID()) {
    case 1: PushFullConfig(); break;
    case 201: mnuUpdateConfigClick(); break;
    case 202: mnuSetToDefaultLabelClick(); break;
    // The task works on the grid's current row, while the menu's delete passes the row under the
    // popup; both end in DeleteGroupOfRow.
    case 207: DeleteGroupOfRow(grdScadaGroups->Row()); break;
    default: break;
    }
}

void TfrmDeviceAppSetup::OnTaskUpdate(rtl::TObject* sender)
{
    auto* task = dynamic_cast<TTaskItem*>(sender);
    if (!task)
        return;
    // Tasks of a page that is not on screen are switched off and hidden, so they cannot act on a
    // selection the user does not see.
    if (!isVisibleTo(window()) || !isVisible()) {
        task->SetEnabled(false);
        task->SetVisible(false);
        return;
    }
    task->SetVisible(true);
    const TScadaGroupRow* row = CurrentRow();
    const TScadaGroupItem* group = row ? row->Group() : nullptr;
    // A group without a list belongs to no terminal's set, so restoring its default label is not
    // offered.
    const bool groupInList = group && group->GetGroupsList();
    switch (task->ID()) {
    case 1: task->SetEnabled(true); break;
    // The packed version is compared as one number: 1.46 build 15 enables the task, build 16 and
    // later disable it. Without a client it is off too.
    case 201: task->SetEnabled(FClient && FClient->GetServerInfo().ServerVersion2 < SeparateUploadBefore); break;
    case 202: task->SetEnabled(groupInList); break;
    case 207: task->SetEnabled(MayDeleteGroup(group)); break;
    default: break;
    }
}

// Without a client, a terminal or a parameters client it returns false and shows no message.
// Otherwise the outcome is told whether or not the upload was taken, and the result repeats what
// SendDefinitions answered.
bool TfrmDeviceAppSetup::PushFullConfig()
{
    if (!FClient || !FTerminal || !FClient->ParametersClient)
        return false;
    TScadaClientParameters& handler = *FClient->ParametersClient;
    const bool taken = handler.SendDefinitions(TerminalID(), 1, nullptr);
    TellUpload(this, handler, CoreText(FullUploadText));
    return taken;
}

void TfrmDeviceAppSetup::mnuUpdateConfigFullClick()
{
    PushFullConfig();
}

void TfrmDeviceAppSetup::mnuUpdateConfigClick()
{
    const TScadaGroupRow* row = PopupRow();
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    if (!group || !FClient || !FClient->ParametersClient)
        return;
    TScadaClientParameters& handler = *FClient->ParametersClient;
    handler.SendGroupDefinitions(group);
    // The group's caption is put in brackets behind the command's name, so the message tells which
    // group was meant.
    TellUpload(this, handler, CoreText(GroupUploadText) + QStringLiteral(" (") + group->GetCaption() + QLatin1Char(')'));
}

void TfrmDeviceAppSetup::mnuDeleteScadaGroupClick()
{
    DeleteGroupOfRow(grdScadaGroups->PopupCell().Y);
}

bool TfrmDeviceAppSetup::MayDeleteGroup(const TScadaGroupItem* group)
{
    // A null group, or one that is in no list, gives false, so callers may pass the group of an
    // empty selection unchecked.
    const TScadaGroupsList* list = group ? group->GetGroupsList() : nullptr;
    return list && list->GetSegmentFunction(group->SegmentFunction()).HasFlag(DeleteAllowed);
}

bool TfrmDeviceAppSetup::ConfirmGroupDelete(const TScadaGroupItem& group)
{
    // The order of the tests decides what the user sees: the question only appears when the server
    // is ready and the segment function allows the delete. Readiness is tested here again because
    // a delete started in the grid does not pass through DeleteGroupOfRow.
    return IsReady() && MayDeleteGroup(&group) && DeletionConfirmedText(10113, CoreText(99681).arg(group.GetCaption()));
}

void TfrmDeviceAppSetup::DeleteGroupOfRow(int rowIndex)
{
    const auto* row = static_cast<const TScadaGroupRow*>(grdScadaGroups->GetRowObject(rowIndex));
    TScadaGroupItem* group = row ? row->Group() : nullptr;
    // Nothing is deleted while a cell is being edited, as the delete would take away the row under
    // the editor.
    if (!group || !IsReady() || !InBrowseState())
        return;
    grdScadaGroups->SetRow(rowIndex);
    // DeleteCurrentRow works on whatever row is current. If the grid refused the move, the old row
    // would still be current and the wrong group would go, so the index is checked again first.
    if (grdScadaGroups->Row() == rowIndex)
        grdScadaGroups->DeleteCurrentRow();
}

void RegisterDeviceAppSetupView()
{
    // The registry gets a factory, not a page, so a page is only built when the view is asked for,
    // with the owner passed at that time.
    RegisterViewerObject(TfrmDeviceAppSetup::ViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmDeviceAppSetup(owner); }, false});
}
