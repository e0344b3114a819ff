// The alarm configuration control bound to a terminal and shown in its modal window, and the
// behaviour of its grid: hints, editing by double click and keys, column sorting and locating the
// line of an alarm.
#include "apps/alarms/AlarmCfgControl.h"

#include "app/core/HostedPanel.h"
#include "app/core/ImageDialogHook.h"
#include "app/core/MainWindowLink.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "client/ExBaseDevice.h"
#include "client/ParameterInfoList.h"
#include "client/ParsValueEditHook.h"
#include "client/ScadaClientAlarms.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsServices.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiText.h"
#include "gfx/ResourceImages.h"
#include "gfx/TabSet.h"
#include "localdb/DefParameter.h"
#include "platform/ui/HintManager.h"

#include <QCursor>
#include <QDialog>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

using bkv::controls::grids::TBrakvelColumn;
using bkv::parvalue::TParValue3;

namespace {

constexpr int EditLevel = 11;
constexpr int CaptionHintMs = 2500;
constexpr int MemoHintMinMs = 2500;
constexpr int MemoHintMaxMs = 10000;
constexpr int MemoHintMsPerChar = 80;
constexpr std::uint16_t KeyF1 = 112;
constexpr std::uint16_t HelpCaptionTextID = 105;
constexpr std::uint16_t KeyEsc = 27;
constexpr std::uint16_t KeyEnter = 13;

// Compares whole parts only, cutting toward zero: 2.9 and 2.1 count as equal and return 0, while
// 2.9 against 3.0 returns -1. A 0 hands the decision to the caller's second sort key.
int CompareNumbers(double a, double b)
{
    const auto ta = static_cast<std::int64_t>(std::trunc(a));
    const auto tb = static_cast<std::int64_t>(std::trunc(b));
    return ta < tb ? -1 : ta > tb ? 1 : 0;
}

} // namespace

// Works in a fixed order: the lines are collected into Items, FillRows derives Rows from them, and
// only then is the grid built and sized from the row count. A missing session, parameters client
// or terminal list becomes a null argument for BuildAlarmConfigItems. Client must be set
// beforehand, because the session is taken from it.
void LoadAlarmConfiguration(TAlarmCfgControl* control, std::int32_t terminalId, bool hideTabs, std::uint16_t filter)
{
    TVuskClient* session = control->Client;
    control->TerminalID = terminalId;
    TScadaGroupsList* groups = session && session->ParametersClient
                                   ? session->ParametersClient->GetTerminalGroups(static_cast<std::uint32_t>(terminalId))
                                   : nullptr;
    TExTerminalDevice* entry =
        session && session->Terminals ? session->Terminals->FindByID(static_cast<std::uint32_t>(terminalId)) : nullptr;
    BuildAlarmConfigItems(control->Items, groups, filter, entry, session);
    control->FillRows();
    const bool lines = !control->Items.empty();
    if (lines) {
        control->BuildGrid(session ? session->GetUserLevel() : 0);
        // The grid's row count includes its fixed rows, so 12 lines under one fixed row need 13
        // rows.
        control->Grid->ChangeSize(control->Grid->ColCount(),
                                  control->Grid->FixedRows + static_cast<int>(control->Rows.size()));
    }
    control->TabSet->SetVisible(!hideTabs && lines);
    // Grid is tested here because a terminal without lines skips BuildGrid above, and a grid from
    // an earlier load has to be hidden then.
    if (control->Grid)
        control->Grid->SetVisible(lines);
    // Tab 1 is chosen when there are lines, tab 0 when there are none.
    control->SelectTab(lines ? 1 : 0);
}

