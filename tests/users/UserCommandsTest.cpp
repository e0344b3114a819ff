// The user manager's commands against the fake server: the context menus' states, delete with
// its clean-up, disable and enable, the valid date, "Show OEM users", the password reset and
// the two exports.
#include "UserManagerFixture.h"

#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "controls/VuskEdit.h"
#include "controls/VuskGridInplaceEdit.h"
#include "controls/VuskPopupListBox.h"
#include "foundation/GlobalDataList.h"
#include "platform/sys/DocumentOpener.h"
#include "platform/sys/SaveFileDialog.h"
#include "tests/client/WorkbookReader.h"
#include "users/GroupsInfoList.h"
#include "tests/support/RightClick.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTemporaryDir>

#include <cmath>
#include <deque>
#include <functional>
#include <map>
#include <memory>

namespace {

// Answers the save dialog without opening a window. Execute hands back the path prepared in
// answer; an empty answer returns false, which is how a test plays a cancelled dialog.
class ExportSaveDialog : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest& request, QString& chosen) override
    {
        // The request is kept before the answer is judged, so a cancelled run can still be checked
        // for what was asked, such as the default extension.
        asked = request;
        chosen = answer;
        return !answer.isEmpty();
    }
    sys::SaveFileRequest asked;
    QString answer;
};

// Collects the paths handed to it instead of starting a program and reports success, so the
// workbook test can find the exported file and read it back.
class WorkbookOpener : public sys::IDocumentOpener {
public:
    bool Open(const QString& path) override
    {
        opened << path;
        return true;
    }
    QStringList opened;
};

} // namespace

// Adds to the base fixture what the command tests share: opening the row menu, answering
// questions, and looking into the fake server's own tables rather than the session's copies.
class UserCommandsFixture : public UserManagerFixture {
protected:
    void TearDown() override
    {
        // The tests register addresses of local objects and runners that capture locals by
        // reference. Those locals have ended when TearDown runs, so the hooks are emptied before
        // the base class's teardown.
        SetDialogRunner({});
        sys::SetSaveFileDialog(nullptr);
        sys::SetDocumentOpener(nullptr);
        // This value is process-wide and outlives the fixture. Left on, it would let the next test
        // start with the OEM user in the list and one row more than it counts on.
        SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
        UserManagerFixture::TearDown();
    }
    // Turns a user id into a grid row: the index in the list plus the fixed header rows, so index
    // 2 under one fixed row is grid row 3. An id that is not listed gives 0, the header row.
    int GridRow(std::int32_t id) const
    {
        for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
            if (manager->FUsersInfo->GetRow(i)->User->ID == id)
                return i + manager->grdUsers->FixedRows();
        return 0;
    }
    // Opens the users grid's context menu on the user's row (the header row for 0), as a right
    // click does, and closes it again.
    void MenuOn(std::int32_t id)
    {
        TVuskDrawGrid* grid = manager->grdUsers;
        // The cell is looked up by column id, so moved or hidden columns do not matter. An id of 0
        // skips the search and takes row 0. The click lands four pixels inside the cell, clear of
        // its border.
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(2), id ? GridRow(id) : 0);
        const QPoint at(cell.Left + 4, cell.Top + 4);
        RightClickAt(grid->viewport(), at);
        // The command handlers take no user as an argument, so the tests call MenuOn first to put
        // the grid on the wanted row and have the item states worked out.
        manager->TntPopupMenu1->hide();
    }
    // Answers every question with `answer` and keeps its caption and text.
    void Answer(int answer)
    {
        // The runner stays in place until the next one is set, so one call answers the later
        // questions of a test too. It does not empty asked; a test that compares the list again
        // clears it first.
        SetDialogRunner([this, answer](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            // An entry reads "caption|text". The text comes from the label named Message if the
            // dialog has one, else from a message box, else it is empty.
            asked << dialog.windowTitle() + QLatin1Char('|') + (label ? label->text() : box ? box->text() : QString());
            return answer;
        });
    }
    // Counts the write frames for one table since the test began. The table number is the low 16
    // bits of the value at offset 6 or at offset 2, so 0x00010004 counts for table 4; a frame that
    // matches at both offsets counts once.
    std::size_t Writes(std::uint16_t table) const
    {
        std::size_t count = 0;
        for (char code : {6, 7})
            for (const fake::Frame& f : server.ReceivedWith('t', code))
                if ((fake::U32At(f.payload, 6) & 0xFFFF) == table || (fake::U32At(f.payload, 2) & 0xFFFF) == table)
                    ++count;
        return count;
    }
    // Looks in the server's table 17 for the group whose id opens the payload, then in its child
    // with id 3, the member text. The match is on a part of that text, so callers pass a complete
    // member such as "U13".
    bool ServerGroupHolds(std::uint32_t group, const QByteArray& member)
    {
        for (const fake::TreeNode& record : tables.Records(17))
            if (fake::U32At(record.payload, 0) == group)
                for (const fake::TreeNode& child : record.children)
                    if (child.id == 3 && child.payload.contains(member))
                        return true;
        return false;
    }
    // Reads the server's table 4, not the session's, so the answer tells what the server really
    // did with a delete.
    bool ServerHasUser(std::uint32_t id)
    {
        for (const fake::TreeNode& record : tables.Records(4))
            if (fake::U32At(record.payload, 0) == id)
                return true;
        return false;
    }
    // Used before checks that nothing was sent or changed: something that must not happen cannot
    // be waited for with PumpUntil, so the traffic gets time to arrive first.
    void Settle()
    {
        server.Barrier();
        PumpFor(50);
    }

    // One "caption|text" entry for each dialog that Answer's runner handled, in the order they
    // came.
    QStringList asked;
};

