// The application set-up page's group grid: cell texts, drawing, cell buttons, editing and drops.
#include "devices/FrameDeviceAppSetup.h"

#include "app/core/CoreFormatting.h"
#include "app/core/DrawGridColumnWidths.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "devices/AppGroupListBox.h"
#include "devices/ScadaGroupsGrid.h"
#include "devices/ScadaGroupsInfoList.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/GdiImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefApplication.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace {

constexpr std::int32_t ExpandHintText = 131032;

enum GridColumn { ColID = 1, ColText = 2, ColCanID = 3, ColOffset = 4, ColParent = 5, ColAlias = 6, ColGroup = 7,
                  ColState = 8, ColVersion = 9, ColGroupID = 10, ColGroupNo = 11 };
enum CellAction { ActionUp = 1, ActionDown = 2, ActionShowGroup = 4, ActionExpand = 5 };
constexpr rtl::TColor Silver = 0xC0C0C0;
constexpr rtl::TColor DefaultLabelColor = 0x008000;
constexpr rtl::TColor DefaultLabelSelectedColor = 0x80FF80;
constexpr rtl::TColor HeaderColor = 0xBBCDBC;
constexpr std::int32_t StoredWidthsGrid = 1;
constexpr int OffsetWidth = 60;
// Enough of the description to tell most groups apart.
constexpr int ReadableDescriptionWidth = 100;

TScadaGroupRow* RowOf(void* ptr)
{
    return static_cast<TScadaGroupRow*>(ptr);
}

TScadaGroupItem* GroupOf(void* ptr)
{
    const TScadaGroupRow* row = RowOf(ptr);
    return row ? row->Group() : nullptr;
}

TDefAppGroup* DefinitionOfGroup(const TScadaGroupItem* group)
{
    return group ? dynamic_cast<TDefAppGroup*>(group->AppGroup) : nullptr;
}

QString SegmentText(std::uint16_t function)
{
    return QStringLiteral("%1.%2").arg(function >> 8).arg(function & 0xFF);
}

QString RecordStateText(std::int32_t state)
{
    static const char* const names[] = {"Unknown", "OK", "New", "Removed", "Outdated"};
    return state >= 0 && state < 5 ? QString::fromLatin1(names[state]) : QString();
}

QString OffsetStateName(std::int32_t state)
{
    static const char* const names[] = {"osUnknown", "osUnused", "osSegmentFunction", "", "osConflict", "osInvalid",
                                        "osOutofRange"};
    return state >= 0 && state < 7 ? QString::fromLatin1(names[state]) : QStringLiteral("osUnknown");
}

// The version word a group's parameter list was taken at: a segment function's own version, the
// group's version, or the application's.
std::uint32_t ListVersionWord(const TScadaGroupItem& group, const TDefAppGroup& definition)
{
    if (group.SegmentFunction() != 0)
        return std::uint32_t(group.SFVersion) << 16;
    if (definition.GroupVersion > 2)
        return static_cast<std::uint32_t>(definition.GroupVersion);
    const TScadaGroupsList* list = group.GetGroupsList();
    const TDefAppVersion* entry = list && list->AppGroups ? list->AppGroups->VersionEntry() : nullptr;
    return entry ? AppVersionWord(*entry) : 0;
}

} // namespace

