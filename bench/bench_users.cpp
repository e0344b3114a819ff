// The user manager's rows: 10,000 users rebuilt and sorted by name, and 200 groups over 2,000
// users rebuilt with the member candidates of every group; the users grid of 10,000 users, their
// memberships among 200 groups, and the groups grid of 200 groups over 2,000 users repainted at
// 1280 x 1024; the access list of a form whose ancestor chain holds 20,000 entries rebuilt.
#include "bench/ExplorerBenchMain.h"
#include "client/AclsList.h"
#include "client/NodesList.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "users/AclInfoList.h"
#include "users/FormUserMgr.h"
#include "users/GroupsInfoList.h"
#include "users/UsersInfoList.h"

#include <QImage>

namespace {

// A session without a server holding `users` users and `groups` groups, each group with ten
// users and every fourth nesting the next one.
struct TAccounts {
    // With `groups` at 0 the second loop never runs, so the `% groups` in it is not evaluated.
    // Every member number lies between 1 and `users`, and every nested group number between 2 and
    // `groups`.
    TAccounts(int users, int groups)
    {
        TUsersList& userList = *session.Tables->Users;
        userList.Local = true;
        userList.BeginUpdate();
        for (int u = 0; u < users; ++u) {
            auto* user = new TUserRecord;
            // 7919 and 104729 share no factor with 2,000 or 10,000, so each product modulo `users`
            // gives every number from 0 to `users` - 1 exactly once: names stay unique but arrive
            // out of order. For 10,000 users, u = 1 gives gebruiker7919 and "Gebruiker 4729". The
            // products are computed in int; u * 104729 overflows once u passes 20505.
            user->SetUserName(QStringLiteral("gebruiker%1").arg((u * 7919) % users));
            user->SetName(QStringLiteral("Gebruiker %1").arg((u * 104729) % users));
            user->Level = user->MaxLevel = static_cast<std::uint16_t>(10 + u % 40);
            userList.AddRecord(user);
        }
        userList.EndUpdate();
        TUserGroupsList& groupList = *session.Tables->UserGroups;
        groupList.Local = true;
        groupList.BeginUpdate();
        for (int g = 1; g <= groups; ++g) {
            auto* group = new TUserGroupRecord(&groupList);
            // 37 shares no factor with 200, so 200 groups get 200 different names, shuffled: g = 1
            // gives "Groep 37", g = 200 gives "Groep 0".
            group->Name = QStringLiteral("Groep %1").arg((g * 37) % groups);
            // Consecutive blocks of ten: group 1 takes users 11 to 20. With 2,000 users group 200
            // wraps round to users 1 to 10, so each user is a direct member of exactly one group;
            // with 10,000 users only 11 to 2010 are in a group.
            for (int m = 0; m < 10; ++m)
                group->AddMember('U', static_cast<std::uint32_t>(1 + (g * 10 + m) % users));
            // Group 4 nests 5, 8 nests 9, and so on. The nested group's number is never a multiple
            // of four, so nesting stays one level deep and cannot form a cycle. The last group is
            // left out because no group follows it.
            if (g % 4 == 0 && g < groups)
                group->AddMember('G', static_cast<std::uint32_t>(g + 1));
            groupList.AddRecord(group);
        }
        groupList.EndUpdate();
    }
    TVuskClient session;
};

TVuskDrawGrid& SortedGrid()
{
    // Built on the first call and never deleted, so no destructor runs for it at program exit.
    static TVuskDrawGrid* grid = [] {
        auto* made = new TVuskDrawGrid;
        made->BeginColumnsUpdate();
        made->Columns().Add()->ColumnID = 1;
        made->EndColumnsUpdate();
        made->Loaded();
        made->SetSortColumn(made->FindColumnById(1));
        made->SetSorted(bkv::controls::grids::csmAscending);
        return made;
    }();
    return *grid;
}

void RebuildUsersByName(benchmark::State& state)
{
    // Static because the benchmark library may call this function several times while it settles
    // the iteration count; the accounts are then built once, outside the timed loop.
    static TAccounts accounts(10000, 0);
    TUsersInfoList rows;
    rows.Grid = &SortedGrid();
    rows.FSortColumn = 2;
    rows.FUsersList = accounts.session.Tables->Users.get();
    for (auto _ : state)
        rows.Refresh();
    state.counters["rows"] = rows.Count();
    // The list borrows the grid and the users, so both pointers are cleared before it is
    // destroyed.
    rows.FUsersList = nullptr;
    rows.Grid = nullptr;
}
BENCHMARK(RebuildUsersByName)->Unit(benchmark::kMillisecond);

void RebuildGroupsWithCandidates(benchmark::State& state)
{
    static TAccounts accounts(2000, 200);
    TGroupsInfoList rows;
    rows.FUsersList = accounts.session.Tables->Users.get();
    rows.FGroupsList = accounts.session.Tables->UserGroups.get();
    for (auto _ : state)
        rows.Refresh();
    state.counters["rows"] = rows.Count();
    rows.FGroupsList = nullptr;
}
BENCHMARK(RebuildGroupsWithCandidates)->Unit(benchmark::kMillisecond);

void RepaintUsersGrid(benchmark::State& state)
{
    static TAccounts accounts(10000, 200);
    accounts.session.ServerInfo.ProtocolVersion = 146; // rights and member-of columns shown
    TfrmUserMgr window(nullptr);
    window.SetSession(&accounts.session);
    window.grdUsers->SetConnected(true);
    window.resize(1300, 1100);
    // Sized after the window, and the image takes its size from the grid, so each render covers
    // exactly the requested area.
    window.grdUsers->resize(1280, 1024);
    QImage screen(window.grdUsers->size(), QImage::Format_RGB32);
    for (auto _ : state)
        window.grdUsers->render(&screen);
    state.counters["rows"] = window.FUsersInfo->Count();
    // The window goes out of scope here while the static session lives on, so it is detached
    // first.
    window.SetSession(nullptr);
}
BENCHMARK(RepaintUsersGrid)->Unit(benchmark::kMillisecond);

void RepaintGroupsGrid(benchmark::State& state)
{
    static TAccounts accounts(2000, 200);
    accounts.session.ServerInfo.ProtocolVersion = 146;
    TfrmUserMgr window(nullptr);
    window.SetSession(&accounts.session);
    window.mnuSelectTab->SetSelectedIndex(1);
    // The handler is called directly, as no user clicks the menu here.
    window.mnuSelectTabClick();
    window.grdGroups->SetConnected(true);
    window.resize(1300, 1100);
    window.grdGroups->resize(1280, 1024);
    QImage screen(window.grdGroups->size(), QImage::Format_RGB32);
    for (auto _ : state)
        window.grdGroups->render(&screen);
    state.counters["rows"] = window.FGroupsInfo->Count();
    window.SetSession(nullptr);
}
BENCHMARK(RepaintGroupsGrid)->Unit(benchmark::kMillisecond);

// A form under two folders under the user-forms host; 20,000 entries spread over the folders'
// ACLs and the hosts' default, naming 2,000 users and 200 groups.
void RebuildAccessList(benchmark::State& state)
{
    static TAccounts accounts(2000, 200);
    TVuskClient& session = accounts.session;
    // Runs on the first call only; a repeated call would otherwise add the nodes and the 20,000
    // entries to the same static session again.
    static const bool filled = [&session] {
        TNodesList& nodes = *session.Tables->Nodes;
        nodes.Local = true;
        const auto node = [&nodes](std::uint16_t kind, std::uint32_t parent, std::uint32_t ref, std::uint32_t acl) {
            auto* record = new TNodeRecord;
            record->Kind = kind;
            record->ParentID = parent;
            record->RefID = ref;
            record->AclID = acl;
            nodes.AddRecord(record);
        };
        // The parent arguments refer to the numbers in the comments, which follow the order of
        // adding, so these four calls must keep their order.
        node(9, 1, 100, 0);  // 1: user-forms host
        node(12, 1, 0, 200); // 2: folder
        node(12, 2, 0, 201); // 3: folder
        node(10, 3, 0, 0);   // 4: the form
        TAclsList& acls = *session.Tables->Acls;
        acls.Local = true;
        acls.BeginUpdate();
        for (int i = 0; i < 20000; ++i) {
            auto* entry = new TAclRecord;
            entry->Object = i % 3 == 0 ? 200 : i % 3 == 1 ? 201 : 2000000001u;
            entry->ApplyTo = 1;
            entry->SubjectKind = i % 10 == 0 ? 'G' : 'U';
            // Entries i and i + 2000 name the same subject on different objects, since 2000 % 3 is
            // 2: i = 1 gives user 8 on 201, i = 2001 user 8 on 200, i = 4001 user 8 on the
            // default.
            entry->Subject = static_cast<std::uint32_t>(1 + (i * 7) % (i % 10 == 0 ? 200 : 2000));
            entry->AllowMask = static_cast<std::uint32_t>(1 + i % 7);
            // Allow and deny can carry the same bit: i = 15 has 2 in both masks.
            entry->DenyMask = static_cast<std::uint32_t>(i % 5 == 0 ? 2 : 0);
            acls.AddRecord(entry);
        }
        acls.EndUpdate();
        return true;
    }();
    TAclInfoList rows;
    rows.FSession = &session;
    rows.FNodes = session.Tables->Nodes.get();
    rows.FAcls = session.Tables->Acls.get();
    rows.FUsers = session.Tables->Users.get();
    rows.FGroups = session.Tables->UserGroups.get();
    rows.FObjectKind = TAclInfoList::NodeKind;
    // The form added as node 4. Its ACL number is 0, which no entry uses as its object, so the
    // entries can only come from its ancestors and the default.
    rows.FObjectID = 4;
    rows.FAclID = 0;
    for (auto _ : state)
        rows.Rebuild();
    state.counters["rows"] = rows.Count();
    state.counters["filled"] = filled;
}
BENCHMARK(RebuildAccessList)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
