// The fan interface's tools on the demo controller: the fan test follows the controller both ways,
// the switch and factory defaults tell a refusal, and the measurement dialog lists, saves, scans
// and calibrates against the reference resistors.
#include "FanSubAppFixture.h"

#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "devices/tools/ToolFanItem.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/ui/MaskEdit.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QSpinBox>

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// The base of the fan tool tests. A test starts the demo, opens a sub-task with Open, acts on the
// frame or on the fake controller, and then lets Run drive the app until a condition holds. What
// reached the controller is read back with Written, and what the user was told from `messages`.
class FanTools : public FanSubAppFixture {
protected:
    void SetUp() override
    {
        FanSubAppFixture::SetUp();
        formerLocale = QLocale();
        // The program's default notation is taken once, from the locale it starts in.
        rtl::DefaultFormatSettings();
        // Dutch notation has a decimal comma, which the measurement tests rely on with texts such
        // as "1,000" and "-0,5". The switch has to come after the default format settings were
        // taken, or those would be Dutch too.
        QLocale::setDefault(QLocale(QLocale::Dutch, QLocale::Netherlands));
    }
    void TearDown() override
    {
        // The default locale belongs to the whole process, so without this the tests that run
        // later would start in Dutch.
        QLocale::setDefault(formerLocale);
        FanSubAppFixture::TearDown();
    }
    // Controller A's first fan bus with its fans read and the sub-task's dialog open at `fase`.
    Fans& Open(TToolApp_Tarn& a, int subTask, int fase)
    {
        Fans& app = App(a, 1);
        // EXPECT and not ASSERT in this helper, because ASSERT returns without a value and this
        // method has to return a reference.
        EXPECT_TRUE(Located(app));
        EXPECT_TRUE(EnumerateFans(a));
        a.SelectInterface(static_cast<TDeviceInterfaceItem*>(a.Interfaces->FindByID(1)));
        // The sub-task is only requested here. The app takes it up while Run drives it, so the
        // wait asks for both the sub-task and the phase at which its dialog is ready.
        app.NewSubTask = subTask;
        EXPECT_TRUE(Run(app, [&] { return app.SubTask == subTask && app.SubFase == fase; }));
        return app;
    }
    static int ItemOf(const TVuskComboBox& choice, const QString& text)
    {
        return choice.Items().IndexOf(text);
    }
    // The test program as the controller holds it: fan and target.
    std::pair<std::uint16_t, std::uint16_t> ControllerTest()
    {
        C& c = Controller(Bus::ControllerA);
        // A property without a value reads as 0, so a wait for a pair such as (3, 550) cannot be
        // met by a missing property.
        return {c.Value(Fans::TestFanProperty, 0).value_or(0), c.Value(Fans::TestTargetProperty, 0).value_or(0)};
    }

    QLocale formerLocale;
};

TEST_F(FanTools, TheTestStartsWithNoFanAndFollowsTheInstallerAndTheController)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen();
    Fans& app = Open(a, Fans::SubTest, 1);
    TfrmRS485_VKR& f = *app.Frame;
    ASSERT_TRUE(Run(app, [&] { return f.panTest->isEnabled(); }));
    // Comparing the whole list also proves the count: opening the test writes the fan once, as 0,
    // and the program state once.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::TestFanProperty), (std::vector<std::uint16_t>{0}));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{2}));
    EXPECT_EQ(f.cbFanNr->GetItemIndex(), 0);
    EXPECT_EQ(f.cbFanNr->Items().Strings(1), Text(5245));
    EXPECT_EQ(app.Dialog->windowTitle(), Text(5246));

    // The installer: fan 3 at 55 %.
    f.cbFanNr->SetItemIndex(ItemOf(*f.cbFanNr, QStringLiteral("3")));
    f.edFanTarget->setValue(55);
    // The spin box holds whole percents and the controller tenths, so 55 has to arrive as 550.
    ASSERT_TRUE(Run(app, [&] { return ControllerTest() == std::make_pair<std::uint16_t, std::uint16_t>(3, 550); }));

    // The controller: 777 shows as 77; another fan is taken over.
    Controller(Bus::ControllerA).Set(Fans::TestTargetProperty, 0, 777);
    // The way back drops the tenths and does not round: 777 / 10 gives 77, not 78.
    ASSERT_TRUE(Run(app, [&] { return f.edFanTarget->value() == 77; }));
    Controller(Bus::ControllerA).Set(Fans::TestFanProperty, 0, 2);
    ASSERT_TRUE(Run(app, [&] { return f.cbFanNr->Text() == QStringLiteral("2"); }));

    // Closing stops the program.
    app.Dialog->done(1);
    // Closing the dialog does not leave the sub-task at once. The app has to run on before the
    // stop can be looked for among the writes.
    ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubTest; }));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty).back(), Fans::ProgramStop);
}

