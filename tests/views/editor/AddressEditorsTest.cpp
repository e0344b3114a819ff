/*
 * Drives the value editor for parameters that hold an address or a number with a unit: IO and CAN
 * boards, links, references, durations and quantities. Most tests store a value in group a, b or
 * c, build a frame on that selection and compare what the lists, buttons and fields show, or call
 * the change handlers themselves after setting a control. The number formula behind many
 * expectations is offset + PN = index x 256 + rest, shown with segment 1 and function 34. The last
 * test runs the editor as a dialog and checks the words that arrive at the fake server.
 */
#include "tests/views/editor/PickingFixture.h"

#include "controls/VuskSimpleMenu.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DeviceRecords.h"
#include "foundation/ValueDisplayFormat.h"
#include "views/editor/ChoiceListItems.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QLabel>

using bkv::parvalue::TParValue3;

namespace {

class AddressEditors : public PickingFixture {
protected:
    void SetUp() override
    {
        PickingFixture::SetUp();
        AddBoards();
        // The caption of the first entry of the group list, the one that stands for no group.
        core.Texts[2438] = QStringLiteral("(no group)");
        a->Name = QStringLiteral("Group A");
        b->Name = QStringLiteral("Group B");
        c->Name = QStringLiteral("Group C");
    }

    static QString Board(int node, int sub, int type)
    {
        // Sub 255 means the node itself: node 12 reads "12" and its device name, while its
        // sub-board 3 is indented by two spaces and reads "12.3". The captions must match the list
        // exactly, as the tests look entries up by them.
        return sub == 255 ? QStringLiteral("%1 %2").arg(node).arg(GetDeviceName(type))
                          : QStringLiteral("  %1.%2 %3").arg(node).arg(sub).arg(GetDeviceName(type));
    }

    static TParValue3 Numeric(const TDefParameter* def, double x)
    {
        TParValue3 value{};
        TParValue3::create_numeric(def->GetContentType(), 0, 1000, &value, 1.0, x);
        return value;
    }

    static TParValue3 Link(const TDefParameter* def, int segment, int function, int index, int pn, int node = 255,
                           int sub = 255)
    {
        // The parts are cut to the width of their fields, 8 bits for segment, function, node and
        // sub and 16 for index and PN. Numbers that do not fit have to be typed into the editor to
        // be tested.
        TParValue3 value{};
        TParValue3::set_link_parts(&value, def->GetContentType(), static_cast<std::uint8_t>(segment),
                                   static_cast<std::uint8_t>(function), static_cast<std::uint16_t>(index),
                                   static_cast<std::uint16_t>(pn), static_cast<std::uint8_t>(node),
                                   static_cast<std::uint8_t>(sub), 1000);
        return value;
    }

    static TParValue3 Reference(const TDefParameter* def, int segment, int function, int index, int low = 255,
                                int high = 255)
    {
        // Segment, function, low and high are cut to 8 bits and the index to 16.
        TParValue3 value{};
        TParValue3::set_reference_parts(&value, def->GetContentType(), static_cast<std::uint8_t>(segment),
                                        static_cast<std::uint8_t>(function), static_cast<std::uint16_t>(index),
                                        static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(high), 1000);
        return value;
    }

    // A plain group numbered from its offset, with room for `count` parameters.
    static void PlainGroup(TImplScadaGroupItem* group, std::uint16_t index, std::uint16_t offset, std::uint16_t count)
    {
        auto* definition = new TDefAppGroup();
        definition->ParCount = count;
        // The helper holds a reference across SetAppGroup and gives it up afterwards, so it is the
        // group's own hold that keeps the definition.
        definition->AddRef();
        group->SetAppGroup(definition);
        definition->Release();
        group->IndexWord = index;
        group->ParListOffset = offset;
    }

    static std::uint32_t SegmentFunctionWord(int segment, int function, int index)
    {
        // Index in the low 16 bits, function in the next 8, segment in the top 8: 3, 7, 4 give
        // 0x03070004. The index must stay below 65536 or it would run into the function.
        return static_cast<std::uint32_t>(index | function << 16 | segment << 24);
    }

    static bool Shown(const TfrmParsValueEdit& frame, const QWidget* control)
    {
        // Asks whether the control would show once the value panel does, so the frame need not be
        // on the screen.
        return control->isVisibleTo(frame.panValue);
    }

