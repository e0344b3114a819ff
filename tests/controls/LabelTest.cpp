/*
 * Checks a label that can be edited in place: its geometry and painted pixels, the copying of its
 * settings and the way typed text reaches its caption. LabelFixture adds labels to a control host;
 * a click on an editable one opens an editor widget, and keys then go to that widget instead of
 * the label. Tab or a loss of focus moves the text into Caption, while Escape drops it. OnChange
 * collects the accepted captions in the fixture.
 */
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelParLabel.h"
#include "controls/InplaceEdit.h"
#include "tests/controls/ControlHost.h"

#include <QPen>

#include <gtest/gtest.h>

using bkv::controls::TBrakvelLabel;

namespace {

struct LabelFixture : ControlHost {
    TBrakvelLabel* Add(rtl::TRect bounds, const QString& caption, int tabOrder = 0)
    {
        auto* label = new TBrakvelLabel(root);
        label->SetBounds(bounds);
        label->SetCaption(caption);
        label->Editable = true;
        label->TabOrder = tabOrder;
        // Connected after the caption is set, so the starting text cannot end up among the
        // recorded changes.
        label->OnChange = rtl::TNotifyEvent(this, &LabelFixture::Changed);
        return label;
    }
    // The caption is read while the event runs, so a recorded text also proves that Caption was
    // updated before the event fired. The cast is unchecked: connect this handler to labels only.
    void Changed(rtl::TObject* sender) { changed.push_back(static_cast<TBrakvelLabel*>(sender)->Caption); }
    // The cast adjusts no pointer, so it is valid only as long as Editor() yields the address of
    // the QWidget itself.
    QWidget* EditorOf(TBrakvelLabel* label) { return reinterpret_cast<QWidget*>(label->Editor()); }
    // How many pixels of the label's rectangle are not the background.
    int Marked(TBrakvelLabel* label, QRgb background = qRgb(255, 255, 255))
    {
        label->Invalidate();
        host->Repaint();
        const QImage picture = host->grab().toImage();
        // Right and Bottom are exclusive. The rectangle serves directly as pixel positions, which
        // needs a picture with one pixel per unit.
        const rtl::TRect r = label->GetAbsoluteRect();
        int marked = 0;
        for (int x = r.Left; x < r.Right; ++x)
            for (int y = r.Top; y < r.Bottom; ++y)
                marked += picture.pixel(x, y) != background;
        return marked;
    }
    std::vector<QString> changed;
};

} // namespace

TEST(Label, DefaultsGeometryAndBorder)
{
    LabelFixture f;
    auto* label = new TBrakvelLabel(f.root);
    EXPECT_EQ(label->GetHeight(), 21);
    EXPECT_EQ(label->KindCode, 16);
    EXPECT_FALSE(label->Clip);
    EXPECT_EQ(label->Format.Flags, 0x5000u);
    label->SetWidth(100);
    // Setting a colour is enough to create the pen, with width 1, but the border width is still 0
    // and so nothing is drawn.
    label->SetBorderColor(rtl::clBlue);
    ASSERT_TRUE(label->BorderPen);
    EXPECT_EQ(label->BorderPen->width(), 1);
    EXPECT_EQ(f.Marked(label), 0) << "no border at width 0";
    label->SetBorderWidth(2);
    EXPECT_EQ(label->BorderPen->width(), 2);
    // A border of 2 takes 2 off both sizes of the 100 by 21 label. The text starts 2 further in
    // and loses 7 across but 4 down.
    EXPECT_EQ(label->BorderRect(), QRectF(0, 0, 98, 19));
    EXPECT_EQ(label->TextRect(), QRectF(2, 2, 93, 17));
    EXPECT_GT(f.Marked(label), 0);
    label->SetBorderWidth(0);
    EXPECT_EQ(label->BorderPen->width(), 2) << "below 1 keeps the pen";

    auto* par = new TBrakvelParLabel(f.root, 462, 3, 17);
    EXPECT_EQ(par->KindCode, 22);
    EXPECT_EQ(par->ParNumber, 17);
    // Switched on so that the refusal below comes from the class and not from a label that cannot
    // be edited.
    par->Editable = true;
    EXPECT_FALSE(par->startsEditOnFocus()) << "only the plain label edits on focus";
}

TEST(Label, PlaceholderShowsOnlyWhileTheCaptionIsEmpty)
{
    LabelFixture f;
    auto* label = f.Add({0, 0, 100, 21}, "");
    label->Editable = false;
    EXPECT_EQ(f.Marked(label), 0) << "both empty: background only";
    label->EmptyText = "Empty";
    label->SetFontColor(rtl::clRed);
    EXPECT_GT(f.Marked(label), 0);
    // Marked has just repainted the host, so this picture shows the placeholder. One pixel of pure
    // red is enough; blended edge pixels do not match.
    const QImage picture = f.host->grab().toImage();
    bool red = false;
    for (int x = 0; x < 100; ++x)
        for (int y = 0; y < 21; ++y)
            red = red || picture.pixel(x, y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red) << "the placeholder is drawn in the font colour";
}

