/*
 * Lets an operator view and change who may do what with one object: the upper grid lists the users
 * and groups of the object's ACL, the lower one shows the selected subject's rights as allow and
 * deny boxes. Messages come in through WndProc, which first binds a session and then hands over
 * the object; a site can be looked up only once the session is bound. FCurrentRow links the two
 * grids, and FSavedAllow and FSavedDeny hold the masks to go back to. Clicks on rights change just
 * the row's shown masks until CommitRights writes them to the ACL table or puts the saved ones
 * back.
 */
#include "users/FrameAcl.h"

#include "app/core/CoreImages.h"
#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/AclsList.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/NodesList.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "foundation/BaseListItem.h"
#include "foundation/GlobalDataList.h"
#include "gfx/ResourceImages.h"
#include "users/AclInfoList.h"
#include "users/LevelGroupCaption.h"
#include "users/UserFormCodes.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QResizeEvent>

namespace {

// wParam carries the object kind and lParam the object; ReceiveObject decides from the kind how to
// read lParam.
constexpr unsigned WM_PANEL_DATA = sys::WM_APP + 417;
constexpr unsigned WM_VIEWER_LOCK = sys::WM_APP + 418;
constexpr unsigned WM_SET_BOUNDS = sys::WM_APP + 520;
constexpr std::int32_t RefusedRightsTextID = 28741;
constexpr std::int32_t ObjectNameTextID = 3236;
// The Windows virtual-key code of Insert. The grid reports keys as 16-bit codes, too narrow for
// Qt::Key_Insert (0x01000006).
constexpr std::uint16_t InsertKey = 45;

TVuskDrawGrid* MakeGrid(QWidget* parent, const char* name, bool editing)
{
    auto* grid = new TVuskDrawGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->FixedColor = FixedColor;
    grid->setFrameShape(QFrame::NoFrame);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRangeSelect,
                        ui::goDrawFocusSelected, ui::goColSizing})
        options.Include(option);
    if (editing)
        options.Include(ui::goEditing);
    grid->SetOptions(options);
    grid->setMouseTracking(true);
    return grid;
}

void AddColumn(TVuskDrawGrid* grid, int id, int width, TColumnEditControl editor = cecText)
{
    TVuskColumn* column = grid->Columns().Add();
    column->ColumnID = id;
    column->SetWidth(width);
    column->EditControl = editor;
    column->AllowSorting = false;
}

// Each comma ends an item; blanks after a comma stay; text after the last comma is dropped.
QStringList CommaItems(const QString& text)
{
    // "Read,Write," splits into "Read", "Write" and an empty tail, and the tail goes. Split yields
    // at least one item even for empty text, so removeLast has something to remove.
    QStringList items = text.split(QLatin1Char(','));
    items.removeLast();
    return items;
}

// Shrinks `column` by what the columns need beyond the grid's width.
void FitColumns(TVuskDrawGrid* grid, int column)
{
    int total = 0;
    for (int i = 0; i < grid->Columns().Count(); ++i)
        total += grid->Columns().GetItem(i)->Width();
    // Columns that fit are left as they are; nothing is widened. If 640 pixels are needed in a
    // grid of 590, a column of 246 becomes 196. The floor of 10 keeps the column visible, even if
    // the total then still exceeds the grid.
    if (total > grid->width())
        if (TVuskColumn* shrinking = grid->FindColumnById(column))
            shrinking->SetWidth(std::max(10, shrinking->Width() - (total - grid->width())));
}

} // namespace

TAuthList::~TAuthList()
{
    // Clear has to run here: once the base destructor has started, the virtual Notify no longer
    // reaches this class and the items would not be deleted.
    Clear();
}

// The list owns its TAuthItem objects. They are freed on lnDeleted alone, after the base class has
// finished with the pointer; other notifications leave the item alive.
void TAuthList::Notify(void* item, rtl::TListNotification action)
{
    TVuskDrawGridList::Notify(item, action);
    if (action == rtl::lnDeleted)
        delete static_cast<TAuthItem*>(item);
}