TEST_F(FanTools, ARunningTestIsTakenOverAsTheControllerHasIt)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen();
    struct Case {
        std::uint16_t fan;
        int item; // in the choice: 0 "<Geen>", 1 "<Alle fans>", 2.. the fans 1..6
    };
    // 0xFFFF stands for all fans and selects item 1. 42 is none of the fans 1 to 6 and falls back
    // to item 0. Fan 5 selects item 6, because two entries come before fan 1.
    const Case cases[] = {{0xFFFF, 1}, {42, 0}, {5, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fan);
        C& controller = Controller(Bus::ControllerA);
        controller.Set(Fans::TestFanProperty, 0, c.fan);
        controller.Set(Fans::TestTargetProperty, 0, 300);
        controller.Set(Fans::ProgramStateProperty, 0, Fans::ProgramTest);
        // Cleared before the app exists, so the check for an empty list below covers everything
        // the takeover itself writes.
        controller.ClearRequests();
        Fans& app = App(a, 1);
        ASSERT_TRUE(Located(app));
        ASSERT_TRUE(EnumerateFans(a));
        a.SelectInterface(static_cast<TDeviceInterfaceItem*>(a.Interfaces->FindByID(1)));
        // Unlike in Open, no sub-task is requested here. The app has to enter the test by itself,
        // from the program state it finds on the controller.
        app.PollTimer->Force();
        ASSERT_TRUE(Run(app, [&] {
            return app.SubTask == Fans::SubTest && app.SubFase == 1 && app.Frame->panTest->isEnabled();
        }));
        EXPECT_EQ(app.Frame->cbFanNr->GetItemIndex(), c.item);
        EXPECT_EQ(app.Frame->edFanTarget->value(), 30);
        // The test is already running, so writing the program state again would start it anew
        // under whoever started it.
        EXPECT_TRUE(Written(Bus::ControllerA, Fans::ProgramStateProperty).empty());
        // The app goes before the next case, which sets up other controller values and needs an
        // app that has not seen these.
        apps.clear();
    }
}

TEST_F(FanTools, BelowTheServiceLevelTheTestWritesNothingAndStillCloses)
{
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen();
    Fans& app = Open(a, Fans::SubTest, 1);
    app.Dialog->done(1);
    // The sub-task has to end even though the stop could not be written; otherwise a user without
    // the service level could not get out of the test.
    ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubTest; }));
    EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());
    EXPECT_EQ(messages.size(), 1); // why the stop was not written
}

