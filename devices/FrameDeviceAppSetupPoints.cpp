// The application set-up page's point-list overview: for every strategy group of the terminal the
// chain of point lists holding its points, coloured by use, and the lists no strategy uses, drawn
// in the relations panel and scrolled by dragging.
#include "devices/FrameDeviceAppSetup.h"

#include "client/ScadaGroupsList.h"
#include "devices/ScadaGroupsInfoList.h"
#include "devices/StrategyPointLists.h"
#include "foundation/IntegerConversion.h"
#include "gfx/SharedFonts.h"
#include "model/ParValue3.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

using bkv::parvalue::TParValue3;

namespace {

// Takes a snapshot of the strategies and point lists, counts how the lists are used and paints the
// chains from those stored records. The menu command does the collecting and counting, so
// repainting and scrolling never read the groups again and later changes show only after the
// command is run anew. PointsBoxEvent passes paint and mouse events on; dragging changes
// FPointsTopLine, which the painting uses to skip strategies.
constexpr std::uint32_t PointListDefinition16 = 725;
constexpr std::uint32_t PointListDefinition32 = 798;
constexpr int PointLineHeight = 15;
constexpr int HeaderLines = 7;
constexpr int LeastPanelWidth = 350;
constexpr int DragStep = 15;
const QColor Blue(0, 0, 255);
const QColor Red(255, 0, 0);

// The value of the parameter as a whole number, truncated toward zero; false when not valid.
bool ReadWhole(const TScadaGroupItem& group, std::uint32_t parID, std::int32_t& value)
{
    const TParValue3 v = group.GetParValue(parID);
    // On an invalid value the output argument is left untouched, so callers must check the result
    // before using it.
    if (!TParValue3::is_valid(&v))
        return false;
    // A server's value may be NaN or out of range: saturate rather than cast past the type.
    const std::int64_t whole = TruncToInt64(TParValue3::as_double(&v));
    // The clamp works on 64 bits before narrowing: 3000000000 becomes 2147483647 instead of
    // wrapping to a negative number.
    value = static_cast<std::int32_t>(std::clamp<std::int64_t>(whole, std::numeric_limits<std::int32_t>::min(),
                                                               std::numeric_limits<std::int32_t>::max()));
    return true;
}

QString KindTitle(std::uint32_t kind)
{
    switch (kind) {
    case PointList16Kind: return QStringLiteral("16-bits");
    case PointList32Kind: return QStringLiteral("32-bits");
    default: return QStringLiteral("64-bits");
    }
}

void DrawAt(QPainter& painter, const QPoint& point, const QString& text, const QColor& color)
{
    painter.setPen(color);
    painter.drawText(QRectF(point, QSizeF(2000, 100)), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

} // namespace

// Starts from fresh vectors, so running it again replaces the earlier snapshot. Only groups of
// Kind 1 are looked at, and each becomes a strategy record, a point list record or nothing.
void TfrmDeviceAppSetup::CollectStrategyPoints()
{
    FStrategyRecords = std::make_unique<std::vector<TStrategyUsageRecord>>();
    FStrategyPoints = std::make_unique<std::vector<TPointListRecord>>();
    for (int i = 0; i < FScadaGroups->Count(); ++i) {
        const TScadaGroupRow* row = FScadaGroups->GetRow(i);
        const TScadaGroupItem* group = row->IsGroup() ? row->Group() : nullptr;
        if (!group || group->Kind != 1)
            continue;
        if (group->IsStrategyGroup()) {
            std::int32_t points = 0, pointType = 0, firstList = 0;
            // A strategy is left out when one of its three values cannot be read or when it has no
            // points.
            if (!ReadWhole(*group, 3, points) || points <= 0 || !ReadWhole(*group, 13, pointType) ||
                !ReadWhole(*group, 7, firstList))
                continue;
            FStrategyRecords->push_back(
                {StrategyPointKind(pointType, group->SFVersion), group->Index(), firstList, points});
        } else if (std::int32_t next = 0; (group->GroupDefID == PointListDefinition16 ||
                                           group->GroupDefID == PointListDefinition32) &&
                                          ReadWhole(*group, 1, next)) {
            // A list is identified by its segment function and instance number together, and
            // parameter 1 supplies the link to the next list. Both use counts start at zero.
            FStrategyPoints->push_back({group->SegmentFunction(), group->InstanceNumber, next, 0, 0});
        }
    }
}

void TfrmDeviceAppSetup::mnuShowZuzudEdirPointsClick()
{
    CollectStrategyPoints();
    // The counting has to run before the first paint, which picks colours and finds unused lists
    // by the use counts.
    const std::int32_t longest = CountPointListUses(*FStrategyRecords, *FStrategyPoints);
    // The seven fixed lines leave room for the column header, three kind titles and three lines of
    // unused lists. Strategies without a first list are not counted, just as the painting skips
    // them; four that have one give 11 lines.
    FPointsLineCount = HeaderLines + static_cast<std::int32_t>(std::count_if(
                                         FStrategyRecords->begin(), FStrategyRecords->end(),
                                         [](const TStrategyUsageRecord& s) { return s.FirstList != 0; }));
    // Room grows with the longest chain: 10 lists give 395, while 4 would give 245 and are raised
    // to 350.
    const int width = std::max(LeastPanelWidth, longest * 25 + 145);
    panScadaGroupRelations->setGeometry(Panel1->x() - width, PanelTop, width, FPointsLineCount * PointLineHeight);
    panScadaGroupRelations->show();
    panScadaGroupRelations->raise();
    FPointsTopLine = 0;
    FPointsDragY = 0;
    // The paint box takes its size from the panel, so the panel's geometry must be set first.
    PaintBoxStrategyPts->setGeometry(panScadaGroupRelations->rect());
    PaintBoxStrategyPts->show();
    PaintBoxStrategyPts->update();
}

// Moves the caller's point right by 80, to the start of the third column, so that further drawing
// on the line continues from there.
void TfrmDeviceAppSetup::DrawPointsRow(QPainter& painter, QPoint& point, const QString& text1, const QString& text2,
                                       const QString& text3)
{
    DrawAt(painter, point, text1, Qt::black);
    DrawAt(painter, point + QPoint(55, 0), text2, Qt::black);
    DrawAt(painter, point + QPoint(80, 0), text3, Qt::black);
    point.rx() += 80;
}

// Moves down a line only if there is something to show; with no unused list of this kind the point
// stays where it was.
void TfrmDeviceAppSetup::DrawUnusedPointLists(QPainter& painter, QPoint& point, std::uint32_t kind) const
{
    QString text = QStringLiteral("Not used Pts: ");
    bool found = false;
    for (const TPointListRecord& list : *FStrategyPoints)
        if (list.Kind == kind && list.DataUseCount == 0 && list.ChainUseCount == 0) {
            text += QString::number(list.Number) + QLatin1Char(',');
            found = true;
        }
    if (!found)
        return;
    point.rx() = 5;
    point.ry() += PointLineHeight;
    DrawAt(painter, point, text, Qt::black);
}

void TfrmDeviceAppSetup::PaintBoxStrategyPtsPaint()
{
    // There is nothing to paint until the menu command has collected the records.
    if (!FStrategyRecords || !FStrategyPoints)
        return;
    QPainter painter(PaintBoxStrategyPts);
    painter.fillRect(PaintBoxStrategyPts->rect(), Qt::white);
    painter.setFont(G_Font8 ? *G_Font8 : font());
    // The metrics must come from the font just set, since they space out the list numbers below.
    const QFontMetricsF metrics(painter.font(), PaintBoxStrategyPts);
    QPoint point(5, 5);
    DrawPointsRow(painter, point, QStringLiteral("Strategy "), QStringLiteral("#Pts"), QStringLiteral("#Rec Pts"));
    point.rx() += 90;
    DrawAt(painter, point, QStringLiteral("Blue: LinkedTo, no data"), Blue);
    DrawAt(painter, QPoint(point.x(), 20), QStringLiteral("Red: in more strategys"), Red);
    point.ry() = 5;

    const TPointListIndex index(*FStrategyPoints);
    int line = 0;
    for (std::uint32_t kind : {PointList16Kind, PointList32Kind, PointList64Kind}) {
        bool titled = false;
        for (const TStrategyUsageRecord& strategy : *FStrategyRecords) {
            // The line counter is last in the condition, so it advances only for strategies that
            // can be drawn, and runs on across the kinds. With FPointsTopLine at 2 the first two
            // such strategies are skipped.
            if (strategy.Kind != kind || strategy.FirstList == 0 || ++line <= FPointsTopLine)
                continue;
            // The title waits for the first visible strategy, so a kind that is scrolled away
            // entirely leaves no title behind.
            if (!titled) {
                point.rx() = 5;
                point.ry() += PointLineHeight;
                DrawAt(painter, point, KindTitle(kind), Qt::black);
                titled = true;
            }
            const std::int32_t filled = PointListsNeeded(strategy.PointCount);
            point.ry() += PointLineHeight;
            point.rx() = 10;
            DrawPointsRow(painter, point, QString::number(strategy.Index + 1), QString::number(strategy.PointCount),
                          QString::number(filled) + QStringLiteral(" :"));
            point.rx() += 17;
            index.WalkChain(kind, strategy.FirstList, FStrategyRecords->size(),
                            [&](TPointListRecord& list, std::size_t step) {
                                const QString number = QString::number(list.Number);
                                // Red takes precedence over the position in the chain. Otherwise,
                                // with filled at 2, steps 0 and 1 are black and step 2 is blue:
                                // linked, but beyond what the point count needs.
                                const QColor color = list.DataUseCount > 1                       ? Red
                                                     : step < static_cast<std::size_t>(filled) ? QColor(Qt::black)
                                                                                               : Blue;
                                DrawAt(painter, point, number, color);
                                // The width is rounded up before the extra pixel is added, so
                                // neighbouring numbers do not run together.
                                point.rx() += static_cast<int>(std::ceil(metrics.horizontalAdvance(number))) + 1;
                            });
        }
        // This stands outside the strategy loop, so unused lists also appear for a kind that has
        // no strategies.
        DrawUnusedPointLists(painter, point, kind);
    }
}

// Returns true for the events dealt with here and false for all others. Only the vertical position
// is passed on, as scrolling is by line.
bool TfrmDeviceAppSetup::PointsBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: PaintBoxStrategyPtsPaint(); return true;
    case QEvent::MouseButtonPress:
        PaintBoxStrategyPtsMouseDown(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        return true;
    case QEvent::MouseMove:
        PaintBoxStrategyPtsMouseMove(static_cast<QMouseEvent*>(event)->position().toPoint().y());
        return true;
    case QEvent::MouseButtonRelease: PaintBoxStrategyPtsMouseUp(); return true;
    case QEvent::MouseButtonDblClick: PaintBoxStrategyPtsDblClick(); return true;
    default: return false;
    }
}

void TfrmDeviceAppSetup::PaintBoxStrategyPtsMouseDown(int y)
{
    FPointsDragY = y;
}

// A value of 0 in FPointsDragY means that no drag is going on, so plain mouse movement is ignored.
void TfrmDeviceAppSetup::PaintBoxStrategyPtsMouseMove(int y)
{
    if (FPointsDragY == 0)
        return;
    // Both directions need 15 pixels: after a press at 100, y = 85 scrolls forward and y = 115
    // scrolls back. One event moves at most one line.
    if (y < FPointsDragY - (DragStep - 1)) {
        ++FPointsTopLine;
        FPointsDragY -= DragStep;
        PaintBoxStrategyPts->update();
    } else if (y >= FPointsDragY + DragStep) {
        if (FPointsTopLine > 0) {
            --FPointsTopLine;
            PaintBoxStrategyPts->update();
        }
        // The reference point follows the mouse even at the top line, so reversing the drag
        // responds after 15 pixels rather than after the whole way back.
        FPointsDragY += DragStep;
    }
}

// Resetting to 0 ends the drag; without it the list would keep scrolling on later movement.
void TfrmDeviceAppSetup::PaintBoxStrategyPtsMouseUp()
{
    FPointsDragY = 0;
}

// Only hides the overview. The collected records stay until the menu command replaces them.
void TfrmDeviceAppSetup::PaintBoxStrategyPtsDblClick()
{
    panScadaGroupRelations->hide();
    PaintBoxStrategyPts->hide();
}
