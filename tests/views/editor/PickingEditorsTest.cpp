/*
 * Tests the parts of TfrmParsValueEdit in which a value is picked from a list or put together from
 * several fields: enumerations, bit lists, colours, durations, times, dates, I/O addresses, the
 * variant quantity chooser and the memo hint. A test sets up a parameter definition, stores a
 * value for it and then builds a frame; that order matters, because the frame fills its controls
 * from both. Display tests read the controls or call the frame's handlers directly, as the
 * platform's events would. Tests that write run the editor through ShowParsValueEditor or Execute
 * and compare what SentWords returns with the wire form of an expected value. The onDialog hook
 * plays the user: it has to be set before the call that opens the dialog, and its return value is
 * the dialog's answer.
 */
#include "tests/views/editor/PickingFixture.h"

#include "client/BaseDeviceData.h"
#include "app/core/HostedPanel.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskCheckListBox.h"
#include "controls/VuskComboBox.h"
#include "app/core/UserSettings.h"
#include "localdb/EnumRecords.h"
#include "localdb/TableMemos.h"
#include "platform/ui/HintManager.h"
#include "model/ContentHandler.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "views/editor/ShowParsValueEditor.h"

#include <QColorDialog>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

using bkv::parvalue::TParValue3;

namespace {

// Adds nothing to the fixture but the suite name. GoogleTest constructs a new fixture object for
// each test, so members such as the selection do not carry over from one test to the next, though
// they do carry over between the cases inside one test.
class PickingEditors : public PickingFixture {};

// The number held in the value decides which enumeration is listed, not the definition's
// FK_EnumID. The definition names MODES in every case, yet a value with number 999 leaves the list
// empty and the index at -1.
TEST_F(PickingEditors, EnumerationItemsFollowTheSelectionAndTheValuesEnumeration)
{
    TEnumRecord* modes = Enum(QStringLiteral("MODES"), {{2, "two"}, {5, "five"}, {7, "seven"}});
    struct Case {
        std::vector<std::uint16_t> selection;
        std::uint16_t enumNumber;
        std::uint16_t item;
        QStringList texts;
        int selected;
    };
    // A selection both filters and orders the list. {5, 2, 9} loses 9, which MODES does not have,
    // and gives "five", "two", so item 2 is found at index 1. An empty selection offers the whole
    // enumeration in its own order, where item 7 is at index 2.
    const std::vector<Case> cases = {
        {{5, 2, 9}, static_cast<std::uint16_t>(modes->ID), 2, {"five", "two"}, 1},
        {{}, static_cast<std::uint16_t>(modes->ID), 7, {"two", "five", "seven"}, 2},
        {{}, static_cast<std::uint16_t>(modes->ID), 4, {"two", "five", "seven"}, 0}, // no listed item: the first
        {{}, 999, 2, {}, -1},                                                     // no such enumeration
    };
    for (const Case& c : cases) {
        TDefParameter* def = Def(20, 0x0200);
        def->FK_EnumID = modes->ID;
        def->EnumSelection = c.selection;
        TParValue3 value{};
        TParValue3::assign_enum(&value, c.enumNumber, 1000, &value, c.item);
        Store(a, def, value);
        auto frame = Frame({{a, def}});
        EXPECT_EQ(Texts(frame->cboValue), c.texts);
        EXPECT_EQ(frame->cboValue->GetItemIndex(), c.selected);
        EXPECT_TRUE(frame->cboValue->isVisibleTo(frame->panValue));
    }
}

TEST_F(PickingEditors, BitListMasksNoneItemAndSelectionOrder)
{
    TEnumRecord* bits = Enum(QStringLiteral("BITS"), {{0, "none"}, {1, "b1"}, {2, "b2"}, {3, "b3"}, {4, "b4"}});
    TDefParameter* def = Def(21, 0x0600);
    def->FK_EnumID = bits->ID;
    TParValue3 value{};
    // Item n stands for mask 1 << (n - 1), and item 0 for mask 0. The value 0x0009 is 1 + 8, so b1
    // and b4 come up checked; the none item stays unchecked because some bit is set.
    TParValue3::create_binary(bits->ID, 1000, &value, 0x0009);
    Store(a, def, value);
    auto frame = Frame({{a, def}});
    TVuskCheckListBox* list = frame->lstBinairy;
    ASSERT_EQ(list->ShownCount(), 5);
    std::vector<int> masks;
    std::vector<bool> checked;
    for (int i = 0; i < list->ShownCount(); ++i) {
        masks.push_back(list->ItemData(i));
        checked.push_back(list->Checked(i));
    }
    EXPECT_EQ(masks, (std::vector<int>{0, 1, 2, 4, 8}));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false, false, true}));
    // Checking the none item clears the others; checking another unchecks it again.
    list->SetChecked(0, true);
    // The test leaves the list as a click on the box would, with the check changed and that row
    // current, and then calls the handler itself. The handler needs to know which row was clicked,
    // since the none item and the bit items have opposite effects.
    list->SetItemIndex(0);
    frame->lstBinairyClickCheck();
    for (int i = 1; i < 5; ++i)
        EXPECT_FALSE(list->Checked(i));
    list->SetChecked(2, true);
    list->SetItemIndex(2);
    frame->lstBinairyClickCheck();
    EXPECT_FALSE(list->Checked(0));

    // A selection offers its bits in bit order.
    def->EnumSelection = {3, 1};
    // A new frame is built because the changed selection is to be read from the definition. {3, 1}
    // comes out as masks 1 and 4, sorted by bit, whereas an enumeration list keeps the order in
    // which its selection is written.
    auto ordered = Frame({{a, def}});
    ASSERT_EQ(ordered->lstBinairy->ShownCount(), 2);
    EXPECT_EQ(ordered->lstBinairy->ItemData(0), 1);
    EXPECT_EQ(ordered->lstBinairy->ItemData(1), 4);
}

