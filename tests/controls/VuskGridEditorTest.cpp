/*
 * Feeds synthetic key, mouse and clipboard input to the grid's in-place editor and checks the
 * editor's text, its drop-down and what is written back to the row. A test picks the editor kind
 * of column 1, calls Open, sends events and compares the recorded "row name=value" strings.
 * Opening takes two steps: ShowEditor makes the grid ask EditText for content, and a posted event
 * then brings the drop-down. Item count, monitor area and custom panel therefore have to be set
 * before Open.
 */
#include "VuskGridFixture.h"

#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupHost.h"
#include "controls/VuskPopupListBox.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/ModalResult.h"
#include "platform/ui/ScreenSources.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Pick-list entries carry objects the test can recognise.
struct Choice : rtl::TObject {
    explicit Choice(int id) : id(id) {}
    int id;
};

class VuskGridEditor : public VuskGridFixture {
protected:
    void SetUp() override
    {
        VuskGridFixture::SetUp();
        // Rows must exist before MoveColRow can go to row 1; grid row 0 is the header.
        Fill({"a", "b"});
        grid.SetOptions(grid.Options() + ui::TGridOptions{ui::goEditing});
        grid.OnGetBoundEditText = TVuskDrawGrid::TGetBoundEditEvent(this, &VuskGridEditor::EditText);
        grid.OnSetBoundEditText = TVuskDrawGrid::TSetBoundEditEvent(this, &VuskGridEditor::Written);
        grid.GetGridColumn(1)->EditControl = cecListBox;
        grid.MoveColRow(1, 1, true, true);
        grid.SaveSelection();
    }
    void TearDown() override
    {
        // The monitor source is global, so a test that replaced it must not leave it to the next
        // one.
        ui::SetMonitorAreaSource({});
        VuskGridFixture::TearDown();
    }
    // The application fills the pick list while the grid asks for the editor's text.
    void EditText(QWidget*, TVuskColumn*, void*, QString&)
    {
        TVuskGridInplaceEdit* editor = grid.GetInplaceEditor();
        // The grid asks again on later openings. Without this, the run with 20 items would begin
        // with the 3 items of the run before.
        editor->PickList->Items().Clear();
        // Items past the four names get made-up ones, such as "item 4", and the four objects
        // repeat, so item 5 carries choices[1].
        for (int i = 0; i < itemCount; ++i)
            editor->PickList->Items().AddObject(i < int(names.size()) ? names[i] : QStringLiteral("item %1").arg(i),
                                                &choices[i % 4]);
        // Given on each request, because the editor's pointer is expected to be null again once a
        // custom drop-down has closed.
        if (custom)
            editor->CustomDropDown = custom;
    }
    void Written(QWidget*, TVuskColumn*, void* ptr, const QString& value)
    {
        // The value is recorded but not stored in the row, so the part before the equals sign
        // stays the name the row was filled with.
        writes.push_back(static_cast<RowItem*>(ptr)->name + "=" + value);
    }
    // Opens the editor on the current cell and lets the posted drop-down arrive.
    TVuskGridInplaceEdit* Open()
    {
        grid.ShowEditor();
        // For a custom drop-down this call does not return until the panel has closed: its event
        // loop runs inside.
        QCoreApplication::sendPostedEvents();
        return grid.GetInplaceEditor();
    }

    std::vector<QString> names{QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("bear"),
                               QStringLiteral("amber")};
    Choice choices[4]{Choice(0), Choice(1), Choice(2), Choice(3)};
    int itemCount = 4;
    QWidget* custom = nullptr;
    std::vector<QString> writes;
};

