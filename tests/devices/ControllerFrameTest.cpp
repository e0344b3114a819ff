// The controller tool's views, its frame's interface header, its list rows and the saving of an
// interface's settings.
#include "ControllerToolFixture.h"

#include "app/core/VuskCore.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskComboBox.h"
#include "devices/tools/BaseToolSubApp.h"
#include "devices/tools/InterfaceTexts.h"
#include "devices/tools/ToolFanItem.h"
#include "devices/tools/ToolMPDeviceItem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/MaskEdit.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using C = fake::DemoController;

// A window page that counts the tools' requests to show their view.
class HostPage : public QWidget, public IMessageForm {
public:
    // The handler captures this, so messages sent to the page's target end up in Count of this
    // same object.
    HostPage() : messages([this](unsigned m, sys::WParam w, sys::LParam) { return Count(m, w); })
    {
        area = new QWidget(this);
        // Two placeholders stand in the column so that a panel put between them has index 1; one
        // appended at the end would have index 2.
        auto* column = new QVBoxLayout(area);
        column->addWidget(new QWidget(area), 0);
        column->addWidget(new QWidget(area), 1);
    }
    sys::MessageTarget& Messages() override { return messages; }
    sys::LResult Count(unsigned message, sys::WParam w)
    {
        // Both the message number and its first parameter must match; other messages are answered
        // with 0 and not counted.
        if (message == sys::WM_APP + 402 && w == 2001)
            ++asked;
        return 0;
    }
    QWidget* area = nullptr;
    int asked = 0;
    sys::MessageTarget messages;
};

class ProbeSubApp : public TBaseToolSubApp {
public:
    using TBaseToolSubApp::TBaseToolSubApp;
    void Step(bool&) override {}
    void HeaderPaint(ui::TCanvas&, const rtl::TRect&) override {}
    // Counting the calls lets a test tell one notice of a selected peripheral from none or
    // several.
    void PeripheralChanged() override { ++changes; }
    int changes = 0;
};

class ControllerFrame : public ControllerToolFixture {
protected:
    void TearDown() override
    {
        // Replaces whatever factory a test registered for type 3 with an empty one. One of those
        // factories holds a reference to a test's local variable, so it must not outlive that
        // test.
        TBaseToolSubApp::Register(3, {});
        ControllerToolFixture::TearDown();
    }
    // Controller A's tool, its interfaces known, its frame made.
    TToolApp_Tarn& ReadyA()
    {
        TToolApp_Tarn& tool = TarnA();
        EXPECT_TRUE(Enumerate(tool));
        tool.CreateFrame(nullptr);
        // A fixed width and height, followed by a new layout, make the field rectangles the same
        // in each test, whatever size the frame was created with.
        tool.ControllerFrame->boxHeader->resize(1008, TfrmToolTarn::HeaderHeight);
        tool.ControllerFrame->LayoutHeader();
        return tool;
    }
    // Finds an interface by its bus number, which serves as the list ID. The constants written
    // Bus::ControllerA stay usable beside this function, because C++ ignores functions when it
    // looks up a name in front of "::".
    static TDeviceInterfaceItem* Bus(TToolApp_Tarn& tool, std::int32_t busNo)
    {
        return static_cast<TDeviceInterfaceItem*>(tool.Interfaces->FindByID(busNo));
    }
    static void Mouse(QWidget* widget, QEvent::Type type, QPoint at)
    {
        // Follows Qt's rules for mouse events: a move has no causing button, a press has the left
        // button as cause and as held, and a release has it as cause but no longer as held.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
        // sendEvent delivers at once, so the effect can be checked on the next line without
        // pumping events.
        QApplication::sendEvent(widget, &event);
    }
    static QPoint Centre(const TfrmToolTarn& frame, int field)
    {
        const rtl::TRect& r = frame.FieldRects[static_cast<std::size_t>(field)];
        // Integer midpoint: the protocol field from 120 to 265 and from 36 to 52 gives the point
        // 192, 44.
        return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
    }
    static void Click(TfrmToolTarn& frame, int field)
    {
        const QPoint at = Centre(frame, field);
        // The move comes first so that the header knows the field under the mouse before the
        // button goes down.
        Mouse(frame.boxHeader, QEvent::MouseMove, at);
        Mouse(frame.boxHeader, QEvent::MouseButtonPress, at);
        Mouse(frame.boxHeader, QEvent::MouseButtonRelease, at);
    }
    static QImage Header(TfrmToolTarn& frame)
    {
        QImage image(frame.boxHeader->size(), QImage::Format_RGB32);
        // Starts from pure white, so that any darker pixel found later was painted by PaintHeader.
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        frame.PaintHeader(canvas);
        return image;
    }
    // The darkest channel value inside the rectangle.
    static int Darkest(const QImage& image, const rtl::TRect& r)
    {
        // Takes the lowest of red, green and blue over all pixels, so a strong colour counts as
        // dark too: pure yellow gives 0. Right and Bottom lie outside the rectangle, and an empty
        // one gives 255.
        int darkest = 255;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const QColor c = image.pixelColor(x, y);
                darkest = std::min({darkest, c.red(), c.green(), c.blue()});
            }
        return darkest;
    }
    // Pixels of the caution mark's yellow inside the rectangle.
    static int Yellow(const QImage& image, QRect r)
    {
        int count = 0;
        // QRect's right and bottom are the last pixels inside, unlike those of TRect, hence the <=
        // in both loops.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Adds 1 for each match. White fails because its red and blue are equal; a pixel
                // of 255, 200, 0 passes, being bright in red and green and 255 apart from blue.
                count += c.red() > 200 && c.green() > 150 && c.red() - c.blue() > 60;
            }
        return count;
    }
    QImage Cell(TToolApp_Tarn& tool, TBaseListItem* item, const char* name)
    {
        QImage image(420, 32, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is saved or returned, so the
            // drawing is complete by then.
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            tool.DrawDeviceCell(canvas, item, 0, {0, 0, 420, 32});
        }
        // The picture is written to disk just when the variable names a folder; an ordinary run
        // leaves no files.
        const QString pictures = qEnvironmentVariable("ZUR_TEST_PICTURES");
        if (!pictures.isEmpty())
            image.save(QStringLiteral("%1/controller-cell-%2.png").arg(pictures, QLatin1String(name)));
        return image;
    }
};