TEST_F(PickingEditors, ColourListItemsSelectionAndSeparator)
{
    TDefParameter* def = Def(22, 0x1200);
    TParValue3 value{};
    // Colour parameters store a 15-bit colour word, here 0. The list opens with a text item and a
    // separator, so the listed colours start at index 2.
    TParValue3::create_numeric(46, 0, 1000, &value, 1.0, 0);
    Store(a, def, value);
    auto frame = Frame({{a, def}});
    const QStringList texts = Texts(frame->cboValue);
    ASSERT_GE(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("#2493"));
    EXPECT_EQ(texts[1], QStringLiteral("-"));
    EXPECT_EQ(frame->cboValue->GetItemIndex(), 0); // word 0: item 0 is the first match
    EXPECT_TRUE(frame->btnMore->isVisibleTo(frame->panValue));

    // A listed colour is selected; the separator goes back to it.
    const auto word = static_cast<std::uint16_t>(reinterpret_cast<std::intptr_t>(frame->cboValue->Items().Objects(3)));
    // The word was read from the item's object slot, which holds the colour word as an integer
    // cast to a pointer and not a real object. Storing that word makes the next frame look up a
    // colour known to be in the list.
    TParValue3::create_numeric(46, 0, 1000, &value, 1.0, word);
    Store(a, def, value);
    auto listed = Frame({{a, def}});
    const int at = listed->cboValue->GetItemIndex();
    // The bound is 2 and not the index the word came from, because the first item with a matching
    // word is selected and an earlier colour may have the same word.
    EXPECT_GE(at, 2);
    // Index 1 is the separator, which is no colour. The handler has to put the index back to the
    // item of the current value, or the list would show a choice that the value does not have.
    listed->cboValue->SetItemIndex(1);
    listed->ColourChoiceChange();
    EXPECT_EQ(listed->cboValue->GetItemIndex(), at);

    // A special value names its parameter code in item 0: NaN code 4 is code 30.
    TParValue3::set_nan(&value, 4, 1000, &value);
    Store(a, def, value);
    auto special = Frame({{a, def}});
    EXPECT_EQ(special->cboValue->Items()[0], sysdb->GetParCodeName(30));
}

// The typed number is a wave length and the result a colour word with five bits per colour, red
// lowest and blue highest: 645 gives 0x001F and 440 gives 0x7C00. Both ends of the range are
// excluded, as 300 and 1100 are refused while 301 and 1099 are taken and give black, word 0.
TEST_F(PickingEditors, WaveLengthsOutsideTheAcceptedRangeChangeNothing)
{
    TDefParameter* def = Def(23, 0x1200);
    TParValue3 value{};
    TParValue3::create_numeric(46, 0, 1000, &value, 1.0, 0x7FFF);
    Store(a, def, value);
    auto frame = Frame({{a, def}});
    struct Case {
        QString typed;
        int answer;
        std::uint16_t word;
    };
    // 0x7FFF marks the cases in which nothing may change. The text "440" appears with both
    // answers, so the refusal under Cancel is due to the answer and not to the number.
    const std::vector<Case> cases = {
        {"300", mrOk, 0x7FFF}, {"1100", mrOk, 0x7FFF}, {"abc", mrOk, 0x7FFF}, {"440", mrCancel, 0x7FFF},
        {"440", mrOk, 0x7C00},  {"301", mrOk, 0},       {"645", mrOk, 0x001F}, {"1099", mrOk, 0},
    };
    for (const Case& c : cases) {
        // An accepted case leaves its colour in FChoiceValue, so the starting word is put back
        // before a case that expects it untouched. Without this, "440" under Cancel would depend
        // on the cases before it.
        if (c.word == 0x7FFF)
            TParValue3::create_numeric(46, 0, 1000, &frame->FChoiceValue, 1.0, 0x7FFF);
        onDialog = [&](QDialog& dialog) {
            static_cast<QInputDialog&>(dialog).setTextValue(c.typed);
            return c.answer;
        };
        frame->btnSelectWaveColorClick();
        EXPECT_EQ(TParValue3::color_word(&frame->FChoiceValue), c.word) << c.typed.toStdString();
    }
    // The dialog button serves colour parameters only; its OK takes the colour, Cancel nothing.
    onDialog = [](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(0, 0, 255));
        return mrOk;
    };
    // The last wave length left word 0, so 0x7C00 can only have come from the colour dialog. The
    // later Cancel offers red, which would have given 0x001F had it been taken.
    frame->btnMoreClick();
    EXPECT_EQ(TParValue3::color_word(&frame->FChoiceValue), 0x7C00);
    onDialog = [](QDialog& dialog) {
        static_cast<QColorDialog&>(dialog).setCurrentColor(QColor(255, 0, 0));
        return mrCancel;
    };
    frame->btnMoreClick();
    EXPECT_EQ(TParValue3::color_word(&frame->FChoiceValue), 0x7C00);
    // A plain number parameter, whose handler must return before it opens a dialog. The hook
    // records the call in a flag, because an answer of Cancel alone would look the same as no
    // dialog at all.
    TDefParameter* number = Def(24, 0x000C);
    SetValue(a, number, 1);
    auto other = Frame({{a, number}});
    bool asked = false;
    onDialog = [&](QDialog&) {
        asked = true;
        return mrCancel;
    };
    other->btnMoreClick();
    EXPECT_FALSE(asked);
}

