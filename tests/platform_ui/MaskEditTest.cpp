/*
 * Checks how an edit mask is turned into a Qt input mask, what text an edit reports with and
 * without a mask, and when typing is allowed. The translation is tested as a plain function on a
 * table; the other tests set masks and texts on real edits or send them keys.
 */
#include "platform/ui/MaskEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

namespace {

struct MaskCase {
    const char* edit;
    // These replace ':' and '/' in the mask, so the results do not depend on the machine's locale.
    QChar time, date;
    const char* expected;
};

class LockedEdit : public ui::TCustomMaskEdit {
public:
    bool EditCanModify() const override { return false; }
};

void Type(QWidget& w, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&w, &press);
}

} // namespace

TEST(MaskEdit, TranslatesPlatformMasks)
{
    // The meanings of 9 and 0 swap: 9 is an optional digit here and 0 in Qt, so "99/00" becomes
    // "00/99". Letters that are plain text here but mask characters in Qt, such as H, are escaped,
    // and so is a separator like '!'. The save field is dropped, and a missing blank character
    // becomes '_'.
    const MaskCase cases[] = {
        {"", ':', '/', ""},
        {"!99/99/00;1;_", ':', '/', "00/00/99;_"},
        {"!99/99/00;1;_", ':', '-', "00-00-99;_"},
        {"!90:00;1;_", '.', '/', "09.99;_"},
        {"LLL;0;*", ':', '/', "AAA;*"},
        {"lAaCc", ':', '/', "aNnXx;_"},
        {">L<l<>L", ':', '/', ">A<a!A;_"},
        {"\\A9", ':', '/', "\\A0;_"},
        {"H-9 x", ':', '/', "\\H-0 \\x;_"},
        {"#99", ':', '/', "#00;_"},
        {"(999) 000-0000;0;_", ':', '/', "(000) 999-9999;_"},
        {"00:00", '!', '/', "99\\!99;_"},
    };
    for (const MaskCase& c : cases)
        EXPECT_EQ(ui::TranslateEditMask(c.edit, c.time, c.date), QString(c.expected)) << c.edit;
}

TEST(MaskEdit, TextKeepsLiteralsOnlyWhenTheMaskSaysSo)
{
    ui::TCustomMaskEdit saved;
    saved.SetEditMask("00:00;1;_");
    saved.SetText("1234");
    ui::TCustomMaskEdit bare;
    bare.SetEditMask("00:00;0;_");
    bare.SetText("1234");
    ui::TCustomMaskEdit partial;
    partial.SetEditMask("(000) 000;0;_");
    partial.SetText("12");
    ui::TCustomMaskEdit plain;
    plain.SetText("free text");

    // The time separator comes from the system, so it is read from the shown text, where it
    // follows the two hour digits.
    const QChar sep = saved.displayText()[2];
    EXPECT_EQ(saved.Text(), QString("12") + sep + "34");
    EXPECT_EQ(bare.Text(), "1234");
    EXPECT_EQ(partial.Text(), "12");
    EXPECT_EQ(plain.Text(), "free text");
    // Setting the text from code does not count as a change by the user.
    EXPECT_FALSE(plain.Modified());
}

TEST(MaskEdit, ReadOnlyWhileItMayNotChange)
{
    LockedEdit locked;
    // Code may still set the text of a locked edit; the refusal applies to typing.
    locked.SetText("abc");
    ui::TCustomMaskEdit open;
    Type(locked, Qt::Key_X, "x");
    Type(open, Qt::Key_X, "x");
    EXPECT_TRUE(locked.isReadOnly());
    EXPECT_EQ(locked.Text(), "abc");
    EXPECT_EQ(open.Text(), "x");
    EXPECT_TRUE(open.Modified());
    EXPECT_FALSE(locked.Modified());
}