TEST_F(UserCommandsFixture, TheUsersMenuOffersWhatTheRowTheProtocolAndTheRightsAllow)
{
    // Neighbouring cases differ in one condition where possible: protocol 145 still offers
    // disabling and 144 does not, and the date item is on only when the user has a date to take
    // away.
    const struct {
        std::int32_t id;
        int protocol;
        std::uint32_t rights;
        bool dated;
        // copy, disable, password, date, delete
        std::array<bool, 5> enabled;
        bool disabledMark;
    } cases[] = {
        {13, 146, 0xFFFF, true, {true, true, true, true, true}, false},
        {13, 146, 0xFFFF, false, {true, true, true, false, true}, false},
        {14, 146, 0xFFFF, true, {false, false, false, true, false}, false}, // OEM user
        {15, 146, 0xFFFF, false, {true, true, true, false, true}, true},    // disabled
        {13, 145, 0xFFFF, false, {true, true, true, false, true}, false},
        {13, 144, 0xFFFF, false, {true, false, true, false, true}, false},
        {13, 146, 0, true, {false, false, false, false, false}, false}, // no user management right
        {0, 146, 0xFFFF, false, {false, false, false, false, false}, false}, // no row
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " " << c.protocol << " " << c.rights);
        // Rights and protocol are set before Open, so the manager starts with them; that is why
        // each case opens its own manager.
        user.Rights = c.rights;
        session->ServerInfo.ProtocolVersion = c.protocol;
        ASSERT_NO_FATAL_FAILURE(Open());
        // User 14 is listed only while OEM users are shown, so the list is switched over before
        // his row is used.
        if (c.id == 14)
            manager->mnuShowOEMInfoClick();
        // Dates are counted in days with the time as the fraction. Rounding down and adding 5
        // gives midnight five days ahead, for example 45005 for 45000.6; 0 means that no date is
        // set.
        if (c.id)
            RowOf(c.id)->User->LastValidDate = c.dated ? std::floor(rtl::Now()) + 5 : 0;
        MenuOn(c.id);
        // The order must match that of the enabled array in the cases, as the two are compared by
        // index.
        const std::array<QAction*, 5> items{manager->mnuUserCopy, manager->mnuUserDisableToggle,
                                            manager->mnuUserResetPassword, manager->mnuResetValidDate,
                                            manager->mnuUserDelete};
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->isEnabled(), c.enabled[i]) << items[i]->objectName().toStdString();
        if (c.id) {
            EXPECT_EQ(manager->mnuUserDisableToggle->isChecked(), c.disabledMark);
            EXPECT_EQ(manager->mnuUserDisableToggle->text(), CoreText(c.disabledMark ? 3267 : 3203));
        }
        // These two do not concern a single user, so they stay available on the header row and
        // without the user management right as well.
        EXPECT_TRUE(manager->mnuShowOEMUsers->isEnabled());
        EXPECT_TRUE(manager->ExportExcel1->isEnabled());
        // The next case opens a manager with other rights, and clearing the pointer keeps later
        // code, teardown included, from using the deleted one.
        delete manager;
        manager = nullptr;
        // The OEM case has switched this on for the whole process; without the reset the following
        // cases would start with OEM users shown.
        SetGlobalValue(QStringLiteral("ShowOEMUsers"), rtl::Variant(false));
    }
}

TEST_F(UserCommandsFixture, ADeleteAsksAndCleansUpOnlyAfterTheServerDeleted)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The membership has to exist beforehand, or its disappearance at the end would prove nothing.
    ASSERT_TRUE(ServerGroupHolds(6, "U13"));
    Answer(mrNo);
    MenuOn(13);
    manager->mnuUserDeleteClick();
    EXPECT_EQ(asked, QStringList{CoreText(10113) + QLatin1Char('|') +
                                 CoreText(3207).replace(QStringLiteral("%s1"), QStringLiteral("kees"))});
    Settle();
    EXPECT_EQ(Writes(4) + Writes(17), 0u);

    // Refused: the account keeps its groups.
    Answer(mrYes);
    // Makes the server turn down one write, so the delete below fails and the one after it goes
    // through.
    tables.Refuse(1);
    MenuOn(13);
    manager->mnuUserDeleteClick();
    Settle();
    EXPECT_TRUE(ServerHasUser(13));
    // Group records may be written only once the server has accepted the delete. Were they written
    // first, a refused delete would leave the account in place but without its groups.
    EXPECT_EQ(Writes(17), 0u);
    EXPECT_TRUE(session->Tables->UserGroups->FindByID(6)->HasMember('U', 13));

    MenuOn(13);
    manager->mnuUserDeleteClick();
    // The account and its membership go in separate writes, so the test waits until both have
    // reached the server.
    ASSERT_TRUE(PumpUntil([this] { return !ServerHasUser(13) && !ServerGroupHolds(6, "U13"); }, 3000));
    EXPECT_TRUE(ServerGroupHolds(5, "U12")) << "other groups untouched";
}

