// The graph frame's lines: their series and vertical axes, the selected line, lines added from
// parameter lists, the line set-up panel and the parameter selector.
#include "views/graph/FrameGraph.h"

#include "app/core/DeletionQuestion.h"
#include "app/core/MainWindowLink.h"
#include "app/core/MessageForm.h"
#include "app/core/ParameterSelector.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphLineSetup.h"
#include "views/graph/GraphViewInfo.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr int BandFeature = 5;
constexpr std::int16_t ConfirmCaptionTextID = 10113;
constexpr std::int32_t DeleteLineQuestionTextID = 2487;

// The lowest byte of a TColor is red, then come green and blue: 0xFF8000 gives red 0, green 128
// and blue 255. Higher bits are ignored.
QColor ToColor(rtl::TColor c)
{
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The record's pen style (the VCL numbering: solid, dash, dot, dash-dot, dash-dot-dot, clear).
Qt::PenStyle PenStyleOf(std::int32_t style)
{
    switch (style) {
    case 1:
        return Qt::DashLine;
    case 2:
        return Qt::DotLine;
    case 3:
        return Qt::DashDotLine;
    case 4:
        return Qt::DashDotDotLine;
    case 5:
        return Qt::NoPen;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

// Copies colour, pen and visibility from the record to the series, its axis and its band edges.
// The record must be filled in before the call, as ApplyLineSetupPanel does, and no samples are
// requested for a line that has just become visible.
void ApplyRecordLook(TGraphItem* line)
{
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    const TGraphPerFormRecord* record = line->Record;
    if (!series || !record)
        return;
    series->SeriesColor = record->Color;
    series->Pen.setStyle(PenStyleOf(record->LineStyle));
    series->Pen.setWidth(std::max(1, record->LineWidth));
    series->Active = record->Visible != 0;
    if (series->CustomVertAxis)
        series->CustomVertAxis->AxisPen.setColor(ToColor(record->Color));
    for (auto* edge : {series->BandEdge1.get(), series->BandEdge2.get()})
        if (edge)
            edge->SeriesColor = record->Color;
}

TGraphItem* TfrmGraph::SelectedLine() const
{
    return LegendLine(grdLegend->Row());
}

// Gives a line its series and a vertical axis of its own, settles the axis side and requests the
// samples of the shown period. The order matters: the range is set before the band edges copy it,
// and the side is known before the margin is chosen. Without view info, line or record nothing is
// created.
void TfrmGraph::CreateLineSeries(TGraphItem* line)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info || !line || !line->Record)
        return;
    TDefParameter* display = line->DisplayParameter;
    const std::uint16_t typeClass = display ? display->TypeClass() : 0;
    // The assignment destroys a series the line already had, so no pointer to the old one may be
    // used after it.
    line->Series = std::make_unique<TFastLineNullSeriesGDIPlus>();
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    series->Definition = display;
    series->IsVariant = typeClass == VariantClass;
    series->IsBinary = typeClass == BinaryClass;
    series->SeriesColor = line->Record->Color;
    series->SetParentChart(Graph);

    chart::TChartAxis* axis = Graph->AddCustomAxis();
    axis->Visible = false;
    axis->LabelStyle = chart::talValue;
    series->CustomVertAxis = axis;
    const TGraphPerFormRecord* record = line->Record;
    // Both limits at 0 stand for automatic scaling, and the axis then starts at -1 to 1. One limit
    // other than 0 is enough for a fixed range, so 0 and 100 are taken as they are.
    if (record->AxisMinimum != 0 || record->AxisMaximum != 0)
        axis->SetMinMax(record->AxisMinimum, record->AxisMaximum);
    else
        axis->SetMinMax(-1, 1);
    if (display && (display->Options & IntervalOption) && info->Connection &&
        info->Connection->ServerSupports(BandFeature)) {
        info->EnableBandMode(line, Graph);
        for (auto* edge : {series->BandEdge1.get(), series->BandEdge2.get()})
            if (edge && edge->CustomVertAxis)
                edge->CustomVertAxis->SetMinMax(axis->Minimum(), axis->Maximum());
    }
    // OtherGraphCursor finds the line of a series by comparing this tag with the line's record ID.
    series->Tag = record->ID;
    line->AxisSidePending = false;
    if (series->IsBinary && display)
        series->BitXorMask = display->GetInvertedBitsMask();

    // The record's right-side flag comes first, a graph's only line is selected at once, and for
    // the others the type class decides. A line without a display parameter counts as class 0 and
    // leaves the choice to SetAxisSide.
    if (record->AxisRight) {
        axis->OtherSide = true;
    } else if (info->LineCount() == 1) {
        SelectLine(line);
    } else if (typeClass <= VariantClass) {
        switch (typeClass) {
        case 0x00:
        case 0x05:
        case 0x0A:
        case 0x0F:
        case 0x10:
            info->SetAxisSide(line);
            break;
        case 0x02:
        case 0x08:
            axis->OtherSide = true;
            break;
        case VariantClass:
            line->AxisSidePending = true;
            break;
        default:
            break;
        }
    }
    // This reads OtherSide, so it must follow the choice above. A hidden binary line leaves both
    // margins alone.
    if (series->IsBinary && record->Visible) {
        if (axis->OtherSide)
            Graph->MarginRight = BinaryMargin;
        else
            Graph->MarginLeft = BinaryMargin;
    }
    if (record->Visible)
        info->RequestLineData(line, RequestPoints(), Graph->BottomAxis().Minimum(), Graph->BottomAxis().Maximum());
}

void TfrmGraph::SelectLine(TGraphItem* line)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info || !line)
        return;
    info->CurrentLineID = line->RecordID();
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    if (series && series->Active && series->CustomVertAxis) {
        RefreshDebugList(line);
        chart::TChartAxis* axis = series->CustomVertAxis;
        axis->GridVisible = true;
        axis->GridPen.setStyle(Qt::DotLine);
        const bool right = axis->OtherSide;
        std::int32_t& shown = right ? info->RightAxisLineID : info->LeftAxisLineID;
        if (shown != line->RecordID()) {
            axis->Visible = true;
            // The earlier line is looked up by ID and not through a kept pointer, so one deleted
            // meanwhile is simply not found.
            TGraphItem* previous = TGraphViewInfo::FindLineByRecordID(info->Lines.get(), shown);
            if (previous && previous != line && previous->Series && previous->Series->CustomVertAxis)
                previous->Series->CustomVertAxis->Visible = false;
            RefreshDebugList(line);
            shown = line->RecordID();
        }
        const std::int32_t otherShown = right ? info->LeftAxisLineID : info->RightAxisLineID;
        TGraphItem* other = TGraphViewInfo::FindLineByRecordID(info->Lines.get(), otherShown);
        if (other && other != line && other->Series && other->Series->CustomVertAxis)
            other->Series->CustomVertAxis->GridVisible = false;
        Graph->Invalidate();
    }
    FillLineSetupPanel(-1);
}

