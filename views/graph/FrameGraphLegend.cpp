// The legend below the chart: one row per line with its visibility, colour, caption, the value at
// the cursor and the statistics of the shown period; where lines are hidden, selected, moved,
// edited, dragged away and thrown into the ashtray, and where the legend's height is kept.
#include "views/graph/FrameGraph.h"

#include "app/core/CoreImages.h"
#include "app/core/EnvironmentChecks.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MenuOwnerDraw.h"
#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaGroupImpl.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "foundation/TimeUtils.h"
#include "gfx/GdiText.h"
#include "gfx/NotCurrentValue.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefParameter.h"
#include "model/ParValueTextContext.h"
#include "platform/chart/Chart.h"
#include "platform/ui/Canvas.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"

#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// Builds the legend grid under the chart and keeps it in step with the view's line list. A notice
// from that list creates missing series, sets the row count, chooses the selected line and then
// settles the legend's height, from a stored size or from what the rows need. Grid rows and line
// indices differ by the fixed rows, so handlers convert between them before touching a line.
// Painting feeds back into layout: a value too tall for its row grows the row, which asks the host
// for more room. LegendTargetHeight is the height shared by the animation timer, the splitter and
// the row growth.
constexpr unsigned WM_HOST_RECT = sys::WM_APP + 520;
constexpr unsigned WM_STORED_RECT = sys::WM_APP + 521;
constexpr unsigned WM_DRAG_REST = sys::WM_APP + 528;
constexpr rtl::TColor LegendColor = 0x1FC092;
// Marks a record that has no colour yet; OnLinesChanged replaces it with a free series colour.
constexpr rtl::TColor NoColour = 0xFFFFFFFF;
// Hit code handed to the grid with the check box's rectangle on hover; grdLegendBtnClick toggles a
// line only when this code comes back.
constexpr int CheckButton = 100;
constexpr int DragThreshold = 32;
constexpr int AnimationMs = 50;
// Compared with "greater than", so level 29 itself does not get the extra menu entry and level 30
// does.
constexpr std::int32_t ReferenceIndexLevel = 29;
constexpr std::uint32_t AnalogOption = 0x02;
// Width in pixels of the strip at the right edge of the value column where a click opens the value
// editor; the pencil is drawn inside it.
constexpr int EditZone = 20;
constexpr int AverageWidth = 680;
constexpr int ExtremesWidth = 590;
constexpr int ChannelsTextID = 2221;
constexpr int ReferenceIndexTextID = 2234;
constexpr int EditValueTextID = 2227;
constexpr int TerminalTextID = 1114;
constexpr int GroupTextID = 1505;

// These are column IDs, not grid positions. Columns can be hidden, so code that needs a position
// asks IndexOfVisibleColumnId.
enum TLegendColumn { lcFixed = 0, lcCheck = 1, lcParameter = 2, lcValue = 3, lcMinimum = 4, lcMaximum = 5, lcAverage = 6 };

QRect ToQRect(const rtl::TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

// The level of the user logged in at the main window's connection (or at this view's).
std::int32_t MainUserLevel(TVuskClient* own)
{
    IMainWindowLink* link = MainWindowLink();
    TVuskClient* active = link ? link->ActiveConnection() : nullptr;
    if (!active)
        active = own;
    return active ? active->GetSessionLevel() : 0;
}

// Type classes whose values have no meaningful average.
// A period that shows no sample has no figure to tell; its cell stays blank.
bool NoFigure(const TGraphItem& line, const std::vector<double>& figures)
{
    // NaN in the first slot is the sign of a period without samples. An empty list is not treated
    // that way: MakeStatisticValue turns it into 0. Lines flagged Variant are not blanked by this
    // test.
    return !line.Variant && !figures.empty() && std::isnan(figures[0]);
}

// For the listed type classes the average cell stays blank. The definition is read without a test,
// so the caller checks it for null first.
bool AllowsAverage(const TDefParameter* definition)
{
    switch (definition->TypeClass()) {
    case 2:
    case 6:
    case 8:
    case 11:
    case 12:
        return false;
    default:
        return true;
    }
}

// A line without a group counts as terminal 0, so two such lines compare as being on the same
// terminal.
std::uint32_t TerminalOf(const TGraphItem& line)
{
    return line.Group ? line.Group->Terminal : 0;
}

// Uses the name kept by the group list that owns the line's group; without a list or a name it
// falls back to a general text followed by the terminal number.
QString TerminalNameOf(const TGraphItem& line)
{
    const TImplScadaGroupsList* groups = line.Group ? line.Group->GetOwnerList() : nullptr;
    if (groups && !groups->TerminalName.isEmpty())
        return groups->TerminalName;
    return CoreText(TerminalTextID) + QLatin1Char(' ') + QString::number(TerminalOf(line));
}

} // namespace

