// The alarm screen's history and events grids: one page of the server's alarms table with the
// record number, level glyph, code, message with its group button or device address, terminal,
// period and reset, and the group button's way into the parameter table.
#include "apps/alarms/FormAlarms.h"

#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/AlarmListTexts.h"
#include "apps/alarms/AlarmRecordFields.h"
#include "apps/alarms/FrameAlarms.h"
#include "client/AlarmsListEx.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "client/UsersList.h"
#include "gfx/GdiText.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefApplication.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

// These ids are stored in ColumnID and decide the case in both the text and the draw handler. The
// two grids share those handlers, so an id must mean the same in each. The numbers are not
// positions: the history grid adds ColTerminal (6) before ColPeriod (4).
enum HistoryColumn { ColNumber = 0, ColGlyph = 1, ColCode = 2, ColMessage = 3, ColPeriod = 4, ColReset = 5,
                     ColTerminal = 6, ColDateTime = 7 };
// ShowCellHint is given this kind on mouse move, and grdHistoryBtnClick drops clicks of any other
// kind, so both must use the same constant.
constexpr int GroupButtonKind = 4;
constexpr rtl::TColor FixedColor = 0x001FC092;
const QString DateTimePattern = QStringLiteral("dd-mm-yyyy hh:mm");
const QString DatePattern = QStringLiteral("dd-mm-yyyy");
const QString TimePattern = QStringLiteral("hh:mm");

struct TColumnSpec {
    int id;
    int textId;
    int width;
    bool autoSize;
    bool autoStretch;
    ui::TAlignment alignment;
};

// Adds the columns in the order of the list. The additions sit between BeginColumnsUpdate and
// EndColumnsUpdate, and Loaded comes last, once the whole set is there.
void AddColumns(TVuskDrawGrid* grid, std::initializer_list<TColumnSpec> specs)
{
    grid->BeginColumnsUpdate();
    for (const TColumnSpec& spec : specs) {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textId;
        column->SetWidth(spec.width);
        column->SetTextAlignment(spec.alignment);
        column->SetAutoSize(spec.autoSize);
        column->SetAutoStretch(spec.autoStretch);
    }
    grid->EndColumnsUpdate();
    grid->Loaded();
}

// The cast is unchecked: the row objects of both grids must be THistoryRow. A null pointer stays
// null, and callers test for it.
THistoryRow* RowOf(void* ptr)
{
    return static_cast<THistoryRow*>(ptr);
}

// Device address 0xFF marks a record without a device, and only such a record yields a group. A
// message cell therefore shows either a device address or a group button, not both. A null row or
// record gives null.
TScadaGroupItem* GroupOf(THistoryRow* row)
{
    if (!row || !row->Record || TAlarmRecordFields{*row->Record}.DeviceAddress() != 0xFF)
        return nullptr;
    return row->Record->GetGroup();
}

// Tests the day part of a date-time, cutting off the fraction: 45000.5 counts as set, while 0 and
// 0.75 do not. The reset column uses it to tell whether a reset time exists.
bool WholeDay(double time)
{
    return static_cast<std::int64_t>(time) != 0;
}

} // namespace

