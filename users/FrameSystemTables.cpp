/*
 * Shows four server tables on one page, each in a grid fed by its own list, with a menu to switch
 * between them. The constructor builds the grids and ties them to their lists; later a
 * WM_BIND_PAGE message brings the session and a setup entry, and BindSession binds the lists and
 * offers the tables that the server's version reaches. The grid handlers turn the grid's untyped
 * pointer into a cell through CellOf, then use the column IDs given to AddColumns to pick the
 * record field to show or store. ShowTable keeps at most one grid visible.
 */
#include "users/FrameSystemTables.h"

#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/ConnectionsList.h"
#include "client/NamedRefsList.h"
#include "client/ParMetaDataList.h"
#include "client/SitesList.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "controls/VuskSimpleMenu.h"
#include "gfx/PngImages.h"
#include "users/SystemTableInfoList.h"

#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

namespace {

// Carries the session pointer in wParam and the setup entry in lParam; WndProc answers no other
// message.
constexpr unsigned WM_BIND_PAGE = sys::WM_APP + 407;
constexpr std::uint32_t GridFixedColor = 2080914;
// Each grid's first line invites the row it adds.
constexpr std::int32_t ParMetaDataInviteText = 28712;
constexpr std::int32_t ConnectionsInviteText = 28713;
constexpr std::int32_t SitesInviteText = 28714;
constexpr std::int32_t NamedRefsInviteText = 28715;
constexpr std::int32_t TestGetTextID = 28705;
constexpr std::int32_t TestSetTextID = 28706;
// The lowest server version that offers each table. The three below ascend (0x920023, 0x930001,
// 0x930002), which the nested checks in BindSession rely on; the connections need the highest one
// and are checked apart.
constexpr std::uint32_t ConnectionsVersion = 0x940000;
constexpr std::uint32_t ParMetaDataVersion = 0x920023;
constexpr std::uint32_t SitesVersion = 0x930001;
constexpr std::uint32_t NamedRefsVersion = 0x930002;
constexpr int CautionOpacity = 128;

// Filled by position from the braces in the constructor, so the order of the fields matters. The
// id is the value the grid handlers switch on: changing one means changing its cases too.
struct TTableColumn {
    int id;
    const char* caption;
    int width;
    bool sortable;
    // Most columns take the two defaults. A column that needs just a length must still name the
    // editor before it, as Index does with cecText, 50.
    TColumnEditControl editor = cecText;
    int maxLength = 0;
};

// Replaces the grid's columns by an indicator and one column per spec. The six specs of
// grdParMetaData thus give seven columns, and the two fixed ones set in MakeGrid cover the
// indicator and the ID, provided the ID spec comes first.
void AddColumns(TVuskDrawGrid* grid, std::initializer_list<TTableColumn> specs)
{
    grid->BeginColumnsUpdate();
    // A new grid comes with columns of its own: the indicator and the ID are its two fixed ones.
    grid->Columns().Clear();
    TVuskColumn* indicator = grid->Columns().Add();
    indicator->SetWidth(13);
    for (const TTableColumn& spec : specs) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = spec.id;
        column->SetCaption(QString::fromLatin1(spec.caption));
        column->SetWidth(spec.width);
        column->AllowSorting = spec.sortable;
        column->EditControl = spec.editor;
        column->MaxLength = spec.maxLength;
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
}

// Gives null for a missing cell and for a cell without a record, so a caller that gets a cell may
// use its Record unchecked. The cast itself checks nothing: the pointer has to come from a grid
// whose list holds such cells.
TSystemTableCell* CellOf(void* ptr)
{
    auto* cell = static_cast<TSystemTableCell*>(ptr);
    return cell && cell->Record ? cell : nullptr;
}

// A decimal number typed into a cell; the old value stays for anything else.
template <typename T>
void StoreNumber(const QString& text, T& field)
{
    // A failed conversion also returns 0, so this flag alone tells a typed 0 from bad text. " 12 "
    // stores 12, while an empty text, "12a" or a number beyond 64 bits leaves the field as it was.
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (ok)
        field = static_cast<T>(value);
}

} // namespace