// The line's caption; where another line of the view has the same one, with what tells them
// apart: the terminal where theirs differ, the group where they share it.
QString TfrmGraph::DistinctCaption(const TGraphViewInfo& info, const TGraphItem& line)
{
    // Both flags can be set by different lines. If a line of terminal 1, group 5 shares its
    // caption with one on terminal 2 and another in group 7 of terminal 1, it gets the terminal
    // name and group 5 in brackets. A namesake in the very same group sets neither flag.
    bool otherTerminal = false;
    bool sameTerminal = false;
    for (int i = 0; i < info.LineCount(); ++i) {
        const TGraphItem* other = info.LineAt(i);
        // The stored captions are compared, and the suffix is only returned, not written back, so
        // one line's marks cannot influence the comparison for the next.
        if (other == &line || other->Caption != line.Caption)
            continue;
        if (TerminalOf(*other) != TerminalOf(line))
            otherTerminal = true;
        else if (other->Group != line.Group)
            sameTerminal = true;
    }
    QStringList marks;
    if (otherTerminal)
        marks << TerminalNameOf(line);
    if (sameTerminal && line.Group)
        marks << CoreText(GroupTextID) + QLatin1Char(' ') + QString::number(line.Group->GroupID());
    if (marks.isEmpty())
        return line.Caption;
    return line.Caption + QStringLiteral(" (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// ---- building ----

void TfrmGraph::CreateLegend(QVBoxLayout* layout)
{
    // A plain three pixel strip serves as the splitter. The event filter lets the frame see its
    // mouse events first, and it is laid out above the grid, so dragging it upwards enlarges the
    // legend.
    Splitter1 = new QWidget(this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setFixedHeight(3);
    Splitter1->setCursor(Qt::SizeVerCursor);
    Splitter1->installEventFilter(this);
    layout->addWidget(Splitter1);

    grdLegend = new TVuskDrawGrid(this);
    grdLegend->setObjectName(QStringLiteral("grdLegend"));
    grdLegend->FixedColor = LegendColor;
    grdLegend->BeginColumnsUpdate();
    const struct {
        int id;
        int textID;
        int width;
    } columns[] = {{lcFixed, 0, 14},   {lcCheck, 0, 19},    {lcParameter, 2202, 286}, {lcValue, 2203, 90},
                   {lcMinimum, 2204, 90}, {lcMaximum, 2205, 90}, {lcAverage, 2206, 90}};
    for (const auto& spec : columns) {
        TVuskColumn* column = grdLegend->Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textID;
        column->SetWidth(spec.width);
        if (spec.id == lcParameter)
            column->SetAutoStretch(true);
    }
    grdLegend->EndColumnsUpdate();
    grdLegend->Loaded();
    grdLegend->SetFixedCols(1);
    // The single fixed row is the heading. It is the reason why row numbers are reduced by
    // FixedRows() before they are used as line indices.
    grdLegend->SetFixedRows(1);
    ui::TGridOptions options = grdLegend->Options();
    for (ui::TGridOption o : {ui::goFixedVertLine, ui::goFixedHorzLine, ui::goVertLine, ui::goHorzLine, ui::goRowMoving,
                              ui::goRowSelect})
        options.Include(o);
    grdLegend->SetOptions(options);
    grdLegend->SetScrollBars(ui::ssVertical);
    grdLegend->setFrameShape(QFrame::NoFrame);
    // Only a starting value. The legend's height is set as a fixed height throughout, so the
    // layout does not stretch it; the animation, the splitter and ResizeLegendBy replace this
    // number later.
    grdLegend->setFixedHeight(21);
    grdLegend->setMouseTracking(true);
    // Mouse events of a scroll area arrive at its viewport, so tracking is needed there too.
    // Without it no moves come while the buttons are up, and the hints, the hot check box and the
    // pencil would not follow the pointer.
    grdLegend->viewport()->setMouseTracking(true);
    grdLegend->OnDrawCell = {this, &TfrmGraph::grdLegendDrawCell};
    grdLegend->OnBoundDrawCell = {this, &TfrmGraph::grdLegendBoundDrawCell};
    grdLegend->OnGetBoundText = {this, &TfrmGraph::grdLegendGetBoundText};
    grdLegend->OnBtnClick = {this, &TfrmGraph::grdLegendBtnClick};
    grdLegend->OnClick = {this, &TfrmGraph::grdLegendClick};
    grdLegend->OnDblClick = {this, &TfrmGraph::grdLegendDblClick};
    grdLegend->OnKeyPress = {this, &TfrmGraph::grdLegendKeyPress};
    grdLegend->OnRowMoved = {this, &TfrmGraph::grdLegendRowMoved};
    grdLegend->OnSelectCell = {this, &TfrmGraph::grdLegendSelectCell};
    grdLegend->OnContextPopup = {this, &TfrmGraph::grdLegendContextPopup};
    grdLegend->OnMouseDown = {this, &TfrmGraph::grdLegendMouseDown};
    grdLegend->OnMouseMove = {this, &TfrmGraph::grdLegendMouseMove};
    layout->addWidget(grdLegend);
}

// Captions are left empty here and the text ID is kept in the "Tag" property. The items of the
// channels submenu use the same property for their channel number instead.
void TfrmGraph::CreateLegendMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    mnuChannels = PopupMenu1->addMenu(QString());
    mnuChannels->setObjectName(QStringLiteral("mnuChannels"));
    mnuChannels->menuAction()->setProperty("Tag", ChannelsTextID);
    mnuEditValue = PopupMenu1->addAction(QString(), this, [this] { mnuEditValueClick(); });
    mnuEditValue->setObjectName(QStringLiteral("mnuEditValue"));
    mnuEditValue->setProperty("Tag", EditValueTextID);
    PopupMenu1->addSeparator();
    PopupMenu1->addActions({actGraphLineSetup, actGraphDelete, actGraphRefresh, actGraphToday});
    mnuLoadPeriod2 = PopupMenu1->addAction(QString(), this, [this] { mnuLoadPeriodClick(); });
    mnuLoadPeriod2->setObjectName(QStringLiteral("mnuLoadPeriod2"));
    mnuLoadPeriod2->setProperty("Tag", 2233);
    QMenu* view = PopupMenu1->addMenu(QString());
    view->menuAction()->setProperty("Tag", 123);
    view->addAction(actViewSunrise);
    // What the menu offers depends on the row it is opened on, so its content is prepared at each
    // opening and not once here.
    QObject::connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { PrepareLegendMenu(); });
    SetMenuOwnerDrawn(PopupMenu1, true);
    grdLegend->PopupMenu = PopupMenu1;
}

// Turns the grid's current row into a line index. The result is negative while the heading is the
// current row, which callers have to test.
int TfrmGraph::LegendLineIndex() const
{
    return grdLegend->Row() - grdLegend->FixedRows();
}

TGraphItem* TfrmGraph::LegendLine(int row) const
{
    return Sync.ViewInfo ? Sync.ViewInfo->LineAt(row - grdLegend->FixedRows()) : nullptr;
}

// ---- the line list's observer ----

void TfrmGraph::OnLinesChanged(TNotificationList* sender)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    // Only a notice from the line list rebuilds rows and height; a notice from another sender just
    // reorders the series and repaints the chart.
    if (sender == info->Lines.get()) {
        TFormsRecord* form = info->Form();
        const bool named = form && !form->Caption.isEmpty();
        for (int i = 0; i < info->LineCount(); ++i) {
            TGraphItem* line = info->LineAt(i);
            TGraphPerFormRecord* record = line->Record;
            // A line that has its series and an unchanged record needs no work, which keeps
            // repeated notices cheap. A line without a series passes in either case.
            if (!record || (line->Series && !record->Changed))
                continue;
            if (!line->Series) {
                CreateLineSeries(line);
                record->Changed = true;
            }
            // Creating the series may have left none; without one there is nothing to colour.
            if (!line->Series)
                continue;
            // The colour is chosen before ApplyRecordLook so that the new series takes it at once.
            // The change is marked on the line, but the delayed post starts only when the form has
            // a caption.
            if (record->Color == NoColour) {
                record->Color = Graph->GetFreeSeriesColor(true);
                line->LineChanged = true;
                if (named)
                    StartTimer(PostTimer, PostDelayMs, true);
            }
            ApplyRecordLook(line);
        }
        grdLegend->SetShowClickNewLine(info->LineCount() == 0);
        // The heading counts as a row: three lines with one fixed row give 4. With no lines the
        // count is 0, so the heading goes as well.
        grdLegend->SetRowCount(info->LineCount() > 0 ? info->LineCount() + grdLegend->FixedRows() : 0);
        // Selects the first visible line as a default; SelectCurrentLine below may then replace it
        // with the view's recorded current line.
        for (int i = 0; i < info->LineCount(); ++i)
            if (TGraphItem* line = info->LineAt(i); line->Record && line->Record->Visible) {
                SelectLine(line);
                break;
            }
        grdLegend->InvalidateGrid();
        SelectCurrentLine();
        const bool loaded = info->LineRecords->Loaded || info->LineRecords->Local;
        // Lines that arrive loaded in the first notice are sized then too: no later notice may
        // come, and the host asked for the size before the lines were there.
        const bool firstLoad = FirstLoadPending && loaded;
        if (firstLoad) {
            // Cleared before the message is sent, so a notice that arrives while the host handles
            // it does not announce the content a second time.
            FirstLoadPending = false;
            SendFormMessage(parent(), WM_VIEW_HAS_CONTENT, reinterpret_cast<sys::WParam>(this), 0);
        }
        // The first sizing waits until records are loaded and at least one line exists. A stored
        // size takes precedence; only if there is none, or it is not to be used, is the height
        // fitted to the rows.
        if (loaded && FirstSizePending && info->LineCount() > 0) {
            FirstSizePending = false;
            if (!RequestStoredSize())
                FitLegendHeight();
        } else if (!firstLoad) {
            // Every other notice fits the height again, except the one that reports the first load
            // without having sized anything, as with an empty view.
            FitLegendHeight();
        }
    }
    info->ReorderChartSeries();
    Graph->Invalidate();
}