TEST_F(FanTools, TheSwitchButtonNeedsTwoFansAndAQuietControllerAndARefusalIsTold)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen();
    Fans& app = Open(a, Fans::SubSwitch, 1);
    TfrmRS485_VKR& f = *app.Frame;
    EXPECT_EQ(app.Dialog->windowTitle(), Text(5243));
    struct Case {
        const char* name;
        int first, second;
        std::uint16_t program;
        bool enabled;
    };
    // The first three rows each break one condition, and the last one breaks none. It also has to
    // stay last: it leaves fans 1 and 2 chosen with nothing running, which the click below needs.
    // In these two choices the item equals the fan number, since only <Geen> comes before fan 1.
    const Case cases[] = {{"the same fan", 2, 2, 0, false},
                          {"one on <Geen>", 0, 2, 0, false},
                          {"a program running", 1, 2, Fans::ProgramSwitch, false},
                          {"two fans, nothing running", 1, 2, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        f.cbFanNr01->SetItemIndex(c.first);
        f.cbFanNr02->SetItemIndex(c.second);
        // Set in the app itself and not on the controller, so the button's condition is tested
        // without starting a real program there.
        app.ProgramState = c.program;
        ASSERT_TRUE(Run(app, [&] { return app.SwitchButton->isEnabled() == c.enabled; }));
    }
    // Fans 1 and 2 swap their numbers on the controller.
    C& controller = Controller(Bus::ControllerA);
    app.SwitchButton->click();
    // Checked straight after the click without Run, so the writes have to happen within the click.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), (std::vector<std::uint16_t>{3}));
    EXPECT_EQ(controller.Value(C::FanNumber, 0), 2);
    EXPECT_EQ(controller.Value(C::FanNumber, 1), 1);
    EXPECT_TRUE(messages.isEmpty());
    // A refused write is told; the button comes back.
    controller.RefuseWrites(Fans::SwitchSecondProperty, true);
    app.SwitchButton->click();
    EXPECT_EQ(messages, QStringList{Text(98500)});
    EXPECT_TRUE(app.SwitchButton->isEnabled());
    // Still the one write of the first swap. After a refused second fan the program may not be
    // started, or the controller would swap with an incomplete pair.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty).size(), 1u);
    controller.RefuseWrites(Fans::SwitchSecondProperty, false);

    // The runner sees the controller's swap end, and the fan list is read again: a fan picked
    // before that would be let go with the old list.
    ASSERT_TRUE(Run(app, [&] { return !app.SwitchUnderWay; })) << "the swap's end followed";
    ASSERT_TRUE(EnumerateFans(a));
    // Closed: the fan's live values take over.
    app.Peripheral = a.Fans->Item(0);
    app.Dialog->done(1);
    // With a fan selected as Peripheral, closing leads to the fan's live values, and the app no
    // longer holds a dialog.
    ASSERT_TRUE(Run(app, [&] { return app.SubTask == Fans::SubInfo; }));
    EXPECT_EQ(app.Dialog, nullptr);
}

TEST_F(FanTools, FactoryDefaultsOnlyAfterYesAndARefusalKeepsTheList)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = ToolA();
    KeepDialogsOpen();
    struct Case {
        const char* name;
        int result;
        bool refuse;
        std::vector<std::uint16_t> written;
        bool cleared;
        QStringList told;
    };
    // Only mrYes may write; the close box counts as a no. The refused row still expects {1},
    // because Written lists the attempt as well, so there the kept list and the message tell the
    // refusal apart. The accepted row comes last, as it leaves the controller with a fan count of
    // 0 and the other rows need fans to list.
    const Case cases[] = {{"Nee", mrNo, false, {}, false, {}},
                          {"the close box", mrCancel, false, {}, false, {}},
                          {"Ja, refused", mrYes, true, {1}, false, {Text(98501)}},
                          {"Ja", mrYes, false, {1}, true, {Text(139402)}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        C& controller = Controller(Bus::ControllerA);
        controller.RefuseWrites(Fans::ProgramStateProperty, c.refuse);
        messages.clear();
        Fans& app = Open(a, Fans::SubDefaults, 1);
        EXPECT_EQ(app.Dialog->windowTitle(), Text(5251));
        // Opening the dialog makes requests of its own. Clearing them here leaves only what the
        // answer causes.
        controller.ClearRequests();
        app.Dialog->done(c.result);
        ASSERT_TRUE(Run(app, [&] { return app.SubTask != Fans::SubDefaults; }));
        EXPECT_EQ(Written(Bus::ControllerA, Fans::ProgramStateProperty), c.written);
        EXPECT_EQ(a.Fans->Count() == 0, c.cleared);
        EXPECT_EQ(messages, c.told);
        // The refusal is a setting of the controller and would otherwise last beyond this case.
        controller.RefuseWrites(Fans::ProgramStateProperty, false);
        apps.clear();
    }
    // The controller put every fan of the bus at address 1, group 1.
    EXPECT_EQ(Controller(Bus::ControllerA).Value(C::FanBus, 0), (1 << 8) | 1);
    EXPECT_EQ(Controller(Bus::ControllerA).Value(Fans::FanCountProperty, 0), 0);
}