void TfrmDeviceAppSetup::grdScadaGroupsGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    const TScadaGroupRow* row = RowOf(ptr);
    TScadaGroupItem* g = GroupOf(ptr);
    if (!g || !column)
        return;
    const TDefAppGroup* definition = DefinitionOfGroup(g);
    switch (column->ColumnID) {
    case ColID: value = QString::number(g->GroupID()); break;
    case ColText: value = g->GetDefaultCaption(); break;
    case ColOffset:
        value = g->SegmentFunction() != 0 ? SegmentText(g->SegmentFunction()) + QLatin1Char('.') + QString::number(g->Index())
                                          : QString::number(g->ParListOffset);
        break;
    case ColParent:
        if (g->ParentGroupID != 0) {
            TScadaGroupsList* list = g->GetGroupsList();
            TScadaGroupItem* parent = list ? list->FindGroup(g->ParentGroupID) : nullptr;
            value = parent ? parent->GetCaption() : QStringLiteral("Unknown ScadaGroupID");
        }
        break;
    case ColAlias: value = g->Name; break;
    case ColGroup:
        if (definition) {
            value = definition->Caption;
            if (g->HasDefParameters())
                value += QStringLiteral(" (v") + FormatVersion(static_cast<std::int32_t>(ListVersionWord(*g, *definition))) +
                         QLatin1Char(')');
        }
        break;
    case ColState: value = RecordStateText(row->RecordState); break;
    case ColVersion:
        // A list that was never stamped has no date; day zero would mislead.
        if (g->DefParameters && g->DefParameters->GetNewestDefStamp() != 0)
            value = rtl::DateTimeToStr(g->DefParameters->GetNewestDefStamp());
        break;
    case ColGroupID: {
        value = QStringLiteral("Parent = %1, GroupID = %2, ParListVersion = %3, OwnRefID = %4")
                    .arg(g->ParentGroupID)
                    .arg(g->GroupDefID)
                    .arg(g->SFVersion)
                    .arg(g->CreationKey);
        if (TScadaGroupsList* list = g->GetGroupsList())
            value += QStringLiteral(", Index = %1").arg(list->IndexOf(static_cast<rtl::TObject*>(g)));
        value += QStringLiteral(", RefCount = %1, ReferrenceCount = %2").arg(g->RefCount).arg(row->RelationCount);
        break;
    }
    case ColGroupNo: value = QString::number(g->InstanceNumber); break;
    default: break;
    }
}

void TfrmDeviceAppSetup::grdScadaGroupsBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                                     rtl::TRect& rect, TVuskGridDrawState state, bool& defaultDraw)
{
    const TScadaGroupRow* row = RowOf(ptr);
    TScadaGroupItem* g = GroupOf(ptr);
    if (!g || !column)
        return;
    const bool selected = state.Contains(vgdSelected);
    if (g->Kind == 3)
        canvas.Font.Color = Silver;
    switch (column->ColumnID) {
    case ColText: {
        const rtl::TRect hot = grdScadaGroups->CellRect(FHotCol, FHotRow);
        if (selected || (hot.Left == rect.Left && hot.Top == rect.Top)) {
            rtl::TRect button(rect.Right - 17, rect.Top + 1, rect.Right - 1, rect.Top + 17);
            grdScadaGroups->DrawCellButton(button);
            DrawImageWithAlpha(canvas.Painter(), GetResourceImage(QStringLiteral("GLYPH_ARROW16"), 12, 12),
                               rtl::TRect(button.Left + 2, button.Top + 2, button.Left + 14, button.Top + 14), 0, 0, 12, 12,
                               255);
            rect.Right -= 12;
        }
        if (row->HasDefaultLabel && g->Label.isEmpty())
            canvas.Font.Color = selected ? DefaultLabelSelectedColor : DefaultLabelColor;
        break;
    }
    case ColGroup: {
        const QString key = g->SegmentFunction() != 0 ? SegmentText(g->SegmentFunction()) : QString::number(g->GroupDefID);
        const rtl::TColor saved = canvas.Font.Color;
        canvas.Font.Color = Silver;
        rect.Right -= 3;
        rtl::TRect keyRect = rect;
        canvas.DrawText(key, keyRect, ui::DT_RIGHT | ui::DT_VCENTER | ui::DT_SINGLELINE);
        rect.Right -= canvas.TextWidth(key) + 6;
        canvas.Font.Color = saved;
        break;
    }
    case ColOffset:
        if (row->OffsetState < osValid) {
            defaultDraw = row->OffsetState == osSegmentFunction;
            break;
        }
        if (DefinitionOfGroup(g)) {
            if (row->OffsetState != osValid && FCautionImage)
                DrawImageWithAlpha(canvas.Painter(), FCautionImage, rtl::TRect(rect.Left + 2, rect.Top, rect.Left + 18, rect.Top + 16),
                                   0, 0, FCautionImage->width(), FCautionImage->height(), 128);
            const rtl::TRect current = grdScadaGroups->CellRect(grdScadaGroups->Col(), grdScadaGroups->Row());
            if (current.Top == rect.Top && g->SegmentFunction() == 0) {
                rtl::TRect up(rect.Right - 14, rect.Top, rect.Right, rect.Top + 9);
                rtl::TRect down(rect.Right - 14, rect.Top + 8, rect.Right, rect.Top + 17);
                grdScadaGroups->DrawCellButton(up);
                grdScadaGroups->DrawCellButton(down);
                if (FUpDownImage) {
                    DrawImageWithAlpha(canvas.Painter(), FUpDownImage, up, 14, 0, 14, 9, 255);
                    DrawImageWithAlpha(canvas.Painter(), FUpDownImage, down, 28, 0, 14, 9, 255);
                }
                rect.Right -= 15;
            }
        }
        canvas.Brush.Style = ui::bsClear;
        break;
    default: break;
    }
}