// Gives false when remembering sizes is switched off, the form has no caption, there is no
// connection or nothing is stored; the caller then fits the height itself. Sync.ViewInfo must be
// set.
bool TfrmGraph::RequestStoredSize()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    TFormsRecord* form = info->Form();
    QSize stored;
    if (!CurrentUserSettings.RememDesktopLoc || !form || form->Caption.isEmpty() || !info->Connection ||
        !info->Connection->GetDesktopSize(form->RecordID(), stored))
        return false;
    // Only the size comes from the store; the frame's present position is kept.
    rtl::TRect rect{x(), y(), x() + stored.width(), y() + stored.height()};
    SendFormMessage(parent(), WM_STORED_RECT, reinterpret_cast<sys::WParam>(&rect), reinterpret_cast<sys::LParam>(this));
    int needed = 4;
    for (int r = 0; r < grdLegend->ui::TCustomDrawGrid::RowCount(); ++r)
        needed += grdLegend->RowHeights(r) + 1;
    // The frame's height is read after the message, so a size the host has set while handling it
    // counts. The legend gets at most a third: with a height of 300 and a need of 130 it becomes
    // 100.
    const int target = std::max(1, std::min(height() / 3, needed));
    AnimateLegendTo(target);
    return true;
}

void TfrmGraph::SelectCurrentLine()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        TFastLineNullSeriesGDIPlus* series = line->Series.get();
        if (!series)
            continue;
        series->SetParentChart(Graph);
        const bool right = series->CustomVertAxis && series->CustomVertAxis->OtherSide;
        // ID 0 means that no line holds that axis. The IDs are read afresh for each line, so a
        // change made by selecting an earlier one is taken into account.
        const bool sideEmpty = (right ? info->RightAxisLineID : info->LeftAxisLineID) == 0;
        // A line is selected for either of two reasons: it is the recorded current line, or it is
        // visible and its side of the chart has no line yet. The second keeps an axis from staying
        // unowned.
        if (line->RecordID() == info->CurrentLineID || (line->Record && line->Record->Visible && sideEmpty)) {
            SelectLine(line);
            // The grid may hold fewer rows than there are lines at this moment, so the row is
            // checked before it becomes current.
            if (i + grdLegend->FixedRows() < grdLegend->ui::TCustomDrawGrid::RowCount())
                grdLegend->SetRow(i + grdLegend->FixedRows());
        }
    }
    UpdateSunMarks();
}

// ---- visibility ----

