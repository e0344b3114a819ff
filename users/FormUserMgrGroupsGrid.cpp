// The groups grid of the user manager: its cells, its two drop-downs (the members panel and the
// all-users list) and the members panel's own filter combo and members grid.
#include "users/FormUserMgr.h"

#include "app/core/VuskCore.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskListBox.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/KeyCodes.h"
#include "users/GroupsInfoList.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

#include <QAction>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace {

constexpr int OEMGroupLevel = 50;
// TColor 0x72E9C8: red 200, green 233, blue 114.
constexpr rtl::TColor OEMGroupRowColor = 0x72E9C8;
constexpr std::int32_t HiddenOEMUsersTextID = 3268;
constexpr int LeastPanelRows = 6;
constexpr int DeleteButtonImage = 20;
constexpr int NarrowestDeleteCell = 22;

TGroupRow* GroupRowOf(void* ptr)
{
    auto* row = static_cast<TGroupRow*>(ptr);
    return row && row->Group ? row : nullptr;
}

bool IsInactive(const TUserRecord& user)
{
    const double day = std::floor(user.LastValidDate);
    return user.Locked || (day > 0 && rtl::Now() > day);
}

// A key typed into the members column seeds the filter only from "1" up to code 127, the key
// code's low byte read as a signed byte.
bool SeedsFilter(std::uint16_t key)
{
    // The low byte decides: 0x41 is 65 and passes, "0" is 48 and fails, 0xBE reads as -66 and
    // fails. An unsigned cast would let the codes from 128 to 255 through.
    return static_cast<std::int8_t>(key & 0xFF) >= 49;
}

} // namespace

// Creates both drop-downs hidden and wires their handlers. FGroupsInfo must exist by now, because
// the last step hooks its OnRowFreed. grdGroupsGetBoundEditText later fills and sizes them and
// hands one to the cell editor as CustomDropDown.
void TfrmUserMgr::BuildMembersPanel()
{
    FUserGrayGlyph = GetResourceImage(QStringLiteral("USERGRAY_GLYPH"), 16, 16);
    FUserGreenGlyph = GetResourceImage(QStringLiteral("USERGREEN_GLYPH"), 16, 16);
    FUserGroupGlyph = GetResourceImage(QStringLiteral("AUTHUSERGROUPS_GLYPHS"), 16, 16);
    FSysGroupGlyph = GetResourceImage(QStringLiteral("AUTHSYSGROUPS_GLYPHS"), 16, 16);
    // Holds the addresses of candidates inside the current group row, not copies. The grid is
    // given this same list below, so it is refilled in place.
    FMemberRows = std::make_unique<rtl::TList>();

    panMembers = new QWidget(this);
    panMembers->setObjectName(QStringLiteral("panMembers"));
    panMembers->setAutoFillBackground(true);
    panMembers->resize(207, 200);
    panMembers->hide();
    // The picker has no OK: its changes are on the row as they are made, and however it closes
    // (Escape, a click elsewhere) it stores them.
    panMembers->installEventFilter(this);
    cboFilter = new TVuskComboBox(panMembers);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->setFont(QFont(QStringLiteral("Arial"), 8));
    cboFilter->SetItemHeight(18);
    cboFilter->OnDrawItem = {this, &TfrmUserMgr::cboFilterDrawItem};
    cboFilter->installEventFilter(this);
    connect(cboFilter, qOverload<int>(&QComboBox::activated), this, [this] { cboFilterClick(cboFilter); });
    cboFilter->setGeometry(5, 2, 200, 20);

    grdMembers = new TVuskDrawGrid(panMembers);
    grdMembers->setObjectName(QStringLiteral("grdMembers"));
    grdMembers->SetDefaultRowHeight(22);
    ui::TGridOptions options;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goColSizing,
                        ui::goDrawFocusSelected})
        options.Include(option);
    grdMembers->SetOptions(options);
    grdMembers->setMouseTracking(true);
    grdMembers->BeginColumnsUpdate();
    grdMembers->Columns().Clear();
    // The name column's caption follows the language; the delete column's header is the "-" its
    // drawing puts there, whole, where its caption came out cut beside it.
    const struct {
        int id;
        std::int32_t textID;
        int width;
    } columns[] = {{-1, 0, 13}, {0, MemberNameTextID, 96}, {1, 0, 24}};
    // IDs and positions differ by one: ID -1 stands at position 0, the name with ID 0 at position
    // 1, the delete button with ID 1 at position 2. The drawing code and GetItem(1) go by position
    // and must follow if a column is inserted here.
    for (const auto& spec : columns) {
        TVuskColumn* column = grdMembers->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textID;
        column->SetCaption(spec.textID != 0 ? CoreText(spec.textID) : QString());
        column->SetWidth(spec.width);
        column->AllowSorting = false;
    }
    grdMembers->EndColumnsUpdate();
    grdMembers->Loaded();
    grdMembers->SetDataList(FMemberRows.get());
    grdMembers->OnDrawCell = {this, &TfrmUserMgr::grdMembersDrawCell};
    grdMembers->OnBtnClick = {this, &TfrmUserMgr::grdMembersBtnClick};
    grdMembers->OnMouseMove = {this, &TfrmUserMgr::grdMembersMouseMove};
    grdMembers->move(2, 24);

    lstBoxUsers = new TVuskListBox(this);
    lstBoxUsers->setObjectName(QStringLiteral("lstBoxUsers"));
    lstBoxUsers->SetItemHeight(18);
    lstBoxUsers->OnDrawItem = {this, &TfrmUserMgr::lstBoxUsersDrawItem};
    lstBoxUsers->hide();

    // A rebuilt groups list frees the rows the panel may still be showing.
    FGroupsInfo->OnRowFreed = [this](TGroupRow* row) {
        // Both lists point into the freed row's Candidates and the combo's items match them by
        // index, so all three are emptied together.
        if (row != FCurrentGroupRow)
            return;
        FCurrentGroupRow = nullptr;
        FMemberRows->Clear();
        FFilterCandidates.clear();
        cboFilter->Items().Clear();
    };
}

