/*
 * Checks the info box above the editor's grids: where its areas lie in each view, how they react
 * to the mouse, how the memo is painted and how it is edited and stored. A mouse position is
 * turned into an area number, kept in FInfoHotArea with -1 for none, and both the painting and the
 * double-click act on that number. Tests that are not about hovering therefore set it directly.
 * The memo belongs to the version of the selected tree node, so a node is selected before a memo
 * is stored or painted.
 */
#include "EditorFoldersFixture.h"

#include "controls/VuskComboBox.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "localdb/DeviceRecords.h"
#include "localdb/TableMemos.h"
#include "platform/rtl/StringList.h"
#include "platform/db/Database.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace {

// The colour expected of the memo text while the mouse is over it.
const QColor HotMemo(119, 114, 99);
const QColor Silver(0xC0, 0xC0, 0xC0);

// Text is drawn smoothed: its fullest pixels come within a few steps of its colour.
testing::AssertionResult Near(const QColor& actual, const QColor& expected)
{
    // The distance is the largest difference in one channel, not the sum. Against (119, 114, 99),
    // a pixel (125, 110, 99) is 6 away and passes, while 9 in a single channel fails.
    const int distance = std::max({std::abs(actual.red() - expected.red()), std::abs(actual.green() - expected.green()),
                                   std::abs(actual.blue() - expected.blue())});
    if (distance <= 8)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << actual.name().toStdString() << " is not " << expected.name().toStdString();
}

class EditorInfoBox : public EditorFoldersFixture {
protected:
    void SetUp() override
    {
        EditorFoldersFixture::SetUp();
        // Messages are answered with OK, so a refused store can show its message and return.
        Answer(mrOk);
    }
    void TearDown() override
    {
        // The source set by the hover test refers to the window, so it is dropped before the base
        // class takes the window down.
        ui::SetCursorPosSource({});
        EditorFoldersFixture::TearDown();
    }
    // The first device under the devices folder. The cast is not checked: it relies on that child
    // being a device node.
    TNodeDBDevice* DeviceNode() const { return static_cast<TNodeDBDevice*>(window->FRootDevices->Children->GetNode(0)); }
    TDefGroup* Heating() const { return Row(2)->Group; }
    int Width() const { return window->boxCustom->width(); }
    // The darkest pixel of the box's memo area: the memo's colour where a glyph covers it fully
    // (its edges are blended with the white behind it); white when nothing is drawn.
    QColor DarkestMemoPixel() const
    {
        // grab() renders the box on the spot, so a changed hot area or memo id shows without
        // waiting for a repaint, and the window need not be visible.
        const QImage picture = window->boxCustom->grab().toImage();
        const rtl::TRect area = window->GetInfoBoxAreaRect(window->FViewMode, 0);
        QColor darkest(Qt::white);
        // Right and Bottom lie just outside the area, so the loops stop before them and take in no
        // pixel of a neighbouring area.
        for (int y = area.Top; y < area.Bottom; ++y)
            for (int x = area.Left; x < area.Right; ++x)
                if (const QColor pixel(picture.pixel(x, y)); pixel.lightness() < darkest.lightness())
                    darkest = pixel;
        return darkest;
    }
    bool TimerRuns() const { return ui::WindowTimerRunning(window.get(), TfrmAppSetup::InfoBoxTimer); }
};

TEST_F(EditorInfoBox, AreasPerView)
{
    // Positions are derived from the real width, since the areas in views 7 and 3 move with it;
    // view 5 uses fixed columns.
    const int w = Width();
    const int m = w / 2;
    struct TCase {
        std::int32_t mode;
        QPoint at;
        int area;
    };
    // Having a rectangle does not make an area hot. In view 5 the point (145, 20) lies in area 2,
    // which runs from 141 to 150, yet gives -1; in view 3 the same holds for w - 100 in area 1. In
    // view 7 the height decides as well: at x = 5 the memo is hit at y = 20, but nothing at y = 5.
    for (const TCase& c : {TCase{7, {5, 20}, 0}, TCase{7, {w - 100, 20}, -1}, TCase{7, {m + 5, 5}, 2},
                           TCase{7, {5, 5}, -1}, TCase{5, {150, 20}, 0}, TCase{5, {145, 20}, -1},
                           TCase{5, {10, 20}, -1}, TCase{5, {160, 5}, -1}, TCase{3, {5, 20}, 0},
                           TCase{3, {w - 100, 20}, -1}, TCase{3, {5, 5}, -1}, TCase{2, {5, 20}, -1}}) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.at.x() << "," << c.at.y());
        window->FViewMode = c.mode;
        EXPECT_EQ(window->InfoBoxAreaAt(c.at), c.area);
    }
    // Area 3 is where the version itself stands, to the right of its label in area 2; its width of
    // 64 is also that of the chooser.
    const rtl::TRect compatible = window->GetInfoBoxAreaRect(7, 3);
    EXPECT_GT(compatible.Left, m + 100) << "after the label";
    EXPECT_EQ(compatible.Width(), 64);
    EXPECT_EQ(window->GetInfoBoxAreaRect(5, 2), (rtl::TRect{141, 14, 150, window->boxCustom->height()}));
    EXPECT_EQ(window->GetInfoBoxAreaRect(3, 1), (rtl::TRect{w - 160, 14, w, window->boxCustom->height()}));
    // An area that a view does not have is an empty rectangle, so callers need no separate check
    // of the view.
    EXPECT_EQ(window->GetInfoBoxAreaRect(3, 2), rtl::TRect{});
    EXPECT_EQ(window->GetInfoBoxAreaRect(2, 0), rtl::TRect{});
}