// Runs the window modally around a control that lives on this function's stack, so the call
// returns after the dialog has closed. Terminal id -1 ends it before a panel or dialog is made.
void ShowAlarmConfiguration(TVuskClient* session, std::int32_t terminalId, std::uint16_t filter)
{
    TAlarmCfgControl control;
    control.TabSet->SetVisible(true);
    control.SelectTab(0);
    if (terminalId == -1)
        return;
    // The panel is declared outside the inner block so that the dialog is destroyed first and the
    // panel deleted after it. Both go while the control still exists, which matters because the
    // panel's host was given its address.
    THostedPanel* panel = NewAlarmCfgPanel(control);
    {
        TfrmModal modal(MainFormWidget(), panel, CoreText(1117), CoreText(10111));
        // The session has to be in place before the load, which reads control.Client for the
        // groups, the terminal and the user level.
        control.Client = session;
        LoadAlarmConfiguration(&control, terminalId, false, filter);
        // Lets the Esc key reach the dialog. The pointer is cleared again after exec, before the
        // dialog it points to is destroyed.
        control.HostForm = &modal;
        modal.setSizeGripEnabled(true);
        modal.setMinimumSize(550, 230);
        modal.setWindowTitle(CoreText(1122));
        modal.exec();
        control.HostForm = nullptr;
    }
    delete panel;
}

