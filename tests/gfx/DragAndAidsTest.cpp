/*
 * Drives drags through a host with made-up mouse events, then checks how draw-text flags become a
 * string format, where shadows fall, and how graph series order their points and change owner. In
 * the drag tests a press makes the source ask the host for a drag, a long enough move starts it,
 * and the release drops it on the target. Both controls record what they are told, and the tests
 * read those records afterwards.
 */
#include "gfx/DrawingAids.h"
#include "gfx/Graph.h"
#include "platform/ui/Canvas.h"
#include "tests/gfx/HostFixture.h"

#include <QPainterPath>

#include <gtest/gtest.h>

namespace {

class Source : public TestControl {
public:
    using TestControl::TestControl;
    void DoMouseDown(ui::TMouseButton, ui::TShiftState, int, int) override
    {
        // The drag waits for a threshold of 5, so the move from (20, 20) to (22, 21) starts
        // nothing while the one to (180, 40) does.
        GetUIHost()->BeginDragControl(this, false, 5);
    }
    void DoStartDrag(ui::TDragObject*& object) override
    {
        // Leaving the object as it came declines the drag: the host then forgets this control as
        // its DragSource.
        if (giveObject)
            object = new ui::TDragObject;
    }
    void DoEndDrag(QObject* target, int, int) override { endedOn = target, ++ends; }
    bool giveObject = true;
    QObject* endedOn = nullptr;
    int ends = 0;
};

class Target : public TestControl {
public:
    using TestControl::TestControl;
    void DragOver(QObject*, int, int, ui::TDragState, bool& accept) override
    {
        accept = true;
        // Leaves a selection behind during the drag, so that the test can see the host clear it on
        // release.
        GetUIHost()->SetSelectedControl(this);
    }
    void DragDrop(QObject* source, int x, int y) override
    {
        droppedFrom = source;
        at = QPoint(x, y);
    }
    QObject* droppedFrom = nullptr;
    QPoint at;
};

} // namespace

TEST(HostDrag, AcceptedDragDropsOnTheTarget)
{
    HostFixture f(300, 100);
    auto* source = new Source(f.root);
    source->SetBounds({0, 0, 100, 100});
    auto* target = new Target(f.root);
    target->SetBounds({150, 0, 250, 100});
    f.Move({20, 20});
    f.Press({20, 20});
    EXPECT_EQ(f.host->DragSource, source);
    EXPECT_FALSE(ui::DragManager::Dragging()) << "waits for the threshold";
    f.Move({22, 21}, Qt::LeftButton);
    EXPECT_FALSE(ui::DragManager::Dragging());
    f.Move({180, 40}, Qt::LeftButton);
    EXPECT_TRUE(ui::DragManager::Dragging());
    EXPECT_EQ(f.host->SelectedControl, target);
    f.Release({180, 40});
    EXPECT_EQ(target->droppedFrom, f.host.get());
    // The drop point is relative to the target: 180 less its left edge 150 gives 30, and its top
    // edge is 0.
    EXPECT_EQ(target->at, QPoint(30, 40));
    EXPECT_EQ(source->ends, 1);
    EXPECT_EQ(source->endedOn, f.host.get());
    EXPECT_EQ(f.host->DragSource, nullptr);
    EXPECT_EQ(f.host->SelectedControl, nullptr);
    EXPECT_FALSE(f.host->MouseDownPending);
}

TEST(HostDrag, NoDragObjectForgetsTheSourceAndEscapeCancels)
{
    HostFixture f(300, 100);
    auto* source = new Source(f.root);
    source->SetBounds({0, 0, 100, 100});
    source->giveObject = false;
    f.Move({20, 20});
    f.Press({20, 20});
    f.Move({60, 20}, Qt::LeftButton);
    EXPECT_EQ(f.host->DragSource, nullptr);
    f.Stroke(Qt::Key_Escape);
    EXPECT_FALSE(ui::DragManager::Dragging());
    f.Release({60, 20});
}

TEST(DrawingAids, StringFormatsFromDrawTextFlags)
{
    const StringFormat wrapping = CreateStringFormat(ui::DT_CENTER);
    // Without DT_SINGLELINE the text may wrap, and DT_CENTER does not change the alignment.
    EXPECT_EQ(wrapping.Flags, 0u);
    EXPECT_EQ(wrapping.Alignment, StringAlignment::Near);
    const StringFormat line = CreateStringFormat(ui::DT_SINGLELINE | ui::DT_CENTER | ui::DT_VCENTER);
    EXPECT_EQ(line.Flags, StringFormat::NoWrap);
    EXPECT_EQ(line.Alignment, StringAlignment::Center);
    EXPECT_EQ(line.LineAlignment, StringAlignment::Center);
    const StringFormat right = CreateStringFormat(ui::DT_SINGLELINE | ui::DT_RIGHT | ui::DT_END_ELLIPSIS);
    EXPECT_EQ(right.Alignment, StringAlignment::Far);
    EXPECT_EQ(right.Trimming, StringTrimming::EllipsisCharacter);
}

TEST(DrawingAids, ShadowsLieRightOfAndBelowTheShape)
{
    QPainterPath shape;
    shape.addRect(0, 0, 40, 30);
    for (auto draw : {&DrawGlyphShadow, &DrawPathShadow}) {
        QImage image(60, 50, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter g(&image);
        draw(g, shape, 4);
        // Size 0 is drawn into the same picture, so the pixel checks cover it too. The shape ends
        // at x = 40 and y = 30: a shadow of size 4 reaches column 41 and row 31 but not column 50.
        draw(g, shape, 0);
        g.end();
        EXPECT_LT(qRed(image.pixel(41, 15)), 255) << "right of the shape";
        EXPECT_LT(qRed(image.pixel(20, 31)), 255) << "below it";
        EXPECT_EQ(image.pixel(20, 15), qRgb(255, 255, 255)) << "not on it";
        EXPECT_EQ(image.pixel(50, 15), qRgb(255, 255, 255)) << "not beyond its size";
    }
}

TEST(Graph, SeriesKeepPointsInDayOrderAndListsOwnSeries)
{
    TGraphSerie serie;
    const double day = 45292; // 2024-01-01
    // The whole part of X is the day and the fraction the time, here 10:00, then 8:00, then the
    // day before. The point added last must come first.
    serie.AddPoint(day + 10.0 / 24, 1);
    serie.AddPoint(day + 8.0 / 24, 2);
    serie.AddPoint(day - 1, 3);
    ASSERT_EQ(serie.Count(), 3);
    EXPECT_DOUBLE_EQ(serie.Point(0)->Y, 3);
    EXPECT_EQ(serie.Point(1)->Data, nullptr);

    TGraphSeriesList list;
    auto* kept = new TGraphSerie;
    list.Add(new TGraphSerie);
    list.Add(kept);
    list.Delete(0);
    // Extract gives the series back to the caller without freeing it, so the test deletes it
    // itself.
    EXPECT_EQ(list.Extract(kept), kept);
    delete kept;
    EXPECT_EQ(list.Count(), 0);
}
