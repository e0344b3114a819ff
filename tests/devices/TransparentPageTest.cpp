// The transparent page: single registers of a bus device read and written through the demo
// server, the field checks, and the list of registers read over and over.
#include "SystemSetupFixture.h"

#include "app/core/MessageDialogs.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskToolbar.h"
#include "devices/FrameDeviceTransparent.h"
#include "devices/OutcomeMark.h"
#include "devices/TransReadList.h"
#include "devices/TransparentValue.h"

#include <QAction>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace {

// The low byte, 13, is the device's bus address; Stored and the SetSilent calls below name the
// same device as terminal 1, address 13, so the three must change together.
constexpr std::uint16_t MotorAddress = 0xFF00 | 13; // a plain board on terminal 1's bus

TEST(TransparentValues, WordsOfEachTypeAndTheirTexts)
{
    using T = TTransparentType;
    // The words stand lowest first, and the words a type does not use are expected to be zero.
    struct Case {
        T type;
        const char* text;
        TTransparentWords words;
        const char* hex;
        const char* decimal;
    };
    // 70000 is 0x00011170, so the low word 0x1170 comes first and 0x0001 second. A negative "long"
    // or "short" shows in hex extended to 64 bits: -2 gets sixteen digits, while an "unsigned
    // long" gets eight. "float" and "double" read the same in both formats; 2.25 is
    // 0x4002000000000000, which leaves only the fourth word set.
    const Case cases[] = {
        {T::Long, "-2", {0xFFFE, 0xFFFF, 0, 0}, "0xFFFFFFFFFFFFFFFE", "-2"},
        {T::UnsignedLong, "70000", {0x1170, 0x0001, 0, 0}, "0x00011170", "70000"},
        {T::UnsignedLong, "4294967295", {0xFFFF, 0xFFFF, 0, 0}, "0xFFFFFFFF", "4294967295"},
        {T::UnsignedShort, "0x1234", {0x1234, 0, 0, 0}, "0x1234", "4660"},
        {T::Short, "-32768", {0x8000, 0, 0, 0}, "0xFFFFFFFFFFFF8000", "-32768"},
        {T::Float, "0", {0, 0, 0, 0}, "0", "0"},
        {T::Float, "-1.5", {0x0000, 0xBFC0, 0, 0}, "-1.5", "-1.5"},
        {T::Double, "2.25", {0, 0, 0, 0x4002}, "2.25", "2.25"},
        // The largest float is shown rounded above itself; written back as shown, it stays.
        {T::Float, "-3.40282347e+38", {0xFFFF, 0xFF7F, 0, 0}, "-3.40282347e+38", "-3.40282347e+38"},
    };
    // Decoding starts from the words in the table, not from those just encoded, so two errors that
    // cancel each other out still fail.
    for (const Case& c : cases) {
        const std::optional<TTransparentWords> words = EncodeTransparentValue(c.type, QLatin1String(c.text));
        ASSERT_TRUE(words) << c.text;
        EXPECT_EQ(*words, c.words) << c.text;
        EXPECT_EQ(DecodeTransparentValue(c.type, c.words, TfrmDeviceTransparent::FormatHex), QLatin1String(c.hex));
        EXPECT_EQ(DecodeTransparentValue(c.type, c.words, TfrmDeviceTransparent::FormatDecimal),
                  QLatin1String(c.decimal));
    }
    // The integers lie one past their range, such as 65536 for sixteen bits and 2147483648 for a
    // signed "long". 3.4028236e38 lies just above the largest float, while 3.40282347e+38 in the
    // table above still has to pass. Infinity, plain text and a fraction for an integer type give
    // no words at all.
    const std::pair<T, const char*> refused[] = {{T::UnsignedShort, "65536"}, {T::Short, "-32769"},
                                                 {T::UnsignedLong, "-1"},     {T::Long, "2147483648"},
                                                 {T::Float, "1e39"},          {T::Float, "3.4028236e38"},
                                                 {T::Double, "inf"},          {T::Double, "abc"},
                                                 {T::UnsignedShort, "1.5"}};
    for (const auto& [type, text] : refused)
        EXPECT_FALSE(EncodeTransparentValue(type, QLatin1String(text))) << text;
}

