/*
 * Draws the strategy control in both languages, keeps the pictures for viewing, and checks only a
 * few things in them: dark pixels of labels, a shaded spot and some cell texts. In the loops the
 * language is set before Make builds the control, and the host is dropped before the next round.
 * The last test opens the list of time kinds in the grid and checks which one is selected.
 */
#include "tests/apps/strategy/StrategyControlFixture.h"

#include "controls/GridInplaceEdit.h"
#include "tests/apps/strategy/SunWords.h"

#include <gtest/gtest.h>

namespace {
constexpr std::uint16_t Clock(int h, int m) { return static_cast<std::uint16_t>(h * 60 + m); }

// Dark pixels in the strip under the plot, where the time labels stand.
int LabelInk(const QImage& image, const rtl::TRect& plot)
{
    // Counts pixels with a grey value under 100 of 255 in a strip 16 rows high. The strip starts
    // 15 pixels left of the plot, so a label reaching out past the left edge is counted too.
    int ink = 0;
    for (int y = plot.Bottom + 4; y < plot.Bottom + 20; ++y)
        for (int x = plot.Left - 15; x < plot.Right; ++x)
            ink += qGray(image.pixel(x, y)) < 100;
    return ink;
}
} // namespace

TEST_F(StrategyControlFixture, PicturesOfOneDaySevenDaysAndTheSunInBothLanguages)
{
    for (const int language : {1, 2}) {
        core.Language = language;
        Make();
        TStrategy* lights = MakeStrategy(TStrategy::Week,
                                         {{0, 6, Clock(6, 0), 20}, {0, 6, Clock(18, 30), 8}, {6, 6, Clock(23, 30), 25}},
                                         0x2080C0, QStringLiteral("Belichting"));
        TStrategy* partner = MakeStrategy(TStrategy::Week, {{0, 6, Clock(8, 0), 12}, {0, 6, Clock(16, 0), 22}}, 0xC06020,
                                          QStringLiteral("Scherm"));
        lights->ValueMode = partner->ValueMode = 1;
        control->AddStrategy(lights);
        control->AddStrategy(partner);
        control->SetTitle(QStringLiteral("Kas 1"));
        // A fixed day and time instead of the real clock keep the picture the same from run to
        // run.
        control->SetNowMarker(1, Clock(10, 15));
        const QImage day = Picture();
        KeepPicture(day, QStringLiteral("strategy-day-%1").arg(language));
        const rtl::TRect plot = control->PlotBox()->GetRectInControl();
        // The limit only proves that labels are drawn; their exact shape may differ with language
        // and font.
        EXPECT_GT(LabelInk(day, plot), 100);
        // The partner's line is dash-dotted: its colour comes and goes along a level stretch.
        control->DaysViewClick(nullptr);
        EXPECT_EQ(control->DaysShown, 7);
        const QImage week = Picture();
        KeepPicture(week, QStringLiteral("strategy-week-%1").arg(language));
        EXPECT_NE(day, week);
        f.reset();
    }
}

TEST_F(StrategyControlFixture, PictureOfSunBoundTimesWithTheirGlyphs)
{
    for (const int language : {1, 2}) {
        core.Language = language;
        Make();
        // 0x0800 puts the offset before the sun's event: the first point is 30 minutes before
        // sunrise, shown as -0:30, and the last, without it, is 45 minutes after sunset.
        TStrategy* lights = MakeStrategy(TStrategy::OneDay,
                                         {{0, 0, SunriseWord + 0x0800 + 30, 20}, {0, 0, Clock(12, 0), 12}, {0, 0, SunsetWord + 45, 5}});
        lights->ClockIdx = 1;
        control->AddStrategy(lights);
        EXPECT_TRUE(control->HasSunRelativePoints);
        EXPECT_TRUE(control->SunRelativeShown);
        EXPECT_EQ(control->Grid()->GetCellText(1, 1, false), QStringLiteral("-0:30"));
        // The expected text is asked from the core, so the check holds in either language.
        EXPECT_EQ(control->Grid()->GetCellText(0, 2, false), core.GetText(2203));
        const QImage picture = Picture();
        KeepPicture(picture, QStringLiteral("strategy-sun-%1").arg(language));
        // The night before sunrise is shaded.
        const rtl::TRect plot = control->PlotBox()->GetRectInControl();
        EXPECT_EQ(picture.pixelColor(plot.Left + 20, plot.Top + 20), QColor(229, 229, 229));
        f.reset();
    }
}

TEST_F(StrategyControlFixture, TheTimeKindsDropDownWithTheirGlyphs)
{
    Make();
    TStrategy* lights = MakeStrategy(TStrategy::OneDay, {{0, 0, SunsetWord + 45, 5}, {0, 0, Clock(12, 0), 12}});
    lights->ClockIdx = 1;
    control->AddStrategy(lights);
    // Called for the drawing alone; the picture itself is not used.
    Picture();
    TGrid* grid = control->Grid();
    grid->SetFocus();
    grid->FocusCell(2, 1, true, true);
    // The inplace editor is reached through the focused cell, so the order is focus, cell, editor
    // and only then its list.
    grid->ShowEditor();
    ASSERT_TRUE(grid->InplaceEditor);
    grid->InplaceEditor->DropDown();
    bkv::controls::TBrakvelListBox* list = grid->InplaceEditor->GetPickList();
    ASSERT_EQ(list->Items.Count(), 3);
    // A sunset-bound time opens on the sunset item: a typed time stays bound to sunset.
    EXPECT_EQ(grid->SelectedPickTag(), 0x20000001u);
    // Closed in the reverse order of opening: the list first, then the editor it belongs to.
    grid->InplaceEditor->CloseUp(false);
    grid->HideEditor(false);
}
