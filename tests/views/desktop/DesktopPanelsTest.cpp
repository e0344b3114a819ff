// Forms opened into panels of the temporary desktop, their places, sizes and focus.
#include "DesktopFixtures.h"

#include "controls/VuskSimpleMenu.h"

namespace {

using DesktopPanels = DesktopFixture;

TEST_F(DesktopPanels, AFormNodeOpensIntoOnePanelOfTheTemporaryDesktop)
{
    TNodeForm* table = AddForm(forms, 501, 0, QStringLiteral("Tabel"));
    Open(table);
    ASSERT_EQ(Panels().size(), 1u);
    TVuskFloatPanel* panel = Panels().front();
    EXPECT_TRUE(panel->Temporary);
    EXPECT_TRUE(panel->Built);
    EXPECT_EQ(panel->FormIDFrame, 501);
    EXPECT_EQ(desktop->Current()->Kind, TDTViewInfo::TemporaryKind);
    EXPECT_EQ(desktop->Current()->Caption, QStringLiteral("Temporary Desktop"));
    EXPECT_TRUE(desktop->Current()->Objects->Local);
    // The frame got the view record with the server's name; the one-shot marker is consumed.
    TRecordingFrame* frame = FrameOf(panel);
    // FrameOf casts dynamically and gives null for any other hosted view, so this has to stop the
    // test before the frame is read.
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->record.FormID, 501);
    EXPECT_EQ(frame->record.Session, server->Session());
    EXPECT_EQ(frame->record.Caption, QStringLiteral("Kas Noord"));
    EXPECT_FALSE(frame->record.OnStoredDesktop);
    // This message is sent once for a form opened from its node; OnlyExactlyOneMarksADoubleClick
    // shows that it hangs on the marker checked next.
    EXPECT_EQ(frame->Count(sys::WM_APP + 520), 1);
    EXPECT_EQ(panel->ObjectRecord->Properties.IndexOfName(QStringLiteral("FromDblClick")), -1);
    // AddForm gives each node the form's ID plus 1000, so form 501 has node 1501.
    EXPECT_EQ(panel->ObjectRecord->Properties.Values(QStringLiteral("NodeID")), QStringLiteral("1501"));

    // The second opening focuses the panel it has.
    Open(table);
    EXPECT_EQ(Panels().size(), 1u);
    // It is the very frame of the first opening, so the view was not made again.
    EXPECT_EQ(desktop->FocusFrame(), frame);
}

TEST_F(DesktopPanels, NewFormsCascadeAndWrapBelowTheWindow)
{
    for (int i = 0; i < 3; ++i)
        Open(AddForm(forms, 501 + i, 0, QStringLiteral("Tabel %1").arg(i)));
    std::vector<QPoint> places;
    for (TVuskFloatPanel* panel : Panels())
        places.push_back(panel->pos());
    // Panels come in stacking order, which focus can change; sorting by left makes the check
    // depend on the places alone.
    std::sort(places.begin(), places.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); });
    EXPECT_EQ(places, (std::vector<QPoint>{{10, 40}, {30, 60}, {50, 80}}));

    // A client too low for the next step (400 + 80 + 20 reaches 490) sends it back to the top,
    // 120 further right.
    QWidget* window = desktop->parentWidget();
    // Open left the window maximized, and it must be back to normal before a size of its own can
    // be given to it.
    window->showNormal();
    QApplication::processEvents();
    // Each pass corrects the window by what the viewport still lacks: at a height of 600 it
    // shrinks by 110. Layout may shift the viewport again, so this is repeated; once 490 is
    // reached the correction is 0.
    for (int pass = 0; pass < 3; ++pass) {
        window->resize(900, window->height() + 490 - desktop->ScrollBox->maximumViewportSize().height());
        QApplication::processEvents();
    }
    ASSERT_EQ(desktop->ScrollBox->maximumViewportSize().height(), 490);
    Open(AddForm(forms, 510, 0, QStringLiteral("Laag")));
    // Left is the last panel's 50 plus 120, and top is the first step's 40. Open maximizes the
    // window again only after the node has opened, so the low client still counts for the place.
    EXPECT_EQ(Panels().back()->pos(), QPoint(170, 40));
}