TEST_F(UserCommandsFixture, AGroupDeleteAsksWithTheNameAndCleansMembershipsAfterwards)
{
    // Teelt (7) holds Kas (5); deleting Kas takes it out of Teelt.
    auto group = [](std::uint32_t id, const QString& name, const QString& members) {
        // A group record as the server keeps it: id, a zero value and one byte, with the name in
        // child 1 and the quoted member list in child 3. Members carry a letter for their kind, G
        // for a group and U for a user, each followed by a comma.
        return fake::TreeNode{1, fake::U32(id) + fake::U32(0) + QByteArray(1, 0),
                              {fake::TreeNode{1, name.toUtf8(), {}},
                               fake::TreeNode{3, QStringLiteral("\"UserGroups=%1\"").arg(members).toUtf8(), {}}}};
    };
    tables.SetRecords(17, {group(5, QStringLiteral("Kas"), QStringLiteral("U12,")),
                           group(7, QStringLiteral("Teelt"), QStringLiteral("G5,U13,"))});
    // The session has to know the new groups before the manager opens, so the test waits for group
    // 7 to come in.
    session->Tables->UserGroups->Open();
    ASSERT_TRUE(PumpUntil([this] { return session->Tables->UserGroups->FindByID(7) != nullptr; }, 3000));
    ASSERT_NO_FATAL_FAILURE(Open());
    manager->mnuSelectTab->SetSelectedIndex(1);
    manager->mnuSelectTabClick();
    TVuskDrawGrid* grid = manager->grdGroups;
    // The row is searched by id because the order of the list is not taken for granted.
    int kasRow = 0;
    for (int i = 0; i < manager->FGroupsInfo->Count(); ++i)
        if (manager->FGroupsInfo->GetRow(i)->Group->ID == 5)
            kasRow = i + grid->FixedRows();
    const rtl::TRect cell = grid->CellRect(2, kasRow);
    const QPoint at(cell.Left + 4, cell.Top + 4);
    // MenuOn serves the users grid only, so the right click is played here by hand: the press
    // first, then the context menu event, both sent to the viewport because the point is in its
    // coordinates.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), QPointF(grid->viewport()->mapToGlobal(at)),
                      Qt::RightButton, Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QContextMenuEvent menu(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &menu);
    manager->TntPopupMenu2->hide();
    const QString question =
        CoreText(10113) + QLatin1Char('|') + QString(CoreText(3256)).replace(QStringLiteral("%s1"), QStringLiteral("Kas"));

    // Ctrl+Delete on the row, as the X keyboard sends it, asks the same; No writes nothing.
    Answer(mrNo);
    grid->SetRow(kasRow);
    grid->setFocus();
    // The event carries a character as its text, so the grid has to take the key as the delete
    // command before it could be treated as typing into the cell.
    QKeyEvent ctrlDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(grid, &ctrlDelete);
    EXPECT_EQ(asked, QStringList{question});
    Settle();
    EXPECT_EQ(Writes(17), 0u);
    // The group must also still be in the session's table, as a refused question may not take it
    // out locally either.
    EXPECT_NE(session->Tables->UserGroups->FindByID(5), nullptr);

    asked.clear();
    Answer(mrYes);
    // The handler works on the row the keyboard step left selected, and has to ask the same
    // question as the key did.
    manager->mnuGroupDeleteClick();
    EXPECT_EQ(asked, QStringList{question});
    // Only the deleted group leaves the member list: from "G5,U13," the G5 goes and U13 stays.
    ASSERT_TRUE(PumpUntil([this] { return !ServerGroupHolds(7, "G5"); }, 3000));
    EXPECT_TRUE(ServerGroupHolds(7, "U13"));
}

TEST_F(UserCommandsFixture, DisableAsksEnableDoesNotAndAFailureIsSaid)
{
    // The replies are used in order: code 8 accepts the first two requests, for disabling and
    // enabling, and code 9 refuses the third.
    server.ReplyInTurn('U', 58, {fake::Message('U', 8), fake::Message('U', 8), fake::Message('U', 9, fake::U32(3)),
                                 fake::Message('U', 9)});
    ASSERT_NO_FATAL_FAILURE(Open());
    Answer(mrYes);
    MenuOn(13);
    manager->mnuUserDisableToggleClick();
    EXPECT_EQ(asked, QStringList{CoreText(10113) + QLatin1Char('|') +
                                 QString(CoreText(3253)).replace(QStringLiteral("%s1"), QStringLiteral("kees"))});
    EXPECT_TRUE(RowOf(13)->User->Locked);
    asked.clear();
    // The menu is opened again so that the item takes its check mark from the user's new state.
    MenuOn(13);
    EXPECT_TRUE(manager->mnuUserDisableToggle->isChecked());
    manager->mnuUserDisableToggleClick();
    EXPECT_TRUE(asked.isEmpty()) << "enabling is not asked";
    EXPECT_FALSE(RowOf(13)->User->Locked);
    // The request carries the user id at offset 2 and the wanted state in the byte at offset 6: 1
    // disables, 0 enables.
    const std::vector<fake::Frame> sent = server.ReceivedWith('U', 58);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(fake::U32At(sent[0].payload, 2), 13u);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[0].payload[6]), 1);
    EXPECT_EQ(static_cast<std::uint8_t>(sent[1].payload[6]), 0);

    // The runner still answers Yes, so this request does go out. The row's Locked may change only
    // after the server accepts, which is why it stays false here.
    MenuOn(13);
    manager->mnuUserDisableToggleClick();
    EXPECT_FALSE(RowOf(13)->User->Locked) << "a refusal changes nothing";
    EXPECT_TRUE(PopupShows(3262));
}