TEST_F(ControllerFrame, TheHeaderFieldsAtTheUsualHeight)
{
    ASSERT_TRUE(Start());
    TfrmToolTarn& frame = *ReadyA().ControllerFrame;
    // Listed in the order of the field numbers, each as left, top, right, bottom. They hold for
    // the 1008 wide header that ReadyA sets up, so a change of that width or of the layout must be
    // carried through here.
    const rtl::TRect expected[] = {{4, 4, 20, 86},   {28, 4, 265, 32},   {28, 36, 120, 52}, {120, 36, 265, 52}, {28, 56, 120, 72},
                                   {120, 56, 265, 72}, {289, 4, 353, 36}, {369, 4, 1000, 90}, {28, 76, 208, 92}};
    for (int f = 0; f < TfrmToolTarn::FieldCount; ++f) {
        const rtl::TRect& r = frame.FieldRects[static_cast<std::size_t>(f)];
        EXPECT_EQ(std::tie(r.Left, r.Top, r.Right, r.Bottom),
                  std::tie(expected[f].Left, expected[f].Top, expected[f].Right, expected[f].Bottom))
            << f;
    }
}

TEST_F(ControllerFrame, AClickNeedsPressAndReleaseOnOneFieldAndSaveWaitsForAnEdit)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = ReadyA();
    TfrmToolTarn& frame = *tool.ControllerFrame;
    tool.SelectInterface(Bus(tool, 1));

    // Down on the protocol, up on the bus number: neither editor opens.
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldProtocol));
    // The press and the release are sent separately instead of through Click, because the mouse
    // has to change fields in between.
    Mouse(frame.boxHeader, QEvent::MouseButtonPress, Centre(frame, TfrmToolTarn::FieldProtocol));
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldBus));
    Mouse(frame.boxHeader, QEvent::MouseButtonRelease, Centre(frame, TfrmToolTarn::FieldBus));
    EXPECT_TRUE(frame.cboInterfaceType->isHidden());
    EXPECT_TRUE(frame.edZoneNr->isHidden());

    // "Opslaan" is grey and dead until something was edited.
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldSave));
    EXPECT_EQ(frame.HotField, -1);
    // Two limits with a gap between them tell grey from black: nothing darker than 0x70 while
    // there is no edit, something below 0x50 once there is one.
    EXPECT_GE(Darkest(Header(frame), frame.FieldRects[TfrmToolTarn::FieldSave]), 0x70);
    frame.cboInterfaceType->SetItemIndex(8);
    // The test calls the change handler itself after setting the index, and it is this step that
    // must leave 8 in EditType.
    frame.cboInterfaceTypeChange();
    EXPECT_EQ(frame.EditType, 8);
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldSave));
    EXPECT_EQ(frame.HotField, TfrmToolTarn::FieldSave);
    frame.HotField = -1; // without the hover button behind it
    EXPECT_LT(Darkest(Header(frame), frame.FieldRects[TfrmToolTarn::FieldSave]), 0x50);

    // A click on the protocol opens its editor there.
    Click(frame, TfrmToolTarn::FieldProtocol);
    EXPECT_FALSE(frame.cboInterfaceType->isHidden());
    // The editor covers the protocol field exactly: 265 - 120 = 145 wide and 52 - 36 = 16 high.
    EXPECT_EQ(frame.cboInterfaceType->geometry(), QRect(120, 36, 145, 16));
}