TEST_F(PickingEditors, EnumerationChoiceTexts)
{
    Enum(QStringLiteral("AB"), {{0, "A"}, {1, "B"}});
    Enum(QStringLiteral("LONG"), {{0, "alpha"}, {1, "bravo"}, {2, "charlie"}, {3, "delta"}});
    // Both long texts would be 28 characters in full. A text is cut between items, never inside
    // one: LONG keeps three names, 21 characters, and LASTCUT keeps just its first, since the
    // second no longer fits. The dots follow the last kept name without a comma.
    Enum(QStringLiteral("LASTCUT"), {{0, "abcdefghijkl"}, {1, "mnopqrstuvwxyz"}});
    Enum(QString(), {{0, "X"}, {1, "Y"}});
    TDefParameter* def = Def(25, 0x000C);
    SetValue(a, def, 1);
    auto frame = Frame({{a, def}});
    frame->FillEnumChoice(-1);
    const QStringList all = Texts(frame->cboEnums);
    EXPECT_TRUE(all.contains(QStringLiteral("A, B")));
    EXPECT_TRUE(all.contains(QStringLiteral("alpha, bravo, charlie...")));
    EXPECT_TRUE(all.contains(QStringLiteral("abcdefghijkl...")));
    EXPECT_FALSE(all.contains(QStringLiteral("X, Y")));
    // The argument -1 puts no condition on the number of items. With 4 the four-item enumeration
    // is still offered and the two-item one is gone.
    frame->FillEnumChoice(4);
    EXPECT_TRUE(Texts(frame->cboEnums).contains(QStringLiteral("alpha, bravo, charlie...")));
    EXPECT_FALSE(Texts(frame->cboEnums).contains(QStringLiteral("A, B")));
}