TEST_F(UserCommandsFixture, ResetDatePostsTheUserWithoutADate)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Set directly in the row so that there is a date to take away; the menu item is offered only
    // then.
    RowOf(13)->User->LastValidDate = std::floor(rtl::Now()) + 5;
    MenuOn(13);
    manager->mnuResetValidDateClick();
    // The command posts the change itself, so the grid must not be left in an edit state waiting
    // for the row to be left.
    EXPECT_EQ(manager->grdUsers->EditState(), 0);
    ASSERT_TRUE(PumpUntil([this] { return UserPosts() == 1; }, 3000));
    // The server's record is checked too: the eight bytes from offset 22 hold the date as a
    // floating-point number, and 0 stands for none.
    for (const fake::TreeNode& record : tables.Records(4))
        if (fake::U32At(record.payload, 0) == 13)
            EXPECT_EQ(record.payload.mid(22, 8), fake::F64(0));
    // A user who is not found yields -1, so a missing record fails the comparison instead of
    // passing for one without a date.
    EXPECT_EQ(session->Tables->Users->FindByID(13) ? static_cast<TUserRecord*>(session->Tables->Users->FindByID(13))
                                                         ->LastValidDate
                                                   : -1.0,
              0.0);
}

TEST_F(UserCommandsFixture, ShowOEMUsersTurnsAllThreeItemsAndTheProcessWideValue)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Reads the three marks anew at every call, as each trigger below changes them.
    const auto marks = [this] {
        return std::array<bool, 3>{manager->mnuShowOEMInfo->isChecked(), manager->mnuShowOEMUsers->isChecked(),
                                   manager->mnuGrpShowOEMInfo->isChecked()};
    };
    EXPECT_EQ(manager->FUsersInfo->Count(), 3);
    // The items share one switch, so triggering them in turn flips it on, off and on again: the
    // list goes from 3 users to 4, back to 3 and to 4.
    for (QAction* item : {manager->mnuGrpShowOEMInfo, manager->mnuShowOEMInfo, manager->mnuShowOEMUsers}) {
        const bool before = manager->FUsersInfo->FShowOEM;
        item->trigger();
        EXPECT_EQ(marks(), (std::array<bool, 3>{!before, !before, !before}));
        EXPECT_EQ(manager->FGroupsInfo->FShowOEM, !before);
        EXPECT_EQ(manager->FUsersInfo->Count(), before ? 3 : 4);
        // Starts with the old value, so a lookup that leaves it untouched fails the comparison
        // below.
        bool stored = before;
        EXPECT_TRUE(GetGlobalBool(QStringLiteral("ShowOEMUsers"), stored));
        EXPECT_EQ(stored, !before);
    }
}

// ---- the password reset ----

TEST_F(UserCommandsFixture, APasswordIsCheckedSentAloneAndNeverKept)
{
    const auto answers = std::make_shared<std::deque<QByteArray>>(); // the server's thread holds them too
    // Gives out the queued replies one by one and accepts with code 8 when none is waiting, so
    // only the refused case has to queue anything.
    server.On('U', 53, [answers](fake::FakeServer& s, const fake::Frame& f) {
        s.Answer(f, answers->empty() ? fake::Message('U', 8) : answers->front());
        if (!answers->empty())
            answers->pop_front();
    });
    // What is done at one showing of the dialog. A null first text leaves the fields as they are
    // and only gives the result.
    struct Entry {
        const char* first;
        const char* second;
        int result;
    };
    // After a wrong entry the dialog comes back, so those cases hold a second entry that cancels.
    // In the fourth case the spaces around "  abcdefgh " are dropped before comparing, so it
    // equals the second field and "abcdefgh" is sent.
    const struct {
        std::vector<Entry> entries;
        std::vector<std::int32_t> popups;
        QString sent; // empty: nothing sent
        bool refused;
    } cases[] = {
        {{{"abc", "abc", mrOk}, {nullptr, nullptr, mrCancel}}, {3217}, {}, false},
        {{{"abcdefgh", "abcdefgX", mrOk}, {nullptr, nullptr, mrCancel}}, {3216}, {}, false},
        {{{"abc", "abd", mrOk}, {nullptr, nullptr, mrCancel}}, {3216}, {}, false}, // mismatch before length
        {{{"  abcdefgh ", "abcdefgh", mrOk}}, {}, "abcdefgh", false},
        {{{nullptr, nullptr, mrOk}}, {}, {}, false}, // untouched OK
        {{{"geheim-12", "geheim-12", mrOk}}, {3218}, "geheim-12", true},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries.front().first ? c.entries.front().first : "untouched");
        // Removes the messages of the case before, which could otherwise satisfy the popup check
        // of this one.
        delete PopupStrip();
        if (c.refused)
            answers->push_back(fake::Message('U', 9, fake::U32(3)));
        // The server keeps the frames of earlier cases, so only the growth beyond this number
        // belongs to the case at hand.
        const std::size_t before = server.ReceivedWith('U', 53).size();
        std::size_t shown = 0;
        QString caption;
        SetDialogRunner([&](QDialog& dialog) {
            caption = dialog.windowTitle();
            // The index stops at the last entry, so an unexpected extra dialog does not read past
            // the end; it still raises shown, and the count check after the command reports it.
            const Entry& e = c.entries[std::min(shown++, c.entries.size() - 1)];
            // Only the first showing is tested for the six blanks the field is filled with; shown
            // is already 1 there, as the line above has counted it.
            EXPECT_EQ(manager->edtPassword1->text(), shown == 1 ? QStringLiteral("      ") : manager->edtPassword1->text());
            if (e.first) {
                manager->edtPassword1->setText(QString::fromUtf8(e.first));
                manager->edtPassword2->setText(QString::fromUtf8(e.second));
                // Setting the text from code does not mark a Qt line edit as modified the way
                // typing does, so the flag is set by hand. The untouched case relies on the
                // difference: OK then sends nothing.
                manager->edtPassword1->setModified(true);
            }
            return e.result;
        });
        MenuOn(13);
        manager->mnuUserResetPasswordClick();
        EXPECT_EQ(caption, CoreText(3213));
        EXPECT_EQ(shown, c.entries.size());
        QStringList expected;
        for (std::int32_t id : c.popups)
            expected << CoreText(id);
        for (const QString& text : expected)
            EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(text)) << text.toStdString();
        const std::vector<fake::Frame> sent = server.ReceivedWith('U', 53);
        ASSERT_EQ(sent.size() - before, c.sent.isEmpty() ? 0u : 1u);
        if (!c.sent.isEmpty()) {
            // The frame names the user at offset 6, with the new password in field 14. Field 15,
            // for the old password, stays empty because an administrator's reset does not ask for
            // it.
            EXPECT_EQ(fake::U32At(sent.back().payload, 6), 13u);
            EXPECT_EQ(Secret(sent.back(), 14), c.sent);
            EXPECT_TRUE(Secret(sent.back(), 15).isEmpty()) << "no old password";
        }
        // Both fields must be empty and the panel hidden however the dialog ended, be it sent,
        // cancelled, untouched or refused.
        EXPECT_TRUE(manager->edtPassword1->text().isEmpty());
        EXPECT_TRUE(manager->edtPassword2->text().isEmpty());
        EXPECT_TRUE(manager->panPassword->isHidden());
    }
}