// Adds the measurement dialog to the fan tests. Tool decides where the number of measurements
// comes from, Measurement opens the dialog with an item loaded, and AnswerCalibration plays the
// engineer who connects the resistors and answers the boxes.
class FanMeasurements : public FanTools {
protected:
    // Controller A's tool with function 5378 giving `count` measurements, or without it.
    TToolApp_Tarn& Tool(std::optional<std::uint16_t> count = 4)
    {
        TToolApp_Tarn& a = ToolA();
        if (count)
            a.Functions.push_back({Fans::MeasurementFunction, 0, *count, 0, 117});
        // The count is kept apart from the table, so it has to follow the push; without the
        // function it simply matches the table as it was.
        a.FunctionCount = static_cast<int>(a.Functions.size());
        return a;
    }
    Fans& Measurement(TToolApp_Tarn& a, int item)
    {
        Fans& app = Open(a, Fans::SubMeasurement, 3);
        app.Frame->cbMeting->SetItemIndex(item);
        // Phase 3 is the dialog's phase at rest and already holds before the new item is taken up.
        // Only together with the selected number and the enabled choice does it show that the item
        // has been loaded.
        EXPECT_TRUE(Run(app, [&] { return app.SubFase == 3 && app.SelectedMeasurement == item && app.Frame->cbMeting->isEnabled(); }));
        return app;
    }
    // Message boxes: the calibration's question connects the reference it asks for and lets the
    // swing die down, then `answer`; the scan's start number is `typed`.
    void AnswerCalibration(std::function<double(int point)> ohm, int answer = mrOk)
    {
        // `ohm` and `answer` are captured by value because the runner is called long after this
        // method has returned. `typed` and `onQuestion` are read through `this` at the moment a
        // dialog appears, so a test can still change them later.
        SetDialogRunner([this, ohm, answer](QDialog& dialog) {
            if (auto* query = dynamic_cast<QInputDialog*>(&dialog)) {
                query->setTextValue(typed);
                return static_cast<int>(QDialog::Accepted);
            }
            auto* box = dynamic_cast<QMessageBox*>(&dialog);
            if (!box)
                return 0;
            messages.append(box->text());
            if (box->windowTitle() == QStringLiteral("Meting calibreren")) {
                // The two questions differ only in the temperature they name. The first asks for
                // the reference of 17.958... °C, so " 17" marks point 0 and any other text point
                // 1.
                const int point = box->text().contains(QStringLiteral(" 17")) ? 0 : 1;
                Controller(Bus::ControllerA).ConnectFanReference(0, ohm(point));
                busClock += std::chrono::seconds(10);
                // Called while the question is still open, after the resistor is connected and
                // before the answer is given, so a test can interfere at that moment.
                if (onQuestion)
                    onQuestion(point);
                return answer;
            }
            return mrOk;
        });
    }
    // Optional hook of AnswerCalibration. A test that captures its own locals here has to empty it
    // before they go.
    std::function<void(int point)> onQuestion;
};

