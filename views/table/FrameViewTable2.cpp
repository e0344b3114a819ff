/*
 * Builds the table frame, ties it to one form at a time and answers the messages of the windows
 * around it. The constructor makes the menus, panels and main grid and connects the grid's events;
 * a view record then leads through OpenViewRecord to a new view info item holding the form's group
 * and parameter lists. SetViewInfo attaches the frame to that item and detaches it from the
 * previous one, which must happen before the old item is deleted. The small accessors read the
 * current item and give null or 0 when there is none, so handlers can run on a frame with no form.
 * The destructor releases the session and rows before the host and the grid.
 */
#include "views/table/FrameViewTable2.h"

#include "app/core/EventChannels.h"
#include "app/core/HostedPanel.h"
#include "app/core/MainWindowLink.h"
#include "app/core/ParameterSelector.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUsable.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "platform/sys/MainForm.h"
#include "platform/sys/Timers.h"
#include "views/table/PanelDebug2.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableMainGrid.h"
#include "views/table/TableSubGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>

#include <algorithm>

using namespace bkv::controls::grids;
using BrakvelControls::TBrakvelUIHost;

namespace {

constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr unsigned WM_VIEW_CLOSING = sys::WM_APP + 510;
constexpr unsigned WM_VIEW_MENU = sys::WM_APP + 515;
constexpr unsigned WM_VIEW_ACTIVE_FLAG = sys::WM_APP + 516;
constexpr unsigned WM_VIEW_CONTENT_QUERY = sys::WM_APP + 533;
constexpr unsigned WM_TOOL_WINDOW = sys::WM_APP + 535;
constexpr unsigned WM_VIEW_NEW_TABLE = sys::WM_APP + 537;
constexpr unsigned WM_STORE_AS_NEW = sys::WM_APP + 421;
constexpr unsigned WM_STORE_LOCAL_FORM = sys::WM_APP + 523;
constexpr sys::WParam StoreAsNewRequest = 3;

constexpr std::int32_t TablesTextID = 2400;
constexpr std::int32_t AllSegmentFunctionsTextID = 2460;
constexpr int DesignedWidth = 150;

// A menu item or action of the form: object name, text id and the menu it goes in.
struct TItemSpec {
    const char* Name;
    // With 0 no Tag property is set, so the item carries no text ID.
    std::int32_t Tag;
};

const TItemSpec EditMenuItems[] = {{"Groepinstellen24121", 2412}, {"N2", 0}, {"mnuDeleteGroup1", 2405},
                                   {"mnuDeleteParameter1", 2406}};
const TItemSpec ViewMenuItems[] = {{"mnuParametersbeheer1", 2404}, {"Toongroepnummers1", 2411},
                                   {"actShowOrigGrpNames1", 2417},  {"actShowHints1", 2416},
                                   {"N6", 0},                       {"mnuShowDebug", 2408}};

// Fills a menu from a table. The item's name becomes its object name, by which CreateComponents
// finds it again, and also its first text.
void AddItems(QMenu* menu, const TItemSpec* items, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        const TItemSpec& spec = items[i];
        // An entry is a separator when its name is N followed by a digit and its tag is 0, such as
        // "N2". The cast is needed because isdigit is undefined for negative char values.
        QAction* item = spec.Name[0] == 'N' && spec.Tag == 0 && std::isdigit(static_cast<unsigned char>(spec.Name[1]))
                            ? menu->addSeparator()
                            : menu->addAction(QLatin1String(spec.Name));
        item->setObjectName(QLatin1String(spec.Name));
        if (spec.Tag != 0)
            item->setProperty("Tag", spec.Tag);
    }
}

template <typename F>
void ConnectItem(QMenu* menu, const char* name, F handler)
{
    // A name that isn't in the menu is passed over silently. The menu is the context object, so
    // the connection ends with it.
    if (QAction* item = menu->findChild<QAction*>(QLatin1String(name)))
        QObject::connect(item, &QAction::triggered, menu, handler);
}

} // namespace