void TfrmAlarms::BuildHistoryGrids()
{
    const ui::TAlignment left = ui::taLeftJustify;
    const ui::TAlignment right = ui::taRightJustify;
    // Each row gives id, text id, width, auto-size, auto-stretch and alignment. In both grids the
    // message column is the one that stretches, while the auto-sized ones are measured again in
    // PageListChanged.
    AddColumns(grdHistory, {{ColNumber, 1138, 38, true, false, right},
                            {ColGlyph, 0, 24, false, false, left},
                            {ColCode, 1116, 44, true, false, right},
                            {ColMessage, 1115, 468, false, true, left},
                            {ColTerminal, 1114, 82, true, false, left},
                            {ColPeriod, 1139, 140, true, false, left},
                            {ColReset, 1118, 90, false, false, left}});
    AddColumns(grdEvents, {{ColNumber, 1138, 38, true, false, right},
                           {ColCode, 1116, 44, true, false, right},
                           {ColDateTime, 1123, 100, true, false, left},
                           {ColMessage, 1146, 624, false, true, left},
                           {ColTerminal, 1114, 82, true, false, left}});
    ui::TGridOptions history;
    for (auto option : {ui::goFixedHorzLine, ui::goHorzLine, ui::goRangeSelect, ui::goRowSelect})
        history.Include(option);
    grdHistory->SetOptions(history);
    ui::TGridOptions events;
    for (auto option : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRowSelect})
        events.Include(option);
    grdEvents->SetOptions(events);
    for (TVuskDrawGrid* grid : {grdHistory, grdEvents}) {
        grid->SetFixedCols(0);
        grid->FixedColor = FixedColor;
        // The draw code relies on this height: its two text lines cover 0 to 17 and 15 to 30, and
        // the group button covers 3 to 29. Another height needs those offsets changed too.
        grid->SetDefaultRowHeight(30);
        grid->setFrameShape(QFrame::NoFrame);
        grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Both grids get the same handlers, so a handler has to use its sender to find out which
        // grid and page list it is working for.
        grid->OnGetBoundText = TVuskDrawGrid::TGetBoundEditEvent(this, &TfrmAlarms::grdHistoryGetBoundText);
        grid->OnBoundDrawCell = TVuskDrawGrid::TBoundDrawCellEvent(this, &TfrmAlarms::grdHistoryBoundDrawCell);
        grid->OnBtnClick = TVuskDrawGrid::TBtnClickEvent(this, &TfrmAlarms::grdHistoryBtnClick);
        grid->OnMouseMove = ui::TMouseMoveEvent(this, &TfrmAlarms::grdHistoryMouseMove);
    }
}

// Returns the x offset of a level's 20 pixel glyph within the AlarmGlyphs strip. Levels without a
// case of their own, negative ones included, get the glyph at 80.
int TfrmAlarms::HistoryLevelGlyphX(int level)
{
    switch (level) {
    case 0:
    case 1: return 120;
    case 3:
    case 5: return 100;
    case 4: return 40;
    default: return 80;
    }
}

// Leaves text as it was when the column, row or record is missing or a value is not available. The
// draw handler also calls it for the message.
void TfrmAlarms::grdHistoryGetBoundText(QWidget* sender, TVuskColumn* column, void* ptr, QString& text)
{
    THistoryRow* row = RowOf(ptr);
    if (!column || !row || !row->Record)
        return;
    const TAlarmRecordFields fields{*row->Record};
    switch (column->ColumnID) {
    case ColNumber:
        // The row's index in its source is offset by the first number of the page: index 4 on a
        // page that starts at 51 shows 55. The sum is made in 64 bits so that it cannot wrap.
        if (TAlarmsListEx* list = GridPageList(sender))
            text = QString::number(std::int64_t(row->SourceIndex) + list->FirstNumber);
        break;
    case ColCode: {
        // Only the low 14 bits are shown, so 0x4005 appears as 5. If the application has an
        // AlarmIdent, it goes in front with a hyphen.
        const QString code = QString::number(fields.Code() & 0x3FFF);
        text = row->Application && !row->Application->AlarmIdent.isEmpty()
                   ? row->Application->AlarmIdent + QLatin1Char('-') + code
                   : code;
        break;
    }
    case ColMessage: text = row->AlarmText; break;
    // The pattern itself: it only gives the auto-sized column its width; the cell is drawn.
    case ColPeriod: text = SinceText + DateTimePattern; break;
    case ColReset:
        if (WholeDay(fields.ResetTime()))
            text = DatePattern;
        break;
    case ColTerminal:
        if (row->TerminalEntry && row->TerminalEntry->GetData())
            text = row->TerminalEntry->GetData()->Name;
        break;
    case ColDateTime: text = rtl::FormatDateTime(DateTimePattern, fields.StartTime()); break;
    default: break;
    }
}