void TfrmGraph::ToggleLineVisible(TGraphItem* line)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    // A null line is accepted, so callers can pass the result of LegendLine straight in. Without a
    // record or a series nothing changes.
    if (!info || !line || !line->Record || !line->Series)
        return;
    TGraphPerFormRecord* record = line->Record;
    record->Visible = record->Visible ? 0 : 1;
    grdLegend->InvalidateRow(grdLegend->Row());
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    series->Active = record->Visible != 0;
    // A series without a custom axis counts as belonging to the left side.
    const bool right = series->CustomVertAxis && series->CustomVertAxis->OtherSide;
    if (record->Visible) {
        // The statistics are brought up to date before the line is selected again.
        info->UpdateLineStatistics(line);
        if (line->DisplayParameter && line->DisplayParameter->TypeClass() == BinaryClass)
            (right ? Graph->MarginRight : Graph->MarginLeft) = BinaryMargin;
        SelectLine(line);
    } else {
        (right ? info->RightAxisLineID : info->LeftAxisLineID) = 0;
        for (int i = 0; i < info->LineCount(); ++i) {
            TGraphItem* other = info->LineAt(i);
            TFastLineNullSeriesGDIPlus* s = other->Series.get();
            if (!s || !other->Record || !other->Record->Visible || !s->CustomVertAxis ||
                s->CustomVertAxis->OtherSide != right)
                continue;
            info->UpdateLineStatistics(other);
            SelectLine(other);
            break;
        }
    }
    TVuskClient* session = Connection();
    // Only from SetupLevel upwards is the change marked for posting. For a user below it the line
    // still appears or disappears, but no post is started here.
    if (session && session->GetSessionLevel() >= SetupLevel) {
        line->LineChanged = true;
        if (info->Form() && !info->Form()->Caption.isEmpty())
            StartTimer(PostTimer, PostDelayMs, true);
    }
    if (record->Visible)
        StartTimer(RequestTimer, RequestDelayMs, true);
    else if (grdLegend->Row() >= grdLegend->FixedRows())
        grdLegend->SetRowHeights(grdLegend->Row(), grdLegend->DefaultRowHeight() + 1);
    Graph->Invalidate();
}

// ---- drawing ----

void TfrmGraph::grdLegendDrawCell(QWidget*, int col, int row, rtl::TRect& rect, TVuskGridDrawState)
{
    // Only the check box in the heading is painted here; the boxes of the lines come from
    // grdLegendBoundDrawCell. It shows AllLinesVisible, the state last chosen by clicking it, not
    // a count of visible lines.
    if (col != lcCheck || row != 0 || !grdLegend->Canvas())
        return;
    DrawThemedCheckBox(grdLegend->Canvas()->Painter(), ToQRect(GetCenteredCheckRect(rect)), AllLinesVisible, false);
}

// Paints a line's cell or the ornaments around its text. For the caption column it draws only the
// colour square and the marks and narrows rect, which the grid passes by reference, so that the
// text keeps clear of them; the text itself comes from grdLegendGetBoundText.
void TfrmGraph::grdLegendBoundDrawCell(QWidget*, TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                       TVuskGridDrawState, bool&)
{
    // The untyped pointer is first taken as rtl::TObject and then cast down. A direct cast to
    // TGraphItem would miss any offset between the base and the derived object.
    auto* line = static_cast<TGraphItem*>(static_cast<rtl::TObject*>(ptr));
    if (!line || !line->Record || !column)
        return;
    const TGraphPerFormRecord& record = *line->Record;
    const TDefParameter* display = line->DisplayParameter;
    switch (column->ColumnID) {
    case lcCheck: {
        const rtl::TRect check = GetCenteredCheckRect(rect);
        // The box is drawn hot when its rectangle equals the one the grid holds as HotRect, so
        // both places must compute it with GetCenteredCheckRect.
        DrawThemedCheckBox(canvas.Painter(), ToQRect(check), record.Visible != 0, check == grdLegend->HotRect());
        break;
    }
    case lcParameter: {
        const rtl::TColor brush = canvas.Brush.Color;
        canvas.Pen.Color = rtl::clWhite;
        canvas.Brush.Color = record.Color;
        // Centres a 14 pixel band in the row. In a row 20 high m is 3 below the top, and the
        // colour square runs from 5 to 16.
        const int m = rect.Top + (rect.Height() - 14) / 2;
        canvas.Rectangle(rect.Left + 2, m + 2, rect.Left + 13, m + 13);
        // The brush is put back because the canvas is used further after the square.
        canvas.Brush.Color = brush;
        rect.Left += 14;
        if (display && (display->Options & AnalogOption) && AnalogImage) {
            // A white font is taken as the sign of a highlighted row. The inversion works on a
            // copy, so the shared image keeps its colours.
            const bool highlighted = canvas.Font.Color == rtl::clWhite;
            QImage image = *AnalogImage;
            if (highlighted)
                image.invertPixels(QImage::InvertRgb);
            DrawPngImage(&image, 0, 0, canvas.Painter(), {rect.Right - 17, rect.Top + 1, rect.Right - 1, rect.Top + 17},
                         255);
            rect.Right -= 17;
        }
        // The sign shows that the line has channels to choose in the context menu. It is placed
        // after rect was narrowed for the analogue image, so the two stand side by side.
        if (line->Implementation && line->Implementation->GetParNumberCount() > 0) {
            canvas.Brush.Style = ui::bsClear;
            canvas.TextOut(rect.Right - 16, rect.Top, QStringLiteral("»"));
            rect.Right -= 16;
        }
        break;
    }
    case lcValue:
        if (!line->LastValueValid || !record.Visible || !display)
            break;
        // The height a value needs is found out only when it is about to be drawn, so the row is
        // grown from within painting.
        GrowLegendRow(*line, line->LastValue);
        {
            // The last value of a session whose link is lost is greyed, as in every view.
            const rtl::TColor fontColor = canvas.Font.Color;
            if (!LegendConnected)
                canvas.Font.Color = NotCurrentValueColor;
            DrawLegendValueCell(canvas, *line, line->LastValue, rect);
            canvas.Font.Color = fontColor;
        }
        // Only the pointer's x is compared, so the pencil appears in every writable row with a
        // shown value while the pointer's last position lies within this column.
        if (CanWriteLine(*line) && LegendMouseX > rect.Left && LegendMouseX < rect.Right)
            if (const QImage* pencil = GetResourceImage(QStringLiteral("GLYPH_EDITPENCIL"), 12, 12))
                canvas.Painter().drawImage(QPoint(rect.Right - 15, rect.Top + (rect.Height() - 12) / 2), *pencil);
        break;
    case lcMinimum:
    case lcMaximum:
        if (!record.Visible || !display || NoFigure(*line, column->ColumnID == lcMinimum ? line->Minimum : line->Maximum))
            break;
        {
            const TParValue3 value = MakeStatisticValue(
                display, column->ColumnID == lcMinimum ? line->Minimum : line->Maximum, line->LastValue);
            GrowLegendRow(*line, value);
            DrawLegendValueCell(canvas, *line, value, rect);
        }
        break;
    case lcAverage:
        // Unlike the value and the extremes, the average does not make the row grow; it is drawn
        // in the height the others have produced.
        if (record.Visible && display && AllowsAverage(display) && !NoFigure(*line, line->Average))
            DrawLegendValueCell(canvas, *line, MakeStatisticValue(display, line->Average, line->LastValue), rect);
        break;
    default:
        break;
    }
}

