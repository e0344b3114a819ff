// Balloons and parameter lists on their own (no session).
#include "SynopticFixtures.h"

#include "client/ParameterDragObject.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuBalloon.h"
#include "views/synoptic/VisuLabel.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuPropertyLines.h"

#include <climits>

namespace {

using BalloonsAndLists = SynopticOffline;

// Checks balloons, which have a box, a tail and one inner control, and parameter lists, which have
// a row of cells under a header. A test either keeps the control on the stack or hands a new one
// to TPlaced, which can also paint it. Presses, drags and drops are fed in by direct calls, and
// the answers come back through callbacks, the selected part and the sizes. Much of it guards
// pointers: a part that is replaced, deleted or removed must no longer be the selected one.
QStringList PropertyCaptions(TVisuBase& control)
{
    rtl::TStringList lines;
    control.GetPropertyList(&lines);
    QStringList captions;
    for (int i = 0; i < lines.Count(); ++i)
        captions << lines[i];
    // The captions are copied out before the property items attached to the lines are released.
    FreePropertyItems(lines);
    return captions;
}

} // namespace

TEST_F(BalloonsAndLists, NewBalloonIsAGreyBoxWithAWhiteLabelAndATail)
{
    auto* balloon = new TVisuBalloon;
    balloon->SetLeftPx(20);
    balloon->SetTopPx(10);
    TPlaced placed(balloon, {240, 140});
    // The balloon's size covers box and tail: the box is 150 by 50, and the tail tip at y 80 makes
    // the whole 80 high.
    EXPECT_EQ(balloon->GetWidth(), 150);
    EXPECT_EQ(balloon->GetHeight(), 80);
    EXPECT_EQ(balloon->GetBWidth(), 150);
    EXPECT_EQ(balloon->GetBHeight(), 50);
    EXPECT_EQ(QPoint(balloon->TailPtX, balloon->TailPtY), QPoint(42, 80));
    EXPECT_EQ(balloon->ColorBG, 0x808080u);
    auto* label = dynamic_cast<TVisuLabel*>(balloon->Child());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Caption, QStringLiteral("New balloon"));
    EXPECT_EQ(label->FontColor, 0xFFFFFFu);
    EXPECT_EQ(balloon->GetChildType(), TVisuBase::KindLabel);

    const QImage image = placed.Grab("balloon_new");
    // Anchor 8 (the box's bottom edge, 10 pixels in) carries the tail down to (42, 80).
    EXPECT_EQ(balloon->TailAnchor(), 8);
    // Probes are in picture coordinates, so the balloon's position (20, 10) is added. Heights 60
    // and 72 lie below the 50 pixel box, where only the tail can colour a pixel.
    EXPECT_TRUE(NearColor(image, {20 + 27, 10 + 60}, QColor(128, 128, 128))) << "inside the tail";
    EXPECT_TRUE(NearColor(image, {20 + 5, 10 + 72}, Qt::white)) << "beside the tail";
    EXPECT_TRUE(NearColor(image, {20 + 140, 10 + 40}, QColor(128, 128, 128))) << "the box";
}

TEST_F(BalloonsAndLists, TailOutsideTheBoxGrowsTheBalloonAndBackShrinksIt)
{
    TVisuBalloon balloon;
    balloon.SetLeftPx(100);
    // A tip at 200 lies beyond the 150 pixel box and sets the width; at 60 it is over the box
    // again and the width falls back to 150. The left edge moves in neither case.
    balloon.SetTailPtX(200);
    EXPECT_EQ(balloon.GetWidth(), 200);
    EXPECT_EQ(balloon.HandleOffsetX, -7);
    balloon.SetTailPtX(60);
    EXPECT_EQ(balloon.GetWidth(), 150);
    EXPECT_EQ(balloon.HandleOffsetX, -3);
    EXPECT_EQ(balloon.GetLeft(), 100);

    // Left of the box: the balloon grows to the left and the box keeps its place on the picture.
    balloon.SetTailPtX(-20);
    // From 60 to -20 the tip moves 80 pixels and the balloon grows by as much: left goes from 100
    // to 20 and width from 150 to 230. The box now starts 80 inside, so it still stands at 20 + 80
    // = 100. The tip itself becomes 0, the new left edge, and GapX holds the -20.
    EXPECT_EQ(balloon.GetLeft(), 20);
    EXPECT_EQ(balloon.GetWidth(), 230);
    EXPECT_EQ(balloon.TailPtX, 0);
    EXPECT_EQ(balloon.GapX, -20);
    EXPECT_EQ(balloon.GetLeft() + balloon.BoxRect().Left, 100);
    balloon.SetTailPtX(100);
    EXPECT_EQ(balloon.GetWidth(), 150);
    EXPECT_EQ(balloon.GetLeft() + balloon.BoxRect().Left, 100) << "back beside the box";

    // The same vertically: a tail above the box.
    balloon.SetTopPx(50);
    balloon.SetTailPtY(30);
    // At 30 the tip is level with the box, so the height is the box's 50. Going on to -10 adds the
    // 40 pixels moved, which gives 90.
    EXPECT_EQ(balloon.GetHeight(), 50);
    balloon.SetTailPtY(-10);
    EXPECT_EQ(balloon.GetHeight(), 90);
    EXPECT_EQ(balloon.TailPtY, 0);
    EXPECT_EQ(balloon.GetTop() + balloon.BoxRect().Top, 50);
    EXPECT_EQ(balloon.HandleOffsetY, 0);
}

