// The chat window: which tab shows which message, how a message's cell reads, and the commands
// that write, answer, edit and delete messages at the fake server.
#include "ChatFixtures.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskSimpleMenu.h"
#include "model/KPTObject.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QLabel>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Ids = std::vector<std::uint32_t>;

// The record a chat post carries: its 36-byte header and its text.
fake::ChatMessage Posted(const fake::Frame& frame)
{
    TKPTObject tree;
    tree.LoadFromBytes(frame.stream);
    for (TKPTNode* node : tree.Children())
        if (node->ID == 1 && node->Size() == 36) {
            // The QByteArray copies the 36 bytes, so the record does not depend on the tree, which
            // ends with this function.
            fake::TreeNode record{1, QByteArray(reinterpret_cast<const char*>(node->Data()), 36), {}};
            QString text;
            node->GetChildString(1, text);
            // The text is put back as child 1, the form in which ChatMessageOf takes a record, so
            // posts are decoded by the fake server's own reader.
            record.children.push_back(fake::TreeNode{1, text.toUtf8(), {}});
            return fake::ChatMessageOf(record);
        }
    // A stream without such a node gives a default message and reports no error; callers notice
    // only through the fields they compare.
    return {};
}

} // namespace

TEST_F(ChatFixture, EachTabShowsTheMessagesOfItsKindAndNeverAReplacedOne)
{
    // 1 logbook by kees, 2 kees to piet, 3 piet to kees, 4 kees to group Kas (piet is a member),
    // 5 kees to anna, 6 kees to piet but replaced.
    Hold({Message(1, 13, 'G', 0, now), Message(2, 13, 'U', 12, now), Message(3, 12, 'U', 13, now),
          Message(4, 13, 'G', 5, now), Message(5, 13, 'U', 14, now), Message(6, 13, 'U', 12, now)});
    // The New tab then holds 4 and 3: both lie above 2 and concern piet. Message 5 is also above 2
    // but goes to anna, and 6 is replaced.
    user.LastReadMessageID = 2;
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // The flag is set on the client's own record after loading, so the list shows its effect only
    // once it is rebuilt.
    session->Tables->ChatMessages->FindByID(6)->Replaced = true;
    const struct {
        int mode;
        Ids ids;
    } cases[] = {
        {TMessagesInfoList::ModeNew, {4, 3}},
        {TMessagesInfoList::ModeLogbook, {1}},
        {TMessagesInfoList::ModeOwn, {4, 3, 2, 1}},
        {TMessagesInfoList::ModeOther, {5}},
    };
    // The list is driven directly here, without the tabs, so each change of mode needs its own
    // Rebuild.
    for (const auto& c : cases) {
        chat->FInfoList->Mode = c.mode;
        chat->FInfoList->Rebuild();
        EXPECT_EQ(Shown(), c.ids) << "mode " << c.mode;
    }
    chat->FInfoList->Mode = TMessagesInfoList::ModeOwn;
    chat->FInfoList->Rebuild();
    // The newest ID comes first: row 0 is message 4 and row 3 is message 1.
    EXPECT_TRUE(chat->FInfoList->RowAt(0)->Personal);   // to his group
    EXPECT_FALSE(chat->FInfoList->RowAt(3)->Personal);  // the logbook
}

