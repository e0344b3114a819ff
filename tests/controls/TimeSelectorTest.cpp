/*
 * Checks a time selector made of hour, minute and second labels with a pair of arrows beside them,
 * and then the arrows' control by itself. The fixture works it like a user: a click on a field
 * opens that field's editor, keys go to the editor of whichever field has the focus, and arrow
 * clicks step that field. A field therefore has to be clicked before keys are sent. The results
 * are read from the field captions, joined by Shown.
 */
#include "controls/BrakvelTimeSelector.h"
#include "controls/InplaceEdit.h"
#include "tests/controls/ControlHost.h"

#include <QFontMetrics>

#include <gtest/gtest.h>

using bkv::controls::TBrakvelLabel;

namespace {

// A selector at (10, 10) of the host.
struct SelectorFixture : ControlHost {
    explicit SelectorFixture(bool seconds) : selector(new TBrakvelTimeSelector(root, seconds))
    {
        selector->SetLeft(10);
        selector->SetTop(10);
    }
    QString Shown() const
    {
        QString shown = selector->HourField->Caption + ":" + selector->MinuteField->Caption;
        // Visibility decides here, because a hidden second field still has a caption.
        if (selector->SecondField->Visible)
            shown += ":" + selector->SecondField->Caption;
        return shown;
    }
    void ClickField(TBrakvelLabel* field)
    {
        const rtl::TRect r = field->GetAbsoluteRect();
        Click({r.Left + 3, r.Top + 3});
    }
    void Arrow(bool up)
    {
        const rtl::TRect r = selector->UpDown->GetAbsoluteRect();
        // The control is 15 wide, so 7 is its middle; 3 from the top or bottom edge lands on the
        // upper or lower arrow.
        Click({r.Left + 7, up ? r.Top + 3 : r.Bottom - 3});
    }
    // Null when nothing, or something other than a label, has the focus. Editor() below does not
    // check for that, so it needs a focused field.
    TBrakvelLabel* Focused() const { return dynamic_cast<TBrakvelLabel*>(host->FocusedControl); }
    QWidget* Editor() const { return reinterpret_cast<QWidget*>(Focused()->Editor()); }
    void KeyToField(int key, Qt::KeyboardModifiers m = Qt::NoModifier) { Key(Editor(), key, m); }

    TBrakvelTimeSelector* selector;
};

} // namespace

TEST(TimeSelector, LayoutAndDisplay)
{
    SelectorFixture with(true), without(false);
    with.selector->SetTime(rtl::EncodeTime(7, 5, 9, 0));
    without.selector->SetTime(rtl::EncodeTime(7, 5, 9, 0));
    // Hours have no leading zero, while minutes and seconds are padded to two digits.
    EXPECT_EQ(with.Shown(), "7:05:09");
    EXPECT_EQ(without.Shown(), "7:05");
    EXPECT_EQ(without.selector->SecondField->Caption, "09");
    EXPECT_EQ(with.selector->GetWidth(), 81);
    EXPECT_EQ(without.selector->GetWidth(), 59);
    // The arrows take the last 15 of the width, whether or not the seconds are shown.
    EXPECT_EQ(without.selector->UpDown->GetLeft(), 59 - 15);
    EXPECT_EQ(with.selector->KindCode, 34);
    EXPECT_EQ(with.selector->MinuteField->KindCode, 3402);
    EXPECT_EQ(with.selector->HourField->GetAlignment(), 2);
}

// A separator's label is opaque: lying over a field it hides the field's digits ("1:30" for 18:30).
TEST(TimeSelector, NoSeparatorCoversAFieldAndTwoDigitHoursFit)
{
    SelectorFixture f(true);
    f.selector->SetTime(rtl::EncodeTime(18, 30, 0, 0));
    TBrakvelLabel* fields[] = {f.selector->HourField, f.selector->MinuteField, f.selector->SecondField};
    for (int i = 0; i < f.selector->GetChildCount(); ++i) {
        // The cast passes over children that are not labels, and the caption tells separators from
        // fields.
        auto* separator = dynamic_cast<TBrakvelLabel*>(f.selector->GetChild(i));
        if (!separator || separator->Caption != ":")
            continue;
        for (TBrakvelLabel* field : fields) {
            // Only the horizontal ranges are compared, and touching edges count as apart.
            const bool apart = separator->GetLeft() >= field->GetLeft() + field->GetWidth() ||
                               field->GetLeft() >= separator->GetLeft() + separator->GetWidth();
            EXPECT_TRUE(apart) << "separator at " << separator->GetLeft() << " over the field at " << field->GetLeft();
        }
    }
    const QFontMetrics metrics(*f.selector->HourField->Font);
    EXPECT_LE(metrics.horizontalAdvance(QStringLiteral("23")), f.selector->HourField->GetWidth());
}