void TfrmGraph::ResetAxisSide(bool right)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    (right ? info->RightAxisLineID : info->LeftAxisLineID) = 0;
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        if (!line->Series || !line->Series->CustomVertAxis || line->Series->CustomVertAxis->OtherSide != right ||
            !line->Record || !line->Record->Visible)
            continue;
        info->UpdateLineStatistics(line);
        SelectLine(line);
    }
}

namespace {

// A new line record of a parameter entry: visible, in the chart's next free colour, solid, 1 wide.
TGraphPerFormRecord* NewLineRecord(const TParameterInfo& entry, rtl::TColor colour)
{
    const TImplScadaGroupItem* group = entry.Group.get();
    // The caller must hand the record to AddRecord, and call Release on it if that returns 0.
    auto* record = new TGraphPerFormRecord;
    record->TerminalID = static_cast<std::int32_t>(group->Terminal);
    record->ScadaGroupID = group->GroupID();
    record->ParID = entry.Parameter->ParID;
    record->Visible = 1;
    record->Color = colour;
    record->LineStyle = 0;
    record->LineWidth = 1;
    return record;
}

} // namespace

// Unlike AddDroppedParameters, this looks for no duplicates, and it keeps the entry's order as the
// line's position.
void TfrmGraph::AddParameterList(const TParameterInfoList& entries, bool local)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    info->LineRecords->SetLocal(local);
    for (int i = 0; i < entries.Count(); ++i) {
        const TParameterInfo& entry = entries.GetItem(i);
        if (!entry.Group.get() || !entry.Parameter)
            continue;
        TGraphPerFormRecord* record = NewLineRecord(entry, Graph->GetFreeSeriesColor(true));
        record->Position = static_cast<std::uint16_t>(entry.Order);
        if (info->LineRecords->AddRecord(record) == 0)
            record->Release();
    }
    FitLegendHeight();
}

