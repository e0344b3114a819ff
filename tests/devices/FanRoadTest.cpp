// The fans of controller A's first RS-485 bus as the service engineer reaches them: the set-up
// window opened from the explorer, the fan interface chosen below the controller, fan 3 chosen in
// the window's list, its live values and the bus status in the header; then "Adresseren..." from
// the task box runs the controller's addressing program to its end, "Testen..." runs fan 3 and
// "Meting instellen..." calibrates a measurement. The MP-Bus interface lists its actuators,
// switches the auto commissioning and replaces a serial number.
#include "ToolSubAppFixture.h"
#include "tests/support/HandClock.h"
#include "app/core/PopupMessages.h"
#include "tests/support/LayoutFaults.h"

#include "controls/BrakvelTaskBox.h"
#include "controls/VuskMenuBar.h"
#include "controls/TaskItems.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "devices/ExDeviceInfo.h"
#include "devices/FrameDeviceTransparent.h"
#include "devices/TransReadList.h"
#include "devices/ExDeviceInfosList.h"
#include "devices/fans/FrameRS485_VKR.h"
#include "devices/fans/ToolSubApp_Fans.h"
#include "devices/mpbus/FrameToolTarn_MPBus.h"
#include "devices/mpbus/ToolSubApp_MPBus.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "devices/tools/ToolMPDevicesList.h"
#include "devices/tools/ToolRequest.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MaskEdit.h"
#include "devices/tools/NodeDeviceInterface.h"
#include "devices/tools/ToolApp_Tarn.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolFansList.h"
#include "app/explorer/ExplorerSearches.h"

#include "tests/support/TypedKeys.h"
#include "tests/support/SystemMouse.h"

#include <QLabel>
#include <QFontMetrics>
#include <QPointer>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QPainter>
#include <QInputDialog>
#include <QSpinBox>
#include <QTimer>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QStyleOptionComboBox>
#include <QWindow>

#include <gtest/gtest.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <set>

namespace {

using C = fake::DemoController;
using Fans = TToolSubApp_Fans;

class FanRoad : public ToolSubAppFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override
    {
        Controller(Bus::ControllerA).SetFanClock({});
        ToolSubAppFixture::TearDown();
    }
    TToolApp_Tarn* ToolA(TfrmSystemSetup2* window) const
    {
        for (int i = 0; i < window->FDeviceInfos->Count(); ++i) {
            const TExDeviceInfo* record = window->FDeviceInfos->GetItem(i);
            const TBaseDeviceData* data = record->Device->GetData();
            if (data && data->TerminalID == Bus::ControllerTerminal && data->Address == (0xFF00 | Bus::ControllerA))
                return dynamic_cast<TToolApp_Tarn*>(record->Tool());
        }
        return nullptr;
    }
    // Opens the window and chooses controller A's interface at `position` below its node.
    TBaseToolSubApp* ChooseInterface(TfrmSystemSetup2*& window, TToolApp_Tarn*& tool, std::size_t position)
    {
        window = OpenFromServerNode();
        EXPECT_NE(window, nullptr);
        if (!window)
            return nullptr;
        window->resize(1280, 800);
        return SelectInterface(window, tool, position);
    }
    // Chooses controller A's interface at `position` below its node in the open window.
    TBaseToolSubApp* SelectInterface(TfrmSystemSetup2* window, TToolApp_Tarn*& tool, std::size_t position)
    {
        TNodeDevice* node = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
        Select(node);
        tool = ToolA(window);
        EXPECT_NE(tool, nullptr);
        if (!tool)
            return nullptr;
        TNodeList interfaces;
        EXPECT_TRUE(PumpWithIdle([&] {
            interfaces.clear();
            FindNodesOfKind(node, interfaces, TNodeDeviceInterface::NodeKind, false);
            return interfaces.size() == 5;
        }));
        if (interfaces.size() <= position)
            return nullptr;
        Select(interfaces[position]);
        return tool->SubApp.get();
    }
    // The fan numbers the window's list shows, by the fans' places in the controller's table.
    static std::map<std::uint16_t, std::uint16_t> ListedNumbers(const TfrmSystemSetup2& window)
    {
        std::map<std::uint16_t, std::uint16_t> numbers;
        for (int i = 0; i < window.lstView->Items().Count(); ++i)
            if (const auto* fan = dynamic_cast<TTool_FanItem*>(window.lstView->Items().Objects(i)))
                numbers[fan->Index] = fan->FanNr;
        return numbers;
    }
    // Opens the window, chooses controller A's first fan interface and, in the list, fan 3.
    Fans* ChooseFan3(TfrmSystemSetup2*& window, TToolApp_Tarn*& tool)
    {
        auto* app = dynamic_cast<Fans*>(ChooseInterface(window, tool, 0));
        EXPECT_NE(app, nullptr);
        if (!app)
            return nullptr;
        EXPECT_TRUE(PumpWithIdle([&] { return window->lstView->Items().Count() == 6 && tool->Fans->Enumerated; }));
        int position = -1;
        for (int i = 0; i < window->lstView->Items().Count(); ++i)
            if (static_cast<TTool_FanItem*>(window->lstView->Items().Objects(i))->FanNr == 3)
                position = window->lstView->ItemToShownIndex(i);
        EXPECT_GE(position, 0);
        window->lstViewMouseUp(Qt::LeftButton, window->lstView->ItemRect(position).center());
        return app;
    }
    // Fan 3 chosen, "Testen..." from the task box, and the dialog in step with the controller.
    Fans* OpenFanTest(TfrmSystemSetup2*& window, TToolApp_Tarn*& tool)
    {
        Fans* app = ChooseFan3(window, tool);
        EXPECT_NE(app, nullptr);
        if (!app)
            return nullptr;
        AnswerDialogs(mrOk, [](QDialog&) { return 0; });
        app->FanTaskGroup->Tasks()[0]->Execute();
        const bool inStep = PumpWithIdle(
            [&] { return app->SubTask == Fans::SubTest && app->SubFase == 1 && app->Frame->panTest->isEnabled(); });
        EXPECT_TRUE(inStep) << "the test dialog in step with the controller";
        return inStep ? app : nullptr;
    }
    // Fan 3 chosen, "Meting instellen..." from the task box and measurement 1 loaded. Each
    // question of a calibration is answered as the engineer does: the resistor it names connected
    // and the swing died down on the bus clock, then `onQuestion`, then OK.
    Fans* OpenMeasurement1(TfrmSystemSetup2*& window, TToolApp_Tarn*& tool, std::function<void()> onQuestion = {})
    {
        C& controller = Controller(Bus::ControllerA);
        controller.SetFanClock([this] { return busClock.Now(); });
        Fans* app = ChooseFan3(window, tool);
        if (!app)
            return nullptr;
        SetDialogRunner([this, &controller, onQuestion](QDialog& dialog) {
            auto* box = dynamic_cast<QMessageBox*>(&dialog);
            if (!box)
                return 0;
            messages.append(box->text());
            controller.ConnectFanReference(0, box->text().contains(QStringLiteral(" 17")) ? 107.0 : 138.0);
            busClock += std::chrono::seconds(10);
            if (onQuestion)
                onQuestion();
            return int(mrOk);
        });
        app->FanTaskGroup->Tasks()[5]->Execute();
        const bool open = PumpWithIdle([&] { return app->SubTask == Fans::SubMeasurement && app->SubFase == 3; });
        EXPECT_TRUE(open) << "the measurement dialog";
        if (!open)
            return nullptr;
        TfrmRS485_VKR& f = *app->Frame;
        f.cbMeting->SetItemIndex(1);
        const bool loaded =
            PumpWithIdle([&] { return app->SubFase == 3 && app->SelectedMeasurement == 1 && f.cbMeting->isEnabled(); });
        EXPECT_TRUE(loaded) << "measurement 1 loaded";
        return loaded ? app : nullptr;
    }

    // Read by the demo's thread until the tear-down puts the steady clock back.
    HandClock busClock;
};