TEST_F(ControllerFrame, TheBackFieldStepsBackOneViewAtATime)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = ReadyA();
    TfrmToolTarn& frame = *tool.ControllerFrame;
    tool.SelectInterface(Bus(tool, 1));
    // Sets the view directly, so the walk back starts at the deepest view without a registered
    // sub-application.
    tool.CurrentView = TToolApp_Tarn::cvSubApp;
    Click(frame, TfrmToolTarn::FieldBack);
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvDevices);
    Click(frame, TfrmToolTarn::FieldBack);
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvInterfaces);
    EXPECT_TRUE(frame.panInterface->isHidden());
    // The interfaces view is the end of the way back, so another click must change nothing.
    Click(frame, TfrmToolTarn::FieldBack);
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvInterfaces);
}

// The back field shows itself as a button, not as a lone "<", and says what it does.
TEST_F(ControllerFrame, TheBackFieldIsAButtonThatSaysWhereItGoes)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = ReadyA();
    TfrmToolTarn& frame = *tool.ControllerFrame;
    tool.SelectInterface(Bus(tool, 1));
    // A hovered field is painted with a highlight, which could pass for the outline looked for
    // below.
    ASSERT_EQ(frame.HotField, -1);
    const rtl::TRect& back = frame.FieldRects[TfrmToolTarn::FieldBack];
    // A strip one pixel high along the top edge, 6 pixels in from both sides, so that neither the
    // corners nor the sign inside the field can satisfy the check.
    const rtl::TRect topEdge{back.Left + 6, back.Top, back.Right - 6, back.Top + 1};
    EXPECT_LT(Darkest(Header(frame), topEdge), 0xF0) << "the button's outline, without the mouse on it";
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldBack));
    EXPECT_EQ(frame.boxHeader->toolTip(), VuskCore->GetText(3102));
    Mouse(frame.boxHeader, QEvent::MouseMove, Centre(frame, TfrmToolTarn::FieldProtocol));
    // Moving to a field without a hint must clear the text of the last one, or the back field's
    // hint would stay behind.
    EXPECT_TRUE(frame.boxHeader->toolTip().isEmpty());
}

