// The fan interface's dialogs: addressing and conversion run on the demo controller's program,
// the set-up dialog's reading and saving, and the fan frame's input limits.
#include "FanSubAppFixture.h"

#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/tools/ToolFanItem.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// The helpers ask for a dialog the way the tool does, by setting NewSubTask, and then run the
// procedure until SubFase is 2, the state in which the open dialog waits for input. The tests act
// on the frame's controls from there and compare what reached the demo controller with what the
// frame shows.
class FanProcedures : public FanSubAppFixture {
protected:
    // Controller A's first fan bus with the addressing dialog of `subTask` open and its start
    // values read.
    Fans& Addressing(TToolApp_Tarn& a, int subTask)
    {
        Fans& app = App(a, 1);
        // EXPECT and not ASSERT, because an ASSERT can only stand in a function returning void and
        // this one returns a reference. A failure here is recorded while the test runs on.
        EXPECT_TRUE(Located(app));
        // Set before the request: the dialog comes up inside the Run below, so how dialogs are
        // handled has to be settled by then.
        KeepDialogsOpen();
        app.NewSubTask = subTask;
        EXPECT_TRUE(Run(app, [&] { return app.SubTask == subTask && app.SubFase == 2; }));
        return app;
    }
    // The set-up dialog of controller A's first fan bus, its general settings read.
    Fans& Setup(TToolApp_Tarn& a, int answer = mrNo)
    {
        Fans& app = App(a, 1);
        EXPECT_TRUE(Located(app));
        // The fans are enumerated before the dialog is asked for, so that its fan list has entries
        // to choose from.
        EXPECT_TRUE(EnumerateFans(a));
        a.SelectInterface(static_cast<TDeviceInterfaceItem*>(a.Interfaces->FindByID(1)));
        KeepDialogsOpen(answer);
        app.NewSubTask = Fans::SubSetup;
        EXPECT_TRUE(Run(app, [&] { return app.SubTask == Fans::SubSetup && app.SubFase == 2; }));
        return app;
    }
    // Chooses the fan as the installer does and waits until its settings show.
    static bool ChooseFan(Fans& app, int item)
    {
        app.Frame->cbFanNr3->SetItemIndex(item);
        // SubFase is usually still 2 from before the choice, so it alone would end the wait at
        // once. Only with CurrentFan caught up to the frame's selection do the shown settings
        // belong to the chosen fan.
        return Run(app, [&] { return app.SubFase == 2 && app.CurrentFan == app.Frame->SelectedFan; });
    }
    static void Choose(QComboBox* list, int index)
    {
        list->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user,
        // so a handler on that signal needs it sent by hand.
        emit list->activated(index);
    }
    // Counts exact matches over the whole test so far, so a second question with the same text
    // gives 2, not 1.
    int Asked(const QString& text) const { return static_cast<int>(messages.count(text)); }
};

TEST_F(FanProcedures, TheAddressingDialogRefusesFanNumbersTheBusSkips)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = Addressing(a, Fans::SubAddress);
    TfrmRS485_VKR& f = *app.Frame;
    struct Case {
        bool skip32;
        int number;
        bool taken;
    };
    // With the skip box on, 1 and the multiples of 32 are refused, up to 65504 = 2047 * 32, the
    // last one that fits 16 bits; the neighbours 31 and 33 pass. With it off, 1 and 32 are taken.
    // 0 and 65536 lie outside 1 to 65535 and are refused with the box on.
    const Case cases[] = {{true, 1, false},  {true, 32, false}, {true, 64, false}, {true, 65504, false},
                          {true, 2, true},   {true, 31, true},  {true, 33, true},  {false, 1, true},
                          {false, 32, true}, {true, 0, false},  {true, 65536, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        f.cbNr32Overslaan->setChecked(c.skip32);
        // The known 7 tells the outcomes apart: a refused number leaves it standing, an accepted
        // one replaces it. Clearing the requests next makes the write count below belong to this
        // case alone.
        f.edFanNr->setText(QStringLiteral("7"));
        Controller(Bus::ControllerA).ClearRequests();
        typed = QString::number(c.number);
        f.butNieuwNr->click();
        EXPECT_EQ(f.edFanNr->text(), c.taken ? typed : QStringLiteral("7"));
        EXPECT_EQ(Written(Bus::ControllerA, Fans::StartFanNrProperty).size(), c.taken ? 1u : 0u);
    }
    // Outside their states the start and skip buttons do nothing.
    app.FanAddressingButtonClick(app.AddressSkipButton);
    EXPECT_EQ(app.SubFase, 2);
}

