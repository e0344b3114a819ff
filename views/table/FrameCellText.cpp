// What each cell says: the ParID column, group captions, values with units, the range tint, the
// hints, and the per-user display settings.
#include "views/table/FrameViewTable2.h"

#include "app/core/EventChannels.h"
#include "app/core/UserSettings.h"
#include "client/GroupsPerFormExList.h"
#include "client/ParMetaDataList.h"
#include "client/ParsPerFormExList.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "definitionsui/ParMemoHintWindow.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "model/ParValueText.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/MainForm.h"
#include "views/table/Table2ViewInfoItem.h"
#include "views/table/TableCodes.h"
#include "views/table/TableDefinitions.h"
#include "views/table/TableSubGrid.h"

#include <QAction>

#include <algorithm>

using namespace bkv::controls::grids;
using namespace bkv::parvalue;
using namespace table;

namespace {

constexpr rtl::TColor BelowMinimumTint = 0xFFBC79;
constexpr rtl::TColor AboveMaximumTint = 0x8080FF;
constexpr std::uint16_t UnitTypeQuantity = 59;
constexpr std::int32_t HintLevel = 50;
constexpr int HintMaxWidth = 500;
constexpr int MemoMillisecondsPerCharacter = 80;
constexpr int ShortestMemoHint = 2500;
constexpr int LongestMemoHint = 10000;
constexpr std::int32_t ParIDColumnID = 2;
// Mind the comparisons in ApplyUserSettings: sizing needs more than 10, so it starts at 11, while
// moving starts at 20 itself. The two menu levels below are exclusive as well, so their items
// appear from 20 and 30.
constexpr std::int32_t ColumnSizingLevel = 10;
constexpr std::int32_t RowMovingLevel = 20;
constexpr std::int32_t ManageParametersLevel = 19;
constexpr std::int32_t DebugLevel = 29;

// Leaves the gradient alone when the range is empty or reversed, which also covers definitions
// with both limits at 0. The limits belong to the range: with 0 to 100, a value of 100 has no tint
// and 100.5 gets the upper one.
void Tint(double value, const TDefParameter* def, rtl::TColor& gradient)
{
    if (def->DefUserMax <= def->DefUserMin)
        return;
    if (value < def->DefUserMin)
        gradient = BelowMinimumTint;
    else if (value > def->DefUserMax)
        gradient = AboveMaximumTint;
}

// The value with its unit in the definition's format for the value's own quantity.
QString ValueText(const TDefParameter* def, const TParValue3& value)
{
    const unsigned type = TParValue3::type_of(&value);
    const std::uint16_t unit =
        (value.flags & pvf_aux) && !IsBinaryType(type) && !IsEnumType(type) ? value.aux : 0;
    TValueDisplayFormat format;
    def->GetDisplayFormatForUnit(unit, format);
    return FormatParValueWithUnit(&value, format);
}

} // namespace