TEST_P(FanRoad, Fan3ShowsItsLiveValuesAndTheHeaderTheBusStatus)
{
    ASSERT_TRUE(Start());
    Controller(Bus::ControllerA).HoldFans(true); // the live values checked below, not drifting
    ASSERT_TRUE(VuskCore->SetLanguage(GetParam()));
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    auto* fan = dynamic_cast<TTool_FanItem*>(app->Peripheral);
    ASSERT_NE(fan, nullptr);
    EXPECT_EQ(fan->FanNr, 3);
    TfrmRS485_VKR& f = *app->Frame;
    ASSERT_TRUE(PumpWithIdle([&] {
        return f.panInfo->isVisible() && f.edRefIz->text() == QStringLiteral("420") && f.edType->text() == QStringLiteral("Ebm Papst");
    }));
    EXPECT_EQ(f.edFunctie->text(), VuskCore->GetText(138006)); // "Automatisch" in the window's language
    EXPECT_EQ(f.edType->text(), QStringLiteral("Ebm Papst"));
    EXPECT_EQ(app->FanCount, 6);
    EXPECT_TRUE(app->ExtendedFirmware); // controller A is 1.11
    EXPECT_GT(app->HeaderRects[1].Right, app->HeaderRects[1].Left);
    {
        // The counts' captions, with the blank before their values, fit whole left of the values'
        // room ("Measurements count:" the longest), measured as the header measures.
        QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&scratch);
        ui::TCanvas canvas(painter);
        const rtl::TRect& counts = app->HeaderRects[0];
        const int captionRoom = counts.Right - counts.Left - canvas.TextWidth(QStringLiteral(": 99999"));
        for (const std::int32_t id : {5200, 5201})
            EXPECT_LE(canvas.TextWidth(Text(id) + QLatin1Char(' ')), captionRoom) << Text(id).toStdString();
    }
    TTaskGroup* group = app->FanTaskGroup;
    EXPECT_EQ(group->TaskBox(), window->boxTasks);
    EXPECT_EQ(group->Caption(), Text(98200));
    EXPECT_EQ(group->Tasks()[3]->Caption(), Text(5233));
    EXPECT_TRUE(app->DeveloperLines().isEmpty()) << "the procedure's state is the developer's, not the engineer's";
    Grab(window, GetParam() == 1 ? "fan-info-nl" : "fan-info-en");
    EXPECT_EQ(LayoutFaultText(window), "");
}

INSTANTIATE_TEST_SUITE_P(Languages, FanRoad, ::testing::Values(1, 2));

class FanAddressingRoad : public FanRoad {};

// The debug page, opened on the controller, gives way to the fan list when the engineer then
// chooses the controller's fan interface in the explorer.
TEST_F(FanAddressingRoad, TheDebugPageGivesWayToTheFanListOfTheInterfaceChosenAfterIt)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = OpenFromServerNode();
    ASSERT_NE(window, nullptr);
    window->resize(1280, 800);
    Select(DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA));
    for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
        if (window->tbDeviceInfo->Buttons().GetItem(i) == window->FBtnDebug)
            window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
    ASSERT_TRUE(PumpWithIdle([&] { return window->FPageDebug && window->FPageDebug->isVisible(); }))
        << "the debug page to show";
    TToolApp_Tarn* tool = nullptr;
    ASSERT_NE(dynamic_cast<Fans*>(SelectInterface(window, tool, 0)), nullptr);
    EXPECT_TRUE(PumpWithIdle([&] { return window->lstView->isVisible() && window->lstView->Items().Count() == 6; }))
        << "the fan list to show";
    EXPECT_FALSE(window->FPageDebug->isVisible());
}

TEST_F(FanAddressingRoad, AdresserenFromTheTaskBoxRunsTheProgramToItsEnd)
{
    ASSERT_TRUE(Start());
    HandClock busClock;
    C& controller = Controller(Bus::ControllerA);
    controller.SetFanClock([&] { return busClock.Now(); });
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    AnswerDialogs(mrOk, [](QDialog&) { return 0; });

    app->FanTaskGroup->Tasks()[3]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubAddress && app->SubFase == 2; }));
    ASSERT_NE(app->Dialog, nullptr);
    EXPECT_EQ(app->Dialog->windowTitle(), Text(5267));
    app->Dialog->show();
    Grab(app->Dialog, "fan-addressing");
    app->AddressStartButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return app->ProgramState == Fans::ProgramAddressing; }));

    busClock += std::chrono::milliseconds(4000);
    ASSERT_TRUE(PumpWithIdle([&] { return f.edAantalFans->text() == QStringLiteral("2"); }));
    EXPECT_EQ(f.edFanAdres->text(), QStringLiteral("3"));
    ASSERT_TRUE(PumpWithIdle([&] { return app->AddressSkipButton->isEnabled() && app->SubFase == 22; }));
    Grab(app->Dialog, "fan-addressing-progress");
    app->AddressSkipButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return controller.Value(Fans::FanNrProperty, 0) == 4; }))
        << app->SubFase << " " << controller.Value(Fans::FanNrProperty, 0).value_or(0) << " "
        << controller.Value(Fans::ProgramStateProperty, 0).value_or(0) << " " << app->ProgramState;

    busClock += std::chrono::milliseconds(4 * 2000);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubAddress; }));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("maximaal aantal fans")));
    std::vector<std::uint16_t> states;
    for (const auto& r : controller.Requests())
        if (r.write && r.property == Fans::ProgramStateProperty)
            states.push_back(r.value);
    EXPECT_EQ(states, (std::vector<std::uint16_t>{4, 6, 5}));
    // The fans were numbered 1, 2, then 4 on after the skip; the list is read again with them.
    EXPECT_EQ(controller.Value(C::FanNumber, 2), 4);
    EXPECT_EQ(controller.Value(C::FanNumber, 5), 7);
    EXPECT_TRUE(PumpWithIdle([&] {
        const auto numbers = ListedNumbers(*window);
        return numbers.size() == 6 && numbers.at(2) == 4 && numbers.at(5) == 7;
    })) << "the list to show the new numbers";
}

TEST_F(FanAddressingRoad, InstellenFromTheTaskBoxSavesTheBusAndFanSettings)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    AnswerDialogs(mrNo, [](QDialog&) { return 0; });

    app->FanTaskGroup->Tasks()[1]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubSetup && app->SubFase == 2; }));
    ASSERT_NE(app->Dialog, nullptr);
    EXPECT_EQ(app->Dialog->windowTitle(), Text(5252));
    f.cbFanNr3->SetItemIndex(3);
    ASSERT_TRUE(PumpWithIdle([&] { return app->CurrentFan && app->SubFase == 2 && f.gbFan->isEnabled(); }));
    EXPECT_EQ(f.cbFanNr3->Text(), QStringLiteral("3"));
    f.edDefaultTarget->setValue(65);
    f.edKoelerNr3->setText(QStringLiteral("42"));
    ASSERT_TRUE(PumpWithIdle([&] { return app->SetupSaveButton->isEnabled(); }));
    app->Dialog->show();
    Grab(app->Dialog, "fan-setup");
    app->SetupSaveButton->click();
    C& controller = Controller(Bus::ControllerA);
    EXPECT_EQ(controller.Value(Fans::DefaultTargetProperty, 0), 650);
    EXPECT_EQ(controller.Value(C::FanCooler, app->CurrentFan->Index), 42);
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSetup; }));
    EXPECT_TRUE(messages.isEmpty()); // saved: nothing left to ask
}


