/*
 * Checks which panels the value editor shows, and at what size and place, for different protocols,
 * selections, users and definitions. Tests that call Laid get a frame that has been filled and
 * laid out without a dialog, and they read its widgets directly. The session is made once per
 * test, while frame and selection are replaced between cases. The caption test goes through
 * Execute instead and reads the window title in the fixture's onDialog callback. No TVuskCore is
 * made here, so a text missing from core.Texts reads as its number, such as "#2490".
 */
#include "tests/views/editor/EditorFixtures.h"

#include "app/core/HostedPanel.h"
#include "app/mainwindow/PaintBox.h"
#include "client/BaseDeviceData.h"
#include "client/ParChangesList.h"
#include "client/VuskClientCanTerminals.h"
#include "controls/VuskComboBox.h"

#include <QLabel>
#include <QScrollBar>

namespace {

// The history's list fills its panel and its scroll bar runs down its right edge, both inside it.
void ExpectHistoryFillsItsPanel(const TfrmParsValueEdit& f)
{
    // A child's geometry is given in its parent's coordinates, so a list that fills the panel has
    // exactly the panel's rect.
    EXPECT_EQ(f.boxHistory->geometry(), f.panHistory->rect());
    EXPECT_TRUE(f.panHistory->rect().contains(f.ScrollBar1->geometry()));
    // QRect's bottom() and right() name the last pixel inside, so height() - 1 would touch the
    // edge. With height() - 2 one pixel stays free for the panel's border: in a panel 200 high the
    // bar ends at row 198, and row 199 is left.
    EXPECT_EQ(f.ScrollBar1->geometry().bottom(), f.panHistory->height() - 2);
    EXPECT_EQ(f.ScrollBar1->geometry().right(), f.panHistory->width() - 2);
}

// Holds one frame and the selection it was built on. Laid only adds to the selection, so a test
// that lays out a second frame first puts an empty list in place; otherwise a one-parameter case
// would still carry the entries of the case before it.
class EditorLayout : public EditorFixture {
protected:
    std::unique_ptr<TParameterInfoList> selection = std::make_unique<TParameterInfoList>();
    std::unique_ptr<TfrmParsValueEdit> frame;

    // The frame goes before the session it was made for.
    void TearDown() override
    {
        frame.reset();
        EditorFixture::TearDown();
    }