// A size under 11 is refused, not raised to 11: asking for 10 leaves the box at its earlier 150 by
// 50. Each case takes a fresh balloon so that these starting sizes are what a refusal falls back
// to.
TEST_F(BalloonsAndLists, BoxNeverGoesBelowElevenPixels)
{
    struct Case {
        std::int32_t asked;
        std::int32_t kept;
    };
    for (const Case c : {Case{11, 11}, Case{10, 150}, Case{5, 150}, Case{90, 90}}) {
        TVisuBalloon balloon;
        std::int32_t left = 0, top = 0, width = c.asked, height = c.asked;
        // The bounds go in by reference and are written back, so the variables have to be read
        // again after the call.
        balloon.SetBounds(left, top, width, height);
        EXPECT_EQ(balloon.GetBWidth(), c.kept) << c.asked;
        EXPECT_EQ(width, c.kept) << "the caller hears the box's size";
        // A kept width of 150 marks a refused case, for which the height stays 50.
        EXPECT_EQ(balloon.GetBHeight(), c.kept == 150 ? 50 : c.kept) << c.asked;
    }
}

TEST_F(BalloonsAndLists, NewChildKeepsTheObjectIDAndASwitchIsRefused)
{
    TVisuBalloon balloon;
    balloon.Child()->ObjectID = 77;
    // The new control takes over the ObjectID of the one it replaces, so the binding survives a
    // change of kind. Pointers to the old child are no longer valid after this.
    TVisuBase* value = balloon.CreateChild(TVisuBase::KindParameter);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value, balloon.Child());
    EXPECT_EQ(value->ObjectID, 77);
    EXPECT_FALSE(value->Resizable);
    EXPECT_EQ(balloon.GetChildType(), TVisuBase::KindParameter);

    // The kind has to be judged before the old child is given up, or a refusal would leave the
    // balloon empty.
    EXPECT_EQ(balloon.CreateChild(TVisuBase::KindSwitch), nullptr);
    EXPECT_EQ(balloon.Child(), value) << "the old child stays";

    // A cell needs a higher box.
    TVisuBase* cell = balloon.CreateChild(TVisuBase::KindParCell);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->ObjectID, 77);
    // The box grows from 50 to 62 by itself when the cell goes in.
    EXPECT_EQ(balloon.GetBHeight(), 62);
}

TEST_F(BalloonsAndLists, ChildFreedWhilePressedIsForgotten)
{
    auto* balloon = new TVisuBalloon;
    TPlaced placed(balloon, {200, 120});
    std::vector<TVisuBase*> freed;
    balloon->OnPartFreed = [&](TVisuBase* part) { freed.push_back(part); };
    // The point (30, 20) is inside the 50 pixel high box, so the press selects the inner control
    // and not the balloon.
    balloon->DoMouseDown(ui::mbLeft, {}, 30, 20);
    TVisuBase* old = balloon->Child();
    EXPECT_EQ(balloon->GetSelectedPart(), old);
    balloon->CreateChild(TVisuBase::KindParameter);
    EXPECT_EQ(balloon->GetSelectedPart(), nullptr);
    // The old pointer is only compared as an address here; the object behind it is gone.
    EXPECT_EQ(freed, std::vector<TVisuBase*>{old});
    balloon->DoMouseDown(ui::mbLeft, {}, 30, 70);
    EXPECT_EQ(balloon->GetSelectedPart(), nullptr) << "a press on the tail selects the balloon";
}

