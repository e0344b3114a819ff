// The users grid of the user manager: what its cells show and how they are edited in place.
#include "users/FormUserMgr.h"

#include "app/core/VuskCore.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskColumn.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/StringList.h"
#include "users/GroupsInfoList.h"
#include "users/UserFormCodes.h"
#include "users/UsersInfoList.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int OEMUserLevel = 50;
// TColor 0x72E9C8: red 200, green 233, blue 114.
constexpr rtl::TColor OEMRowColor = 0x72E9C8;
constexpr std::int64_t LevelGroupBase = 2000000000;
// Five squares are drawn and have hints, but grdUsersBtnClick accepts the first four; the fifth
// can be changed through the drop-down list.
constexpr int RightButtons = 5;
constexpr int ClickableRightButtons = 4;
constexpr int LockSize = 16;
constexpr int NarrowestLockedCell = 36;
constexpr int PickListWidth = 180;
constexpr int UserNamePosition = 2;

TUserRow* RowOf(void* ptr)
{
    auto* row = static_cast<TUserRow*>(ptr);
    return row && row->User ? row : nullptr;
}

// Squares as wide as the cell is high, counted from its left edge. In a cell from Left 100 with a
// height of 20, index 2 covers 140 to 160. Drawing and hints share this, so they stay in step.
rtl::TRect RightSquare(const rtl::TRect& cell, int index)
{
    const int h = cell.Bottom - cell.Top;
    return {cell.Left + index * h, cell.Top, cell.Left + (index + 1) * h, cell.Bottom};
}

bool HasGroupChange(const TUserRow* row, std::int32_t groupID)
{
    if (!row->GroupChanges)
        return false;
    return std::any_of(row->GroupChanges->begin(), row->GroupChanges->end(),
                       [groupID](const TUserGroupChange& c) { return static_cast<std::int32_t>(c.GroupID) == groupID; });
}

} // namespace

QString TfrmUserMgr::UserLevelText(std::int32_t level)
{
    // Levels go in tens: 0 takes text 124, 30 takes 127 and 50 takes 129. A value such as 35 or 60
    // is shown as unknown with its number.
    if (level >= 0 && level <= OEMUserLevel && level % 10 == 0)
        return CoreText(124 + level / 10);
    return QStringLiteral("Unknown : ") + QString::number(level);
}

bool TfrmUserMgr::IsExpired(const TUserRow* row)
{
    // A locked user does not count as expired even when his last day has passed; IsLocked covers
    // both.
    return !row->User->Locked && row->User->PastLastValidDay();
}

bool TfrmUserMgr::IsLocked(const TUserRow* row)
{
    return row->User->Locked || IsExpired(row);
}

QString TfrmUserMgr::RightHint(int bit) const
{
    switch (bit) {
    case 0:
    case 1:
    case 2: return CoreText(3221 + bit);
    case 3: return CoreText(3260);
    default: return CoreText(3263);
    }
}

QString TfrmUserMgr::GetUserGroupsText(const TUserRow* row, QString text) const
{
    TUserGroupsList* groups = FSession && FSession->Tables ? FSession->Tables->UserGroups.get() : nullptr;
    if (!groups || !row)
        return text;
    // Shows the groups as they will be once the row is stored. Stored memberships with a pending
    // change are left out, then pending joins are added: a member of A and B who leaves B and
    // joins C gives "A, C".
    QStringList names;
    const auto userID = static_cast<std::uint32_t>(row->User->ID);
    for (int i = 0; i < groups->Count(); ++i) {
        TUserGroupRecord* group = groups->GroupAt(i);
        if (group && group->HasMember('U', userID) && !HasGroupChange(row, group->ID))
            names << group->Name;
    }
    if (row->GroupChanges)
        for (const TUserGroupChange& change : *row->GroupChanges)
            if (change.Member)
                if (TUserGroupRecord* group = groups->FindByID(static_cast<std::int32_t>(change.GroupID)))
                    names << group->Name;
    return text + names.join(QStringLiteral(", "));
}