TEST_F(ControllerFrame, FanAndMPDeviceRowsShowTargetsAndWarnings)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn& tool = ReadyA();
    const QRect caution(11, 14, 16, 16);
    struct Case {
        std::uint16_t status;
        int target;
        bool warning;
        const char* name;
    };
    // The cases fit a status in tenths of a percent with 1024 added for a warning. 1029 is 1024 +
    // 5, and 0.5 percent rounds up to 1; 4 is 0.4 percent and rounds down to 0; 1000 gives 100
    // without a mark.
    for (const Case& c : {Case{1000, 100, false, "fan-1000"}, Case{1029, 1, true, "fan-1029"}, Case{4, 0, false, "fan-4"}}) {
        SCOPED_TRACE(c.status);
        auto* fan = new TTool_FanItem(0);
        // The test holds its own reference while the row is drawn and gives it back with Release
        // at the end of the case.
        fan->AddRef();
        fan->FanStatus = c.status;
        EXPECT_EQ(fan->TargetPercent(), c.target);
        EXPECT_EQ(Yellow(Cell(tool, fan, c.name), caution) > 0, c.warning);
        fan->Release();
    }
    auto* device = new TTool_MPDeviceItem(0);
    device->AddRef();
    device->Value8 = 2;
    // The mark of an MP device is looked for from x 26 to 41, further right than a fan's. Value8
    // of 2 draws none and 1 draws it.
    EXPECT_EQ(Yellow(Cell(tool, device, "mp-device"), QRect(26, 0, 16, 16)), 0);
    device->Value8 = 1;
    EXPECT_GT(Yellow(Cell(tool, device, "mp-device-warning"), QRect(26, 0, 16, 16)), 0);
    device->Release();
}

TEST_F(ControllerFrame, ViewsFollowInterfacesAndPeripherals)
{
    ASSERT_TRUE(Start());
    ProbeSubApp* made = nullptr;
    TBaseToolSubApp::Register(3, [&](TToolApp_Tarn* tool, TDeviceInterfaceItem* item) {
        auto sub = std::make_unique<ProbeSubApp>(tool, item);
        // Keeps a plain pointer before ownership passes to the caller, so made can be used just as
        // long as the tool keeps that sub-application.
        made = sub.get();
        return sub;
    });
    HostPage page;
    TToolApp_Tarn& tool = ReadyA();
    // The fans have to be known before the interface is shown, since the six peripherals expected
    // further down come from this list.
    ASSERT_TRUE(EnumerateFans(tool));
    tool.Show(page.area);
    EXPECT_EQ(tool.ControllerFrame->panInterface->parentWidget(), page.area);
    EXPECT_EQ(page.area->layout()->indexOf(tool.ControllerFrame->panInterface), 1);

    // The same interface twice: one sub-application, two requests to show the list.
    TDeviceInterfaceItem* first = Bus(tool, 1);
    tool.ShowInterfaceDevices(first);
    ProbeSubApp* sub = made;
    ASSERT_NE(sub, nullptr);
    tool.ShowInterfaceDevices(first);
    // A second run of the factory would have put another address in made, so equality shows that
    // the sub-application was kept.
    EXPECT_EQ(made, sub);
    EXPECT_EQ(page.asked, 2);
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvDevices);
    EXPECT_EQ(tool.ShownPeripherals.Count(), 6);
    EXPECT_FALSE(tool.ControllerFrame->panInterface->isHidden());

    // A fan of that bus goes to the sub-application's view; an MP device keeps the view.
    auto* fan = tool.Fans->Item(2);
    tool.SelectPeripheral(fan);
    EXPECT_EQ(sub->Peripheral, fan);
    EXPECT_EQ(sub->changes, 1);
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvSubApp);
    EXPECT_EQ(tool.ViewKind, TBaseToolApp::ViewKindControl);
    // Back to the devices view, so that the next selection is seen to keep this view and not the
    // one the fan opened.
    tool.SetView(TToolApp_Tarn::cvDevices, false);
    auto* device = new TTool_MPDeviceItem(0);
    device->AddRef();
    device->InterfaceNr = 3;
    tool.SelectPeripheral(device);
    // The selection has moved from interface 1 to 3, so sub, which was made for interface 1, is
    // not used from here on.
    EXPECT_EQ(tool.SelectedInterface, Bus(tool, 3));
    EXPECT_EQ(tool.CurrentView, TToolApp_Tarn::cvDevices);

    // A peripheral of no interface leaves the selection.
    device->InterfaceNr = 99;
    tool.SelectPeripheral(device);
    EXPECT_EQ(tool.SelectedInterface, Bus(tool, 3));
    // Clears the selection first, and gives up the test's reference to the device after that.
    tool.SelectInterface(nullptr);
    device->Release();
    tool.Hide();
    EXPECT_EQ(tool.ControllerFrame->panInterface->parentWidget(), tool.ControllerFrame);
    // Shown again in the devices view, the header comes back with it.
    tool.Show(page.area);
    EXPECT_FALSE(tool.ControllerFrame->panInterface->isHidden());
    // Hide hands the panel back to the frame. Without it the panel would still be a child of the
    // page when the page is destroyed at the end of the test, and Qt deletes children with their
    // parent.
    tool.Hide();
}