TFrameViewTable2::TFrameViewTable2(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    // An owner that isn't a widget can't be the Qt parent and so wouldn't delete the frame. Its
    // destroyed signal does that instead.
    if (owner && !parent())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    resize(816, 538);
    CreateComponents();
    Loaded();
    // Only the width changes here; the height of the first resize stays.
    resize(DesignedWidth, height());
    // Stays set until a WM_CONTENT_RECT finds both groups and filtered parameters, when the host
    // panel is fitted once.
    FInitialFill = true;
    FShowParID = true;
    FGlyphClosed = GetResourceImage(QStringLiteral("GLYPHS_GLPS_CLOSED"), 9, 9);
    FGlyphClosedHot = GetResourceImage(QStringLiteral("GLYPHS_GLPS_CLOSEDHOT"), 9, 9);
    FGlyphOpen = GetResourceImage(QStringLiteral("GLYPHS_GLPS_OPEN"), 9, 9);
    FGlyphOpenHot = GetResourceImage(QStringLiteral("GLYPHS_GLPS_OPENHOT"), 9, 9);
    FGlyphCross = GetResourceImage(QStringLiteral("GLYPHS_GLPS_CROSS"), 9, 9);
    FGlyphCrossHot = GetResourceImage(QStringLiteral("GLYPHS_GLPS_CROSSHOT"), 9, 9);
    FGlyphDisabled = GetResourceImage(QStringLiteral("GLYPHS_GLPS_DISABLED"), 9, 9);
    FGlyphEndOfLevel = GetResourceImage(QStringLiteral("GRIDENDOFLEVEL"), 8, 14);
    FGlyphLevelDots1 = GetResourceImage(QStringLiteral("GRIDLEVELDOTS1"), 8, 14);
    FGlyphLevelDots2 = GetResourceImage(QStringLiteral("GRIDLEVELDOTS2"), 8, 14);
    FPrintScale = -1.0;

    FScratchGroupRecord = std::make_unique<TGroupPerFormRecordEx>();
    FExpandedList = std::make_unique<TExpandedInfoList>();
    FRowList = std::make_unique<TGridRowInfoList>();
    auto* grid = new TTableMainGrid(nullptr);
    // Cell data kept from an earlier paint may no longer match the lists, so each paint starts
    // with an empty cache.
    grid->OnPaintStart = [this] { FCellCache = TCellInfo(); };
    FGrid = grid;
    // The host keeps the grid as its root without taking over its lifetime: the destructor deletes
    // the two separately, host first.
    FUIHost = new TBrakvelUIHost(panClient, FGrid);
    panClient->layout()->addWidget(FUIHost);

    // Row height follows the font: a text height of 13 gives rows of 17.
    const int rowHeight = G_TextHeight8 + 4;
    FGrid->DefaultRowHeight = static_cast<std::int16_t>(rowHeight);
    // Three of the five columns are fixed. Group columns start right after them, so group index i
    // is shown in column FixedCols + i throughout the frame.
    FGrid->SetColCount(5);
    FGrid->SetFixedCols(3);
    FGrid->SetRowHeight(0, rowHeight);
    FGrid->SetColWidth(0, 13);
    FGrid->SetColWidth(1, 40);
    FGrid->SetColWidth(2, 244);
    // The first group column starts with no width, as no form is open yet.
    FGrid->SetColWidth(3, 0);
    FGrid->GetColumn(0)->SetCaption(QStringLiteral(" "));
    FGrid->GetColumn(1)->SetCaption(QStringLiteral("ParID"));
    FGrid->GetColumn(2)->TextID = DescriptionTextID;
    for (int i = 0; i < FGrid->FixedCols(); ++i) {
        TBrakvelColumn* column = FGrid->GetColumn(i);
        // IDs start at 1, so no fixed column has ID 0.
        column->ColumnID = i + 1;
        // Loaded has already run TranslateCaptions, but at that time there was no grid, so the
        // fixed columns get their first captions here. Columns without a text ID keep the literal
        // set above.
        if (column->TextID != 0)
            column->SetCaption(CoreText(column->TextID));
    }
    // The options are added to those the grid already has; none is removed.
    ui::TGridOptions options = FGrid->GridOptions;
    for (ui::TGridOption o : {ui::goRangeSelect, ui::goColSizing, ui::goRowMoving, ui::goColMoving, ui::goTabs,
                              ui::goThumbTracking})
        options.Include(o);
    FGrid->SetOptions(options);

    // The handlers are connected after the columns and options are set, so none of that setup can
    // call into the frame while it is half built.
    FGrid->OnBoundDrawCell = TBoundDrawCellEvent2(this, &TFrameViewTable2::GridBoundDrawCell);
    FGrid->OnGetBoundText = TGetBoundTextEvent2(this, &TFrameViewTable2::GridGetBoundText);
    FGrid->OnGetHintText = TGetTextEvent(this, &TFrameViewTable2::GridGetHintText);
    FGrid->OnShowHint = BrakvelControls::TShowHintEvent(this, &TFrameViewTable2::GridShowHint);
    FGrid->OnGetHatchArguments = TGetHatchPropEvent(this, &TFrameViewTable2::GridGetHatchArguments);
    FGrid->OnBtnClick = TBtnClickEvent2(this, &TFrameViewTable2::GridBtnClick);
    FGrid->OnCanBoundEdit = TCanBoundEditEvent(this, &TFrameViewTable2::GridCanEdit);
    FGrid->OnCanEditModify = TCanBoundEditEvent(this, &TFrameViewTable2::GridCanEditModify);
    FGrid->OnGetColZeroImage = TGetColZeroImageEvent(this, &TFrameViewTable2::GridGetColZeroImage);
    FGrid->OnAfterColSizing = rtl::TNotifyEvent(this, &TFrameViewTable2::GridAfterColSizing);
    FGrid->OnColumnMoved = TCheckboxToggleEvent(this, &TFrameViewTable2::GridColumnMoved);
    FGrid->OnMouseDown = BrakvelControls::TMouseEvent(this, &TFrameViewTable2::GridMouseDown);
    FGrid->OnMouseUp = BrakvelControls::TMouseEvent(this, &TFrameViewTable2::GridMouseUp);
    FGrid->OnMouseMove = BrakvelControls::TMouseMoveEvent(this, &TFrameViewTable2::GridMouseMove);
    FGrid->OnMouseWheel = TGridMouseWheelEvent(this, &TFrameViewTable2::GridMouseWheel);
    FGrid->OnDblClick = rtl::TNotifyEvent(this, &TFrameViewTable2::GridDblClick);
    FGrid->OnKeyDown = BrakvelControls::TKeyEvent(this, &TFrameViewTable2::GridKeyDown);
    FGrid->OnKeyPress = BrakvelControls::TKeyPressEvent(this, &TFrameViewTable2::GridKeyPress);
    FGrid->OnSelectCell = TCheckboxToggleEvent(this, &TFrameViewTable2::GridSelectCell);
    FGrid->OnTopLeftChanged = rtl::TNotifyEvent(this, &TFrameViewTable2::GridTopLeftChanged);
    FGrid->OnRealign = rtl::TNotifyEvent(this, &TFrameViewTable2::GridRealigned);
    FGrid->OnContextPopup = TContextPopupEvent(this, &TFrameViewTable2::GridContextPopup);
    FGrid->OnStartDrag = TStartDragEvent(this, &TFrameViewTable2::GridStartDrag);
    FGrid->OnDragOver = TGridDragOverEvent(this, &TFrameViewTable2::GridDragOver);
    FGrid->OnDragDrop = TDragDropEvent(this, &TFrameViewTable2::GridDragDrop);
    FGrid->OnEndDrag = TEndDragEvent(this, &TFrameViewTable2::GridEndDrag);
    FGrid->OnCanRowDrop = TCanEditEvent(this, &TFrameViewTable2::GridCanRowDrop);
    FGrid->OnRowMoved = TCheckboxToggleEvent(this, &TFrameViewTable2::GridRowMoved);

    FMaxQuantityID = 60;
    mnuShowColors->setChecked(false);
}