void TfrmGraph::GrowLegendRow(const TGraphItem& line, const TParValue3& value)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    // While a line is being removed the rows must not be resized from a paint that happens in
    // between.
    if (RemovingLine || !info || !line.DisplayParameter)
        return;
    const int r = info->Lines->IndexOf(static_cast<const rtl::TObject*>(&line)) + grdLegend->FixedRows();
    // A line that is no longer in the list has index -1, which lands below the first line row.
    if (r < grdLegend->FixedRows())
        return;
    const int h = grdLegend->RowHeights(r);
    int needed = h;
    // MeasureValueCell gets the present height and raises it by reference. Acting only on a real
    // increase ends the cycle of paint, grow and repaint, because the next paint finds the row
    // high enough.
    if (!MeasureValueCell(*line.DisplayParameter, needed, value) || needed <= h)
        return;
    grdLegend->SetRowHeights(r, needed);
    // The legend grows by what the row gained: from 20 to 34 it asks for 14 more.
    ResizeLegendBy(needed - h);
    grdLegend->InvalidateRow(r);
}

// Packs a computed figure as a value of the line's type so that it can be drawn like a measured
// one. Other than for the variant class the first figure is used; a missing figure becomes 0.
TParValue3 TfrmGraph::MakeStatisticValue(const TDefParameter* definition, const std::vector<double>& values,
                                         const TParValue3& cursorValue) const
{
    const double now = NowUniversal();
    if (definition->TypeClass() != VariantClass)
        return MakeVariantValue(definition, now, values.empty() ? 0 : values[0]);
    // At least 1, so that the remainder below never divides by zero.
    const int n = MaxQuantityCode < 2 ? 1 : MaxQuantityCode;
    int k = 0;
    // The slot follows the quantity code of the value at the cursor, so the statistic matches the
    // kind of value shown beside it. Without that code, or for binary and enumeration content,
    // slot 0 is used.
    if ((cursorValue.flags & bkv::parvalue::pvf_aux) && cursorValue.content_type != BinaryContent &&
        cursorValue.content_type != EnumContent)
        k = std::min<int>(cursorValue.aux, MaxQuantityCode);
    // If MaxQuantityCode were 10, code 3 would pick slot 3, while 10 and anything above are
    // limited to 10 and wrap to slot 0.
    const auto slot = static_cast<std::size_t>(k % n);
    return MakeVariantValue(definition, now, slot < values.size() ? values[slot] : 0);
}

void TfrmGraph::grdLegendGetBoundText(QWidget*, TVuskColumn* column, void* ptr, QString& value)
{
    auto* line = static_cast<TGraphItem*>(static_cast<rtl::TObject*>(ptr));
    // Worked out whenever the text is asked for, so the distinguishing marks come and go with the
    // other lines of the view.
    if (line && column && column->ColumnID == lcParameter)
        value = Sync.ViewInfo ? DistinctCaption(*Sync.ViewInfo, *line) : line->Caption;
}

// The pencil, the click in the edit strip and the menu item all ask this one test, so they offer
// editing for the same lines.
bool TfrmGraph::CanWriteLine(const TGraphItem& line) const
{
    TVuskClient* session = Connection();
    return session && line.Group && line.DisplayParameter &&
           session->CanWritePar(line.Group, line.DisplayParameter, true);
}

// ---- pointer, clicks and keys ----

void TfrmGraph::grdLegendMouseDown(QWidget*, ui::TMouseButton button, ui::TShiftState, int x, int y)
{
    int col = 0;
    int row = 0;
    grdLegend->MouseToCell(x, y, col, row);
    // The check column is looked up by ID because its position depends on which columns are
    // visible.
    if (button == ui::mbLeft && row == 0 && col == grdLegend->IndexOfVisibleColumnId(lcCheck)) {
        AllLinesVisible = !AllLinesVisible;
        if (TGraphViewInfo* info = Sync.ViewInfo)
            for (int i = 0; i < info->LineCount(); ++i) {
                TGraphItem* line = info->LineAt(i);
                // Only lines that differ from the new state are toggled. With two of three lines
                // visible and the box switched off, two are hidden. Going through
                // ToggleLineVisible keeps axes, statistics and posting right for each.
                if (line->Record && (line->Record->Visible != 0) != AllLinesVisible)
                    ToggleLineVisible(line);
            }
        grdLegend->InvalidateCell(col, 0);
    }
}

void TfrmGraph::grdLegendMouseMove(QWidget*, ui::TShiftState shift, int x, int y)
{
    // Remembered for painting: the value column uses the x position to decide about the pencil.
    LegendMouseY = y;
    LegendMouseX = x;
    int col = 0;
    int row = 0;
    grdLegend->MouseToCell(x, y, col, row);
    const rtl::TRect cell = grdLegend->CellRect(col, row);
    // Cleared on every move, so a hint remains only if the cell now under the pointer sets it
    // again.
    grdLegend->SetHintText(QString());
    TGraphItem* line = row >= grdLegend->FixedRows() ? LegendLine(row) : nullptr;
    TVuskColumn* column = grdLegend->GetGridColumn(col);
    const int id = column ? column->ColumnID : -1;
    if (id == lcCheck) {
        const rtl::TRect check = GetCenteredCheckRect(cell);
        grdLegend->ShowCellHint(x, y, check, CheckButton, QString());
        // Over the check box neither a value hint nor a drag is wanted.
        if (rtl::PtInRect(check, x, y))
            return;
    }
    if (line && (id == lcValue || id == lcMinimum || id == lcMaximum))
        ShowLegendValueHint(*line, id, cell);
    // The shift state must be the left button alone; with Ctrl or Shift held no drag begins. A row
    // being moved or a drag already under way also rules it out.
    if (shift == ui::TShiftState{ui::ssLeft} && col >= grdLegend->FixedCols() &&
        grdLegend->GridState() != ui::gsRowMoving && !ui::DragManager::Source()) {
        // The grid's current row is dragged, not the row the pointer has meanwhile reached.
        DragLine = LegendLine(grdLegend->Row());
        if (DragLine)
            ui::DragManager::BeginDrag(this, false, DragThreshold);
    }
}