// An owner that is not a widget makes the cast yield null, and the frame then starts without a
// parent.
TfrmAcl::TfrmAcl(QObject* owner)
    : QWidget(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmAcl"));
    resize(612, 320);
    setAutoFillBackground(true);
    labHeader1 = new QLabel(CoreText(3239), this);
    QFont bold = labHeader1->font();
    bold.setBold(true);
    labHeader1->setFont(bold);
    labHeader1->setGeometry(8, 4, 190, 18);
    labHeader2 = new QLabel(this);
    labHeader2->setObjectName(QStringLiteral("labHeader2"));
    labHeader2->setGeometry(200, 5, 400, 18);
    labHeader3 = new QLabel(CoreText(3237), this);
    labHeader3->setGeometry(8, 24, 400, 16);
    // Stays hidden in this frame: its item list is the store that owns the subject entries offered
    // by the grid's pick list.
    cboFilter = new TVuskComboBox(this);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->hide();
    // Also kept hidden. It holds the level texts and their TApplyToChoice objects, from which the
    // pick list is filled and column 3 is drawn.
    cboApplyToLevel = new TVuskComboBox(this);
    cboApplyToLevel->setObjectName(QStringLiteral("cboApplyToLevel"));
    cboApplyToLevel->hide();
    connect(cboApplyToLevel, qOverload<int>(&QComboBox::activated), this, [this] { cboApplyToLevelClick(); });
    TntPopupMenu1 = new QMenu(this);
    mnuShowOEMUsers = TntPopupMenu1->addAction(CoreText(3201));
    mnuShowOEMUsers->setObjectName(QStringLiteral("mnuShowOEMUsers"));
    mnuShowOEMUsers->setCheckable(true);
    connect(mnuShowOEMUsers, &QAction::triggered, this, [this] { mnuShowOEMUsersClick(); });
    connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });

    // Both lists must exist before BuildGrids runs, since it attaches them to the grids.
    FAclList = std::make_unique<TAclInfoList>();
    // Rebuilt rows replace the one the rights grid shows: it follows the grid's current row.
    FAclList->OnRowFreed = [this](TAclInfoItem* row) {
        // The pointer would dangle otherwise. While it is null, the rights grid draws no boxes and
        // takes no clicks, and CommitRights returns at once.
        if (row == FCurrentRow)
            FCurrentRow = nullptr;
    };
    FAclList->OnRebuilt = [this] {
        // A current row that survived the rebuild is kept. The grid test covers a rebuild that
        // comes before BuildGrids has created the grid.
        if (FCurrentRow || !grdAcls)
            return;
        if (auto* row = static_cast<TAclInfoItem*>(grdAcls->GetRowObject(grdAcls->Row()))) {
            FCurrentRow = row;
            FSavedAllow = row->ShownAllow;
            FSavedDeny = row->ShownDeny;
        }
        InvalidateRightCells();
    };
    // A setting that cannot be read leaves the list's own default in place. mnuShowOEMUsersClick
    // writes the same key.
    bool showOEM = false;
    if (GetGlobalBool(QStringLiteral("ShowOEMUsers"), showOEM))
        FAclList->FShowOEM = showOEM;
    FAuthList = std::make_unique<TAuthList>();
    const QStringList rights = CommaItems(CoreText(3250));
    // The position in the text becomes the bit number: the first right gets bit 0 (mask 1), the
    // fourth bit 3 (mask 8). Reordering the text would therefore change what stored masks mean.
    for (int i = 0; i < rights.size(); ++i)
        FAuthList->rtl::TList::Add(new TAuthItem{static_cast<std::uint8_t>(i), rights[i]});
    BuildGrids();
    const QStringList applyTo = CommaItems(CoreText(3255));
    // The position is also the value stored in a record's ApplyTo, and drawing uses that value as
    // an index into these texts, so their order must stay fixed.
    for (int i = 0; i < applyTo.size(); ++i)
        cboApplyToLevel->Items().AddObject(applyTo[i], new TApplyToChoice(static_cast<std::uint8_t>(i)));
    FUserGrayGlyph = GetResourceImage(QStringLiteral("USERGRAY_GLYPH"), 16, 16);
    FUserGreenGlyph = GetResourceImage(QStringLiteral("USERGREEN_GLYPH"), 16, 16);
    FUserGroupGlyph = GetResourceImage(QStringLiteral("AUTHUSERGROUPS_GLYPHS"), 16, 16);
    FSysGroupGlyph = GetResourceImage(QStringLiteral("AUTHSYSGROUPS_GLYPHS"), 16, 16);
    // The rectangle lives on the stack, so the receiver may use the pointer only during the call.
    rtl::TRect bounds{0, 0, 589, 600};
    SendFormMessage(owner, WM_SET_BOUNDS, reinterpret_cast<sys::WParam>(&bounds), 0);
}

TfrmAcl::~TfrmAcl()
{
    // The grids outlive this part of the frame: no handler of theirs may reach it any more.
    for (TVuskDrawGrid* grid : {grdAcls, grdAuthFlags}) {
        // Child widgets are destroyed by the QWidget base, after this body and after the members,
        // so a handler left in place could run on lists that are already gone.
        grid->OnEditPost = {};
        grid->OnAfterEditPost = {};
        grid->OnExit = {};
        grid->OnSelectCell = {};
        grid->OnKeyUp = {};
        grid->OnMouseDown = {};
        grid->OnMouseUp = {};
        grid->OnCanEdit = {};
        grid->OnDrawCell = {};
        grid->OnBoundDrawCell = {};
        grid->OnGetBoundText = {};
        grid->OnGetBoundEditText = {};
        grid->OnSetBoundEditText = {};
    }
    // The pick list shares its object pointers with the two combo boxes. It is emptied before they
    // delete those objects below.
    if (TVuskGridInplaceEdit* editor = grdAcls->GetInplaceEditor(); editor && editor->PickList)
        editor->PickList->Clear();
    // Unbinding takes FAclList off the ACL table's notify list, so the table keeps no pointer to a
    // destroyed listener.
    if (FSession)
        SetClient(nullptr);
    UnsubscribeEvents(this);
    // The lists are members and die before the grids do, so each side lets go of the other here.
    grdAuthFlags->SetDataList(nullptr);
    grdAcls->SetDataList(nullptr);
    FAclList->Grid = nullptr;
    // Destroying the list may free rows, and that must not call back into a frame that is being
    // taken apart.
    FAclList->OnRowFreed = nullptr;
    FAclList->OnRebuilt = nullptr;
    FAuthList->Grid = nullptr;
    ClearSubjectEntries();
    // The string list holds plain pointers, so the choices created in the constructor are deleted
    // by hand before the items go.
    for (int i = 0; i < cboApplyToLevel->Items().Count(); ++i)
        delete cboApplyToLevel->Items().Objects(i);
    cboApplyToLevel->Items().Clear();
}