    static void Leave(QLineEdit* edit)
    {
        // Sends the event straight to the field, so leaving it does not depend on a window that is
        // active or a real change of focus.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(edit, &out);
    }
};

TEST_F(AddressEditors, BoardListButtonsAndIndexOfTheIOEditor)
{
    TDefParameter* io16 = Def(60, 0x0100, 0, 65535);
    TDefParameter* io32 = Def(61, 0x0102, 0, 4294967295.0);
    TDefParameter* can = Def(62, 0x0900, 0, 65535);
    // The 16-bit address offers nodes 7 and 12 without their sub-boards; the 32-bit one offers the
    // sub-boards and node 130 as well.
    const QStringList plain = {"NC", Board(7, 255, 6), Board(12, 255, 4)};
    const QStringList every = {"NC",           Board(7, 255, 6),  Board(7, 1, 13),
                               Board(12, 255, 4), Board(12, 3, 5), Board(130, 255, 8)};
    struct Case {
        TDefParameter* def;
        double raw;
        QStringList boards;
        int board;    // the entry chosen
        int button;   // the button chosen, -1 none
        QString index;
        bool enabled;
    };
    // In 16 bits the low byte is the index and the high byte the node: 5 | 12 << 8 is input 5 of
    // node 12, entry 2 and button 4, as buttons count from 0. In 32 bits the low word is the
    // index, and the high word has the node in its low byte and the sub-board in its high byte:
    // 0x030C is 12.3, 0xFF0C node 12 itself. Index 20 is beyond the buttons, so none is chosen.
    const std::vector<Case> cases = {
        {io16, 5 | 12 << 8, plain, 2, 4, "5", true},
        {io16, 0 | 12 << 8, plain, 0, -1, "0", false}, // index 0: "NC" whatever the board bits say
        {io32, 20 + 0xFF0C * 65536.0, every, 3, -1, "20", true},
        {io32, 2 + 0x030C * 65536.0, every, 4, 1, "2", true},
    };
    for (const Case& c : cases) {
        Store(a, c.def, Numeric(c.def, c.raw));
        const auto frame = Frame({{a, c.def}});
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(Texts(frame->cboIOBoard01), c.boards);
        EXPECT_EQ(frame->cboIOBoard01->GetItemIndex(), c.board);
        EXPECT_EQ(frame->SelectedPosition(), c.button);
        EXPECT_EQ(frame->txtIOIndex->text(), c.index);
        EXPECT_EQ(frame->txtIOIndex->isEnabled(), c.enabled);
        EXPECT_EQ(frame->radIOBoard01->isEnabled(), c.enabled);
        EXPECT_EQ(frame->txtIncr->isEnabled(), c.enabled);
        EXPECT_TRUE(Shown(*frame, frame->radIOBoard01));
        EXPECT_FALSE(Shown(*frame, frame->txtIncr)); // one parameter: no increment
        EXPECT_EQ(frame->FInputControl, frame->cboIOBoard01);
    }

    // A CAN address shows the board list alone, the whole terminal in it.
    Store(a, can, Numeric(can, 0x030C));
    // 0x030C is sub-board 3 of node 12, entry 4 of the full list.
    const auto frame = Frame({{a, can}});
    EXPECT_EQ(Texts(frame->cboIOBoard01), every);
    EXPECT_EQ(frame->cboIOBoard01->GetItemIndex(), 4);
    EXPECT_TRUE(Shown(*frame, frame->cboIOBoard01));
    for (const QWidget* hidden : {frame->radIOBoard01, static_cast<QWidget*>(frame->txtIOIndex),
                                  static_cast<QWidget*>(frame->labIOIndex), static_cast<QWidget*>(frame->txtIncr)})
        EXPECT_FALSE(Shown(*frame, hidden));

    // A terminal the replica does not know offers "NC" alone.
    TImplScadaGroupItem* elsewhere = session->ParametersClient->GetOrCreateTerminalGroups(9)->GetOrAddServerGroup(9, 20, 0);
    // Terminal 9 has no boards in the replica, so even a value that names node 12 finds nothing
    // but "NC".
    elsewhere->Kind = 1;
    elsewhere->DefParameters = &boundDefinitions;
    Store(elsewhere, io16, Numeric(io16, 5 | 12 << 8));
    EXPECT_EQ(Texts(Frame({{elsewhere, io16}})->cboIOBoard01), QStringList{"NC"});
}

TEST_F(AddressEditors, TypingClickingAndLeavingTheIndexField)
{
    TDefParameter* io16 = Def(60, 0x0100, 0, 65535);
    Store(a, io16, Numeric(io16, 5 | 12 << 8));
    const auto frame = Frame({{a, io16}});
    QLineEdit* index = frame->txtIOIndex;
    // Empties the field, types the text key by key and returns the button that follows from it, -1
    // for none.
    const auto typed = [&](const QString& text) {
        index->clear();
        Type(index, text);
        return frame->SelectedPosition();
    };
    EXPECT_EQ(typed("3"), 2);
    EXPECT_EQ(index->text(), "3"); // selecting the button wrote nothing back
    // The board has 16 positions, so both 17 and 0 leave every button unchosen.
    EXPECT_EQ(typed("17"), -1);
    EXPECT_EQ(typed("0"), -1);
    // Buttons count from 0 and the field from 1, so button 6 writes 7.
    frame->radIOBoard01Items->button(6)->click();
    EXPECT_EQ(index->text(), "7");

    // The keypad's keys come as letters: they type their digits; other letters are swallowed.
    EXPECT_EQ((typed("a`x5"), index->text()), "105");

    // Leaving the field brings its text into 0 to 65535: negative, empty and unreadable texts
    // become 0. A number too large for 32 bits ends at 65535 like any other that is too high.
    const std::vector<std::pair<QString, QString>> leaving = {
        {"-4", "0"}, {"", "0"}, {"abc", "0"}, {"70000", "65535"}, {"99999999999", "65535"}, {"12", "12"}};
    for (const auto& [text, left] : leaving) {
        index->setText(text);
        Leave(index);
        EXPECT_EQ(index->text(), left) << text.toStdString();
    }
}

TEST_F(AddressEditors, IOTypesOfALinkBoard)
{
    struct Case {
        std::uint16_t typedefWord;
        int node, sub;
        QStringList types;
        QString segment, function, pn;
        int buttons;
    };
    // The link's direction decides what a board offers: node 12 gives five input types with 8
    // buttons, or two output types with 16. The first type is taken at once and fills segment,
    // function and PN.
    const std::vector<Case> cases = {
        {0x0B0A, 12, 255, {"0 ~ 20mA", "0 ~ 10V", "0 ~ 6000 Ohm", "PT1000", "DIG-in"}, "1", "25", "0", 8},
        {0x0C0A, 12, 255, {"DIG-out", "0 ~ 10V"}, "1", "5", "2", 16},
        {0x0C0A, 12, 3, {}, "", "", "", 0}, // an output link on a type-5 board: none
    };
    for (const Case& c : cases) {
        TDefParameter* def = Def(63, c.typedefWord);
        Store(a, def, Link(def, 0, 0, 0, 0, c.node, c.sub));
        const auto frame = Frame({{a, def}});
        SCOPED_TRACE(c.typedefWord);
        // Opening the frame has already chosen a board and filled the fields. Both are wiped, so
        // what is checked afterwards comes from cboIOBoard01Change alone.
        frame->SetSelectedBoard(nullptr);
        for (QLineEdit* field : {frame->txtSegment, frame->txtFunction, frame->txtPN})
            field->setText(QString());
        frame->mnuInputSelection->SetSelectedIndex(0);
        // Looked up by caption, so the device type has to be right too: 4 for node 12 itself, 5
        // for its sub-board 3.
        const int entry = frame->cboIOBoard01->Items().IndexOf(Board(c.node, c.sub, c.sub == 255 ? 4 : 5));
        frame->cboIOBoard01->SetItemIndex(entry);
        frame->cboIOBoard01Change();
        EXPECT_EQ(Texts(frame->cboIOType), c.types);
        EXPECT_EQ(frame->txtSegment->text(), c.segment);
        EXPECT_EQ(frame->txtFunction->text(), c.function);
        EXPECT_EQ(frame->txtPN->text(), c.pn);
        // Without IO types the fields stay as they were wiped and the type list is hidden, so
        // there is no button count to check.
        if (!c.types.isEmpty()) {
            EXPECT_EQ(frame->radIOBoard01Items->buttons().size(), c.buttons);
        }
        EXPECT_EQ(Shown(*frame, frame->cboIOType), !c.types.isEmpty());
    }
}

TEST_F(AddressEditors, ShownReferenceNumbers)
{
    struct Case {
        std::uint16_t typedefWord; // link kind 0, 4 or 5
        int group;                 // 0 none, 1 plain, 2 segment function
        std::uint16_t offset;
        std::uint16_t pn;
        QStringList fields;        // segment, function, index, PN
    };
    // The letters s, f and i show which fields were left alone. Kind 0 writes offset + PN into one
    // field: 200 + 17 = 217, and 65535 + 2 = 65537 without wrapping round. Kinds 4 and 5 split it:
    // 200 + 100 = 300 = 1 x 256 + 44 gives index 1 and PN 44, and 65537 gives index 256 and PN 1.
    // No group, or a segment function, leaves the PN as it is.
    const std::vector<Case> cases = {
        {0x0B00, 0, 0, 17, {"s", "f", "i", "17"}},
        {0x0B08, 2, 200, 17, {"s", "f", "i", "17"}},
        {0x0B00, 1, 200, 17, {"s", "f", "i", "217"}},
        {0x0B08, 1, 200, 100, {"1", "34", "1", "44"}},
        {0x0B0A, 1, 200, 100, {"1", "34", "1", "44"}},
        {0x0B00, 1, 65535, 2, {"s", "f", "i", "65537"}},
        {0x0B08, 1, 65535, 2, {"1", "34", "256", "1"}},
    };
    for (const Case& c : cases) {
        TDefParameter* def = Def(64, c.typedefWord);
        Store(a, def, Link(def, 0, 0, 0, 0));
        const auto frame = Frame({{a, def}});
        b->ParListOffset = c.offset;
        // A segment function is recognised by its index word; a plain group has 0 in the two upper
        // bytes.
        b->IndexWord = c.group == 2 ? SegmentFunctionWord(3, 5, 0) : 0;
        frame->FLinkGroup = c.group == 0 ? nullptr : b;
        frame->txtSegment->setText("s");
        frame->txtFunction->setText("f");
        frame->txtIOIndex->setText("i");
        frame->ShowReferencePN(c.pn);
        EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text(),
                               frame->txtPN->text()}),
                  c.fields)
            << c.typedefWord << " " << c.offset << " " << c.pn;
        // FLinkPN keeps the number within the group, 17 and not 217; the offset is added for
        // display.
        EXPECT_EQ(frame->FLinkPN, c.pn);
    }
}