TEST_F(ControllerFrame, TheBindingReadsTheZoneOnlyOnceAndOnlyUpTo420)
{
    ASSERT_TRUE(Start());
    C& b = Controller(Bus::ControllerB);
    // With the property silent the read stays pending, so it can be counted instead of being
    // answered between two checks.
    b.Silence(TfrmToolTarn::ZoneProperty, true);
    TToolApp_Tarn& tool = TarnB();
    tool.CreateFrame(nullptr);
    TfrmToolTarn& frame = *tool.ControllerFrame;
    TVuskClientCanTerminals* bus = TVuskClientCanTerminals::Of(session);
    const auto waiting = [&] {
        int n = 0;
        for (const auto& r : bus->PendingBusRequests)
            n += r->Callback.Object() == &frame;
        return n;
    };
    frame.SelectDevice(session, tool.Device);
    EXPECT_EQ(waiting(), 1);
    const int lines = frame.ListBox1->count();
    frame.SelectDevice(session, tool.Device);
    // Binding the same device again adds one line to the list box but sends no second read.
    EXPECT_EQ(frame.ListBox1->count(), lines + 1);
    EXPECT_EQ(waiting(), 1);
    // Another connection: the old one's read no longer reaches the frame.
    frame.SelectDevice(nullptr, nullptr);
    EXPECT_EQ(waiting(), 0);
    b.Silence(TfrmToolTarn::ZoneProperty, false);
    frame.SelectDevice(session, tool.Device);
    ASSERT_TRUE(PumpUntil([&] { return frame.edZoneNr->text() == QStringLiteral("12"); }));

    TToolApp_Tarn& later = Tarn(Bus::ControllerB, 23, 421);
    later.CreateFrame(nullptr);
    // The earlier binding did read the zone, so the log is emptied before the tool with version
    // 421 is bound.
    b.ClearRequests();
    later.ControllerFrame->SelectDevice(session, later.Device);
    // A request that must not come cannot be waited for, so the test gives it 100 ms to show up.
    PumpFor(100);
    EXPECT_TRUE(IndexesAsked(Bus::ControllerB, TfrmToolTarn::ZoneProperty).empty());
}

TEST_F(ControllerFrame, TheZoneFieldKeepsToItsRangeAndUnknownTypesHaveTheirName)
{
    ASSERT_TRUE(Start());
    TfrmToolTarn& frame = *ReadyA().ControllerFrame;
    // Values outside 0 to 65535 are pulled to the nearest end and the text is rewritten. "12x" is
    // no number: its text stays as typed and the zone is 0. As "-5" ran before it, that case
    // cannot tell a zone set to 0 from one left at 0.
    const std::tuple<const char*, const char*, int> cases[] = {{"70000", "65535", 65535}, {"-5", "0", 0}, {"12x", "12x", 0}, {"300", "300", 300}};
    for (const auto& [typed, shown, zone] : cases) {
        frame.edZoneNr->setText(QLatin1String(typed));
        frame.edZoneNrChange();
        EXPECT_EQ(frame.edZoneNr->text(), QLatin1String(shown));
        EXPECT_EQ(frame.ZoneNumber, zone);
    }
    EXPECT_TRUE(frame.Modified);
    // The list has 18 entries, 0 to 17, so 18 is the first type past its end and gets the general
    // text.
    EXPECT_EQ(InterfaceTypeName(18), Text(5000));
    EXPECT_EQ(InterfaceTypeName(9), QStringLiteral("MPBus"));
    EXPECT_EQ(frame.cboInterfaceType->Items().Count(), 18);
}