// ---- cell texts and painting ----

QString TfrmUserMgr::MembersText(const TGroupRow* row) const
{
    // The text is built from the Member flags on the row, so a pick shows in the cell before it is
    // stored. Hiding an inactive member here does not remove it from the group.
    const bool showInactive = mnuGrpShowInActiveUsers->isChecked();
    const bool withIDs = CurrentUserLevel() == OEMGroupLevel;
    QString text;
    bool first = true;
    for (const TMemberCandidate& c : row->Candidates) {
        if (!c.Member || (c.Inactive && !showInactive))
            continue;
        if (!first)
            text += QStringLiteral(", ");
        first = false;
        text += c.Kind == 'G' ? FGroupPrefix + c.Name : c.Name;
        if (withIDs)
            text += QStringLiteral(" (") + QString::number(c.ID) + QLatin1Char(')');
    }
    return text;
}

// Asks the user and group lists instead of the row's candidates, so a pick that is so far just a
// flag on the row does not show here. Each call walks all the users.
QString TfrmUserMgr::AllUsersText(const TGroupRow* row) const
{
    TUsersList* users = FGroupsInfo->FUsersList;
    TUserGroupsList* groups = FGroupsInfo->FGroupsList;
    if (!users || !groups)
        return {};
    const auto groupID = static_cast<std::uint32_t>(row->Group->ID);
    QString text;
    bool hiddenNoted = false;
    for (int i = 0; i < users->Count(); ++i) {
        const auto* user = static_cast<const TUserRecord*>(users->RecordAt(i));
        if (!user || user->Deleted || !groups->IsUserInGroup(static_cast<std::uint32_t>(user->ID), groupID, 0))
            continue;
        if (!FUsersInfo->FShowOEM && user->IsOEMUser()) {
            // One notice stands for the hidden OEM users and goes to the front wherever the first
            // of them is met: Ann, a hidden user, Bob, another hidden user give the notice
            // followed by "Ann, Bob".
            if (!hiddenNoted)
                text = text.isEmpty() ? CoreText(HiddenOEMUsersTextID)
                                      : CoreText(HiddenOEMUsersTextID) + QStringLiteral(", ") + text;
            hiddenNoted = true;
            continue;
        }
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += user->UserName;
    }
    return text;
}