void TfrmUserMgr::grdUsersGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& text)
{
    TUserRow* row = RowOf(ptr);
    if (!column || !row)
        return;
    const TUserRecord& user = *row->User;
    switch (column->ColumnID) {
    case 0:
        text = QString::number(user.ID);
        if (CurrentUserLevel() >= OEMUserLevel && FUsersInfo->FShowOEM)
            text += QStringLiteral("(%1)").arg(user.RefCount);
        break;
    case 1:
        text = user.UserName;
        // The lock is a picture on screen, so the export needs it as text.
        if (FExporting && IsLocked(row))
            text += QStringLiteral(" [Locked]");
        break;
    case 2: text = user.Name; break;
    case 3: text = user.Email; break;
    case 4: text = UserLevelText(user.Level); break;
    case 5: text = UserLevelText(user.MaxLevel); break;
    case 6: text = QString::number(user.OEMID); break;
    case 7: text = std::floor(user.LastValidDate) != 0 ? rtl::DateToStr(user.LastValidDate) : QString(); break;
    case 8:
        // On screen the rights are drawn as buttons and the text stays empty. The export spells
        // them out by bit: with the names A, B and C, an Authorization of 5 gives "[A][C]".
        text.clear();
        if (FExporting) {
            rtl::TStringList names;
            names.SetCommaText(CoreText(RightNamesTextID));
            for (int i = 0; i < names.Count(); ++i)
                if (user.Authorization & (1u << i))
                    text += QLatin1Char('[') + names.Strings(i) + QLatin1Char(']');
        }
        break;
    case 9: text = GetUserGroupsText(row); break;
    default: text.clear(); break;
    }
}

void TfrmUserMgr::DrawRightButton(ui::TCanvas& canvas, const rtl::TRect& square, int bit, bool set) const
{
    const QImage* glyph = FRightGlyphs[static_cast<std::size_t>(bit)];
    if (!glyph)
        return;
    const int s = grdUsers->DefaultRowHeight() - 4;
    QPainter& painter = canvas.Painter();
    const qreal opacity = painter.opacity();
    // A right that is not set is drawn faintly instead of left out. The painter is shared with the
    // rest of the drawing, so its opacity is put back afterwards.
    painter.setOpacity(set ? 1.0 : 35.0 / 255.0);
    painter.drawImage(QRect(QPoint(square.Left + 3, square.Top + 3), QPoint(square.Left + s - 1, square.Top + s - 1)),
                      *glyph);
    painter.setOpacity(opacity);
}

void TfrmUserMgr::grdUsersBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                        rtl::TRect& rect, TVuskGridDrawState state, bool&)
{
    TUserRow* row = RowOf(ptr);
    if (!column || !row)
        return;
    if (!state.Contains(vgdFixed) && row->IsOEM) {
        canvas.Brush.Color = OEMRowColor;
        canvas.Brush.Style = ui::bsSolid;
        canvas.FillRect(rect);
    }
    if (column->ColumnID == 8) {
        for (int k = 0; k < RightButtons; ++k) {
            rtl::TRect square = RightSquare(rect, k);
            grdUsers->DrawCellButton(square);
            DrawRightButton(canvas, square, k, (row->User->Authorization & (1u << k)) != 0);
        }
    } else if (column->ColumnID == 1 && FLockImage && FLockRedImage && IsLocked(row)) {
        // Red is for a locked user, the other image for one who is merely expired. Narrowing rect
        // below is passed back to the caller, since it is a reference.
        canvas.Draw(rect.Right - 18, rect.Top + 2, row->User->Locked ? *FLockRedImage : *FLockImage);
        if (rect.Right >= NarrowestLockedCell)
            rect.Right -= LockSize;
    }
}