TEST_F(PickingEditors, DurationFieldsAndTheirCheck)
{
    struct Case {
        std::uint16_t typedefWord;
        double value;
        QStringList fields; // days, hours, minutes, seconds
        const char* focus;
        bool secondsShown;
    };
    // Class 15 counts seconds and class 16 minutes: 90061 is 86400 + 3600 + 60 + 1, and 1501 is
    // 1440 + 60 + 1 with the seconds field hidden. The cursor starts in the largest field that is
    // not zero, so 4305 (1 h 11 min 45 s) starts in the hours. For zero it starts in the smallest
    // field shown.
    const std::vector<Case> cases = {
        {0x0F02, 90061, {"1", "1", "1", "1"}, "txtValue", true},
        {0x0F02, 4305, {"0", "1", "11", "45"}, "txtValueHours", true},
        {0x1002, 1501, {"1", "1", "1", "0"}, "txtValue", false},
        {0x1002, 0, {"0", "0", "0", "0"}, "txtValueMinutes", false},
        {0x0F00, 0, {"0", "0", "0", "0"}, "txtValueSeconds", true},
    };
    for (const Case& c : cases) {
        TDefParameter* def = Def(26, c.typedefWord, 0, 4294967260.0);
        SetValue(a, def, c.value);
        auto frame = Frame({{a, def}});
        EXPECT_EQ((QStringList{frame->txtValue->text(), frame->txtValueHours->text(), frame->txtValueMinutes->text(),
                               frame->txtValueSeconds->text()}),
                  c.fields);
        EXPECT_EQ(frame->FInputControl ? frame->FInputControl->objectName() : QString(), QString(c.focus));
        EXPECT_EQ(frame->txtValueSeconds->isVisibleTo(frame->panValue), c.secondsShown);
        EXPECT_TRUE(frame->labMessage->text().isEmpty());
    }
    // A field out of its range or no number is red with the message; a correction clears both.
    TDefParameter* def = Def(27, 0x0F02, 0, 190000);
    SetValue(a, def, 60);
    auto frame = Frame({{a, def}});
    // The limit is the number of whole days in the maximum: 190000 / 86400 is 2.2, so 2. That is
    // why 3 in the days field is refused below although nothing else about it is wrong.
    EXPECT_EQ(frame->FRelTimeLimit, 2);
    const QColor red(255, 128, 128);
    for (const auto& [field, text] : std::vector<std::pair<QLineEdit*, QString>>{
             {frame->txtValueHours, "24"}, {frame->txtValueMinutes, "60"}, {frame->txtValueSeconds, "x"},
             {frame->txtValue, "3"}}) {
        // The old text is put back before the next field is tried, so that one wrong field at a
        // time is responsible for the message. Setting the text is enough to run the check; no
        // handler is called here.
        const QString before = field->text();
        field->setText(text);
        EXPECT_EQ(field->palette().color(QPalette::Base), red) << text.toStdString();
        EXPECT_EQ(frame->labMessage->text(), QStringLiteral("#2428"));
        field->setText(before);
        EXPECT_TRUE(frame->labMessage->text().isEmpty());
    }
    // Within every field but above the maximum: the days field is red.
    frame->txtValue->setText(QStringLiteral("2"));
    // With the one minute from the stored 60 seconds this makes 172800 + 82800 + 60 = 255660
    // seconds, above the maximum of 190000. The 2 days and the 23 hours are each within their own
    // range, so only the check of the total can catch it.
    frame->txtValueHours->setText(QStringLiteral("23"));
    EXPECT_EQ(frame->txtValue->palette().color(QPalette::Base), red);
    // The largest day count fits without wrapping.
    TDefParameter* wide = Def(28, 0x0F02, 0, 4294967260.0);
    SetValue(a, wide, 0);
    auto large = Frame({{a, wide}});
    large->txtValue->setText(QStringLiteral("49710"));
    // 49710 days are 4294944000 seconds, which is more than a signed 32-bit integer holds and
    // still below the maximum of 4294967260. The total has to be computed in 64 bits; a 32-bit
    // product would turn negative and slip past a comparison with the maximum.
    EXPECT_EQ(large->GetRelTimeTotal(true), 49710LL * 86400);
    EXPECT_TRUE(large->labMessage->text().isEmpty() == (49710.0 * 86400 <= 4294967260.0));
}

TEST_F(PickingEditors, TimeAndDateShownFromTheValue)
{
    TDefParameter* time = Def(29, 0x0300);
    // A time of day is stored as hours times 100 plus minutes. Minutes above 59 carry over: 1275
    // is 12 hours and 75 minutes, shown as 13:15. Seconds set on the control are dropped, as the
    // stored number has no place for them.
    for (const auto& [raw, shown] : {std::pair{1234.0, QTime(12, 34)}, std::pair{1275.0, QTime(13, 15)}}) {
        SetValue(a, time, raw);
        auto frame = Frame({{a, time}});
        EXPECT_EQ(frame->txtTime->time(), shown);
        frame->txtTime->setTime(QTime(12, 34, 56));
        EXPECT_EQ(frame->txtTime->time(), QTime(12, 34));
    }
    TDefParameter* date = Def(30, 0x0400, 0, 65000);
    // Raw day 0 is date number 36527, and larger raw numbers count on from there. Day 49673 is the
    // last one shown, so 60000 is held at that date although the definition's maximum of 65000
    // would let it through.
    for (const auto& [raw, shown] : {std::pair{0.0, 36527.0}, std::pair{49673.0, 36527.0 + 49673},
                                     std::pair{60000.0, 36527.0 + 49673}}) {
        SetValue(a, date, raw);
        auto frame = Frame({{a, date}});
        EXPECT_EQ(frame->FDateTime, shown);
    }
    // A value without a number has no date to show, so the editor starts at 36526, one day before
    // the date of raw 0.
    TParValue3 invalid{};
    TParValue3::create_numeric(29, 0, 1000, &invalid, 1.0, 0);
    TParValue3::set_nan(&invalid, 1, 1000, &invalid);
    Store(a, date, invalid);
    EXPECT_EQ(Frame({{a, date}})->FDateTime, 36526.0);
}

