// The fan interface's cycle on the demo controllers: finding the interface, following the
// controller's program, the firmware's Delta-P and keep-alive paths, the header's trigger buttons
// and the live values of a fan.
#include "FanSubAppFixture.h"

#include "devices/tools/ToolFanItem.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/Canvas.h"

#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// Nothing is added to the fixture; the class only gives the tests below their own suite name.
class FanSubApp : public FanSubAppFixture {};

TEST_F(FanSubApp, FindsItsInterfaceByBusNumberBeforeFirmware420AndByProbingFrom420)
{
    // Each test starts the installation first, because the tools and controllers it then uses come
    // from it.
    ASSERT_TRUE(Start());
    // 4.19: the interface's group of 8192 indexes, without a read.
    TToolApp_Tarn& b = TarnB();
    TDeviceInterfaceItem bus3;
    bus3.SetBusNo(3);
    bus3.InterfaceType = 3;
    Fans& old = App(b, &bus3);
    // A single step, with no pumping, is enough here because this path sends no read that would
    // need an answer.
    bool idle = true;
    old.Step(idle);
    EXPECT_EQ(old.FTaskData.InitState, 1);
    // Groups are counted from bus 1, so bus 3 starts at (3 - 1) * 8192 = 16384.
    EXPECT_EQ(old.FTaskData.CurrentIndex, 16384u);
    EXPECT_EQ(old.BusType, 0);
    EXPECT_TRUE(IndexesAsked(Bus::ControllerB, Fans::IdentificationProperty).empty());

    // 4.23: indexes 0, 1, ... until the identification names bus 2; then the counts.
    TToolApp_Tarn& a = ToolA();
    // Drops what ToolA's enumeration asked, so the list checked below holds only the reads made
    // from here on.
    Controller(Bus::ControllerA).ClearRequests();
    Fans& app = App(a, 2);
    ASSERT_TRUE(Located(app));
    // Index 0 does not name bus 2 and index 1 does, so the search ends there and CurrentIndex
    // stays on the match.
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, Fans::IdentificationProperty), (std::vector<std::uint16_t>{0, 1}));
    EXPECT_EQ(app.FTaskData.CurrentIndex, 1u);
    EXPECT_EQ(app.BusNo, 2);
    EXPECT_EQ(app.BusType, 3);
    EXPECT_EQ(app.FanCount, 3);
    EXPECT_EQ(app.MeasurementCount, 2);
    EXPECT_EQ(app.DeviceNo, 2);
}

TEST_F(FanSubApp, FollowsATestStartedElsewhereInTheSameStepAndKeepsItsOwnProgramWriteAgainstOlderAnswers)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen(); // the test the controller runs opens its dialog
    Fans& app = App(a, 1);
    ASSERT_TRUE(Located(app));

    // Set on the controller itself, past the tool, so the sub-application can learn of the test
    // only by polling.
    Controller(Bus::ControllerA).Set(Fans::ProgramStateProperty, 0, Fans::ProgramTest);
    // Forcing the timer makes the poll due at once instead of after its interval.
    app.PollTimer->Force();
    // The test's dialog takes over the running test.
    ASSERT_TRUE(Run(app, [&] { return app.ProgramState == Fans::ProgramTest && app.SubFase == 1; }));
    EXPECT_EQ(app.SubTask, Fans::SubTest);

    // The tool wrote "stop" after its poll went out: the poll's answer is older.
    Controller(Bus::ControllerA).Set(Fans::ProgramStateProperty, 0, 0);
    app.ProgramState = Fans::ProgramStop;
    // An order number 1000 words ahead of what has been sent makes the coming poll count as older
    // than this write, so its answer must not replace ProgramState.
    app.ProgramChangeOrder = a.WordsSent + 1000;
    // Back to phase 0, so that leaving it again shows that the cycle has moved past the poll;
    // without this the wait below could end at once.
    app.FTaskData.MainFase = 0;
    app.PollTimer->Force();
    ASSERT_TRUE(Run(app, [&] { return app.FTaskData.MainFase != 0; }));
    EXPECT_EQ(app.ProgramState, Fans::ProgramStop);
    // The dialog, no longer following a test, has closed and written its own stop.
    ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubTest; }));
    // A poll sent after the write is taken.
    app.ProgramChangeOrder = a.WordsSent;
    app.FTaskData.MainFase = 0;
    app.PollTimer->Force();
    ASSERT_TRUE(Run(app, [&] { return app.FTaskData.MainFase != 0; }));
    EXPECT_EQ(app.ProgramState, 0);
}