// Each test logs in, calls Open and then works the page through its own controls; the outcome is
// read from the page, from the registers on the simulated bus or from the requests the server
// received.
class TransparentPage : public SystemSetupFixture {
protected:
    void SetUp() override
    {
        SystemSetupFixture::SetUp();
        // Every dialog is answered with OK at once, so no test waits for a user. Only message
        // boxes leave their text in messages, which is how the tests see that a value was refused.
        SetDialogRunner([this](QDialog& dialog) {
            if (auto* box = qobject_cast<QMessageBox*>(&dialog))
                messages << box->text();
            return mrOk;
        });
    }
    void TearDown() override
    {
        // The runner holds a pointer to this fixture, so it is taken away before the rest is torn
        // down.
        SetDialogRunner({});
        SystemSetupFixture::TearDown();
    }
    // The page as the engineer opens it: the device selected in the explorer, then "Transparant".
    bool Open(std::uint16_t terminal = 1, std::uint16_t address = MotorAddress)
    {
        window = OpenFromServerNode();
        if (!window)
            return false;
        Select(DeviceNode(terminal, address));
        // The toolbar button is found by identity, so the test does not depend on its place in the
        // bar.
        for (int i = 0; i < window->tbDeviceInfo->Buttons().Count(); ++i)
            if (window->tbDeviceInfo->Buttons().GetItem(i) == window->FBtnTransparent)
                window->tbDeviceInfoClickItem(window->tbDeviceInfo, i);
        // When the page is of another type the cast gives null, and Open returns false instead of
        // letting a test go on with it.
        page = dynamic_cast<TfrmDeviceTransparent*>(window->FPageTransparent);
        return page && page->isVisible();
    }
    // Modes count from 1 and the menu from 0, so mode 3 selects index 2. The click handler is then
    // called directly, as the menu would do.
    void Mode(int mode)
    {
        page->mnuMode->SetSelectedIndex(mode - 1);
        page->mnuModeClick(page->mnuMode);
    }
    // Types the text and leaves the field.
    void Enter(QLineEdit* edit, const QString& text)
    {
        edit->setText(text);
        // Setting the text does not move the focus, so the event is sent by hand to run the check
        // that belongs to leaving the field.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
    // Looks in the simulated device itself, past the page and the server, so a write is proved by
    // what arrived. An empty result never equals an expected value.
    std::optional<std::uint16_t> Stored(std::uint32_t pn) { return plant.Bus().Register(1, 13, pn, 0); }
    // A running total: the tests compare two readings of it rather than expect a fixed number.
    int RegisterRequests() const { return static_cast<int>(server.ReceivedWith('B', 1).size()); }

    // Both pointers are null until Open has set them, and they dangle once the window has been
    // closed.
    TfrmSystemSetup2* window = nullptr;
    TfrmDeviceTransparent* page = nullptr;
    QStringList messages;
};

TEST_F(TransparentPage, AddressModesLayTheFieldsOut)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    struct Case {
        int mode;
        bool segment, function, index;
        int pnTop, buttons;
    };
    // One row is 24 high. Mode 2 puts segment and index above the PN field, 24 + 2 * 24 = 72, and
    // mode 3 adds the function, 96. The buttons stay 72 below the PN field in every mode.
    for (const Case& c : {Case{1, false, false, false, 24, 96}, Case{2, true, false, true, 72, 144},
                          Case{3, true, true, true, 96, 168}}) {
        Mode(c.mode);
        EXPECT_EQ(page->edSegment->isVisibleTo(page), c.segment) << c.mode;
        EXPECT_EQ(page->edFunction->isVisibleTo(page), c.function) << c.mode;
        EXPECT_EQ(page->cboIndexInfo->isVisibleTo(page), c.function) << c.mode;
        EXPECT_EQ(page->edIndex->isVisibleTo(page), c.index) << c.mode;
        EXPECT_EQ(page->edPN->y(), c.pnTop) << c.mode;
        EXPECT_EQ(page->butLees->y(), c.buttons) << c.mode;
        EXPECT_EQ(page->cboValueType->y(), page->labPW->y()) << c.mode;
    }
    // Another device keeps the mode; no device leaves the menu empty and the layout as it was.
    Select(DeviceNode(1, 0xFF00 | 21));
    // Index 2 is mode 3, the last one the loop chose.
    EXPECT_EQ(page->mnuMode->SelectedIndex(), 2);
    // The message carries the page's own client but zero for the device. The function field,
    // visible in mode 3 alone, shows afterwards that the layout was left alone.
    SendFormMessage(page, sys::WM_APP + 407, reinterpret_cast<sys::WParam>(page->FClient), 0);
    EXPECT_EQ(page->mnuMode->MenuItems().Count(), 0);
    EXPECT_TRUE(page->edFunction->isVisibleTo(page));
}