TEST_F(UserCommandsFixture, OnesOwnRowOpensTheMainWindowsPasswordChange)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    QString caption;
    // The same menu command takes another path on the operator's own row: the caption tells the
    // dialogs apart, and cancelling it must not send the reset frame used for other users.
    SetDialogRunner([&](QDialog& dialog) {
        caption = dialog.windowTitle();
        return mrCancel;
    });
    MenuOn(12); // piet is logged in
    manager->mnuUserResetPasswordClick();
    EXPECT_EQ(caption, CoreText(149));
    EXPECT_TRUE(server.ReceivedWith('U', 53).empty());
}

// ---- the exports ----

TEST_F(UserCommandsFixture, TheTextExportWritesTheFixedFormat)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // The row's record is changed in memory only, so the file shows that the export takes what the
    // list holds and does not read the server again.
    TUserRecord& kees = *RowOf(13)->User;
    kees.Email = QStringLiteral("kees@kas.nl");
    // Bits 0 and 2 are set, so the first and third "Auth" columns read "Ja" and the one between
    // them stays empty.
    kees.Authorization = 0b101;
    // The name contains the column separator; the expected line has it written as it is, without
    // quotes.
    kees.Name = QStringLiteral("Kees; de Vries");
    QTemporaryDir folder;
    ExportSaveDialog dialog;
    sys::SetSaveFileDialog(&dialog);
    manager->Export1Click(); // cancelled: nothing written
    EXPECT_EQ(dialog.asked.DefaultExtension, QStringLiteral(".csv"));
    dialog.answer = folder.filePath(QStringLiteral("users.csv"));
    manager->Export1Click();
    QFile file(dialog.answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString level = TfrmUserMgr::UserLevelText(20);
    // Keyed by user id, since the order of the list is not fixed here. An id without an expected
    // line makes at() throw, so an extra user cannot slip through. The level text fills both
    // places marked %1, default and highest level.
    const std::map<std::int32_t, QString> lines{
        {12, QStringLiteral("12;piet;piet;;%1;%1;;;;Kas;").arg(level)},
        {13, QStringLiteral("13;kees;Kees; de Vries;kees@kas.nl;%1;%1;Ja;;Ja;Service;").arg(level)},
        {15, QStringLiteral("15;joop;joop;;%1;%1;;;;;").arg(level)}};
    QString expected = QStringLiteral("ID;Gebruikersnaam;Naam;E-mail;Std. niveau;Max. niveau;Auth:Alarmen;"
                                      "Auth:Gebruikersbeheer;Auth: Formulierbeheer;Lid van groepen\r\n");
    for (int i = 0; i < manager->FUsersInfo->Count(); ++i)
        expected += lines.at(manager->FUsersInfo->GetRow(i)->User->ID) + QStringLiteral("\r\n");
    // The file is compared byte for byte, which also settles the CRLF line ends, the Latin-1
    // encoding and that nothing stands before the caption line.
    EXPECT_EQ(file.readAll(), expected.toLatin1());

    // The folder "missing" does not exist, so the file cannot be created, and the message has to
    // name the path.
    dialog.answer = folder.filePath(QStringLiteral("missing/users.csv"));
    QString error;
    SetDialogRunner([&](QDialog& box) {
        error = qobject_cast<QMessageBox*>(&box) ? qobject_cast<QMessageBox*>(&box)->text() : box.windowTitle();
        return mrOk;
    });
    manager->Export1Click();
    EXPECT_TRUE(error.contains(QStringLiteral("missing/users.csv"))) << error.toStdString();
}