void TfrmUserMgr::grdGroupsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TGroupRow* row = GroupRowOf(ptr);
    if (!column || !row)
        return;
    switch (column->ColumnID) {
    case 0: text = QString::number(row->Group->ID); break;
    case 1: text = QString::number(row->Group->OEMUserGroupID); break;
    case 2: text = row->Group->Name; break;
    case 3: text = row->Group->Remark; break;
    case 4: text = MembersText(row); break;
    case 5: text = AllUsersText(row); break;
    default: text.clear(); break;
    }
}

void TfrmUserMgr::grdGroupsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                         rtl::TRect& rect, TVuskGridDrawState state, bool&)
{
    TGroupRow* row = GroupRowOf(ptr);
    if (!column || !row || state.Contains(vgdFixed) || !row->IsOEM)
        return;
    canvas.Brush.Color = OEMGroupRowColor;
    canvas.Brush.Style = ui::bsSolid;
    canvas.FillRect(rect);
}

void TfrmUserMgr::grdGroupsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    if (!column)
        return;
    // The order matters. For an OEM group seen by another level this test refuses each column, and
    // the test for column 5 then allows that one again; the other way round the list would stay
    // shut.
    if (TGroupRow* row = GroupRowOf(ptr))
        if ((row->IsOEM && CurrentUserLevel() != OEMGroupLevel) || column->ColumnID == 0 || column->ColumnID == 1)
            allow = false;
    // The all-users list only shows; it always opens.
    if (column->ColumnID == 5)
        allow = true;
}

// ---- the editors ----

void TfrmUserMgr::grdGroupsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString&)
{
    TGroupRow* row = GroupRowOf(ptr);
    TVuskGridInplaceEdit* editor = grdGroups->GetInplaceEditor();
    if (!column || !row)
        return;
    // The panel goes on working with this row after the handler has returned: cboFilterClick sets
    // flags on its candidates, and the OnRowFreed hook resets the pointer when the row goes.
    FCurrentGroupRow = row;
    const bool oemColumnShown = grdGroups->FindColumnById(1)->Visible();
    if (column->ColumnID == 4) {
        cboFilter->show();
        // Members are chosen only by who may change groups now.
        cboFilter->setEnabled(CanChangeNow());
        FillMemberFilter(row);
        FMemberRows->Clear();
        // The loop must go by reference, because the list takes each element's address. The
        // elements have to stay where they are in Candidates as long as the panel shows them.
        for (TMemberCandidate& c : row->Candidates)
            if (c.Member)
                FMemberRows->Add(&c);
        // One row is added for the header. Three members give four rows with one fixed; no members
        // give a single row with none fixed, and the "-" is then not drawn.
        grdMembers->SetRowCount(FMemberRows->Count() + 1);
        grdMembers->SetFixedRows(grdMembers->RowCount() > 1 ? 1 : 0);
        const int position = CurrentUserLevel() >= OEMGroupLevel && FGroupsInfo->FShowOEM ? MembersPosition + 1
                                                                                           : MembersPosition;
        const TVuskColumn* panelColumn = grdGroups->GetGridColumn(position);
        panMembers->resize(panelColumn ? panelColumn->Width() : panMembers->width(), panMembers->height());
        // This reads the row count set above and fixes the grid's height, which the resize below
        // passes on unchanged. For a panel 207 wide the grid gets 203 and the name column 144;
        // with 13 and 24 for the other two that is 181.
        FitMembersPanel();
        const int width = panMembers->width();
        grdMembers->resize(width - 4, grdMembers->height());
        grdMembers->SetSortColumn(grdMembers->Columns().GetItem(1));
        grdMembers->Columns().GetItem(1)->SetWidth(std::max(0, width - 63));
        grdMembers->InvalidateColumn(1);
        cboFilter->setGeometry(5, cboFilter->y(), std::max(0, width - 5), cboFilter->height());
        cboFilter->SetFilterText(FGroupsGridKey != 0 && SeedsFilter(FGroupsGridKey)
                                     ? QString(QChar(FGroupsGridKey & 0xFF))
                                     : QString());
        cboFilter->SetItemIndex(-1);
        cboFilter->SetText({});
        // If this were still set from an earlier key, cboFilterClick would ignore the next pick.
        FFilterTyping = false;
        if (editor) {
            editor->CustomDropDown = panMembers;
            editor->ShowOkButton = false;
        }
        return;
    }
    if (column->ColumnID != 5)
        return;
    cboFilter->hide();
    lstBoxUsers->Clear();
    TUsersList* users = FGroupsInfo->FUsersList;
    TUserGroupsList* groups = FGroupsInfo->FGroupsList;
    const bool showInactive = mnuGrpShowInActiveUsers->isChecked();
    const bool editing = grdGroups->EditState() != 0;
    const auto groupID = static_cast<std::uint32_t>(row->Group->ID);
    // Its address is a mark that lstBoxUsersDrawItem tests for null. It is static because the list
    // still holds the address after this handler has returned.
    static rtl::TObject oemMark;
    bool hiddenNoted = false;
    for (int i = 0; users && groups && i < users->Count(); ++i) {
        const auto* user = static_cast<const TUserRecord*>(users->RecordAt(i));
        if (!user || user->Deleted || (IsInactive(*user) && !showInactive))
            continue;
        const auto userID = static_cast<std::uint32_t>(user->ID);
        bool taken = false;
        if (editing) {
            // While editing, the row's flags decide, so unsaved picks count. User 7 is taken if a
            // member of kind 'U' has ID 7, or if he belongs to a member group, built-in for 'L'.
            // Reached twice, he is still listed once.
            taken = std::any_of(row->Candidates.begin(), row->Candidates.end(), [&](const TMemberCandidate& c) {
                if (!c.Member)
                    return false;
                const auto id = static_cast<std::uint32_t>(c.ID);
                switch (c.Kind) {
                case 'U': return id == userID;
                case 'L': return groups->IsUserInBuiltInGroup(userID, id, 0);
                default: return groups->IsUserInGroup(userID, id, 0);
                }
            });
        } else {
            taken = groups->IsUserInGroup(userID, groupID, 0);
        }
        if (!taken)
            continue;
        if (!FUsersInfo->FShowOEM && user->IsOEMUser()) {
            if (!hiddenNoted)
                lstBoxUsers->Items().AddObject(CoreText(HiddenOEMUsersTextID), &oemMark);
            hiddenNoted = true;
            continue;
        }
        lstBoxUsers->Items().AddObject(user->Name, user->IsOEMUser() ? &oemMark : nullptr);
    }
    const TVuskColumn* listColumn = grdGroups->GetGridColumn(oemColumnShown ? AllUsersPosition + 1 : AllUsersPosition);
    // The height follows the entries: with the item height of 18 from BuildMembersPanel, five
    // entries take 5 * 19 = 95.
    lstBoxUsers->resize(listColumn ? listColumn->Width() : lstBoxUsers->width(),
                        lstBoxUsers->Items().Count() * (lstBoxUsers->ItemHeight() + 1));
    if (editor) {
        editor->CustomDropDown = lstBoxUsers;
        editor->ShowOkButton = false;
    }
}