void TfrmGraph::AddDroppedParameters(const TParameterInfoList& entries)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    for (int i = 0; i < entries.Count(); ++i) {
        const TParameterInfo& entry = entries.GetItem(i);
        const TImplScadaGroupItem* group = entry.Group.get();
        // The mask keeps three bits, so 0x0A, 0x0B and 0x1A all count as 0x0A and are skipped.
        // GraphDragOver makes the same test; if the two differed, a drag could be accepted whose
        // drop adds nothing.
        if (!group || !entry.Parameter || (entry.Parameter->Typedef & 0x0E) == 0x0A)
            continue;
        bool present = false;
        for (int r = 0; r < info->LineRecords->Count() && !present; ++r) {
            const TGraphPerFormRecord* line = info->LineRecords->LineAt(r);
            present = static_cast<std::uint32_t>(line->TerminalID) == group->Terminal &&
                      line->ScadaGroupID == group->GroupID() && line->ParID == entry.Parameter->ParID;
        }
        if (present)
            continue;
        TGraphPerFormRecord* record = NewLineRecord(entry, Graph->GetFreeSeriesColor(true));
        if (info->LineRecords->AddRecord(record) == 0)
            record->Release();
    }
    info->OnGraphsChanged();
    // Every entry counts, the skipped ones too.
    ResizeLegendBy((grdLegend->DefaultRowHeight() + 1) * entries.Count());
}

void TfrmGraph::RemoveLine(std::int32_t recordID)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    TGraphItem* line = info ? TGraphViewInfo::FindLineByRecordID(info->Lines.get(), recordID) : nullptr;
    if (!line || !line->Record)
        return;
    // A line of a stored graph goes from the server for every station: the user confirms it first.
    const TFormsRecord* form = info->Form();
    if (!info->IsLocalForm() &&
        !DeletionConfirmedText(ConfirmCaptionTextID, CoreText(DeleteLineQuestionTextID)
                                                         .arg(line->Caption, form ? form->Caption : QString())))
        return;
    // The line may have gone while the question was open.
    if (TGraphViewInfo::FindLineByRecordID(info->Lines.get(), recordID) != line)
        return;
    const int index = info->Lines->IndexOf(static_cast<rtl::TObject*>(line));
    // Stays raised while the heights shift and the record goes. A return added between here and
    // the end of the method would have to lower it first.
    RemovingLine = true;
    // The rows below take the heights of their successors, so the removed row's height goes.
    const int row = index + grdLegend->FixedRows();
    const int rows = grdLegend->ui::TCustomDrawGrid::RowCount();
    // If the rows from the removed one on are 21, 40 and 25 high, 21 is kept for shrinking the
    // legend, and the first two of them become 40 and 25. A row beyond the grid counts as the
    // default height plus 1.
    const int height = row < rows ? grdLegend->RowHeights(row) : grdLegend->DefaultRowHeight() + 1;
    for (int r = row; r + 1 < rows; ++r)
        grdLegend->SetRowHeights(r, grdLegend->RowHeights(r + 1));
    // Noted before the deletion but acted on after it: ResetAxisSide walks the list of lines and
    // could pick this very line if it were still there.
    const bool shownLeft = info->LeftAxisLineID == recordID;
    const bool shownRight = info->RightAxisLineID == recordID;
    if (info->LineRecords->DeleteGraph(line->Record)) {
        if (shownLeft)
            ResetAxisSide(false);
        if (shownRight)
            ResetAxisSide(true);
        // ResetAxisSide may already have made another line current, and that choice is kept.
        if (info->CurrentLineID == recordID)
            info->CurrentLineID = 0;
        ResizeLegendBy(-height);
        if (row > 1)
            grdLegend->SetRow(std::min(row - 1, grdLegend->ui::TCustomDrawGrid::RowCount() - 1));
    }
    RemovingLine = false;
}

// The caller keeps x in CursorX. Moving the cursor takes two calls, the old x and then the new
// one; without the first, the old column would stay.
void TfrmGraph::DrawCursorLine(int x)
{
    // An XOR column over the chart's picture: drawing the same column again takes it away, and
    // neither redraws a series.
    Graph->ToggleOverlayColumn(x);
}