TEST_F(TransparentPage, FieldsAreNormalisedAndCheckedInBothFormats)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    Mode(3);
    struct Case {
        int format;
        QLineEdit* edit;
        const char* typed;
        const char* after;
        const char* message; // empty: accepted
    };
    // Decimal 007 becomes 7, but the refused -05 stays as typed. In hex, 1ff is rewritten as 0x1FF
    // although 511 is over 255 and is refused. Hex fields are filled up to their own width: two
    // digits for the segment, four for PN.
    const Case cases[] = {
        {2, page->edSegment, "", "0", ""},
        {2, page->edSegment, "007", "7", ""},
        {2, page->edSegment, "-05", "-05", "De opgegeven waarde is te klein.\nGeef een waarde tussen 0 en 255 op."},
        {2, page->edFunction, "200", "200", "De opgegeven waarde is te groot.\nGeef een waarde tussen 0 en 127 op."},
        {1, page->edSegment, "1ff", "0x1FF", "De opgegeven waarde is te groot.\nGeef een waarde tussen 0x00 en 0xFF op."},
        {1, page->edPN, "x12", "0x0012", ""},
        {1, page->edSegment, "", "0x00", ""},
    };
    for (const Case& c : cases) {
        // A refused text, such as 200 in the function field, may still stand there from the case
        // before; all fields get a valid 0 before the format changes.
        if (c.format != page->FNumberFormat) {
            for (QLineEdit* edit : {page->edSegment, page->edFunction, page->edIndex, page->edPN, page->edPW})
                edit->setText(QStringLiteral("0"));
            page->pmnItemClick(c.format == 1 ? page->pmnHex : page->pmnDecimal);
            ASSERT_EQ(page->FNumberFormat, c.format);
        }
        // Cleared after the change of format, so that only messages from leaving this field count.
        // An accepted value leaves the list empty, which joins to the empty text in the table.
        messages.clear();
        Enter(c.edit, QLatin1String(c.typed));
        EXPECT_EQ(c.edit->text(), QLatin1String(c.after)) << c.typed;
        EXPECT_EQ(messages.join(QString()), QLatin1String(c.message)) << c.typed;
    }
    // "float" takes zero, negative and decimal values; "unsigned long" values above 2^31.
    page->pmnItemClick(page->pmnDecimal);
    // The numbers are positions in the type list: 2 is "unsigned long", 4 "float" and 5 "double".
    // 1e300 fits only a double, and 3000000000 is above 2147483647 but below 4294967295.
    for (auto [type, text] : {std::pair{4, "0"}, {4, "-2.5"}, {5, "1e300"}, {2, "3000000000"}}) {
        page->cboValueType->SetItemIndex(type);
        messages.clear();
        Enter(page->edPW, QLatin1String(text));
        EXPECT_TRUE(messages.isEmpty()) << text;
    }
}