// Closing the panel stores the row if something was changed. A pick in cboFilterClick brings about
// both conditions; opening the picker and leaving it again does not mark the row, so nothing is
// stored.
void TfrmUserMgr::MembersPickerClosed()
{
    if (grdGroups->EditState() != 0 && grdGroups->RowModified())
        StoreRowOncePickerClosed(grdGroups);
}

// Sets the height from the row count and the position of the current cell. With the row height of
// 22, the least of six rows asks for 6 * 23 + 26 = 164.
void TfrmUserMgr::FitMembersPanel()
{
    const int rows = std::max(grdMembers->RowCount(), LeastPanelRows);
    int h = rows * (grdMembers->DefaultRowHeight() + 1) + 26;
    const rtl::TRect cell = grdGroups->CellRect(grdGroups->Col(), grdGroups->Row());
    const int y = grdGroups->viewport()->mapToGlobal(QPoint(cell.Left, cell.Top)).y();
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int d = screen ? screen->geometry().height() : 0;
    // The height is cut if the panel passes the lower limit and is also at least as high as y. On
    // a screen 1080 high, 40 rows ask for 946: at y = 300 that becomes 580 less one row of the
    // groups grid, at y = 800 it becomes 750. Ten rows at y = 800 ask for 256 and keep it, as 256
    // is below y.
    if (y + h >= d - 100 && h >= y)
        h = y < (d - 100) / 2 ? d - 200 - y - grdGroups->DefaultRowHeight() : y - 50;
    panMembers->resize(panMembers->width(), h);
    grdMembers->resize(grdMembers->width(), h - 24);
}