TEST(Label, CaptionSettingsAndCopies)
{
    LabelFixture f;
    auto* label = f.Add({0, 0, 100, 21}, "abc");
    label->SetCaption("ABC");
    EXPECT_EQ(label->Caption, "ABC");
    // 7 is not kept and reads back as 0; the 1 set next is the value that the copy has to take
    // over.
    label->SetAlignment(7);
    EXPECT_EQ(label->GetAlignment(), 0);
    label->SetAlignment(1);
    label->SetNoWrap(false);
    label->SetRounded(true);
    label->EmptyText = "none";

    auto* copy = new TBrakvelLabel(f.root);
    copy->Assign(label);
    EXPECT_EQ(copy->Caption, "ABC");
    EXPECT_EQ(copy->GetAlignment(), 1);
    EXPECT_FALSE(copy->GetNoWrap());
    EXPECT_TRUE(copy->GetNoClip());
    EXPECT_TRUE(copy->RoundedBackground);
    EXPECT_TRUE(copy->Options.Contains(coTransparent));
    EXPECT_EQ(copy->EmptyText, "none");
    EXPECT_TRUE(copy->Editable);
    EXPECT_EQ(copy->OnChange, label->OnChange);
}

TEST(Label, EditingInPlaceTakesTheTextWithItsCase)
{
    LabelFixture f;
    auto* label = f.Add({20, 30, 120, 51}, "abc");
    f.Click({25, 35});
    ASSERT_TRUE(label->Editing);
    QWidget* editor = f.EditorOf(label);
    ASSERT_TRUE(editor && editor->isVisible());
    EXPECT_EQ(editor->parentWidget(), &f.window);
    // The editor is a child of the window, so its position is in window coordinates: 10 to the
    // right of and 20 below the label's position in the host. Its size stays 100 by 21.
    EXPECT_EQ(editor->geometry(), QRect(30, 50, 100, 21));
    EXPECT_EQ(f.host->FocusedControl, label);

    // Without the selection the typed text would be added to the old caption, as the next test
    // shows with "one1".
    label->SelectAll();
    ControlHost::Type(editor, "ABC");
    ControlHost::Key(editor, Qt::Key_Tab);
    EXPECT_FALSE(label->Editing);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(label->Caption, "ABC");
    EXPECT_EQ(f.changed, std::vector<QString>{"ABC"}) << "a change of case is a change";

    f.Click({25, 35});
    label->SelectAll();
    ControlHost::Type(editor, "typed");
    ControlHost::Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(label->Editing);
    EXPECT_EQ(label->Caption, "ABC") << "Escape drops the typed text";
    // Still the one change from the Tab above: neither reopening the editor nor Escape reports
    // anything.
    EXPECT_EQ(f.changed.size(), 1u);
}

TEST(Label, TabMovesOnToTheNextEditableLabel)
{
    LabelFixture f;
    auto* first = f.Add({0, 0, 60, 21}, "one", 1);
    auto* second = f.Add({70, 0, 130, 21}, "two", 2);
    auto* alone = f.Add({0, 40, 60, 61}, "alone", 0);
    f.Click({5, 5});
    ControlHost::Type(f.EditorOf(first), "1");
    ControlHost::Key(f.EditorOf(first), Qt::Key_Tab);
    EXPECT_EQ(first->Caption, "one1");
    EXPECT_FALSE(first->Editing);
    EXPECT_TRUE(second->Editing);
    EXPECT_EQ(f.host->FocusedControl, second);
    ASSERT_TRUE(f.EditorOf(second));
    EXPECT_TRUE(f.EditorOf(second)->isVisible());

    // This label has tab order 0, unlike the other two, so Tab has to close its editor and open no
    // other.
    f.Click({5, 45});
    ASSERT_TRUE(alone->Editing);
    ControlHost::Key(f.EditorOf(alone), Qt::Key_Tab);
    EXPECT_FALSE(alone->Editing);
    EXPECT_FALSE(first->Editing);
    EXPECT_FALSE(second->Editing) << "tab order 0 ends the editing without moving on";
}

TEST(Label, LosingTheFocusAcceptsTheText)
{
    LabelFixture f;
    auto* label = f.Add({0, 0, 60, 21}, "old");
    auto* other = f.Add({0, 40, 60, 61}, "other");
    // Not editable, so the click below takes the focus away without starting a new edit, and no
    // key is involved in accepting the text.
    other->Editable = false;
    f.Click({5, 5});
    label->SelectAll();
    ControlHost::Type(f.EditorOf(label), "new");
    f.Click({5, 45});
    EXPECT_FALSE(label->Editing);
    EXPECT_EQ(label->Caption, "new");
}