TEST_F(FanSubApp, PollsDeltaPFrom110AndKeepsTheProgramTimerAliveFrom111)
{
    ASSERT_TRUE(Start());
    struct Case {
        std::uint32_t version;
        bool deltaP;
        bool timer;
    };
    for (const Case c : {Case{Version109, false, false}, Case{Version110, true, false}, Case{Version111, true, true}}) {
        // The shift leaves the readable number in a failure message: 0x006D0000 >> 16 = 109.
        SCOPED_TRACE(c.version >> 16);
        TToolApp_Tarn& a = ToolA(c.version);
        Controller(Bus::ControllerA).ClearRequests();
        // Each version gets a new sub-application; the earlier ones stay in apps until TearDown,
        // but Run steps only the one it is given.
        Fans& app = App(a, 1);
        // Remembers that phase 2 was seen, since the phase may have moved on by the time InitState
        // reaches 4.
        bool cycled = false;
        ASSERT_TRUE(Run(app, [&] {
            cycled = cycled || app.FTaskData.MainFase == 2;
            return app.FTaskData.InitState == 4 && cycled;
        }));
        EXPECT_EQ(app.ExtendedFirmware, c.deltaP);
        EXPECT_EQ(IndexesAsked(Bus::ControllerA, Fans::DeltaPStateProperty).empty(), !c.deltaP);
        EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramTimerProperty).size(), c.timer ? 1u : 0u);

        Controller(Bus::ControllerA).ClearRequests();
        app.KeepAliveTimer->Force();
        // The expired flag is cleared for all three versions, also where nothing is written, so
        // this wait suits each case.
        ASSERT_TRUE(Run(app, [&] { return !app.KeepAliveTimer->Expired; }));
        EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramTimerProperty),
                  c.timer ? std::vector<std::uint16_t>{60} : std::vector<std::uint16_t>{});

        QImage image(900, 102, QImage::Format_RGB32);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        // Painting also fills HeaderRects, which the two checks below read.
        app.HeaderPaint(canvas, {300, 0, 900, 102});
        // Without Delta-P, rectangle 1 has no width, and rectangle 3 starts at the top instead of
        // 32 lower.
        EXPECT_EQ(app.HeaderRects[1].Right > app.HeaderRects[1].Left, c.deltaP);
        EXPECT_EQ(app.HeaderRects[3].Top, c.deltaP ? 32 : 0);
    }
}

TEST_F(FanSubApp, RunsNothingWithoutAFanAndTheLiveValuesOnceOneIsChosen)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = App(a, 1);
    ASSERT_TRUE(Located(app));
    // There is no event to wait for when nothing should happen, so a fixed number of steps stands
    // in for a wait.
    for (int i = 0; i < 20; ++i) {
        bool idle = true;
        app.Step(idle);
    }
    EXPECT_EQ(app.SubTask, 0);
    EXPECT_EQ(app.NewSubTask, 0);
    // The fan list has to be filled before Item can hand out a fan to choose.
    ASSERT_TRUE(EnumerateFans(a));
    app.Peripheral = a.Fans->Item(2);
    app.PeripheralChanged();
    bool idle = true;
    app.Step(idle);
    EXPECT_EQ(app.SubTask, Fans::SubInfo);
}

TEST_F(FanSubApp, ATriggerButtonWritesOnlyWhenTheClickIsInsideTheHotButton)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = App(a, 1);
    ASSERT_TRUE(Located(app));
    QImage image(900, 102, QImage::Format_RGB32);
    QPainter painter(&image);
    ui::TCanvas canvas(painter);
    // The layout alone sets the rectangles; nothing needs painting before the mouse is tried on
    // them.
    app.HeaderLayout(canvas, {300, 0, 900, 102});
    const auto centre = [&](int i) {
        const rtl::TRect& r = app.HeaderRects[static_cast<std::size_t>(i)];
        return QPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    };
    Controller(Bus::ControllerA).ClearRequests();
    EXPECT_TRUE(app.HeaderMouseMove(centre(2)));
    EXPECT_EQ(app.HotButton, 2);
    // HotButton is still 2 while the point lies in rectangle 0, so the click must write nothing.
    app.HeaderClick(centre(0)); // the hot index is stale
    EXPECT_TRUE(Written(Bus::ControllerA, Fans::TriggerProperty).empty());
    app.HeaderClick(centre(2));
    EXPECT_TRUE(app.HeaderMouseMove(centre(3)));
    app.HeaderClick(centre(3));
    // Button 2 wrote 1 and button 3 wrote 0, in the order of the clicks; the stale click left no
    // entry.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::TriggerProperty), (std::vector<std::uint16_t>{1, 0}));
}