// The order counts: the panel and the popup menu come before the grids that use them, the columns
// before the sort column is looked up, and all grids before the first layout.
TfrmSystemTables::TfrmSystemTables(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmSystemTables"));
    resize(435, 266);
    panMenu = new QWidget(this);
    panMenu->setObjectName(QStringLiteral("panMenu"));
    mnuMenu = new TVuskSimpleMenu(panMenu);
    mnuMenu->setObjectName(QStringLiteral("mnuMenu"));
    mnuMenu->SetHoldSelected(true);
    mnuMenu->OnClick = {this, &TfrmSystemTables::mnuMenuClick};
    panGrids = new QWidget(this);
    panGrids->setObjectName(QStringLiteral("panGrids"));

    // MakeGrid stores this menu in each grid, so it is created before the first of them.
    TntPopupMenu1 = new QMenu(this);
    TestGetProperty1 = TntPopupMenu1->addAction(CoreText(TestGetTextID));
    TestGetProperty1->setObjectName(QStringLiteral("TestGetProperty1"));
    TestGetProperty1->setProperty("Tag", TestGetTextID);
    TestSetProperty1 = TntPopupMenu1->addAction(CoreText(TestSetTextID));
    TestSetProperty1->setObjectName(QStringLiteral("TestSetProperty1"));
    TestSetProperty1->setProperty("Tag", TestSetTextID);
    connect(TestGetProperty1, &QAction::triggered, this, [this] { TestGetProperty1Click(); });
    connect(TestSetProperty1, &QAction::triggered, this, [this] { TestSetProperty1Click(); });

    grdParMetaData = MakeGrid("grdParMetaData", ParMetaDataInviteText);
    AddColumns(grdParMetaData, {{1, "ID", 40, true}, {2, "FK_BoardID", 80, true}, {3, "GroupID", 80, true},
                                {4, "ParID", 80, false}, {5, "Index", 80, false, cecText, 50},
                                {10, "Properties", 240, false, cecEllipsis}});
    grdParMetaData->OnBoundDrawCell = {this, &TfrmSystemTables::grdParMetaDataBoundDrawCell};
    grdParMetaData->OnCanEdit = {this, &TfrmSystemTables::grdParMetaDataCanEdit};
    grdParMetaData->OnGetBoundText = {this, &TfrmSystemTables::grdParMetaDataGetBoundText};
    grdParMetaData->OnSetBoundEditText = {this, &TfrmSystemTables::grdParMetaDataSetBoundEditText};
    grdConnections = MakeGrid("grdConnections", ConnectionsInviteText);
    AddColumns(grdConnections, {{1, "ID", 40, true}, {2, "Enabled", 80, true}, {3, "String", 80, true}});
    grdConnections->OnGetBoundText = {this, &TfrmSystemTables::grdConnectionsGetBoundText};
    // The page shows the connections; nothing opens an editor on them.
    grdConnections->OnCanEdit = {this, &TfrmSystemTables::grdConnectionsCanEdit};
    grdSites = MakeGrid("grdSites", SitesInviteText);
    AddColumns(grdSites, {{1, "ID", 40, true}, {2, "Name", 160, true}, {3, "Properties", 160, true}, {4, "AclID", 64, false}});
    grdSites->OnGetBoundText = {this, &TfrmSystemTables::grdSitesGetBoundText};
    grdSites->OnSetBoundEditText = {this, &TfrmSystemTables::grdSitesSetBoundEditText};
    grdNamedRefs = MakeGrid("grdNamedRefs", NamedRefsInviteText);
    AddColumns(grdNamedRefs, {{1, "ID", 40, true}, {2, "SiteID", 48, false}, {3, "SystemName", 120, true},
                              {4, "RefID", 48, false}, {5, "Name", 160, true}, {6, "Memo", 240, false}});
    grdNamedRefs->OnGetBoundText = {this, &TfrmSystemTables::grdNamedRefsGetBoundText};
    grdNamedRefs->OnSetBoundEditText = {this, &TfrmSystemTables::grdNamedRefsSetBoundEditText};

    // The lists take their grids here and belong to this frame, while the grids are child widgets
    // that Qt deletes. The destructor has to part them for that reason.
    ConnectionsList = std::make_unique<TConnectionsInfoList>(grdConnections);
    NamedRefsList = std::make_unique<TSrvNamedRefsInfoList>(grdNamedRefs);
    ParMetaDataList = std::make_unique<TParMetaDataInfoList>(grdParMetaData);
    SitesList = std::make_unique<TSitesInfoList>(grdSites);
    for (auto [grid, list] : {std::pair<TVuskDrawGrid*, TSystemTableInfoList*>{grdConnections, ConnectionsList.get()},
                              {grdNamedRefs, NamedRefsList.get()},
                              {grdParMetaData, ParMetaDataList.get()},
                              {grdSites, SitesList.get()}}) {
        grid->SetDataList(list);
        // Column 1 is the ID in each of the four grids, so one lookup serves them all.
        grid->SetSortColumn(grid->FindColumnById(1));
        grid->SetSorted(bkv::controls::grids::csmAscending);
        list->Reload();
    }
    // No table is chosen until a session is bound, so the page starts with all grids hidden.
    ShowTable(0);
    // Qt holds back the resize event of a widget that is not shown yet, so the first layout is
    // made by hand, without an event.
    resizeEvent(nullptr);
}

