// The measurement calibration frame on the demo controllers, offscreen: its lists, a two-point
// run, and every way a run ends early, each of which leaves the device as it was.
#include "DeviceToolFixture.h"
#include "tests/support/LayoutFaults.h"

#include "controls/VuskComboBox.h"
#include "devices/tools/FrameToolCalibration.h"
#include "foundation/TimeUtils.h"
#include "app/core/VuskCore.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

class CalibrationFrame : public DeviceToolFixture {
protected:
    void SetUp() override
    {
        DeviceToolFixture::SetUp();
        savedInterval = std::exchange(TfrmToolCalibration::PollIntervalMs, 50);
    }
    void TearDown() override
    {
        frame.reset();
        TfrmToolCalibration::PollIntervalMs = savedInterval;
        DeviceToolFixture::TearDown();
    }
    // The frame on the tool of the controller, once its list is complete.
    TfrmToolCalibration* Open(std::uint8_t address)
    {
        TBaseToolApp& tool = Tool(address);
        frame = std::make_unique<TfrmToolCalibration>(nullptr);
        frame->ToolApp = &tool;
        frame->show();
        EXPECT_TRUE(PumpWithIdle([&] { return frame->ListState == 0 && frame->cboMetering->isEnabled(); }));
        return frame.get();
    }
    QStringList Items() const
    {
        QStringList items;
        for (int i = 0; i < frame->cboMetering->Items().Count(); ++i)
            items.append(frame->cboMetering->Items()[i]);
        return items;
    }
    // Measurement 0 of A with a calibration the device holds already.
    void SelectCalibratedFirst()
    {
        Controller(Bus::ControllerA).Set(C::OffsetRegister, 0, 25);
        Controller(Bus::ControllerA).Set(C::GainRegister, 0, 10100);
        Open(Bus::ControllerA);
        frame->cboMetering->SetItemIndex(0);
        ASSERT_NE(frame->Current, nullptr);
        ASSERT_EQ(frame->Current->Offset, 25);
    }
    std::pair<std::uint16_t, std::uint16_t> HeldByA()
    {
        C& a = Controller(Bus::ControllerA);
        return {*a.Value(C::OffsetRegister, 0), *a.Value(C::GainRegister, 0)};
    }

    std::unique_ptr<TfrmToolCalibration> frame;
    int savedInterval = 0;
};

// Every caption shows whole in both languages, the longest button caption among them.
TEST_F(CalibrationFrame, EveryCaptionShowsWholeInBothLanguages)
{
    ASSERT_TRUE(Start());
    for (const int language : {1, 2}) {
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        Open(Bus::ControllerA);
        VuskCore->TranslateComponents(frame.get());
        EXPECT_EQ(frame->TntButton2->text(), Text(99716));
        EXPECT_EQ(LayoutFaultText(frame.get()), "") << "language " << language;
        frame.reset();
    }
}

TEST_F(CalibrationFrame, ListsTheMeasurementsEachKindOfDeviceKeeps)
{
    ASSERT_TRUE(Start());
    // Type 4: eight register measurements with their offsets and gains.
    Controller(Bus::ControllerA).Set(C::OffsetRegister + 2, 0, static_cast<std::uint16_t>(-40));
    Open(Bus::ControllerA);
    EXPECT_EQ(Items().size(), 8);
    EXPECT_EQ(Items().front(), Text(99705).arg(1));
    frame->cboMetering->SetItemIndex(2);
    EXPECT_EQ(frame->labOffset->text(), QStringLiteral("-40"));
    EXPECT_EQ(frame->labGain->text(), QStringLiteral("10000"));
    // The live values come while it shows.
    ASSERT_TRUE(PumpWithIdle([&] { return frame->Current->ReadCount >= 2 && !frame->labCalibratedT->text().isEmpty(); }));
    EXPECT_NEAR(frame->Current->Reading, Controller(Bus::ControllerA).SettledReading(2), 2);
    Grab(frame.get(), "calibration-list");

    // Another calibratable type keeps no list of its own here, and the frame says so.
    Record(Bus::ControllerA)->SetDeviceType(5);
    Open(Bus::ControllerA);
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_EQ(frame->labProgress->text(), Text(130006));

    // B keeps its measurements in family 0x0116.
    Open(Bus::ControllerB);
    EXPECT_EQ(Items().size(), 3);
    frame->cboMetering->SetItemIndex(1);
    EXPECT_EQ(frame->labGain->text(), QStringLiteral("1000000000"));
    ASSERT_TRUE(PumpWithIdle([&] { return frame->Current->ReadCount >= 3; }));
    EXPECT_NEAR(frame->Current->Reading, Controller(Bus::ControllerB).SettledReading(1), 2);

    // Starting before the list is complete does nothing.
    Open(Bus::ControllerA);
    frame->ListState = 4;
    frame->butCalibreer->click();
    EXPECT_EQ(frame->ListState, 4);
}