TEST_F(FanAddressingRoad, TestenRunsFan3At55PercentAndClosingStopsIt)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = OpenFanTest(window, tool);
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    EXPECT_EQ(app->Dialog->windowTitle(), Text(5246));
    f.cbFanNr->SetItemIndex(f.cbFanNr->Items().IndexOf(QStringLiteral("3")));
    // The engineer types the target and confirms it with Enter.
    app->Dialog->show();
    QLineEdit* typed = f.edFanTarget->findChild<QLineEdit*>();
    ASSERT_NE(typed, nullptr);
    typed->selectAll();
    Type(typed, QStringLiteral("55"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.edFanTarget, &enter);
    EXPECT_EQ(f.edFanTarget->value(), 55);
    EXPECT_EQ(app->DialogResult, 0) << "Enter in the target must not close the test";
    C& controller = Controller(Bus::ControllerA);
    ASSERT_TRUE(PumpWithIdle([&] {
        return controller.Value(Fans::TestFanProperty, 0) == 3 && controller.Value(Fans::TestTargetProperty, 0) == 550 &&
               app->TestWriteFlags == 0;
    }));
    EXPECT_EQ(controller.Value(Fans::ProgramStateProperty, 0), Fans::ProgramTest);
    // The caption stays a caption; the transfer lamps are lamps in the window's language, not blue
    // link text.
    EXPECT_EQ(f.Label1->text(), Text(5247));
    EXPECT_EQ(f.Label3->text(), Text(130008));
    EXPECT_EQ(f.Label24->text(), Text(130009));
    for (QLabel* lamp : {f.Label3, f.Label24}) {
        const QImage look = lamp->grab().toImage();
        int blue = 0;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width(); ++x) {
                const QColor c = look.pixelColor(x, y);
                blue += c.blue() > c.red() + 60 && c.blue() > c.green() + 30;
            }
        EXPECT_EQ(blue, 0) << lamp->objectName().toStdString();
        // Its text alone tells, in black or grey: a frame made the idle lamp read as a greyed button.
        const QColor ground = look.pixelColor(0, 0);
        int framed = 0;
        for (int x = 0; x < look.width(); ++x)
            framed += look.pixelColor(x, 0) != ground || look.pixelColor(x, look.height() - 1) != ground;
        for (int y = 0; y < look.height(); ++y)
            framed += look.pixelColor(0, y) != ground || look.pixelColor(look.width() - 1, y) != ground;
        EXPECT_EQ(framed, 0) << lamp->objectName().toStdString();
    }
    // The window's fan list shows fan 3 of this bus running at the test target.
    auto* fan3 = dynamic_cast<TTool_FanItem*>(app->Peripheral);
    ASSERT_NE(fan3, nullptr);
    ASSERT_EQ(fan3->FanNr, 3);
    EXPECT_TRUE(PumpWithIdle([&] {
        tool->Fans->PollTimer.Force();
        return fan3->TargetPercent() == 55;
    })) << "fan 3 at 55 % in the list";
    Grab(app->Dialog, "fan-test");
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; }));
    EXPECT_EQ(controller.Value(Fans::ProgramStateProperty, 0), 0); // stopped
}

// "Testen..." open beside its page asks the controller at most once per pacing interval
// altogether, however fast the loop turns (the test pump never rests), and still follows the
// controller: its reads keep coming.
TEST_F(FanAddressingRoad, TheOpenTestAndItsPageAskTheControllerAtMostTenTimesASecond)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = OpenFanTest(window, tool);
    ASSERT_NE(app, nullptr);
    C& controller = Controller(Bus::ControllerA);
    controller.ClearRequests();
    const auto start = std::chrono::steady_clock::now();
    PumpWithIdle([] { return false; }, 5000);
    const auto elapsedMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    const auto requests = controller.Requests();
    const auto allowed = elapsedMs / TBaseToolApp::PacedRequestMs + 1;
    EXPECT_LE(static_cast<long long>(requests.size()), allowed) << "requests in " << elapsedMs << " ms";
    const auto testReads = std::count_if(requests.begin(), requests.end(), [](const C::Request& r) {
        return !r.write && (r.property == Fans::TestFanProperty || r.property == Fans::TestTargetProperty);
    });
    EXPECT_GE(testReads, 2) << "the dialog still reads the test fan and target back";
    const auto pageReads = std::count_if(requests.begin(), requests.end(), [](const C::Request& r) {
        return !r.write && r.property == Fans::ProgramStateProperty;
    });
    // The page's round of three words rests a second and waits its turns beside the dialog's.
    EXPECT_GE(pageReads, 2) << "the page still reads the program state beside the dialog";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; }));
    EXPECT_EQ(controller.Value(Fans::ProgramStateProperty, 0), 0); // stopped
}

// A fan dialog opened while the fan list is still being read fills its fan choices once the list
// is complete, and keeps what the engineer chose in the meantime.
TEST_F(FanAddressingRoad, AFanDialogOpenWhileTheFansAreReadOffersThemOnceTheyAreKnown)
{
    ASSERT_TRUE(Start());
    C& controller = Controller(Bus::ControllerA);
    // The controller does not give the fourth fan's number until the dialogs are open.
    const std::optional<std::uint16_t> fourth = controller.Value(C::FanNumber, 3);
    ASSERT_TRUE(fourth.has_value());
    controller.Forget(C::FanNumber, 3);
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    ASSERT_NE(ChooseInterface(window, tool, 0), nullptr);
    AnswerDialogs(mrOk, [](QDialog&) { return 0; });
    ASSERT_TRUE(PumpWithIdle([&] { return window->lstView->Items().Count() == 3; })) << "three fans listed";
    // From here on it keeps silent, as a controller busy elsewhere: refused again and again while
    // the dialog's paced requests go out, the register would be given up before it is there.
    controller.Silence(C::FanNumber, true);
    auto* app = dynamic_cast<Fans*>(tool->SubApp.get());
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    const auto choices = [](TVuskComboBox* choice) {
        QStringList texts;
        for (int i = 0; i < choice->Items().Count(); ++i)
            texts.append(choice->Items().Strings(i));
        return texts.join(QLatin1Char(' '));
    };
    const QString none = Text(5249);
    const QString all = Text(5245);

    app->FanTaskGroup->Tasks()[0]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubTest && app->SubFase == 1 && app->Dialog && f.panTest->isEnabled(); }))
        << "the test dialog";
    EXPECT_EQ(choices(f.cbFanNr), none + QLatin1Char(' ') + all);
    f.cbFanNr->SetItemIndex(1);
    controller.Set(C::FanNumber, 3, *fourth);
    controller.Silence(C::FanNumber, false);
    ASSERT_TRUE(PumpWithIdle([&] { return tool->Fans->Enumerated && window->lstView->Items().Count() == 6; }))
        << "the list to be read to its end";
    ASSERT_TRUE(PumpWithIdle([&] { return f.cbFanNr->Items().Count() == 8; }))
        << "the test's choices to offer the fans; they hold " << choices(f.cbFanNr).toStdString();
    EXPECT_EQ(choices(f.cbFanNr), none + QLatin1Char(' ') + all + QStringLiteral(" 1 2 3 4 5 6"));
    EXPECT_EQ(f.cbFanNr->GetItemIndex(), 1) << "the engineer's pick stays";
    EXPECT_TRUE(PumpWithIdle([&] { return controller.Value(Fans::TestFanProperty, 0) == Fans::AllFans; }))
        << "all fans under test";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; }));

    // Read again while the switch dialog is open (a switch does so); the picks wait for the list.
    app->FanTaskGroup->Tasks()[4]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubSwitch && app->SubFase == 1 && app->Dialog && f.panSwitch->isEnabled(); }))
        << "the switch dialog";
    EXPECT_EQ(choices(f.cbFanNr01), none + QStringLiteral(" 1 2 3 4 5 6"));
    f.cbFanNr01->SetItemIndex(f.cbFanNr01->Items().IndexOf(QStringLiteral("2")));
    f.cbFanNr02->SetItemIndex(f.cbFanNr02->Items().IndexOf(QStringLiteral("5")));
    controller.Forget(C::FanNumber, 3);
    tool->Fans->Restart();
    ASSERT_TRUE(PumpWithIdle([&] { return f.cbFanNr01->Items().Count() == 1; })) << "the old fans to leave the choices";
    controller.Set(C::FanNumber, 3, *fourth);
    ASSERT_TRUE(PumpWithIdle([&] { return f.cbFanNr01->Items().Count() == 7 && f.cbFanNr02->Items().Count() == 7; }))
        << "the switch's choices to offer the fans again";
    EXPECT_EQ(f.cbFanNr01->Text(), QStringLiteral("2"));
    EXPECT_EQ(f.cbFanNr02->Text(), QStringLiteral("5"));
    EXPECT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); }));
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSwitch; }));
}