TEST_F(FanMeasurements, TheListComesFromTheFunctionTableWhenTheControllerHasIt)
{
    ASSERT_TRUE(Start());
    KeepDialogsOpen();
    struct Case {
        std::optional<std::uint16_t> param2;
        int items;
    };
    // The interface says 2.
    const Case cases[] = {{4, 5}, {0, 1}, {std::nullopt, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        TToolApp_Tarn& a = Tool(c.param2);
        Fans& app = Open(a, Fans::SubMeasurement, 3);
        const rtl::TStringList& items = app.Frame->cbMeting->Items();
        // The list has one entry more than there are measurements: 4 in the function table gives
        // 5. A 0 there counts as well and gives 1, not the interface's 2. Only without the
        // function does the interface's 2 apply, giving 3.
        ASSERT_EQ(items.Count(), c.items);
        EXPECT_EQ(items.Strings(0), Text(5249));
        EXPECT_EQ(items.Strings(c.items - 1), c.items == 1 ? Text(5249) : QString::number(c.items - 1));
        EXPECT_EQ(app.Dialog->windowTitle(), Text(5271));
        apps.clear();
    }
}

TEST_F(FanMeasurements, SavingChecksEveryTextBeforeWritingAndWritesTheUsersNotation)
{
    ASSERT_TRUE(Start());
    KeepDialogsOpen();
    TToolApp_Tarn& a = Tool();
    Fans& app = Measurement(a, 2);
    TfrmRS485_VKR& f = *app.Frame;
    EXPECT_EQ(f.edMetingNr->text(), QStringLiteral("2"));
    // The controller keeps the gain in thousandths and the offset in hundredths, hence three
    // decimals here and two below.
    EXPECT_EQ(f.edCalibratieGain->text(), QStringLiteral("1,000"));
    EXPECT_EQ(f.edCalibratieOffset->text(), QStringLiteral("0,00"));
    struct Case {
        const char* gain;
        const char* offset;
        std::vector<std::uint16_t> gains, offsets;
        bool told;
    };
    // The second row has a good gain and an empty offset, and still nothing may be written: both
    // texts are checked before the first write. In the last row 1,5 becomes 1500 and -0,5 becomes
    // -50, which travels as the unsigned 65486.
    const Case cases[] = {{"abc", "-0,5", {}, {}, true},
                          {"1,5", "", {}, {}, true},
                          {"1,5", "-0,5", {1500}, {static_cast<std::uint16_t>(-50)}, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        messages.clear();
        Controller(Bus::ControllerA).ClearRequests();
        f.edCalibratieGain->setText(QLatin1String(c.gain));
        f.edCalibratieOffset->setText(QLatin1String(c.offset));
        // QLineEdit::setText resets the modified flag, so it is set by hand to make the text count
        // as typed by the user.
        f.edCalibratieGain->setModified(true);
        ASSERT_TRUE(Run(app, [&] { return app.MeasSaveButton->isEnabled(); }));
        app.MeasSaveButton->click();
        EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasGainProperty), c.gains);
        EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasOffsetProperty), c.offsets);
        // The measurement's number goes along with the values: once when they are saved and not at
        // all when a text is refused.
        EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasNumberProperty).size(), c.gains.size());
        EXPECT_EQ(messages.size(), c.told ? 1 : 0);
        // After a refusal the button stays enabled so the user can correct the text and save
        // again; after a save there is nothing left to save.
        EXPECT_EQ(app.MeasSaveButton->isEnabled(), c.told);
    }
    // The controller counts from 0, so measurement 2 is at index 1.
    EXPECT_EQ(Controller(Bus::ControllerA).Value(Fans::MeasGainProperty, 1), 1500);
}

TEST_F(FanMeasurements, CalibrationAgainst107And138OhmWritesOffsetAndGain)
{
    ASSERT_TRUE(Start());
    HoldFanClock(Bus::ControllerA);
    TToolApp_Tarn& a = Tool();
    AnswerCalibration([](int point) { return point == 0 ? 107.0 : 138.0; });
    Fans& app = Measurement(a, 1);
    TfrmRS485_VKR& f = *app.Frame;
    app.MeasCalibrateButton->click();
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 20; }));
    EXPECT_EQ(f.panMeting->cursor().shape(), Qt::WaitCursor);
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 3; }));
    // Exactly the two questions, so the calibration ended without a complaint.
    ASSERT_EQ(messages.size(), 2) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Sluit een 17.9582537424824°C ijkweerstand aan")));
    EXPECT_EQ(app.CalibrationState.Points[0].Average, 1000);
    EXPECT_EQ(app.CalibrationState.Points[1].Average, 5000);
    // Check with the first point, its average of 1000 taken as 10,00: 10,00 x 2,018 - 2,23 =
    // 17,95, which is the first reference's 17,958 to within a hundredth.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasOffsetProperty), (std::vector<std::uint16_t>{static_cast<std::uint16_t>(-223)}));
    EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasGainProperty), (std::vector<std::uint16_t>{2018}));
    EXPECT_EQ(f.edCalibratieOffset->text(), QStringLiteral("-2,23"));
    EXPECT_EQ(f.edCalibratieGain->text(), QStringLiteral("2,018"));
    // The attribute tells whether the panel has a cursor of its own. It has to be unset again, not
    // merely given another shape.
    EXPECT_FALSE(f.panMeting->testAttribute(Qt::WA_SetCursor));
    EXPECT_TRUE(f.cbMeting->isEnabled());
}