void TfrmUserMgr::grdGroupsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& text)
{
    TGroupRow* row = GroupRowOf(ptr);
    if (!column || !row)
        return;
    // A change the operator may not make leaves the grid in browse state and the row as it was.
    if (column->ColumnID == 2 || column->ColumnID == 3) {
        // An existing group may be written only through the work copy, so a row whose Group is
        // another record is turned away. Edit states other than EditExisting pass without that
        // comparison.
        if (grdGroups->EditState() == 0 || (grdGroups->EditState() == TGroupsInfoList::EditExisting &&
                                            row->Group != FGroupsInfo->FWorkCopy.get())) {
            grdGroups->CancelEdit();
            return;
        }
    }
    // The members picker's changes are on the row already; its closing stores them.
    if (column->ColumnID == 4)
        return;
    // An empty remark is accepted, but an empty name is ignored and the old one stays.
    if (column->ColumnID == 3)
        row->Group->Remark = text;
    else if (column->ColumnID == 2 && !text.isEmpty())
        row->Group->Name = text;
}

// ---- the members panel ----

void TfrmUserMgr::FillMemberFilter(TGroupRow* row)
{
    if (!row)
        return;
    rtl::TStringList& items = cboFilter->Items();
    items.BeginUpdate();
    items.Clear();
    FFilterCandidates.clear();
    const bool showInactive = mnuGrpShowInActiveUsers->isChecked();
    for (TMemberCandidate& c : row->Candidates) {
        if (c.Member || (c.IsOEM && !FUsersInfo->FShowOEM) || (c.Inactive && !showInactive) || !MemberInReach(c))
            continue;
        // Item i of the combo and entry i of FFilterCandidates must be the same candidate, since
        // the click and draw handlers look it up by index. Both are therefore cleared and filled
        // together, and the items must not be sorted on their own.
        items.AddObject(c.Name, nullptr);
        FFilterCandidates.push_back(&c);
    }
    items.EndUpdate();
    cboFilter->update();
}

bool TfrmUserMgr::EditCurrentGroup()
{
    if (grdGroups->EditState() != 0)
        return true;
    if (!FGroupsInfo->CanChange())
        return false;
    grdGroups->SetEditState(TGroupsInfoList::EditExisting);
    return grdGroups->EditState() != 0;
}

void TfrmUserMgr::cboFilterClick(QWidget*)
{
    const int index = cboFilter->GetItemIndex();
    if (index < 0 || FFilterTyping || !FCurrentGroupRow || index >= static_cast<int>(FFilterCandidates.size()))
        return;
    // Taken before the edit starts and used after it, so entering the edit state has to leave the
    // row's Candidates in place. FillMemberFilter below renumbers the list, after which index is
    // stale.
    TMemberCandidate* chosen = FFilterCandidates[static_cast<std::size_t>(index)];
    if (!EditCurrentGroup())
        return;
    chosen->Member = true;
    // The count goes up first: an empty panel has one row and none fixed, and there is room for a
    // fixed header only once the first pick has made it two.
    grdMembers->SetRowCount(grdMembers->RowCount() + 1);
    grdMembers->SetFixedRows(1);
    FillMemberFilter(FCurrentGroupRow);
    FMemberRows->Clear();
    for (TMemberCandidate& c : FCurrentGroupRow->Candidates)
        if (c.Member)
            FMemberRows->Add(&c);
    grdMembers->update();
    cboFilter->update();
    // MembersPickerClosed checks this mark; without it the pick would show in the grid but not be
    // stored.
    grdGroups->SetRowModified(true);
    grdGroups->InvalidateRow(grdGroups->Row());
    cboFilter->SetFilterText({});
}

void TfrmUserMgr::cboFilterKeyDown(QWidget*, std::uint16_t& key, ui::TShiftState)
{
    // Enter takes the current item. Another key sets the flag until its release, and
    // cboFilterClick does nothing in the meantime.
    if (key == ui::VK_RETURN)
        cboFilterClick(cboFilter);
    else
        FFilterTyping = true;
}