// The engineer opens a fan choice's list with a click on its arrow and clicks a fan in the list,
// the list being a window of its own: the mouse goes through the window system as a user's does.
// The choice keeps that fan while the dialog's procedure and the fan polls go on, in the switch
// dialog as in the test dialog.
TEST_F(FanAddressingRoad, AFanPickedFromTheOpenListWithTheMouseStaysPicked)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    AnswerDialogs(mrOk, [](QDialog&) { return 0; });
    const auto pickWithMouse = [&](TVuskComboBox* choice, const QString& fan) {
        QStyleOptionComboBox option;
        option.initFrom(choice);
        option.editable = choice->isEditable();
        const QPoint arrow =
            choice->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, choice).center();
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            SystemMouse(choice, arrow, type);
        ASSERT_TRUE(PumpWithIdle([&] { return QApplication::activePopupWidget() != nullptr; })) << "the open list";
        int row = -1;
        for (int p = 0; p < choice->count(); ++p)
            if (choice->itemText(p) == fan)
                row = p;
        ASSERT_GE(row, 0) << fan.toStdString() << " offered";
        // The list takes no release in the first double-click time after it opened.
        PumpWithIdle([] { return false; }, QApplication::doubleClickInterval() + 100);
        QWidget* list = choice->view()->viewport();
        const QPoint at = choice->view()->visualRect(choice->model()->index(row, 0)).center();
        for (const QEvent::Type type : {QEvent::MouseMove, QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
            SystemMouse(list, at, type);
        ASSERT_TRUE(PumpWithIdle([&] { return !list->isVisible(); })) << "the list to close on the click";
        // Several rounds of the dialog's procedure after the pick.
        PumpWithIdle([] { return false; }, 300);
        EXPECT_EQ(choice->Text(), fan) << choice->objectName().toStdString();
        EXPECT_EQ(choice->GetItemIndex(), choice->Items().IndexOf(fan)) << choice->objectName().toStdString();
    };

    app->FanTaskGroup->Tasks()[4]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubSwitch && app->SwitchButton && f.panSwitch->isEnabled(); }))
        << "the switch dialog";
    app->Dialog->show();
    pickWithMouse(f.cbFanNr01, QStringLiteral("2"));
    pickWithMouse(f.cbFanNr02, QStringLiteral("5"));
    EXPECT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); })) << "the switch button for fans 2 and 5";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSwitch; }));

    app->FanTaskGroup->Tasks()[0]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubTest && app->SubFase == 1 && f.panTest->isEnabled(); }))
        << "the test dialog";
    app->Dialog->show();
    pickWithMouse(f.cbFanNr, QStringLiteral("4"));
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; }));
}

// The demo server goes away in the middle of the work and comes back; the engineer logs in again.
// The window's tools take up the new session: the controller's tool starts again, its fan bus
// lists its fans with live values, and "Testen..." runs a fan.
TEST_F(FanAddressingRoad, AfterTheServerCameBackAndTheEngineerLoggedInAgainTheFansWorkAgain)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Controller(Bus::ControllerA).HoldFans(true); // the live values checked below, not drifting
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(PumpWithIdle([&] { return app->Frame->edRefIz->text() == QStringLiteral("420"); }));

    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpWithIdle([&] { return !session->IsReady(); })) << "the session to see the link gone";
    ASSERT_TRUE(PumpWithIdle([&] { return tool->State == TBaseToolApp::StateStopped; })) << "the tool to stop";
    PumpWithIdle([] { return false; }, 300); // the window polls its tools while the server is away
    EXPECT_LE(tool->State, 0) << "the tool to wait for the connection";

    server.Listen();
    answering.start(10);
    session->SetOnline(true);
    ASSERT_TRUE(PumpWithIdle([&] { return session->IsReady(); })) << "the engineer to be logged in again";
    answering.stop();
    ASSERT_TRUE(PumpWithIdle([&] { return tool->State == TBaseToolApp::StateRunning; }))
        << "the controller's tool to run again; it stays in " << tool->State;
    // The engineer chooses the fan interface again.
    ASSERT_NE(SelectInterface(window, tool, 0), nullptr);
    ASSERT_TRUE(PumpWithIdle([&] { return window->lstView->Items().Count() == 6 && tool->Fans->Enumerated; }))
        << "the fan bus to list its six fans again; the list shows " << window->lstView->Items().Count() << ", the tool has "
        << tool->Fans->Count() << (tool->Fans->Enumerated ? " counted" : " not counted");
    Grab(window, "fan-info-after-reconnect");

    AnswerDialogs(mrOk, [](QDialog&) { return 0; });
    app = dynamic_cast<Fans*>(tool->SubApp.get());
    ASSERT_NE(app, nullptr);
    app->FanTaskGroup->Tasks()[0]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubTest && app->SubFase == 1 && app->Frame->panTest->isEnabled(); }))
        << "Testen... to open its dialog";
    app->Frame->cbFanNr->SetItemIndex(app->Frame->cbFanNr->Items().IndexOf(QStringLiteral("3")));
    app->Frame->edFanTarget->setValue(40);
    C& controller = Controller(Bus::ControllerA);
    EXPECT_TRUE(PumpWithIdle([&] {
        return controller.Value(Fans::TestFanProperty, 0) == 3 && controller.Value(Fans::TestTargetProperty, 0) == 400;
    })) << "fan 3 to run at 40 %";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; }));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// The server restarts and the engineer, logged in again, asks "Fans omwisselen..." before the
// controller's fan bus is reached: a notice says the command waits, the window's log says the link
// came back, and the notice goes when the command starts, before its dialog opens over it.
TEST_F(FanAddressingRoad, ACommandAskedBeforeTheControllerIsReachedAgainSaysSoUntilItStarts)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    ASSERT_NE(ChooseFan3(window, tool), nullptr);

    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpWithIdle([&] { return !session->IsReady(); })) << "the session to see the link gone";
    server.Listen();
    answering.start(10);
    session->SetOnline(true);
    ASSERT_TRUE(PumpWithIdle([&] { return session->IsReady(); })) << "the engineer to be logged in again";
    answering.stop();
    const QString back = Text(122029).arg(session->ServerInfo.ServerName);
    ASSERT_TRUE(PumpWithIdle([&] { return window->txtAppLog->toPlainText().contains(back); }))
        << "the log to say the link came back: " << window->txtAppLog->toPlainText().toStdString();

    AnswerDialogs(mrOk, [](QDialog&) { return 0; });
    auto* app = dynamic_cast<Fans*>(SelectInterface(window, tool, 0));
    ASSERT_NE(app, nullptr);
    ASSERT_LT(app->FTaskData.InitState, 3) << "the fan bus was reached before the command was asked";
    app->FanTaskGroup->Tasks()[4]->Execute(); // "Fans omwisselen..."
    QPointer<QMessageBox> notice;
    for (QWidget* shown : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(shown); box && box->isVisible() && box->text() == Text(122000))
            notice = box;
    ASSERT_TRUE(notice) << "the command did not say that it waits; boxes run: " << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_NE(QApplication::activeModalWidget(), notice.data()) << "the notice holds the window while it waits";
    EXPECT_TRUE(window->txtAppLog->toPlainText().contains(Text(122000)));

    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubSwitch && app->Dialog; }))
        << "Fans omwisselen... to open its dialog";
    EXPECT_TRUE(notice.isNull() || !notice->isVisible()) << "the notice stayed once the command started";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSwitch; }));
}