TEST_F(AddressEditors, GroupAndParameterPickers)
{
    // B is a plain group at index 1 (offset 200), A one at index 2 (offset 300), C a segment function.
    PlainGroup(a, 2, 300, 50);
    PlainGroup(b, 1, 200, 50);
    // The index word also decides the order of the list: B has 1, A has 2 and C 0x03070004, so B
    // comes before A although its name and variable come later.
    c->IndexWord = SegmentFunctionWord(3, 7, 4);
    TDefParameter* target = Def(5, 0x0000); // PN 5 in every group
    TDefParameter* hiddenTarget = Def(6, 0x0000);
    hiddenTarget->UserPrivilege = 0xFF;     // no user may read it
    TDefParameter* link = Def(65, 0x0B08); // a local link
    // Segment 3, function 7 and index 4 lead to group C, and PN 6 to the parameter that no user
    // may read.
    Store(a, link, Link(link, 3, 7, 4, 6));
    auto frame = Frame({{a, link}});
    EXPECT_EQ(frame->FLinkGroup, c);
    EXPECT_EQ(Texts(frame->cboScadaGroups), (QStringList{"(no group)", "Group B", "Group A", "Group C"}));
    EXPECT_EQ(frame->cboScadaGroups->GetItemIndex(), 3);
    // The linked parameter is listed (and chosen) although the user may not read it.
    EXPECT_EQ(frame->cboParameters->Items().IndexOfObject(hiddenTarget), frame->cboParameters->GetItemIndex());
    EXPECT_GE(frame->cboParameters->Items().IndexOfObject(target), 0);
    EXPECT_EQ(frame->txtIOIndex->text(), "4");

    // Another group of the same definition keeps the list; the plain number moves with the offset.
    frame->cboScadaGroups->SetItemIndex(1);
    frame->cboScadaGroupsChange();
    const QStringList kept = Texts(frame->cboParameters);
    frame->cboParameters->SetItemIndex(frame->cboParameters->Items().IndexOfObject(target));
    frame->cboParametersChange();
    // B starts at 200, so PN 5 is number 205, which is below 256 and gives index 0.
    EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text(),
                           frame->txtPN->text()}),
              (QStringList{"1", "34", "0", "205"}));
    frame->cboScadaGroups->SetItemIndex(2);
    frame->cboScadaGroupsChange();
    // The chosen parameter survives the change of group; A starts at 300, which makes its number
    // 305.
    EXPECT_EQ(Texts(frame->cboParameters), kept);
    EXPECT_EQ(frame->txtPN->text(), "49"); // 305 = 1 x 256 + 49
    EXPECT_EQ(frame->txtIOIndex->text(), "1");

    // No group: the address fields read 0 and the parameter list empties and closes.
    frame->cboScadaGroups->SetItemIndex(0);
    frame->cboScadaGroupsChange();
    // Without a group there is no offset to add, so the PN field falls back to the plain 5.
    EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text(),
                           frame->txtPN->text()}),
              (QStringList{"0", "0", "0", "5"}));
    EXPECT_EQ(frame->cboParameters->Items().Count(), 0);
    EXPECT_FALSE(frame->cboParameters->isEnabled());

    // A reference counts the segment function's index from 1.
    TDefParameter* reference = Def(66, 0x0D02);
    // The same group C, with index 4 in its word, read 4 for a link and reads 5 here.
    Store(a, reference, Reference(reference, 0, 0, 0));
    frame = Frame({{a, reference}});
    frame->cboScadaGroups->SetItemIndex(frame->cboScadaGroups->Items().IndexOfObject(c));
    frame->cboScadaGroupsChange();
    EXPECT_EQ(frame->txtIOIndex->text(), "5");

    // A target list gives the groups of its definitions in its order, each in list order.
    a->GroupDefID = 10;
    b->GroupDefID = 20;
    c->GroupDefID = 20;
    // The order of this list wins over the index words: both groups of definition 20 come first,
    // then A of definition 10.
    reference->RefGroupIDs = {20, 10};
    EXPECT_EQ(Texts(Frame({{a, reference}})->cboScadaGroups),
              (QStringList{"(no group)", "Group B", "Group C", "Group A"}));

    // The drop-down list widens to the widest caption and never narrows.
    a->Name = QString(60, QLatin1Char('W'));
    frame = Frame({{a, reference}});
    const int widest = QFontMetrics(frame->cboScadaGroups->font()).horizontalAdvance(a->Name);
    // 145 has to be exceeded, or the check below could pass without the list having been widened
    // for this name.
    ASSERT_GT(widest, 145);
    frame->cboScadaGroupsDropDown();
    EXPECT_EQ(frame->cboScadaGroups->DropDownWidth, widest);
    // A list that is already wider than its captions keeps its width the next time it opens.
    frame->cboScadaGroups->DropDownWidth = widest + 40;
    frame->cboScadaGroupsDropDown();
    EXPECT_EQ(frame->cboScadaGroups->DropDownWidth, widest + 40);
}