TEST_F(ChatFixture, TheHeaderLineNamesSenderAndRecipientAsTheMessageStandsToTheUser)
{
    Hold({Message(1, 12, 'G', 0, now), Message(2, 13, 'G', 5, now), Message(3, 12, 'U', 13, now),
          Message(4, 13, 'U', 14, now)});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // Message 1 appears twice because its header depends on the tab: the own tab puts the logbook
    // caption before the sender, the logbook tab leaves it out. Only message 2, sent to piet's
    // group, expects right to be true.
    struct {
        std::uint32_t id;
        int tab;
        QString header;
        bool right;
    } cases[] = {
        // His own logbook entry shows the logbook header, never "To:".
        {1, 2, CoreText(1702) + "     " + CoreText(1711) + "piet", false},
        {1, 1, CoreText(1711) + "piet", false},
        {2, 2, CoreText(1711) + "kees" + CoreText(1712).replace("%s1", "Kas"), true},
        {3, 2, CoreText(1710) + " kees", false},
        {4, 3, CoreText(1711) + "kees      " + CoreText(1713) + " anna", false},
    };
    for (const auto& c : cases) {
        ShowTab(c.tab);
        // The row is looked up again after each tab switch, since the list holds only the messages
        // of the tab shown.
        const TMessageRow* row = nullptr;
        for (int i = 0; i < chat->FInfoList->Count(); ++i)
            if (chat->FInfoList->RowAt(i)->Record->RecordID() == c.id)
                row = chat->FInfoList->RowAt(i);
        ASSERT_NE(row, nullptr) << c.id;
        // Starts as false, so the case that expects true proves that HeaderLine sets it.
        bool right = false;
        EXPECT_EQ(chat->HeaderLine(*row->Record, row->Personal, right), c.header) << c.id;
        EXPECT_EQ(right, c.right) << c.id;
    }
    Save(chat, QStringLiteral("own-tab"));
}

TEST_F(ChatFixture, TodaysMessageShowsItsTimeAloneAndYesterdaysItsDateAndTime)
{
    // A TDateTime counts days, so trunc gives midnight and 10.5 / 24 = 0.4375 adds ten and a half
    // hours. Subtracting 1 gives the same hour a day earlier.
    const rtl::TDateTime today = std::trunc(now) + 10.5 / 24;
    const rtl::TDateTime yesterday = today - 1;
    Hold({Message(1, 13, 'G', 0, today), Message(2, 13, 'G', 0, yesterday)});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    TVuskColumn* column = chat->grdMessages->FindColumnById(TfrmChatMessages::ColTime);
    // The order goes by ID and not by time: message 2 is the older one but stands first. RowAt(1)
    // is therefore today's message.
    ASSERT_EQ(Shown(), (Ids{2, 1}));
    QString text;
    chat->grdMessagesGetBoundText(chat->grdMessages, column, chat->FInfoList->RowAt(1), text);
    // The expected text is made from the record's own Time, since the value was converted to
    // universal time for the server and back.
    EXPECT_EQ(text, rtl::TimeToStr(session->Tables->ChatMessages->FindByID(1)->Time));
    // Emptied so that the second check cannot pass on what the first call left behind.
    text.clear();
    chat->grdMessagesGetBoundText(chat->grdMessages, column, chat->FInfoList->RowAt(0), text);
    EXPECT_EQ(text, rtl::DateTimeToStr(session->Tables->ChatMessages->FindByID(2)->Time));
}

TEST_F(ChatFixture, TheIDColumnShowsOnlyAtLevel50AndTheFourthTabNeedsRight3)
{
    // 50 is the lowest level that shows the column and 49 the highest that hides it. The rights
    // from SetUp give four tabs at both.
    for (int level : {50, 49}) {
        user.Level = user.MaxLevel = level;
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        EXPECT_EQ(chat->grdMessages->FindColumnById(TfrmChatMessages::ColID)->Visible(), level == 50) << level;
        EXPECT_EQ(chat->mnuMessages->MenuItems().Count(), 4);
        delete chat;
        // OpenWindow overwrites the pointer, and TearDown deletes whatever it holds, so it must be
        // null once the window is freed.
        chat = nullptr;
    }
    // Changed before the window opens, because the tabs are checked as they stand after opening.
    user.Rights = 0;
    session->ServerInfo.LoginRequired = true;
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    EXPECT_EQ(chat->mnuMessages->MenuItems().Count(), 3);
    rtl::TStringList tabs;
    tabs.SetCommaText(CoreText(1701));
    // The third caption still matches the full list, so the tab left out is the fourth and not one
    // before it.
    EXPECT_EQ(chat->mnuMessages->MenuItems()[2], tabs[2]);
}