// Takes the frame apart in an order that keeps callbacks away from freed objects: first the timer
// and the core events, then the session, the rows and finally the grid.
TFrameViewTable2::~TFrameViewTable2()
{
    // With this set, SetViewInfo doesn't call Unsubscribe on the parameter list it lets go.
    FClosing = true;
    // A timer left running could still fire after the frame is gone.
    if (FTitleTimer != 0)
        sys::KillTimer(FTitleTimer);
    UnsubscribeEvents(this);
    ReleaseSession();
    FExpandedList.reset();
    FRowList.reset();
    // The host forgets its root before the grid goes.
    delete FUIHost;
    FUIHost = nullptr;
    delete FGrid;
    FGrid = nullptr;
    FScratchGroupRecord.reset();
}

// Creates the menus and panels by hand. Captions aren't set here: the Tag values hold text IDs,
// and Loaded has the components translated afterwards. This must therefore run before Loaded,
// which also needs the grid's popup menu.
void TFrameViewTable2::CreateComponents()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    panClient = new QWidget(this);
    panClient->setObjectName(QStringLiteral("panClient"));
    auto* clientLayout = new QVBoxLayout(panClient);
    clientLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(panClient);

    // The frame doesn't show this menu itself; it passes it to its parent when WM_VIEW_MENU
    // arrives.
    MainMenu1 = new QMenu(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* view = MainMenu1->addMenu(QStringLiteral("Beeld1"));
    view->setObjectName(QStringLiteral("Beeld1"));
    view->menuAction()->setProperty("Tag", 123);
    QMenu* edit = MainMenu1->addMenu(QStringLiteral("Bewerken1"));
    edit->setObjectName(QStringLiteral("Bewerken1"));
    edit->menuAction()->setProperty("Tag", 122);
    AddItems(edit, EditMenuItems, std::size(EditMenuItems));
    AddItems(view, ViewMenuItems, std::size(ViewMenuItems));
    // The names must match entries in ViewMenuItems exactly. A wrong name gives a null action, and
    // the loop below that makes the toggles checkable uses its result untested.
    mnuParametersbeheer1 = view->findChild<QAction*>(QStringLiteral("mnuParametersbeheer1"));
    mnuShowDebug = view->findChild<QAction*>(QStringLiteral("mnuShowDebug"));
    QObject::connect(mnuParametersbeheer1, &QAction::triggered, this, [this] { mnuParametersbeheer1Click(); });
    QObject::connect(mnuShowDebug, &QAction::triggered, this, [this] { actShowDebugPanelExecute(); });
    ConnectItem(view, "Toongroepnummers1", [this] { actShowGroupNoExecute(); });
    ConnectItem(view, "actShowOrigGrpNames1", [this] { actShowOrigGrpNamesExecute(); });
    ConnectItem(view, "actShowHints1", [this] { actShowHintsExecute(); });
    ConnectItem(edit, "Groepinstellen24121", [this] { actSetupGroupExecute(); });
    // The view toggles show their state each time their menu opens.
    for (const char* name : {"Toongroepnummers1", "actShowOrigGrpNames1", "actShowHints1"})
        view->findChild<QAction*>(QLatin1String(name))->setCheckable(true);
    QObject::connect(view, &QMenu::aboutToShow, this, [this] { UpdateViewToggles(); });

    mnuEditMenu = edit;
    mnuDeleteGroup1 = edit->findChild<QAction*>(QStringLiteral("mnuDeleteGroup1"));
    mnuDeleteParameter1 = edit->findChild<QAction*>(QStringLiteral("mnuDeleteParameter1"));
    QObject::connect(mnuDeleteGroup1, &QAction::triggered, this, [this] { actDeleteGroupExecute(); });
    QObject::connect(mnuDeleteParameter1, &QAction::triggered, this, [this] { actDeleteParameterExecute(); });
    // Whether something can be deleted depends on the table at that moment, so the update runs
    // each time the menu opens.
    QObject::connect(edit, &QMenu::aboutToShow, this, [this] { actDeleteGroupUpdate(); });
    CreateGridPopup();

    // Created hidden; RunSaveDialog shows it inside the modal dialog, for storing as well as
    // renaming.
    pnlSaveTable = new THostedPanel(panClient);
    pnlSaveTable->setObjectName(QStringLiteral("pnlSaveTable"));
    pnlSaveTable->resize(473, 73);
    pnlSaveTable->hide();
    auto* labName = new QLabel(pnlSaveTable);
    labName->setProperty("Tag", 14007);
    labName->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    labName->setGeometry(8, 26, 120, 21);
    txtName = new QLineEdit(pnlSaveTable);
    txtName->setGeometry(136, 26, 321, 21);

    panSetupGroup = new QWidget(this);
    panSetupGroup->setObjectName(QStringLiteral("panSetupGroup"));
    panSetupGroup->setProperty("Tag", 2437);
    panSetupGroup->resize(201, 345);
    panSetupGroup->hide();
    labOrgGroupName = new QLabel(panSetupGroup);
    auto* lab10117 = new QLabel(panSetupGroup);
    lab10117->setProperty("Tag", 10117);
    txtGroupTitle = new QLineEdit(panSetupGroup);
    txtGroupTitle->setMaxLength(50);
    // This signal also fires when the program sets the text, not just when the user types, so the
    // handler has to cope with both.
    QObject::connect(txtGroupTitle, &QLineEdit::textChanged, this, [this] { txtGroupTitleChange(); });
    chkAutoColWidth = new QCheckBox(panSetupGroup);
    chkAutoColWidth->setProperty("Tag", 10118);
}