TEST_F(UserCommandsFixture, TheWorkbookShowsLockedUsersAndRightsWhileTheScreenStaysNormal)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    RowOf(13)->User->Authorization = 0b11;
    WorkbookOpener opener;
    sys::SetDocumentOpener(&opener);
    manager->ExportExcel1Click();
    ASSERT_EQ(opener.opened.size(), 1);
    const WorkbookContents book = ReadWorkbook(opener.opened.front());
    // The export chose the path itself, outside any temporary folder of this test, so the file is
    // removed as soon as it has been read.
    QFile::remove(opener.opened.front());
    EXPECT_EQ(book.SheetName, QStringLiteral("grdUsers"));
    // Column B is the user name (column A the indicator), row 1 the captions.
    EXPECT_EQ(book.Text(QStringLiteral("B1")), QStringLiteral("UserID"));
    EXPECT_FALSE(book.Has(QStringLiteral("H1"))) << "the hidden OEM column stays empty";
    QStringList names;
    QString keesRights;
    // Rows 2 to 4 hold the three users in an order that is not assumed, so the row of user 13 is
    // recognised by the id in column B.
    for (int row = 2; row <= 4; ++row) {
        names << book.Text(QStringLiteral("C%1").arg(row));
        if (book.Text(QStringLiteral("B%1").arg(row)) == QStringLiteral("13"))
            keesRights = book.Text(QStringLiteral("J%1").arg(row));
    }
    EXPECT_TRUE(names.contains(QStringLiteral("joop [Locked]"))) << names.join(QLatin1Char(',')).toStdString();
    // The names of the rights come as one comma-separated text, and bit n stands for entry n. With
    // 0b11 the first two appear, each in its own brackets.
    rtl::TStringList rights;
    rights.SetCommaText(CoreText(3219));
    EXPECT_EQ(keesRights, QLatin1Char('[') + rights.Strings(0) + QStringLiteral("][") + rights.Strings(1) + QLatin1Char(']'));
    // The exporting state must end with the export. The same locked user then reads plainly "joop"
    // in the grid, without the mark he has in the workbook.
    EXPECT_FALSE(manager->FExporting);
    QString onScreen;
    manager->grdUsersGetBoundText(nullptr, manager->grdUsers->FindColumnById(1), RowOf(15), onScreen);
    EXPECT_EQ(onScreen, QStringLiteral("joop"));
}

// ---- the level pick ----

namespace {

// Picks the entry of the open pick list with a click, as the mouse does.
void ClickPickEntry(TVuskGridInplaceEdit* editor, const QString& text)
{
    TVuskPopupListBox* list = editor->PickList;
    const int index = list->Items().IndexOf(text);
    // A failed assertion leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop the test as well.
    ASSERT_GE(index, 0) << text.toStdString();
    list->SetItemIndex(index);
    // Aims at the middle of the entry: with an item height of 18, index 2 gives 36 + 9 = 45. This
    // counts from the top of the list, so the list must not be scrolled.
    const QPoint at(8, index * list->ItemHeight() + list->ItemHeight() / 2);
    // Press and release together make the click. Qt reports the buttons still held after the
    // event, hence none for the release.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

} // namespace

// A level picked from the list shows at once, and after the row is left it shows as the server
// stored it, not the old one until the next table content.
TEST_F(UserCommandsFixture, APickedLevelShowsAtOnceAndAsStoredOnceTheRowIsLeft)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Picks a level the user does not have, since choosing the same one would change nothing.
    const std::uint16_t level = RowOf(13)->User->Level == 10 ? 20 : 10;
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(13, 4);
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    // The list may open only after the event loop has run, so its visibility is waited for before
    // it is clicked.
    ASSERT_TRUE(PumpUntil([&] { return editor->PickList->isVisible(); }, 3000)) << "the level list opens";
    const QString picked = TfrmUserMgr::UserLevelText(level);
    ASSERT_NO_FATAL_FAILURE(ClickPickEntry(editor, picked));
    EXPECT_FALSE(editor->PickList->isVisible());
    EXPECT_EQ(Text(13, 4), picked) << "at once";

    // Going to another row posts the edited one. The text is checked right here, before the
    // server's answer has been waited for, and again after it.
    Select(12, 2);
    EXPECT_EQ(Text(13, 4), picked) << "as soon as the row is left";
    ASSERT_TRUE(PumpUntil([this] { return UserPosts() == 1; }, 3000));
    Settle();
    EXPECT_EQ(Text(13, 4), picked) << "as the server stored it";
    const auto* stored = static_cast<TUserRecord*>(session->Tables->Users->FindByID(13));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->Level, level);
}

// A rename to a name another user has is refused when the row is left: the popup says why and
// the row shows what the server keeps, the level picked meanwhile included; Escape then changes
// nothing, and nothing was sent.
TEST_F(UserCommandsFixture, ARenameRefusedAsNotUniqueLeavesTheRowAsStored)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // Kept before anything is edited, as the refused row has to return to exactly this text.
    const QString storedLevel = Text(13, 4);
    TVuskDrawGrid* grid = manager->grdUsers;
    Select(13, 1);
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    // With the old name selected, the first key replaces it instead of adding to it.
    editor->selectAll();
    for (QChar c : QStringLiteral("piet")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    grid->HideEditor();
    ASSERT_EQ(Text(13, 1), QStringLiteral("piet"));
    // Moving to another column of the same row keeps the edit going, so the name and the level end
    // up in one change.
    Select(13, 4);
    grid->ShowEditor();
    editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return editor->PickList->isVisible(); }, 3000)) << "the level list opens";
    // Takes level 10 unless the user already has it, and then 30, so the pick always differs from
    // the stored level.
    const QString picked = TfrmUserMgr::UserLevelText(storedLevel == TfrmUserMgr::UserLevelText(10) ? 30 : 10);
    ASSERT_NO_FATAL_FAILURE(ClickPickEntry(editor, picked));
    ASSERT_EQ(Text(13, 4), picked);

    // Leaving the row tries to post it. The name is already taken, so the post is refused on this
    // side and no frame reaches the server.
    Select(12, 2);
    EXPECT_TRUE(PopupShows(3259));
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(Text(13, 1), QStringLiteral("kees"));
    EXPECT_EQ(Text(13, 4), storedLevel);
    Select(13, 2);
    // The edit has already ended, so Escape has nothing to undo and must not bring back the
    // refused name or level.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(grid, &escape);
    EXPECT_EQ(Text(13, 1), QStringLiteral("kees"));
    EXPECT_EQ(Text(13, 4), storedLevel);
    Settle();
    EXPECT_EQ(UserPosts(), 0u);
    EXPECT_EQ(session->Tables->Users->FindByID(13)->UserName, QStringLiteral("kees"));
}