void TfrmAcl::BuildGrids()
{
    grdAcls = MakeGrid(this, "grdAcls", true);
    grdAcls->setGeometry(11, 40, 590, 185);
    grdAcls->SetDefaultRowHeight(20);
    grdAcls->BeginColumnsUpdate();
    grdAcls->Columns().Clear();
    // Handlers go by these IDs and not by position: 1 is the subject's icon, 2 its name, 3 the
    // level the entry applies to, 4 the delete image.
    AddColumn(grdAcls, -1, 13);
    AddColumn(grdAcls, 1, 58);
    // Columns 2 and 3 take their value from a pick list, which grdAclsGetBoundEditText fills.
    AddColumn(grdAcls, 2, 246, cecListBox);
    AddColumn(grdAcls, 3, 139, cecListBox);
    AddColumn(grdAcls, 4, 81);
    grdAcls->EndColumnsUpdate();
    grdAcls->Loaded();
    grdAcls->FindColumnById(1)->SetCaption(CoreText(3251));
    grdAcls->FindColumnById(2)->SetCaption(CoreText(3237));
    grdAcls->FindColumnById(4)->SetCaption(CoreText(3240));
    grdAcls->FindColumnById(3)->SetCaption(CoreText(3254));
    grdAcls->PopupMenu = TntPopupMenu1;
    FAclList->Grid = grdAcls;
    grdAcls->SetDataList(FAclList.get());
    // The grid stays disconnected until SetClient binds a session that is ready.
    grdAcls->SetConnected(false);
    grdAcls->SetTextClickNewLine(CoreText(2870));
    FitColumns(grdAcls, 2);
    // Handlers are attached after the set-up calls, so none of those calls can raise a grid event
    // into the frame.
    grdAcls->OnAfterEditPost = {this, &TfrmAcl::grdAclsAfterEditPost};
    grdAcls->OnDrawCell = {this, &TfrmAcl::grdAclsDrawCell};
    grdAcls->OnCanEdit = {this, &TfrmAcl::grdAclsCanEdit};
    grdAcls->OnGetBoundEditText = {this, &TfrmAcl::grdAclsGetBoundEditText};
    grdAcls->OnSetBoundEditText = {this, &TfrmAcl::grdAclsSetBoundEditText};
    grdAcls->OnKeyUp = {this, &TfrmAcl::grdAclsKeyUp};
    grdAcls->OnMouseDown = {this, &TfrmAcl::grdAclsMouseDown};
    grdAcls->OnMouseUp = {this, &TfrmAcl::grdAclsMouseUp};
    grdAcls->OnSelectCell = {this, &TfrmAcl::grdAclsSelectCell};
    grdAcls->OnGetBoundText = {this, &TfrmAcl::grdAclsGetBoundText};

    grdAuthFlags = MakeGrid(this, "grdAuthFlags", true);
    grdAuthFlags->setGeometry(8, 232, 361, 105);
    grdAuthFlags->SetDefaultRowHeight(20);
    grdAuthFlags->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdAuthFlags->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grdAuthFlags->BeginColumnsUpdate();
    grdAuthFlags->Columns().Clear();
    AddColumn(grdAuthFlags, -1, 13);
    // In this grid ID 1 is the right's name, 2 the allow box and 3 the deny box; drawing and
    // clicks depend on that.
    AddColumn(grdAuthFlags, 1, 215);
    AddColumn(grdAuthFlags, 2, 57);
    AddColumn(grdAuthFlags, 3, 64);
    grdAuthFlags->EndColumnsUpdate();
    grdAuthFlags->Loaded();
    grdAuthFlags->FindColumnById(1)->SetCaption(CoreText(3220));
    grdAuthFlags->FindColumnById(2)->SetCaption(CoreText(3257));
    grdAuthFlags->FindColumnById(3)->SetCaption(CoreText(3258));
    FAuthList->Grid = grdAuthFlags;
    grdAuthFlags->SetDataList(FAuthList.get());
    FitColumns(grdAuthFlags, 1);
    grdAuthFlags->OnBoundDrawCell = {this, &TfrmAcl::grdAuthFlagsBoundDrawCell};
    grdAuthFlags->OnCanEdit = {this, &TfrmAcl::grdAuthFlagsCanEdit};
    grdAuthFlags->OnEditPost = {this, &TfrmAcl::grdAuthFlagsEditPost};
    grdAuthFlags->OnGetBoundText = {this, &TfrmAcl::grdAuthFlagsGetBoundText};
    grdAuthFlags->OnExit = {this, &TfrmAcl::grdAuthFlagsExit};
    grdAuthFlags->OnMouseDown = {this, &TfrmAcl::grdAuthFlagsMouseDown};
    grdAuthFlags->OnMouseUp = {this, &TfrmAcl::grdAuthFlagsMouseUp};
}

void TfrmAcl::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Null until BuildGrids has run, and there is nothing to lay out before that.
    if (!grdAuthFlags)
        return;
    // The access grid takes what the rights grid, kept at the bottom left, leaves.
    const int rightsTop = std::max(120, height() - grdAuthFlags->height() - 4);
    // At 612 by 320 with a rights grid 105 high, the top is 320 - 105 - 4 = 211. The access grid
    // then gets 590 by 163 and ends at 203, 8 pixels above. In a low frame the top stops at 120.
    grdAuthFlags->move(8, rightsTop);
    grdAcls->setGeometry(11, 40, std::max(100, width() - 22), std::max(40, rightsTop - 48));
}

bool TfrmAcl::Restricted() const
{
    // Without a session everything counts as restricted, so no edit gets through before binding or
    // after unbinding.
    return !FSession || FSession->IsRestricted();
}

// ---- binding and the object ----

void TfrmAcl::SetClient(TVuskClient* session)
{
    // Also covers a null session when none is bound.
    if (session == FSession)
        return;
    TAclInfoList& list = *FAclList;
    if (session) {
        FSession = session;
        list.FSession = session;
        TVuskClientTables* tables = session->Tables.get();
        // Missing tables become null pointers in the list, which is why the code that uses them
        // tests each one first.
        list.FNodes = tables ? tables->Nodes.get() : nullptr;
        list.FUsers = tables ? tables->Users.get() : nullptr;
        list.FGroups = tables ? tables->UserGroups.get() : nullptr;
        TAclsList* acls = tables ? tables->Acls.get() : nullptr;
        // The change notification is moved only when the table really differs. The old table is
        // unregistered while its pointer is still known, and the rows built from it are cleared.
        if (acls != list.FAcls) {
            if (list.FAcls) {
                list.FAcls->UnregisterNotify({FAclList.get(), &TAclInfoList::OnAclsChanged});
                list.Clear();
            }
            list.FAcls = acls;
            if (acls)
                acls->RegisterNotify({FAclList.get(), &TAclInfoList::OnAclsChanged});
        }
        const bool ready = session->IsReady();
        grdAcls->SetConnected(ready);
        grdAuthFlags->SetConnected(ready);
        // Dropping goEditing stops the in-place editor only. The mouse handlers change rights and
        // delete entries without it, so they test Restricted themselves.
        for (TVuskDrawGrid* grid : {grdAcls, grdAuthFlags}) {
            ui::TGridOptions options = grid->Options();
            if (session->IsRestricted())
                options.Exclude(ui::goEditing);
            else
                options.Include(ui::goEditing);
            grid->SetOptions(options);
        }
        return;
    }
    list.FSession = nullptr;
    list.FNodes = nullptr;
    // Unregistering comes before the rows are cleared and the table pointer is dropped; afterwards
    // the table could no longer be reached.
    if (list.FAcls)
        list.FAcls->UnregisterNotify({FAclList.get(), &TAclInfoList::OnAclsChanged});
    list.Clear();
    list.FAcls = nullptr;
    list.FUsers = nullptr;
    list.FGroups = nullptr;
    FCurrentRow = nullptr;
    FSession = nullptr;
}