TEST_F(ChatFixture, SelectingTheLastRowAsksForTheNextPageEachTime)
{
    Hold({Message(1, 12, 'U', 13, now), Message(2, 12, 'U', 13, now)});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(TMessagesInfoList::ModeOwn);
    // A header and two messages, which makes row 2 the last.
    ASSERT_EQ(chat->grdMessages->RowCount(), 3);
    auto ownPages = [this] {
        int count = 0;
        // Only subscriptions for the chat table count. The remainder keeps the low 16 bits of the
        // table field, and the four bytes at offset 16 separate this page request from others on
        // the same table.
        for (const fake::Frame& f : server.ReceivedWith('t', 4))
            if (fake::U32At(f.payload, 6) % 0x10000 == fake::ChatTableID && f.payload.mid(16, 4) == fake::U32(2))
                ++count;
        return count;
    };
    // Lets requests still under way from the tab switch arrive before the starting count is taken.
    PumpFor(20);
    const int before = ownPages();
    bool allowed = false;
    // The same last row is selected twice; the second time must ask again although the row has not
    // changed.
    for (int i = 0; i < 2; ++i) {
        chat->grdMessagesSelectCell(chat->grdMessages, 0, 2, allowed);
        EXPECT_TRUE(allowed);
    }
    // Row 1 is not the last row, so this selection must add nothing and the count stays at two
    // more, not three.
    chat->grdMessagesSelectCell(chat->grdMessages, 0, 1, allowed);
    ASSERT_TRUE(PumpUntil([&] { return ownPages() == before + 2; }, 2000));
    // PumpUntil stops at the second request, so the extra time gives a third one the chance to
    // show up.
    PumpFor(50);
    EXPECT_EQ(ownPages(), before + 2);
}

TEST_F(ChatFixture, TheRecipientsLeaveOutSystemGroupsOEMAndBlockedUsersAndHimSelfWithoutSessions)
{
    auto station = std::make_unique<TLoggedInSession>();
    // A session without a user: it is offered by its key 501 and by the station's name.
    station->SessionUserKey = 501;
    station->UserName = QStringLiteral("kantine");
    session->UsersClient->LoggedInUsers.push_back(std::move(station));
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // The built-in level groups of the client are left out of the comparison.
    auto texts = [this] {
        QStringList list;
        // The cast makes a negative ID a large number, which is then left out together with the
        // built-in groups.
        for (int i = 0; i < chat->cboTo->Items().Count(); ++i)
            if (static_cast<std::uint32_t>(chat->RecipientAt(i)->ID) < TUserGroupsList::BuiltInBase)
                list << chat->cboTo->Items()[i];
        return list;
    };
    const QString anonymous = CoreText(190) + " (kantine)";
    chat->FillRecipients();
    // Service and anna are left out as OEM, joop as locked, and piet because he is the user
    // himself.
    EXPECT_EQ(texts(), (QStringList{CoreText(1702), "Kas", "kees", anonymous}));
    // The count includes the built-in groups that texts skips, so the session comes last in the
    // whole combo.
    const int last = chat->cboTo->Items().Count() - 1;
    EXPECT_EQ(chat->RecipientAt(last)->Kind, 'S');
    EXPECT_EQ(chat->RecipientAt(last)->ID, 501);
    chat->FShowOEM = true;
    chat->FUserHasSessions = true;
    chat->FillRecipients();
    // Service and anna come in through FShowOEM and piet through FUserHasSessions. Joop stays out,
    // as neither flag lifts a lock.
    EXPECT_EQ(texts(), (QStringList{CoreText(1702), "Kas", "Service", "piet", "kees", "anna", anonymous}));
}