// The server goes while "Testen..." is open and comes back; the engineer logs in again. The loss
// is told on the main window, where the narrow dialog does not cut it, and the dialog goes with
// the page the window left for its overview.
TEST_F(FanAddressingRoad, AServerLostUnderAFanDialogIsToldWholeAndTheDialogGoesWithItsPage)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = ChooseFan3(window, tool);
    ASSERT_NE(app, nullptr);
    AnswerDialogs(mrOk, [](QDialog&) { return 0; });
    app->FanTaskGroup->Tasks()[0]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubTest && app->SubFase == 1 && app->Frame->panTest->isEnabled(); }))
        << "Testen... to open its dialog";
    // As its modal loop holds it.
    const QPointer<QDialog> dialog = app->Dialog;
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    ASSERT_EQ(QApplication::activeModalWidget(), dialog.data());

    server.StopListening();
    server.CloseLink();
    ASSERT_TRUE(PumpWithIdle([&] { return !session->IsReady(); })) << "the session to see the link gone";
    const QString lost = Text(122027).arg(session->ServerInfo.ServerName);
    ASSERT_TRUE(PumpWithIdle([&] { return PopupStrip() && PopupStrip()->FindMessage(lost); })) << "the loss to be told";
    TPopupMsgPanel* strip = PopupStrip();
    ASSERT_TRUE(PumpWithIdle([&] { return strip->width() == strip->TargetWidth(); })) << "the strip to take its width";
    EXPECT_NE(strip->parentWidget(), dialog.data()) << "the loss is told inside the dialog";
    ASSERT_NE(strip->parentWidget(), nullptr);
    EXPECT_TRUE(strip->parentWidget()->rect().contains(strip->geometry())) << "the loss is cut by its window";
    EXPECT_GE(strip->width(), QFontMetrics(strip->font()).horizontalAdvance(lost)) << "the loss is cut";

    server.Listen();
    answering.start(10);
    session->SetOnline(true);
    ASSERT_TRUE(PumpWithIdle([&] { return session->IsReady(); })) << "the engineer to be logged in again";
    answering.stop();
    ASSERT_TRUE(PumpWithIdle([&] { return tool->State == TBaseToolApp::StateRunning; })) << "the tool to run again";
    EXPECT_TRUE(PumpWithIdle([&] { return !dialog || !dialog->isVisible(); }))
        << "the test dialog stays open over a window that left its page";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(FanAddressingRoad, MetingInstellenCalibratesMeasurement1Against107And138Ohm)
{
    ASSERT_TRUE(Start());
    C& controller = Controller(Bus::ControllerA);
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = OpenMeasurement1(window, tool);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->Dialog->windowTitle(), Text(5271));
    app->MeasCalibrateButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubFase == 3; }));
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(controller.Value(Fans::MeasOffsetProperty, 0), static_cast<std::uint16_t>(-223));
    EXPECT_EQ(controller.Value(Fans::MeasGainProperty, 0), 2018);
    app->Dialog->show();
    Grab(app->Dialog, "fan-measurement-calibrated");
    EXPECT_EQ(LayoutFaultText(app->Dialog), "");
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubMeasurement; }));
}

// The commands of the fan interface as the engineer runs them from the task box: each says while
// it runs, what it did, and why when the controller did not take it, in the window's language.
class FanCommandsRoad : public FanRoad {
protected:
    void TearDown() override
    {
        for (const std::uint32_t property : {Fans::SwitchSecondProperty, Fans::ProgramStateProperty, Fans::StartFanNrProperty})
            Controller(Bus::ControllerA).RefuseWrites(property, false);
        FanRoad::TearDown();
    }
    const char* Language() const { return GetParam() == 1 ? "nl" : "en"; }
    // Logs in, chooses the test's language and opens fan 3's interface in the set-up window.
    Fans* Open()
    {
        if (!Start() || !VuskCore->SetLanguage(GetParam()))
            return nullptr;
        return ChooseFan3(window, tool);
    }
    // Opens "Fans omwisselen" from fan 3's task box, every box answered with OK; null when the
    // dialog did not come with its choices ready.
    Fans* OpenSwitchDialog()
    {
        Fans* app = Open();
        if (!app)
            return nullptr;
        AnswerDialogs(mrOk, [](QDialog&) { return 0; });
        app->FanTaskGroup->Tasks()[4]->Execute();
        const bool ready = PumpWithIdle(
            [&] { return app->SubTask == Fans::SubSwitch && app->SwitchButton && app->Frame->panSwitch->isEnabled(); });
        return ready ? app : nullptr;
    }

    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
};

TEST_P(FanCommandsRoad, FansOmwisselenSaysItRunsThenThatItIsDoneAndTheListShowsTheNewNumbers)
{
    Fans* app = OpenSwitchDialog();
    ASSERT_NE(app, nullptr) << "the switch dialog";
    TfrmRS485_VKR& f = *app->Frame;
    C& controller = Controller(Bus::ControllerA);
    EXPECT_EQ(app->Dialog->windowTitle(), Text(5243));
    f.cbFanNr01->SetItemIndex(f.cbFanNr01->Items().IndexOf(QStringLiteral("2")));
    f.cbFanNr02->SetItemIndex(f.cbFanNr02->Items().IndexOf(QStringLiteral("5")));
    ASSERT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); })) << "the switch button";
    app->SwitchButton->click();
    EXPECT_EQ(f.labSwitchState->text(), Text(139400).arg(2).arg(5));
    ASSERT_TRUE(PumpWithIdle([&] { return f.labSwitchState->text() == Text(139401).arg(2).arg(5); }))
        << "the switch to be told done; it reads " << f.labSwitchState->text().toStdString();
    // The fans at the table's places 1 and 4 swapped their numbers; the list shows it.
    EXPECT_EQ(controller.Value(C::FanNumber, 1), 5);
    EXPECT_EQ(controller.Value(C::FanNumber, 4), 2);
    ASSERT_TRUE(PumpWithIdle([&] {
        const auto numbers = ListedNumbers(*window);
        return numbers.size() == 6 && numbers.at(1) == 5 && numbers.at(4) == 2;
    })) << "the list to show the new numbers";
    ASSERT_TRUE(PumpWithIdle([&] { return f.cbFanNr01->Items().Count() == 7; })) << "the choices to come back";
    app->Dialog->show();
    Grab(app->Dialog, (std::string("fan-switch-done-") + Language()).c_str());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // A switch the controller refuses says so, in the box and in the dialog.
    controller.RefuseWrites(Fans::SwitchSecondProperty, true);
    f.cbFanNr01->SetItemIndex(f.cbFanNr01->Items().IndexOf(QStringLiteral("1")));
    f.cbFanNr02->SetItemIndex(f.cbFanNr02->Items().IndexOf(QStringLiteral("3")));
    ASSERT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); })) << "the switch button";
    app->SwitchButton->click();
    EXPECT_EQ(messages, QStringList{Text(98500)});
    EXPECT_EQ(f.labSwitchState->text(), Text(98500));
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSwitch; }));
}

// A swap done is not offered again: the list read again after it does not bring the old picks
// back, so a second click cannot swap the fans back; the engineer's new pick offers the next swap.
// The swap is kept in the set-up window's log under its time.
TEST_P(FanCommandsRoad, ASwapDoneIsNotOfferedAgainUntilTheFansArePickedAnew)
{
    Fans* app = OpenSwitchDialog();
    ASSERT_NE(app, nullptr) << "the switch dialog";
    TfrmRS485_VKR& f = *app->Frame;
    C& controller = Controller(Bus::ControllerA);
    app->Dialog->show();
    // Picked with the arrow key, as on the keyboard.
    const auto pick = [](TVuskComboBox* choice, const QString& fan) {
        for (int i = 0; i < choice->count() && choice->Text() != fan; ++i) {
            QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
            QApplication::sendEvent(choice, &down);
        }
        return choice->Text() == fan;
    };
    ASSERT_TRUE(pick(f.cbFanNr01, QStringLiteral("2")));
    ASSERT_TRUE(pick(f.cbFanNr02, QStringLiteral("3")));
    ASSERT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); })) << "the switch button for fans 2 and 3";
    app->SwitchButton->click();
    const QString switched = Text(139401).arg(2).arg(3);
    ASSERT_TRUE(PumpWithIdle([&] { return f.labSwitchState->text() == switched; }))
        << "the switch told done; it reads " << f.labSwitchState->text().toStdString();
    EXPECT_EQ(controller.Value(C::FanNumber, 1), 3);
    EXPECT_EQ(controller.Value(C::FanNumber, 2), 2);
    // The fan list read again in full, and the dialog's procedure some rounds after it.
    ASSERT_TRUE(PumpWithIdle([&] { return f.cbFanNr01->Items().Count() == 7 && f.cbFanNr02->Items().Count() == 7; }))
        << "the choices to come back";
    PumpWithIdle([] { return false; }, 500);
    EXPECT_EQ(f.cbFanNr01->GetItemIndex(), 0) << f.cbFanNr01->Text().toStdString();
    EXPECT_EQ(f.cbFanNr02->GetItemIndex(), 0) << f.cbFanNr02->Text().toStdString();
    EXPECT_FALSE(app->SwitchButton->isEnabled()) << "the swap done offered again";
    app->SwitchButton->click();
    PumpWithIdle([] { return false; }, 300);
    EXPECT_EQ(controller.Value(C::FanNumber, 1), 3) << "swapped back";
    EXPECT_EQ(controller.Value(C::FanNumber, 2), 2) << "swapped back";

    EXPECT_TRUE(LoggedWithTime(window, switched)) << window->txtAppLog->toPlainText().toStdString();

    ASSERT_TRUE(pick(f.cbFanNr01, QStringLiteral("1")));
    ASSERT_TRUE(pick(f.cbFanNr02, QStringLiteral("4")));
    EXPECT_TRUE(PumpWithIdle([&] { return app->SwitchButton->isEnabled(); })) << "the switch button for the new pick";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubSwitch; }));
}