// Fills the text of one main grid cell, and also serves PaintCell for cells with a reference.
// Columns with a ColumnID other than 0 show at most the definition's number; the remaining ones
// show a group's caption or value. Where it returns early, text and gradient keep what the caller
// put in.
void TFrameViewTable2::GridGetBoundText(rtl::TObject*, TBrakvelColumn* column, void* rowObject, QString& text,
                                        rtl::TColor& gradient)
{
    if (!column || !rowObject || FClosing || !FViewInfo || !FViewInfo->ParsList)
        return;
    auto* row = static_cast<TGridRowInfo*>(rowObject);
    if (column->ColumnID != 0) {
        const TDefParameter* def = ShownDefinition(row);
        if (column->ColumnID == ParIDColumnID && def)
            text = QString::number(FShowParID ? def->ParID : def->PN);
        return;
    }
    int gridColumn = -1;
    column->GetGridIndex(gridColumn);
    const int gridRow = FRowList->IndexOf(row) + FGrid->FixedRows;
    if (row->Kind == rkGroup && !FCellCache.DefParameter) {
        TImplScadaGroupItem* group = GetRowGroup(row, gridColumn - FGrid->FixedCols());
        if (!group || !group->AppGroup || group->GroupID() == 0)
            return;
        text = group->GetCaption();
        // A group that still has its default caption gets its instance number added, as several
        // instances would otherwise read the same: instance 2 of "Pump" becomes "Pump 2".
        if (text == group->GetDefaultCaption())
            text += QLatin1Char(' ') + QString::number(group->InstanceNumber);
        return;
    }
    if (!FCellCache.Is(FGrid, gridColumn, gridRow))
        GetCellInfo(FGrid, gridColumn, gridRow, FCellCache);
    const TCellInfo& cell = FCellCache;
    const TDefParameter* def = cell.DefParameter;
    if (!def || !cell.InGroup || row->Kind == rkGroup)
        return;
    const unsigned type = TParValue3::type_of(&cell.Value);
    if (TParValue3::is_valid(&cell.Value) && ContentTypeIsNumeric(type))
        Tint(TParValue3::as_double(&cell.Value), def, gradient);
    // Checked after the tint, so a cell whose value is painted elsewhere can still be tinted.
    // PaintCell draws the DrawnValue cells.
    if (IsUnknown(def) || cell.DrawnValue)
        return;
    TImplScadaGroupItem* group = CellGroup(cell);
    if ((def->Typedef >> 8) == VariantClass && IsVariantType(type) && TParValue3::is_valid(&cell.Value) &&
        (cell.Value.flags & pvf_aux) && cell.Value.aux == UnitTypeQuantity) {
        // The plain number is set first and remains the answer wherever a step below fails: no
        // session or metadata, another unit type, or an enumeration that is not found.
        text = QString::number(TParValue3::as_double(&cell.Value));
        TVuskClient* session = Session();
        if (!session || !session->ParMetaData || !group)
            return;
        const QString unitText = session->ParMetaData->GetProperty(group->Terminal, group->GroupDefID, def->ParID,
                                                                  group->InstanceNumber, QStringLiteral("UnitType"));
        bool number = false;
        const int parsed = unitText.trimmed().toInt(&number);
        // An empty property counts as 0, a number as itself, and other text as 1. Only 1 and 2 go
        // on to show the value as the name of an enumeration item.
        const int unitType = unitText.isEmpty() ? 0 : (number ? parsed : 1);
        if (unitType != 1 && unitType != 2)
            return;
        QString enumName = session->ParMetaData->GetProperty(group->Terminal, group->GroupDefID, def->ParID,
                                                             group->InstanceNumber, QStringLiteral("EnumName"));
        if (enumName.isEmpty())
            enumName = QStringLiteral("PE_BOOL_T");
        // The double goes through a signed 64-bit integer first, because converting a negative
        // double straight to an unsigned type is undefined.
        if (const TEnumRecord* item = SysDB && SysDB->Enums ? SysDB->Enums->FindByName(enumName) : nullptr)
            text = item->GetItemName(static_cast<std::uint32_t>(static_cast<std::int64_t>(TParValue3::as_double(&cell.Value))));
        return;
    }
    text = ValueText(def, cell.Value);
    // Such a value is the number of an application group; its caption is added after the number
    // when the owner list knows it.
    if (type == pvst_segm_func && group)
        if (TImplScadaGroupsList* list = group->GetOwnerList(); list && list->AppGroups) {
            const auto number = static_cast<std::uint16_t>(TParValue3::as_int64(&cell.Value));
            if (const auto* app = static_cast<const TDefAppGroup*>(list->AppGroups->FindAppGroup(0, number)))
                text += QStringLiteral(" - ") + app->Caption;
        }
}