TEST_F(FanSubApp, ALostConnectionLocatesTheInterfaceAgain)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = App(a, 2);
    ASSERT_TRUE(Located(app));
    // The pointer is only set aside, so the same connection can be put back below.
    TVuskClient* connection = a.Connection;
    a.Connection = nullptr;
    bool idle = true;
    app.Step(idle);
    EXPECT_EQ(app.FTaskData.InitState, 0);
    EXPECT_EQ(app.FTaskData.CurrentIndex, 0u);
    a.Connection = connection;
    Controller(Bus::ControllerA).ClearRequests();
    ASSERT_TRUE(Located(app));
    // The search begins at 0 again rather than at the index found earlier, which was 1.
    EXPECT_EQ(IndexesAsked(Bus::ControllerA, Fans::IdentificationProperty), (std::vector<std::uint16_t>{0, 1}));
}

TEST_F(FanSubApp, ShowsAFansLiveValuesConvertedAndKeepsADashForAValueThatCannotBeRead)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = App(a, 1);
    ASSERT_TRUE(Located(app));
    ASSERT_TRUE(EnumerateFans(a));
    C& controller = Controller(Bus::ControllerA);
    controller.HoldFans(true);
    TTool_FanItem* fan = a.Fans->Item(2);
    fan->SegmentNr = 0;
    // One word carries both function and target: 0x0BE9 shows as "Handbediend" and 100, the later
    // 0x0405 as "Automatisch" and 1.
    controller.Set(Fans::FanTargetProperty, fan->Index, 0x0BE9);
    // In hundredths: 2599 is 25.99 and shows as 25, because the fraction is cut off and not
    // rounded.
    controller.Set(0x15010009, fan->Index, 2599);
    // The controller no longer has this value, so its field must keep the dash.
    controller.Forget(0x1501000E, fan->Index);
    QWidget host;
    // A Qt child is visible only inside a visible parent, hence the shown host. Changing the
    // parent hides the widget, so show() has to follow setParent().
    app.Frame->panInfo->setParent(&host);
    app.Frame->panInfo->show();
    host.show();
    app.Peripheral = fan;
    app.PeripheralChanged();
    TfrmRS485_VKR& f = *app.Frame;
    // The checks below read their fields without waiting, so they rely on the display having been
    // filled by the time this one is.
    ASSERT_TRUE(Run(app, [&] { return f.edRefIz->text() == QStringLiteral("420"); }));
    EXPECT_EQ(f.edFunctie->text(), QStringLiteral("Handbediend"));
    EXPECT_EQ(f.edTargetGewenst->text(), QStringLiteral("100"));
    EXPECT_EQ(f.edControllerTemp->text(), QStringLiteral("25"));
    EXPECT_EQ(f.edSegmentNr->text(), QStringLiteral("<Geen>"));
    EXPECT_EQ(f.edRefUz->text(), QStringLiteral("-"));

    // The fan is not chosen again; the running display has to pick up the new word by itself.
    controller.Set(Fans::FanTargetProperty, fan->Index, 0x0405);
    ASSERT_TRUE(Run(app, [&] { return f.edFunctie->text() == QStringLiteral("Automatisch"); }));
    EXPECT_EQ(f.edTargetGewenst->text(), QStringLiteral("1"));
    EXPECT_EQ(f.edType->text(), QStringLiteral("Ebm Papst"));

    // Hiding the panel ends the display and lets go of the fan.
    app.Frame->panInfo->hide();
    ASSERT_TRUE(Run(app, [&] { return app.SubTask == 0; }));
    EXPECT_EQ(app.Peripheral, nullptr);
    // A QWidget deletes its children, and host ends with this test while the frame lives until
    // TearDown; the panel must go back to its frame first.
    app.Frame->panInfo->setParent(app.Frame.get());
}

} // namespace