TEST_F(PickingEditors, PickedValuesGoOutInOneChangeSet)
{
    AnswerChangeSets(13);
    TEnumRecord* modes = Enum(QStringLiteral("MODES"), {{1, "one"}, {3, "three"}});
    TEnumRecord* bits = Enum(QStringLiteral("BITS"), {{1, "b1"}, {3, "b3"}});

    // Enumeration (class 2 and 8): the item with its enumeration number.
    for (const std::uint16_t typedefWord : {std::uint16_t{0x0200}, std::uint16_t{0x0800}}) {
        TDefParameter* def = Def(40, typedefWord);
        def->FK_EnumID = modes->ID;
        TParValue3 value{};
        TParValue3::assign_enum(&value, modes->ID, 1000, &value, 1);
        Store(a, def, value);
        onDialog = [](QDialog& dialog) {
            // The dialog's controls are found by object name, because ShowParsValueEditor makes
            // its own frame and does not hand it out. Index 1 is the second item, "three", so the
            // value sent must hold item number 3 and not the index.
            dialog.findChild<TVuskComboBox*>(QStringLiteral("cboValue"))->SetItemIndex(1);
            return mrOk;
        };
        // The selection belongs to the fixture and is emptied for each pass; otherwise the second
        // pass would edit the first pass's parameter as well.
        selection = TParameterInfoList();
        selection.Add(a, def);
        ShowParsValueEditor(session.get(), selection);
        TParValue3 expected{};
        const TParValue3 zero{};
        TParValue3::assign_enum(&zero, modes->ID, 1, &expected, 3);
        EXPECT_EQ(SentWords()[10], Wire(expected));
    }

    // Bit list: the unshown bits of the current value kept.
    TDefParameter* mask = Def(41, 0x0600);
    mask->FK_EnumID = bits->ID;
    TParValue3 current{};
    TParValue3::create_binary(bits->ID, 1000, &current, 0x00F6);
    Store(a, mask, current);
    onDialog = [](QDialog& dialog) {
        auto* list = dialog.findChild<TVuskCheckListBox*>(QStringLiteral("lstBinairy"));
        list->SetChecked(0, true);
        list->SetChecked(1, false);
        return mrOk;
    };
    selection = TParameterInfoList();
    selection.Add(a, mask);
    ShowParsValueEditor(session.get(), selection);
    TParValue3 bitsExpected{};
    // The two rows stand for masks 1 and 4. From 0x00F6, setting mask 1 gives 0x00F7 and clearing
    // mask 4 gives 0x00F3; the bits in 0x00F2, which have no row, come through unchanged.
    TParValue3::assign_binary(&current, bits->ID, 1, &bitsExpected, 0x00F3);
    EXPECT_EQ(SentWords()[10], Wire(bitsExpected));

    // Time of day and date.
    const std::vector<std::tuple<std::uint16_t, std::function<void(QDialog&)>, double>> plain = {
        {0x0300, [](QDialog& d) { d.findChild<QTimeEdit*>(QStringLiteral("txtTime"))->setTime(QTime(13, 45)); }, 1345},
        {0x0400, {}, 365},
    };
    for (const auto& [typedefWord, set, number] : plain) {
        TDefParameter* def = Def(42, typedefWord, 0, 65000);
        SetValue(a, def, 0);
        // The init-capture copies the function under its own name, since C++17 does not let a
        // lambda capture a structured binding directly. The date case has no function, so it is
        // tested before the call.
        onDialog = [&, set = set](QDialog& dialog) {
            if (set)
                set(dialog);
            return mrOk;
        };
        selection = TParameterInfoList();
        selection.Add(a, def);
        TfrmParsValueEdit frame(nullptr, &selection, session.get());
        frame.FDateTime = 36526 + 366; // 2001-01-01, as the calendar would leave it
        if (typedefWord == 0x0400)
            onDialog = [&frame](QDialog&) {
                // The date is set while the dialog is open, at the moment a user would pick it.
                // 36892 less 36527, the date of raw 0, gives the 365 that is expected to be sent.
                frame.FDateTime = 36526 + 366;
                return mrOk;
            };
        frame.Execute();
        TParValue3 expected{};
        TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), 1, &expected, 1.0, number);
        EXPECT_EQ(SentWords()[10], Wire(expected)) << typedefWord;
    }

    // A duration: the fields as seconds.
    TDefParameter* delay = Def(43, 0x0F02, 0, 1000000);
    SetValue(a, delay, 4305);
    // Nothing is touched before OK. The fields 0, 1, 11 and 45 have to add up to 4305 seconds
    // again, so this checks that splitting and joining a duration are inverse to each other.
    onDialog = [](QDialog&) { return mrOk; };
    selection = TParameterInfoList();
    selection.Add(a, delay);
    ShowParsValueEditor(session.get(), selection);
    TParValue3 delayExpected{};
    TParValue3::create_numeric(delay->GetContentType(), 0, 1, &delayExpected, 1.0, 4305);
    EXPECT_EQ(SentWords()[10], Wire(delayExpected));
}