// Painting and mouse tracking both place the group button with this width, so they must pass the
// bold flag of the same cell font, or the sensitive area drifts away from the drawn button.
// Without a matching group the width is 0.
int TfrmAlarms::HistoryGroupCaptionWidth(THistoryRow* row, bool bold) const
{
    TScadaGroupItem* group = GroupOf(row);
    auto* impl = dynamic_cast<TImplScadaGroupItem*>(group);
    return impl ? MeasureTextWidth(impl->GetCaption(), bold) : 0;
}

void TfrmAlarms::grdHistoryBoundDrawCell(QWidget* sender, TVuskColumn* column, void* ptr, ui::TCanvas& canvas,
                                         rtl::TRect& cell, TVuskGridDrawState, bool& defaultDrawing)
{
    THistoryRow* row = RowOf(ptr);
    if (!column || !row || !row->Record)
        return;
    // Set only after the checks above, so a cell without a record keeps the drawing state chosen
    // by the grid. From here on, a case that returns early leaves its cell without text.
    defaultDrawing = false;
    const TAlarmRecordFields fields{*row->Record};
    QPainter& painter = canvas.Painter();
    rtl::TRect text{cell.Left + 3, cell.Top, cell.Right - 3, cell.Bottom};
    QString line1;
    QString line2;
    int indent = 0;
    unsigned format = ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_VCENTER;
    switch (column->ColumnID) {
    case ColGlyph:
        DrawPngImage(AlarmGlyphs, HistoryLevelGlyphX(static_cast<std::int16_t>(fields.Level())), 0, painter,
                     {cell.Left + 2, cell.Top + 2, cell.Left + 22, cell.Top + 22}, 255);
        return;
    case ColMessage: {
        const bool device = fields.DeviceAddress() != 0xFF;
        if (device) {
            if (const QImage* board = GetResourceImage(QStringLiteral("TREEVIEW_BOARD"), 20, 20))
                painter.drawImage(QRect(text.Left, cell.Top + 15, 20, 16), *board);
            // The 20 pixel board image and a 3 pixel gap. It shifts the second line only, because
            // the image stands beside the address and not beside the message.
            indent = 23;
        }
        grdHistoryGetBoundText(sender, column, ptr, line1);
        if (auto* group = dynamic_cast<TImplScadaGroupItem*>(GroupOf(row))) {
            rtl::TRect caption = text;
            canvas.DrawText(group->GetCaption(), caption, ui::DT_SINGLELINE | ui::DT_VCENTER | ui::DT_NOPREFIX);
            // From here text.Left moves right past the caption and the button. With cell.Left 100
            // and a caption 60 wide, the caption starts at 103, the button covers 163 to 181 and
            // the message starts at 185.
            text.Left += HistoryGroupCaptionWidth(row, (canvas.Font.Style & ui::fsBold) != 0);
            if (auto* grid = dynamic_cast<TVuskDrawGrid*>(sender)) {
                rtl::TRect button{text.Left, cell.Top + 3, text.Left + 18, cell.Top + 29};
                grid->DrawCellButton(button);
            }
            if (const QImage* arrow = GetResourceImage(QStringLiteral("TREEVIEW_ARROW"), 20, 20))
                painter.drawImage(QRect(text.Left + 3, cell.Top + 1, 21, 20), *arrow);
            text.Left += 22;
        }
        if (device) {
            line2 = AlarmListTexts().AddressPrefix + QString::number(fields.DeviceAddress());
            // A sub-address of 0xFF means there is none. Address 12 with sub-address 3 is shown as
            // 12.3 after the prefix.
            if (fields.SubAddress() != 0xFF)
                line2 += QLatin1Char('.') + QString::number(fields.SubAddress());
        }
        format |= ui::DT_END_ELLIPSIS;
        break;
    }
    case ColPeriod:
        line1 = SinceText + rtl::FormatDateTime(DateTimePattern, fields.StartTime());
        line2 = TillText + rtl::FormatDateTime(DateTimePattern, fields.EndTime());
        break;
    case ColReset: {
        const double reset = fields.ResetTime();
        if (!WholeDay(reset))
            return;
        line1 = rtl::FormatDateTime(DatePattern, reset);
        format |= ui::DT_CENTER;
        // With user id 0 the date and the time take one line each. Otherwise both share the first
        // line, which leaves the second for the user.
        if (fields.ResetUserID() == 0) {
            line2 = rtl::FormatDateTime(TimePattern, reset);
        } else {
            line1 += QLatin1Char(' ') + rtl::FormatDateTime(TimePattern, reset);
            if (const TUserRecord* user = row->Record->GetUser()) {
                line2 = user->Name;
                const int width = QFontMetrics(painter.font()).horizontalAdvance(line2);
                // Centring would cut a name that is too wide at both ends, so it is aligned left
                // to keep its beginning readable. A 90 pixel cell leaves 84 for the name. The
                // format is shared, so the date line moves left as well.
                if (width > cell.Width() - 6)
                    format = ui::DT_NOPREFIX | ui::DT_SINGLELINE | ui::DT_LEFT;
            } else {
                // The user record could not be found, so the bare id is shown instead of a name.
                line2 = CoreText(125) + QLatin1Char(' ') + QString::number(fields.ResetUserID());
            }
        }
        break;
    }
    default:
        // Number, code, terminal and date-time cells are left to the grid's own drawing.
        defaultDrawing = true;
        return;
    }
    // A single line keeps the full cell height and is centred in it, as for a message without a
    // device.
    if (line2.isEmpty()) {
        canvas.DrawText(line1, text, format);
        return;
    }
    rtl::TRect first{text.Left, cell.Top, text.Right, cell.Top + 17};
    canvas.DrawText(line1, first, format);
    rtl::TRect second{text.Left + indent, cell.Top + 15, text.Right, cell.Top + 30};
    canvas.DrawText(line2, second, format);
}