TEST_F(FanProcedures, AddressingStartsFollowsSkipsAndEndsAtTheControllersZero)
{
    ASSERT_TRUE(Start());
    HoldFanClock(Bus::ControllerA);
    C& controller = Controller(Bus::ControllerA);
    // The position list offers six entries, so a stored 7 has none to match and the choice falls
    // back to index 0.
    controller.Set(Fans::PositionsProperty, 0, 7);
    TToolApp_Tarn& a = ToolA();
    ASSERT_TRUE(EnumerateFans(a));
    Fans& app = Addressing(a, Fans::SubAddress);
    TfrmRS485_VKR& f = *app.Frame;
    EXPECT_EQ(f.edFanNr->text(), QStringLiteral("1"));
    EXPECT_EQ(f.cbKoelerPos->count(), 6);
    EXPECT_EQ(f.cbKoelerPosities->currentIndex(), 0); // 7 positions: not in the list
    EXPECT_TRUE(f.panAddress->isEnabled());
    EXPECT_FALSE(app.AddressSkipButton->isEnabled());

    // A text that is no number: the start goes ahead all the same and writes fan number 1.
    f.edFanNr->setText(QStringLiteral("-"));
    app.AddressStartButton->click();
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 22 || app.SubFase == 21; }));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::StartFanNrProperty), (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{4}));
    EXPECT_FALSE(app.AddressStartButton->isEnabled());
    // The start button now does nothing.
    const int polling = app.SubFase;
    app.FanAddressingButtonClick(app.AddressStartButton);
    EXPECT_EQ(app.SubFase, polling);

    // The program moves on by this hand-held clock at one fan per 2000 ms, so 10000 ms gives
    // exactly five fans, and the address shown is the next one, 6. On real time the count could
    // run past 5 before the check.
    busClock += std::chrono::milliseconds(5 * 2000);
    ASSERT_TRUE(Run(app, [&] { return f.edAantalFans->text() == QStringLiteral("5"); }));
    EXPECT_EQ(f.edFanAdres->text(), QStringLiteral("6"));
    // The skip counts while a poll is under way.
    ASSERT_TRUE(Run(app, [&] { return app.AddressSkipButton->isEnabled() && app.SubFase == 22; }));
    // Read before the click, as the skip raises the controller's number by one: with five fans
    // done it goes from 6 to 7.
    const std::uint16_t next = controller.Value(Fans::FanNrProperty, 0).value_or(0);
    app.AddressSkipButton->click();
    ASSERT_TRUE(Run(app, [&] { return !Written(Bus::ControllerA, Fans::ProgramStateProperty).empty() &&
                                      Written(Bus::ControllerA, Fans::ProgramStateProperty).back() == 6; }));
    EXPECT_EQ(controller.Value(Fans::FanNrProperty, 0), next + 1);

    // The last fan: the controller ends, the message says so and the dialog closes with a stop.
    busClock += std::chrono::milliseconds(2000);
    // One more step of 2000 ms numbers the sixth and last fan. The program states written run from
    // 4 for the start over 6 for the skip to 5 for the stop.
    ASSERT_TRUE(Run(app, [&] { return app.SubTask == 0; }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Het adresseren wordt gestopt")));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty).back(), 5);
    EXPECT_EQ(controller.Value(C::FanNumber, 5), next + 1); // the sixth fan took the number after the skip
    EXPECT_EQ(app.Dialog, nullptr);
    // Addressing: the list is read again. On a busy machine the reading may be done by the time
    // the stop is; the list then holds the numbers the fans have now.
    if (a.Fans->Count() == 0)
        return;
    const TTool_FanItem* sixth = nullptr;
    for (int i = 0; i < a.Fans->Count(); ++i)
        if (a.Fans->Item(i)->Index == 5)
            sixth = a.Fans->Item(i);
    ASSERT_NE(sixth, nullptr);
    EXPECT_EQ(sixth->FanNr, next + 1);
}

TEST_F(FanProcedures, ClosingAConversionStopsTheProgramAndKeepsTheFanList)
{
    ASSERT_TRUE(Start());
    HoldFanClock(Bus::ControllerA);
    TToolApp_Tarn& a = ToolA();
    ASSERT_TRUE(EnumerateFans(a));
    // Taken before the dialog opens, for the check at the end: unlike addressing, closing a
    // conversion must not empty the list for a new reading.
    const int fans = a.Fans->Count();
    Fans& app = Addressing(a, Fans::SubConvert);
    EXPECT_EQ(app.Dialog->windowTitle(), Text(5266));
    app.AddressStartButton->click();
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 22; }));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{7}));
    app.Dialog->done(1);
    ASSERT_TRUE(Run(app, [&] { return app.SubTask == 0; }));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty).back(), 5);
    EXPECT_EQ(a.Fans->Count(), fans);
}