void TfrmAcl::ReceiveObject(std::uint32_t kind, sys::LParam object)
{
    TAclInfoList& list = *FAclList;
    FObjectKind = kind;
    list.FObjectKind = kind;
    const QString prefix = CoreText(ObjectNameTextID) + QLatin1Char(' ');
    TVuskClientTables* tables = FSession ? FSession->Tables.get() : nullptr;
    // For these kinds, and for a terminal, lParam is a pointer; for a site it is a record ID.
    if ((kind == TAclInfoList::NodeKind || kind == TAclInfoList::HostKind) && object) {
        const auto* node = reinterpret_cast<const TNodeRecord*>(object);
        FHeaderText = prefix + node->Name;
        list.FObjectID = node->RecordID();
        list.SetAclId(node->AclID);
        // Kept so that grdAclsAfterEditPost can tell that an object loaded without an ACL (0) has
        // received one since.
        FAclIdAtLoad = node->AclID;
    } else if (kind == TAclInfoList::TerminalKind && object) {
        auto* device = reinterpret_cast<TExTerminalDevice*>(object);
        // A terminal is handed on as the device itself, and the object ID is set to 0.
        list.FDevice = device;
        const TBaseDeviceData* data = device->GetData();
        FHeaderText = prefix + (data ? data->Name : QString()) + QStringLiteral(", TermID=") +
                      QString::number(data ? data->GetTerminalID() : 0);
        list.FObjectID = 0;
        // A device without data counts as having no ACL.
        const std::uint32_t acl = data ? data->Tag6Value : 0;
        list.SetAclId(acl);
        FAclIdAtLoad = acl;
    } else if (kind == TAclInfoList::SiteKind && tables && tables->Sites) {
        // A lookup by ID needs the session's site table, hence the test for it above. The site's
        // ObjectID field holds its ACL number.
        if (const auto* site = static_cast<const TSiteRecord*>(tables->Sites->FindByID(static_cast<std::int32_t>(object)))) {
            FHeaderText = prefix + site->Name;
            list.FObjectID = site->RecordID();
            list.SetAclId(site->ObjectID);
            FAclIdAtLoad = site->ObjectID;
        }
    }
    UpdateRowCount();
    UpdateHeader();
    if (list.Count() > 0) {
        // Row 0 is the header. The select handler is called directly as well, so the current row
        // and saved masks are set whether or not SetRow raises the event.
        grdAcls->SetRow(1);
        bool select = true;
        grdAclsSelectCell(grdAcls, grdAcls->Col(), 1, select);
    }
}

void TfrmAcl::UpdateRowCount()
{
    grdAcls->SetTextClickNewLine(CoreText(2870));
    // The prompt for a new line appears only while the list is empty. The row count includes the
    // header: one fixed row and three entries make 4.
    grdAcls->SetShowClickNewLine(FAclList->Count() == 0);
    grdAcls->SetRowCount(grdAcls->FixedRows() + FAclList->Count());
}

void TfrmAcl::UpdateHeader()
{
    labHeader2->setText(FHeaderText + QStringLiteral(",AclID = ") + QString::number(FAclList->AclID()));
}

// ---- the access grid ----

void TfrmAcl::grdAclsGetBoundText(QWidget*, TVuskColumn*, void*, QString& text)
{
    // The draw-cell handler writes these cells.
    text.clear();
}

void TfrmAcl::grdAclsSelectCell(QWidget*, int, int row, bool&)
{
    cboFilter->hide();
    grdAuthFlags->show();
    // CommitRights works on FCurrentRow, so a pending change from the row just left must not be
    // applied to the newly selected one.
    FRightsChanged = false;
    // Grid rows count from 1 below the header and list rows from 0. A row outside that range
    // leaves the current row unchanged.
    if (row >= 1 && row <= FAclList->Count()) {
        FCurrentRow = FAclList->GetRow(row - 1);
        FSavedAllow = FCurrentRow->ShownAllow;
        FSavedDeny = FCurrentRow->ShownDeny;
        InvalidateRightCells();
    }
}

void TfrmAcl::InvalidateRightCells()
{
    // The name column is the same for every subject, so just the allow and deny columns need
    // repainting.
    for (int id : {2, 3})
        grdAuthFlags->InvalidateColumn(grdAuthFlags->IndexOfVisibleColumnId(id));
}

void TfrmAcl::grdAclsKeyUp(QWidget*, std::uint16_t& key, ui::TShiftState)
{
    // Reacts only when Insert has put the grid into its insert state; the row added by it then
    // becomes the one the rights grid shows.
    if (key != InsertKey || grdAcls->EditState() != InsertState)
        return;
    if (auto* row = static_cast<TAclInfoItem*>(grdAcls->GetRowObject(grdAcls->Row()))) {
        FCurrentRow = row;
        FSavedAllow = row->ShownAllow;
        FSavedDeny = row->ShownDeny;
    }
}

void TfrmAcl::grdAclsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    const auto* row = static_cast<const TAclInfoItem*>(ptr);
    allow = false;
    if (!row || !column || Restricted() || !FAclList->SubjectInReach(row->Kind, row->Subject))
        return;
    // A row without an entry of its own shows inherited rights and has nothing to edit here. The
    // subject can be picked only during an insert, while the record ID is still 0; a stored entry
    // keeps its subject.
    if (column->ColumnID == 3 || column->ColumnID == 4)
        allow = row->Entry != nullptr;
    else if (column->ColumnID == 2)
        allow = grdAcls->EditState() == InsertState && row->Entry && row->Entry->RecordID() == 0;
}