// Tab and Shift+Tab are no characters typed into a field: they move on through the page.
TEST_F(TransparentPage, TabMovesOnBetweenTheFields)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    Mode(3);
    page->edSegment->setFocus();
    // Without the focus here at the start, the moves below would prove nothing.
    ASSERT_EQ(QApplication::focusWidget(), page->edSegment) << "the segment field to have the focus";
    // The event carries the tab character as a real key press does, so a field that filters typed
    // characters gets to see it.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
    QApplication::sendEvent(page->edSegment, &tab);
    QWidget* next = QApplication::focusWidget();
    EXPECT_NE(next, page->edSegment);
    ASSERT_NE(next, nullptr);
    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"));
    QApplication::sendEvent(next, &back);
    EXPECT_EQ(QApplication::focusWidget(), page->edSegment);
}

TEST_F(TransparentPage, ValuesOfTwoWordsAreWrittenLowWordFirstAndReadBack)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    Mode(1);
    page->cboValueType->SetItemIndex(3); // long
    page->edPN->setText(QStringLiteral("100"));
    page->edPW->setText(QStringLiteral("-2"));
    page->butSchrijf->click();
    EXPECT_TRUE(page->labOK->isVisibleTo(page));
    // As a "long", -2 is 0xFFFFFFFE: the low word goes to PN 100 and the high word to PN 101.
    EXPECT_EQ(Stored(100), std::optional<std::uint16_t>(0xFFFE));
    EXPECT_EQ(Stored(101), std::optional<std::uint16_t>(0xFFFF));
    page->pmnItemClick(page->pmnHex);
    page->butLees->click();
    EXPECT_EQ(page->edPW->text(), QStringLiteral("0xFFFFFFFFFFFFFFFE"));

    // Back to decimal before typing, since the value field is read in the format that is set.
    page->pmnItemClick(page->pmnDecimal);
    page->cboValueType->SetItemIndex(2); // unsigned long
    page->edPN->setText(QStringLiteral("110"));
    page->edPW->setText(QStringLiteral("70000"));
    page->butSchrijf->click();
    page->pmnItemClick(page->pmnHex);
    page->butLees->click();
    EXPECT_EQ(page->edPW->text(), QStringLiteral("0x00011170"));

    // A "double" at PN 65534 would wrap onto PN 0: refused before anything is sent.
    page->pmnItemClick(page->pmnDecimal);
    // A double takes four registers, so from 65534 it would need 65534, 65535, 0 and 1.
    page->cboValueType->SetItemIndex(5);
    page->edPN->setText(QStringLiteral("65534"));
    const int before = RegisterRequests();
    messages.clear();
    page->butLees->click();
    page->butSchrijf->click();
    EXPECT_EQ(RegisterRequests(), before);
    // One message for the read and one for the write; the size is asserted first because front()
    // needs an entry.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.front().startsWith(QStringLiteral("De opgegeven waarde is te groot."))) << messages.front().toStdString();

    // A device that does not answer: the error mark and no value.
    plant.Bus().SetSilent(1, 13, true);
    // Back to a type of one word at a PN that does fit, so the silence of the device is the only
    // reason left to fail.
    page->cboValueType->SetItemIndex(0);
    page->edPN->setText(QStringLiteral("100"));
    page->butLees->click();
    EXPECT_TRUE(page->labError->isVisibleTo(page));
    EXPECT_FALSE(page->labOK->isVisibleTo(page));
    EXPECT_TRUE(page->edPW->text().isEmpty());
}