// Sets the starting state once the components exist. It runs before the constructor creates the
// main grid, so nothing called from here may rely on that grid.
void TFrameViewTable2::Loaded()
{
    // Both subscriptions hold this frame; the destructor removes them through UnsubscribeEvents.
    SubscribeEvent(1, &TFrameViewTable2::OnCoreEvent, this);
    SubscribeEvent(2, &TFrameViewTable2::OnCoreEvent, this);
    if (VuskCore)
        VuskCore->SetMenuOwnerDraw(mnuGridPopup->menuAction());
    TranslateCaptions();
    FLastCol = -1;
    FAnnounceValues = false;
    FOpenedFromTree = false;
    FShowHints = CurrentUserSettings.ShowHints;
    FShowOrigGrpNames = false;
    FFirstFillPending = true;
}

// Puts the texts into the components, the fixed columns and the menu item for all segment
// functions. It works with or without a grid, since its first call comes before there is one.
void TFrameViewTable2::TranslateCaptions()
{
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    if (FGrid)
        for (int i = 0; i < FGrid->FixedCols(); ++i)
            if (TBrakvelColumn* column = FGrid->GetColumn(i); column && column->TextID != 0)
                column->SetCaption(CoreText(column->TextID));
    mnuOpenSF_ALL->setText(CoreText(AllSegmentFunctionsTextID));
}