// An open level list goes with its editor, however the grid closes that.
TEST_F(UserCommandsFixture, NoLevelListStaysAfterEscapeOrTheRowMenu)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    TVuskDrawGrid* grid = manager->grdUsers;
    // Two ways to close the editor from outside: a key sent to the grid itself, and a right click
    // on another user's row, which also moves the selection.
    const std::function<void()> closers[] = {
        [&] {
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(grid, &escape);
        },
        [&] { MenuOn(12); },
    };
    for (std::size_t k = 0; k < std::size(closers); ++k) {
        SCOPED_TRACE(k == 0 ? "Escape" : "row menu");
        Select(13, 4);
        grid->ShowEditor();
        TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
        ASSERT_NE(editor, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return editor->PickList->isVisible(); }, 3000)) << "the level list opens";
        closers[k]();
        // Leaves room for closing, or an unwanted reopening, that happens only once the event loop
        // runs.
        PumpFor(20);
        EXPECT_FALSE(editor->isVisible());
        EXPECT_FALSE(editor->PickList->isVisible());
        // Ends whatever edit is left, so the second round starts from a grid at rest.
        grid->CancelEdit();
    }
}

// A copied user is told once the server stored him.
TEST_F(UserCommandsFixture, ACopiedUserIsToldWhenStored)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    MenuOn(13);
    manager->mnuUserCopyClick();
    TVuskDrawGrid* grid = manager->grdUsers;
    // Copying does not store anything yet; it leaves the grid on a new row in insert state, which
    // still needs a name.
    ASSERT_EQ(grid->EditState(), TUsersInfoList::InsertNew);
    // The name typed into the cell's editor, as the administrator does.
    grid->ShowEditor();
    TVuskGridInplaceEdit* editor = grid->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    for (QChar c : QStringLiteral("nieuw")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
    }
    // Closing the editor moves the typed text into the row, which the next check confirms before
    // the row is posted.
    grid->HideEditor();
    ASSERT_EQ(static_cast<TUserRow*>(grid->GetRowObject(grid->Row()))->User->UserName, QStringLiteral("nieuw"));
    EXPECT_FALSE(PopupShows(139923));
    ASSERT_TRUE(grid->Post());
    // The message belongs to the stored user, so it is looked for only after the post has reached
    // the server.
    ASSERT_TRUE(PumpUntil([this] { return UserPosts() == 1; }, 3000));
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_TRUE(PopupStrip()->FindMessage(CoreText(139923).arg(QStringLiteral("nieuw"))));
}

// The commands about a user are offered only on a user within reach: no higher level, not even
// the highest he may take, and no right the operator (40, rights 0xFFFF) lacks.
TEST_F(UserCommandsFixture, TheUsersMenuOffersCommandsOnlyOnAUserWithinReach)
{
    // The operator's level and rights are the limit, and equal is still within reach. The second
    // case fails on the highest level alone (50 above 40), and the fourth on bit 16 alone, as
    // 0x10000 lies outside 0xFFFF.
    const struct {
        std::uint16_t level;
        std::uint16_t maxLevel;
        std::uint32_t rights;
        bool offered;
    } cases[] = {
        {40, 40, 0xFFFF, true}, {20, 50, 0x1, false}, {50, 50, 0x1, false}, {40, 40, 0x10000, false}, {10, 10, 0x0, true},
    };
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.maxLevel << " " << c.rights);
        TUserRecord* kees = RowOf(13)->User;
        kees->Level = c.level;
        kees->MaxLevel = c.maxLevel;
        kees->Authorization = c.rights;
        // With a date set, the date item depends on reach alone, like the other four.
        kees->LastValidDate = std::floor(rtl::Now()) + 5;
        MenuOn(13);
        for (QAction* item : {manager->mnuUserCopy, manager->mnuUserDisableToggle, manager->mnuUserResetPassword,
                              manager->mnuResetValidDate, manager->mnuUserDelete})
            EXPECT_EQ(item->isEnabled(), c.offered) << item->objectName().toStdString();
    }
}