TEST_F(AddressEditors, LinkAndReferenceEditorsOpenOnTheirPage)
{
    // A has numbers from offset 500 and room for 100 parameters, so both 517 and the split form 2
    // x 256 + 5 lead to its PN 17.
    PlainGroup(a, 0, 500, 100);
    b->IndexWord = SegmentFunctionWord(3, 7, 0);
    TDefParameter* byNumber = Def(67, 0x0B00);
    TDefParameter* local = Def(68, 0x0B08);
    TDefParameter* remote = Def(69, 0x0B0A);

    Store(a, byNumber, Link(byNumber, 0, 0, 0, 517));
    auto frame = Frame({{a, byNumber}});
    EXPECT_EQ(frame->txtPN->text(), "517");
    EXPECT_EQ(frame->FLinkPN, 17);
    EXPECT_EQ(frame->FLinkGroup, a);
    EXPECT_EQ(frame->cboScadaGroups->Items().IndexOfObject(b), -1); // segment functions left out
    EXPECT_EQ(frame->mnuInputSelection->SelectedIndex(), 0);

    Store(a, local, Link(local, 1, 34, 2, 5));
    frame = Frame({{a, local}});
    EXPECT_EQ(frame->FLinkGroup, a);
    EXPECT_EQ(frame->FLinkPN, 17);
    EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text(),
                           frame->txtPN->text()}),
              (QStringList{"1", "34", "2", "5"}));
    EXPECT_TRUE(Shown(*frame, frame->cboScadaGroups));
    EXPECT_FALSE(Shown(*frame, frame->txtPN));

    // A remote link opens on "Selection" when its board offers its IO type, else on "Input".
    Store(a, remote, Link(remote, 1, 4, 3, 1, 12, 255));
    // Function 4 belongs to "DIG-in", one of the types node 12 offers, so the link can be shown as
    // a choice. With function 9 further down no type fits, and the editor opens on the typed page.
    frame = Frame({{a, remote}});
    EXPECT_EQ(frame->cboIOBoard01->GetItemIndex(), frame->cboIOBoard01->Items().IndexOf(Board(12, 255, 4)));
    EXPECT_EQ(frame->cboIOType->Items()[frame->cboIOType->GetItemIndex()], "DIG-in");
    EXPECT_EQ(frame->mnuInputSelection->SelectedIndex(), 0);
    EXPECT_TRUE(Shown(*frame, frame->labDevice));
    EXPECT_EQ(frame->labDevice->y(), 22);
    EXPECT_EQ(frame->cboIOBoard01->y(), 22);
    EXPECT_EQ(frame->radIOBoard01->y(), 74);
    // A link's index counts the positions from 0, so 3 is button 3; in the IO editor above, a
    // typed 3 is button 2.
    EXPECT_EQ(frame->SelectedPosition(), 3);
    EXPECT_FALSE(Shown(*frame, frame->cboScadaGroups)); // a board is chosen
    Store(a, remote, Link(remote, 1, 9, 3, 1, 12, 255));
    frame = Frame({{a, remote}});
    EXPECT_EQ(frame->mnuInputSelection->SelectedIndex(), 1);
    EXPECT_TRUE(Shown(*frame, frame->txtPN));
    // Its address fields may not be typed: a typed number takes the fixed form.
    EXPECT_FALSE(frame->txtSegment->isEnabled());
    frame->txtPN->clear();
    Type(frame->txtPN, "1000");
    // For a remote link the typed number is not split: it stays 1000 in the PN field, and segment
    // 2, function 1 and index 0 are filled in.
    EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text(),
                           frame->txtPN->text()}),
              (QStringList{"2", "1", "0", "1000"}));
    frame->txtPN->clear();
    Type(frame->txtPN, "x");
    EXPECT_EQ(frame->FLinkPN, 1000); // no number: the linked number stays

    // A reference by instance number: the group of the referenced definition with that instance.
    TDefParameter* byInstance = Def(70, 0x0D00);
    // The group is found by two numbers, definition 300 and instance 3. A and B have another
    // definition and do not appear in the list.
    byInstance->RefGroupDefID = 300;
    c->GroupDefID = 300;
    c->InstanceNumber = 3;
    Store(a, byInstance, Reference(byInstance, 0, 0, 3));
    Store(b, byInstance, Reference(byInstance, 0, 0, 3));
    // Two parameters are selected, which is what makes the increment field show on the typed page.
    frame = Frame({{a, byInstance}, {b, byInstance}});
    EXPECT_EQ(Texts(frame->cboScadaGroups), (QStringList{"(no group)", "Group C"}));
    EXPECT_EQ(frame->cboScadaGroups->GetItemIndex(), 1);
    EXPECT_FALSE(Shown(*frame, frame->txtIOIndex));
    frame->mnuInputSelection->SetSelectedIndex(1);
    frame->mnuInputSelectionClick();
    EXPECT_TRUE(Shown(*frame, frame->txtIOIndex));
    EXPECT_EQ(frame->txtIOIndex->text(), "3");
    EXPECT_TRUE(Shown(*frame, frame->txtIncr));
    EXPECT_EQ(frame->txtIncr->text(), "0");
    EXPECT_FALSE(Shown(*frame, frame->cboScadaGroups));

    // A remote reference is typed: no page menu, no group list.
    TDefParameter* remoteReference = Def(71, 0x0E02);
    Store(a, remoteReference, Reference(remoteReference, 3, 7, 12));
    frame = Frame({{a, remoteReference}});
    EXPECT_FALSE(Shown(*frame, frame->mnuInputSelection));
    EXPECT_FALSE(Shown(*frame, frame->cboScadaGroups));
    EXPECT_EQ((QStringList{frame->txtSegment->text(), frame->txtFunction->text(), frame->txtIOIndex->text()}),
              (QStringList{"3", "7", "12"}));
    EXPECT_EQ(frame->FInputControl, frame->txtIOIndex);
}

