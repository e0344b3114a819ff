/*
 * Puts a fake server's users, groups and chat messages behind a linked session and opens a chat
 * window on them. SetUp loads the users and groups and waits until the client has them. A test
 * then calls Hold for its messages and OpenWindow, which waits until the client has read as many
 * as the server holds. ShowTab and SelectMessage drive the window, Shown reads its list from top
 * to bottom, and ChatWrites returns what was posted. TearDown frees the window before the session
 * it is bound to.
 */
#pragma once
#include "LinkedSessionFixtures.h"

#include "client/ChatMessagesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGridList.h"
#include "controls/VuskSimpleMenu.h"
#include "client/VuskClientTables.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/DateTime.h"
#include "protocol/ScadaClientUsers.h"
#include "demo/server/FakeChat.h"
#include "users/FormChatMessages.h"
#include "users/MessagesInfoList.h"

#include <QImage>

// A chat window bound to a linked session whose server holds users 12 "piet" (the logged-in
// user), 13 "kees", 14 "anna" (OEM), 15 "joop" (locked), group 5 "Kas" (with piet) and system
// group 6 "Service", and the chat messages each test gives.
class ChatFixture : public LinkedSessionFixture {
protected:
    static constexpr std::uint32_t OwnSession = 77;

    void SetUp() override
    {
        LinkedSessionFixture::SetUp();
        // An ASSERT in the base only returns from the base's own function, so the flag has to be
        // checked here before the session is used.
        if (HasFatalFailure())
            return;
        RegisterUsersViews();
        user.Level = user.MaxLevel = 40;
        user.SessionUserKey = OwnSession;
        // Sets all sixteen low bits; tests on a missing right set Rights to 0 before they open a
        // window.
        user.Rights = 0xFFFF;
        session->ServerInfo.LoginRequired = true;
        session->RequestTimeoutMs = 1000;
        // The payload is positional: id, a zero, the OEM number, two 16-bit values of 20, the
        // locked byte, a zero byte, a float and a last zero. The name is stored in both children.
        auto userRecord = [](std::uint32_t id, const QString& name, std::uint32_t oem, bool locked) {
            return fake::TreeNode{1,
                                  fake::U32(id) + fake::U32(0) + fake::U32(oem) + fake::U16(20) + fake::U16(20) +
                                      QByteArray(1, locked ? 1 : 0) + QByteArray(1, 0) + fake::F64(0) + fake::U32(0),
                                  {fake::TreeNode{1, name.toUtf8(), {}}, fake::TreeNode{2, name.toUtf8(), {}}}};
        };
        tables.SetRecords(4, {userRecord(12, QStringLiteral("piet"), 0, false),
                              userRecord(13, QStringLiteral("kees"), 0, false),
                              userRecord(14, QStringLiteral("anna"), 9, false),
                              userRecord(15, QStringLiteral("joop"), 0, true)});
        // The members travel as quoted property text: U12 becomes "UserGroups=U12,".
        auto group = [](std::uint32_t id, std::uint32_t oem, const QString& name, const QString& members) {
            return fake::TreeNode{1, fake::U32(id) + fake::U32(oem) + QByteArray(1, 0),
                                  {fake::TreeNode{1, name.toUtf8(), {}},
                                   fake::TreeNode{3, QStringLiteral("\"UserGroups=%1,\"").arg(members).toUtf8(), {}}}};
        };
        tables.SetRecords(17, {group(5, 0, QStringLiteral("Kas"), QStringLiteral("U12")),
                               group(6, 3, QStringLiteral("Service"), QStringLiteral("U13"))});
        tables.SetRecords(fake::ChatTableID, {}, fake::PickChatWindow);
        tables.AnswerAsChatWindows(fake::ChatTableID);
        // The tables are filled before the session goes online, so the first subscriptions already
        // find their records.
        session->SetOnline(true);
        session->NotifyConnectionListeners(TScadaConnection::EventTerminalsLoaded, 0);
        session->Tables->Users->Open();
        session->Tables->UserGroups->Open();
        // A timeout here is a fatal failure, which derived fixtures test for in their own SetUp.
        ASSERT_TRUE(PumpUntil([this] {
            return session->Tables->Users->Count() == 4 && session->Tables->UserGroups->FindByID(6);
        }, 3000)) << session->Tables->Users->Count() << " users, " << session->Tables->UserGroups->Count()
                   << " groups, " << server.ReceivedWith('t', 4).size() << " subscriptions";
    }
    void TearDown() override
    {
        // A test may have replaced the process-wide clock; left in place it would shift the time
        // of later tests.
        rtl::SetClock({});
        delete chat;
        LinkedSessionFixture::TearDown();
    }