void TfrmUserMgr::grdUsersMouseMove(QWidget*, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdUsers->MouseCoord(x, y);
    TVuskColumn* column = cell.X >= 0 ? grdUsers->GetGridColumn(cell.X) : nullptr;
    if (!column || column->ColumnID != 8 || cell.Y < 0 || !grdUsers->GetRowObject(cell.Y))
        return;
    const rtl::TRect rect = grdUsers->CellRect(cell.X, cell.Y);
    // These are the same squares the drawing uses, and the search ends at the first one that shows
    // its hint.
    for (int k = 0; k < RightButtons; ++k)
        if (grdUsers->ShowCellHint(x, y, RightSquare(rect, k), k, RightHint(k)))
            return;
}

void TfrmUserMgr::grdUsersMouseDown(QWidget*, ui::TMouseButton, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdUsers->MouseCoord(x, y);
    // Just the header row counts here; the column clicked there is kept in FUsersInfo as the sort
    // column.
    if (cell.Y != 0 || cell.X < 0)
        return;
    if (TVuskColumn* column = grdUsers->GetGridColumn(cell.X))
        FUsersInfo->FSortColumn = static_cast<std::int16_t>(grdUsers->IndexOfColumnId(column->ColumnID));
}

// ---- editing ----

void TfrmUserMgr::grdUsersCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    // This handler can withdraw permission but does not grant it, so a refusal already in allow
    // stands.
    TUserRow* row = RowOf(ptr);
    if (!row || !column)
        return;
    // Below the OEM level an OEM user is only looked at, as OEM groups are; so is a user out of
    // the editor's reach, whose row gets no work copy: no editor opens on it.
    if (column->ColumnID == 6 || (row->IsOEM && CurrentUserLevel() < OEMUserLevel) ||
        (row->User && !InReach(row->User->Rank())))
        allow = false;
}

void TfrmUserMgr::grdUsersGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString&)
{
    TUserRow* row = RowOf(ptr);
    TVuskGridInplaceEdit* editor = grdUsers->GetInplaceEditor();
    if (!row || !column || !editor)
        return;
    switch (column->ColumnID) {
    case 4:
    case 5: {
        editor->PickList->resize(PickListWidth, editor->PickList->height());
        rtl::TStringList& items = editor->PickList->Items();
        items.Clear();
        const std::int32_t current = CurrentUserLevel();
        // Levels up to 10 are offered to everyone, higher ones up to the operator's own: at level
        // 30 the list ends at 30, at level 0 it still reaches 10. The item's address goes along
        // and comes back as PickedObject, so levelItems must outlive the list.
        for (TUserLevelItem& item : levelItems)
            if (item.Level <= 10 || item.Level <= current)
                items.AddObject(UserLevelText(item.Level), &item);
        break;
    }
    case 7:
        // A user without a last valid date gets today as the starting point.
        VuskCalendar1->SetSelectedDate(std::floor(row->User->LastValidDate) != 0 ? row->User->LastValidDate
                                                                                 : rtl::Now());
        editor->CustomDropDown = panCalendar;
        editor->ShowOkButton = false;
        break;
    case 8: {
        lstOptions->ClearItems();
        rtl::TStringList names;
        names.SetCommaText(CoreText(RightNamesTextID));
        // The index of a name is also the number of its bit in Authorization. Storing reads the
        // boxes back by the same index, so the order of the names must not change.
        for (int i = 0; i < names.Count(); ++i)
            lstOptions->AddItem(names.Strings(i), i);
        for (int i = 0; i < names.Count(); ++i)
            lstOptions->SetChecked(i, (row->User->Authorization & (1u << i)) != 0);
        lstOptions->resize(lstOptions->width(), lstOptions->ShownCount() * (lstOptions->ItemHeight() + 2));
        editor->CustomDropDown = lstOptions;
        editor->ShowOkButton = true;
        break;
    }
    case 9:
        FillGroupOptions(row);
        editor->CustomDropDown = lstOptions;
        editor->ShowOkButton = true;
        break;
    default: break;
    }
}