TEST_F(FanProcedures, BelowTheWritingLevelAFollowedProgramIsShownButNothingIsWritten)
{
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    TToolApp_Tarn& a = ToolA();
    ASSERT_FALSE(a.MayWrite());
    // The program is already running at the controller when the interface is reached. No
    // NewSubTask is set here: the dialog opens because the procedure finds that state and follows
    // it.
    Controller(Bus::ControllerA).Set(Fans::ProgramStateProperty, 0, Fans::ProgramAddressing);
    Fans& app = App(a, 1);
    ASSERT_TRUE(Located(app));
    KeepDialogsOpen();
    ASSERT_TRUE(Run(app, [&] { return app.SubTask == Fans::SubAddress && app.SubFase == 2; }));
    ASSERT_NE(app.Dialog, nullptr);
    app.Dialog->done(1);
    ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubAddress; }));
    // Closing the dialog writes the stop, 5, for a user who may write; at this level even that
    // must stay away.
    EXPECT_TRUE(Written(Bus::ControllerA, Fans::ProgramStateProperty).empty());
}

TEST_F(FanProcedures, TheSetupDialogShowsAFansSettingsAndSavesThemPacked)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    C& controller = Controller(Bus::ControllerA);
    // The configuration word holds the type from bit 10 up and the target correction below it in
    // tenths of a percent: 30 shows as 3. The place word holds the position in its top three bits
    // and the segment number in the lower 13. Type 5 and position 7 have no entry in their lists,
    // so both show index 0.
    controller.Set(Fans::FanConfigProperty, 2, (5 << 10) | 30);
    controller.Set(Fans::FanPlaceProperty, 2, (7 << 13) | 12);
    Fans& app = Setup(a);
    TfrmRS485_VKR& f = *app.Frame;
    EXPECT_FALSE(f.edFanTargetLimit->isHidden());
    EXPECT_FALSE(f.boxDeltaP->isHidden());
    EXPECT_FALSE(f.edRampUpDown->isHidden()); // bus type 2
    EXPECT_EQ(f.edDefaultTarget->value(), 80);
    // Six fans and the entry for no fan, which comes first; entry 3 is therefore the fan with
    // table index 2.
    ASSERT_EQ(f.cbFanNr3->Items().Count(), 7);
    ASSERT_TRUE(ChooseFan(app, 3));
    EXPECT_EQ(app.CurrentFan->Index, 2);
    EXPECT_EQ(f.cbType->currentIndex(), 0);      // type 5: none
    EXPECT_EQ(f.cbKoelerPos3->currentIndex(), 0); // position 7: none
    EXPECT_EQ(f.edTargetCorrection->value(), 3);
    EXPECT_EQ(f.edSegmentNr3->Text(), QStringLiteral("12"));
    EXPECT_FALSE(f.FanChanged);

    f.edTargetCorrection->setValue(12);
    Choose(f.cbType, 1);
    f.edSegmentNr3->setText(QStringLiteral("100"));
    Choose(f.cbKoelerPos3, 3);
    // The save button is enabled by the running procedure, not by the edit itself, and a click on
    // a disabled button does nothing.
    ASSERT_TRUE(Run(app, [&] { return app.SetupSaveButton->isEnabled(); }));
    app.SetupSaveButton->click();
    // Type 1 and correction 12 pack to (1 << 10) | 120 = 0x0478; position 3 and segment 100 pack
    // to (3 << 13) | 100 = 0x6064.
    EXPECT_EQ(controller.Value(Fans::FanConfigProperty, 2), 0x0478);
    EXPECT_EQ(controller.Value(Fans::FanPlaceProperty, 2), 0x6064);
    EXPECT_FALSE(app.SetupSaveButton->isEnabled());
    EXPECT_FALSE(f.FanChanged);
}

