#include "gfx/OpaqueArea.h"
#include "tests/gfx/HostFixture.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// A see-through control whose middle is opaque and whose edge lets through: its opaque part is
// found in its kept picture.
class FramedControl : public TestControl {
public:
    FramedControl(TBox* parent, QColor fill, int edge) : TestControl(parent, fill), edge(edge)
    {
        Options.Include(coTransparent);
    }
    void PaintContent(QPainter& g, const rtl::TRect&) override
    {
        const QRect all(0, 0, GetWidth(), GetHeight());
        g.fillRect(all, QColor(fill.red(), fill.green(), fill.blue(), 90));
        g.fillRect(all.adjusted(edge, edge, -edge, -edge), fill);
    }
    int edge;
};

// Counts the times it is asked to paint onto its parent, drawn or only copied.
class CountedControl : public TestControl {
public:
    using TestControl::TestControl;
    void PaintTo(QPainter& target, const ui::Region& clip) override
    {
        ++asked;
        TestControl::PaintTo(target, clip);
    }
    int asked = 0;
};

// Changes another control when it paints, as a control that grows while it paints moves others.
class ChangingControl : public TestControl {
public:
    using TestControl::TestControl;
    void PaintTo(QPainter& target, const ui::Region& clip) override
    {
        if (other) {
            if (hide) {
                other->SetVisible(false);
            } else {
                other->fill = Qt::black;
                other->Invalidate();
            }
            other = nullptr;
        }
        TestControl::PaintTo(target, clip);
    }
    TestControl* other = nullptr;
    bool hide = false;
};

QImage Picture(int w, int h, QColor fill, const QRect& opaque = {})
{
    QImage picture(w, h, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(fill.red(), fill.green(), fill.blue(), 128));
    if (!opaque.isEmpty()) {
        QPainter g(&picture);
        g.setCompositionMode(QPainter::CompositionMode_Source);
        g.fillRect(opaque, fill);
    }
    return picture;
}

} // namespace

TEST(OpaqueArea, GrowsFromTheMiddleOverOpaquePixelsOnly)
{
    const QColor blue(0, 0, 255);
    QImage rounded = Picture(60, 40, blue, QRect(0, 0, 60, 40));
    for (const QPoint corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 39), QPoint(59, 39)})
        rounded.setPixel(corner, qRgba(0, 0, 0, 0));
    QImage holed = Picture(60, 40, blue, QRect(0, 0, 60, 40));
    holed.setPixel(30, 20, qRgba(0, 0, 0, 0));
    const struct {
        const char* name;
        QImage picture;
        QRect expected;
    } cases[] = {
        {"no alpha", QImage(30, 20, QImage::Format_RGB32), QRect(0, 0, 30, 20)},
        {"null", QImage(), QRect()},
        {"opaque inset", Picture(60, 40, blue, QRect(5, 8, 50, 24)), QRect(5, 8, 50, 24)},
        {"see-through all over", Picture(60, 40, blue), QRect()},
        {"corners let through", rounded, QRect(0, 1, 60, 38)},
        {"a hole in the middle", holed, QRect()},
    };
    for (const auto& c : cases) {
        const QRect found = OpaqueAreaOf(c.picture);
        EXPECT_EQ(found, c.expected) << c.name;
        for (int y = found.top(); y <= found.bottom(); ++y)
            for (int x = found.left(); x <= found.right(); ++x)
                ASSERT_EQ(qAlpha(c.picture.pixel(x, y)), 255) << c.name << " " << x << "," << y;
    }
}

