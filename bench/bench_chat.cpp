// The chat window with 10,000 messages to 500 user groups: rebuilding each tab's rows and
// repainting the message grid at 1280 x 1024 with its rows measured for word wrap; and the system
// tables page reloading and sorting 20,000 parameter metadata rows.
#include "bench/ExplorerBenchMain.h"
#include "client/ChatMessagesList.h"
#include "client/ParMetaDataList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "platform/rtl/DateTime.h"
#include "protocol/ScadaUserInfo.h"
#include "users/FormChatMessages.h"
#include "users/FrameSystemTables.h"
#include "users/MessagesInfoList.h"
#include "users/SystemTableInfoList.h"

#include <QImage>

namespace {

// Builds one session with groups, users, chat messages and parameter metadata, then times the chat
// window and the system tables page on it. The session and the chat window are made on first use
// and shared. The two chat benchmarks work on the same row list, so each sets the mode it needs
// before it measures. The metadata benchmark makes a page of its own on the same session.
constexpr int Groups = 500;
constexpr int Messages = 10000;
constexpr int MetaDataRows = 20000;
constexpr std::uint32_t OwnUser = 12;

// A session without a server: 500 groups (every tenth holds the user, every fifth nests the next
// group), 50 users and 10,000 messages to groups, users and the logbook.
struct TChatInstallation {
    TChatInstallation()
    {
        user.UserID = OwnUser;
        user.SessionUserKey = 77;
        user.Level = user.MaxLevel = 40;
        session.Session = &user;
        TUserGroupsList& groups = *session.Tables->UserGroups;
        groups.Local = true;
        for (int g = 1; g <= Groups; ++g) {
            auto* group = new TUserGroupRecord(&groups);
            group->Name = QStringLiteral("Groep %1").arg(g);
            if (g % 10 == 0)
                group->AddMember('U', OwnUser);
            group->AddMember('U', static_cast<std::uint32_t>(100 + g % 50));
            // Group 5 nests group 6, group 10 nests group 11, and so on up to 495; group 500 is
            // left out because there is no group 501. The nested number g + 1 is not a multiple of
            // 5, so nesting stays one level deep and cannot form a cycle.
            if (g % 5 == 0 && g < Groups)
                group->AddMember('G', static_cast<std::uint32_t>(g + 1));
            groups.AddRecord(group);
        }
        TUsersList& users = *session.Tables->Users;
        users.Local = true;
        for (int u = 0; u < 50; ++u) {
            auto* record = new TUserRecord;
            record->SetName(QStringLiteral("Gebruiker %1").arg(u));
            users.AddRecord(record);
        }
        TChatMessagesList& chat = *session.Tables->ChatMessages;
        chat.Local = true;
        const double now = rtl::Now();
        chat.BeginUpdate();
        for (int i = 0; i < Messages; ++i) {
            auto* message = new TChatMessageRecord(&groups);
            message->SenderUserID = static_cast<std::uint32_t>(i % 7 == 0 ? OwnUser : 100 + i % 50);
            message->RecipientKind = i % 5 == 0 ? 'U' : 'G';
            // The test for 11 comes first, so recipient 0 occurs with both kinds. Message 5 goes
            // to user 12, message 6 to group 7, and message 11 has kind 'G' with recipient 0.
            message->RecipientID = i % 11 == 0 ? 0 : message->RecipientKind == 'U' ? OwnUser : 1 + i % Groups;
            // Messages are one minute apart and are added newest first; the last one is just under
            // seven days old.
            message->Time = now - i / 1440.0;
            message->Text = QStringLiteral("Bericht %1: de luchtramen van kas %2 staan open, graag controleren "
                                           "voordat de nacht begint en de temperatuur daalt.")
                                .arg(i)
                                .arg(i % 40);
            chat.AddRecord(message);
        }
        chat.EndUpdate();
        TParMetaDataList& meta = *session.ParMetaData;
        meta.Local = true;
        meta.BeginUpdate();
        for (int i = 0; i < MetaDataRows; ++i) {
            auto* record = new TParMetaDataRecord;
            record->ObjectKind = static_cast<std::uint32_t>(i % 13);
            // The multiplication scatters the ids, 0, 940, 883 and 826 for the first four records,
            // so they do not arrive in order. The largest product is about 158 million, which fits
            // in an int.
            record->ObjectID = static_cast<std::uint32_t>((i * 7919) % 997);
            record->Key = static_cast<std::uint32_t>(i % 300);
            record->SubKey = static_cast<std::uint16_t>(i % 4);
            record->Properties.SetCommaText(QStringLiteral("ParLvl=20"));
            meta.AddRecord(record);
        }
        meta.EndUpdate();
        session.ServerInfo.ServerVersion = 0x940000;
    }
    // Declared before session, which keeps a pointer to it, so it is destroyed after the session.
    TScadaUserInfo user;
    TVuskClient session;
};

TChatInstallation& Installation()
{
    static TChatInstallation installation;
    return installation;
}

TfrmChatMessages& Window()
{
    // The static holds a plain pointer, so the form stays until the process ends and no destructor
    // runs for it at exit. Its client is the session in Installation, which this first call also
    // builds if needed.
    static TfrmChatMessages* window = [] {
        auto* form = new TfrmChatMessages(nullptr);
        form->resize(1280, 1024);
        form->SetClient(&Installation().session);
        return form;
    }();
    return *window;
}

void RebuildTab(benchmark::State& state)
{
    TMessagesInfoList& rows = *Window().FInfoList;
    // Changing the mode is followed by a Rebuild in the loop, which makes the rows for it. The
    // mode stays set on the shared window afterwards.
    rows.Mode = static_cast<int>(state.range(0));
    for (auto _ : state)
        rows.Rebuild();
    state.counters["rows"] = rows.Count();
}
BENCHMARK(RebuildTab)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

void RepaintMessages(benchmark::State& state)
{
    TfrmChatMessages& window = Window();
    // RebuildTab may have left another mode on the shared list, so the mode is set and the rows
    // are rebuilt before painting.
    window.FInfoList->Mode = TMessagesInfoList::ModeOwn;
    window.FInfoList->Rebuild();
    // The grid itself is brought to 1280 x 1024, whatever size the window gave it, and the image
    // takes its size from the grid afterwards.
    window.grdMessages->resize(1280, 1024);
    QImage screen(window.grdMessages->size(), QImage::Format_RGB32);
    window.grdMessages->render(&screen); // the rows take their measured heights
    for (auto _ : state)
        window.grdMessages->render(&screen);
}
BENCHMARK(RepaintMessages)->Unit(benchmark::kMillisecond);

void ReloadSortedMetaData(benchmark::State& state)
{
    TfrmSystemTables page(nullptr);
    page.resize(1280, 1024);
    // Chosen before the page gets its session, so the sort column is already in place for the
    // first load.
    page.grdParMetaData->SetSortColumn(page.grdParMetaData->FindColumnById(3));
    // The page receives the session as a pointer in the message's WParam. The static session
    // outlives this local page, so the pointer stays valid for as long as the page exists.
    page.Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(&Installation().session), 1);
    for (auto _ : state)
        page.ParMetaDataList->Reload();
    state.counters["rows"] = page.ParMetaDataList->Count();
}
BENCHMARK(ReloadSortedMetaData)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