void TfrmAcl::ClearSubjectEntries()
{
    // The items hold the only owning pointers, so the entries are deleted before Clear drops them.
    for (int i = 0; i < cboFilter->Items().Count(); ++i)
        delete cboFilter->Items().Objects(i);
    cboFilter->Items().Clear();
}

void TfrmAcl::FillSubjectPickList()
{
    ClearSubjectEntries();
    rtl::TStringList& items = cboFilter->Items();
    const TAclInfoList& list = *FAclList;
    const std::uint32_t acl = list.AclID();
    // Keeps a user or group that already has an entry in this ACL from being offered a second
    // time.
    const auto listed = [&](char kind, std::uint32_t id) { return list.FAcls && list.FAcls->HasEntry(acl, kind, id); };
    // Groups and users by name, then the levels in table order.
    std::vector<std::pair<QString, TAclSubjectEntry*>> named;
    // A null table ends the loop at once, so the pick list simply lacks those subjects.
    for (int i = 0; list.FGroups && i < list.FGroups->Count(); ++i) {
        const TUserGroupRecord* group = list.FGroups->GroupAt(i);
        if (!group || group->BuiltIn || group->Deleted)
            continue;
        const auto id = group->RecordID();
        if ((!group->IsSystemGroup() || list.FShowOEM) && !listed('G', id))
            named.emplace_back(group->Name, new TAclSubjectEntry('G', id, group->IsSystemGroup()));
    }
    for (int i = 0; list.FUsers && i < list.FUsers->Count(); ++i) {
        const TUserRecord* user = list.FUsers->UserAt(i);
        if (!user || user->Deleted)
            continue;
        const auto id = user->RecordID();
        // Left out are OEM users unless they are switched on, locked users, those already listed
        // and those out of the operator's reach.
        if ((!user->IsOEMUser() || list.FShowOEM) && !user->Locked && !listed('U', id) && list.SubjectInReach('U', id))
            named.emplace_back(user->UserName, new TAclSubjectEntry('U', id, user->IsOEMUser()));
    }
    // Lower-casing makes the order ignore case. The stable sort keeps a group ahead of a user with
    // the same name, because groups were added first.
    std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.first.toLower(), b.first.toLower()) < 0;
    });
    // The entries now belong to cboFilter and are freed by ClearSubjectEntries on the next fill or
    // in the destructor.
    for (const auto& [name, entry] : named)
        items.AddObject(name, entry);
    // The built-in groups passed over by the first loop enter here as kind 'L', with a caption
    // made from their ID instead of their name.
    for (int i = 0; list.FGroups && i < list.FGroups->Count(); ++i)
        if (const TUserGroupRecord* group = list.FGroups->GroupAt(i); group && group->BuiltIn)
            items.AddObject(LevelGroupCaption(group->RecordID()),
                            new TAclSubjectEntry('L', group->RecordID(), group->IsSystemGroup()));
}

void TfrmAcl::grdAclsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString&)
{
    auto* row = static_cast<TAclInfoItem*>(ptr);
    TVuskGridInplaceEdit* editor = grdAcls->GetInplaceEditor();
    if (!row || !column || !editor)
        return;
    // The row being edited becomes the current one, so the rights grid and the saved masks follow
    // it.
    FCurrentRow = row;
    FSavedAllow = row->ShownAllow;
    FSavedDeny = row->ShownDeny;
    rtl::TStringList& items = editor->PickList->Items();
    if (column->ColumnID == 2) {
        // This frees the entries the pick list still points to, so the list must be cleared and
        // refilled right after.
        FillSubjectPickList();
        items.Clear();
        for (int i = 0; i < cboFilter->Items().Count(); ++i)
            items.AddObject(cboFilter->Items().Strings(i), cboFilter->Items().Objects(i));
        editor->ShowOkButton = false;
        editor->PickList->OnDrawItem = {this, &TfrmAcl::PickListDrawItem};
        editor->PickList->SetItemHeight(18);
        InvalidateRightCells();
    } else if (column->ColumnID == 3) {
        cboApplyToLevel->resize(column->Width(), cboApplyToLevel->height());
        items.Clear();
        for (int i = 0; i < cboApplyToLevel->Items().Count(); ++i)
            items.AddObject(cboApplyToLevel->Items().Strings(i), cboApplyToLevel->Items().Objects(i));
        editor->ShowOkButton = false;
        // Both columns share one editor, so the subject list's drawing handler has to be removed
        // again for plain level texts.
        editor->PickList->OnDrawItem = {};
    }
}

void TfrmAcl::grdAclsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString&)
{
    auto* row = static_cast<TAclInfoItem*>(ptr);
    TVuskGridInplaceEdit* editor = grdAcls->GetInplaceEditor();
    if (!row || !column || !row->Entry || !editor)
        return;
    if (column->ColumnID == 2) {
        // The cast yields null when nothing was picked or the object is of another type, and the
        // row then stays as it is.
        if (const auto* subject = dynamic_cast<const TAclSubjectEntry*>(editor->PickedObject)) {
            row->Entry->Object = FAclList->AclID();
            row->Entry->SubjectKind = subject->Kind;
            row->Entry->Subject = subject->Subject;
            // Drawing and the reach checks read the row's own fields, so they are set along with
            // the record.
            row->Kind = subject->Kind;
            row->Subject = subject->Subject;
            row->Name = FAclList->SubjectText(subject->Kind, subject->Subject);
        }
    } else if (column->ColumnID == 3) {
        if (const auto* choice = dynamic_cast<const TApplyToChoice*>(editor->PickedObject)) {
            // Edit state has to be entered first, because the test that follows compares the entry
            // with the list's edit copy.
            if (grdAcls->EditState() == 0)
                grdAcls->SetEditState(1);
            // The level goes only into the edit copy or a row being inserted, so a stored record
            // is not changed in place.
            if (row->Entry == FAclList->FEditCopy.get() || grdAcls->EditState() == InsertState) {
                row->Entry->ApplyTo = choice->Index;
                grdAcls->SetRowModified(true);
            }
        }
    }
}