TEST_F(BalloonsAndLists, ChildFreedByAnotherHandLeavesTheBalloonWithout)
{
    auto* balloon = new TVisuBalloon;
    TPlaced placed(balloon, {200, 120});
    balloon->DoMouseDown(ui::mbLeft, {}, 30, 20);
    TVisuBase* dropTarget = nullptr;
    balloon->OnDropped = [&](TVisuBase* target, QObject*, int, int) { dropTarget = target; };
    // Deleted directly and not through CreateChild, so the balloon has to notice the loss itself
    // and drop both its child and its selected part.
    delete balloon->Child();
    EXPECT_EQ(balloon->Child(), nullptr);
    EXPECT_EQ(balloon->GetSelectedPart(), nullptr);
    EXPECT_EQ(balloon->GetChildType(), 0);
    // Every road that reached the inner control now passes it by.
    balloon->SetClient(nullptr);
    balloon->SetColorBG(0x0000FF);
    balloon->DragDrop(nullptr, 10, 10);
    EXPECT_EQ(dropTarget, nullptr);
    placed.Grab("balloon_without_child");
    TVisuBase* label = balloon->CreateChild(TVisuBase::KindLabel);
    ASSERT_NE(label, nullptr);
    // With no earlier child to take an ObjectID from, the new label starts at -1.
    EXPECT_EQ(label->ObjectID, -1);
    EXPECT_EQ(balloon->Child(), label);
    EXPECT_EQ(balloon->GetSelectedPart(), nullptr) << "the press was on the control that went";
}

TEST_F(BalloonsAndLists, ParameterDroppedOnABalloonBindsItsInnerControl)
{
    TVisuBalloon balloon;
    balloon.CreateChild(TVisuBase::KindParameter);
    TVisuBase* dropTarget = nullptr;
    balloon.OnDropped = [&](TVisuBase* target, QObject*, int, int) { dropTarget = target; };
    balloon.DragDrop(nullptr, 10, 10);
    EXPECT_EQ(dropTarget, balloon.Child());

    bool design = true;
    // The lambda holds the flag by reference, so changing design further down changes the answer
    // without setting the callback again.
    balloon.OnQueryDesignMode = [&](bool& on) { on = design; };
    balloon.SetClient(nullptr);
    // DragOver is given no source, so the dragged parameter has to come from the drag that this
    // object keeps running.
    TRunningDrag drag([] { return new TParameterDragObject(nullptr); });
    bool accept = false;
    balloon.DragOver(nullptr, 10, 10, ui::dsDragMove, accept);
    EXPECT_TRUE(accept) << "the inner value takes a parameter";
    design = false;
    balloon.DragOver(nullptr, 10, 10, ui::dsDragMove, accept);
    EXPECT_FALSE(accept) << "only while designing";
}

TEST_F(BalloonsAndLists, EquallyNearAnchorsGiveTheTailToTheEarlierOne)
{
    struct Case {
        std::int32_t x, y, anchor;
    };
    TVisuBalloon balloon;
    // The box is 150 by 50 at (0, 0).
    for (const Case c : {Case{-5, -5, 0}, Case{155, -5, 2}, Case{75, 200, 7}, Case{INT_MAX, INT_MAX, 0},
                         Case{INT_MIN, 25, 0}}) {
        // The fields are written directly because SetTailPtX would resize the balloon and shift
        // its box between the cases. The points at the limits of int must also give a usable
        // anchor, and both come to 0.
        balloon.TailPtX = c.x;
        balloon.TailPtY = c.y;
        EXPECT_EQ(balloon.TailAnchor(), c.anchor) << c.x << "," << c.y;
    }
}

TEST_F(BalloonsAndLists, NewListHasTwoCellsUnderAHeader)
{
    TVisuParList list;
    // Two cells of 130 make up the 260, and the 22 pixel header leaves 45 of the 67 for the cells.
    EXPECT_EQ(list.GetWidth(), 260);
    EXPECT_EQ(list.GetHeight(), 67);
    ASSERT_EQ(list.CellCount(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(list.Cell(i)->GetLeft(), 130 * i);
        EXPECT_EQ(list.Cell(i)->GetWidth(), 130);
        EXPECT_EQ(list.Cell(i)->GetTop(), 22);
        EXPECT_EQ(list.Cell(i)->PartName, QStringLiteral("C%1").arg(i));
    }
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Parameter list"));
    list.SetTag(11006);
    EXPECT_EQ(list.HeaderText(), QStringLiteral("Visual"));

    list.SetCellCount(3);
    // More cells share the same width: 260 / 3 is 86 in whole pixels, so they start at 0, 86 and
    // 172, and the last 2 pixels stay unused.
    EXPECT_EQ(list.GetWidth(), 260);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.Cell(i)->GetLeft(), 86 * i);
    EXPECT_EQ(list.Cell(2)->GetWidth(), 86);
    std::int32_t left = 0, top = 0, width = 260, height = 40;
    list.SetBounds(left, top, width, height);
    // Setting bounds does apply a minimum: with three cells 260 by 40 becomes 300 by 64.
    EXPECT_EQ(list.GetWidth(), 300);
    EXPECT_EQ(list.GetHeight(), 64);
    // Counts of 0 and 26 are refused, and 3 is the present count. Only deleting cells one by one
    // brings a list down to none.
    for (std::int32_t refused : {0, 26, 3})
        list.SetCellCount(refused);
    EXPECT_EQ(list.CellCount(), 3);
}