// The lists are members and die before the QWidget base deletes the child grids. Without this loop
// each grid would outlive its list and still point to it.
TfrmSystemTables::~TfrmSystemTables()
{
    for (TSystemTableInfoList* list : {static_cast<TSystemTableInfoList*>(ConnectionsList.get()),
                                       static_cast<TSystemTableInfoList*>(NamedRefsList.get()),
                                       static_cast<TSystemTableInfoList*>(ParMetaDataList.get()),
                                       static_cast<TSystemTableInfoList*>(SitesList.get())}) {
        list->Bind(nullptr);
        if (list->Grid)
            list->Grid->SetDataList(nullptr);
    }
}

TVuskDrawGrid* TfrmSystemTables::MakeGrid(const char* name, std::int32_t inviteTextID)
{
    auto* grid = new TVuskDrawGrid(panGrids);
    grid->setObjectName(QString::fromLatin1(name));
    grid->FixedColor = GridFixedColor;
    grid->SetConnected(true);
    grid->SetDefaultRowHeight(17);
    grid->SetFixedCols(2);
    // Editing is switched on for each grid made here; a page that must stay read-only refuses it
    // in its OnCanEdit handler, as grdConnections does.
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goColSizing,
                        ui::goEditing, ui::goTabs})
        options.Include(option);
    grid->SetOptions(options);
    grid->SetShowEditState(true);
    grid->SetTextClickNewLine(CoreText(inviteTextID));
    grid->PopupMenu = TntPopupMenu1;
    // ShowTable decides which grid becomes visible.
    grid->hide();
    return grid;
}

void TfrmSystemTables::resizeEvent(QResizeEvent* event)
{
    // The constructor calls with null, which the base class must not receive.
    if (event)
        QWidget::resizeEvent(event);
    // At the initial 435 by 266 the menu is 427 wide and the grids get the 242 pixels below the 24
    // of the menu strip. The lower bound of 0 keeps a very small frame from giving negative sizes.
    panMenu->setGeometry(0, 0, width(), 24);
    mnuMenu->setGeometry(4, 4, std::max(0, width() - 8), 18);
    panGrids->setGeometry(0, 24, width(), std::max(0, height() - 24));
    // Hidden grids are sized as well, so ShowTable can switch without a new layout. They take
    // their size from panGrids, which therefore has to be placed first.
    for (TVuskDrawGrid* grid : {grdParMetaData, grdConnections, grdSites, grdNamedRefs})
        grid->setGeometry(panGrids->rect());
}

sys::LResult TfrmSystemTables::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message != WM_BIND_PAGE)
        return 0;
    // Stored before BindSession runs, since that reads the session from the member and not from an
    // argument.
    if (auto* session = reinterpret_cast<TVuskClient*>(wParam); session != Session)
        Session = session;
    BindSession(static_cast<std::intptr_t>(lParam));
    return 0;
}