TEST_F(VuskGridEditor, TypingFiltersTheListAndEnterWritesTheTextAndObject)
{
    TVuskGridInplaceEdit* editor = Open();
    ASSERT_TRUE(editor->ListVisible);
    EXPECT_TRUE(editor->PickList->isVisible());
    Key(editor, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    Key(editor, Qt::Key_E, Qt::NoModifier, QStringLiteral("e"));
    EXPECT_EQ(editor->text(), QStringLiteral("be"));
    EXPECT_EQ(editor->PickList->ShownCount(), 3); // beta, bear, amber hold "be"
    // Item indices count in the unfiltered list: beta is 1 there, though it is the first of the
    // three entries shown.
    EXPECT_EQ(editor->PickList->GetItemIndex(), 1);
    Key(editor, Qt::Key_Down);
    EXPECT_EQ(editor->PickList->GetItemIndex(), 2);
    EXPECT_EQ(editor->text(), QStringLiteral("be")); // arrows move in the list only
    Key(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_FALSE(grid.EditorMode());
    // Item 2 was added with choices[2]. The object and the written text come from the list entry,
    // not from the typed "be".
    ASSERT_EQ(editor->PickedObject, &choices[2]);
    EXPECT_EQ(writes, (std::vector<QString>{QStringLiteral("a=bear")}));
}

TEST_F(VuskGridEditor, EscapeClosesTheListWithoutAChangeAndIsNotDeliveredAgain)
{
    grid.SetEditState(0);
    TVuskGridInplaceEdit* editor = Open();
    Key(editor, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
    Key(editor, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_TRUE(writes.empty());
    EXPECT_EQ(grid.EditState(), 0);
}

TEST_F(VuskGridEditor, AltDownAndAltUpOpenAndCloseTheList)
{
    TVuskGridInplaceEdit* editor = Open();
    editor->CloseUp(false);
    // Called directly, not through Open, so the posted drop-down is not delivered here and the
    // list is still closed.
    grid.ShowEditor();
    editor->CloseUp(false); // a closed list closes nothing
    ASSERT_TRUE(grid.EditorMode());
    Key(editor, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(editor->ListVisible);
    // Index 3 is amber. Alt+Up accepts it as Enter would, while the CloseUp(false) calls above
    // wrote nothing.
    editor->PickList->SetItemIndex(3);
    Key(editor, Qt::Key_Up, Qt::AltModifier);
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_EQ(writes, (std::vector<QString>{QStringLiteral("a=amber")}));
}

TEST_F(VuskGridEditor, ARightReleaseInsideTheListAcceptsAndCtrlEnterInAnEllipsisCellDoesNothing)
{
    TVuskGridInplaceEdit* editor = Open();
    QWidget* view = editor->PickList->viewport();
    // Entries are 16 pixels high, so y = 21 falls in the second one, which covers 16 to 31.
    const QPoint second(5, 16 + 5);
    SendMouse(view, QEvent::MouseButtonPress, second);
    SendMouse(view, QEvent::MouseButtonRelease, second, Qt::RightButton);
    EXPECT_FALSE(editor->ListVisible);
    EXPECT_EQ(editor->PickedObject, &choices[1]);
    EXPECT_EQ(writes, (std::vector<QString>{QStringLiteral("a=beta")}));

    grid.GetGridColumn(1)->EditControl = cecText;
    grid.ShowEditor();
    ASSERT_TRUE(grid.EditorMode());
    // Switches the open editor itself, while the column stays cecText. Ctrl+Enter must leave this
    // editor open; the plain Enter after it shows that the editor still reacts to the key.
    editor->EditStyle = cecEllipsis;
    Key(editor, Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\r"));
    EXPECT_TRUE(grid.EditorMode());
    Key(editor, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_FALSE(grid.EditorMode());
}

TEST_F(VuskGridEditor, ListHeightFollowsTheItemsUpToEight)
{
    // The height is 16 pixels per entry plus 4: 3 * 16 + 4 = 52. Twenty entries are cut to eight,
    // 8 * 16 + 4 = 132.
    for (const auto& [count, height] : {std::pair{3, 52}, std::pair{20, 132}}) {
        itemCount = count;
        TVuskGridInplaceEdit* editor = Open();
        ASSERT_TRUE(editor->ListVisible) << count;
        EXPECT_EQ(editor->PickList->height(), height) << count;
        // Closed before the next turn, so that Open fills and sizes the list anew.
        editor->CloseUp(false);
    }
}

TEST_F(VuskGridEditor, AListThatWouldPassTheWorkAreaIsNarrowedAndOpensAboveAtTheBottom)
{
    names[0] = QString(80, QChar('W'));
    const QPoint corner = grid.viewport()->mapToGlobal(QPoint(grid.CellRect(1, 1).Left, grid.CellRect(1, 1).Top));
    // The area ends 200 pixels right of the cell's left edge and 20 below its top. Four entries of
    // 16 pixels do not fit below, but 200 pixels are free above.
    const QRect area(corner.x() - 100, corner.y() - 200, 300, 220);
    // The rectangle is captured by value because the source stays installed until TearDown, when
    // this function's locals are gone.
    ui::SetMonitorAreaSource([area] { return std::vector<ui::MonitorArea>{{area, area}}; });
    TVuskGridInplaceEdit* editor = Open();
    ASSERT_TRUE(editor->ListVisible);
    const int clientWidth = editor->PickList->width() - 2 * editor->PickList->frameWidth();
    // QRect's right() is the last column inside, hence the + 1. The client width comes to 200 - 32
    // = 168, however wide the 80 letters are.
    EXPECT_EQ(corner.x() + clientWidth, area.right() + 1 - 32);
    EXPECT_EQ(editor->PickList->y(), corner.y() - editor->PickList->height());
}

TEST_F(VuskGridEditor, PastingTurnsLineBreaksAndTabsIntoSpaces)
{
    grid.GetGridColumn(1)->EditControl = cecText;
    QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\n"));
    TVuskGridInplaceEdit* editor = Open();
    editor->setText(QString());
    // Cleared so that the flag checked below comes from the paste.
    editor->SetModified(false);
    Key(editor, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    // Characters are replaced one for one, so "\r\n" gives two spaces. The result has 7 characters
    // and the cursor ends behind the last.
    EXPECT_EQ(editor->text(), QStringLiteral("a b  c "));
    EXPECT_TRUE(editor->Modified());
    EXPECT_EQ(editor->cursorPosition(), 7);
}

TEST_F(VuskGridEditor, CustomDropDownStoresOnOkAndLeavesTheCellOnEscape)
{
    grid.GetGridColumn(1)->EditControl = cecCustomDropDown;
    QWidget panel;
    panel.resize(120, 80);
    custom = &panel;
    // Armed before Open, since it has to fire while Open is still waiting for the panel to close.
    QTimer::singleShot(5, [this] {
        TVuskGridInplaceEdit* editor = grid.GetInplaceEditor();
        ASSERT_NE(editor->DropDownHost, nullptr);
        EXPECT_EQ(editor->DropDownHost->width(), 121);
        editor->setText(QStringLiteral("picked"));
        editor->SetDropDownResult(ui::mrOk);
    });
    TVuskGridInplaceEdit* editor = Open();
    EXPECT_EQ(editor->DropDownHost, nullptr);
    EXPECT_EQ(editor->CustomDropDown, nullptr);
    // The panel is a local object. Left as a child of the host, it would be deleted by Qt together
    // with its parent.
    EXPECT_EQ(panel.parentWidget(), nullptr);
    EXPECT_FALSE(grid.EditorMode());
    EXPECT_EQ(writes, (std::vector<QString>{QStringLiteral("a=picked")}));

    QTimer::singleShot(5, [this] {
        TVuskGridInplaceEdit* editor = grid.GetInplaceEditor();
        ASSERT_NE(editor->DropDownHost, nullptr);
        // Sent to the panel and not to the editor, so the key must close the drop-down from there.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(custom, &escape);
    });
    Open();
    EXPECT_EQ(writes.size(), 1u);
}

TEST_F(VuskGridEditor, TheKeypadDecimalKeyTypesTheLocaleSeparator)
{
    grid.GetGridColumn(1)->EditControl = cecText;
    const QChar saved = rtl::DefaultFormatSettings().DecimalSeparator;
    rtl::DefaultFormatSettings().DecimalSeparator = ',';
    TVuskGridInplaceEdit* editor = Open();
    editor->UseLocaleDecimalSeparator = true;
    editor->setText(QString());
    Key(editor, Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("."));
    Key(editor, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    // The settings are shared by the whole process, so the old separator goes back before the
    // result is checked.
    rtl::DefaultFormatSettings().DecimalSeparator = saved;
    EXPECT_EQ(editor->text(), QStringLiteral(",."));
}

TEST_F(VuskGridEditor, TheTextLineIsCentredInHighCells)
{
    grid.GetGridColumn(1)->EditControl = cecText;
    grid.SetDefaultRowHeight(30);
    TVuskGridInplaceEdit* editor = Open();
    // The line is 16 pixels high. In a 30-pixel row it starts at (30 - 16) / 2 + 1 = 8, in an
    // 18-pixel row at (18 - 16) / 2 + 1 = 2.
    EXPECT_EQ(editor->TextRect().Top, 8);
    EXPECT_EQ(editor->TextRect().Bottom, 24);
    grid.HideEditor();
    grid.SetDefaultRowHeight(18);
    editor = Open();
    EXPECT_EQ(editor->TextRect().Top, 2);
    EXPECT_EQ(editor->TextRect().Bottom, 18);
}

} // namespace