void TfrmGraph::ShowLegendValueHint(const TGraphItem& line, int columnID, const rtl::TRect& cell)
{
    if (!line.LastValueValid || !line.Record || !line.Record->Visible || !line.DisplayParameter)
        return;
    // For such lines only the value column gets a hint; the extremes do not.
    if (line.Variant && columnID != lcValue)
        return;
    ParValueTextContext context;
    // The context is set up from the last value, and for an extreme the number is then replaced,
    // so the figure is formatted as the value is.
    context.Init(line.LastValue, line.DisplayParameter, 0);
    if (columnID != lcValue) {
        const std::vector<double>& values = columnID == lcMinimum ? line.Minimum : line.Maximum;
        context.SetAndFormat(values.empty() ? 0 : values[0]);
    }
    const QString text = context.Text(false);
    // A painter needs a device even for measuring text, and this one pixel image provides it;
    // nothing is drawn on it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter measure(&scratch);
    // The hint is shown only for text that is cut off in its cell.
    if (MeasureStringWidth(measure, text, false) > cell.Width())
        grdLegend->SetHintText(text);
}

void TfrmGraph::grdLegendClick(QWidget*)
{
    // The click event brings no position, so the cursor is read and converted to the frame's
    // coordinates, which LegendClickAt expects.
    LegendClickAt(mapFromGlobal(QCursor::pos()));
}

void TfrmGraph::LegendClickAt(const QPoint& pointer)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    const int r = LegendLineIndex();
    // Ignores the heading, a pointer above the grid and a row that has no line.
    if (r < 0 || pointer.y() < grdLegend->y() || r >= info->LineCount())
        return;
    TGraphItem* line = info->LineAt(r);
    SelectLine(line);
    // Adds up the visible columns to find the right edge of the value column. With the starting
    // widths 14, 19, 286 and 90 and the grid at x 0 that is 409, so clicks from 390 to 409 open
    // the editor.
    int right = grdLegend->x();
    for (int c = 0; c <= grdLegend->IndexOfVisibleColumnId(lcValue); ++c)
        right += grdLegend->ColWidths(c);
    if (CanWriteLine(*line) && pointer.x() > right - EditZone && pointer.x() <= right)
        mnuEditValueClick();
}

void TfrmGraph::grdLegendDblClick(QWidget*)
{
    TVuskClient* session = Connection();
    if (session && session->GetSessionLevel() >= SetupLevel)
        actGraphLineSetup->trigger();
}

void TfrmGraph::grdLegendKeyPress(QWidget*, QChar& key)
{
    // The space bar toggles the current line.
    if (key == QLatin1Char(' '))
        ToggleLineVisible(LegendLine(grdLegend->Row()));
}

void TfrmGraph::grdLegendBtnClick(QWidget*, void* ptr, int hitAction)
{
    if (hitAction == CheckButton && ptr)
        ToggleLineVisible(static_cast<TGraphItem*>(static_cast<rtl::TObject*>(ptr)));
}

void TfrmGraph::grdLegendSelectCell(QWidget*, int, int row, bool&)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    TGraphItem* line = info ? LegendLine(row) : nullptr;
    // A hidden line can become the current row, but it is not selected in the chart, and the setup
    // panel keeps its content.
    if (!line || !line->Record || !line->Record->Visible)
        return;
    SelectLine(line);
    FillLineSetupPanel(row - grdLegend->FixedRows());
    grdLegend->InvalidateGrid();
}

void TfrmGraph::grdLegendRowMoved(QWidget*, int fromIndex, int toIndex)
{
    if (TGraphViewInfo* info = Sync.ViewInfo)
        info->MoveLine(fromIndex - grdLegend->FixedRows(), toIndex - grdLegend->FixedRows());
}

void TfrmGraph::grdLegendContextPopup(QWidget*, QPoint, bool& handled)
{
    // Reporting the event as handled suppresses the menu while the legend has no lines.
    handled = !Sync.ViewInfo || Sync.ViewInfo->LineCount() == 0;
    // The row under the pointer becomes current first, because mnuEditValueClick works on the
    // current row.
    if (!handled && grdLegend->PopupCell().Y >= grdLegend->FixedRows())
        grdLegend->SetRow(grdLegend->PopupCell().Y);
}

void TfrmGraph::mnuEditValueClick()
{
    TGraphItem* line = LegendLine(grdLegend->Row());
    if (!line)
        return;
    // Holds one parameter at most; it stays empty if the line has no group or no definition.
    TParameterInfoList entries;
    if (line->Group && line->DisplayParameter)
        entries.Add(line->Group, line->DisplayParameter, 0);
    // The editor is reached through a hook that may not be set; then only the focus returns to the
    // grid.
    if (ShowValueEditor)
        ShowValueEditor(Connection(), entries);
    grdLegend->setFocus();
}

// ---- dragging a line out ----

void TfrmGraph::DragStart(ui::TDragObject*& dragObject)
{
    // Both pointers are cleared first, so leaving early means that no drag object is supplied.
    dragObject = nullptr;
    LegendDragObject = nullptr;
    if (!DragLine || !Sync.ViewInfo)
        return;
    auto* drag = new TParameterDragObject(grdLegend);
    drag->Client = Connection();
    if (DragLine->Group && DragLine->DisplayParameter)
        drag->Parameters.Add(DragLine->Group, DragLine->DisplayParameter, 0);
    // Kept without ownership, only to recognise this legend's own drag over the ashtray. DragEnd
    // must clear it, since the object does not outlive the drag.
    LegendDragObject = drag;
    dragObject = drag;
}