// Controls stacked over each other, opaque, see-through and see-through with an opaque middle,
// changed, moved and hidden a few at a time: what a repaint of the changed parts shows must be
// what a repaint of everything shows.
TEST(CoveredPaint, ARepaintOfChangedPartsShowsWhatARepaintOfEverythingShows)
{
    HostFixture f(320, 220);
    std::mt19937 random(7);
    const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto colour = [&] { return QColor(pick(0, 255), pick(0, 255), pick(0, 255)); };
    std::vector<TestControl*> controls;
    for (int i = 0; i < 60; ++i) {
        const int left = pick(0, 280);
        const int top = pick(0, 190);
        const rtl::TRect bounds{left, top, left + pick(8, 120), top + pick(6, 80)};
        TestControl* control = nullptr;
        switch (i % 3) {
        case 0:
            control = Child(f.root, bounds, colour());
            break;
        case 1:
            control = Child(f.root, bounds, QColor(pick(0, 255), pick(0, 255), pick(0, 255), 120));
            control->Options.Include(coTransparent);
            break;
        default:
            control = new FramedControl(f.root, colour(), pick(1, 5));
            control->SetBounds(bounds);
        }
        controls.push_back(control);
    }
    f.Picture();
    for (int round = 0; round < 25; ++round) {
        for (int change = 0; change < 6; ++change) {
            TestControl* control = controls[static_cast<std::size_t>(pick(0, 59))];
            switch (pick(0, 3)) {
            case 0: {
                const int left = pick(0, 280);
                const int top = pick(0, 190);
                control->SetBounds({left, top, left + control->GetWidth(), top + control->GetHeight()});
                f.root->Notify(0);
                break;
            }
            case 1:
                control->SetVisible(!control->Visible);
                break;
            default:
                control->fill = control->Options.Contains(coTransparent) && !dynamic_cast<FramedControl*>(control)
                                    ? QColor(pick(0, 255), pick(0, 255), pick(0, 255), 120)
                                    : colour();
                // A framed control drawn again with another edge: its opaque middle changes size.
                if (auto* framed = dynamic_cast<FramedControl*>(control))
                    framed->edge = pick(1, 30);
                control->Invalidate();
            }
        }
        const QImage partly = f.Picture();
        f.host->Repaint();
        ASSERT_EQ(partly, f.Picture()) << "round " << round;
    }
}

TEST(CoveredPaint, WhatAnOpaqueControlCoversIsNotCopiedAgainButShowsOnceUncovered)
{
    HostFixture f(200, 120);
    auto* below = new CountedControl(f.root, Qt::red);
    below->SetBounds({0, 0, 200, 120});
    auto* cover = new FramedControl(f.root, Qt::blue, 4);
    cover->SetBounds({20, 20, 180, 100});
    TestControl* changed = Child(f.root, {60, 50, 100, 70}, Qt::green);
    auto* top = new CountedControl(f.root, Qt::yellow);
    top->SetBounds({90, 40, 140, 60});
    f.Picture();
    below->asked = top->asked = 0;

    changed->fill = Qt::white;
    changed->Invalidate();
    const QImage picture = f.Picture();
    EXPECT_EQ(below->asked, 0) << "hidden under the opaque middle of the control above";
    EXPECT_EQ(top->asked, 1) << "a control over the change is copied again";
    EXPECT_EQ(picture.pixel(70, 60), qRgb(255, 255, 255));

    // Changed while the middle of a control above hides part of it, shown whole once that control
    // goes: the hidden part must not stay as it was in the kept picture.
    f.root->BringToFront(cover);
    cover->SetBounds({20, 20, 84, 100});
    f.root->Notify(0);
    f.Picture();
    changed->fill = Qt::black;
    changed->Invalidate();
    f.Picture();
    cover->SetVisible(false);
    EXPECT_EQ(f.Picture().pixel(70, 60), qRgb(0, 0, 0));
}

// A control asked to draw while the controls below it paint draws all of itself, the part hidden
// under an opaque control above too, as one asked before the repaint began; one hidden meanwhile
// is left out.
TEST(CoveredPaint, AControlChangedWhileOthersPaintIsPaintedAsItIsThen)
{
    HostFixture f(200, 120);
    auto* below = new ChangingControl(f.root, Qt::red);
    below->SetBounds({0, 0, 200, 120});
    TestControl* changed = Child(f.root, {60, 50, 100, 70}, Qt::green);
    auto* cover = new FramedControl(f.root, Qt::blue, 4);
    cover->SetBounds({20, 20, 84, 100});
    f.Picture();

    below->other = changed;
    below->Invalidate();
    f.Picture();
    EXPECT_EQ(below->other, nullptr);
    cover->SetVisible(false);
    EXPECT_EQ(f.Picture().pixel(70, 60), qRgb(0, 0, 0));

    below->other = changed;
    below->hide = true;
    below->Invalidate();
    EXPECT_EQ(f.Picture().pixel(70, 60), qRgb(255, 0, 0));
}