void TfrmAcl::cboApplyToLevelClick()
{
    const int index = cboApplyToLevel->GetItemIndex();
    if (!FCurrentRow || !FCurrentRow->Entry || index < 0)
        return;
    const auto* choice = dynamic_cast<const TApplyToChoice*>(cboApplyToLevel->Items().Objects(index));
    if (!choice)
        return;
    if (grdAcls->EditState() == 0)
        grdAcls->SetEditState(1);
    FCurrentRow->Entry->ApplyTo = choice->Index;
    grdAcls->SetRowModified(true);
}

void TfrmAcl::grdAclsAfterEditPost(QWidget*, void*)
{
    const TAclInfoList& list = *FAclList;
    // Goes on only if the object was loaded without an ACL and the list has one now. FAclIdAtLoad
    // is updated at the end, so this happens once for each loaded object.
    if (FAclIdAtLoad != 0 || list.AclID() == 0 ||
        (FObjectKind != TAclInfoList::TerminalKind && FObjectKind != TAclInfoList::SiteKind))
        return;
    // The device or site has just got its own ACL: its inherited rows give way.
    FAclList->Rebuild();
    grdAcls->SetRowCount(grdAcls->FixedRows() + FAclList->Count());
    // Selects the last row: with one fixed row and three entries, 1 + 3 - 1 = 3.
    grdAcls->SetRow(grdAcls->FixedRows() + FAclList->Count() - 1);
    FAclIdAtLoad = list.AclID();
}

void TfrmAcl::grdAclsMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState shift, int x, int y)
{
    // Without focus the press is not recorded, and the release is compared with whatever was
    // recorded before. Both grids share these fields.
    if (!grdAcls->hasFocus())
        return;
    const ui::TGridCoord cell = grdAcls->MouseCoord(x, y);
    FDownCol = cell.X;
    FDownRow = cell.Y;
    FDownShift = shift;
}

void TfrmAcl::grdAclsMouseUp(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdAcls->MouseCoord(x, y);
    // A click counts when press and release hit the same cell. Ending a double click does nothing,
    // so one cannot delete twice.
    if (cell.X != FDownCol || cell.Y != FDownRow || FDownShift.Contains(ui::ssDouble))
        return;
    const TVuskColumn* column = grdAcls->GetGridColumn(cell.X);
    auto* row = static_cast<TAclInfoItem*>(grdAcls->GetRowObject(cell.Y));
    // Inherited rows have no entry and so nothing to delete.
    if (!column || column->ColumnID != 4 || !row || Restricted() || !row->Entry)
        return;
    FCurrentRow = row;
    FAclList->DeleteItem(row);
    // The row may outlive its entry if the subject also inherits rights; it then shows those
    // again. The pointer is used only after this test has found it still in the list.
    if (FAclList->IndexOf(row) >= 0) {
        row->ShownAllow = row->InheritedAllow;
        row->ShownDeny = row->InheritedDeny;
        grdAcls->InvalidateRow(cell.Y);
        InvalidateRightCells();
    } else {
        FCurrentRow = nullptr;
    }
    UpdateRowCount();
    grdAcls->update();
}

void TfrmAcl::grdAclsDrawCell(QWidget*, int col, int rowIndex, rtl::TRect& rect, TVuskGridDrawState)
{
    const auto* row = static_cast<const TAclInfoItem*>(grdAcls->GetRowObject(rowIndex));
    const TVuskColumn* column = grdAcls->GetGridColumn(col);
    ui::TCanvas* canvas = grdAcls->Canvas();
    if (!row || !column || !canvas)
        return;
    const rtl::TRect inset1{rect.Left + 1, rect.Top + 1, rect.Right - 1, rect.Bottom - 1};
    rtl::TRect inset2{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
    switch (column->ColumnID) {
    case 1: {
        const char* name = row->Kind == 'U' ? "USERGREEN_GLYPH" : row->Kind == 'L' ? "AUTHSYSGROUPS_GLYPHS"
                           : row->Kind == 'G' ? "AUTHUSERGROUPS_GLYPHS" : nullptr;
        if (!name)
            return;
        const int iconWidth = row->Kind == 'U' ? 16 : 32;
        const QImage* icon = GetResourceImage(QString::fromLatin1(name), iconWidth, 16);
        const int width = inset1.Right - inset1.Left;
        // The frame needs the icon plus a margin of 6, so a narrower cell stays empty.
        if (!icon || width < iconWidth + 6)
            return;
        // Centres a frame one pixel larger than the icon on each side. For a cell 58 wide the
        // inset is 56; with a 16-pixel icon, (56 - 16 - 6) / 2 = 17, which leaves 19 pixels free
        // on both sides.
        const int right = inset1.Right - 2 - (width - iconWidth - 6) / 2;
        const rtl::TRect frame{right - iconWidth - 2, inset1.Top, right, inset1.Bottom};
        canvas->Rectangle(frame);
        canvas->Painter().drawImage(QPoint(frame.Left + 1, frame.Top + 1), *icon);
        break;
    }
    case 2:
        canvas->Brush.Style = ui::bsClear;
        // DT_NOPREFIX draws an ampersand in a name as it is instead of underlining the next
        // letter.
        canvas->DrawText(row->Name, inset2, ui::DT_LEFT | ui::DT_NOPREFIX);
        break;
    case 3:
        // A stored level beyond the known texts is drawn as an empty cell.
        if (row->Entry && row->Entry->ApplyTo < cboApplyToLevel->Items().Count()) {
            canvas->Brush.Style = ui::bsClear;
            canvas->DrawText(cboApplyToLevel->Items().Strings(row->Entry->ApplyTo), inset2, ui::DT_LEFT);
        }
        break;
    case 4: {
        const int width = inset1.Right - inset1.Left;
        const int height = inset1.Bottom - inset1.Top;
        const QImage* image = GetResourceImage(QStringLiteral("GRAPHS_ASHTRAY_BLACK"), 16, 16);
        // Only rows with an entry of their own show the image, matching the click test. In a cell
        // of 81 by 20 the inset is 79 by 18, so the image starts 28 + 18 + 1 = 47 pixels from the
        // right edge, roughly centred.
        if (row->Entry && image && width > 21)
            canvas->Draw(inset1.Right - (width - 22) / 2 - height - 1, inset1.Top + 1, *image);
        break;
    }
    default: break;
    }
}

// ---- the rights grid ----

void TfrmAcl::grdAuthFlagsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    const auto* right = static_cast<const TAuthItem*>(ptr);
    // The other columns get empty text because grdAuthFlagsBoundDrawCell paints boxes there.
    text = column && right && column->ColumnID == 1 ? right->Name : QString();
}