// Moves the frame's handlers and row list from the current view info to another; null just
// detaches. The old item isn't deleted here, which is left to the caller. Passing the current item
// does nothing, so handlers aren't registered twice.
void TFrameViewTable2::SetViewInfo(TTable2ViewInfoItem* info)
{
    if (info == FViewInfo)
        return;
    if (TTable2ViewInfoItem* old = FViewInfo) {
        // The grid lets go of the row vector before the rows are cleared below, so it can't draw
        // rows that are being removed.
        FGrid->SetRowList(nullptr);
        if (old->Session && old->Session->Terminals)
            old->Session->Terminals->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::TerminalsChanged));
        if (old->GroupsList)
            old->GroupsList->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
        if (old->ParsList) {
            old->ParsList->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
            // Skipped while the view is closing; otherwise the old list stops its subscription as
            // soon as the frame no longer shows it.
            if (!FClosing)
                old->ParsList->Unsubscribe();
        }
        // Rows point into the old lists.
        FRowList->Clear();
        FCellCache = TCellInfo();
    }
    FViewInfo = info;
    if (!info)
        return;
    if (info->Session && info->Session->Terminals)
        info->Session->Terminals->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::TerminalsChanged));
    // Unlike the terminals list, both lists of a new item must exist: they are used without a
    // test.
    info->GroupsList->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
    info->ParsList->RegisterNotify(TListNotifyMethod(this, &TFrameViewTable2::ListsChanged));
    ApplyUserSettings();
    LoadExpandedState();
    // The grid gets the rows last, when the user settings and the expanded state are already in
    // place.
    FGrid->SetRowList(FRowList->Vector());
}