TEST_F(CalibrationFrame, ADeviceThatNeverAnswersEndsTheListingWithTheReasonAndNoCounters)
{
    ASSERT_TRUE(Start());
    const std::uint32_t savedBound = std::exchange(TfrmToolCalibration::ListingBoundMs, 1500);
    plant.Bus().SetSilent(Bus::ControllerTerminal, Bus::ControllerA, true);
    Open(Bus::ControllerA);
    TfrmToolCalibration::ListingBoundMs = savedBound;
    EXPECT_TRUE(Items().isEmpty());
    EXPECT_EQ(frame->labProgress->text(), Text(138000));
    // The step counters and their 10 ms refresh are not the service engineer's.
    EXPECT_TRUE(frame->Label1->isHidden());
    EXPECT_FALSE(frame->Timer1->isActive());
}

// The engineer leaves the tool while the list is read and comes back later: the time away does not
// count towards the listing's bound, so the list is read to its end.
TEST_F(CalibrationFrame, TheListingBoundCountsOnlyWhileTheFrameShows)
{
    ASSERT_TRUE(Start());
    const std::uint32_t savedBound = std::exchange(TfrmToolCalibration::ListingBoundMs, 1000);
    frame = std::make_unique<TfrmToolCalibration>(nullptr);
    frame->ToolApp = &Tool(Bus::ControllerA);
    frame->show();
    const bool listing = PumpWithIdle([&] { return frame->ListState >= 2; });
    frame->hide();
    PumpWithIdle([] { return false; }, 1300);
    frame->show();
    const bool listed = PumpWithIdle([&] { return frame->ListState == 0; });
    TfrmToolCalibration::ListingBoundMs = savedBound;
    ASSERT_TRUE(listing) << "the listing to start";
    ASSERT_TRUE(listed) << "the listing to end";
    EXPECT_EQ(Items().size(), 8);
    EXPECT_TRUE(frame->labProgress->text().isEmpty()) << frame->labProgress->text().toStdString();
}

TEST_F(CalibrationFrame, ATwoPointRunWritesTheScaledLineThroughBothPoints)
{
    ASSERT_TRUE(Start());
    SelectCalibratedFirst();
    C& a = Controller(Bus::ControllerA);
    const double references[] = {18, 98.8};
    int prompts = 0;
    AnswerDialogs(mrOk);
    SetDialogRunner([&](QDialog& dialog) {
        auto* box = dynamic_cast<QMessageBox*>(&dialog);
        if (!box)
            return mrCancel;
        messages.append(box->text());
        // Readings are uncalibrated while the points are measured.
        EXPECT_EQ(HeldByA(), (std::pair<std::uint16_t, std::uint16_t>{0, 10000}));
        a.ConnectReference(0, references[prompts++]);
        box->button(QMessageBox::Ok)->click();
        return mrOk;
    });
    frame->butCalibreer->click();
    EXPECT_FALSE(frame->butCalibreer->isEnabled());
    ASSERT_TRUE(PumpWithIdle([&] { return frame->ListState == 0; }));
    EXPECT_EQ(messages, (QStringList{Text(99711).arg(QStringLiteral("18")), Text(99711).arg(QStringLiteral("98.8"))}));

    const double a0 = frame->Points[0].Average;
    const double a1 = frame->Points[1].Average;
    // The readings settle on the sensor's error: 18 °C reads 1791, 98.8 °C 9629.
    EXPECT_NEAR(a0, 1791, 300);
    EXPECT_NEAR(a1, 9629, 300);
    const double e0 = 1800;
    const double e1 = 9880;
    EXPECT_EQ(frame->Points[1].Expected, 9880);
    const auto offset = RoundHalfAway((a0 * e1 - a1 * e0) / (a0 - a1));
    const auto gain = RoundHalfAway((e0 - e1) / (a0 - a1) * 10000);
    EXPECT_EQ(HeldByA(), (std::pair<std::uint16_t, std::uint16_t>{static_cast<std::uint16_t>(offset),
                                                                    static_cast<std::uint16_t>(gain)}));
    EXPECT_EQ(a.Value(C::ApplyRegister, 0), 1);
    EXPECT_EQ(frame->labOffset->text(), QString::number(offset));
    EXPECT_EQ(frame->labGain->text(), QString::number(gain));
    EXPECT_EQ(frame->labProgress->text(), Text(130007).arg(offset).arg(gain));
    EXPECT_TRUE(frame->butCalibreer->isEnabled());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Grab(frame.get(), "calibration-done");
}