TEST_F(FanMeasurements, ACalibrationThatCannotEndWritesNothingAndGivesTheCursorBack)
{
    ASSERT_TRUE(Start());
    HoldFanClock(Bus::ControllerA);
    TToolApp_Tarn& a = Tool();
    struct Case {
        const char* name;
        int answer;
        bool closeAtSecond;
        int told; // messages after the questions
    };
    // Equal averages leave no span between the two points to derive a gain from, and that is the
    // one ending the user is told about. Cancel ends at the first question; closing the dialog
    // during the second ends without a message.
    const Case cases[] = {{"equal averages", mrOk, false, 1}, {"Cancel", mrCancel, false, 0},
                          {"the dialog closed meanwhile", mrOk, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        AnswerCalibration([](int) { return 107.0; }, c.answer);
        Fans& app = Measurement(a, 1);
        // Set only now because it needs the app that Measurement returned.
        onQuestion = [&](int point) {
            if (c.closeAtSecond && point == 1)
                app.Dialog->done(1);
        };
        Controller(Bus::ControllerA).ClearRequests();
        app.MeasCalibrateButton->click();
        // Two ways to end: back to rest in the open dialog, or out of the sub-task when the dialog
        // was closed.
        ASSERT_TRUE(Run(app, [&] { return app.SubFase == 3 || app.SubTask != Fans::SubMeasurement; }));
        EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());
        const int questions = c.answer == mrCancel ? 1 : 2;
        // Questions and messages share one list: 2 + 1 for equal averages, 1 + 0 for Cancel, 2 + 0
        // for the closed dialog.
        ASSERT_EQ(messages.size(), questions + c.told) << messages.join(QStringLiteral(" | ")).toStdString();
        if (c.told)
            EXPECT_EQ(messages.last(), Text(98503));
        EXPECT_FALSE(app.Frame->panMeting->testAttribute(Qt::WA_SetCursor));
        // The hook refers to this round's `app` and case, so it is emptied before the app goes.
        onQuestion = {};
        apps.clear();
    }
}

TEST_F(FanMeasurements, TheScanNumbersTheMeasurementsFromTheStartAndReloadsTheList)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& a = Tool(std::nullopt);
    AnswerCalibration([](int) { return 107.0; });
    Fans& app = Measurement(a, 1);
    // Has to be set before the click, because the start number is asked for and answered within
    // it.
    typed = QStringLiteral("5");
    app.MeasScanButton->click();
    EXPECT_EQ(Written(Bus::ControllerA, Fans::ScanStartProperty), (std::vector<std::uint16_t>{5}));
    // The scan resets the count to 0, and the controller fills it again with what it finds, 4
    // further down.
    EXPECT_EQ(Written(Bus::ControllerA, Fans::MeasurementCountProperty), (std::vector<std::uint16_t>{0}));
    ASSERT_TRUE(Run(app, [&] { return app.SubFase == 3; }));
    C& controller = Controller(Bus::ControllerA);
    EXPECT_EQ(controller.Value(Fans::MeasurementCountProperty, 0), 4);
    // Numbered upwards from the start of 5: the four measurements get 5, 6, 7 and 8, so index 3
    // holds 8.
    EXPECT_EQ(controller.Value(Fans::MeasNumberProperty, 3), 8);
    EXPECT_EQ(app.Frame->cbMeting->Items().Count(), 5);
    // Measurement 1 was selected before the scan. The reloaded list starts again at its first
    // entry, which is no measurement.
    EXPECT_EQ(app.SelectedMeasurement, 0);
}

} // namespace