TEST_P(FanCommandsRoad, FabriekswaardenSaysWhatItDidAndAdresserenBringsTheFansBack)
{
    Fans* app = Open();
    ASSERT_NE(app, nullptr);
    HandClock busClock;
    C& controller = Controller(Bus::ControllerA);
    controller.SetFanClock([&] { return busClock.Now(); });
    AnswerDialogs(mrOk, [](QDialog&) { return 0; });

    // Refused first: the reason, and the list stays.
    controller.RefuseWrites(Fans::ProgramStateProperty, true);
    app->FanTaskGroup->Tasks()[2]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubDefaults && app->Dialog; })) << "the defaults dialog";
    app->Dialog->done(mrYes);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubDefaults; }));
    EXPECT_EQ(messages, QStringList{Text(98501)});
    EXPECT_EQ(ListedNumbers(*window).size(), 6u);
    controller.RefuseWrites(Fans::ProgramStateProperty, false);

    messages.clear();
    app->FanTaskGroup->Tasks()[2]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubDefaults && app->Dialog; })) << "the defaults dialog";
    app->Dialog->done(mrYes);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubDefaults; }));
    EXPECT_EQ(messages, QStringList{Text(139402)});
    ASSERT_TRUE(PumpWithIdle([&] { return app->FanCount == 0; })) << "the header to count no fans";
    EXPECT_TRUE(ListedNumbers(*window).empty());

    // Commissioning that the controller refuses to start says why.
    messages.clear();
    controller.RefuseWrites(Fans::StartFanNrProperty, true);
    app->FanTaskGroup->Tasks()[3]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubAddress && app->SubFase == 2; })) << "the addressing dialog";
    app->AddressStartButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return !messages.isEmpty(); })) << "the refusal to be told";
    EXPECT_EQ(messages, QStringList{Text(139403).arg(Text(5267))});
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubAddress; }));
    controller.RefuseWrites(Fans::StartFanNrProperty, false);

    // Commissioning numbers the six fans again; the window lists them and the header counts them.
    messages.clear();
    app->FanTaskGroup->Tasks()[3]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubAddress && app->SubFase == 2; })) << "the addressing dialog";
    app->AddressStartButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return app->ProgramState == Fans::ProgramAddressing; }));
    busClock += std::chrono::seconds(7 * 2);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubAddress; })) << "the program to end";
    EXPECT_EQ(messages, QStringList{Text(130017)});
    ASSERT_TRUE(PumpWithIdle([&] { return ListedNumbers(*window).size() == 6 && app->FanCount == 6; }))
        << "the list to show the fans again; it shows " << ListedNumbers(*window).size() << ", the header " << app->FanCount;
    std::set<std::uint16_t> numbers;
    for (const auto& [index, number] : ListedNumbers(*window))
        numbers.insert(number);
    EXPECT_EQ(numbers, (std::set<std::uint16_t>{1, 2, 3, 4, 5, 6}));
    Grab(window, (std::string("fans-after-commissioning-") + Language()).c_str());
}

TEST_P(FanCommandsRoad, MetingInstellenTellsTheScanAsItRunsWhatItFoundAndASave)
{
    Fans* app = Open();
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    C& controller = Controller(Bus::ControllerA);
    AnswerDialogs(mrOk, [](QDialog& dialog) {
        if (auto* query = dynamic_cast<QInputDialog*>(&dialog)) {
            query->setTextValue(QStringLiteral("5"));
            return static_cast<int>(QDialog::Accepted);
        }
        return 0;
    });
    app->FanTaskGroup->Tasks()[5]->Execute();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask == Fans::SubMeasurement && app->SubFase == 3; }))
        << "the measurement dialog";
    ASSERT_TRUE(PumpWithIdle([&] { return app->MeasurementCount != 0; })) << "the header's measurement count";
    EXPECT_NE(app->MeasurementCount, 4) << "the fixture must count otherwise before the scan";

    // The scan waits inside the button; what the label says meanwhile is sampled.
    QStringList shown;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (shown.isEmpty() || shown.last() != f.labProgress->text())
            shown << f.labProgress->text();
    });
    sampler.start(20);
    app->MeasScanButton->click();
    sampler.stop();
    EXPECT_TRUE(shown.contains(Text(139404).arg(0))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(Text(139404).arg(2))) << shown.join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubFase == 3 && f.cbMeting->Items().Count() == 5; })) << "the list read again";
    EXPECT_EQ(f.labProgress->text(), Text(139405).arg(4));
    EXPECT_EQ(app->MeasurementCount, 4) << "the header counts what the scan found";
    EXPECT_EQ(controller.Value(Fans::MeasNumberProperty, 3), 8);

    // A save says it is done.
    f.cbMeting->SetItemIndex(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubFase == 3 && app->SelectedMeasurement == 1 && f.cbMeting->isEnabled(); }));
    f.edMetingNr->setModified(true);
    ASSERT_TRUE(PumpWithIdle([&] { return app->MeasSaveButton->isEnabled(); })) << "the save button";
    app->MeasSaveButton->click();
    EXPECT_EQ(f.labProgress->text(), Text(139408).arg(1));
    app->Dialog->show();
    Grab(app->Dialog, (std::string("fan-measurement-saved-") + Language()).c_str());
    EXPECT_EQ(LayoutFaultText(app->Dialog), "");
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // A controller that does not give the scan's start number: nothing starts, and it says why.
    controller.Forget(Fans::ScanStartProperty, 0);
    controller.ClearRequests();
    app->MeasScanButton->click();
    EXPECT_EQ(messages, QStringList{Text(139406)});
    EXPECT_EQ(f.labProgress->text(), Text(139406));
    EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubMeasurement; }));
}

INSTANTIATE_TEST_SUITE_P(Languages, FanCommandsRoad, ::testing::Values(1, 2));

class MPBusRoad : public FanRoad {};