void TfrmGraph::DragEnd(QObject* target, const QPoint&)
{
    // The drag manager owns the object and frees it now.
    LegendDragObject = nullptr;
    // When the drag ended without a target, the host is told and receives this frame with the
    // message.
    if (!target)
        SendFormMessage(parent(), WM_DRAG_REST, 0, reinterpret_cast<sys::LParam>(this));
}

bool TfrmGraph::OverAshtray(const QPoint& pos) const
{
    return imgAshtray->rect().contains(imgAshtray->mapFrom(this, pos));
}

void TfrmGraph::imgAshtrayDragOver(const ui::TDragObject* source, bool& accept)
{
    // Accepts only a parameter drag that started in this legend; one from another view is refused.
    accept = source && AsParameterDragObject(const_cast<ui::TDragObject*>(source)) == source &&
             source == LegendDragObject;
}

void TfrmGraph::imgAshtrayDragDrop(const ui::TDragObject* source)
{
    if (source && source == LegendDragObject && DragLine)
        RemoveLine(DragLine->RecordID());
}

// ---- the legend menu ----

void TfrmGraph::PrepareLegendMenu()
{
    // Remembered for OnReferenceIndexClick, which runs later when an entry is chosen.
    ContextLine = LegendLine(grdLegend->PopupCell().Y);
    if (TGraphItem* line = ContextLine) {
        // The entries depend on the line, so those of the previous opening are removed first.
        mnuChannels->clear();
        TScadaGroupImpl* implementation = line->Implementation;
        const bool channels = implementation && implementation->GetParNumberCount() > 0;
        mnuChannels->menuAction()->setVisible(channels);
        if (channels) {
            // Channels are numbered from 1, because 0 stands for the line's own parameter. A
            // channel without a definition is left out, but the others keep their number in "Tag".
            for (int n = 1; n <= implementation->GetParNumberCount(); ++n) {
                const TDefParameter* definition = ReferencedDefinition(*line, n);
                if (!definition)
                    continue;
                QAction* item = mnuChannels->addAction(const_cast<TDefParameter*>(definition)->GetCaption());
                item->setProperty("Tag", n);
                if (n == 1)
                    mnuChannels->setDefaultAction(item);
                QObject::connect(item, &QAction::triggered, this, [this, item] { OnReferenceIndexClick(item); });
            }
            if (MainUserLevel(Connection()) > ReferenceIndexLevel) {
                mnuChannels->addSeparator();
                QAction* item = mnuChannels->addAction(CoreText(ReferenceIndexTextID));
                item->setProperty("Tag", 0);
                QObject::connect(item, &QAction::triggered, this, [this, item] { OnReferenceIndexClick(item); });
            }
            SetMenuOwnerDrawn(mnuChannels, true);
        }
        mnuEditValue->setVisible(CanWriteLine(*line));
        mnuLoadPeriod->setEnabled(RememberedPeriod().Set);
    }
    // Follows the state of the other period item. Over a row without a line that state is not
    // renewed, and the last one applies.
    mnuLoadPeriod2->setVisible(mnuLoadPeriod->isEnabled());
}

// A strategy parameter stands for itself whatever the channel number. Otherwise the number is
// translated by the implementation and looked up in its group; null comes back if either is
// absent.
const TDefParameter* TfrmGraph::ReferencedDefinition(const TGraphItem& line, int n) const
{
    if (line.Parameter && line.Parameter->IsStrategyParameter())
        return line.Parameter;
    TScadaGroupImpl* implementation = line.Implementation;
    TImplScadaGroupItem* group = implementation ? implementation->GetGroup() : nullptr;
    return group ? group->GetDefParameter(static_cast<std::uint32_t>(implementation->GetParNumber(n))) : nullptr;
}

void TfrmGraph::OnReferenceIndexClick(QAction* sender)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    TGraphItem* line = ContextLine;
    // The line may have left the list since the menu was opened, so the remembered pointer is
    // looked up there before anything is read through it.
    if (!info || !line || info->Lines->IndexOf(static_cast<rtl::TObject*>(line)) < 0)
        return;
    const int n = sender->property("Tag").toInt();
    line->ReferenceIndex = n;
    if (n > 0) {
        auto* definition = const_cast<TDefParameter*>(ReferencedDefinition(*line, n));
        if (line->Parameter && line->Parameter->IsStrategyParameter()) {
            // A strategy parameter stays the displayed one, and only the resolved parameter is set
            // from the definition.
            line->SetResolvedParameter(definition);
            line->SetDisplayParameter(line->Parameter, MaxQuantityCode + 1);
        } else {
            // The displayed parameter must be set first, since the resolved one is taken over from
            // it in the next step.
            line->SetDisplayParameter(definition, MaxQuantityCode + 1);
            line->SetResolvedParameter(line->DisplayParameter);
        }
    } else {
        // Entry 0 returns to the line's own parameter for both display and resolution.
        line->SetDisplayParameter(line->Parameter, MaxQuantityCode + 1);
        line->SetResolvedParameter(line->Parameter);
    }
    line->UpdateCaption();
    info->Lines->ItemChanged();
    info->UpdateLineStatistics(line);
    // The points drawn so far belong to the former parameter, so they are dropped before data for
    // the visible time range is requested.
    if (line->Series)
        line->Series->Clear();
    info->RequestLineData(line, RequestPoints(), Graph->BottomAxis().Minimum(), Graph->BottomAxis().Maximum());
    grdLegend->InvalidateGrid();
}

// ---- the legend's height ----

void TfrmGraph::FrameResize()
{
    // A resize can arrive before the legend has been created.
    if (!grdLegend)
        return;
    // Narrow frames lose the average first and the extremes next: at a width of 620 the average is
    // hidden and both extremes are shown, below 590 all three are gone.
    if (TVuskColumn* average = grdLegend->FindColumnById(lcAverage))
        average->SetVisible(width() >= AverageWidth);
    for (int id : {lcMinimum, lcMaximum})
        if (TVuskColumn* column = grdLegend->FindColumnById(id))
            column->SetVisible(width() >= ExtremesWidth);
}