TEST_F(BalloonsAndLists, ListOffersInsertPositionsWhileAParameterIsDragged)
{
    auto* list = new TVisuParList;
    TPlaced placed(list, {300, 100});
    list->OnQueryDesignMode = [](bool& on) { on = true; };
    TRunningDrag drag([] { return new TParameterDragObject(nullptr); });
    struct Case {
        int x, y;
        int insertIndex;      // -1: the cell itself is the target
        bool listSelected;
    };
    // The cells meet at 130. On the header the new cell goes to the end, index 2; at 135 it goes
    // between the two cells; at 255, close to the right edge, after the last. At 190, the middle
    // of the second cell, that cell is the target itself.
    for (const Case c : {Case{100, 10, 2, true}, Case{135, 40, 1, true}, Case{255, 40, 2, true},
                         Case{190, 40, -1, false}}) {
        // Reset for each case, so a true has to come from this call and not from the one before.
        bool accept = false;
        list->ChildDragOver(nullptr, c.x, c.y, ui::dsDragMove, accept);
        EXPECT_TRUE(accept);
        if (c.insertIndex >= 0)
            EXPECT_EQ(list->InsertIndex, c.insertIndex) << c.x << "," << c.y;
        EXPECT_EQ(placed.host->SelectedControl, c.listSelected ? static_cast<BrakvelControls::TBrakvelControl*>(list)
                                                               : list->Cell(1))
            << c.x << "," << c.y;
    }
    const QImage image = placed.Grab("parlist_insert");
    (void)image;
}

TEST_F(BalloonsAndLists, DropInTheGapInsertsTheNewCellThere)
{
    TVisuParList list;
    list.OnQueryDesignMode = [](bool& on) { on = true; };
    TVisuBase* bound = nullptr;
    list.OnDropped = [&](TVisuBase* target, QObject*, int, int) {
        // The target handed over on a drop in a gap is the newly made cell, not the list, so the
        // handler can bind it at once.
        bound = target;
        static_cast<TVisuParCell*>(target)->SetParID(55);
    };
    TVisuParCell* first = list.Cell(0);
    TVisuParCell* second = list.Cell(1);
    // Stands for what a drag over the gap would have left behind; the drop reads the position from
    // here.
    list.InsertIndex = 1;
    list.DragDrop(nullptr, 130, 40);
    ASSERT_EQ(list.CellCount(), 3);
    // The existing cells are the same objects as before, only moved up. Part names go by position:
    // the new cell is now C1, the name the second one had.
    EXPECT_EQ(list.Cell(0), first);
    EXPECT_EQ(list.Cell(1), bound);
    EXPECT_EQ(list.Cell(1)->GetParID(), 55);
    EXPECT_EQ(list.Cell(2), second);
    EXPECT_EQ(list.Cell(1)->PartName, QStringLiteral("C1"));
    EXPECT_EQ(list.GetWidth(), 300);

    // A drop on a cell goes to the frame as that cell's.
    bound = nullptr;
    // A drop straight on a cell makes no new one; the handler gets the existing cell.
    second->DragDrop(nullptr, 5, 5);
    EXPECT_EQ(bound, second);
}