TEST_P(MPBusRoad, TheMPBusListsItsActuatorsCommissionsAndReplacesASerial)
{
    using MPBus = TToolSubApp_MPBus;
    ASSERT_TRUE(Start());
    ASSERT_TRUE(VuskCore->SetLanguage(GetParam()));
    C& controller = Controller(Bus::ControllerA);
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    auto* app = dynamic_cast<MPBus*>(ChooseInterface(window, tool, 2));
    ASSERT_NE(app, nullptr);
    ASSERT_TRUE(PumpWithIdle([&] {
        return window->lstView->Items().Count() == 4 && app->DriverFound && app->DeviceCount == 4;
    }));
    auto* first = static_cast<TTool_MPDeviceItem*>(window->lstView->Items().Objects(0));
    EXPECT_EQ(first->Serial1, 919);
    EXPECT_EQ(MPDeviceTypeName(first->DeviceType), QStringLiteral("VAV"));
    EXPECT_EQ(app->MPBusTaskGroup->TaskBox(), window->boxTasks);
    EXPECT_EQ(app->MPBusTaskGroup->Caption(), GetParam() == 1 ? QStringLiteral("MPBus instellen") : QStringLiteral("MPBus setup"))
        << "the tasks speak the chosen language";
    Grab(window, GetParam() == 1 ? "mpbus-list-nl" : "mpbus-list-en");

    // "Auto adresseren" switches the controller's search on; the task then offers to stop it.
    TTaskItem* commissioning = app->MPBusTaskGroup->Tasks()[0];
    EXPECT_EQ(commissioning->Caption(), Text(5402));
    commissioning->Execute();
    EXPECT_EQ(controller.Value(0x19000003, 0), 1);
    window->boxTasks->UpdateTasks(); // as the idle time does while the box shows
    EXPECT_EQ(commissioning->Caption(), Text(5406));
    commissioning->Execute();
    EXPECT_EQ(controller.Value(0x19000003, 0), 0);

    // "Vervangen..." on the first actuator writes the new serial number.
    window->lstViewMouseUp(Qt::LeftButton, window->lstView->ItemRect(window->lstView->ItemToShownIndex(0)).center());
    ASSERT_EQ(app->Peripheral, first);
    AnswerDialogs(mrOk, [](QDialog& dialog) {
        const QList<QLineEdit*> edits = dialog.findChildren<QLineEdit*>();
        for (int k = 0; k < edits.size(); ++k)
            edits[k]->setText(QString::number(31 + k));
        return static_cast<int>(mrOk);
    });
    app->MPDeviceTaskGroup->Tasks()[0]->Execute();
    for (std::uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(controller.Value(0x19010000 + n, 0), 31 + n);
    EXPECT_EQ(first->Serial4, 34);

    // Back from another device's node straight to the interface's: its tasks come back too.
    TNodeDevice* controllerNode = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    TNodeList interfaces;
    FindNodesOfKind(controllerNode, interfaces, TNodeDeviceInterface::NodeKind, false);
    ASSERT_EQ(interfaces.size(), 5u);
    Select(TerminalNode(0));
    EXPECT_EQ(app->MPBusTaskGroup->TaskBox(), nullptr);
    Select(interfaces[2]);
    EXPECT_EQ(tool->SubApp.get(), app);
    EXPECT_EQ(app->MPBusTaskGroup->TaskBox(), window->boxTasks);
    EXPECT_EQ(app->MPDeviceTaskGroup->TaskBox(), window->boxTasks);
    QStringList rows;
    for (int i = 0; i < window->boxTasks->Items().Count(); ++i)
        rows << window->boxTasks->Items().Strings(i);
    EXPECT_TRUE(rows.contains(Text(5400)) && rows.contains(Text(5403))) << rows.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(rows.contains(Text(3150)) || rows.contains(Text(3152))) << "the terminal page's tasks left with it";
}

INSTANTIATE_TEST_SUITE_P(Languages, MPBusRoad, ::testing::Values(1, 2));

class ServicePageRoad : public FanRoad {
protected:
    // The MP bus page chosen in the explorer, once its round has found the driver and its devices.
    TToolSubApp_MPBus* OpenMPBusPage(TfrmSystemSetup2*& window, TToolApp_Tarn*& tool)
    {
        auto* app = dynamic_cast<TToolSubApp_MPBus*>(ChooseInterface(window, tool, 2));
        EXPECT_NE(app, nullptr);
        const bool found = app && PumpWithIdle([&] { return app->DriverFound && app->DeviceCount == 4; });
        EXPECT_TRUE(found) << "the MP bus round";
        return found ? app : nullptr;
    }
    // The bus requests the server receives while the loop runs on for `ms`.
    std::size_t BusRequestsIn(int ms)
    {
        server.ClearReceived();
        PumpWithIdle([] { return false; }, ms);
        return server.ReceivedWith('B', 1).size();
    }
    // The reads of the controller's MP-Bus driver state, counted from `since` on.
    std::size_t DriverReads(std::size_t since)
    {
        const auto asked = Controller(Bus::ControllerA).Requests();
        return static_cast<std::size_t>(std::count_if(asked.begin() + static_cast<std::ptrdiff_t>(std::min(since, asked.size())),
                                                      asked.end(), [](const auto& r) {
                                                          return !r.write && (r.property >> 16) == 0x1900;
                                                      }));
    }
};

// The transparent page in place of the MP bus page: the bus round rests behind it, so the page's
// read list, however long, keeps the controller asked about ten times a second; the page's reads
// rest in turn while the MP bus page is back in front.
TEST_P(ServicePageRoad, APageInPlaceOfTheMPBusPageLeavesTheBusToItsOwnReads)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    ASSERT_NE(OpenMPBusPage(window, tool), nullptr);

    for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
        if (window->tbDeviceInfo->Buttons().GetItem(i) == window->FBtnTransparent)
            window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
    auto* page = dynamic_cast<TfrmDeviceTransparent*>(window->FPageTransparent);
    ASSERT_TRUE(page && page->isVisible());
    page->mnuMode->SetSelectedIndex(0);
    page->mnuModeClick(page->mnuMode);
    page->cboValueType->SetItemIndex(0);
    for (const char* pn : {"200", "201", "202", "203", "204"}) {
        page->edPN->setText(QLatin1String(pn));
        page->butAdd->click();
    }
    ASSERT_EQ(page->FReadList->Count(), 5);

    // Past the start, three seconds hold at most about ten requests a second, none of the round's.
    PumpWithIdle([] { return false; }, 500);
    const std::size_t driverBefore = Controller(Bus::ControllerA).Requests().size();
    const std::size_t inThree = BusRequestsIn(3000);
    EXPECT_LE(inThree, 32u) << "bus requests in three seconds with five entries listed";
    EXPECT_GT(inThree, 0u) << "the list is read";
    EXPECT_EQ(DriverReads(driverBefore), 0u) << "the MP bus round asks behind the transparent page";

    // The MP bus page again, by way of the controller's node: its round comes back, and the
    // list's reads rest.
    TNodeDevice* controller = DeviceNode(Bus::ControllerTerminal, 0xFF00 | Bus::ControllerA);
    TNodeList interfaces;
    FindNodesOfKind(controller, interfaces, TNodeDeviceInterface::NodeKind, false);
    ASSERT_EQ(interfaces.size(), 5u);
    Select(controller);
    Select(interfaces[2]);
    ASSERT_FALSE(page->isVisible());
    const std::size_t back = Controller(Bus::ControllerA).Requests().size();
    ASSERT_TRUE(PumpWithIdle([&] { return DriverReads(back) > 0; })) << "the MP bus round after the page";
    PumpWithIdle([] { return false; }, 500);
    const std::size_t resting = Controller(Bus::ControllerA).Requests().size();
    PumpWithIdle([] { return false; }, 1500);
    const auto asked = Controller(Bus::ControllerA).Requests();
    EXPECT_EQ(std::count_if(asked.begin() + static_cast<std::ptrdiff_t>(resting), asked.end(),
                            [](const auto& r) { return r.property >= 200 && r.property <= 204; }),
              0)
        << "the list's reads behind the MP bus page";
}

INSTANTIATE_TEST_SUITE_P(Languages, ServicePageRoad, ::testing::Values(1));

// The MP bus page left behind the DASHBOARD tab of the main window (0), or in a minimized main
// window (1): nobody sees it, so its round rests and the bus hears nothing of the tool; back in
// front, the round asks again.
class UnseenPageRoad : public ServicePageRoad {
protected:
    enum { BehindDashboard = 0, Minimized = 1 };
    void LeavePage()
    {
        if (GetParam() == BehindDashboard)
            form->mnuBar->OnClickItem(form->mnuBar, 0);
        else
            form->showMinimized();
    }
    void ComeBack()
    {
        if (GetParam() == Minimized) {
            form->showNormal();
            return;
        }
        TVuskMenuBarItems& tabs = form->mnuBar->Items();
        for (int i = 0; i < tabs.Count(); ++i)
            if (tabs.GetItem(i)->Tag == TfrmSystemSetup2::ViewID)
                form->mnuBar->OnClickItem(form->mnuBar, i);
    }
};