void TfrmDeviceAppSetup::grdScadaGroupsDrawCell(QWidget*, int, int row, rtl::TRect& rect, TVuskGridDrawState)
{
    const auto* header = static_cast<const TScadaGroupRow*>(grdScadaGroups->GetRowObject(row));
    if (!header || header->IsGroup())
        return;
    ui::TCanvas& canvas = *grdScadaGroups->Canvas();
    QPainter& painter = canvas.Painter();
    rect.Left = 0;
    rect.Right = grdScadaGroups->width();
    canvas.Brush.Color = HeaderColor;
    canvas.Brush.Style = ui::bsSolid;
    canvas.Font.Color = rtl::clBlack;
    canvas.FillRect(rect);
    if (header->HasGroups) {
        QStyleOption option;
        option.initFrom(grdScadaGroups);
        option.rect = QRect(rect.Left + 2, rect.Top + 4, 9, 9);
        option.state = QStyle::State_Children | QStyle::State_Enabled;
        if (header->Expanded)
            option.state |= QStyle::State_Open;
        if (grdScadaGroups->HotRect() == rtl::TRect(rect.Left + 2, rect.Top + 4, rect.Left + 11, rect.Top + 13))
            option.state |= QStyle::State_MouseOver;
        // The application's style: the main window's style sheets give the grid one that draws
        // branches only for tree views.
        QApplication::style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &painter, nullptr);
    }
    rect.Left += 15;
    DrawImageWithAlpha(painter, GetResourceImage(QStringLiteral("TREEVIEW_TERMINAL_ON"), 20, 20),
                       rtl::TRect(rect.Left + 2, rect.Top + 1, rect.Left + 18, rect.Top + 17), 0, 0, 20, 20, 255);
    rect.Left += 39;
    const auto* application = dynamic_cast<const TDefApplication*>(header->Item);
    canvas.DrawText(application ? application->Caption : QString(), rect,
                    ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER);
}

void TfrmDeviceAppSetup::grdScadaGroupsMouseMove(QWidget*, ui::TShiftState, int x, int y)
{
    const ui::TGridCoord cell = grdScadaGroups->MouseCoord(x, y);
    FHotCol = cell.X;
    FHotRow = cell.Y;
    const rtl::TRect r = grdScadaGroups->CellRect(cell.X, cell.Y);
    const TScadaGroupRow* row = cell.Y >= grdScadaGroups->FixedRows()
                                    ? static_cast<const TScadaGroupRow*>(grdScadaGroups->GetRowObject(cell.Y))
                                    : nullptr;
    bool taken = false;
    if (row && !row->IsGroup()) {
        grdScadaGroups->InvalidateRow(cell.Y);
        if (row->HasGroups && cell.X == 0)
            taken = grdScadaGroups->ShowCellHint(x, y, rtl::TRect(r.Left + 2, r.Top + 4, r.Left + 11, r.Top + 13),
                                                 ActionExpand, CoreText(ExpandHintText));
    } else if (row && IsReady()) {
        const TVuskColumn* column = grdScadaGroups->GetGridColumn(cell.X);
        const TScadaGroupItem* g = row->Group();
        if (column && column->ColumnID == ColText) {
            taken = grdScadaGroups->ShowCellHint(x, y, rtl::TRect(r.Right - 17, r.Top + 1, r.Right - 1, r.Top + 17),
                                                 ActionShowGroup, QString());
        } else if (column && column->ColumnID == ColOffset) {
            grdScadaGroups->SetHintText(OffsetStateName(row->OffsetState));
            if (DefinitionOfGroup(g) && g->SegmentFunction() == 0) {
                taken = grdScadaGroups->ShowCellHint(x, y, rtl::TRect(r.Right - 14, r.Top, r.Right, r.Top + 9), ActionUp,
                                                     QString());
                if (!taken)
                    taken = grdScadaGroups->ShowCellHint(x, y, rtl::TRect(r.Right - 14, r.Top + 8, r.Right, r.Top + 17),
                                                         ActionDown, QString());
            }
        }
    }
    if (!taken)
        grdScadaGroups->HideCellHint();
}

