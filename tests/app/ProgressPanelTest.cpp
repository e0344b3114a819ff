/*
 * Checks the progress panel's two bars, by their numbers and by painted pixels, and the flame
 * animation that runs on a thread of its own. The bars are tested through direct calls, while the
 * flame tests pump events in real time and measure how long deleting a panel takes.
 */
#include "app/core/ProgressPanel.h"
#include "tests/app/PanelFixtures.h"
#include "tests/support/EventPump.h"

#include <chrono>

namespace {

class ProgressPanel : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        mainWindow->form.show();
        panel = new TVuskProgressPanel(&mainWindow->form);
    }
    void TearDown() override
    {
        // Comes before the base, which destroys the parent form: Qt would delete the panel with
        // it, and this would delete it twice. A test that deletes the panel itself must set the
        // pointer to null.
        delete panel;
        PanelFixture::TearDown();
    }
    TVuskProgressPanel* panel = nullptr;
};

} // namespace

TEST_F(ProgressPanel, BarsStopAtTheirMaximumAndNeverFillPastTheirEdge)
{
    panel->CenterInParent();
    EXPECT_EQ(panel->geometry(), QRect((1000 - 289) / 2, (700 - 89) / 2, 289, 89));
    EXPECT_EQ(panel->MainBar().Bounds, QRect(QPoint(60, 29), QPoint(281, 45)));

    panel->SetMainProgress(0, 2);
    int draws = panel->BarDraws();
    panel->SetMainProgress(0, 2); // the same again: nothing drawn
    EXPECT_EQ(panel->BarDraws(), draws);
    panel->StepMain();
    panel->StepMain();
    EXPECT_EQ(panel->MainBar().Position, 2);
    draws = panel->BarDraws();
    // A step beyond the maximum changes nothing, so it causes no drawing either.
    panel->StepMain();
    EXPECT_EQ(panel->MainBar().Position, 2);
    EXPECT_EQ(panel->BarDraws(), draws);

    // QRect::right() is the last column inside, 281, so the outer edge is 282. A full bar fills up
    // to 281, leaving one column for the frame.
    const int outerRight = panel->MainBar().Bounds.right() + 1;
    EXPECT_EQ(TVuskProgressPanel::FillRight(panel->MainBar()), outerRight - 1);
    panel->SetMainProgress(50, 10);
    EXPECT_EQ(TVuskProgressPanel::FillRight(panel->MainBar()), outerRight - 1);
    panel->SetMainProgress(1, 2);
    // The bar is 222 wide with a frame of 1 on each side, so 220 can be filled from x = 61. Half
    // of that ends at 61 + 110 = 171.
    EXPECT_EQ(TVuskProgressPanel::FillRight(panel->MainBar()), 61 + (222 - 2) / 2);

    panel->SetSubProgress(0, 0);
    panel->SetSubCaption("Records");
    // A maximum of 0 is raised to 1, so position 1 then means a full bar.
    EXPECT_EQ(panel->SubBar().Maximum, 1);
    panel->SetSubPosition(1);
    EXPECT_EQ(panel->SubBar().Position, 1);

    panel->SetCaption("Exporting definitions");
    panel->SetMainProgress(50, 10);
    const QImage picture = panel->grab().toImage();
    SavePicture(picture, "progress-panel");
    const QColor green(146, 192, 31);
    EXPECT_EQ(picture.pixelColor(outerRight - 2, 37), green);
    EXPECT_NE(picture.pixelColor(outerRight - 1, 37), green); // the frame stays
    EXPECT_EQ(picture.pixelColor(62, 74), green);             // the sub bar, full
}

TEST_F(ProgressPanel, TheFlameRunsOnItsOwnAndEndsWithThePanel)
{
    panel->CenterInParent();
    ASSERT_NE(panel->Animation(), nullptr);
    ASSERT_TRUE(PumpUntil([&] { return panel->Animation()->Frame() >= 2; }, 3000));
    const auto start = std::chrono::steady_clock::now();
    delete panel; // joins the thread
    panel = nullptr;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    PumpFor(100); // a repaint the thread asked for finds no panel
}

// Every import and export ends by closing its panel: the end must not wait out the flame's frame.
TEST_F(ProgressPanel, ClosingDoesNotWaitForTheFlamesNextFrame)
{
    constexpr int Panels = 10;
    std::chrono::steady_clock::duration closing{};
    for (int i = 0; i < Panels; ++i) {
        auto* shown = new TVuskProgressPanel(&mainWindow->form);
        shown->CenterInParent();
        // Waiting for the first frame makes sure the thread is running; right after it, nearly a
        // whole frame would be left to wait out.
        ASSERT_TRUE(PumpUntil([&] { return shown->Animation()->Frame() >= 1; }, 3000)) << "the flame's first frame";
        const auto start = std::chrono::steady_clock::now();
        delete shown;
        // Adds up the deletions alone, so the wait for the first frame does not count. The bound
        // for ten panels is 250 ms, half of the 500 that ten full frames would take.
        closing += std::chrono::steady_clock::now() - start;
    }
    // One frame is 50 ms: waiting it out for each would take at least this long.
    EXPECT_LT(closing, std::chrono::milliseconds(Panels * 50 / 2));
    PumpFor(100);
}