void TfrmAcl::grdAuthFlagsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                        rtl::TRect& rect, TVuskGridDrawState, bool&)
{
    const auto* right = static_cast<const TAuthItem*>(ptr);
    if (!FCurrentRow || !right || !column || (column->ColumnID != 2 && column->ColumnID != 3))
        return;
    const bool allow = column->ColumnID == 2;
    const std::uint32_t inherited = allow ? FCurrentRow->InheritedAllow : FCurrentRow->InheritedDeny;
    const std::uint32_t shown = allow ? FCurrentRow->ShownAllow : FCurrentRow->ShownDeny;
    const std::uint32_t bit = 1u << right->Bit;
    // True only while the whole mask still equals the inherited one and this bit is part of it.
    // With 0101 inherited and shown, bits 0 and 2 are plain; once bit 1 is switched on, the masks
    // differ and no box in that column is plain.
    const bool plain = shown == inherited && (inherited & bit) != 0;
    const rtl::TRect box = GetCenteredCheckRect(rect);
    // QRect takes its bottom-right corner as inclusive while TRect's is exclusive, hence the - 1.
    DrawThemedCheckBox(canvas.Painter(), QRect(QPoint(box.Left, box.Top), QPoint(box.Right - 1, box.Bottom - 1)),
                       (shown & bit) != 0, !plain);
}

void TfrmAcl::grdAuthFlagsCanEdit(QWidget*, TVuskColumn*, void* ptr, bool& allow)
{
    allow = ptr && FCurrentRow && !Restricted();
}

void TfrmAcl::grdAuthFlagsEditPost(QWidget*, bool& handled, void*)
{
    // The grid is told that the post is dealt with, because CommitRights does the storing. During
    // a selection the change stays pending, with FRightsChanged still set.
    handled = true;
    if (grdAuthFlags->GridState() != ui::gsSelecting)
        CommitRights();
}

void TfrmAcl::grdAuthFlagsExit(QWidget*)
{
    // Writes whatever is still pending when focus leaves the grid. With no change pending it
    // returns at once.
    CommitRights();
}

void TfrmAcl::grdAuthFlagsMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState shift, int x, int y)
{
    if (!grdAuthFlags->hasFocus())
        return;
    const ui::TGridCoord cell = grdAuthFlags->MouseCoord(x, y);
    FDownCol = cell.X;
    FDownRow = cell.Y;
    FDownShift = shift;
}

void TfrmAcl::grdAuthFlagsMouseUp(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdAuthFlags->MouseCoord(x, y);
    // Only the rows of the rights list count, not the header. The subject's reach is tested before
    // anything is toggled.
    if (cell.X != FDownCol || cell.Y != FDownRow || cell.Y < 1 || cell.Y > FAuthList->Count() ||
        FDownShift.Contains(ui::ssDouble) || !FCurrentRow || Restricted() ||
        !FAclList->SubjectInReach(FCurrentRow->Kind, FCurrentRow->Subject, true))
        return;
    const TVuskColumn* column = grdAuthFlags->GetGridColumn(cell.X);
    if (!column || (column->ColumnID != 2 && column->ColumnID != 3))
        return;
    // Row 3 gives 1 << 2 = 4. This agrees with the Bit used for drawing, because the rights were
    // added in bit order.
    std::uint32_t mask = 1u << (cell.Y - 1);
    // A CAN terminal has no write right of its own.
    if (FObjectKind == TAclInfoList::TerminalKind)
        mask &= ~TAclInfoList::WriteRight;
    if (mask == 0)
        return;
    FRightsChanged = true;
    if (column->ColumnID == 2) {
        // A right is never left both allowed and denied: the side just clicked wins. With allow
        // 001 and deny 010, a click on allow in row 2 gives allow 011 and deny 000.
        FCurrentRow->ShownAllow ^= mask;
        FCurrentRow->ShownDeny &= ~(FCurrentRow->ShownAllow & FCurrentRow->ShownDeny);
    } else {
        FCurrentRow->ShownDeny ^= mask;
        FCurrentRow->ShownAllow &= ~(FCurrentRow->ShownAllow & FCurrentRow->ShownDeny);
    }
    grdAuthFlags->InvalidateRow(cell.Y);
    // Puts the grid into edit state with a modified row, so that it posts later and
    // grdAuthFlagsEditPost can commit.
    if (grdAuthFlags->EditState() == 0)
        grdAuthFlags->SetEditState(1);
    grdAuthFlags->SetRowModified(true);
}

void TfrmAcl::RestoreSavedMasks()
{
    // Needs a current row; CommitRights, the only caller here, has checked that.
    FCurrentRow->ShownAllow = FSavedAllow;
    FCurrentRow->ShownDeny = FSavedDeny;
    InvalidateRightCells();
}