TEST_F(CalibrationFrame, EveryRunThatDoesNotFinishPutsTheDevicesValuesBack)
{
    ASSERT_TRUE(Start());
    using Held = std::pair<std::uint16_t, std::uint16_t>;
    const Held before{25, 10100};

    // Cancel at the first reference point.
    SelectCalibratedFirst();
    AnswerDialogs(mrCancel);
    frame->butCalibreer->click();
    ASSERT_TRUE(PumpWithIdle([&] { return frame->ListState == 0; }));
    EXPECT_EQ(frame->labProgress->text(), Text(99709));
    EXPECT_EQ(HeldByA(), before);

    // Closed while calibrating.
    frame->TntButton1->click();
    EXPECT_EQ(HeldByA(), (Held{0, 10000}));
    frame.reset();
    EXPECT_EQ(HeldByA(), before);

    // Equal averages give no line.
    messages.clear();
    SelectCalibratedFirst();
    AnswerDialogs(mrOk);
    frame->butCalibreer->click();
    frame->CalStep = 9;
    frame->Points[0].Average = frame->Points[1].Average = 1800;
    bool done = true;
    frame->MainTask(done);
    EXPECT_EQ(messages, QStringList{Text(99718)});
    EXPECT_EQ(frame->labProgress->text(), Text(99718));
    EXPECT_EQ(HeldByA(), before);

    // A word the device does not take: said, and the saved values go back.
    messages.clear();
    PumpWithIdle([&] { return frame->ListState == 0; });
    Controller(Bus::ControllerA).RefuseWrites(C::ApplyRegister, true);
    session->RequestTimeoutMs = 200;
    frame->butCalibreer->click();
    frame->CalStep = 9;
    frame->Points[0] = {1791, 18, 1800};
    frame->Points[1] = {9628, 98.8, 9880};
    frame->MainTask(done);
    EXPECT_EQ(messages, QStringList{Text(99717)});
    EXPECT_EQ(frame->labProgress->text(), Text(99717));
    EXPECT_EQ(HeldByA(), before);
    EXPECT_EQ(frame->Current->Offset, 25);
    EXPECT_EQ(frame->labOffset->text(), QStringLiteral("25"));
}

TEST_F(CalibrationFrame, TheToolsDialogOutlivesItsDevicesRecord)
{
    ASSERT_TRUE(Start());
    // The device leaves while the dialog is open: the tool goes once the dialog has closed.
    auto* tool = new TToolApp_Default(nullptr);
    tool->SetConnection(session);
    tool->Device = Record(Bus::ControllerA);
    QPointer<TBaseToolApp> alive(tool);
    bool sawFrame = false;
    AnswerDialogs(mrOk, [&](QDialog& dialog) {
        TfrmToolCalibration* shown = nullptr;
        for (QWidget* child : dialog.findChildren<QWidget*>())
            if (auto* frame = dynamic_cast<TfrmToolCalibration*>(child))
                shown = frame;
        sawFrame = shown && shown->ToolApp == tool;
        Grab(&dialog, "calibration-dialog");
        tool->Release();
        return mrCancel;
    });
    tool->TaskClick(TBaseToolApp::TaskCalibrate);
    EXPECT_TRUE(sawFrame);
    ASSERT_TRUE(PumpWithIdle([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return alive.isNull();
    }));
}

} // namespace