TEST_F(PickingEditors, IOAddressesStayInsideTheirPointField)
{
    AnswerChangeSets(13);
    TestBoard board;
    board.Address = 0x0203;
    struct Case {
        std::uint16_t typedefWord;
        QString index;
        QString increment;
        std::vector<double> numbers; // those sent, in group order
        bool leftOut;
    };
    // With type word 0x0100 the point number sits in the low byte, below 0x03 from the board's
    // address: 5, 9 and 13 give 0x0305, 0x0309 and 0x030D. With 0x0102 the whole address is in the
    // upper 16 bits and the point below it. Points end at 31, so 20 and 26 are sent and 32 is left
    // out, as a larger number would run into the board's part of the address.
    const std::vector<Case> cases = {
        {0x0100, "5", "4", {0x0305, 0x0309, 0x030D}, false},
        {0x0102, "7", "0", {0x0203 * 65536.0 + 7, 0x0203 * 65536.0 + 7, 0x0203 * 65536.0 + 7}, false},
        {0x0100, "20", "6", {0x0314, 0x031A}, true}, // the third, 32, runs past the last point
    };
    for (const Case& c : cases) {
        server.ClearReceived();
        core.Popups.clear();
        TDefParameter* def = Def(44, c.typedefWord, 0, 4294967295.0);
        selection = TParameterInfoList();
        // The loop variable c hides the fixture's group c, hence this->c. The groups are added in
        // the order in which the increment is applied.
        for (TImplScadaGroupItem* g : {a, b, this->c}) {
            SetValue(g, def, 0);
            selection.Add(g, def);
        }
        onDialog = [&](QDialog& dialog) {
            auto* boards = dialog.findChild<TVuskComboBox*>(QStringLiteral("cboIOBoard01"));
            boards->Items().Clear();
            boards->Items().Add(QStringLiteral("NC"));
            boards->Items().AddObject(QStringLiteral("board"), &board);
            boards->SetItemIndex(1);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtIOIndex"))->setText(c.index);
            dialog.findChild<QLineEdit*>(QStringLiteral("txtIncr"))->setText(c.increment);
            return mrOk;
        };
        ShowParsValueEditor(session.get(), selection);
        PumpFor(50);
        const auto words = SentWords();
        // SentWords is looked up by key and not by position: three entries have the keys 10, 11
        // and 12, in group order. Comparing the size as well catches a value sent for the group
        // that should be left out.
        EXPECT_EQ(words.size(), c.numbers.size());
        for (std::size_t i = 0; i < c.numbers.size(); ++i) {
            TParValue3 expected{};
            TParValue3::create_numeric(def->GetContentType(), def->ResolveUnitID(0), 1, &expected, 1.0, c.numbers[i]);
            EXPECT_EQ(words.at(static_cast<int>(10 + i)), Wire(expected));
        }
        EXPECT_EQ(core.Popups, c.leftOut ? std::vector<QString>{"1 not written"} : std::vector<QString>{});
    }
}

} // namespace