TEST_F(FanProcedures, ASettingTheControllerRefusesIsSaidAndKeepsItsChange)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = Setup(a);
    TfrmRS485_VKR& f = *app.Frame;
    ASSERT_TRUE(ChooseFan(app, 1));
    // Only writes of the place word are refused, and only after the fan's settings were read. The
    // failed save must keep the flag and the enabled button, so that the change can be saved
    // again.
    Controller(Bus::ControllerA).RefuseWrites(Fans::FanPlaceProperty, true);
    f.edSegmentNr3->setText(QStringLiteral("44"));
    ASSERT_TRUE(Run(app, [&] { return app.SetupSaveButton->isEnabled(); }));
    EXPECT_FALSE(app.SaveFanSettings());
    EXPECT_TRUE(f.FanChanged);
    EXPECT_TRUE(app.SetupSaveButton->isEnabled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], Text(98202).arg(QStringLiteral("Segment Nr.")));
    // A target above 100 % is refused too; the general settings keep their flag.
    f.edDefaultTarget->setValue(80);
    f.GeneralChanged = true;
    // A spin box clamps setValue to its maximum, so the maximum goes up first to let 150 reach the
    // save.
    f.edDefaultTarget->setMaximum(200);
    f.edDefaultTarget->setValue(150);
    EXPECT_FALSE(app.SaveFanSettings());
    EXPECT_TRUE(f.GeneralChanged);
}

TEST_F(FanProcedures, WithVersion109TheLimitAndDeltaPAreHiddenNeitherReadNorWritten)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA(Version109);
    // Cleared before the dialog opens, so the loop below covers its reading as well as the save.
    // It does not ask whether a request was a write, so either kind fails the test.
    Controller(Bus::ControllerA).ClearRequests();
    Fans& app = Setup(a);
    TfrmRS485_VKR& f = *app.Frame;
    EXPECT_TRUE(f.edFanTargetLimit->isHidden());
    EXPECT_TRUE(f.Label56->isHidden());
    EXPECT_TRUE(f.boxDeltaP->isHidden());
    f.edDefaultTarget->setValue(55);
    ASSERT_TRUE(f.GeneralChanged);
    EXPECT_TRUE(app.SaveFanSettings());
    for (std::uint32_t property : {Fans::TargetLimitProperty, Fans::DeltaPSourcesProperty, Fans::DeltaPLimitProperty,
                                   Fans::DeltaPTimeoutProperty})
        for (const auto& r : Controller(Bus::ControllerA).Requests())
            EXPECT_NE(r.property, property);
    // The target goes out in tenths of a percent: 55 is written as 550.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::DefaultTargetProperty), (std::vector<std::uint16_t>{550}));
}

TEST_F(FanProcedures, ChoosingNoFanOffersToSaveAndClosingAsksOnce)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    Fans& app = Setup(a, mrNo);
    TfrmRS485_VKR& f = *app.Frame;
    ASSERT_TRUE(ChooseFan(app, 2));
    f.edKoelerNr3->setText(QStringLiteral("12"));
    ASSERT_TRUE(Run(app, [&] { return app.SetupSaveButton->isEnabled(); }));
    Controller(Bus::ControllerA).ClearRequests();
    f.cbFanNr3->SetItemIndex(0);
    // Entry 0 stands for no fan, so CurrentFan ends as null.
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 2 && !app.CurrentFan; }));
    EXPECT_EQ(Asked(Text(5255)), 1);
    // With the question answered by No, leaving the fan may neither write nor read a property
    // whose upper 16 bits are 0x1501.
    for (const auto& r : Controller(Bus::ControllerA).Requests())
        EXPECT_NE(r.property >> 16, 0x1501u) << std::hex << r.property;

    app.Dialog->done(1);
    ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubSetup; }));
    // The count includes the question from before, so 2 means that closing asked exactly once
    // more.
    EXPECT_EQ(Asked(Text(5255)), 2);
    EXPECT_EQ(app.Dialog, nullptr);
}

// ---- the frame ----

class FanFrame : public FanSubAppFixture {};