TEST_F(DesktopPanels, FittingKeepsTheFloorAndTheClientAndAGraphStaysWide)
{
    Open(AddForm(forms, 501, 0, QStringLiteral("Tabel")));
    TVuskFloatPanel* panel = Panels().front();
    EXPECT_TRUE(desktop->FitPanel(panel->HostedView(), QRect(0, 0, 10, 10)));
    // A wish of 10 by 10 is raised to the smallest size a panel may have.
    EXPECT_EQ(panel->size(), QSize(150, 120));
    EXPECT_TRUE(desktop->FitPanel(panel->HostedView(), QRect(0, 0, 5000, 5000)));
    const QSize client = desktop->ScrollBox->maximumViewportSize();
    // The panel keeps its place and grows until one pixel short of the client's edges. At 10, 40
    // in a client of 800 by 600 that gives 789 by 559.
    EXPECT_EQ(panel->size(), QSize(client.width() - 1 - panel->x(), client.height() - 1 - panel->y()));
    // A frame asks through its panel with left, top, right and bottom: the content is 300 x 200.
    rtl::TRect content{10, 20, 310, 220};
    SendFormMessage(panel, sys::WM_APP + 520, reinterpret_cast<sys::WParam>(&content),
                    reinterpret_cast<sys::LParam>(panel->HostedView()));
    // The content's size counts, not its left and top: 300 and 200, plus 4 across and 30 down for
    // what the panel puts around it.
    EXPECT_EQ(panel->size(), QSize(304, 230));

    Open(AddForm(forms, 502, 1, QStringLiteral("Grafiek")));
    EXPECT_EQ(Panels().back()->MinimumWidth, 480);
}

TEST_F(DesktopPanels, ClosingTheActiveOfThreeFocusesTheOneBehindIt)
{
    for (int i = 0; i < 3; ++i)
        Open(AddForm(forms, 501 + i, 0, QStringLiteral("Tabel %1").arg(i)));
    // A copy of the list, so the neighbours can still be found after the closing. The last entry
    // must not be used from then on, as its panel has been closed.
    const std::vector<TVuskFloatPanel*> before = Panels();
    ASSERT_EQ(before.size(), 3u);
    ASSERT_TRUE(before.back()->ViewActive());
    desktop->ClosePanel(before.back());
    ASSERT_EQ(Panels().size(), 2u);
    EXPECT_EQ(desktop->FocusFrame(), before[1]->HostedView());
    EXPECT_TRUE(before[1]->ViewActive());
    // The closed panel's record leaves the view's objects too.
    EXPECT_EQ(desktop->Current()->Objects->Count(), 2);
}

TEST_F(DesktopPanels, OnlyExactlyOneMarksADoubleClick)
{
    Open(AddForm(forms, 501, 0, QStringLiteral("Tabel")));
    TDTViewInfo* view = desktop->Current();
    // Both values are nonzero numbers, so a test for "not zero" would take "2" for a double click
    // as well.
    for (const char* value : {"2", "1"}) {
        auto* record = new TObjectPerFormRecord();
        record->ObjectNo = 202;
        record->Properties.SetValue(QStringLiteral("FormIDFrame"), QStringLiteral("0"));
        record->Properties.SetValue(QStringLiteral("FromDblClick"), QLatin1String(value));
        // Adding the record is enough to make the panel and its frame, in front of the others,
        // before the call returns. The list takes the record over; nothing here frees it.
        view->Objects->AddRecord(record);
        TRecordingFrame* frame = FrameOf(Panels().back());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->Count(sys::WM_APP + 520), QLatin1String(value) == QLatin1String("1") ? 1 : 0) << value;
    }
}

TEST_F(DesktopPanels, TemporaryDesktopsOfTwoServersNameTheirServer)
{
    Open(AddForm(forms, 501, 0, QStringLiteral("Tabel")));
    EXPECT_EQ(desktop->mnuViews->MenuItems().Strings(0), QStringLiteral("Temporary Desktop"));
    TNodeServer* second = AddServerNode(0x10002);
    second->Caption = QStringLiteral("Kas Zuid");
    SetServerReady(second, true);
    Open(AddForm(AddFormsHost(second, TNodeHost::UserForms), 601, 0, QStringLiteral("Zuid")));
    ASSERT_EQ(desktop->mnuViews->MenuItems().Count(), 2);
    EXPECT_EQ(desktop->mnuViews->MenuItems().Strings(0), QStringLiteral("Temporary Desktop (Kas Noord)"));
    EXPECT_EQ(desktop->mnuViews->MenuItems().Strings(1), QStringLiteral("Temporary Desktop (Kas Zuid)"));

    // Closing the last entry by its close button closes the window.
    desktop->mnuViews->SetSelectedIndex(1);
    desktop->SelectViewsMenuEntry(true);
    desktop->mnuViews->SetSelectedIndex(0);
    desktop->SelectViewsMenuEntry(true);
    EXPECT_EQ(MainCount(sys::WM_APP + 522), 1);
}

} // namespace