namespace {

TEST_F(PickingEditors, DateCalendarPicksOrKeepsTheDate)
{
    TDefParameter* date = Def(50, 0x0400, 0, 65000);
    SetValue(a, date, 0);
    auto frame = Frame({{a, date}});
    frame->show();
    // Cancel has to come first. The calendar is expected to open on 36527 both times, and OK moves
    // the frame's date to 36600. The hook selects the new date under either answer, so Cancel also
    // shows that a mere selection is not taken over.
    for (const auto& [answer, expected] : {std::pair{mrCancel, 36527.0}, std::pair{mrOk, 36600.0}}) {
        QPoint shownAt;
        onDialog = [&, answer = answer](QDialog& popup) {
            auto* calendar = popup.findChild<TVuskCalendar*>();
            EXPECT_TRUE(calendar && calendar->ShowWeekNumbers() && calendar->ShowTodayButton());
            EXPECT_EQ(calendar->TodayCaption(), QStringLiteral("#2210"));
            EXPECT_EQ(calendar->SelectedDate(), 36527.0);
            calendar->SetSelectedDate(36600.0);
            shownAt = popup.pos();
            return answer;
        };
        frame->cboDateDropDown();
        EXPECT_EQ(frame->FDateTime, expected);
        // The pop-up belongs one pixel below the date box, in screen coordinates. Its position is
        // noted inside the hook because the pop-up is gone once the drop-down call returns.
        EXPECT_EQ(shownAt, frame->cboDate->mapToGlobal(QPoint(0, frame->cboDate->height() + 1)));
        EXPECT_EQ(frame->FDateCalendar, nullptr);
    }
    // A click on a day closes the pop-up with OK.
    onDialog = [&](QDialog& popup) {
        frame->DateCalendarClick(nullptr);
        return popup.result();
    };
    frame->cboDateDropDown();
}

TEST_F(PickingEditors, VariantQuantityChoiceAndEnumerationChooser)
{
    Enum(QStringLiteral("PE_BOOL_T"), {{0, "off"}, {1, "on"}});
    Enum(QStringLiteral("THREE"), {{0, "a"}, {1, "b"}, {2, "c"}});
    TDefParameter* def = Def(51, 0x1100);
    SetValue(a, def, 1);
    auto frame = Frame({{a, def}});
    frame->FEnumName = QStringLiteral("PE_BOOL_T");
    frame->FUnitType = 0; // shown as a plain number so far
    frame->cboQuantities->Items().Clear();
    // The object slots hold numbers, not objects: the quantity times 10000 plus a second number.
    // 590001 splits into quantity 59 and type 1, and 76610 into quantity 7 and 6610. Code that
    // reads these slots must not follow them as pointers.
    frame->cboQuantities->Items().AddObject(QStringLiteral("number"), reinterpret_cast<rtl::TObject*>(590000));
    frame->cboQuantities->Items().AddObject(QStringLiteral("two"), reinterpret_cast<rtl::TObject*>(590001));
    frame->cboQuantities->Items().AddObject(QStringLiteral("any"), reinterpret_cast<rtl::TObject*>(590002));
    frame->cboQuantities->Items().AddObject(QStringLiteral("W"), reinterpret_cast<rtl::TObject*>(76610));
    frame->show();
    const auto enumTexts = [&] { return Texts(frame->cboEnums); };

    frame->cboQuantities->SetItemIndex(1);
    frame->cboQuantitiesClick();
    EXPECT_EQ(frame->FQuantity, 59);
    EXPECT_EQ(frame->FUnitType, 1);
    EXPECT_TRUE(frame->FMetaDataChanged);
    // Type 1 offers enumerations with two items, so THREE is missing here; type 2 below offers it.
    // The chooser opens on the enumeration named in FEnumName.
    EXPECT_TRUE(enumTexts().contains(QStringLiteral("off, on")));
    EXPECT_FALSE(enumTexts().contains(QStringLiteral("a, b, c")));
    EXPECT_TRUE(frame->cboEnums->isVisibleTo(frame->panEditor));
    EXPECT_EQ(frame->cboEnums->Items()[frame->cboEnums->GetItemIndex()].toLower(), QStringLiteral("off, on"));
    frame->cboEnums->SetDroppedDown(false);

    frame->cboQuantities->SetItemIndex(2);
    frame->cboQuantitiesClick();
    EXPECT_EQ(frame->FUnitType, 2);
    EXPECT_TRUE(enumTexts().contains(QStringLiteral("a, b, c")));
    frame->cboEnums->SetItemIndex(static_cast<int>(enumTexts().indexOf(QStringLiteral("a, b, c"))));
    // Picking an enumeration closes the chooser, takes over its name and refills the value list
    // from it, so the value list cannot go on showing items of the previous enumeration.
    frame->cboEnumsClick();
    EXPECT_EQ(frame->FEnumName, QStringLiteral("THREE"));
    EXPECT_FALSE(frame->cboEnums->isVisibleTo(frame->panEditor));
    EXPECT_EQ(Texts(frame->cboValue), (QStringList{"a", "b", "c"}));

    // Another quantity: the value takes it; below level 30 no enumeration chooser opens.
    frame->cboQuantities->SetItemIndex(3);
    frame->cboQuantitiesClick();
    EXPECT_EQ(frame->FQuantity, 7);
    EXPECT_EQ(frame->FValue.aux, 7);
    host.LocalLevel = 20;
    session->Session = nullptr;
    frame->cboEnums->hide();
    frame->cboQuantities->SetItemIndex(2);
    frame->cboQuantitiesClick();
    EXPECT_FALSE(frame->cboEnums->isVisibleTo(frame->panEditor));
}

TEST_F(PickingEditors, ChoiceListHandlers)
{
    TDefParameter* delay = Def(52, 0x0F02, 0, 1000000);
    delay->EnumSelection = {255, 3};
    TParValue3 value{};
    TParValue3::create_numeric(31, 0, 1000, &value, 1.0, 0);
    TParValue3::set_nan(&value, 33, 1000, &value); // a code the list may not hold
    Store(a, delay, value);
    auto frame = Frame({{a, delay}});
    TVuskComboBox* list = frame->cboValue;
    ASSERT_GT(list->Items().Count(), 1);
    const int last = list->Items().Count() - 1;
    // An object of -1 marks the item that shows the current state when the list has no entry for
    // it. That item can only be last, so the index is pinned when it is present and left open when
    // it is not.
    const bool currentItem = reinterpret_cast<std::intptr_t>(list->Items().Objects(last)) == -1;
    EXPECT_EQ(list->GetItemIndex(), currentItem ? last : list->GetItemIndex());
    // Picking a code writes "0" into the fields and drops the current-state item.
    list->SetItemIndex(0);
    frame->RelTimeChoiceClick();
    EXPECT_EQ(frame->txtValueSeconds->text(), QStringLiteral("0"));
    // Writing "0" into the fields runs the entry check, and a valid entry clears the choice, as
    // the step with "5" shows. The handler must therefore keep the picked code in place across its
    // own writes.
    EXPECT_EQ(list->GetItemIndex(), 0);
    for (int i = 0; i < list->Items().Count(); ++i)
        EXPECT_NE(reinterpret_cast<std::intptr_t>(list->Items().Objects(i)), -1);
    // A valid entry clears the choice.
    frame->txtValueSeconds->setText(QStringLiteral("5"));
    EXPECT_EQ(frame->labMessage->text(), QString());
    EXPECT_TRUE(list->isVisibleTo(frame->panValue));
    EXPECT_EQ(list->GetItemIndex(), -1);

    // The drop-down is widened once, to its widest item.
    list->Items().Add(QString(60, QLatin1Char('W')));
    frame->cboValueDropDown();
    const int widened = list->DropDownWidth;
    EXPECT_GT(widened, 145);
    list->Items().Add(QString(120, QLatin1Char('W')));
    frame->cboValueDropDown();
    EXPECT_EQ(list->DropDownWidth, widened);

    // A numeric special value above the highest code stands for NaN code 0.
    TDefParameter* number = Def(53, 0x000C);
    SetValue(a, number, 1);
    auto numeric = Frame({{a, number}});
    // Parameter codes and NaN codes add up to 34, as with code 4 and NaN code 30. For 40 the
    // difference would be negative, so 0 is used instead. This type offers no codes of its own,
    // which makes the added item index 0.
    numeric->cboValue->Items().AddObject(QStringLiteral("far"), reinterpret_cast<rtl::TObject*>(40));
    numeric->cboValue->SetItemIndex(0);
    numeric->NumberChoiceChange();
    EXPECT_FALSE(TParValue3::is_valid(&numeric->FValue));
    EXPECT_EQ(TParValue3::nan_code(&numeric->FValue), 0u);
    EXPECT_EQ(numeric->txtValue->text(), QStringLiteral("far"));
}

} // namespace