TEST(TimeSelector, StepsWrapAndTheArrowsKeepWorking)
{
    SelectorFixture f(true);
    f.selector->SetTime(rtl::EncodeTime(23, 59, 30, 0));
    f.ClickField(f.selector->HourField);
    // The step starts a new edit, so the editor is looked up again for each key instead of being
    // kept in a variable.
    f.KeyToField(Qt::Key_Up);
    EXPECT_EQ(f.Shown(), "0:59:30");
    EXPECT_TRUE(f.selector->HourField->Editing) << "editing starts again";
    f.KeyToField(Qt::Key_Down);
    EXPECT_EQ(f.Shown(), "23:59:30");

    f.ClickField(f.selector->MinuteField);
    f.Arrow(true);
    EXPECT_EQ(f.Shown(), "23:00:30") << "the hours stay";
    EXPECT_EQ(f.Focused(), f.selector->MinuteField) << "the arrows leave the focus on the field";
    // The minutes run 59, 00, 01 and back through 00 to 59, so the wrap is crossed in both
    // directions without touching the hours.
    f.Arrow(true);
    EXPECT_EQ(f.Shown(), "23:01:30") << "after a wrap the arrows still step";
    f.Arrow(false);
    f.Arrow(false);
    EXPECT_EQ(f.Shown(), "23:59:30");

    f.KeyToField(Qt::Key_Escape);
    EXPECT_EQ(f.Shown(), "23:59:30");
    f.Arrow(true);
    f.Arrow(true);
    // The key is passed by reference. The temporary that holds it lives until the end of the whole
    // statement, so the reference stays valid during the call. This key goes to the selector
    // itself, the earlier Escape to the field's editor.
    f.selector->DoKeyDown(*std::make_unique<std::uint16_t>(std::uint16_t(0x1B)), {});
    EXPECT_EQ(f.Shown(), "23:59:30") << "Escape returns to the last SetTime";
}

TEST(TimeSelector, TabOrderOfTheFields)
{
    // from and to index the fields array below. Without seconds, Tab swaps between 0 and 1; with
    // them it runs 0, 1, 2 and back to 0, and Shift reverses it.
    const struct {
        bool seconds;
        int from;
        bool shift;
        int to;
    } cases[] = {{false, 1, false, 0}, {false, 0, true, 1}, {false, 0, false, 1}, {true, 0, false, 1},
                 {true, 1, false, 2}, {true, 2, false, 0}, {true, 0, true, 2}, {true, 2, true, 1}};
    for (const auto& c : cases) {
        SelectorFixture f(c.seconds);
        f.selector->SetTime(rtl::EncodeTime(1, 2, 3, 0));
        TBrakvelLabel* fields[] = {f.selector->HourField, f.selector->MinuteField, f.selector->SecondField};
        f.ClickField(fields[c.from]);
        f.KeyToField(Qt::Key_Tab, c.shift ? Qt::ShiftModifier : Qt::NoModifier);
        EXPECT_EQ(f.Focused(), fields[c.to]) << c.seconds << c.from << c.shift;
        EXPECT_TRUE(fields[c.to]->Editing);
        EXPECT_FALSE(fields[c.from]->Editing);
    }
}

TEST(TimeSelector, TypedValuesOutsideTheClockOrNotNumbersKeepTheOldOne)
{
    // 60 and 24 are the first values past the end of their fields. "07" is accepted and shown
    // again without its zero.
    const struct {
        int field;
        const char* typed;
        const char* shown;
    } cases[] = {{1, "15", "8:15"}, {1, "ab", "8:30"}, {1, "60", "8:30"}, {0, "24", "8:30"}, {0, "07", "7:30"}};
    for (const auto& c : cases) {
        SelectorFixture f(false);
        f.selector->SetTime(rtl::EncodeTime(8, 30, 0, 0));
        TBrakvelLabel* field = c.field == 0 ? f.selector->HourField : f.selector->MinuteField;
        f.ClickField(field);
        field->SelectAll();
        ControlHost::Type(f.Editor(), c.typed);
        f.KeyToField(Qt::Key_Tab);
        EXPECT_EQ(f.Shown(), c.shown) << c.typed;
        // Rejected text must not hold the user in the field either.
        EXPECT_NE(f.Focused(), field) << "Tab moved on";
    }
}

TEST(TimeSelector, FieldsEnteredBeforeAnyTimeStillStep)
{
    SelectorFixture f(false);
    f.ClickField(f.selector->HourField);
    // No SetTime has run here, so entering the field must connect the arrows by itself. Stepping
    // then starts from 0:00.
    EXPECT_FALSE(f.selector->UpDown->OnChange.IsEmpty());
    f.Arrow(true);
    EXPECT_EQ(f.Shown(), "1:00");
}

TEST(UpDown, StepsWithinItsLimits)
{
    ControlHost h;
    auto* upDown = new TBrakvelUpDown(h.root);
    upDown->SetLeft(0);
    upDown->SetTop(0);
    int changes = 0;
    // The unary plus turns the lambda into a plain function pointer, which receives the address of
    // the counter as its first argument.
    upDown->OnChange = rtl::TNotifyEvent(&changes, +[](int* n, rtl::TObject*) { ++*n; });
    upDown->Position = 10;
    // 10 is the top of the default range, so the up arrow neither moves the position nor reports a
    // change.
    h.Click({7, 3});
    EXPECT_EQ(upDown->Position, 10);
    EXPECT_EQ(changes, 0);
    h.Click({7, 17});
    EXPECT_EQ(upDown->Position, 9);
    EXPECT_EQ(changes, 1);
    upDown->Position = 8;
    // Lowering the limit pulls the position from 8 down to 5, whereas a position set above the
    // limit is dropped. Neither reports a change, so the count stays at 1.
    upDown->SetMax(5);
    EXPECT_EQ(upDown->Position, 5);
    upDown->SetPosition(7);
    EXPECT_EQ(upDown->Position, 5) << "outside the limits is ignored";
    EXPECT_EQ(changes, 1);
    ASSERT_NE(upDown->Glyph, nullptr);
    EXPECT_EQ(upDown->Glyph->size(), QSize(15, 20));
}