// Called when a watched list of groups changes. On a form that isn't stored yet it removes the
// records whose group now has kind 0, and stops watching the list once no other record uses it.
// Stored forms are left alone.
void TFrameViewTable2::GroupsListChanged(TNotificationList* list)
{
    if (FIgnoreGroupNotify || !FViewInfo || FormRecord()->ID != 0)
        return;
    TGroupsPerFormExList& groups = *FViewInfo->GroupsList;
    // Runs backwards, because deleting a record moves the later ones down and a forward loop would
    // skip one.
    for (int i = groups.Count() - 1; i >= 0; --i) {
        TGroupPerFormRecordEx* record = groups.GetItem(i);
        TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
        if (!group || group->Kind != 0)
            continue;
        bool shared = false;
        // Looks for another record whose group comes from the same list. If records 1 and 3 both
        // have to go, record 3 still finds record 1 and the list stays watched; at record 1
        // nothing is left and the handler comes off, once.
        for (int j = 0; j < groups.Count() && !shared; ++j) {
            TGroupPerFormRecordEx* other = groups.GetItem(j);
            shared = j != i && other && other->GetGroup() && other->GetGroup()->GetGroupsList() == list;
        }
        groups.DeleteGroup(record);
        if (!shared) {
            // The flag makes a notification that arrives during the unregistering return at once
            // instead of entering this loop again.
            FIgnoreGroupNotify = true;
            list->UnregisterNotify(TListNotifyMethod(this, &TFrameViewTable2::GroupsListChanged));
            FIgnoreGroupNotify = false;
            std::erase(FWatchedGroupLists, static_cast<TScadaGroupsList*>(list));
        }
    }
}

// Repaints the main grid and the sub-grids of the top-level groups. RepaintGrid is the smaller
// form, for changes that touch no sub-grid.
void TFrameViewTable2::Invalidate()
{
    FGrid->Invalidate();
    for (int r = 0; r < FRowList->Count(); ++r) {
        const TGridRowInfo* row = FRowList->GetRow(r);
        if (row->Kind != rkGroup || row->Level != 0 || !row->Groups)
            continue;
        const int count = row->Groups->Count();
        for (int i = 0; i < count; ++i)
            if (TTableSubGrid* subGrid = row->Groups->GetItem(i).SubGrid())
                subGrid->Invalidate();
    }
}

void TFrameViewTable2::RepaintGrid()
{
    FGrid->Invalidate();
}