    // Kind 'U' addresses a user and 'G' a group, with group 0 as the logbook. Fields without a
    // parameter, such as replaces and senderSession, keep their defaults unless the test sets
    // them.
    static fake::ChatMessage Message(std::uint32_t id, std::uint32_t sender, char kind, std::uint32_t recipient,
                                     rtl::TDateTime local, const QString& text = QStringLiteral("tekst"))
    {
        fake::ChatMessage m;
        m.id = id;
        m.senderUser = sender;
        m.recipientKind = kind;
        m.recipient = recipient;
        m.utcTime = LocalToUniversalTime(local);
        m.text = text;
        return m;
    }
    // The server holds these messages; the window opens on them.
    void Hold(const std::vector<fake::ChatMessage>& messages)
    {
        std::vector<fake::TreeNode> records;
        for (const fake::ChatMessage& m : messages)
            records.push_back(fake::ChatRecord(m));
        tables.SetRecords(fake::ChatTableID, records, fake::PickChatWindow);
    }
    void OpenWindow()
    {
        chat = new TfrmChatMessages(nullptr);
        chat->resize(1099, 600);
        // The session is handed over as a pointer in the message's first parameter, so it must
        // outlive the window.
        chat->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session), 0);
        // Counts all records held, so a message that the window's requests do not bring makes the
        // wait time out.
        const int expected = static_cast<int>(tables.Records(fake::ChatTableID).size());
        ASSERT_TRUE(PumpUntil([&] { return session->Tables->ChatMessages->Count() == expected; }, 3000));
        Settle();
    }
    // Every window the client asked for has come and been read.
    void Settle()
    {
        // The second round covers requests that the client makes while it reads the answers of the
        // first.
        for (int i = 0; i < 2; ++i) {
            server.Barrier();
            PumpFor(30);
        }
    }
    void ShowTab(int tab)
    {
        chat->mnuMessages->SetSelectedIndex(tab);
        // The handler is called by hand because setting the index is not a click.
        chat->mnuMessagesClick();
        Settle();
    }
    std::vector<std::uint32_t> Shown() const
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < chat->FInfoList->Count(); ++i)
            ids.push_back(chat->FInfoList->RowAt(i)->Record->RecordID());
        return ids;
    }
    // Makes the grid row of the message current.
    void SelectMessage(std::uint32_t id)
    {
        for (int i = 0; i < chat->FInfoList->Count(); ++i)
            if (chat->FInfoList->RowAt(i)->Record->RecordID() == id)
                chat->grdMessages->SetRow(i + 1);
    }
    std::vector<fake::Frame> ChatWrites() const { return server.ReceivedWith('t', 6); }
    static QImage Save(QWidget* widget, const QString& name)
    {
        QImage image = widget->grab().toImage();
        const QString folder = qEnvironmentVariable("ZUR_TEST_PICTURES");
        // Without the folder variable nothing is written, but the caller still gets the image to
        // inspect.
        if (!folder.isEmpty())
            image.save(QStringLiteral("%1/chat-%2.png").arg(folder, name));
        return image;
    }

    // An editable grid of columns 1 to 3, sorted by column 1, fed by `rows`.
    static std::unique_ptr<TVuskDrawGrid> EditingGrid(TVuskDrawGridList& rows)
    {
        auto grid = std::make_unique<TVuskDrawGrid>();
        grid->BeginColumnsUpdate();
        for (int id : {1, 2, 3})
            grid->Columns().Add()->ColumnID = id;
        grid->EndColumnsUpdate();
        grid->Loaded();
        ui::TGridOptions options;
        options.Include(ui::goEditing);
        grid->SetOptions(options);
        grid->SetSortColumn(grid->FindColumnById(1));
        grid->SetSorted(bkv::controls::grids::csmAscending);
        // List and grid point at each other, so both links must be undone before the grid is
        // freed, as GroupRowsFixture::TearDown does.
        rows.Grid = grid.get();
        grid->SetDataList(&rows);
        return grid;
    }

    // Built after the base's server and destroyed before it, so the reference stays valid.
    fake::FakeTables tables{server};
    TfrmChatMessages* chat = nullptr;
    // Taken once per test, so messages given this time all carry the same one.
    const rtl::TDateTime now = rtl::Now();
};
