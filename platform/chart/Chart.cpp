#include "platform/chart/Chart.h"

#include "platform/chart/ChartSeries.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>

namespace chart {

namespace {

constexpr int LabelGap = 4;
constexpr int TickLength = 4;

} // namespace

TChart::TChart(QWidget* parent)
    : QWidget(parent), bottomAxis(this, true), leftAxis(this, false)
{
    // The series colour sequence: distinct, readable on white.
    ColorPalette = {0x0000FF, 0x008000, 0xFF0000, 0x00A0C0, 0x800080, 0x808000, 0x0080FF, 0x404040,
                    0x008080, 0xC08000, 0xFF0080, 0x4080FF, 0x00C000, 0x800000, 0x000080};
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TChart::~TChart()
{
    // Series outlive the chart only detached.
    for (TChartSeries* s : std::vector<TChartSeries*>(series))
        s->SetParentChart(nullptr);
}

TChartAxis* TChart::AddCustomAxis()
{
    customAxes.push_back(std::make_unique<TChartAxis>(this, false));
    return customAxes.back().get();
}

void TChart::RemoveCustomAxis(TChartAxis* axis)
{
    for (TChartSeries* s : series)
        if (s->CustomVertAxis == axis)
            s->CustomVertAxis = nullptr;
    std::erase_if(customAxes, [axis](const std::unique_ptr<TChartAxis>& a) { return a.get() == axis; });
}

void TChart::ReorderSeries(const std::vector<TChartSeries*>& order)
{
    std::vector<TChartSeries*> kept;
    for (TChartSeries* s : order)
        if (std::find(series.begin(), series.end(), s) != series.end() &&
            std::find(kept.begin(), kept.end(), s) == kept.end())
            kept.push_back(s);
    for (TChartSeries* s : series)
        if (std::find(kept.begin(), kept.end(), s) == kept.end())
            kept.push_back(s);
    series = std::move(kept);
    update();
}

rtl::TColor TChart::GetFreeSeriesColor(bool checkBackground) const
{
    const rtl::TColor back = static_cast<rtl::TColor>(BackColor.red() | BackColor.green() << 8 | BackColor.blue() << 16);
    for (rtl::TColor c : ColorPalette) {
        if (checkBackground && c == back)
            continue;
        if (std::none_of(series.begin(), series.end(), [c](const TChartSeries* s) { return s->SeriesColor == c; }))
            return c;
    }
    return ColorPalette.empty() ? rtl::clBlack : ColorPalette[series.size() % ColorPalette.size()];
}

void TChart::Attach(TChartSeries* s)
{
    series.push_back(s);
    update();
}

void TChart::Detach(TChartSeries* s)
{
    std::erase(series, s);
    update();
}

std::vector<TChartAxis*> TChart::VisibleVerticalAxes(bool right) const
{
    std::vector<TChartAxis*> axes;
    auto consider = [&](TChartAxis* a) {
        if (a->Visible && a->OtherSide == right)
            axes.push_back(a);
    };
    consider(const_cast<TChartAxis*>(&leftAxis));
    for (const auto& a : customAxes)
        consider(a.get());
    return axes;
}

int TChart::AxisLabelWidth(const TChartAxis& axis) const
{
    if (!axis.LabelsVisible)
        return TickLength;
    const QFontMetrics metrics(font());
    int widest = 0;
    for (double v : axis.TickValues())
        for (const QString& line : axis.LabelText(v).split(QLatin1Char('\n')))
            widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + TickLength + LabelGap;
}

void TChart::Layout(const QRect& target)
{
    outerRect = target;
    const int w = target.width();
    const QFontMetrics metrics(font());
    // A first guess lets the automatic ticks see the height they will have.
    chartRect = target.adjusted(w * MarginLeft / 100, w * MarginTop / 100, -w * MarginRight / 100,
                                -(w * MarginBottom / 100 + 2 * metrics.height() + TickLength));
    int left = 0;
    for (TChartAxis* a : VisibleVerticalAxes(false))
        left = std::max(left, AxisLabelWidth(*a) + static_cast<int>(a->PositionPercent * w / 100));
    int right = 0;
    for (TChartAxis* a : VisibleVerticalAxes(true))
        right = std::max(right, AxisLabelWidth(*a) + static_cast<int>(a->PositionPercent * w / 100));
    int bottom = bottomAxis.Visible ? TickLength + LabelGap : 0;
    if (bottomAxis.Visible && bottomAxis.LabelsVisible) {
        int lines = 1;
        int widest = 0;
        for (double v : bottomAxis.TickValues()) {
            const QStringList text = bottomAxis.LabelText(v).split(QLatin1Char('\n'));
            lines = std::max(lines, static_cast<int>(text.size()));
            for (const QString& line : text)
                widest = std::max(widest, metrics.horizontalAdvance(line));
        }
        bottom += lines * metrics.height();
        // Labels at the ends of the axis stay inside the target.
        left = std::max(left, widest / 2 + LabelGap);
        right = std::max(right, widest / 2 + LabelGap);
    }
    chartRect = QRect(QPoint(target.left() + w * MarginLeft / 100 + left, target.top() + w * MarginTop / 100),
                      QPoint(target.right() - w * MarginRight / 100 - right,
                             target.bottom() - w * MarginBottom / 100 - bottom));
    if (chartRect.width() < 2 || chartRect.height() < 2)
        chartRect = QRect(target.topLeft(), QSize(std::max(2, chartRect.width()), std::max(2, chartRect.height())));
}

void TChart::DrawGrids(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    auto grid = [&](const TChartAxis& axis) {
        if (!axis.Visible || !axis.GridVisible)
            return;
        painter.setPen(axis.GridPen);
        for (double v : axis.TickValues()) {
            const int p = axis.CalcPosValue(v);
            if (axis.Horizontal())
                painter.drawLine(p, chartRect.top(), p, chartRect.bottom());
            else
                painter.drawLine(chartRect.left(), p, chartRect.right(), p);
        }
    };
    grid(bottomAxis);
    grid(leftAxis);
    for (const auto& a : customAxes)
        grid(*a);
}

void TChart::DrawAxes(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics(painter.font());
    const int w = outerRect.width();
    if (bottomAxis.Visible) {
        painter.setPen(bottomAxis.AxisPen);
        painter.drawLine(chartRect.bottomLeft(), chartRect.bottomRight());
        for (double v : bottomAxis.TickValues()) {
            const int x = bottomAxis.CalcPosValue(v);
            painter.drawLine(x, chartRect.bottom(), x, chartRect.bottom() + TickLength);
            if (!bottomAxis.LabelsVisible)
                continue;
            int y = chartRect.bottom() + TickLength + LabelGap;
            for (const QString& line : bottomAxis.LabelText(v).split(QLatin1Char('\n'))) {
                const int width = metrics.horizontalAdvance(line);
                painter.drawText(QRect(x - width / 2, y, width, metrics.height()), Qt::AlignCenter, line);
                y += metrics.height();
            }
        }
    }
    for (bool right : {false, true})
        for (TChartAxis* a : VisibleVerticalAxes(right)) {
            const int offset = static_cast<int>(a->PositionPercent * w / 100);
            const int x = right ? chartRect.right() + offset : chartRect.left() - offset;
            painter.setPen(a->AxisPen);
            painter.drawLine(x, chartRect.top(), x, chartRect.bottom());
            for (double v : a->TickValues()) {
                const int y = a->CalcPosValue(v);
                painter.drawLine(right ? x : x - TickLength, y, right ? x + TickLength : x, y);
                if (!a->LabelsVisible)
                    continue;
                const QStringList lines = a->LabelText(v).split(QLatin1Char('\n'));
                int top = y - static_cast<int>(lines.size()) * metrics.height() / 2;
                for (const QString& line : lines) {
                    const int width = metrics.horizontalAdvance(line);
                    const int left = right ? x + TickLength + LabelGap : x - TickLength - LabelGap - width;
                    painter.drawText(QRect(left, top, width, metrics.height()), Qt::AlignVCenter, line);
                    top += metrics.height();
                }
            }
        }
    painter.setPen(QPen(Qt::gray));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(chartRect.adjusted(0, 0, -1, -1));
}

void TChart::Draw(QPainter& painter, const QRect& target)
{
    Layout(target);
    painter.save();
    painter.fillRect(target, BackColor);
    DrawGrids(painter);
    canvas = &painter;
    painter.save();
    painter.setClipRect(chartRect);
    painter.setRenderHint(QPainter::Antialiasing, Antialiased && !printing);
    for (TChartSeries* s : std::vector<TChartSeries*>(series))
        if (s->Active)
            s->DrawAllValues();
    painter.restore();
    if (OnAfterDraw)
        OnAfterDraw(this, painter);
    canvas = nullptr;
    DrawAxes(painter);
    painter.restore();
}

void TChart::Print(QPainter& painter, const QRect& target)
{
    printing = true;
    const QRect screenRect = chartRect;
    Draw(painter, target);
    printing = false;
    chartRect = screenRect;
}

void TChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Draw(painter, rect());
}

} // namespace chart