void TfrmUserMgr::FillGroupOptions(const TUserRow* row)
{
    lstOptions->ClearItems();
    TUserGroupsList* groups = FGroupsInfo->FGroupsList;
    struct TOption {
        QString name;
        std::int32_t id;
        bool member;
    };
    std::vector<TOption> options;
    for (int i = 0; groups && i < groups->Count(); ++i) {
        TUserGroupRecord* group = groups->GroupAt(i);
        if (!group || group->ID >= LevelGroupBase)
            continue;
        // A system group appears only if OEM data is shown and the user is in it. It is there to
        // be seen: ApplyGroupOptions skips system groups whatever their box says.
        const bool system = group->IsSystemGroup();
        if (system && !FUsersInfo->FShowOEM)
            continue;
        bool member = group->HasMember('U', static_cast<std::uint32_t>(row->User->ID));
        // ApplyGroupOptions records a change only where the box differs from the stored
        // membership, so a pending change always means the opposite of what HasMember says.
        // Flipping gives the pending state; recording a change equal to the stored state would
        // break this.
        if (HasGroupChange(row, group->ID))
            member = !member;
        if (!system || member)
            options.push_back({group->Name, group->ID, member});
    }
    // The list is sorted by name, as the check list box keeps it.
    std::stable_sort(options.begin(), options.end(),
                     [](const TOption& a, const TOption& b) { return a.name.compare(b.name, Qt::CaseInsensitive) < 0; });
    // Each item is expected to land at the end, because the last index is the one that gets
    // checked. Adding the options already sorted keeps that true if the box sorts too.
    for (const TOption& option : options) {
        lstOptions->AddItem(option.name, option.id);
        lstOptions->SetChecked(lstOptions->ShownCount() - 1, option.member);
    }
    lstOptions->resize(lstOptions->width(), std::max(1, lstOptions->ShownCount()) * (lstOptions->ItemHeight() + 2));
}

void TfrmUserMgr::ApplyGroupOptions(TUserRow* row)
{
    TUserGroupsList* groups = FSession && FSession->Tables ? FSession->Tables->UserGroups.get() : nullptr;
    if (!groups || !row->GroupChanges)
        return;
    // The changes are worked out afresh from the boxes, so a box put back to its stored state
    // leaves no entry. A member of A who unchecks A and checks B gets two entries: A with false
    // and B with true.
    row->GroupChanges->clear();
    for (int i = 0; i < lstOptions->ShownCount(); ++i) {
        TUserGroupRecord* group = groups->FindByID(lstOptions->ItemData(i));
        const bool checked = lstOptions->Checked(i);
        if (group && !group->IsSystemGroup() && checked != group->HasMember('U', static_cast<std::uint32_t>(row->User->ID))) {
            row->GroupChanges->push_back({static_cast<std::uint32_t>(group->ID), checked});
            grdUsers->SetRowModified(true);
        }
    }
}