int TfrmDeviceAppSetup::GridReadableWidth() const
{
    int width = 2 * grdScadaGroups->frameWidth() + grdScadaGroups->verticalScrollBar()->sizeHint().width() +
                ReadableDescriptionWidth;
    const int description = grdScadaGroups->IndexOfColumnId(ColText);
    for (int col = 0; col < description; ++col)
        width += grdScadaGroups->ColWidths(col) + grdScadaGroups->GridLineWidth();
    return width;
}

void TfrmDeviceAppSetup::grdScadaGroupsSelectCell(QWidget*, int, int row, bool&)
{
    panScadaGroupRelations->hide();
    PaintBoxStrategyPts->hide();
    if (row == FLastRow)
        return;
    const int offsetCol = grdScadaGroups->IndexOfColumnId(ColOffset);
    if (FLastRow > 0)
        grdScadaGroups->InvalidateCell(offsetCol, FLastRow);
    FLastRow = row;
    grdScadaGroups->InvalidateCell(offsetCol, row);
}

void TfrmDeviceAppSetup::grdScadaGroupsAfterColSizing(QWidget*)
{
    if (TVuskColumn* offset = grdScadaGroups->FindColumnById(ColOffset))
        offset->SetWidth(OffsetWidth);
    SaveGridColumnWidths(ViewID, StoredWidthsGrid, TDrawGridColumnWidths(*grdScadaGroups));
}

void TfrmDeviceAppSetup::grdScadaGroupsCanEdit(QWidget*, TVuskColumn* column, void* ptr, bool& allow)
{
    const TScadaGroupRow* row = RowOf(ptr);
    if (!row || !IsReady()) {
        allow = false;
        return;
    }
    if (!row->IsGroup() || !column)
        return;
    switch (column->ColumnID) {
    case ColText:
    case ColAlias: break;
    case ColOffset: allow = row->OffsetState != osUnused && row->OffsetState != osSegmentFunction; break;
    case ColParent: allow = row->OffsetState == osSegmentFunction && row->RecordState == 1; break;
    default: allow = false; break;
    }
}

void TfrmDeviceAppSetup::grdScadaGroupsGetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    TScadaGroupItem* g = GroupOf(ptr);
    if (!g || !column)
        return;
    if (column->ColumnID == ColText) {
        value = g->BuildCaption(true);
    } else if (column->ColumnID == ColParent) {
        TVuskGridInplaceEdit* editor = grdScadaGroups->GetInplaceEditor();
        if (!editor || !editor->PickList)
            return;
        rtl::TStringList& items = editor->PickList->Items();
        items.BeginUpdate();
        items.Clear();
        items.AddObject(QStringLiteral("<No Parent>"), nullptr);
        for (int i = 0; i < FScadaGroups->Count(); ++i)
            if (const TScadaGroupRow* other = FScadaGroups->GetRow(i); other->IsGroup() && other->RecordState == 1)
                items.AddObject(other->Group()->GetCaption(),
                                reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(other->Group()->GroupID())));
        items.EndUpdate();
    }
}