TEST_P(UnseenPageRoad, TheMPBusPageAsksNothingWhileUnseenAndAgainOnceInFront)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    ASSERT_NE(OpenMPBusPage(window, tool), nullptr);
    const std::size_t shown = Controller(Bus::ControllerA).Requests().size();
    ASSERT_TRUE(PumpWithIdle([&] { return DriverReads(shown) >= 8; })) << "two rounds with the page in front";

    LeavePage();
    ASSERT_TRUE(PumpWithIdle([&] { return !tool->InSight; })) << "the tool told it is not seen";
    // A word asked before the page went is answered; from then on the bus hears nothing.
    ASSERT_TRUE(PumpWithIdle([&] {
        return std::all_of(tool->Requests.begin(), tool->Requests.end(),
                           [](const TToolRequest& r) { return !r.Busy || r.ReplyReceived; });
    })) << "the answer to the word in flight";
    const std::size_t unseen = Controller(Bus::ControllerA).Requests().size();
    EXPECT_EQ(BusRequestsIn(2000), 0u) << "bus requests in two seconds while the page is not seen";
    EXPECT_EQ(DriverReads(unseen), 0u);

    ComeBack();
    const std::size_t back = Controller(Bus::ControllerA).Requests().size();
    EXPECT_TRUE(PumpWithIdle([&] { return DriverReads(back) >= 4; })) << "the MP bus round once the page is seen again";
    EXPECT_TRUE(tool->InSight);
}

INSTANTIATE_TEST_SUITE_P(Roads, UnseenPageRoad, ::testing::Values(0, 1));

// A fan tool's dialog open over its page in a main window the engineer minimized: what the dialog
// and the header only show rests, what the procedure ends by goes on. The windows are counted in
// the controller's requests between events of the tool's own: reads of the program state, turns
// of the runner's cycle.
class MinimizedToolRoad : public FanRoad {
protected:
    // The reads from request `since` on, of `properties` or (`others`) of every other property.
    std::size_t Reads(std::size_t since, const std::set<std::uint32_t>& properties, bool others = false)
    {
        const auto asked = Controller(Bus::ControllerA).Requests();
        return static_cast<std::size_t>(std::count_if(
            asked.begin() + static_cast<std::ptrdiff_t>(std::min(since, asked.size())), asked.end(),
            [&](const C::Request& r) { return !r.write && properties.contains(r.property) != others; }));
    }
    // The requests from `since` on, for a failure to show.
    std::string Listed(std::size_t since)
    {
        std::string out;
        const auto asked = Controller(Bus::ControllerA).Requests();
        for (std::size_t i = since; i < asked.size(); ++i)
            out += (asked[i].write ? " w" : " r") + QString::number(asked[i].property, 16).toStdString();
        return out;
    }
    std::size_t Asked() { return Controller(Bus::ControllerA).Requests().size(); }
    // The main window minimized, the tool told so, and the word in flight answered.
    void Minimize(TToolApp_Tarn* tool)
    {
        form->showMinimized();
        ASSERT_TRUE(PumpWithIdle([&] { return !tool->InSight; })) << "the tool told it is not seen";
        ASSERT_TRUE(PumpWithIdle([&] {
            return std::all_of(tool->Requests.begin(), tool->Requests.end(),
                               [](const TToolRequest& r) { return !r.Busy || r.ReplyReceived; });
        })) << "the answer to the word in flight";
    }
    // Runs the loop until the runner has begun `cycles` new cycles of its poll.
    static bool RunnerCycles(const Fans& app, int cycles)
    {
        std::uint32_t last = app.PollTimer->Start;
        int seen = 0;
        return PumpWithIdle([&] {
            if (app.PollTimer->Start != last) {
                last = app.PollTimer->Start;
                ++seen;
            }
            return seen >= cycles;
        });
    }
};

// "Testen...": the read-back of the test fan and target rests, the program state that ends the
// test is still followed, and a test ended elsewhere closes the dialog unseen.
TEST_F(MinimizedToolRoad, TheFanTestRestsItsReadBackAndStillEndsWithTheControllersProgram)
{
    ASSERT_TRUE(Start());
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    Fans* app = OpenFanTest(window, tool);
    ASSERT_NE(app, nullptr);
    const std::set<std::uint32_t> programState{Fans::ProgramStateProperty};
    const std::set<std::uint32_t> readBack{Fans::TestFanProperty, Fans::TestTargetProperty};
    std::size_t since = Asked();
    ASSERT_TRUE(PumpWithIdle([&] { return Reads(since, programState) >= 3; })) << "three program state reads in front";
    EXPECT_GE(Reads(since, readBack), 2u) << "the read-back in front";

    Minimize(tool);
    ASSERT_TRUE(PumpWithIdle([&] { return app->TestReadFlags == 0; })) << "the read-back asked before the window went";
    since = Asked();
    ASSERT_TRUE(PumpWithIdle([&] { return Reads(since, programState) >= 3; })) << "the program state followed minimized";
    EXPECT_EQ(Reads(since, programState, true), 0u) << "other reads between three program state reads:" << Listed(since);
    EXPECT_EQ(app->SubTask, Fans::SubTest);

    // Another station ends the test.
    Controller(Bus::ControllerA).Set(Fans::ProgramStateProperty, 0, Fans::ProgramEnded);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubTest; })) << "the test to end while minimized";
    EXPECT_EQ(app->Dialog, nullptr);
    EXPECT_FALSE(tool->InSight);

    form->showNormal();
    since = Asked();
    EXPECT_TRUE(PumpWithIdle([&] { return Reads(since, programState) >= 1 && Reads(since, programState, true) >= 2; }))
        << "the page's reads once the window is back";
}

// "Meting instellen...": the live value of the chosen measurement rests, nothing else is read
// while no program runs, and a calibration under way reads its readings on to its end.
TEST_F(MinimizedToolRoad, MetingInstellenRestsItsLiveValueButACalibrationReadsOnToItsEnd)
{
    ASSERT_TRUE(Start());
    C& controller = Controller(Bus::ControllerA);
    TfrmSystemSetup2* window = nullptr;
    TToolApp_Tarn* tool = nullptr;
    // The engineer minimizes the window once he has answered a question of the calibration.
    Fans* app = OpenMeasurement1(window, tool, [this] { form->showMinimized(); });
    ASSERT_NE(app, nullptr);
    TfrmRS485_VKR& f = *app->Frame;
    const std::set<std::uint32_t> liveValue{Fans::MeasValueProperty};
    std::size_t since = Asked();
    ASSERT_TRUE(PumpWithIdle([&] { return Reads(since, liveValue) >= 3; })) << "the live value in front";

    Minimize(tool);
    since = Asked();
    ASSERT_TRUE(RunnerCycles(*app, 3));
    EXPECT_EQ(Reads(since, {}, true), 0u) << "reads in three cycles of the runner while minimized";
    EXPECT_FALSE(f.txtMetingValue->text().isEmpty()) << "the value last read stays";

    // The calibration started and its first question answered before the window went down.
    form->showNormal();
    ASSERT_TRUE(PumpWithIdle([&] { return tool->InSight; }));
    app->MeasCalibrateButton->click();
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubFase == 3; })) << "the calibration to end";
    EXPECT_FALSE(tool->InSight);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(controller.Value(Fans::MeasOffsetProperty, 0), static_cast<std::uint16_t>(-223));
    EXPECT_EQ(controller.Value(Fans::MeasGainProperty, 0), 2018);

    form->showNormal();
    since = Asked();
    EXPECT_TRUE(PumpWithIdle([&] { return Reads(since, liveValue) >= 1; })) << "the live value once the window is back";
    app->Dialog->done(1);
    ASSERT_TRUE(PumpWithIdle([&] { return app->SubTask != Fans::SubMeasurement; }));
}

} // namespace