void TfrmUserMgr::grdUsersSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& text)
{
    TUserRow* row = RowOf(ptr);
    if (!row || !column)
        return;
    // A change the operator may not make leaves the grid in browse state and the row as it was.
    if (grdUsers->EditState() == 0 || (grdUsers->EditState() == TUsersInfoList::EditExisting &&
                                       row->User != FUsersInfo->FWorkCopy.get())) {
        grdUsers->CancelEdit();
        return;
    }
    // From here on the row is either the work copy or in an edit state other than EditExisting, so
    // the record can be written directly.
    TUserRecord& user = *row->User;
    TVuskGridInplaceEdit* editor = grdUsers->GetInplaceEditor();
    // Gives null without an editor, without a pick or for an object of another type. The level
    // then stays as it was, and the cell's text is not parsed instead.
    const auto picked = [editor]() -> const TUserLevelItem* {
        return editor ? dynamic_cast<const TUserLevelItem*>(editor->PickedObject) : nullptr;
    };
    switch (column->ColumnID) {
    case 1:
        if (!text.isEmpty())
            user.SetUserName(text);
        break;
    case 2:
        if (!text.isEmpty())
            user.SetName(text);
        break;
    case 3: user.SetEmail(text); break;
    case 4:
        if (const TUserLevelItem* item = picked()) {
            user.Level = item->Level;
            FUsersInfo->ValidateRow(row, false);
        }
        break;
    case 5:
        if (const TUserLevelItem* item = picked()) {
            user.MaxLevel = item->Level;
            FUsersInfo->ValidateRow(row, false);
            grdUsers->InvalidateRow(grdUsers->Row());
        }
        break;
    case 7: {
        const rtl::TDateTime date = VuskCalendar1->SelectedDate();
        // Today is the earliest date accepted. If now is 45000.6 the limit is 44999.6: 45000,
        // today at midnight, passes, while 44999 is dropped and the old date stays.
        if (date > rtl::Now() - 1)
            user.LastValidDate = date;
        grdUsers->InvalidateRow(grdUsers->Row());
        break;
    }
    case 8: {
        std::uint32_t rights = 0;
        for (int i = 0; i < lstOptions->ShownCount(); ++i)
            if (lstOptions->Checked(i))
                rights |= 1u << i;
        // No right the editor lacks is given.
        if (InReach(AccountRank(user.Level, user.MaxLevel, rights), true))
            user.Authorization = rights;
        break;
    }
    case 9:
        ApplyGroupOptions(row);
        // The changes must be on the row before storing is asked for. Unlike the other columns,
        // this one asks for the row to be stored straight after the pick.
        StoreRowOncePickerClosed(grdUsers);
        break;
    default: break;
    }
}

void TfrmUserMgr::grdUsersBtnClick(QWidget*, void* ptr, int index)
{
    TUserRow* row = RowOf(ptr);
    if (!row || !row->User || index < 0 || index >= ClickableRightButtons || !grdUsers->Options().Contains(ui::goEditing))
        return;
    // No right the editor lacks is given, and a user out of his reach gets no work copy.
    const TUserRecord& user = *row->User;
    // The rank is tested as it would be after the click, before an edit is started: with
    // Authorization 5, index 1 would make it 7 and index 0 would make it 4. OEM rows skip this
    // test and are turned away further down.
    if (!row->IsOEM && !InReach(AccountRank(user.Level, user.MaxLevel, user.Authorization ^ (1u << index)), true))
        return;
    if (grdUsers->EditState() == 0) {
        if (!FUsersInfo->CanChange())
            return;
        grdUsers->SetEditState(TUsersInfoList::EditExisting);
        if (grdUsers->EditState() == 0)
            return;
        // Entering the edit state can give the row a work copy as its User, so the row is fetched
        // again and compared with FWorkCopy. The user reference taken earlier may name the former
        // record and must not be used below.
        row = RowOf(grdUsers->GetRowObject(grdUsers->Row()));
        // A row the operator may not change (one above his level) got no work copy.
        if (row && row->User != FUsersInfo->FWorkCopy.get()) {
            grdUsers->CancelEdit();
            return;
        }
    }
    if (!row || row->IsOEM)
        return;
    // Toggles the one bit, so a second click on the same button takes the change back.
    row->User->Authorization ^= 1u << index;
    grdUsers->SetRowModified(true);
    grdUsers->InvalidateRow(grdUsers->Row());
}

void TfrmUserMgr::grdUsersKeyPress(QWidget*, QChar& key)
{
    // Drops a space typed into the user name column, which is found by its position, not by its
    // ID.
    if (grdUsers->Col() == UserNamePosition && key == QLatin1Char(' '))
        key = QChar(0);
}