TEST_F(ControllerFrame, SavingWritesTheChosenTypeAndZoneAndKeepsAnEditTheControllerRefused)
{
    ASSERT_TRUE(Start());
    AnswerDialogs(mrYes);
    C& b = Controller(Bus::ControllerB);

    // B's second legacy interface lives at index 8192: the chosen type and the typed zone go there.
    TToolApp_Tarn& legacy = TarnB();
    ASSERT_TRUE(Enumerate(legacy));
    legacy.CreateFrame(nullptr);
    TfrmToolTarn& frame = *legacy.ControllerFrame;
    legacy.SelectInterface(Bus(legacy, 2));
    frame.cboInterfaceType->SetItemIndex(8);
    frame.cboInterfaceTypeChange();
    frame.edZoneNr->setText(QStringLiteral("77"));
    frame.edZoneNrChange();
    frame.SaveInterfaceSettings();
    EXPECT_EQ(b.Value(C::LegacyType, 8192), 8);
    // The type is stored under the interface's own index, 8192, while the zone is found at index
    // 0.
    EXPECT_EQ(b.Value(C::ZoneNumber, 0), 77);
    // The item in the list takes the new type as part of the save, without another pass over the
    // interfaces.
    EXPECT_EQ(Bus(legacy, 2)->InterfaceType, 8);
    EXPECT_FALSE(frame.Modified);
    EXPECT_EQ(messages, QStringList{Text(5014)});

    // A's CAN-Bus takes no fan protocol: the edit stays and the failure is said.
    messages.clear();
    TToolApp_Tarn& table = ReadyA();
    TfrmToolTarn& tableFrame = *table.ControllerFrame;
    // Interface numbers start at 1 and the table at 0, so bus 5 is checked at index 4 below.
    table.SelectInterface(Bus(table, 5));
    tableFrame.cboInterfaceType->SetItemIndex(3);
    tableFrame.cboInterfaceTypeChange();
    tableFrame.SaveInterfaceSettings();
    EXPECT_TRUE(tableFrame.Modified);
    EXPECT_EQ(Bus(table, 5)->InterfaceType, 0);
    // The question comes first and the failure after it, so the write was tried and refused by the
    // controller, not stopped beforehand.
    EXPECT_EQ(messages, (QStringList{Text(5014), Text(99890)}));
    EXPECT_EQ(Controller(Bus::ControllerA).Value(C::InterfaceType, 4), 0);

    // A type the CAN-Bus takes is stored and read back by the next pass.
    messages.clear();
    tableFrame.cboInterfaceType->SetItemIndex(14);
    tableFrame.cboInterfaceTypeChange();
    tableFrame.SaveInterfaceSettings();
    EXPECT_FALSE(tableFrame.Modified);
    table.Refresh();
    // After a save the item may hold the new type already, as the legacy case shows. Another pass
    // is needed to prove that the controller itself kept 14.
    ASSERT_TRUE(Enumerate(table));
    EXPECT_EQ(Bus(table, 5)->InterfaceType, 14);
}

TEST_F(ControllerFrame, AnOperatorCannotSave)
{
    ASSERT_TRUE(Start(QStringLiteral("operator")));
    AnswerDialogs(mrYes);
    TToolApp_Tarn& tool = ReadyA();
    TfrmToolTarn& frame = *tool.ControllerFrame;
    tool.SelectInterface(Bus(tool, 1));
    frame.cboInterfaceType->SetItemIndex(8);
    frame.cboInterfaceTypeChange();
    // Selecting the interface may have sent requests of its own, so the log is emptied right
    // before the save.
    Controller(Bus::ControllerA).ClearRequests();
    frame.SaveInterfaceSettings();
    EXPECT_TRUE(frame.Modified);
    EXPECT_TRUE(Asked(Bus::ControllerA, true).empty());
    // The right to save is checked after the question has been answered with yes: 5014 is shown
    // first, then the refusal 99703. The edit stays, and the log checked above is empty.
    EXPECT_EQ(messages, (QStringList{Text(5014), Text(99703)}));
}