TEST_F(AddressEditors, EachClassReachesTheServer)
{
    // Makes the fake server answer the change sets, so each case below can run a whole save.
    AnswerChangeSets(13);
    // Set before any case runs, since "1.234,5" is read as 1234.5 with these separators.
    rtl::DefaultFormatSettings().ThousandSeparator = '.';
    rtl::DefaultFormatSettings().DecimalSeparator = ',';
    using Enter = std::function<void(TfrmParsValueEdit&)>;
    // A node below 0 picks entry 0, "NC"; any other board is looked up by its caption.
    const auto board = [](int node, int sub, int type) {
        return [=](TfrmParsValueEdit& f) {
            f.cboIOBoard01->SetItemIndex(node < 0 ? 0 : f.cboIOBoard01->Items().IndexOf(Board(node, sub, type)));
        };
    };
    // Texts go to the boxes by position; "-" leaves a box alone, and so does a list that ends
    // early.
    const auto fields = [](QStringList texts) {
        return [=](TfrmParsValueEdit& f) {
            const QList<QLineEdit*> boxes = {f.txtSegment, f.txtFunction, f.txtIOIndex, f.txtPN, f.txtIncr};
            for (int i = 0; i < texts.size(); ++i)
                if (texts[i] != QLatin1String("-"))
                    boxes[i]->setText(texts[i]);
        };
    };
    // Days, hours, minutes and seconds. The entry in cboValue is cleared so that the typed fields
    // count; keepChoice leaves it, for the case that saves the current state.
    const auto durations = [](QStringList texts, bool keepChoice = false) {
        return [=](TfrmParsValueEdit& f) {
            const QList<QLineEdit*> boxes = {f.txtValue, f.txtValueHours, f.txtValueMinutes, f.txtValueSeconds};
            for (int i = 0; i < texts.size(); ++i)
                boxes[i]->setText(texts[i]);
            if (!keepChoice)
                f.cboValue->SetItemIndex(-1);
        };
    };
    // Adds one unit entry with the given code and selects it; with -1 no unit is selected and the
    // text is taken without a factor.
    const auto variant = [](std::uint16_t quantity, QString text, std::int32_t code) {
        return [=](TfrmParsValueEdit& f) {
            f.FQuantity = quantity;
            f.txtValue->setText(text);
            f.cboQuantities->SetItemIndex(-1);
            if (code >= 0)
                f.cboQuantities->SetItemIndex(f.cboQuantities->Items().AddObject(QStringLiteral("unit"), ChoiceNumber(code)));
        };
    };
    // Setting the index is followed by the click handler, as in the tests above, to bring up the
    // page with the typed fields.
    const auto pageInput = [](TfrmParsValueEdit& f) {
        f.mnuInputSelection->SetSelectedIndex(1);
        f.mnuInputSelectionClick();
    };
    TDefParameter* can = Def(80, 0x0900, 0, 65535);
    TDefParameter* local = Def(81, 0x0B08);
    TDefParameter* remote = Def(82, 0x0B0A);
    TDefParameter* reference = Def(83, 0x0D00);
    TDefParameter* remoteReference = Def(84, 0x0E00);
    TDefParameter* seconds = Def(85, 0x0F02, 0, 1e9);
    TDefParameter* minutes = Def(86, 0x1000, 0, 65535);
    TDefParameter* power = Def(87, 0x1100, -1e9, 1e9);
    // The expected values go through the same display format the editor uses, so they are written
    // in the shown unit and converted to the stored one by FromView.
    TValueDisplayFormat powerFormat;
    power->GetDisplayFormatForUnit(power->ResolveUnitID(7), powerFormat);
    const auto watts = [&](double x) {
        TParValue3 value{};
        TParValue3::create_variant(7, 1000, &value, powerFormat.FromView(x));
        return value;
    };
    const auto ref = [](const TDefParameter* def, int n) { return Reference(def, 0, 0, n, 0, 0); };
    // A value in a special state: the duration editor offers it as "the current state".
    const auto unset = [](const TDefParameter* def) {
        // The value is both source and target of set_nan, so it keeps its content type and merely
        // takes on the special state.
        TParValue3 value = Numeric(def, 5);
        TParValue3::set_nan(&value, 1, 1000, &value);
        return value;
    };
    struct Case {
        const char* name;
        TDefParameter* def;
        TParValue3 start;
        Enter enter;
        // An empty list means that the save must send nothing at all, which the word count checks.
        std::vector<TParValue3> sent; // one per selected group (a, b, c); none: nothing sent
        int groups = 1;
        QStringList popups = {};
    };
    // Boards are sent as sub x 256 + node: 255 x 256 + 12 = 65292 and 3 x 256 + 12 = 780. A local
    // link with segment and function 0 takes 300 as a plain number, 1 x 256 + 44, and ignores the
    // typed index 77. One day, 2 hours, 3 minutes and 4 seconds are 93784 seconds, or 1563 minutes
    // after rounding. Cut to their fields, segment 258 would become 2 and PN 70000 become 4464, so
    // both are refused.
    const std::vector<Case> cases = {
        {"no board", can, Numeric(can, 0x030C), board(-1, 0, 0), {Numeric(can, 65535)}},
        {"node 12", can, Numeric(can, 0x030C), board(12, 255, 4), {Numeric(can, 65292)}},
        {"node 12.3", can, Numeric(can, 0xFF0C), board(12, 3, 5), {Numeric(can, 780)}},
        {"plain number", local, Link(local, 2, 5, 0, 0), fields({"0", "0", "77", "300"}),
         {Link(local, 1, 34, 1, 44)}},
        {"empty index", local, Link(local, 2, 5, 0, 0), fields({"2", "5", "", "300"}), {Link(local, 2, 5, 1, 300)}},
        {"remote board", remote, Link(remote, 1, 4, 3, 1, 7, 1), fields({"1", "4", "3", "1"}),
         {Link(remote, 1, 4, 3, 1, 7, 1)}},
        {"references with increment",
         reference,
         ref(reference, 1),
         [&](TfrmParsValueEdit& f) {
             // The index and increment fields are on the second page, so it is opened before they
             // are filled. The increment is added per selected group: 10, 12, 14.
             pageInput(f);
             fields({"-", "-", "10", "-", "2"})(f);
         },
         {ref(reference, 10), ref(reference, 12), ref(reference, 14)},
         3},
        {"remote references", remoteReference, ref(remoteReference, 1), fields({"-", "-", "10", "-", "2"}),
         {ref(remoteReference, 10), ref(remoteReference, 10), ref(remoteReference, 10)}, 3},
        {"reference beyond 65535",
         reference,
         ref(reference, 1),
         [&](TfrmParsValueEdit& f) {
             // The second group would get 65535 + 1 = 65536, which does not fit 16 bits. The first
             // is still sent and the popup counts the one left out.
             pageInput(f);
             fields({"-", "-", "65535", "-", "1"})(f);
         },
         {ref(reference, 65535)},
         2,
         {"1 not written"}},
        {"segment 258", local, Link(local, 2, 5, 0, 0), fields({"258", "5", "1", "3"}), {}, 1, {"1 not written"}},
        {"PN 70000", local, Link(local, 2, 5, 0, 0), fields({"2", "5", "1", "70000"}), {}, 1, {"1 not written"}},
        {"seconds", seconds, Numeric(seconds, 5), durations({"1", "2", "3", "4"}), {Numeric(seconds, 93784)}},
        {"minutes", minutes, Numeric(minutes, 5), durations({"1", "2", "3", "4"}), {Numeric(minutes, 1563)}},
        {"half a minute up", minutes, Numeric(minutes, 5), durations({"0", "0", "1", "30"}), {Numeric(minutes, 2)}},
        {"below zero", minutes, Numeric(minutes, 5), durations({"0", "0", "-5", "0"}), {Numeric(minutes, 0)}},
        {"current state kept", minutes, unset(minutes), durations({}, true), {}},
        {"Dutch number", power, watts(1), variant(7, "1.234,5", -1), {watts(1234.5)}},
        {"kilo", power, watts(1), variant(7, "2", 76910), {watts(2000)}},
        {"exponent -4", power, watts(1), variant(7, "3", 76420), {watts(0.0003)}},
        {"no quantity", power, watts(1), variant(0, "2", -1), {}, 1, {"#2465"}},
        {"no value chosen",
         power,
         watts(1),
         [](TfrmParsValueEdit& f) {
             // The value list is shown with an entry but none is chosen, so the save stops with
             // message 2470 instead of falling back to the text field.
             f.FQuantity = 7;
             f.cboValue->Items().AddObject(QStringLiteral("one"), ChoiceNumber(65541));
             f.cboValue->show();
         },
         {},
         1,
         {"#2470"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Words, popups and selection belong to one case; what an earlier case left behind would
        // count here too.
        server.ClearReceived();
        core.Popups.clear();
        selection = TParameterInfoList();
        // The loop variable c hides the fixture's group of that name, hence this->c.
        TImplScadaGroupItem* groups[] = {a, b, this->c};
        for (int i = 0; i < c.groups; ++i) {
            // Later than what an accepted set stored locally, so the case starts from its value.
            const double receivedAt = 60000.0 + ++valueMessages;
            // The stamp rises with every value stored, across all cases, so the start value
            // replaces the one left by the case before.
            StoreParValue(*groups[i]->Values, c.def->ParID, c.start, {receivedAt, receivedAt, NextReceiveOrder()});
            selection.Add(groups[i], c.def);
        }
        TfrmParsValueEdit frame(nullptr, &selection, session.get());
        // Runs in the user's place when Execute opens the dialog: it fills in the fields and
        // answers OK, which starts the save.
        onDialog = [&](QDialog&) {
            c.enter(frame);
            return mrOk;
        };
        frame.Execute();
        // Gives the change set time to arrive, and gives the cases that expect nothing a chance to
        // show an unwanted one.
        PumpFor(20);
        const auto words = SentWords();
        EXPECT_EQ(words.size(), c.sent.size());
        // Entry 10 + i belongs to selected group i. The loop also stops at the number received, so
        // a set that is too short fails the count above without an entry being read that is not
        // there.
        for (std::size_t i = 0; i < c.sent.size() && i < words.size(); ++i)
            EXPECT_EQ(words.at(static_cast<int>(10 + i)), Wire(c.sent[i])) << i;
        EXPECT_EQ(QStringList(core.Popups.begin(), core.Popups.end()), c.popups);
    }
}

} // namespace