TEST_F(ChatFixture, AReplySelectsTheSenderOrNobodyWhenHisSessionIsGone)
{
    fake::ChatMessage anonymous = Message(3, 0, 'U', 12, now);
    // No logged-in session has key 600, so the reply finds no recipient to select.
    anonymous.senderSession = 600; // logged off since
    Hold({Message(1, 13, 'U', 12, now), Message(2, 13, 'G', 5, now), anonymous});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(TMessagesInfoList::ModeOwn);
    SelectMessage(1);
    chat->mnuMessageReplyClick();
    ASSERT_NE(chat->RecipientAt(chat->cboTo->GetItemIndex()), nullptr);
    EXPECT_EQ(chat->RecipientAt(chat->cboTo->GetItemIndex())->ID, 13);
    // A recipient alone is not enough; the button also needs text.
    EXPECT_FALSE(chat->btnSend->isEnabled());
    chat->txtMessage->setPlainText(QStringLiteral("ok"));
    EXPECT_TRUE(chat->btnSend->isEnabled());
    // Closes this reply so that the next one starts from an unused panel.
    chat->btnCancelClick();

    SelectMessage(2);
    chat->mnuMessageReplyAllClick();
    ASSERT_NE(chat->RecipientAt(chat->cboTo->GetItemIndex()), nullptr);
    // Reply-all to a group message goes to group 5, where a plain reply would go to its sender.
    EXPECT_EQ(chat->RecipientAt(chat->cboTo->GetItemIndex())->Kind, 'G');
    EXPECT_EQ(chat->RecipientAt(chat->cboTo->GetItemIndex())->ID, 5);
    chat->btnCancelClick();

    SelectMessage(3);
    chat->mnuMessageReplyClick();
    EXPECT_EQ(chat->cboTo->GetItemIndex(), -1);
    chat->txtMessage->setPlainText(QStringLiteral("wie ben je?"));
    // Text without a recipient keeps the button disabled, so the reply cannot go to somebody else
    // by default.
    EXPECT_FALSE(chat->btnSend->isEnabled());
}

TEST_F(ChatFixture, ALogbookPostReachesTheServerByteForByteAndClosesThePanel)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(TMessagesInfoList::ModeLogbook);
    chat->mnuMessageCreateClick();
    EXPECT_FALSE(chat->panNewMessage->isHidden());
    // Opened from the logbook tab, the panel has the logbook selected already, so the test picks
    // no recipient.
    ASSERT_EQ(chat->cboTo->GetItemIndex(), 0); // the logbook
    // The check mark lies outside ASCII, so the comparison also covers the text encoding.
    chat->txtMessage->setPlainText(QStringLiteral("Kas 3: ramen dicht ✓"));
    server.ClearReceived();
    // QPushButton::click does nothing on a disabled button, so this also proves that the button
    // was enabled.
    chat->btnSend->click();
    // Nothing is pumped in between: the post has to have reached the server by the time the click
    // returns.
    ASSERT_EQ(ChatWrites().size(), 1u);
    const fake::ChatMessage sent = Posted(ChatWrites()[0]);
    // A new message is posted with ID 0; the server assigns the real one, which the list shows
    // below.
    EXPECT_EQ(sent.id, 0u);
    EXPECT_EQ(sent.senderUser, 12u);
    EXPECT_EQ(sent.recipientKind, 'G');
    EXPECT_EQ(sent.recipient, 0u);
    EXPECT_EQ(sent.picture, 0u);
    EXPECT_EQ(sent.text, QStringLiteral("Kas 3: ramen dicht ✓"));
    EXPECT_TRUE(chat->panNewMessage->isHidden());
    EXPECT_EQ(Shown(), Ids{1000}); // the server's new ID
}