void TfrmAlarms::grdHistoryMouseMove(QWidget* sender, ui::TShiftState, int x, int y)
{
    auto* grid = dynamic_cast<TVuskDrawGrid*>(sender);
    if (!grid)
        return;
    const ui::TGridCoord coord = grid->MouseCoord(x, y);
    // A negative coordinate lies outside the cells and must not be used as an index.
    THistoryRow* row = coord.Y >= 0 ? RowOf(grid->GetRowObject(coord.Y)) : nullptr;
    TVuskColumn* column = coord.X >= 0 ? grid->GetGridColumn(coord.X) : nullptr;
    if (row && column && column->ColumnID == ColMessage && GroupOf(row)) {
        const rtl::TRect cell = grid->CellRect(coord.X, coord.Y);
        const int w = HistoryGroupCaptionWidth(row, (grid->CellFont().Style & ui::fsBold) != 0);
        // This must equal the button rectangle in grdHistoryBoundDrawCell: with cell.Left 100 and
        // a caption 60 wide it is again 163 to 181.
        const rtl::TRect button{cell.Left + 3 + w, cell.Top + 3, cell.Left + 3 + w + 18, cell.Top + 29};
        // When the hint is taken, the handler returns here. In every other case it falls through
        // and hides a hint left from an earlier position.
        if (grid->ShowCellHint(x, y, button, GroupButtonKind, QString()))
            return;
    }
    grid->HideCellHint();
}

void TfrmAlarms::grdHistoryBtnClick(QWidget*, void* ptr, int kind)
{
    if (kind != GroupButtonKind)
        return;
    // The group is looked up again from the clicked row, so a row with a device address or without
    // a group does nothing.
    if (TScadaGroupItem* group = GroupOf(RowOf(ptr)))
        AlarmList->ShowScadaGroup(group);
}