TEST_F(FanFrame, EditsAreHeldToTheirLimits)
{
    TfrmRS485_VKR frame(nullptr);
    struct Case {
        QLineEdit* edit;
        const char* typed;
        const char* shown;
    };
    // 8191 is the largest number that fits the 13 bits the segment has in the place word. The
    // offset limits are those of a signed 16-bit word with two decimals, the gain's 65.535 that of
    // an unsigned one with three. A text that is no number is left as typed.
    const Case cases[] = {
        {frame.edSegmentNr3, "9000", "8191"},       {frame.edSegmentNr3, "8191", "8191"},
        {frame.edKoelerNr3, "65536", "65535"},      {frame.edKoelerNr3, "65535", "65535"},
        {frame.edMetingNr, "70000", "65535"},       {frame.edCalibratieOffset, "400", "327.67"},
        {frame.edCalibratieOffset, "-400", "-327.68"}, {frame.edCalibratieOffset, "abc", "abc"},
        {frame.edCalibratieGain, "abc", "abc"},     {frame.edCalibratieGain, "70", "65.535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // setText signals only a real change. The first case leaves 8191 in the edit and the
        // second types 8191 again, which without the clearing would not run the limit at all.
        c.edit->clear();
        c.edit->setText(QString::fromLatin1(c.typed));
        const auto* masked = dynamic_cast<ui::TCustomMaskEdit*>(c.edit);
        EXPECT_EQ(masked ? masked->Text() : c.edit->text(), QString::fromLatin1(c.shown));
    }
}

TEST_F(FanFrame, TheCoolerPositionListsPullEachOtherAndDisabledEditsSetNoFlag)
{
    TfrmRS485_VKR frame(nullptr);
    for (QComboBox* list : {frame.cbKoelerPos, frame.cbKoelerPosities})
        for (int i = 1; i <= 6; ++i)
            list->addItem(QString::number(i));
    frame.cbKoelerPosities->setCurrentIndex(2);
    frame.cbKoelerPos->setCurrentIndex(4);
    emit frame.cbKoelerPos->activated(4);
    EXPECT_EQ(frame.cbKoelerPosities->currentIndex(), 4);
    // Set without the signal, so the lists differ and the activated one must pull the other: 1
    // wins over 3.
    frame.cbKoelerPos->setCurrentIndex(3);
    frame.cbKoelerPosities->setCurrentIndex(1);
    emit frame.cbKoelerPosities->activated(1);
    EXPECT_EQ(frame.cbKoelerPos->currentIndex(), 1);

    // Values put into a disabled group do not count as the user's changes, so filling the controls
    // from the controller leaves the flags off.
    frame.panFanSetup->setEnabled(false);
    frame.gbFan->setEnabled(false);
    frame.edDefaultTarget->setValue(33);
    frame.edSegmentNr3->setText(QStringLiteral("12"));
    EXPECT_FALSE(frame.GeneralChanged);
    EXPECT_FALSE(frame.FanChanged);
    frame.panFanSetup->setEnabled(true);
    // 34 and not 33 again, since an unchanged value sends no signal and the flag would stay off.
    frame.edDefaultTarget->setValue(34);
    EXPECT_TRUE(frame.GeneralChanged);
    EXPECT_FALSE(frame.FanChanged); // the group's own flag is still off
    frame.gbFan->setEnabled(true);
    frame.edKoelerNr3->setText(QStringLiteral("9"));
    EXPECT_TRUE(frame.FanChanged);
}

TEST_F(FanFrame, TheActionButtonsDialogReadsStartsAndStopsOnClosing)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    TfrmRS485_VKR frame(nullptr, &a);
    EXPECT_FALSE(frame.butFanAdres->isEnabled());
    EXPECT_FALSE(frame.butFanConvert->isEnabled());
    Controller(Bus::ControllerA).Set(Fans::StartFanNrProperty, 0, 9);
    Controller(Bus::ControllerA).ClearRequests();
    QString caption;
    // Runs while the dialog is open, inside the butFanAdresClick call below. The start number 9
    // must already have been read from the controller by then.
    AnswerDialogs(mrOk, [&](QDialog& dialog) {
        caption = dialog.windowTitle();
        EXPECT_EQ(frame.edFanNr->text(), QStringLiteral("9"));
        EXPECT_FALSE(frame.AddrSkipButton->isEnabled());
        frame.AddrStartButton->click();
        EXPECT_FALSE(frame.AddrStartButton->isEnabled());
        EXPECT_FALSE(frame.AddrSkipButton->isEnabled()); // nothing enables it again
        return mrOk;
    });
    // The handler is called directly because the buttons are disabled. The sender passed in
    // decides the program: the convert button gives state 7, and closing the dialog adds the stop,
    // 5.
    frame.butFanAdresClick(frame.butFanConvert);
    EXPECT_EQ(caption, QStringLiteral("VKR Instellen - Fans Converteren..."));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::StartFanNrProperty), (std::vector<std::uint16_t>{9}));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{7, 5}));
    EXPECT_FALSE(frame.panAddress->isVisible());

    // A failed read shows no dialog; the stop goes out all the same.
    Controller(Bus::ControllerA).Forget(Fans::Skip32Property, 0);
    Controller(Bus::ControllerA).ClearRequests();
    caption.clear();
    frame.butFanAdresClick(frame.butFanAdres);
    EXPECT_TRUE(caption.isEmpty());
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{5}));
}

} // namespace