class SubApplicationDialog : public ControllerFrame {
protected:
    // Controller A's tool with a probe sub-application on its first fan bus.
    ProbeSubApp* Probe(TToolApp_Tarn*& tool)
    {
        TBaseToolSubApp::Register(3, [](TToolApp_Tarn* owner, TDeviceInterfaceItem* item) {
            return std::make_unique<ProbeSubApp>(owner, item);
        });
        tool = &ReadyA();
        tool->SelectInterface(Bus(*tool, 1));
        // The tool owns the sub-application and the caller just borrows it. The result is null if
        // the tool made none or one of another class, so callers check it before use.
        return dynamic_cast<ProbeSubApp*>(tool->SubApp.get());
    }
    // Idle calls as the running program makes them, a few cycles of every task.
    static void Idle()
    {
        // Three rounds with one call to spare in each: with 4 tasks that is 3 * 5 = 15 calls. The
        // number is fixed before the loop, even if a task is added or removed meanwhile.
        const int calls = 3 * (VuskCore->MainTasks->Count() + 1);
        for (int i = 0; i < calls; ++i) {
            bool done = true;
            VuskCore->MainTasks->ApplicationIdle(done);
        }
    }
    struct Counter {
        int turns = 0;
        // Leaves the flag alone, so counting the turns does not influence the idle handling.
        void Step(bool&) { ++turns; }
    };
};

TEST_F(SubApplicationDialog, TheDialogOpensOnceFromTheIdleTimeWhileTheOtherTasksGoOn)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn* tool = nullptr;
    ProbeSubApp* sub = Probe(tool);
    ASSERT_NE(sub, nullptr);
    Counter other;
    // The task list now refers to a local object, which is why the same pair is removed at the end
    // of the test, before the counter goes out of scope.
    VuskCore->AddMainTask(TMainTaskEvent(&other, &Counter::Step));
    int opened = 0;
    // Starts at -1 because 0 is the value expected while the dialog is open; a runner that was
    // never called would otherwise look like a success.
    int resultInside = -1;
    int turnsInside = 0;
    AnswerDialogs(mrCancel, [&](QDialog& dialog) {
        ++opened;
        dialog.show();
        const int before = other.turns;
        // Runs the idle tasks from within one of them. The sub-application's own task is reached
        // again here, and must not open the dialog a second time.
        Idle(); // the dialog's own loop
        turnsInside = other.turns - before;
        resultInside = sub->DialogResult;
        return mrOk;
    });
    sub->Dialog = new QDialog;
    sub->ShowDialog();
    // Asks twice before any idle time has passed; both requests together must lead to one opening.
    sub->ShowDialog();
    Idle();
    EXPECT_EQ(opened, 1);
    EXPECT_GT(turnsInside, 0);
    EXPECT_EQ(resultInside, 0);
    // The result is 0 as long as the dialog is open and takes the runner's answer once it returns.
    EXPECT_EQ(sub->DialogResult, mrOk);
    sub->CloseDialog();
    // A second close finds no dialog any more and must do no harm.
    sub->CloseDialog();
    EXPECT_EQ(sub->Dialog, nullptr);
    VuskCore->RemoveMainTask(TMainTaskEvent(&other, &Counter::Step));
}

TEST_F(SubApplicationDialog, ASubApplicationFreedUnderItsOpenDialogClosesItWithCancel)
{
    ASSERT_TRUE(Start());
    TToolApp_Tarn* tool = nullptr;
    ProbeSubApp* sub = Probe(tool);
    ASSERT_NE(sub, nullptr);
    // A QPointer turns null when its object is deleted, so the checks after the close never touch
    // a freed dialog.
    QPointer<QDialog> shown;
    int resultAfterClose = -1;
    // Starts at true, the opposite of what is expected, so the test fails if the runner is not
    // called.
    bool visibleAfterClose = true;
    AnswerDialogs(mrCancel, [&](QDialog& dialog) {
        dialog.show();
        shown = &dialog;
        tool->SelectInterface(nullptr); // the sub-application goes, as when its device leaves
        resultAfterClose = shown ? shown->result() : -1;
        visibleAfterClose = shown && shown->isVisible();
        return mrOk;
    });
    sub->Dialog = new QDialog;
    sub->ShowDialog();
    Idle();
    EXPECT_EQ(tool->SubApp, nullptr);
    // The result, 2, is read inside the runner, right after the sub-application went. The mrOk
    // that the runner returns later has no part in it.
    EXPECT_EQ(resultAfterClose, 2);
    EXPECT_FALSE(visibleAfterClose);
    // Freed once the loop that ran it is left: here, where no loop runs, when deferred deletes go.
    EXPECT_FALSE(shown.isNull());
    // Deferred deletes normally wait for an event loop; naming their type here delivers them
    // straight away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.isNull());
}

} // namespace