// Bisects for the sample i with x[i] < time <= x[i + 1]; the first sample's own time gives 0. With
// x of 10, 20 and 30, time 25 gives 1, and time 20 gives 0, since an exact hit belongs to the
// interval it ends. The result is -1 for a bad series index, fewer than two samples or a time
// outside them. The x values must ascend.
int TfrmGraph::FindSampleIndex(int seriesIndex, double time) const
{
    if (seriesIndex < 0 || seriesIndex >= Graph->SeriesCount())
        return -1;
    const chart::TChartSeries* series = Graph->Series(seriesIndex);
    const auto& x = series->XValues;
    const int count = series->Count();
    if (count == 1 || count == 0 || time < x.front() || time > x.back())
        return -1;
    int low = 0;
    int high = count - 1;
    int mid = 0;
    // With ascending values low and high meet well within this limit. It ends the loop when they
    // cannot meet, as with a NaN among the values.
    for (int step = 0; step <= count; ++step) {
        mid = low + static_cast<int>((high - low) * 0.5);
        const int newLow = time > x[static_cast<std::size_t>(mid)] ? mid : low;
        const int newHigh = mid + 1 < count && time <= x[static_cast<std::size_t>(mid) + 1] ? mid : high;
        low = newLow;
        high = newHigh;
        if (low == high)
            return mid;
    }
    return mid;
}

void TfrmGraph::ShowLineInParSelector()
{
    TGraphItem* line = SelectedLine();
    IParameterSelector* selector = GetParSelector();
    if (!selector || !Sync.ViewInfo)
        return;
    selector->SetClient(Sync.ViewInfo->Connection);
    if (line && line->Group && selector->SelectTerminal(static_cast<std::uint16_t>(line->Group->Terminal)))
        selector->SelectScadaGroup(static_cast<std::int32_t>(line->Group->GroupID()));
}

// The main form answers the message with the panel's pointer as the result. Callers cast it to
// IGraphLineSetup and must expect null, which also comes from a widget of another kind.
QWidget* TfrmGraph::SetupPanel(bool show) const
{
    return reinterpret_cast<QWidget*>(
        SendFormMessage(MainFormWidget(), WM_CONFIG_PANEL, SetupPanelID, show ? 1 : 0));
}

void TfrmGraph::FillLineSetupPanel(int index)
{
    auto* panel = dynamic_cast<IGraphLineSetup*>(SetupPanel(false));
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!panel || !info)
        return;
    TGraphItem* line = index == -1 ? SelectedLine() : info->LineAt(index);
    if (!line || !line->Series || !line->Record)
        return;
    panel->SetOwnerFrame(this);
    const TFastLineNullSeriesGDIPlus* series = line->Series.get();
    TGraphLineSettings settings;
    settings.Color = series->SeriesColor;
    // Taken from the record, which holds the style's number; the pen holds the Qt style made from
    // it, and ApplyLineSetupPanel writes the number back.
    settings.PenStyle = line->Record->LineStyle;
    settings.PenWidth = series->Pen.width();
    settings.BandAlpha = series->BandAlpha;
    settings.AutoScale = line->Record->AxisMaximum == 0 && line->Record->AxisMinimum == 0;
    settings.RightSide = series->CustomVertAxis && series->CustomVertAxis->OtherSide;
    if (!settings.AutoScale) {
        settings.Minimum = line->Record->AxisMinimum;
        // Under automatic scaling the panel gets the range the axis has now, but only if the
        // series has samples.
        settings.Maximum = line->Record->AxisMaximum;
    } else if (series->Count() > 0 && series->CustomVertAxis) {
        settings.Minimum = series->CustomVertAxis->Minimum();
        settings.Maximum = series->CustomVertAxis->Maximum();
    }
    panel->ShowSettings(settings);
}