// Text of one sub-grid cell, for the grid's event and for PaintCell. Row 0 is refused, and the
// other rows count on from the owner's place in FRowList, as in SubGridDrawCell. A column stands
// for one group of the sub-grid, so it must lie within Groups.
void TFrameViewTable2::SubGridGetText(TTableSubGrid* subGrid, int col, int row, QString& text, rtl::TColor& gradient)
{
    if (!subGrid || row <= 0 || col < 0)
        return;
    const int index = FRowList->IndexOf(subGrid->OwnerRow) + row;
    const TGridRowInfo* info = FRowList->GetRow(index);
    if (!info || !subGrid->Groups || col >= subGrid->Groups->Count())
        return;
    if (!FCellCache.Is(subGrid, col, row))
        GetCellInfo(subGrid, col, row, FCellCache);
    const TCellInfo& cell = FCellCache;
    if (info->Kind == rkParameter) {
        const TDefParameter* def = cell.DefParameter;
        if (!def)
            return;
        if (TParValue3::is_valid(&cell.Value) && ContentTypeIsNumeric(TParValue3::type_of(&cell.Value))) {
            TValueDisplayFormat format;
            def->GetDisplayFormatForUnit(0, format);
            Tint(format.ToView(TParValue3::as_double(&cell.Value)), def, gradient);
        }
        if (IsUnknown(def) || cell.DrawnValue)
            return;
        text = ValueText(def, cell.Value);
    } else if (info->Kind == rkGroup) {
        if (col >= subGrid->ColCount())
            return;
        // The group is first found by definition inside the column's group. From level 2 on it
        // only supplies the terminal for finding the actual instance of the row, which replaces
        // it.
        TImplScadaGroupItem* group = FindSubGroupByDefinition(subGrid->Groups->GetGroup(col), info->GroupDefID);
        if (group && info->Level > 1)
            group = GetSubGridRowGroup(subGrid, info, group->Terminal, col);
        if (group)
            text = group->GetCaption();
    }
}

// The asterisk only makes the hint non-empty so that it gets requested; GridShowHint puts the real
// text in its place or clears it.
void TFrameViewTable2::GridGetHintText(rtl::TObject*, int, int row, QString& text)
{
    if (FShowHints && FRowList->GetRow(row - FGrid->FixedRows) && GroupCount() > 0)
        text = QStringLiteral("*");
}

// Finds the cell under the cursor and decides whether there is anything to tell. canShow starts as
// false and is set again only when a text was found.
void TFrameViewTable2::GridShowHint(QString& hintText, bool& canShow, ui::THintInfo& info)
{
    if (!FShowHints || GroupCount() == 0 || FRowList->Count() == 0)
        return;
    canShow = false;
    auto* grid = dynamic_cast<TBrakvelCustomGrid*>(FUIHost->HoverControl);
    if (grid) {
        // The cursor position is global, so it is brought to the host's coordinates and then to
        // those of the grid under it.
        const QPoint at = FUIHost->mapFromGlobal(info.CursorPos);
        const ui::TGridCoord cell = grid->MouseCoord(at.x() - grid->GetLeft(), at.y() - grid->GetTop());
        const bool mainGrid = grid == FGrid;
        const auto* subGrid = mainGrid ? nullptr : dynamic_cast<TTableSubGrid*>(grid);
        // Both grids are brought back to an index in FRowList: the main grid subtracts its fixed
        // rows, a sub-grid adds its row to the owner's index. Any other grid gives -1, which
        // relies on GetRow returning null for it.
        const int index = mainGrid ? cell.Y - FGrid->FixedRows : (subGrid ? FRowList->IndexOf(subGrid->OwnerRow) + cell.Y : -1);
        const TGridRowInfo* row = FRowList->GetRow(index);
        const bool clipped = row && row->CaptionClipped;
        const TDefParameter* def = nullptr;
        TVuskClient* session = Session();
        if (mainGrid && row && cell.X >= 0 && cell.X < FGrid->FixedCols()) {
            def = ShownDefinition(row);
            // The number column has a hint of its own for higher user levels, with PN, ParID and
            // internal name. It returns before the memo is considered.
            if (cell.X == 1 && def && session && session->GetUserLevel() >= HintLevel) {
                canShow = true;
                info.HintMaxWidth = HintMaxWidth;
                hintText = QStringLiteral("%1 (%2) %3").arg(def->PN).arg(def->ParID).arg(def->InternalName);
                info.HideTimeout = ShortestMemoHint;
                return;
            }
        } else if (row) {
            // Resolved into a local cell, so that hovering does not replace the cell the painting
            // and text handlers share.
            TCellInfo resolved;
            GetCellInfo(grid, cell.X, cell.Y, resolved);
            def = resolved.InGroup ? resolved.DefParameter : nullptr;
        }
        if (def) {
            const QString caption = const_cast<TDefParameter*>(def)->GetCaption();
            const QString memo = def->GetMemoText();
            // Without a memo the hint would only repeat the caption, so it then appears only where
            // the caption is cut off.
            if (!memo.isEmpty() || clipped) {
                canShow = true;
                hintText = memo.isEmpty() ? caption : caption + QLatin1Char('\n') + memo;
                info.HintMaxWidth = HintMaxWidth;
                info.HintWindowClass = &TParMemoHintWindow::Create;
                info.HintData = const_cast<TDefParameter*>(def);
                // The display time grows with the text: 50 characters give 4000 ms, 20 are raised
                // from 1600 to 2500, and 200 are cut from 16000 to 10000.
                info.HideTimeout = std::clamp(MemoMillisecondsPerCharacter * static_cast<int>(caption.size() + memo.size()),
                                              ShortestMemoHint, LongestMemoHint);
            }
        }
    }
    if (!canShow)
        hintText.clear();
}