TEST_F(ChatFixture, AnEditSendsTheReplacedIDHidesTheOldMessageAndKeepsItsTime)
{
    // 0.01 day is 14.4 minutes, far more than the tolerance of 1e-9 day used below, so an edit
    // stamped with the current time would fail.
    const rtl::TDateTime written = now - 0.01;
    Hold({Message(1, 12, 'U', 13, written, QStringLiteral("morgen"))});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(TMessagesInfoList::ModeOwn);
    SelectMessage(1);
    chat->mnuMessageEditClick();
    EXPECT_EQ(chat->txtMessage->toPlainText(), QStringLiteral("morgen"));
    // While editing, the combo offers a single recipient, so the message cannot be sent to
    // another.
    EXPECT_EQ(chat->cboTo->Items().Count(), 1);
    chat->txtMessage->setPlainText(QStringLiteral("overmorgen"));
    server.ClearReceived();
    chat->btnSendClick();
    ASSERT_EQ(ChatWrites().size(), 1u);
    EXPECT_EQ(Posted(ChatWrites()[0]).replaces, 1u);
    // Message 1 is gone from the list but stays in the client's table, where its time is read
    // below.
    ASSERT_EQ(Shown().size(), 1u);
    ASSERT_NE(Shown()[0], 1u);
    const TChatMessageRecord* edited = chat->FInfoList->RowAt(0)->Record;
    EXPECT_EQ(edited->Text, QStringLiteral("overmorgen"));
    EXPECT_NEAR(edited->Time, session->Tables->ChatMessages->FindByID(1)->Time, 1e-9);
    // Back to 0, so the next message sent is a new one and not another edit.
    EXPECT_EQ(chat->FEditMessageID, 0);
}

TEST_F(ChatFixture, TheSenderMayDeleteForFiveMinutesAfterAQuestion)
{
    const rtl::TDateTime written = now;
    Hold({Message(1, 12, 'U', 13, written)});
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    ShowTab(TMessagesInfoList::ModeOwn);
    SelectMessage(1);
    // The limits are measured from the time as the client holds it, not from the value given to
    // the server.
    const rtl::TDateTime time = session->Tables->ChatMessages->FindByID(1)->Time;
    // The limit is 300 seconds, tested one second to either side.
    for (const auto& [seconds, allowed] : {std::pair{299, true}, std::pair{301, false}}) {
        // The clock returns days, so the seconds are divided by 86400. The named capture copies
        // seconds, a structured binding, which C++17 does not let a lambda capture directly.
        rtl::SetClock([time, s = seconds] { return time + s / 86400.0; });
        chat->mnuMessagePopupPopup();
        EXPECT_EQ(chat->mnuMessageDelete->isEnabled(), allowed) << seconds;
    }
    QString asked;
    // Stands in for showing the dialog: it answers yes and keeps the question, so an empty text
    // means that nothing was asked.
    SetDialogRunner([&](QDialog& dialog) {
        asked = dialog.findChild<QLabel*>(QStringLiteral("Message")) ? dialog.findChild<QLabel*>(QStringLiteral("Message"))->text()
                                                                      : dialog.windowTitle();
        return mrYes;
    });
    // Past the five minutes the command is refused whichever road reaches it; within them it goes.
    chat->mnuMessageDeleteClick();
    // The clock still stands at 301 seconds from the last round of the loop, so the command stops
    // before its question.
    EXPECT_TRUE(asked.isEmpty());
    // Counts both frame kinds that can change a record, whichever of them the delete uses.
    EXPECT_EQ(server.ReceivedWith('t', 7).size() + server.ReceivedWith('t', 6).size(), 0u);
    rtl::SetClock([time] { return time + 299 / 86400.0; });
    chat->mnuMessageDeleteClick();
    // The runner refers to the local variable asked, so it must be removed before the test ends.
    SetDialogRunner({});
    EXPECT_EQ(server.ReceivedWith('t', 7).size() + server.ReceivedWith('t', 6).size(), 1u);
    ASSERT_TRUE(PumpUntil([this] { return session->Tables->ChatMessages->Count() == 0; }, 2000));
}