// Receives the frame's messages through the handler set up in the constructor. A result of 0 means
// not handled or nothing to report; storing as new gives back the form ID.
sys::LResult TFrameViewTable2::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    // Fills in the caller's structure instead of sending an answer back. The print source is
    // optional and is set only when the caller passed a place for it.
    case WM_VIEW_QUERY: {
        auto* query = reinterpret_cast<TViewQueryInfo*>(wParam);
        if (!query)
            return 0;
        query->ViewID = ViewID;
        query->InfoItem = FViewInfo;
        if (query->PrintSource)
            *query->PrintSource = PrintSource();
        return 1;
    }
    case WM_VIEW_RECORD:
        if (const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam))
            OpenViewRecord(*record);
        return 0;
    // From now on letting go of the lists skips the unsubscribe, just as in the destructor.
    case WM_VIEW_CLOSING:
        FClosing = true;
        return 0;
    case WM_VIEW_MENU:
        SendFormMessage(parent(), WM_VIEW_MENU, reinterpret_cast<sys::WParam>(MainMenu1), 0);
        FScrolledSinceMouseDown = true;
        return 0;
    case WM_VIEW_ACTIVE_FLAG:
        FAnnounceValues = wParam == 1;
        return 0;
    // Fits the host panel to the table a single time. If groups or filtered parameters are still
    // missing, the flag stays set and a later message tries again.
    case WM_CONTENT_RECT:
        if (FInitialFill && FViewInfo && FViewInfo->GroupsList->Count() > 0 &&
            FViewInfo->ParsList->GetFilteredCount() > 0) {
            FInitialFill = false;
            FitHostPanel(true);
        }
        return 0;
    // The answer goes to the parent as a message of its own; the return value is 0 either way.
    // Nothing is sent while the first fill is pending.
    case WM_VIEW_CONTENT_QUERY:
        if (!FFirstFillPending)
            SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
        return 0;
    case WM_TOOL_WINDOW:
        if (wParam == TPanelDebug2::ViewID) {
            // The cell is read before the two messages to the main form, so the dump describes the
            // cell that was current when the request came.
            TCellInfo cell;
            GetCellInfo(FGrid, FGrid->Col, FGrid->Row, cell);
            SendToMainForm(sys::WM_APP + 422, TPanelDebug2::ViewID, 0);
            SendToMainForm(sys::WM_APP + 422, TPanelDebug2::ViewID, 1);
            DumpCellDebugInfo(cell);
            return 1;
        }
        if (wParam != IParameterSelector::SelectorViewID)
            return 0;
        // The first column after the fixed ones is group 0, so the selector opens on the table's
        // first group.
        ShowColumnInParSelector(FGrid->FixedCols());
        return 1;
    case WM_VIEW_NEW_TABLE:
        OpenDroppedObject(reinterpret_cast<sys::TDragObject*>(wParam), lParam == 1);
        return 0;
    // Returns the new form's ID to the sender, or 0 for another request or a failure. No dialog is
    // shown and no tree node is added.
    case WM_STORE_AS_NEW:
        return wParam == StoreAsNewRequest ? StoreAsNewForm(false) : 0;
    case WM_STORE_LOCAL_FORM:
        StoreLocalForm(static_cast<std::int32_t>(wParam));
        return 0;
    default:
        return 0;
    }
}

// Opens the form named in a view record. The title and the desktop flag are taken over first, even
// if the form is missing or already shown; StoreAsNewForm falls back on that title when the form
// has no caption.
void TFrameViewTable2::OpenViewRecord(const TViewOpenRecord& record)
{
    FPrintTitle = record.Caption;
    FNoCloseOthers = record.DesktopMember;
    TFormsRecord* form = record.FormRecord;
    // StoreLocalForm does its work only when this flag is set.
    if (form && (form->FormKind == 1 || form->FormKind == 2))
        FOpenedFromTree = true;
    if (!form || !record.Session)
        return;
    // Opening the form already on screen keeps the current view info, and with it the rows and
    // subscriptions.
    if (FViewInfo && FViewInfo->Form() == form)
        return;
    // The frame must be detached first: SetViewInfo still uses the old item's lists to take its
    // handlers off.
    if (TTable2ViewInfoItem* old = FViewInfo) {
        SetViewInfo(nullptr);
        delete old;
    }
    SetViewInfo(new TTable2ViewInfoItem(this, record.Session, form));
    FViewInfo->SessionUsable = SessionUsableAtOpen(*record.Session);
}