// Adds one pixel per row for the grid line and 4 in all for the border area. Four rows of 20,
// heading included, need 4 + 4 * 21 = 88.
int TfrmGraph::LegendRowsNeed() const
{
    int needed = 4;
    for (int r = 0; r < grdLegend->ui::TCustomDrawGrid::RowCount(); ++r)
        needed += grdLegend->RowHeights(r) + 1;
    return needed;
}

// Measures the room the host itself sits in, falling back to the host and then to this frame where
// there is no such parent.
int TfrmGraph::GrandparentHeight() const
{
    const QWidget* host = parentWidget();
    const QWidget* grand = host ? host->parentWidget() : nullptr;
    return grand ? grand->height() : (host ? host->height() : height());
}

// Asks for a new size at the present position. Only the answer 1 counts as agreement; callers then
// settle for the room they have.
bool TfrmGraph::AskHostRect(int width, int height)
{
    rtl::TRect rect{x(), y(), x() + width, y() + height};
    return SendFormMessage(parent(), WM_HOST_RECT, reinterpret_cast<sys::WParam>(&rect),
                           reinterpret_cast<sys::LParam>(this)) == 1;
}

void TfrmGraph::AnimateLegendTo(int target)
{
    target = std::max(1, target);
    // Nothing to do if the target is known and reached. If it is known but not yet reached, the
    // timer is started again.
    if (target == LegendTargetHeight && target == grdLegend->height())
        return;
    LegendTargetHeight = target;
    StartTimer(LegendTimer, AnimationMs, false);
}

void TfrmGraph::FitLegendHeight()
{
    if (!Sync.ViewInfo)
        return;
    // A fixed height gives the calculation the same starting point each time, whatever size the
    // frame had before.
    resize(width(), 400);
    int needed = LegendRowsNeed();
    // The height taken by everything above the legend: with a legend of 21 in a frame of 400 it is
    // 379, so a need of 88 asks for 467.
    const int legendTop = height() - grdLegend->height();
    const int room = GrandparentHeight() - y() - 40;
    int requested = needed + legendTop;
    if (room < requested) {
        requested = room;
        // With too little room the legend gives way only if the rest would be less than twice its
        // size. A room of 240 and a need of 88 leave 152, below 176, so the legend gets 80; with
        // 440 it keeps its 88.
        if (room - needed < 2 * needed)
            needed = room / 3;
    }
    // If the host does not agree, the legend must fit into the present frame and takes a third of
    // it at most.
    if (!AskHostRect(DesignedWidth, requested))
        needed = std::min(height() / 3, needed);
    AnimateLegendTo(needed);
}

void TfrmGraph::ResizeLegendBy(int delta)
{
    if (delta == 0)
        return;
    // Starts from the larger of goal and present height, so rows that grow during an animation add
    // up. At height 60 on the way to 88, another 14 leads to 102 and not to 74.
    const int base = std::max(LegendTargetHeight, grdLegend->height());
    const int tallest = GrandparentHeight() - 40 - y();
    // Without more room the legend does not grow; it is only reduced if it is taller than its
    // rows.
    if (!AskHostRect(width(), std::min(height() + delta, tallest))) {
        Splitter1Moved();
        return;
    }
    const int wanted = base + delta;
    // Shrinking takes effect at once. The timer is stopped so that a running animation does not
    // pull the height back towards its former goal. Growth, and a result of 0 or less, goes
    // through AnimateLegendTo, which keeps the goal at 1 or more.
    if (delta < 0 && wanted > 0) {
        KillTimer(LegendTimer);
        LegendTargetHeight = wanted;
        grdLegend->setFixedHeight(wanted);
    } else {
        AnimateLegendTo(wanted);
    }
}

void TfrmGraph::Splitter1Moved()
{
    // While the user holds the splitter the height is theirs to choose.
    if (SplitterDown)
        return;
    const int needed = LegendRowsNeed();
    // Only surplus height is taken back; a legend made smaller than its rows stays that way and
    // can be scrolled.
    if (grdLegend->height() > needed)
        AnimateLegendTo(needed);
}

void TfrmGraph::LegendAnimationStep()
{
    const int h = grdLegend->height();
    // Covers a third of the remaining way per step: from 21 towards 88 the heights are 43, then
    // 58.
    const int next = h + (LegendTargetHeight - h) / 3;
    // The division gives 0 once less than 3 pixels remain, so without this tolerance the timer
    // would run on short of its goal. In a remote desktop session the first step jumps straight to
    // the goal.
    if (std::abs(LegendTargetHeight - next) < 3 || !NoRemoteDesktopSession()) {
        KillTimer(LegendTimer);
        grdLegend->setFixedHeight(std::max(1, LegendTargetHeight));
        return;
    }
    grdLegend->setFixedHeight(std::max(1, next));
}

void TfrmGraph::SplitterMouse(QEvent* event)
{
    auto* mouse = static_cast<QMouseEvent*>(event);
    // Global coordinates are needed because the splitter itself moves during the drag, which would
    // shift a position relative to it.
    const int y = static_cast<int>(mouse->globalPosition().y());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        SplitterDown = true;
        SplitterGrabY = y;
        SplitterGrabHeight = grdLegend->height();
        break;
    case QEvent::MouseMove:
        if (SplitterDown) {
            // Upwards means taller: grabbed at 500 with a height of 88 and moved to 470, the
            // legend becomes 118.
            const int size = SplitterGrabHeight + SplitterGrabY - y;
            if (size > 0 && Splitter1CanResize(size)) {
                // The goal moves along with the height, so an animation still running finds
                // nothing left to change.
                LegendTargetHeight = size;
                grdLegend->setFixedHeight(size);
            }
        }
        break;
    case QEvent::MouseButtonRelease:
        // Must be cleared before Splitter1Moved, which returns at once while the flag is set.
        SplitterDown = false;
        Splitter1Moved();
        break;
    default:
        break;
    }
}