void TfrmAcl::CommitRights()
{
    if (!FRightsChanged || !FCurrentRow)
        return;
    TAclInfoItem& row = *FCurrentRow;
    TAclInfoList& list = *FAclList;
    // Reach is tested again at commit time, as it may have changed since the click.
    if (!list.SubjectInReach(row.Kind, row.Subject, true)) {
        RestoreSavedMasks();
        FRightsChanged = false;
        return;
    }
    // An entry without any right is refused when nothing is inherited either. If the subject
    // inherits, say, allow 4, clearing both shown masks is accepted.
    if (row.ShownAllow == 0 && row.ShownDeny == 0 && row.InheritedAllow == 0 && row.InheritedDeny == 0) {
        RestoreSavedMasks();
        ShowPopupMessage(CoreText(NoRightTextID), ErrorPopup);
        return;
    }
    // Cleared before storing, so that a second call arriving meanwhile, for example from the
    // grid's exit event, returns at the top.
    FRightsChanged = false;
    if (!list.FAcls)
        return;
    if (row.Entry) {
        // The record is changed in place before the update is sent, so the old masks are kept to
        // undo it.
        const std::uint32_t allow = row.Entry->AllowMask;
        const std::uint32_t deny = row.Entry->DenyMask;
        row.Entry->AllowMask = row.ShownAllow;
        row.Entry->DenyMask = row.ShownDeny;
        if (!list.FAcls->UpdateRecord(row.Entry)) {
            // A right the server refused is never shown as given.
            row.Entry->AllowMask = allow;
            row.Entry->DenyMask = deny;
            RestoreSavedMasks();
            ShowPopupMessage(CoreText(RefusedRightsTextID), ErrorPopup);
            return;
        }
        FSavedAllow = row.ShownAllow;
        FSavedDeny = row.ShownDeny;
        return;
    }
    // The row showed only inherited rights until now, so it gets a record of its own for the same
    // subject.
    auto* entry = new TAclRecord();
    AssignListItem(row.Entry, entry);
    entry->Subject = row.Subject;
    entry->SubjectKind = row.Kind;
    // May be 0 when the object has no ACL yet; the number is read back from the record after it
    // has been added.
    entry->Object = list.AclID();
    // New entries start with the second of the apply-to texts, which is index 1.
    entry->ApplyTo = 1;
    entry->AllowMask = row.ShownAllow;
    entry->DenyMask = row.ShownDeny;
    // Held off while the record is added: the row reference is still used below, and a rebuild
    // could free that row.
    list.FRefreshEnabled = false;
    const bool stored = list.FAcls->AddRecord(entry) != 0;
    list.FRefreshEnabled = true;
    if (!stored) {
        // Detaches the refused record, so the row counts as inherited again and offers no delete
        // image.
        AssignListItem(row.Entry, static_cast<TAclRecord*>(nullptr));
        RestoreSavedMasks();
        grdAcls->update();
        ShowPopupMessage(CoreText(RefusedRightsTextID), ErrorPopup);
        return;
    }
    FSavedAllow = row.ShownAllow;
    FSavedDeny = row.ShownDeny;
    const std::uint32_t number = entry->Object;
    // Worked out before SetAclId overwrites the list's number. If the list had 0 and the record
    // comes back with 57, the object has just received ACL 57, and that number must also be stored
    // on the object.
    const bool gotAcl = list.AclID() == 0 && number != 0;
    list.FRefreshEnabled = false;
    list.SetAclId(number);
    list.FRefreshEnabled = true;
    if (gotAcl)
        list.StoreAclIdOnObject();
    grdAcls->update();
    UpdateHeader();
}

// ---- menu and pick list ----

void TfrmAcl::mnuShowOEMUsersClick()
{
    // The list's flag decides, not the check mark that Qt toggles; TntPopupMenu1Popup sets the
    // mark from the flag each time the menu opens.
    FAclList->FShowOEM = !FAclList->FShowOEM;
    FAclList->Rebuild();
    SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(FAclList->FShowOEM));
    // Until a row is selected again, the rights grid draws no boxes and ignores clicks.
    FCurrentRow = nullptr;
    UpdateRowCount();
    grdAcls->update();
}

void TfrmAcl::TntPopupMenu1Popup()
{
    // The switch rebuilds the rows, so it is offered only while no row is being edited.
    mnuShowOEMUsers->setVisible(grdAcls->EditState() == 0);
    mnuShowOEMUsers->setChecked(FAclList->FShowOEM);
    mnuShowOEMUsers->setText(CoreText(3201));
}

void TfrmAcl::PickListDrawItem(QWidget* control, int index, const rtl::TRect& rect, unsigned state)
{
    auto* list = dynamic_cast<TVuskListBox*>(control);
    ui::TCanvas* canvas = list ? list->Canvas() : nullptr;
    // The index may lie outside the list, and the control may not be the expected list box;
    // neither gets drawn.
    if (!canvas || index < 0 || index >= list->Items().Count())
        return;
    const auto* entry = dynamic_cast<const TAclSubjectEntry*>(list->Items().Objects(index));
    if (entry) {
        // Clears the full width first, because the default drawing below starts only at the indent
        // and would leave the glyph area untouched.
        canvas->FillRect(rect);
        if (entry->Kind == 'U') {
            // Gray marks an OEM user, since FillSubjectPickList sets Flag from IsOEMUser. A
            // missing glyph leaves just the text.
            if (const QImage* glyph = entry->Flag ? FUserGrayGlyph : FUserGreenGlyph)
                canvas->Draw(rect.Left + 8, rect.Top, *glyph);
        } else if (const QImage* glyph = entry->Kind == 'L' ? FSysGroupGlyph : FUserGroupGlyph) {
            canvas->Draw(rect.Left, rect.Top, *glyph);
        }
    }
    rtl::TRect text = rect;
    // Moves the text clear of the glyph. Items without a subject entry are indented too, so the
    // texts line up.
    text.Left += GlyphIndent;
    list->DefaultDrawItem(index, text, state);
}

// ---- messages ----

sys::LResult TfrmAcl::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    // A null wParam unbinds the current session.
    case WM_BIND_SESSION: SetClient(reinterpret_cast<TVuskClient*>(wParam)); return 0;
    case WM_PANEL_DATA: ReceiveObject(static_cast<std::uint32_t>(wParam), lParam); return 0;
    case WM_VIEWER_LOCK:
        // With no in-place editor the message has no effect.
        if (TVuskGridInplaceEdit* editor = grdAcls->GetInplaceEditor())
            editor->SetDropDownResult(2);
        return 0;
    // No pages of its own; closing is always allowed.
    case WM_PANEL_COMMAND: return 0;
    default: return 0;
    }
}