void TfrmUserMgr::cboFilterKeyUp(QWidget*, std::uint16_t& key, ui::TShiftState shift)
{
    FFilterTyping = false;
    if (key == ui::VK_RETURN) {
        key = 0;
        cboFilter->SetDroppedDown(false);
        cboFilter->SetText({});
        return;
    }
    // Deals with the release of the key that opened the panel. With 65 in FGroupsGridKey and that
    // key released, the text becomes "a", or "A" with Shift, as the key code carries no case.
    // Zeroing the field below keeps later releases from overwriting the typed text.
    if (!SeedsFilter(FGroupsGridKey))
        return;
    const QChar typed(key & 0xFF);
    cboFilter->SetText(shift.Contains(ui::ssShift) ? QString(typed) : QString(typed.toLower()));
    cboFilter->SetSelection(1, 0);
    FGroupsGridKey = 0;
}

void TfrmUserMgr::cboFilterDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    // The combo hands complete-list indices.
    const int item = index;
    ui::TCanvas* canvas = cboFilter->Canvas();
    if (item < 0 || item >= static_cast<int>(FFilterCandidates.size()) || !canvas)
        return;
    const TMemberCandidate& c = *FFilterCandidates[static_cast<std::size_t>(item)];
    // User glyphs stand 8 further right than group glyphs, yet the text is indented equally for
    // both, so the names line up.
    if (c.Kind == 'U') {
        if (const QImage* glyph = c.IsOEM ? FUserGrayGlyph : FUserGreenGlyph)
            canvas->Draw(rect.Left + 8, rect.Top, *glyph);
    } else if (const QImage* glyph = c.Kind == 'L' ? FSysGroupGlyph : FUserGroupGlyph) {
        canvas->Draw(rect.Left, rect.Top, *glyph);
    }
    rtl::TRect text = rect;
    text.Left += GlyphIndent;
    cboFilter->DefaultDrawItem(item, text, state);
}

void TfrmUserMgr::grdMembersDrawCell(QWidget*, int col, int row, rtl::TRect& rect, TVuskGridDrawState)
{
    ui::TCanvas* canvas = grdMembers->Canvas();
    if (!canvas)
        return;
    if (row == 0 && grdMembers->FixedRows() > 0) {
        if (col == 2) {
            canvas->Brush.Style = ui::bsClear;
            canvas->DrawText(QStringLiteral("-"), rect, ui::DT_VCENTER | ui::DT_SINGLELINE);
        }
        return;
    }
    const auto* member = static_cast<const TMemberCandidate*>(grdMembers->GetRowObject(row));
    if (!member)
        return;
    if (col == 1) {
        rtl::TRect text{rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2};
        canvas->Brush.Style = ui::bsClear;
        canvas->DrawText(member->Name, text, ui::DT_NOPREFIX);
        return;
    }
    if (col != 2)
        return;
    const QImage* image = GetResourceImage(QStringLiteral("GRAPHS_ASHTRAY"), DeleteButtonImage, DeleteButtonImage);
    if (!image)
        return;
    rtl::TRect b = grdMembers->CellRect(2, row);
    b = {b.Left + 1, b.Top + 1, b.Right - 1, b.Bottom - 1};
    b.Bottom = b.Top + grdMembers->DefaultRowHeight() - 2;
    const int w = b.Right - b.Left;
    // A cell 24 wide leaves w = 22, just the limit, and with the row height of 22 the button fills
    // it. At 34 wide w is 32 and the button starts 5 further right. Narrower cells get no button.
    if (w < NarrowestDeleteCell)
        return;
    b.Left = b.Right - grdMembers->DefaultRowHeight() - (w - NarrowestDeleteCell) / 2;
    canvas->Rectangle(b);
    canvas->Painter().drawImage(QRect(b.Left + 2, b.Top + 2, DeleteButtonImage, DeleteButtonImage), *image);
}

void TfrmUserMgr::lstBoxUsersDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    ui::TCanvas* canvas = lstBoxUsers->Canvas();
    const int item = index;
    if (!canvas || item < 0 || item >= lstBoxUsers->Items().Count())
        return;
    canvas->Brush.Color = rtl::clWhite;
    canvas->Brush.Style = ui::bsSolid;
    canvas->FillRect(rect);
    // An object on the item means an OEM user or the notice for hidden ones, and both get the gray
    // glyph.
    if (const QImage* glyph = lstBoxUsers->Items().Objects(item) ? FUserGrayGlyph : FUserGreenGlyph)
        canvas->Draw(rect.Left + 8, rect.Top, *glyph);
    rtl::TRect text = rect;
    text.Left += GlyphIndent;
    lstBoxUsers->DefaultDrawItem(item, text, state);
}