// Points the parameter selector at the group shown in a grid column. With three fixed columns,
// column 4 is group 1. A column below 3 gives a negative index: the selector then gets the session
// but no selection.
void TFrameViewTable2::ShowColumnInParSelector(int column)
{
    IParameterSelector* selector = GetParSelector();
    if (!selector || !FViewInfo)
        return;
    selector->SetClient(Session());
    const int index = column - FGrid->FixedCols();
    if (index < 0 || GroupCount() == 0)
        return;
    TGroupPerFormRecordEx* record = GroupRecord(index);
    TScadaGroupItem* group = record ? record->GetGroup() : nullptr;
    // The group is looked up only after its terminal could be selected.
    if (group && selector->SelectTerminal(static_cast<std::uint16_t>(group->Terminal)))
        selector->SelectScadaGroup(static_cast<std::int32_t>(record->ScadaGroupID));
}

void TFrameViewTable2::mnuParametersbeheer1Click()
{
    // Without an active grid -1 is passed, which lies before the first group column, so just the
    // selector's session is set.
    ShowColumnInParSelector(FActiveGrid ? FActiveGrid->PopupCell.X : -1);
    // The selector is known here by its interface, while the message carries a QObject pointer.
    // The dynamic_cast crosses from one to the other and gives null when there is no selector, so
    // nothing is sent.
    if (auto* selector = dynamic_cast<QObject*>(GetParSelector()))
        SendToMainForm(sys::WM_APP + 422, reinterpret_cast<sys::WParam>(selector), 1);
}

// Returns 0 when there is no main form, so callers needn't test for one.
sys::LResult TFrameViewTable2::SendToMainForm(unsigned message, sys::WParam wParam, sys::LParam lParam) const
{
    sys::MessageTarget* main = sys::MainFormTarget();
    return main ? main->SendMessage(message, wParam, lParam) : 0;
}

TVuskClient* TFrameViewTable2::Session() const
{
    return FViewInfo ? FViewInfo->Session : nullptr;
}

TFormsRecord* TFrameViewTable2::FormRecord() const
{
    return FViewInfo ? FViewInfo->Form() : nullptr;
}

std::int32_t TFrameViewTable2::SessionLevel() const
{
    TVuskClient* session = Session();
    return session ? session->GetSessionLevel() : 0;
}

int TFrameViewTable2::GroupCount() const
{
    return FViewInfo ? FViewInfo->GroupsList->Count() : 0;
}

// An index out of range gives null. This also covers a frame without a form, where the count is 0,
// so callers can pass a column-based index and test the result.
TGroupPerFormRecordEx* TFrameViewTable2::GroupRecord(int index) const
{
    return index >= 0 && index < GroupCount() ? FViewInfo->GroupsList->GetItem(index) : nullptr;
}

// Makes the table known to the view registry, with a function that creates the frame for a given
// owner. The entry is held by reference, so the texts and images set after the call land in the
// registry itself. The debug panel that WM_TOOL_WINDOW asks for is registered along with it.
void RegisterTableView()
{
    TViewerObjectDef& entry = RegisterViewerObject(TFrameViewTable2::ViewID, TViewClass{[](QObject* owner) -> QObject* {
                                                       return new TFrameViewTable2(owner);
                                                   },
                                                                                       false});
    entry.CaptionTextID = TablesTextID;
    entry.TreeImageIndex = 200;
    entry.WizardNameTextID = 14050;
    entry.WizardHintTextID = 14051;
    entry.WizardGlyph = QStringLiteral("TREEVIEW_TABLE");
    RegisterDebugPanel();
}