// Acts only when the setup entry changes: 5 followed by 5 does nothing the second time, while 5,
// 0, 5 binds the lists three times. Entry 0 binds them too but leaves the menu and the shown grid
// as they are.
void TfrmSystemTables::BindSession(std::intptr_t setupEntry)
{
    if (setupEntry == SetupEntry)
        return;
    SetupEntry = setupEntry;
    for (TSystemTableInfoList* list : {static_cast<TSystemTableInfoList*>(NamedRefsList.get()),
                                       static_cast<TSystemTableInfoList*>(ParMetaDataList.get()),
                                       static_cast<TSystemTableInfoList*>(SitesList.get()),
                                       static_cast<TSystemTableInfoList*>(ConnectionsList.get())})
        list->Bind(Session);
    if (setupEntry == 0)
        return;
    // The table is remembered, not its index, and is read before the items are replaced. Sites is
    // item 1 on a server of version 0x930002 but item 2 from 0x940000 on, where the connections
    // come first.
    const int selected = mnuMenu->SelectedIndex();
    const int remembered = selected >= 0 ? TableOfItem(selected) : 0;
    // Without a session the version counts as 0, which reaches no table: the menu becomes empty
    // and all grids are hidden.
    const std::uint32_t version = Session ? Session->ServerInfo.ServerVersion : 0;
    rtl::TStringList items;
    if (version >= ConnectionsVersion)
        items.Add(ConnectionsList->TableName());
    if (version >= ParMetaDataVersion) {
        items.Add(ParMetaDataList->TableName());
        if (version >= SitesVersion) {
            items.Add(SitesList->TableName());
            if (version >= NamedRefsVersion)
                items.Add(NamedRefsList->TableName());
        }
    }
    mnuMenu->SetMenuItems(items);
    // The first table is the fallback when the remembered one is no longer offered; -1 stands for
    // an empty menu. TableOfItem already reads the new items in this loop.
    int select = items.Count() > 0 ? 0 : -1;
    for (int i = 0; i < items.Count(); ++i)
        if (remembered != 0 && TableOfItem(i) == remembered)
            select = i;
    mnuMenu->SetSelectedIndex(select);
    if (select >= 0)
        ShowTable(TableOfItem(select));
    else
        ShowTable(0);
}

// Items are matched by their text because their index shifts with the server version. This works
// as BindSession fills the menu from the same TableName calls. The result is 0 for an index out of
// range or an unknown text.
int TfrmSystemTables::TableOfItem(int index) const
{
    if (index < 0 || index >= mnuMenu->MenuItems().Count())
        return 0;
    const QString& text = mnuMenu->MenuItems()[index];
    if (text == ConnectionsList->TableName())
        return TableConnections;
    if (text == ParMetaDataList->TableName())
        return TableParMetaData;
    if (text == SitesList->TableName())
        return TableSites;
    if (text == NamedRefsList->TableName())
        return TableNamedRefs;
    return 0;
}

TVuskDrawGrid* TfrmSystemTables::GridOf(int table) const
{
    switch (table) {
    case TableConnections: return grdConnections;
    case TableParMetaData: return grdParMetaData;
    case TableSites: return grdSites;
    case TableNamedRefs: return grdNamedRefs;
    default: return nullptr;
    }
}

void TfrmSystemTables::ShowTable(int table)
{
    // A request for 1 leaves both ShownTable and the visible grid unchanged.
    if (table == 1)
        return;
    ShownTable = table;
    // Null for a value that names no table; no grid equals null, so the loop below then hides all
    // four.
    TVuskDrawGrid* shown = GridOf(table);
    for (TVuskDrawGrid* grid : {grdParMetaData, grdConnections, grdSites, grdNamedRefs})
        grid->setVisible(grid == shown);
    if (shown) {
        shown->InvalidateGrid();
        shown->raise();
    }
}

void TfrmSystemTables::mnuMenuClick(QWidget*)
{
    if (const int selected = mnuMenu->SelectedIndex(); selected >= 0)
        ShowTable(TableOfItem(selected));
}

// The captions differ from the record's field names: FK_BoardID shows ObjectKind, GroupID shows
// ObjectID, ParID shows Key and Index shows SubKey. A row without a record leaves the text as the
// grid passed it in.
void TfrmSystemTables::grdParMetaDataGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    const auto& r = *static_cast<TParMetaDataRecord*>(cell->Record);
    switch (column->ColumnID) {
    case 1: text = QString::number(r.ID); break;
    case 2: text = QString::number(r.ObjectKind); break;
    case 3: text = QString::number(r.ObjectID); break;
    case 4: text = QString::number(r.Key); break;
    case 5: text = QString::number(r.SubKey); break;
    case 10: text = r.Properties.CommaText(); break;
    default: break;
    }
}

// Writes straight into the record the cell points to. The cases match the columns that
// grdParMetaDataCanEdit opens, 2 to 5, so a column made editable there needs a case here.
void TfrmSystemTables::grdParMetaDataSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    auto& r = *static_cast<TParMetaDataRecord*>(cell->Record);
    switch (column->ColumnID) {
    case 2: StoreNumber(text, r.ObjectKind); break;
    case 3: StoreNumber(text, r.ObjectID); break;
    case 4: StoreNumber(text, r.Key); break;
    case 5: StoreNumber(text, r.SubKey); break;
    default: break;
    }
}