TEST_F(EditorInfoBox, HoverRunsTheTimerOnlyWhileAnAreaIsHot)
{
    // Timer ticks come only from Advance, which makes the moment of the tick exact.
    sys::TestClock clock;
    window->FViewMode = 7;
    window->boxCustomMouseMove(window->boxCustom, {}, Width() / 2 + 5, 5);
    EXPECT_EQ(window->FInfoHotArea, 2);
    EXPECT_TRUE(TimerRuns());
    window->boxCustomMouseMove(window->boxCustom, {}, 5, 5);
    EXPECT_EQ(window->FInfoHotArea, -1);
    EXPECT_FALSE(TimerRuns());

    // Leaving upward without a further move: the next tick clears the area.
    window->boxCustomMouseMove(window->boxCustom, {}, 5, 20);
    ASSERT_EQ(window->FInfoHotArea, 0);
    // Puts the cursor 10 pixels above the box without sending a mouse move, so only the timer can
    // find out that it has left.
    ui::SetCursorPosSource([this] { return window->boxCustom->mapToGlobal(QPoint(5, -10)); });
    // The period is 100 ms: at 99 the area is still hot, and one more millisecond brings the tick
    // that clears it and stops the timer.
    clock.Advance(99);
    EXPECT_EQ(window->FInfoHotArea, 0);
    clock.Advance(1);
    EXPECT_EQ(window->FInfoHotArea, -1);
    EXPECT_FALSE(TimerRuns());

    // View 2 has no areas, so the same point that was hot in view 7 starts nothing.
    window->FViewMode = 2;
    window->boxCustomMouseMove(window->boxCustom, {}, 5, 20);
    EXPECT_EQ(window->FInfoHotArea, -1);
    EXPECT_FALSE(TimerRuns());
}

TEST_F(EditorInfoBox, TheMemoIsPaintedHotBlackOrSilver)
{
    Select(AppNode(5));
    // The text must be stored first: with an empty memo the area stays white and none of the
    // colours could be found.
    ASSERT_TRUE(window->StoreInfoBoxMemo(QStringLiteral("Eerste uitgave van de regeling")));
    window->FInfoHotArea = 0;
    EXPECT_TRUE(Near(DarkestMemoPixel(), HotMemo));
    window->FInfoHotArea = -1;
    EXPECT_TRUE(Near(DarkestMemoPixel(), Qt::black));

    // A version without memo draws what the line holds in silver.
    window->SourceVersion()->MemoID = 0;
    EXPECT_TRUE(Near(DarkestMemoPixel(), Silver));
}

TEST_F(EditorInfoBox, TheDeviceViewShowsTypeKernelAndSeparator)
{
    Select(DeviceNode());
    const QImage picture = window->boxCustom->grab().toImage();
    // x = 145 lies in the middle of the strip from 141 to 150 that separates the two columns in
    // this view.
    EXPECT_EQ(QColor(picture.pixel(145, 30)), QColor(216, 214, 199)) << "the separator";
    // Counts dark pixels and asks for more than a handful, so the check does not depend on the
    // font. The columns end before 140, which keeps the separator at 141 out of the count.
    int inked = 0;
    for (int y = 30; y < 44; ++y)
        for (int x = 60; x < 140; ++x)
            inked += QColor(picture.pixel(x, y)).lightness() < 100;
    EXPECT_GT(inked, 10) << "the kernel version beside its label, in the left column";
}