void TfrmDeviceAppSetup::grdScadaGroupsSetBoundEditText(QWidget*, TVuskColumn* column, void* ptr, const QString& value)
{
    TScadaGroupRow* row = RowOf(ptr);
    if (!row || !IsReady()) {
        if (!InBrowseState())
            grdScadaGroups->CancelEdit();
        return;
    }
    TScadaGroupItem* g = row->Group();
    if (!g || !column)
        return;
    switch (column->ColumnID) {
    case ColText:
        g->Label = value;
        row->HasDefaultLabel = 0;
        break;
    case ColOffset: {
        bool ok = false;
        const int typed = value.trimmed().toInt(&ok);
        g->SetParListOffset(static_cast<std::uint16_t>(ok ? typed : g->ParListOffset));
        CheckOffsets(row);
        break;
    }
    case ColParent: {
        TVuskGridInplaceEdit* editor = grdScadaGroups->GetInplaceEditor();
        const int chosen = editor && editor->PickList ? editor->PickList->Items().IndexOf(value) : -1;
        g->ParentGroupID = chosen >= 0 ? static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(
                                             editor->PickList->Items().Objects(chosen)))
                                       : 0;
        break;
    }
    case ColAlias: g->Name = value; break;
    default: break;
    }
}

bool TfrmDeviceAppSetup::SpinOffset(const TDefAppGroup& d, std::uint16_t current, bool up, std::uint16_t& next)
{
    const std::int32_t o = d.Offset;
    const std::int32_t p = d.ParCount;
    const std::int32_t last = o + p * (std::int32_t(d.MaxCount) - 1);
    const std::int32_t c = current;
    if (up) {
        if (c >= last)
            return false;
        next = static_cast<std::uint16_t>(c >= o ? c + p : o);
    } else {
        if (c <= o)
            return false;
        next = static_cast<std::uint16_t>(last >= c ? c - p : last);
    }
    return true;
}

void TfrmDeviceAppSetup::grdScadaGroupsBtnClick(QWidget*, void* ptr, int hitAction)
{
    TScadaGroupRow* row = RowOf(ptr);
    if (!row)
        return;
    if (hitAction == ActionUp || hitAction == ActionDown) {
        TScadaGroupItem* g = row->Group();
        const TDefAppGroup* definition = DefinitionOfGroup(g);
        std::uint16_t next = 0;
        if (!definition || g->SegmentFunction() != 0 || !IsReady() ||
            !SpinOffset(*definition, g->ParListOffset, hitAction == ActionUp, next))
            return;
        grdScadaGroups->SetEditState(1);
        g->SetParListOffset(next);
        grdScadaGroups->SetRowModified(true);
        CheckOffsets(row);
    } else if (hitAction == ActionShowGroup) {
        if (row->IsGroup())
            ShowGroupsInView(grdScadaGroups->Row(), 0);
    } else if (hitAction == ActionExpand && !row->IsGroup()) {
        row->Expanded = row->Expanded ? 0 : 1;
        StoreExpandedSubApps();
        const bool first = FScadaGroups->Count() > 0 && FScadaGroups->GetRow(0) == row;
        const std::int32_t id = row->Item ? row->Item->ID : 0;
        const bool expanded = row->Expanded != 0;
        LoadScadaGroups();
        if (expanded)
            if (const int index = FScadaGroups->IndexOf(row); index >= 0 &&
                                                                index + 1 < FScadaGroups->Count())
                grdScadaGroups->SetRow(grdScadaGroups->FixedRows() + index + 1);
        if (first) {
            std::erase(FCollapsedApps, id);
            if (!expanded)
                FCollapsedApps.push_back(id);
        }
    }
}

void TfrmDeviceAppSetup::grdScadaGroupsDragOver(QObject*, bool& accept)
{
    accept = false;
    rtl::TObject* object = SelectedAppGroupObject();
    accept = IsReady() && InBrowseState() && IsAddable(object);
}

void TfrmDeviceAppSetup::grdScadaGroupsDragDrop(QObject* source)
{
    if (IsReady() && source == lstAppGroups && InBrowseState())
        AddGroupFrom(SelectedAppGroupObject());
}