TEST_F(BalloonsAndLists, SavingFewerCellsClearsTheLinesOfTheOnesGone)
{
    TVisuParList list;
    list.SetCellCount(3);
    list.Cell(0)->SetParID(9);
    list.Cell(0)->SetScadaGroupID(1);
    rtl::TStringList lines;
    lines.SetCommaText(QStringLiteral("Caption=Kas,CellCount=3,C2.Parameter.ParID=4,C2.Parameter.CanID=1,"
                                      "C2.Parameter.ScadaGroupID=1,C2.Parameter.SysGroupID=1,C1.Caption=Twee"));
    list.SetCellCount(2);
    list.SaveChildProperties(&lines);
    // Lines already there keep their place, with CellCount changed from 3 to 2, and new keys go to
    // the end. All four C2 lines go, so a list enlarged later cannot pick up the old binding. C1
    // has no parameter and is written as -1.
    EXPECT_EQ(lines.CommaText(), QStringLiteral("Caption=Kas,CellCount=2,C1.Caption=Twee,C0.Parameter.ParID=9,"
                                                "C0.Parameter.ScadaGroupID=1,C1.Parameter.ParID=-1,"
                                                "C1.Parameter.ScadaGroupID=-1"));
}

TEST_F(BalloonsAndLists, ListPropertiesHoldTheCellsPrefixedAndReachEveryCell)
{
    TVisuParList list;
    const QStringList captions = PropertyCaptions(list);
    EXPECT_TRUE(captions.contains(QStringLiteral("C0.ParID")));
    EXPECT_TRUE(captions.contains(QStringLiteral("C1.TerminalID")));
    rtl::TStringList lines;
    list.GetPropertyList(&lines);
    int lefts = 0;
    // The cells' own positions must not be offered, because the list lays them out. The names are
    // read before the items are released.
    for (int i = 0; i < lines.Count(); ++i)
        lefts += static_cast<TVisuPropItem*>(lines.Objects(i))->PropInfo->Name == QStringLiteral("Left") ? 1 : 0;
    FreePropertyItems(lines);
    EXPECT_EQ(lefts, 1) << "only the list's own";
    EXPECT_EQ(captions.count(QStringLiteral("_ObjectID")), 1);
    EXPECT_EQ(captions.mid(captions.size() - 3),
              (QStringList{QStringLiteral("Caption"), QStringLiteral("Number of parameters"), QStringLiteral("Tag")}));

    list.SetFontSize(14);
    EXPECT_EQ(list.GetFontSize(), 14);
    for (int i = 0; i < list.CellCount(); ++i)
        EXPECT_EQ(list.Cell(i)->GetCellFontSize(), 14);
    // The stored cell keys reach the cells.
    ApplyPropertyLines(list, QStringLiteral("CellCount=3,C2.Parameter.ParID=12,C6.Parameter.ParID=3"));
    ASSERT_EQ(list.CellCount(), 3);
    EXPECT_EQ(list.Cell(2)->GetParID(), 12);
}

TEST_F(BalloonsAndLists, DeleteTakesThePressedCellAndAnEmptyListPicksNone)
{
    auto* list = new TVisuParList;
    TPlaced placed(list, {300, 100});
    list->SetCellCount(3);
    TVisuParCell* pressed = list->Cell(2);
    // A leftover drag position pointing at another cell, so the deletion shows which of the two it
    // goes by.
    list->InsertIndex = 0;
    // With three cells of 86 pixels, x 200 falls in the third one, which runs from 172 to 258.
    list->DoMouseDown(ui::mbLeft, {}, 200, 40);
    EXPECT_EQ(list->GetSelectedPart(), pressed);
    TVisuParCell* first = list->Cell(0);
    EXPECT_TRUE(list->DeleteSelectedPart());
    ASSERT_EQ(list->CellCount(), 2);
    EXPECT_EQ(list->Cell(0), first) << "not the cell of the last drag position";
    EXPECT_EQ(list->GetSelectedPart(), nullptr);

    // Down to no cells: a press or a drag below the header picks nothing.
    list->DoMouseDown(ui::mbLeft, {}, 10, 40);
    list->DeleteSelectedPart();
    list->DoMouseDown(ui::mbLeft, {}, 10, 40);
    list->DeleteSelectedPart();
    EXPECT_EQ(list->CellCount(), 0);
    list->DoMouseDown(ui::mbLeft, {}, 10, 40);
    EXPECT_EQ(list->GetSelectedPart(), nullptr);
    list->OnQueryDesignMode = [](bool& on) { on = true; };
    TRunningDrag drag([] { return new TParameterDragObject(nullptr); });
    // Starts at true, so the false below has to be written by the list itself.
    bool accept = true;
    list->ChildDragOver(nullptr, 10, 40, ui::dsDragMove, accept);
    EXPECT_FALSE(accept);
    list->ChildDragOver(nullptr, 10, 5, ui::dsDragMove, accept);
    EXPECT_TRUE(accept) << "the header still takes a new cell";
    EXPECT_EQ(list->InsertIndex, 0);
}
