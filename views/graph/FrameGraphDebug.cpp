/*
 * Exports the graph's visible lines and lists the points of one line for debugging. The export
 * takes its period and lines from the shared view info and its time step from the chart's width,
 * then hands a started task over to itself. The debug list is written into ListBox1 from the
 * line's series, and only while that box is visible. Both the menu entry and the box's own keys
 * lead to the same refresh.
 */
#include "views/graph/FrameGraph.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/LogExportDataExTask.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DecimalWords.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/DateTimeFormat.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"

#include <QKeyEvent>
#include <QListWidget>

#include <limits>

namespace {

constexpr int ExportFailedTextID = 14102;
constexpr int NotVisibleTextID = 14103;
const QChar Delta(0x0394);

// A variant line's point is not a plain number: its double carries a 32-bit word that holds a
// quantity and a value. A word with quantity 3 and value 1.5 reads "Q-ID=3, 1.5".
QString VariantText(double y)
{
    const std::uint32_t word = TVariant32::FromBits(y);
    const QString value = TVariant32::IsNaNWord(word)
                              ? QStringLiteral("NaN")
                              : QString::number(TVariant32::ValueOf(word), 'g', 15);
    return QStringLiteral("Q-ID=%1, %2").arg(TVariant32::QuantityOf(word)).arg(value);
}

} // namespace

// Returns null without a view or a connection. Otherwise the caller owns a task that is filled but
// not yet started.
std::unique_ptr<TLogExportDataExTask> TfrmGraph::NewExportTask()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info || !info->Connection)
        return nullptr;
    auto task = std::make_unique<TLogExportDataExTask>(info->Connection);
    // The view keeps its period in universal time, while the task is given local time.
    task->FromTime = UniversalToLocalTime(info->PeriodStart);
    task->ToTime = UniversalToLocalTime(info->PeriodEnd);
    // The lines run up to the graph's present: the export takes what they show.
    task->Present = FollowedNow();
    // At least 1, so that a chart without any width yet does not cause a division by zero. The
    // interval is the time one pixel covers: a day across 800 pixels gives 1/800 day, or 108
    // seconds.
    const int width = std::max(1, Graph->ChartRect().width());
    task->Interval = (Graph->BottomAxis().Maximum() - Graph->BottomAxis().Minimum()) / width;
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        if (line->Record && line->Record->Visible)
            task->AddColumn(dynamic_cast<TScadaGroupItem*>(line->Group), line->DisplayParameter);
    }
    return task;
}

void TfrmGraph::ExportGraphData()
{
    std::unique_ptr<TLogExportDataExTask> task = NewExportTask();
    if (!task)
        return;
    // A started task is listed among the connection's tasks and frees itself once it is done,
    // also after the graph has closed.
    if (task->Start())
        task.release();
    else
        ShowPopupMessage(CoreText(ExportFailedTextID), ErrorPopup);
}

// Rewrites the whole list for one line. With the box hidden or no line given, it returns before
// clearing, so the old contents stay.
void TfrmGraph::RefreshDebugList(TGraphItem* line)
{
    if (!ListBox1->isVisible() || !line)
        return;
    ListBox1->clear();
    TFastLineNullSeriesGDIPlus* series = line->Series.get();
    const int count = series ? series->Count() : 0;
    ListBox1->addItem(QStringLiteral("#=%1                Ctrl+F5=Refresh debug info").arg(count));
    if (!line->Record || !line->Record->Visible) {
        ListBox1->addItem(CoreText(NotVisibleTextID));
    } else if (series) {
        // The variant test below comes first because such a double is a coded word. A binary value
        // from 0 to 65535 shows as four hex digits, 255 as 0x00FF; one outside that range shows as
        // a plain number.
        const bool binary = line->DisplayParameter && line->DisplayParameter->TypeClass() == BinaryClass;
        double smallest = std::numeric_limits<double>::infinity();
        for (int i = 0; i < count; ++i) {
            const double x = series->XValues[static_cast<std::size_t>(i)];
            const double y = series->YValues[static_cast<std::size_t>(i)];
            QString text;
            if (line->Variant)
                text = VariantText(y);
            else if (binary && y <= 65535 && y >= 0)
                text = QStringLiteral("0x") +
                       QStringLiteral("%1").arg(static_cast<unsigned>(y), 4, 16, QLatin1Char('0')).toUpper();
            else
                text = QString::number(y, 'g', 7);
            // The colour clNone marks a null point. Its stored value stays readable inside the
            // brackets.
            if (!line->Variant && series->GetValueColor(i) == rtl::clNone)
                text = QStringLiteral("NaN(") + text + QLatin1Char(')');
            // The last point has no successor, so it gets no time step.
            if (i + 1 < count) {
                const double delta = series->XValues[static_cast<std::size_t>(i) + 1] - x;
                text += QStringLiteral(" - ") + Delta + QStringLiteral("t=") + FormatDuration(delta);
                // Points at the same time give a step of 0, which would hide the real minimum:
                // times of 0, 0 and 5 seconds report 5 seconds.
                if (delta > 0 && delta < smallest)
                    smallest = delta;
            }
            ListBox1->addItem(rtl::DateTimeToStr(x) + QLatin1Char(' ') + text);
        }
        QString summary = QStringLiteral("Min ") + Delta + QStringLiteral("t=");
        // Still infinite when no two neighbouring points lie a positive step apart; the minimum is
        // then left blank.
        if (smallest != std::numeric_limits<double>::infinity())
            summary += FormatDuration(smallest);
        if (series->TimeOffset > 0)
            summary += QStringLiteral(" SrvDeltaTime=") + FormatDuration(series->TimeOffset);
        ListBox1->addItem(summary);
    }
    if (const TFormsRecord* form = Sync.ViewInfo ? Sync.ViewInfo->Form() : nullptr)
        ListBox1->addItem(QStringLiteral("FormID= %1").arg(form->ID));
    if (line->Condensed)
        ListBox1->addItem(QStringLiteral("Digital With Band"));
}

// Escape hides the box. Ctrl+R and Ctrl+F5 reread the view's current line, looked up by its record
// ID; further modifier keys make no difference.
void TfrmGraph::ListBox1KeyDown(int key, Qt::KeyboardModifiers shift)
{
    if (key == Qt::Key_Escape) {
        ListBox1->hide();
        return;
    }
    if ((key == Qt::Key_R || key == Qt::Key_F5) && (shift & Qt::ControlModifier) && Sync.ViewInfo)
        if (TGraphItem* line = TGraphViewInfo::FindLineByRecordID(Sync.ViewInfo->Lines.get(), Sync.ViewInfo->CurrentLineID))
            RefreshDebugList(line);
}

void TfrmGraph::mnuDebugVisibleClick()
{
    // Shown before the refresh, because RefreshDebugList returns at once on a hidden box.
    ListBox1->setVisible(!ListBox1->isVisible());
    RefreshDebugList(SelectedLine());
}