TEST_F(EditorInfoBox, MemosAreStoredWithTheirVersionOrNotAtAll)
{
    // The memo hangs on a version, so the group is given one before its case runs.
    Heating()->Versions.AddVersion(V100);
    // Each case selects its node and then reads the memo id back from the database, by a fresh
    // load or a query, so a change made only in the window's own objects does not pass.
    struct TCase {
        const char* name;
        std::function<void()> show;
        std::function<std::int32_t()> storedMemoID; // as the file has it now
    };
    const TCase cases[] = {
        {"group",
         [&] { Select(GroupNode(AppNode(5), 2)); },
         [&] {
             TTableGroups groups(sysDB->Database.get());
             groups.Load();
             return static_cast<TDefGroup*>(groups.FindByID(1001))->Versions.Entry(0)->MemoID;
         }},
        {"device",
         [&] { Select(DeviceNode()); },
         [&] {
             return Rows(QStringLiteral("SELECT FK_MemoID FROM DeviceVersions WHERE ID = %1")
                             .arg(window->FCurrentDeviceVersion->ID))
                 .value(0)
                 .toInt();
         }},
        {"application",
         [&] { Select(AppNode(5)); },
         [&] {
             TTableApplications applications(sysDB->Database.get());
             applications.Load();
             TVersionsList& versions = static_cast<TDefApplication*>(applications.FindByID(5))->Versions;
             return versions.Find(window->SourceVersion()->Version)->MemoID;
         }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The refusal further down is compared with the whole list of messages, so those of the
        // previous case must be gone.
        shown.clear();
        c.show();
        ASSERT_TRUE(window->StoreInfoBoxMemo(QStringLiteral("Omschrijving")));
        const std::int32_t memo = c.storedMemoID();
        ASSERT_NE(memo, 0);
        EXPECT_EQ(Rows(QStringLiteral("SELECT Memo FROM Memos WHERE MemoID = %1").arg(memo)),
                  QStringList{QStringLiteral("Omschrijving")});
        EXPECT_EQ(window->FVersionInfoLine2, QStringLiteral("Omschrijving"));

        // The second store has to fail as a whole. The database is made writable again right after
        // it, as the next case must be able to store its memo.
        sysDB->Database->ReadOnly = true;
        EXPECT_FALSE(window->StoreInfoBoxMemo(QStringLiteral("Anders")));
        sysDB->Database->ReadOnly = false;
        EXPECT_EQ(shown, QStringList{CoreText(98903)});
        // After the refusal the old memo must stand in three places: the version's row in the
        // file, the loaded memos and the line in the box. A half-done store would leave them
        // disagreeing.
        EXPECT_EQ(c.storedMemoID(), memo);
        EXPECT_EQ(sysDB->Memos->FindMemo(memo)->DecodedMemo(), QStringLiteral("Omschrijving"));
        EXPECT_EQ(window->FVersionInfoLine2, QStringLiteral("Omschrijving"));
    }
}

TEST_F(EditorInfoBox, ADoubleClickOnTheCompatibleVersionOffersTheGroupsVersions)
{
    // Two versions are added before the node is selected; they are the two entries expected in the
    // chooser.
    for (std::uint32_t v : {V100, V110})
        Heating()->Versions.AddVersion(v);
    Select(GroupNode(AppNode(5), 2));
    window->show();
    window->FInfoHotArea = 2;
    // The list drops down on the release that ends the double-click, which would close it if
    // it had opened on the press.
    const QPointF at(window->GetInfoBoxAreaRect(7, 2).Left + 5, 5);
    // Press and release are sent as separate events to the box, so the state between them can be
    // checked: the chooser is already visible, but its list is still closed.
    QMouseEvent doubleClick(QEvent::MouseButtonDblClick, at, window->boxCustom->mapToGlobal(at), Qt::LeftButton,
                            Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->boxCustom, &doubleClick);
    EXPECT_TRUE(window->cboSelector->isVisible());
    EXPECT_FALSE(window->cboSelector->DroppedDown());
    EXPECT_EQ(window->cboSelector->Items().Count(), 2);
    EXPECT_EQ(window->cboSelector->width(), 64);
    QMouseEvent release(QEvent::MouseButtonRelease, at, window->boxCustom->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(window->boxCustom, &release);
    EXPECT_TRUE(window->cboSelector->DroppedDown());
    window->cboSelector->SetDroppedDown(false);
    // Setting the index is followed by a direct call of the click handler, which is what stores
    // the choice. Index 0 is V100, the lower of the two versions.
    window->cboSelector->SetItemIndex(0);
    window->cboSelectorClick(window->cboSelector);
    ASSERT_NE(window->FParsInfoList->CurrentVersion, nullptr);
    EXPECT_EQ(window->FParsInfoList->CurrentVersion->MappedVersion, V100) << "the chosen version's word is stored";

    // The chooser is hidden first, so that it would be noticed if a double-click on the memo area
    // brought it up again.
    window->cboSelector->hide();
    window->FInfoHotArea = 0;
    window->boxCustomDblClick(window->boxCustom);
    EXPECT_TRUE(window->cboSelector->isHidden());
    EXPECT_EQ(window->txtAppMemo->toPlainText(), QString()) << "a version without memo starts empty";
}

// A narrow window leaves the date line no room in its half: the compatible version's label
// (and its hot area and chooser) moves after it instead of lying over it.
TEST_F(EditorInfoBox, TheCompatibleVersionLabelStartsAfterTheDateLine)
{
    Heating()->Versions.AddVersion(V100);
    Select(GroupNode(AppNode(5), 2));
    ASSERT_FALSE(window->FVersionInfoLine1.isEmpty());
    // Measured with the box's own font, so the widths below suit whatever font the test runs with.
    const int dateLine = QFontMetrics(window->boxCustom->font()).horizontalAdvance(window->FVersionInfoLine1);
    // The second width is too narrow by design. A date line of 300 gives a box of 560 whose middle
    // is 280, so a label placed there would cover the last 20 pixels of the date.
    for (const int width : {830, 2 * dateLine - 40}) {
        SCOPED_TRACE(width);
        window->boxCustom->resize(width, window->boxCustom->height());
        const rtl::TRect label = window->GetInfoBoxAreaRect(7, 2);
        EXPECT_GT(label.Left, dateLine);
        EXPECT_GE(label.Left, width / 2);
        // The date's area ends exactly where the label begins, leaving neither a gap nor an
        // overlap; only the label's side reacts to the mouse, as the next two checks show.
        EXPECT_EQ(window->GetInfoBoxAreaRect(7, 1).Right, label.Left);
        EXPECT_EQ(window->InfoBoxAreaAt({label.Left + 2, 5}), 2);
        EXPECT_EQ(window->InfoBoxAreaAt({dateLine - 2, 5}), -1);
    }
}

TEST_F(EditorInfoBox, ADoubleClickOnTheMemoEditsItAndStoresOnlyAKeptChange)
{
    // What showing the window posts is done before the user picks the application and double-clicks.
    window->show();
    QApplication::processEvents();
    Select(AppNode(5));
    QApplication::processEvents();
    ASSERT_NE(window->SourceVersion(), nullptr);
    QPlainTextEdit* memo = window->txtAppMemo;
    QString opened;
    // Double-clicks the memo area; while the memo is open, types `typed` and closes it with `key`.
    const auto edit = [&](const QString& typed, int key, QEvent::Type type) {
        // The double-click handler returns only after the memo is closed, so the typing is queued
        // beforehand and runs while the handler waits. Text, key and event type are captured by
        // value for that later moment.
        QTimer::singleShot(0, window.get(), [&, typed, key, type] {
            opened = memo->isVisible() ? memo->toPlainText() : QStringLiteral("(not shown)");
            // The cursor goes to the end so that the typed text is appended: the second edit makes
            // "Eerste uitgave kwijt" and not a text with the words in front.
            memo->moveCursor(QTextCursor::End);
            memo->insertPlainText(typed);
            QKeyEvent close(type, key, Qt::NoModifier);
            QApplication::sendEvent(memo, &close);
        });
        // A way out: if the key does not close the memo, it is hidden after 15 seconds, so the
        // test fails on its checks instead of waiting forever.
        QTimer::singleShot(15000, memo, [memo] { memo->hide(); });
        window->FInfoHotArea = 0;
        window->boxCustomDblClick(window->boxCustom);
        EXPECT_FALSE(memo->isVisible());
    };
    // Releasing F10 keeps the text. The memo opened empty, so this edit also creates the memo
    // record and gives the version its id.
    edit(QStringLiteral("Eerste uitgave"), Qt::Key_F10, QEvent::KeyRelease);
    EXPECT_EQ(opened, QString());
    const std::int32_t memoID = window->SourceVersion()->MemoID;
    ASSERT_NE(memoID, 0);
    EXPECT_EQ(sysDB->Memos->FindMemo(memoID)->DecodedMemo(), QStringLiteral("Eerste uitgave"));

    // Pressing Escape drops the edit: the version keeps the same memo id, and both the record and
    // the line in the box keep the first text.
    edit(QStringLiteral(" kwijt"), Qt::Key_Escape, QEvent::KeyPress);
    EXPECT_EQ(opened, QStringLiteral("Eerste uitgave"));
    EXPECT_EQ(window->SourceVersion()->MemoID, memoID);
    EXPECT_EQ(sysDB->Memos->FindMemo(memoID)->DecodedMemo(), QStringLiteral("Eerste uitgave"));
    EXPECT_EQ(window->FVersionInfoLine2, QStringLiteral("Eerste uitgave"));
}

} // namespace