// The caller owns the returned panel and must keep the control alive as long as the panel, since
// the host inside works on that control.
THostedPanel* NewAlarmCfgPanel(TAlarmCfgControl& control)
{
    auto* panel = new THostedPanel;
    panel->setObjectName(QStringLiteral("panAlarmSettings"));
    auto* host = new BrakvelControls::TBrakvelUIHost(panel, &control);
    host->setObjectName(QStringLiteral("hostAlarmSettings"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(host);
    // 900 wide; the dialog around it as high as the main window less 200, but at least 230.
    const int dialogHeight = std::max(230, (MainFormWidget() ? MainFormWidget()->height() : 800) - 200);
    panel->resize(900, dialogHeight - TfrmModal::ButtonBarHeight - 2 * TfrmModal::Margin);
    return panel;
}

void TAlarmCfgControl::TabSetChanged(BrakvelControls::TBrakvelControl*, bool)
{
    TabSetChange();
}

// Chooses between two hints: column 2 shows a line's caption when it is wider than the column,
// other columns show the caption and memo of the cell's parameter. On false the text is empty and
// hideAfterMs is left as the caller set it.
bool TAlarmCfgControl::CellHint(int col, int row, QString& text, int& hideAfterMs) const
{
    text.clear();
    if (!Grid || col < 0 || row < 0)
        return false;
    const TBrakvelColumn* column = Grid->Columns().GetItem(col);
    if (column && column->ColumnID == 2) {
        // Grid rows count the fixed rows, Rows does not: with one fixed row, grid row 5 is Rows
        // item 4. Rows outside that range get no hint.
        const int index = row - Grid->FixedRows;
        if (row > 0 && index >= 0 && index < static_cast<int>(Rows.size()) &&
            Rows.Item(index)->CaptionWidth > column->Width()) {
            text = Rows.Item(index)->Caption;
            hideAfterMs = CaptionHintMs;
            return true;
        }
        return false;
    }
    const TDefinitionsServices* services = DefinitionsServices();
    auto* parameter = const_cast<TDefParameter*>(GetCellParameter(col, row));
    // The shared placeholder for unknown parameters is treated like no parameter, so its texts
    // never appear as a hint.
    if (!parameter || (services && parameter == services->UnknownParameter()))
        return false;
    const QString memo = parameter->GetMemoText();
    if (memo.isEmpty())
        return false;
    text = parameter->GetCaption() + QLatin1Char('\n') + memo;
    // The display time grows by 80 ms per character within the two limits: 50 characters stay 4000
    // ms, 20 would give 1600 and are raised to 2500, and from 125 on it is 10000.
    hideAfterMs = std::clamp(static_cast<int>(parameter->GetCaption().size() + memo.size()) * MemoHintMsPerChar,
                             MemoHintMinMs, MemoHintMaxMs);
    return true;
}

void TAlarmCfgControl::GridShowHint(QString& hint, bool& canShow, ui::THintInfo& info)
{
    // Refused first, so that each early return below leaves the hint suppressed; only a hit in
    // CellHint turns it on.
    canShow = false;
    hint.clear();
    if (!Grid)
        return;
    const QPoint at = QCursor::pos() - Grid->ClientOriginOnScreen(Grid);
    const ui::TGridCoord cell = Grid->MouseCoord(at.x(), at.y());
    int hideAfterMs = 0;
    QString text;
    if (!CellHint(cell.X, cell.Y, text, hideAfterMs))
        return;
    hint = text;
    info.HideTimeout = hideAfterMs;
    canShow = true;
}

// Gathers the selected cells into one parameter list, each with its group and selection index, and
// passes them to the value editor together. Callers repaint the affected rows themselves.
void TAlarmCfgControl::EditSelectedCells()
{
    std::vector<TAlarmCfgSelectedCell> cells;
    GetSelectedParameters(cells);
    TParameterInfoList list;
    for (const TAlarmCfgSelectedCell& cell : cells)
        list.Add(cell.Group, cell.Parameter, cell.SelectionIndex);
    TParValue3 value{};
    ExecuteParsValueEdit(value, list, Client, {});
}

void TAlarmCfgControl::GridDblClick(rtl::TObject*)
{
    if (!Client || Client->GetSessionLevel() < EditLevel || !Grid)
        return;
    const QPoint at = QCursor::pos() - Grid->ClientOriginOnScreen(Grid);
    const ui::TGridCoord cell = Grid->MouseCoord(at.x(), at.y());
    // The double click counts only on the grid's current cell. A click that lands elsewhere must
    // not open the editor for a selection the user did not point at.
    if (cell.X != Grid->Col || cell.Y != Grid->Row)
        return;
    EditSelectedCells();
    Grid->InvalidateRow(Grid->Row);
}

void TAlarmCfgControl::GridKeyEvent(rtl::TObject*, std::uint16_t& key, ui::TShiftState)
{
    GridKeyDown(key);
}

void TAlarmCfgControl::GridKeyDown(std::uint16_t key)
{
    switch (key) {
    case KeyF1:
        if (const QImage* picture = GetResourceImage(QStringLiteral("HELP_ALARM_CONFIG"), 800, 247))
            ShowImageDialogHook(nullptr, HelpCaptionTextID, 0, picture);
        break;
    case KeyEsc:
        // The cast gives null when HostForm is unset or is no QDialog, so Esc does nothing for a
        // control shown outside a dialog.
        if (auto* form = qobject_cast<QDialog*>(HostForm))
            form->done(TfrmModal::mrCancel);
        break;
    case KeyEnter:
        if (!Grid)
            break;
        EditSelectedCells();
        // The selection can span several rows, so the row of each selected cell is repainted, not
        // just the current one.
        for (int i = 0; i < Grid->SelectionCellCount(); ++i)
            Grid->InvalidateRow(Grid->GetSelectionCell(i).Y);
        break;
    default:
        break;
    }
}

// Sorts the displayed Rows and leaves Items as they are. Each column has a second key that settles
// ties, usually the target; column ids without a case return before anything moves.
void TAlarmCfgControl::SortRows(int columnId, bool descending)
{
    // These two columns sort by live parameter values, so the values are read once per row here
    // instead of at each comparison.
    if (columnId == 3 || columnId == 7) {
        const int parameter = AlarmConfigColumnParameter(columnId);
        for (void* row : Rows) {
            auto* item = static_cast<TAlarmConfigItem*>(row);
            // Reset first, so that a line without the group, the parameter or a usable value sorts
            // as 0 and not by a number left from an earlier sort.
            item->SortValue = 0;
            if (!item->Group || !item->Group->GetDefParameter(static_cast<std::uint32_t>(parameter)))
                continue;
            const TParValue3 value = item->Group->GetParValue(static_cast<std::uint32_t>(parameter));
            if (TParValue3::is_valid(&value) && (value.flags & 0x01))
                item->SortValue = static_cast<std::int32_t>(std::trunc(TParValue3::as_double(&value)));
        }
    }
    const auto target = [](const TAlarmConfigItem* i) { return TParValue3::as_double(&i->Target); };
    std::function<int(const TAlarmConfigItem*, const TAlarmConfigItem*)> compare;
    switch (columnId) {
    case 0:
        compare = [&](const TAlarmConfigItem* a, const TAlarmConfigItem* b) {
            const int r = CompareNumbers(target(a), target(b));
            // The difference of the two tests gives 1, 0 or -1 without a subtraction of the codes:
            // for 5 against 9 it is 0 - 1 = -1.
            return r != 0 ? r : (a->Code > b->Code) - (a->Code < b->Code);
        };
        break;
    case 1:
        compare = [&](const TAlarmConfigItem* a, const TAlarmConfigItem* b) {
            const int r = (a->Code > b->Code) - (a->Code < b->Code);
            return r != 0 ? r : CompareNumbers(target(a), target(b));
        };
        break;
    case 2:
        compare = [&](const TAlarmConfigItem* a, const TAlarmConfigItem* b) {
            const int r = a->Caption.compare(b->Caption, Qt::CaseInsensitive);
            return r != 0 ? (r > 0) - (r < 0) : CompareNumbers(target(a), target(b));
        };
        break;
    case 3:
    case 7:
        compare = [&](const TAlarmConfigItem* a, const TAlarmConfigItem* b) {
            const int r = (a->SortValue > b->SortValue) - (a->SortValue < b->SortValue);
            return r != 0 ? r : CompareNumbers(target(a), target(b));
        };
        break;
    default: return;
    }
    // Rows equal in both keys keep their present order. Descending reverses the sign of the whole
    // comparison, so the second key runs backwards too.
    std::stable_sort(Rows.begin(), Rows.end(), [&](void* a, void* b) {
        const int r = compare(static_cast<TAlarmConfigItem*>(a), static_cast<TAlarmConfigItem*>(b));
        return descending ? r > 0 : r < 0;
    });
}

void TAlarmCfgControl::GridColumnSort(rtl::TObject*)
{
    if (!Grid || !Grid->SortColumn())
        return;
    // The column's id is passed, not its position, because SortRows selects its keys by id.
    SortRows(Grid->SortColumn()->ColumnID, Grid->Sorted() == bkv::controls::grids::csmDescending);
    Grid->Invalidate();
}

// Moves the grid to the first line in the current sort order that fits the alarm. Without a match
// the current row stays.
void TAlarmCfgControl::LocateAlarm(const TAlarmItem* alarm)
{
    if (!Grid || Rows.empty() || !alarm)
        return;
    // The list id packs two numbers: 0x02050003 splits into segment function 0x0205 and instance
    // 3.
    const std::uint16_t segmentFunction = static_cast<std::uint16_t>(alarm->ParListID >> 16);
    const std::uint16_t instance = static_cast<std::uint16_t>(alarm->ParListID & 0xFFFF);
    for (std::size_t i = 0; i < Rows.size(); ++i) {
        const TAlarmConfigItem* line = Rows.Item(static_cast<int>(i));
        // The mask drops the two top bits of the code word, so 0xC012 is compared as 0x0012. A
        // line with instance 0 stands for all instances of its segment function and fits whichever
        // one the alarm names.
        if (line->Code == (alarm->CodeWord() & 0x3FFF) && line->TargetSegmentFunction() == segmentFunction &&
            (line->TargetInstance() == 0 || line->TargetInstance() == instance)) {
            Grid->SetRow(static_cast<int>(i) + Grid->FixedRows);
            return;
        }
    }
}