    // Builds a frame for the first one to three groups, all with the same definition and the value
    // 1, and runs the check and the layout by hand. The parameter count must not exceed three, the
    // size of the groups array. A session that the test already started is kept, with its users.
    TfrmParsValueEdit& Laid(std::uint16_t protocol, int parameters, bool reasonAndHistory = true,
                            std::uint16_t typedefWord = 0x000C)
    {
        if (!session)
            StartSession(protocol);
        // StartSession sets the version only when it runs, so a later call in the same test
        // changes the field here. That is how one session serves the cases for 139, 140 and 141.
        session->ServerInfo.ProtocolVersion = protocol;
        // Each call adds another definition with ParID 1. The bound list searches from the back,
        // so the groups find the newest one, with this call's typedef, and not one from an earlier
        // case.
        TDefParameter* def = Def(1, typedefWord, 0, 100);
        TImplScadaGroupItem* groups[] = {a, b, c};
        for (int i = 0; i < parameters; ++i) {
            SetValue(groups[i], def, 1);
            selection->Add(groups[i], def);
        }
        frame = std::make_unique<TfrmParsValueEdit>(nullptr, selection.get(), session.get());
        // The flag has to be in place before the layout runs, since the layout decides from it
        // which panels appear.
        frame->FShowReasonAndHistory = reasonAndHistory;
        EXPECT_EQ(frame->CheckSelection(selection.get()), (TSelectionCheck{0, 0}));
        frame->LayoutEditor();
        return *frame;
    }
};

// The reason panel needs protocol 140 and the history needs 141. The history also needs a
// selection of exactly one parameter, and the flag switches both off together.
TEST_F(EditorLayout, PanelsByProtocolSelectionAndFlag)
{
    struct Case {
        std::uint16_t protocol;
        int parameters;
        bool flag;
        bool reason, history;
    };
    const Case cases[] = {
        {139, 1, true, false, false}, {140, 1, true, true, false}, {141, 1, true, true, true},
        {141, 2, true, true, false},  {141, 1, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.protocol << " x " << c.parameters << " flag " << c.flag);
        TfrmParsValueEdit& f = Laid(c.protocol, c.parameters, c.flag);
        // isVisibleTo asks whether the panel would show if its parent did. The frame is never
        // shown in this test, so isVisible would be false for every panel.
        EXPECT_EQ(f.panReason->isVisibleTo(f.panEditor), c.reason);
        EXPECT_EQ(f.panHistory->isVisibleTo(f.panEditor), c.history);
        EXPECT_EQ(f.panEditor->width(), c.history ? 674 : 353);
        // The reason panel adds 81 to the height below the value panel. The history stands beside
        // them and adds width instead, 674 against 353, so it takes the full height of the editor.
        const int expectedHeight = f.panValue->height() + (c.reason ? 81 : 0);
        EXPECT_EQ(f.panEditor->height(), expectedHeight);
        if (c.history) {
            EXPECT_EQ(f.panHistory->height(), expectedHeight);
            ExpectHistoryFillsItsPanel(f);
        }
        // The frame observes the change list only while it shows the history; in the other cases
        // nobody is registered.
        EXPECT_EQ(f.FParChanges->ObserverCount(), c.history ? 1 : 0);
        // The frame was given a raw pointer to the selection, so it goes before the list is
        // replaced.
        frame.reset();
        selection = std::make_unique<TParameterInfoList>();
    }
}

// The limit message wraps within the value panel's own column: beside the change history it ran
// on under the history's list.
TEST_F(EditorLayout, TheLimitMessageKeepsClearOfTheChangeHistory)
{
    core.Texts[125005] = QStringLiteral("Outside the limits %1 and %2: %3 is sent. Choose OK to send that.");
    for (const bool history : {true, false}) {
        SCOPED_TRACE(history ? "beside the history" : "without it");
        TfrmParsValueEdit& f = Laid(141, 1, history);
        ASSERT_EQ(f.panHistory->isVisibleTo(f.panEditor), history);
        f.txtValue->setText(QStringLiteral("150"));
        // QLineEdit::setText clears the modified flag, so the flag is set afterwards to make the
        // text count as typed. The value 150 lies outside the 0 to 100 that Laid gives the
        // definition, so the confirmation returns false and the message appears.
        f.txtValue->setModified(true);
        EXPECT_FALSE(f.ConfirmEntryWithinLimits());
        // The label's position is brought into the editor's coordinates, so that it can be
        // compared with the geometry of the history panel.
        const QRect message(f.labMessage->mapTo(f.panEditor, QPoint(0, 0)), f.labMessage->size());
        EXPECT_TRUE(f.labMessage->text().startsWith(QStringLiteral("Outside"))) << f.labMessage->text().toStdString();
        // A wrapped label needs more height as it gets narrower. Less than heightForWidth at its
        // present width would cut off the last lines.
        EXPECT_GE(f.labMessage->height(), f.labMessage->heightForWidth(f.labMessage->width())) << "cut";
        if (history) {
            EXPECT_FALSE(message.intersects(f.panHistory->geometry()));
            // The editor grew for the message's lines; the history grew with it.
            EXPECT_EQ(f.panHistory->height(), f.panEditor->height());
            ExpectHistoryFillsItsPanel(f);
        }
        frame.reset();
        selection = std::make_unique<TParameterInfoList>();
    }
}

TEST_F(EditorLayout, ValuePanelFitsItsLowestChild)
{
    TfrmParsValueEdit& f = Laid(141, 2);
    int bottom = 0;
    // Only direct children count, because the geometry of deeper ones is relative to another
    // parent. The + 1 turns the inclusive bottom() into the first free row, and the panel keeps 7
    // pixels below that.
    for (QWidget* child : f.panValue->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(f.panValue))
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    EXPECT_EQ(f.panValue->height(), bottom + 7);
    EXPECT_TRUE(f.txtIncr->isVisibleTo(f.panValue));
}

TEST_F(EditorLayout, UserSelectorShowsTheOfferedUsers)
{
    StartSession(141);
    AddStationUser(8, QStringLiteral("bert"));
    AddStationUser(9, QStringLiteral("carla"));
    session->UsersClient->FirstSessionHidden = -1;
    // Carla is the current user. Anna has the same level and rights but is the first entry, which
    // is not offered here, so the list holds bert at 0 and carla at 1.
    session->Session = session->UsersClient->Sessions[2].get();
    TfrmParsValueEdit& f = Laid(141, 1);
    ASSERT_TRUE(f.panUserSelector->isVisibleTo(f.panEditor));
    EXPECT_EQ(f.cboUsers->Items().Count(), 2);
    EXPECT_EQ(f.cboUsers->Items()[0], QStringLiteral("bert"));
    EXPECT_EQ(f.cboUsers->GetItemIndex(), 1);
    EXPECT_EQ(f.panUserSelector->pos(), QPoint(8, f.panValue->height()));
    EXPECT_EQ(f.panEditor->height(), f.panValue->height() + 81 + f.panUserSelector->height());

    // Two entries of which the first is not offered: nothing to choose.
    frame.reset();
    selection = std::make_unique<TParameterInfoList>();
    // Carla leaves; as the users client does, the session's current entry goes with her.
    session->Session = session->UsersClient->Sessions[1].get();
    // The list owns its users, so pop_back destroys carla's entry. The current user was moved to
    // bert first and does not point at freed memory.
    session->UsersClient->Sessions.pop_back();
    TfrmParsValueEdit& single = Laid(141, 1);
    EXPECT_FALSE(single.panUserSelector->isVisibleTo(single.panEditor));
}

// Users switched in stack on the connection; the one at the keyboard is the current entry. A
// change is never offered under a user with a higher level or a right he lacks.
TEST_F(EditorLayout, UserSelectorOffersNoUserWithMoreRightsThanTheOneAtTheKeyboard)
{
    StartSession(141);
    // This also drops the user that StartSession made current, so session->Session must be set
    // again before a frame is built; the loop does that for each case.
    session->UsersClient->Sessions.clear();
    AddStationUser(1, QStringLiteral("admin"), 40, 0x7);
    AddStationUser(2, QStringLiteral("operator"), 20, 0x3);
    AddStationUser(3, QStringLiteral("service"), 30, 0x3);
    AddStationUser(4, QStringLiteral("guest"), 20, 0x4);
    struct Case {
        std::size_t atKeyboard;
        std::vector<QString> offered;
    };
    // Alone with nothing to choose, the selector stays hidden.
    for (const Case& c : {Case{0, {"admin", "operator", "service", "guest"}}, Case{1, {}},
                          Case{2, {"operator", "service"}}, Case{3, {}}}) {
        SCOPED_TRACE(c.atKeyboard);
        session->Session = session->UsersClient->Sessions[c.atKeyboard].get();
        frame.reset();
        selection = std::make_unique<TParameterInfoList>();
        TfrmParsValueEdit& f = Laid(141, 1);
        std::vector<QString> shown;
        if (f.panUserSelector->isVisibleTo(f.panEditor))
            for (int i = 0; i < f.cboUsers->Items().Count(); ++i)
                shown.push_back(f.cboUsers->Items()[i]);
        EXPECT_EQ(shown, c.offered);
    }
}

TEST_F(EditorLayout, ConfigurationAlertAtLevelThirtyForClassSixteen)
{
    StartSession(141);
    TVuskClientCanTerminals& replica = *TVuskClientCanTerminals::Of(session.get());
    TTerminalDeviceData* terminal = AddTerminal(replica, Terminal);
    terminal->FlagBit2 = true;
    // The terminal list is told of the change by hand, since the terminal was added straight to
    // the replica. The check below makes sure that the frame can find the terminal.
    session->Terminals->OnTerminalsChanged(&replica);
    ASSERT_NE(session->Terminals->FindByID(Terminal), nullptr);
    struct Case {
        std::int32_t level;
        std::uint16_t defClass;
        bool alert;
    };
    // Level 29 is just too low for class 16, level 30 is enough, and class 15 gives no alert even
    // at level 50.
    for (const Case& c : {Case{29, 16, false}, Case{30, 16, true}, Case{50, 15, false}}) {
        // The logged-in user stays at level 50 throughout, so what separates 29 from 30 is the
        // host's local level.
        host.LocalLevel = c.level;
        TDefParameter* def = Def(1, 0x000C);
        // The class is set before the frame is built, which Laid would not allow, so the frame is
        // made by hand here.
        def->Class = c.defClass;
        SetValue(a, def, 1);
        selection = std::make_unique<TParameterInfoList>();
        selection->Add(a, def);
        frame = std::make_unique<TfrmParsValueEdit>(nullptr, selection.get(), session.get());
        frame->CheckSelection(selection.get());
        frame->LayoutEditor();
        // Measured after the normal layout, so that the difference is the alert's own height of
        // 41.
        const int before = frame->panEditor->height();
        frame->ShowConfigAlert();
        EXPECT_EQ(frame->panConfigAlert->isVisibleTo(frame->panEditor), c.alert) << c.level;
        EXPECT_EQ(frame->panEditor->height(), before + (c.alert ? 41 : 0)) << c.level;
    }
}

TEST_F(EditorLayout, UnknownTypedefClassesAreEditedAsNumbersWithAWarning)
{
    // The first three words bring up text 2490 as a warning. 0x0A11 is also edited in the plain
    // number box, but without a message.
    for (const std::uint16_t typedefWord : {0x0700, 0x1300, 0xFF00, 0x0A11}) {
        TfrmParsValueEdit& f = Laid(141, 1, true, typedefWord);
        EXPECT_TRUE(f.txtValue->isVisibleTo(f.panValue));
        EXPECT_EQ(f.FInputControl, f.txtValue);
        EXPECT_EQ(f.labMessage->text(), typedefWord == 0x0A11 ? QString() : QStringLiteral("#2490")) << typedefWord;
        frame.reset();
        selection = std::make_unique<TParameterInfoList>();
    }
}

} // namespace

