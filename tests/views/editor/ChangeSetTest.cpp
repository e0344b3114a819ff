/*
 * Drives the value editor's dialog as a user would and checks which change set reaches the fake
 * server, and what the user is told when values are not written. Each test puts its user's actions
 * into onDialog, which runs while the dialog shows, and afterwards decodes the received stream as
 * a node tree. Where a set is to be accepted or refused, the server's answer must be arranged
 * before the dialog runs. The fixture's selection holds one parameter in three groups, and
 * host.LocalLevel decides whether the parameter's limits apply. The last test takes the road that
 * hands the value back to the caller and sends nothing.
 */
#include "tests/views/editor/EditorFixtures.h"

#include "controls/VuskComboBox.h"
#include "model/KPTObject.h"
#include "protocol/PayloadBytes.h"
#include "views/editor/ParsValueEditorInstall.h"
#include "views/editor/ShowParsValueEditor.h"

#include "app/core/ModalHost.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using bkv::parvalue::TParValue3;

namespace {

// The label's text fits in it, on one line or wrapped, and the label in its panel.
bool ShownWhole(const QLabel& label)
{
    // A wrapped label can be cut off at the bottom, an unwrapped one at the side, so each case
    // measures the side that matters.
    const bool fits = label.wordWrap() ? label.height() >= label.heightForWidth(label.width())
                                       : label.width() >= label.fontMetrics().horizontalAdvance(label.text());
    // geometry() is given in the parent's coordinates, as is the parent's rect(), so the two
    // compare directly.
    return fits && label.parentWidget()->rect().contains(label.geometry());
}

class EditorChangeSet : public EditorFixture {
protected:
    TDefParameter* number = nullptr;
    TParameterInfoList selection;