void TfrmGraph::ApplyLineSetupPanel()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    auto* panel = dynamic_cast<IGraphLineSetup*>(SetupPanel(false));
    TGraphItem* line = SelectedLine();
    if (!info || !panel || !line || !line->Series || !line->Record)
        return;
    const TGraphLineSettings s = panel->Settings();
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    TGraphPerFormRecord* record = line->Record;
    record->Color = s.Color;
    record->LineStyle = s.PenStyle;
    record->LineWidth = s.PenWidth;
    ApplyRecordLook(line);
    if (s.BandAlpha != series->BandAlpha) {
        series->BandAlpha = s.BandAlpha;
        series->Repaint();
    }
    if (s.AutoScale) {
        record->AxisMinimum = 0;
        record->AxisMaximum = 0;
        double minimum = 0;
        if (!series->IsBinary) {
            // With a band, the edge's lowest value counts, unless it is NaN; then the series' own
            // minimum does. For a maximum of 80 and an edge minimum of 20, SetAxisIncrement gets
            // 60.
            const double edge = series->BandEdge1 ? series->BandEdge1->MinYValue() : std::nan("");
            minimum = std::isnan(edge) ? series->MinYValue() : edge;
        }
        info->SetAxisIncrement(line, info->GetLineMax(line) - minimum);
    } else {
        record->AxisMinimum = s.Minimum;
        record->AxisMaximum = s.Maximum;
    }
    chart::TChartAxis* axis = series->CustomVertAxis;
    // When the line moves to the right, the left side's ID becomes 0 and the first other visible
    // line on the left takes that axis; a move to the left works the other way round. The moved
    // line is selected last, so it ends up current, with its axis shown on the new side.
    if (axis && s.RightSide != axis->OtherSide) {
        axis->OtherSide = s.RightSide;
        const bool left = !s.RightSide;
        (s.RightSide ? info->LeftAxisLineID : info->RightAxisLineID) = 0;
        for (int i = 0; i < info->LineCount(); ++i) {
            TGraphItem* other = info->LineAt(i);
            if (other != line && other->Series && other->Series->CustomVertAxis &&
                other->Series->CustomVertAxis->OtherSide == left && other->Record && other->Record->Visible) {
                info->UpdateLineStatistics(other);
                SelectLine(other);
                break;
            }
        }
        info->UpdateLineStatistics(line);
        SelectLine(line);
    }
    info->UpdateLineStatistics(line);
    line->LineChanged = true;
    if (info->Form() && info->Form()->ID != 0)
        StartTimer(PostTimer, PostDelayMs, true);
    Graph->Invalidate();
}

void TfrmGraph::DragOverWidget(QObject*, const QPoint& pos, ui::TDragState state, bool& accept)
{
    if (OverAshtray(pos))
        imgAshtrayDragOver(ui::DragManager::Object(), accept);
    else
        GraphDragOver(AsParameterDragObject(ui::DragManager::Object()), pos, state, accept);
}

void TfrmGraph::DragDropWidget(QObject*, const QPoint& pos)
{
    if (OverAshtray(pos))
        imgAshtrayDragDrop(ui::DragManager::Object());
    else
        GraphDragDrop(AsParameterDragObject(ui::DragManager::Object()));
}

// One parameter that could become a new line is enough to accept the drag; AddDroppedParameters
// passes over the others.
void TfrmGraph::GraphDragOver(const TParameterDragObject* drag, const QPoint& pos, ui::TDragState state, bool& accept)
{
    accept = false;
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!drag || !info)
        return;
    for (int i = 0; i < drag->Parameters.Count() && !accept; ++i) {
        const TParameterInfo& entry = drag->Parameters.GetItem(i);
        if (!entry.Parameter)
            continue;
        bool shown = false;
        for (int k = 0; k < info->LineCount() && !shown; ++k) {
            const TGraphItem* line = info->LineAt(k);
            shown = line->Group == entry.Group.get() && line->DisplayParameter == entry.Parameter;
        }
        if (!shown && (entry.Parameter->Typedef & 0x0E) != 0x0A)
            accept = true;
    }
    if (!accept)
        return;
    if (state == ui::dsDragMove) {
        // A parameter held still over the graph: the host may bring the graph to the front.
        if (std::abs(LastDragOverX - pos.x()) <= 4 && std::abs(LastDragOverY - pos.y()) <= 4)
            SendFormMessage(parent(), sys::WM_APP + 528, 0, reinterpret_cast<sys::LParam>(this));
        LastDragOverX = pos.x();
        LastDragOverY = pos.y();
    } else if (state == ui::dsDragEnter) {
        // Keeps the first move after entering from counting as held still, except within 3 pixels
        // of the top left corner.
        LastDragOverX = -1;
        LastDragOverY = -1;
    }
}

void TfrmGraph::GraphDragDrop(const TParameterDragObject* drag)
{
    if (!drag)
        return;
    AddDroppedParameters(drag->Parameters);
    Graph->Invalidate();
    setFocus();
}