// No road takes away the account this session is logged in with, nor leaves the installation
// without an account that can manage users: each is refused before any question or frame, naming
// the user and why. With a second manager the last one goes, asked by name.
TEST_F(UserCommandsFixture, NoRoadDeletesTheOwnAccountOrLeavesNobodyToManageUsers)
{
    // Bit 1 of the rights, so the value is 2; a user holding it counts as one who can manage
    // users.
    constexpr std::uint32_t ManagesUsers = 1u << 1;
    // The server holds the rights, so that every read of the table brings them.
    const auto holdRights = [this](std::uint32_t piet, std::uint32_t kees) {
        std::vector<fake::TreeNode> records = tables.Records(4);
        for (fake::TreeNode& record : records) {
            const std::uint32_t id = fake::U32At(record.payload, 0);
            // Overwrites four bytes in place, so the rest of the record keeps its position;
            // rightsRead then confirms that they are read as Authorization.
            if (id == 12 || id == 13)
                record.payload.replace(26, 4, fake::U32(id == 12 ? piet : kees));
        }
        tables.SetRecords(4, records);
    };
    // Waits until the session's table shows both users with the given rights, so a test does not
    // go on with those from an earlier read.
    const auto rightsRead = [this](std::uint32_t piet, std::uint32_t kees) {
        return PumpUntil([&] {
            const TUserRecord* p = session->Tables->Users->FindByID(12);
            const TUserRecord* k = session->Tables->Users->FindByID(13);
            return p && k && p->Authorization == piet && k->Authorization == kees;
        }, 3000);
    };
    holdRights(0, ManagesUsers);
    session->Tables->Users->Open();
    // Waited for before and after Open, because the manager reads the table again and the rules
    // must work on the rights that last arrived.
    ASSERT_TRUE(rightsRead(0, ManagesUsers)) << "kees alone manages users";
    ASSERT_NO_FATAL_FAILURE(Open());
    Settle();
    ASSERT_TRUE(rightsRead(0, ManagesUsers)) << "as the manager read the table afresh";
    TVuskDrawGrid* grid = manager->grdUsers;
    const auto ctrlDeleteOn = [&](std::int32_t id) {
        Select(id, 2);
        grid->setFocus();
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
        QApplication::sendEvent(grid, &key);
    };
    const auto menuDelete = [&](std::int32_t id) {
        MenuOn(id);
        manager->mnuUserDeleteClick();
    };
    const auto disable = [&](std::int32_t id) {
        MenuOn(id);
        manager->mnuUserDisableToggleClick();
    };
    // Presses the button with index 1, the place of the management right among the bits, and
    // posts, as if the mark had been taken away in the grid.
    const auto dropManagementRight = [&](std::int32_t id) {
        Select(id, 2);
        manager->grdUsersBtnClick(grid, RowOf(id), 1);
        grid->Post();
    };
    const auto lowerLevel = [&](std::int32_t id) {
        Select(id, 2);
        grid->SetEditState(TUsersInfoList::EditExisting);
        // While a row is edited, its User points to a working copy. The check makes sure the level
        // below changes that copy and not the stored record.
        ASSERT_EQ(RowOf(id)->User, manager->FUsersInfo->FWorkCopy.get());
        RowOf(id)->User->MaxLevel = 5;
        // The level was changed past the grid, so the grid has to be told that the row has
        // something to post.
        grid->SetRowModified(true);
        grid->Post();
    };
    // His own account is refused whoever else manages users.
    const struct {
        // Each road is tried on the user it would harm, with the message it must give: one for the
        // own account and separate ones for deleting the last manager, disabling him, and taking
        // his right or level.
        const char* road;
        std::function<void(std::int32_t)> take;
        std::int32_t user;
        std::int32_t refusal;
    } refused[] = {
        {"own account, key", ctrlDeleteOn, 12, 28722},
        {"own account, menu", menuDelete, 12, 28722},
        {"last manager, key", ctrlDeleteOn, 13, 28723},
        {"last manager, menu", menuDelete, 13, 28723},
        {"last manager disabled", disable, 13, 28724},
        {"last manager's right", dropManagementRight, 13, 28725},
        {"last manager's level", lowerLevel, 13, 28725},
    };
    // Yes is the answer that would do harm: if a road did ask, it would carry on, and the checks
    // for questions, writes and frames would show it.
    Answer(mrYes);
    const int rows = manager->FUsersInfo->Count();
    for (const auto& c : refused) {
        SCOPED_TRACE(c.road);
        asked.clear();
        c.take(c.user);
        Settle();
        EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('\n')).toStdString();
        const QString name = RowOf(c.user)->User->Name;
        EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(CoreText(c.refusal).arg(name)));
        EXPECT_EQ(Writes(4), 0u);
        EXPECT_TRUE(server.ReceivedWith('U', 58).empty());
        const TUserRecord* stored = session->Tables->Users->FindByID(c.user);
        ASSERT_NE(stored, nullptr);
        // The stored record must be unchanged in the points the roads aim at; 20 is the highest
        // level the user had before one road tried to lower it to 5.
        EXPECT_TRUE(!stored->Deleted && !stored->Locked && stored->MaxLevel == 20);
        EXPECT_EQ(manager->FUsersInfo->Count(), rows);
    }

    // Another manager stays: the question names the user inside it, and Yes deletes him.
    holdRights(ManagesUsers, ManagesUsers);
    session->Tables->Users->Open();
    ASSERT_TRUE(rightsRead(ManagesUsers, ManagesUsers)) << "piet manages users too";
    asked.clear();
    menuDelete(13);
    EXPECT_EQ(asked, QStringList{CoreText(10113) + QStringLiteral("|") +
                                 CoreText(3207).replace(QStringLiteral("%s1"), QStringLiteral("kees"))});
    ASSERT_TRUE(PumpUntil([this] { return !ServerHasUser(13); }, 3000)) << "kees deleted";
    // Only the named user may go; the account the session is logged in with stays on the server.
    EXPECT_TRUE(ServerHasUser(12));
}