    void SetUp() override
    {
        EditorFixture::SetUp();
        StartSession();
        // Below the top level of 50, so the limits 0 to 100 apply until a test raises it.
        host.LocalLevel = 40;
        number = Def(1, 0x000C, 0, 100);
        // The order of selection counts: the increment is added once more for each further group.
        for (TImplScadaGroupItem* g : {a, b, c}) {
            SetValue(g, number, 1);
            selection.Add(g, number);
        }
    }
    // OK with this value, increment and reason.
    void Answer(const QString& value, const QString& increment = {}, const QString& reason = {})
    {
        // Captures copies, because the handler runs long after the arguments of this call are
        // gone.
        onDialog = [=](QDialog& dialog) {
            QLineEdit* box = ValueBox(dialog);
            box->setText(value);
            // Must follow setText, which resets the modified flag; typing by hand would have set
            // it.
            box->setModified(true);
            if (!increment.isEmpty()) {
                auto* incr = dialog.findChild<QLineEdit*>(QStringLiteral("txtIncr"));
                incr->setText(increment);
                incr->setModified(true);
            }
            dialog.findChild<QPlainTextEdit*>(QStringLiteral("txtReason"))->setPlainText(reason);
            return mrOk;
        };
    }
    // Returns a new list on each call, so a count has to be asked for again after anything more
    // may have been sent.
    std::vector<fake::Frame> Sent() { return server.ReceivedWith('P', 17); }
    // One value as the set carries it: the parameter number in bytes 0 to 3, then the double. The
    // double is copied with memcpy because offset 4 is not aligned for it.
    static QByteArray Record(std::uint32_t parId, double x)
    {
        std::uint8_t bytes[12] = {};
        PutU32(bytes, parId);
        std::memcpy(bytes + 4, &x, 8);
        return QByteArray(reinterpret_cast<const char*>(bytes), 12);
    }
};

TEST_F(EditorChangeSet, OneSetWithEveryValueTheUserAndTheReason)
{
    // With the answer 13 the server takes the set; 12, used further down, refuses it.
    AnswerChangeSets(13);
    AddStationUser(8, QStringLiteral("bert"));
    Answer(QStringLiteral("10"), QStringLiteral("2"), QStringLiteral("why"));
    // The inner handler is copied before onDialog is overwritten. Held by reference, it would call
    // itself without end.
    onDialog = [inner = onDialog](QDialog& dialog) {
        auto* users = dialog.findChild<TVuskComboBox*>(QStringLiteral("cboUsers"));
        users->SetItemIndex(1);
        return inner(dialog);
    };
    ShowParsValueEditor(session.get(), selection);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_TRUE(core.Popups.empty());

    // Built in the order the editor must use, reason, user, then the groups, because the
    // comparison is byte for byte. The values run 10, 10 + 2 and 10 + 2 x 2.
    TKPTObject expected;
    expected.AddString(100, QStringLiteral("why"));
    expected.AddInt32(8, 8);
    TKPTNode* terminal = expected.AddInt32(1, 4);
    for (const auto& [group, x] : {std::pair{10, 10.0}, std::pair{11, 12.0}, std::pair{12, 14.0}}) {
        const QByteArray record = Record(1, x);
        terminal->AddInt32(11, group)->AddData(2, record.constData(), 12)->Type = 0;
    }
    // Compared as hex text so that a mismatch prints something readable.
    EXPECT_EQ(Sent()[0].stream.toHex().toStdString(), expected.SaveToBytes().toHex().toStdString());
    // Taken by the server: applied locally.
    const TParValue3 stored = a->GetParValue(1);
    EXPECT_EQ(TParValue3::as_double(&stored), 10);
}

// A user with fewer rights took the keyboard while the dialog showed: the change goes out under
// no stacked user's name, so the server records it for the one logged in last.
TEST_F(EditorChangeSet, AUserChosenAboveTheOneAtTheKeyboardIsNotSent)
{
    AnswerChangeSets(13);
    AddStationUser(8, QStringLiteral("bert"), 20);
    TParameterInfoList one;
    one.Add(a, number);
    Answer(QStringLiteral("10"));
    onDialog = [this, inner = onDialog](QDialog& dialog) {
        dialog.findChild<TVuskComboBox*>(QStringLiteral("cboUsers"))->SetItemIndex(0); // anna, level 50
        // Switches the session after anna was chosen and before OK. Her level 50 was in order at
        // the time of choosing but is above bert's 20 now, so the rights have to be compared when
        // OK is handled.
        session->Session = session->UsersClient->Sessions[1].get();
        return inner(dialog);
    };
    ShowParsValueEditor(session.get(), one);
    ASSERT_EQ(Sent().size(), 1u);
    TKPTObject sent;
    sent.LoadFromBytes(Sent()[0].stream);
    EXPECT_EQ(sent.FindChild(8), nullptr) << "no user number above bert's rights";
}

TEST_F(EditorChangeSet, ClampedBelowTheTopLevelOnly)
{
    AnswerChangeSets(13);
    TParameterInfoList one;
    one.Add(a, number);
    // Serves both dialogs below, so the same 250 is entered at level 40 and at level 50. The
    // handler returns mrOk itself and clicks no button.
    Answer(QStringLiteral("250"));
    ShowParsValueEditor(session.get(), one);
    host.LocalLevel = 50;
    ShowParsValueEditor(session.get(), one);
    const auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    TKPTObject first;
    first.LoadFromBytes(sent[0].stream);
    TKPTObject second;
    second.LoadFromBytes(sent[1].stream);
    // Walks from node 1 to its first group and that group's first record; the 4 skips the
    // parameter number in front of the double.
    EXPECT_DOUBLE_EQ(GetF64(first.FindChild(1)->Children()[0]->Children()[0]->Data() + 4), 100);
    EXPECT_DOUBLE_EQ(GetF64(second.FindChild(1)->Children()[0]->Children()[0]->Data() + 4), 250);
}

// OK on an entry above the maximum keeps the dialog open once, the entry showing the maximum and
// the message line naming the limits; the next OK sends the maximum. At the top level the entry
// is sent as typed and the dialog closes at once.
TEST_F(EditorChangeSet, AnEntryOutsideTheLimitsShowsTheLimitBeforeItIsSent)
{
    AnswerChangeSets(13);
    // As long as the sentence the engineer reads: the message line shows it whole.
    core.Texts[125005] = QStringLiteral("limits %1 and %2: %3 is sent. Choose OK to send it, or change the entry.");
    // Used when several parameters each have their own value, so no single sent value can be
    // named. The checks below tell the two texts apart by their wording.
    core.Texts[125006] = QStringLiteral("limits %1 and %2: the nearest is sent");
    TParameterInfoList one;
    one.Add(a, number);
    // Filled while the dialog is open, since its widgets are not there to be read once the editor
    // has returned.
    struct {
        QString Box, Message;
        bool MessageWhole = false;
        bool ClosedAtFirst = false;
        int Sent = 0;
    } seen;
    onDialog = [&](QDialog& dialog) {
        QLineEdit* box = ValueBox(dialog);
        box->setText(QStringLiteral("250"));
        box->setModified(true);
        auto& modal = dynamic_cast<TfrmModal&>(dialog);
        // click() runs the OK handler before it returns, so the next line already sees whether the
        // dialog closed.
        modal.cmdOK->click();
        seen.ClosedAtFirst = dialog.result() == mrOk;
        seen.Box = box->text();
        seen.Message = dialog.findChild<QLabel*>(QStringLiteral("labMessage"))->text();
        seen.MessageWhole = ShownWhole(*dialog.findChild<QLabel*>(QStringLiteral("labMessage")));
        seen.Sent = static_cast<int>(Sent().size());
        // A second click is made only if the first left the dialog open, which keeps a dialog that
        // closed at once from being confirmed twice.
        if (!seen.ClosedAtFirst)
            modal.cmdOK->click();
        return dialog.result();
    };
    ShowParsValueEditor(session.get(), one);
    EXPECT_FALSE(seen.ClosedAtFirst) << "the first OK shows what will be sent";
    EXPECT_EQ(seen.Box, QStringLiteral("100"));
    EXPECT_TRUE(seen.Message.startsWith(QStringLiteral("limits "))) << seen.Message.toStdString();
    EXPECT_TRUE(seen.Message.contains(QStringLiteral("100"))) << seen.Message.toStdString();
    EXPECT_TRUE(seen.MessageWhole) << "the message line cuts the sentence";
    EXPECT_EQ(seen.Sent, 0) << "nothing goes out before the second OK";
    ASSERT_EQ(Sent().size(), 1u);
    TKPTObject first;
    first.LoadFromBytes(Sent()[0].stream);
    EXPECT_DOUBLE_EQ(GetF64(first.FindChild(1)->Children()[0]->Children()[0]->Data() + 4), 100);

    // Three parameters whose last one (90 + 2 x 10) would pass the maximum: said once, then sent.
    server.ClearReceived();
    // The values are 90, 100 and 110, so only the third passes the maximum. The box must stay at
    // 90: showing 100 there would change the first two values as well.
    onDialog = [&](QDialog& dialog) {
        QLineEdit* box = ValueBox(dialog);
        box->setText(QStringLiteral("90"));
        box->setModified(true);
        auto* incr = dialog.findChild<QLineEdit*>(QStringLiteral("txtIncr"));
        incr->setText(QStringLiteral("10"));
        auto& modal = dynamic_cast<TfrmModal&>(dialog);
        modal.cmdOK->click();
        seen.ClosedAtFirst = dialog.result() == mrOk;
        seen.Box = box->text();
        seen.Message = dialog.findChild<QLabel*>(QStringLiteral("labMessage"))->text();
        if (!seen.ClosedAtFirst)
            modal.cmdOK->click();
        return dialog.result();
    };
    ShowParsValueEditor(session.get(), selection);
    EXPECT_FALSE(seen.ClosedAtFirst);
    EXPECT_EQ(seen.Box, QStringLiteral("90")) << "each parameter keeps its own value";
    EXPECT_TRUE(seen.Message.contains(QStringLiteral("the nearest is sent"))) << seen.Message.toStdString();
    EXPECT_EQ(Sent().size(), 1u);

    // At the top level nothing is held to the limits: one OK sends 250.
    server.ClearReceived();
    host.LocalLevel = 50;
    onDialog = [&](QDialog& dialog) {
        QLineEdit* box = ValueBox(dialog);
        box->setText(QStringLiteral("250"));
        box->setModified(true);
        // Clicks once only. Had the dialog stayed open, its result would not be mrOk and no set
        // would be found below.
        dynamic_cast<TfrmModal&>(dialog).cmdOK->click();
        return dialog.result();
    };
    ShowParsValueEditor(session.get(), one);
    ASSERT_EQ(Sent().size(), 1u);
    TKPTObject top;
    top.LoadFromBytes(Sent()[0].stream);
    EXPECT_DOUBLE_EQ(GetF64(top.FindChild(1)->Children()[0]->Children()[0]->Data() + 4), 250);
}

// Runs four editors in turn on the same selection. The popups are cleared between them, so each
// case sees only its own message.
TEST_F(EditorChangeSet, RefusedUnreadableAndCancelledSetsReportAndSendNothingUsable)
{
    // The server refuses: the failure is told.
    AnswerChangeSets(12);
    Answer(QStringLiteral("10"));
    TfrmParsValueEdit refused(nullptr, &selection, session.get());
    EXPECT_EQ(refused.Execute().Applied, 0);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2421"});
    // The set did go out, and Applied is still 0 because it depends on the server's answer.
    EXPECT_EQ(Sent().size(), 1u);

    // The server does not answer: the same.
    core.Popups.clear();
    server.Ignore('P', 17);
    TfrmParsValueEdit unanswered(nullptr, &selection, session.get());
    EXPECT_EQ(unanswered.Execute().Applied, 0);
    EXPECT_EQ(core.Popups, std::vector<QString>{"#2421"});

    // A text that is no number: nothing goes out, one popup counts what was not written.
    core.Popups.clear();
    // The frames of the first two cases are still recorded and would make the check for an empty
    // list fail.
    server.ClearReceived();
    Answer(QStringLiteral("abc"));
    TfrmParsValueEdit unreadable(nullptr, &selection, session.get());
    EXPECT_EQ(unreadable.Execute().Applied, 0);
    // The one unreadable text counts once for each of the three selected groups.
    EXPECT_EQ(core.Popups, std::vector<QString>{"3 not written"});
    // Gives a frame sent by mistake time to arrive before the list is checked for being empty.
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(session->ParametersClient->PendingChanges, nullptr);

    // Cancel applies nothing.
    core.Popups.clear();
    onDialog = [](QDialog&) { return mrCancel; };
    TfrmParsValueEdit cancelled(nullptr, &selection, session.get());
    EXPECT_EQ(cancelled.Execute(), (TParsValueEditResult{0, 0}));
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(core.Popups.empty());
}

TEST_F(EditorChangeSet, AGroupThatLeftItsListIsNotWrittenThroughAndTheOthersAreSent)
{
    AnswerChangeSets(13);
    onDialog = [this](QDialog& dialog) {
        // A group table update while the dialog shows takes group 11 away.
        b->GetOwnerList()->Remove(static_cast<rtl::TObject*>(b));
        QLineEdit* box = ValueBox(dialog);
        box->setText(QStringLiteral("5"));
        box->setModified(true);
        return mrOk;
    };
    TfrmParsValueEdit frame(nullptr, &selection, session.get());
    // Applied is 1 although the set carries two groups, so it cannot be read as the number of
    // values written.
    EXPECT_EQ(frame.Execute().Applied, 1);
    EXPECT_EQ(core.Popups, std::vector<QString>{"1 not written"});
    ASSERT_EQ(Sent().size(), 1u);
    TKPTObject set;
    set.LoadFromBytes(Sent()[0].stream);
    std::vector<std::int32_t> groups;
    for (TKPTNode* group : set.FindChild(1)->Children())
        groups.push_back(group->AsInt32());
    EXPECT_EQ(groups, (std::vector<std::int32_t>{10, 12}));
}

// The number is 2^53 + 1, the first whole number a double cannot hold. A detour through double
// would send 9007199254740992.
TEST_F(EditorChangeSet, WideIntegersKeepEveryDigit)
{
    AnswerChangeSets(13);
    TDefParameter* wide = Def(2, 0x000B);
    SetValue(a, wide, 1);
    TParameterInfoList one;
    one.Add(a, wide);
    Answer(QStringLiteral("9007199254740993"));
    ShowParsValueEditor(session.get(), one);
    ASSERT_EQ(Sent().size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(Sent()[0].stream);
    const std::uint8_t* record = tree.FindChild(1)->Children()[0]->Children()[0]->Data();
    // The low half comes first: here the word at byte 4 is 1 and the word at byte 8 is 2097152,
    // which is 2^21.
    EXPECT_EQ(static_cast<std::uint64_t>(GetU32(record + 4)) | static_cast<std::uint64_t>(GetU32(record + 8)) << 32,
              9007199254740993ULL);
}

TEST_F(EditorChangeSet, TheSecondRoadFillsTheGivenValue)
{
    InstallParsValueEditor();
    Answer(QStringLiteral("42"));
    TParValue3 given{};
    TParameterInfoList one;
    one.Add(a, number);
    // No answer is arranged for the server, because the entered value comes back in given and no
    // set is sent. The result therefore stays at zero for both counts.
    const TParsValueEditResult result =
        ExecuteParsValueEdit(given, one, session.get(), TParsValueEditOptions{false, false});
    EXPECT_EQ(result, (TParsValueEditResult{0, 0}));
    EXPECT_EQ(TParValue3::as_double(&given), 42);
    PumpFor(50);
    EXPECT_TRUE(Sent().empty());
    // Takes the installed editor out again. It is set through a free function and would otherwise
    // outlive this fixture and reach later tests.
    SetParsValueEditRun({});
}

} // namespace