namespace {

TEST_F(EditorLayout, CaptionNamesTheParameterWhenAllAreTheSame)
{
    StartSession(141);
    TDefParameter* setpoint = Def(1, 0x000C);
    setpoint->Caption = QStringLiteral("Setpoint");
    setpoint->CaptionCurrent = true;
    TDefParameter* other = Def(2, 0x000C);
    // Both groups get a value for both definitions, so each combination in the cases below has a
    // stored value.
    for (TDefParameter* def : {setpoint, other})
        for (TImplScadaGroupItem* group : {a, b})
            SetValue(group, def, 1);
    QString title;
    // Runs in place of the dialog's own loop: it keeps the title and cancels, which makes Execute
    // return {0, 0}.
    onDialog = [&title](QDialog& dialog) {
        title = dialog.windowTitle();
        return mrCancel;
    };
    struct Case {
        std::vector<std::pair<TImplScadaGroupItem*, TDefParameter*>> entries;
        const char* expected;
    };
    // What counts is the definition and not the number of entries: two groups with the same one
    // still give its caption, while two definitions leave only the general title.
    const Case cases[] = {
        {{{a, setpoint}}, "#2413    -    Setpoint"},
        {{{a, setpoint}, {b, setpoint}}, "#2413    -    Setpoint"},
        {{{a, setpoint}, {b, other}}, "#2413"},
    };
    for (const Case& c : cases) {
        TParameterInfoList list;
        for (const auto& [group, def] : c.entries)
            list.Add(group, def);
        TfrmParsValueEdit f(nullptr, &list, session.get());
        EXPECT_EQ(f.Execute(), (TParsValueEditResult{0, 0}));
        EXPECT_EQ(title.toStdString(), c.expected);
    }
}

} // namespace