TEST_F(ChatFixture, EscapeClosesThePanelAndThePictureBoxNeedsAPicture)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    chat->show();
    chat->mnuMessageCreateClick();
    QApplication::clipboard()->setText(QStringLiteral("alleen tekst"));
    chat->cboAddClipBoardImage->click();
    // Text on the clipboard is no picture, so the click that checks the box is undone.
    EXPECT_FALSE(chat->cboAddClipBoardImage->isChecked());
    QApplication::clipboard()->setImage(QImage(8, 8, QImage::Format_RGB32));
    chat->cboAddClipBoardImage->click();
    EXPECT_TRUE(chat->cboAddClipBoardImage->isChecked());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the recipient combo and not to the window, so Escape has to work from a
    // control inside the panel.
    QApplication::sendEvent(chat->cboTo, &escape);
    EXPECT_TRUE(chat->panNewMessage->isHidden());
    // Closing also drops the choice of a picture, so the next message does not start with it.
    EXPECT_FALSE(chat->cboAddClipBoardImage->isChecked());
}

TEST_F(ChatFixture, APictureFromTheClipboardIsStoredFirstAndTheMessageCarriesItsBlob)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // Answers the request that stores the picture with blob ID 4321. It is registered before
    // sending, since the message needs that ID.
    server.On('t', 24, [](fake::FakeServer& s, const fake::Frame& request) {
        s.Answer(request, fake::Message('t', 12, QByteArray(6, 0) + fake::U32(4321) + fake::U32(0)));
    });
    QImage picture(16, 12, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    picture.fill(Qt::red);
    QApplication::clipboard()->setImage(picture);
    chat->mnuMessageCreateClick();
    chat->SelectRecipient('U', 13);
    chat->txtMessage->setPlainText(QStringLiteral("zie foto"));
    chat->cboAddClipBoardImage->click();
    server.ClearReceived();
    chat->btnSendClick();
    ASSERT_EQ(server.ReceivedWith('t', 24).size(), 1u);
    // The upload is decoded again as PNG; its size is compared, not its pixels.
    EXPECT_EQ(QImage::fromData(server.ReceivedWith('t', 24)[0].stream, "PNG").size(), picture.size());
    ASSERT_EQ(ChatWrites().size(), 1u);
    // The ID comes from the server's answer, so the message can only have been built after the
    // picture was stored.
    EXPECT_EQ(Posted(ChatWrites()[0]).picture, 4321u);
    EXPECT_FALSE(chat->cboAddClipBoardImage->isChecked());
}

// At shut-down application events are no longer delivered, so the window never hears
// "session destroyed"; the session itself must make it let go before its lists go.
TEST(ChatSessionEnd, AFreedSessionLeavesNoWindowOrObserverOnItsLists)
{
    // Runs without the fixture and its server, so the lists are marked Local and filled by hand.
    auto session = std::make_unique<TVuskClient>();
    TChatMessagesList& messages = *session->Tables->ChatMessages;
    messages.Local = true;
    auto* message = new TChatMessageRecord(session->Tables->UserGroups.get());
    message->Text = QStringLiteral("tekst");
    messages.AddRecord(message);
    session->Tables->Users->Local = true;
    session->Tables->Users->AddRecord(new TUserRecord);

    // Counts the notifications of two lists, to show whether they still call observers while they
    // are being destroyed.
    struct Recorder {
        int calls = 0;
        void Changed(TNotificationList*) { ++calls; }
    } recorder;
    session->Tables->Users->RegisterNotify({&recorder, &Recorder::Changed});
    session->Terminals->RegisterNotify({&recorder, &Recorder::Changed});
    auto chat = std::make_unique<TfrmChatMessages>(nullptr);
    chat->SetClient(session.get());
    ASSERT_EQ(chat->FClient, session.get());

    // Taken after the window is bound, so that calls made while setting up do not count.
    const int calls = recorder.calls; // registering told each once
    // The flag covers only the freeing of the session and is cleared at once, because it is global
    // and later tests read it too.
    SetApplicationTerminating(true);
    session.reset();
    SetApplicationTerminating(false);
    // Both the window and its info list must have let go; either pointer would otherwise refer to
    // freed memory.
    EXPECT_EQ(chat->FClient, nullptr);
    EXPECT_EQ(chat->FInfoList->Source, nullptr);
    EXPECT_EQ(recorder.calls, calls);
    // The window is freed last, when its session is already gone, so its destructor must manage
    // without one.
    chat.reset();
}