TEST_F(TransparentPage, TheReadListPollsEachRegisterOnceAndStopsForAnEntryThatLeft)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    Mode(1);
    page->cboValueType->SetItemIndex(0);
    page->edPN->setText(QStringLiteral("200"));
    page->edPW->setText(QStringLiteral("4321"));
    page->butSchrijf->click();
    page->butAdd->click();
    page->butAdd->click();
    // The second click adds nothing: the same PN of the same device is listed once.
    ASSERT_EQ(page->FReadList->Count(), 1);
    // Points into the list, so it may not be used after the list is cleared.
    TTransReadItem* entry = page->FReadList->Item(0);
    ASSERT_TRUE(PumpUntil([&] { return entry->Value == 4321; }, 10000));
    // Polling goes on: one read after the other, with a rest between them, not at the link's pace.
    const int polled = RegisterRequests();
    ASSERT_TRUE(PumpUntil([&] { return RegisterRequests() > polled + 3; }, 10000));
    // Counted over one second: ten reads at the pace of the list, with two to spare.
    const int paced = RegisterRequests();
    PumpFor(1000);
    EXPECT_LE(RegisterRequests() - paced, 12);

    // A busy device is asked again; a silent one keeps the last good value, greyed.
    page->edPW->setText(QStringLiteral("77"));
    page->butSchrijf->click();
    // The next two requests are answered as busy; the new value must still come in and the entry
    // must not be left as failed.
    plant.Bus().SetBusyReplies(2);
    ASSERT_TRUE(PumpUntil([&] { return entry->Value == 77 && !entry->Failed; }, 10000));
    plant.Bus().SetSilent(1, 13, true);
    ASSERT_TRUE(PumpUntil([&] { return entry->Failed; }, 10000));
    EXPECT_EQ(entry->Value, 77);
    plant.Bus().SetSilent(1, 13, false);

    // "long" cannot be listed; the same PN of another device can.
    page->cboValueType->SetItemIndex(3);
    page->butAdd->click();
    EXPECT_EQ(page->FReadList->Count(), 1);
    // The type goes back to one word first, so the second entry differs from the first only in its
    // device.
    page->cboValueType->SetItemIndex(0);
    Select(DeviceNode(1, 0xFF00 | 21));
    page->butAdd->click();
    ASSERT_EQ(page->FReadList->Count(), 2);
    QString text;
    TVuskColumn* pn = page->grdTransRead->Columns().GetItem(3);
    page->grdTransReadGetBoundText(page->grdTransRead, pn, page->FReadList->Item(1), text);
    EXPECT_EQ(text, QStringLiteral("200"));
    // Two entries together are asked about as often as one alone: ten times a second.
    PumpFor(500);
    const int both = RegisterRequests();
    PumpFor(2000);
    // Twenty reads in two seconds and two to spare; if each entry kept its own pace there would be
    // about forty.
    EXPECT_LE(RegisterRequests() - both, 22) << "reads of two entries in two seconds";

    // Cleared, nothing is read any more.
    page->butClearListClick();
    // Gives a read already on its way time to be counted, so that the total after it has to stand
    // still.
    PumpFor(300);
    const int after = RegisterRequests();
    PumpFor(500);
    EXPECT_EQ(RegisterRequests(), after);
}

TEST_F(TransparentPage, APageDestroyedWithReadsInFlightWithdrawsThem)
{
    ASSERT_NE(LoggedInAsService(), nullptr);
    ASSERT_TRUE(Open());
    Mode(1);
    page->edPN->setText(QStringLiteral("300"));
    page->butAdd->click();
    page->edPN->setText(QStringLiteral("301"));
    page->butAdd->click();
    ASSERT_EQ(page->FReadList->Count(), 2);
    // Becomes null by itself when the page is destroyed, whereas the plain page pointer would go
    // on pointing at freed memory.
    QPointer<TfrmDeviceTransparent> gone(page);
    for (QMdiSubWindow* sub : form->MdiArea->subWindowList())
        if (sub->widget() == window)
            sub->close();
    // Closing need not destroy the page at once, so the event loop runs until it is gone.
    ASSERT_TRUE(PumpUntil([&] { return gone.isNull(); }, 10000));
    PumpFor(500); // replies that were in flight find no page
    // Reached through the session of the server node, not through the closed window.
    auto* replica = dynamic_cast<TVuskClientCanTerminals*>(serverNode->Session()->CanTerminals.get());
    ASSERT_NE(replica, nullptr);
    // A request left here would still be waiting for a page that no longer exists.
    EXPECT_TRUE(replica->PendingBusRequests.empty());
}

} // namespace