void TfrmSystemTables::grdParMetaDataCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    // Set either way, whatever the grid passed in: the ID (1), Properties (10) and rows without a
    // record are refused.
    allow = column && CellOf(ptr) && column->ColumnID >= 2 && column->ColumnID <= 5;
}

// Marks a GroupID cell whose ObjectID is 0 with a caution picture at its right end; other cells
// are left untouched.
void TfrmSystemTables::grdParMetaDataBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                   rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column || column->ColumnID != 3 || static_cast<TParMetaDataRecord*>(cell->Record)->ObjectID != 0)
        return;
    if (VuskCore)
        if (const QImage* caution = VuskCore->GetPngImage(QStringLiteral("DEVICEAPPSETUP_CAUTION")))
            DrawPngImage(caution, 0, 0, canvas.Painter(),
                         rtl::TRect(rect.Right - 18, rect.Top + 1, rect.Right - 2, rect.Top + 17), CautionOpacity);
    // The rectangle goes back to the grid narrower, clear of the picture. With Right at 200 the
    // picture covers 182 to 198 and Right becomes 182, even when no picture was found.
    rect.Right -= 18;
}

void TfrmSystemTables::grdConnectionsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    // The cast is unchecked: this handler may be attached only to a grid whose list holds
    // TConnectionRecord. The handlers of the other grids depend on their record types in the same
    // way.
    const auto& r = *static_cast<TConnectionRecord*>(cell->Record);
    switch (column->ColumnID) {
    case 1: text = QString::number(r.ID); break;
    case 2: text = QString::number(r.Flag); break;
    case 3: text = r.Text; break;
    default: break;
    }
}

void TfrmSystemTables::grdConnectionsCanEdit(QWidget*, TVuskColumn*, void*, bool& allow)
{
    allow = false;
}

void TfrmSystemTables::grdSitesGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    const auto& r = *static_cast<TSiteRecord*>(cell->Record);
    switch (column->ColumnID) {
    case 1: text = QString::number(r.ID); break;
    case 2: text = r.Name; break;
    case 3: text = r.Properties.CommaText(); break;
    case 4: text = QString::number(r.ObjectID); break;
    default: break;
    }
}

void TfrmSystemTables::grdSitesSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& text)
{
    // Name is the one column stored, through SetName instead of the field; text for other columns
    // is dropped.
    if (TSystemTableCell* cell = CellOf(ptr); cell && column && column->ColumnID == 2)
        static_cast<TSiteRecord*>(cell->Record)->SetName(text);
}

void TfrmSystemTables::grdNamedRefsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    const auto& r = *static_cast<TNamedRefRecord*>(cell->Record);
    switch (column->ColumnID) {
    // This record gives its ID through RecordID(), unlike the other three, which have an ID field.
    // SiteID shows Value and RefID shows Index.
    case 1: text = QString::number(r.RecordID()); break;
    case 2: text = QString::number(r.Value); break;
    case 3: text = r.Name; break;
    case 4: text = QString::number(r.Index); break;
    case 5: text = r.Text; break;
    case 6: text = r.Memo; break;
    default: break;
    }
}

void TfrmSystemTables::grdNamedRefsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& text)
{
    TSystemTableCell* cell = CellOf(ptr);
    if (!cell || !column)
        return;
    auto& r = *static_cast<TNamedRefRecord*>(cell->Record);
    // The two number columns go through StoreNumber and keep their old value on bad text; the
    // three text columns take what was typed, empty text included.
    switch (column->ColumnID) {
    case 2: StoreNumber(text, r.Value); break;
    case 3: r.Name = text; break;
    case 4: StoreNumber(text, r.Index); break;
    case 5: r.Text = text; break;
    case 6: r.Memo = text; break;
    default: break;
    }
}

void TfrmSystemTables::TestGetProperty1Click()
{
    // Works on the current row of grdParMetaData, even though the popup menu is shared by all four
    // grids. The cell passed on is null when that row has no record.
    ParMetaDataList->TestGetProperty(CellOf(grdParMetaData->GetRowObject(grdParMetaData->Row())));
}

void TfrmSystemTables::TestSetProperty1Click()
{
    ParMetaDataList->TestSetProperty(CellOf(grdParMetaData->GetRowObject(grdParMetaData->Row())));
}