namespace {

TEST_F(PickingEditors, MemoHintTimeOutFollowsCaptionAndMemo)
{
    const bool showHints = CurrentUserSettings.ShowHints;
    CurrentUserSettings.ShowHints = true;
    struct Case {
        int captionLength;
        int memoLength;
        int timeout;
    };
    int memoID = 9000;
    // The times fit 80 per character of caption and memo together, held between 2500 and 10000: 30
    // characters would give 2400 and are raised to 2500, 100 give 8000, and 200 would give 16000
    // and are cut to 10000.
    for (const Case& c : std::vector<Case>{{10, 20, 2500}, {40, 60, 8000}, {100, 100, 10000}}) {
        auto* memo = new TMemoRecord();
        memo->ID = ++memoID;
        memo->Memo = QByteArray(c.memoLength, 'm');
        sysdb->Memos->InsertSorted(memo);
        TDefParameter* def = Def(70, 0x0300);
        def->FK_MemoID = memoID;
        def->Caption = QString(c.captionLength, QLatin1Char('c'));
        def->CaptionCurrent = true;
        SetValue(a, def, 1200);
        auto frame = Frame({{a, def}});
        ui::THintInfo info;
        info.HintStr = frame->txtTime->toolTip();
        frame->FillHintInfo(info);
        EXPECT_EQ(info.HideTimeout, c.timeout);
        EXPECT_EQ(info.HintMaxWidth, 500);
        EXPECT_EQ(info.HintData, def);
        EXPECT_TRUE(info.HintWindowClass);
        EXPECT_EQ(info.HintStr, QString(c.memoLength, QLatin1Char('m')));

        // Two parameters: the control's own hint, as the platform shows it.
        auto two = Frame({{a, def}, {b, def}});
        ui::THintInfo plain;
        plain.HintStr = two->txtTime->toolTip();
        two->FillHintInfo(plain);
        EXPECT_EQ(plain.HintMaxWidth, 0);
        EXPECT_FALSE(plain.HintWindowClass);
    }
    // Hints switched off: none at all.
    CurrentUserSettings.ShowHints = false;
    // This parameter has a memo too, so the empty hint is due to the setting alone. The setting is
    // global and is put back at the end, or later tests would run with hints switched off.
    TDefParameter* def = Def(71, 0x0300);
    def->FK_MemoID = memoID;
    SetValue(a, def, 1200);
    auto frame = Frame({{a, def}});
    ui::THintInfo info;
    info.HintStr = QStringLiteral("own");
    frame->FillHintInfo(info);
    EXPECT_TRUE(info.HintStr.isEmpty());
    CurrentUserSettings.ShowHints = showHints;
}

} // namespace