// Switches the column and stores the choice for the user. An unchanged value returns at once, so
// nothing is written; without a user name the switch is made but not stored.
void TFrameViewTable2::SetShowParID(bool value)
{
    if (value == FShowParID)
        return;
    TVuskClient* session = Session();
    if (session && !session->UserName.isEmpty())
        WriteUserSetting(session->UserName, QStringLiteral("ShowParID"), rtl::Variant(value));
    ShowParIDColumn(value);
}

// The column's header names what its cells show, whichever road switched it.
void TFrameViewTable2::ShowParIDColumn(bool parID)
{
    FShowParID = parID;
    // This is the column's index in the grid, not its ColumnID, which is 2 in GridGetBoundText.
    FGrid->GetColumn(1)->SetCaption(parID ? QStringLiteral("ParID") : QStringLiteral("PN"));
    FGrid->InvalidateCol(1);
}

bool TFrameViewTable2::ShowColors() const
{
    return mnuShowColors->isChecked();
}

// First sets what the session level allows, then puts the display settings at their defaults, and
// last applies what the user has stored. The defaults must come first, since a missing setting
// leaves them in force.
void TFrameViewTable2::ApplyUserSettings()
{
    const std::int32_t level = SessionLevel();
    mnuParametersbeheer1->setVisible(level > ManageParametersLevel);
    mnuShowDebug->setVisible(level > DebugLevel);
    ui::TGridOptions options = FGrid->GridOptions;
    // Up to level 10 columns can be neither sized nor moved. Levels 11 to 19 allow sizing only,
    // and from 20 rows and columns can be moved too.
    if (level <= ColumnSizingLevel) {
        options.Exclude(ui::goColSizing);
        options.Exclude(ui::goRowMoving);
        options.Exclude(ui::goColMoving);
        FGrid->SetOptions(options);
        if (sys::MessageTarget* main = sys::MainFormTarget())
            main->SendMessage(WM_SIDE_PANEL, 0, 0);
    } else {
        options.Include(ui::goColSizing);
        options.Exclude(ui::goRowMoving);
        options.Exclude(ui::goColMoving);
        FGrid->SetOptions(options);
        if (level >= RowMovingLevel) {
            options.Include(ui::goRowMoving);
            options.Include(ui::goColMoving);
            FGrid->SetOptions(options);
        }
    }
    // Called directly and not through SetShowParID, so that the default is not stored as if the
    // user had chosen it.
    ShowParIDColumn(true);
    bool read = false;
    TVuskClient* session = Session();
    const QString user = session ? session->UserName : QString();
    rtl::Variant value;
    if (!user.isEmpty() && ReadUserSetting(user, QStringLiteral("ShowParID"), value)) {
        read = true;
        SetShowParID(value.AsBool());
    }
    mnuShowColors->setChecked(false);
    rtl::Variant colors;
    // A non-empty user name implies a session, so the pointer can be used here without another
    // test.
    if (!user.isEmpty() && session->GetUserLevel() >= HintLevel &&
        ReadUserSetting(user, QStringLiteral("ShowColors"), colors)) {
        read = true;
        mnuShowColors->setChecked(colors.AsBool());
        if (mnuShowColors->isChecked())
            LoadColorSettings();
        RepaintGrid();
    }
    // Announced once for both settings, and only when at least one was stored.
    if (read)
        AnnounceDisplaySettings();
}

void TFrameViewTable2::SubGridTextEvent(rtl::TObject* sender, int col, int row, QColor&, QString& text,
                                        rtl::TColor& gradient)
{
    // A sender of another type becomes null in the cast, and SubGridGetText returns on null.
    SubGridGetText(dynamic_cast<TTableSubGrid*>(sender), col, row, text, gradient);
}
