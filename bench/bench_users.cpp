// The user manager's rows: 10,000 users rebuilt and sorted by name, and 200 groups over 2,000
// users rebuilt with the member candidates of every group.
#include "bench/ExplorerBenchMain.h"
#include "client/UserGroupsList.h"
#include "client/UsersList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "users/GroupsInfoList.h"
#include "users/UsersInfoList.h"

namespace {

// A session without a server holding `users` users and `groups` groups, each group with ten
// users and every fourth nesting the next one.
struct TAccounts {
    TAccounts(int users, int groups)
    {
        TUsersList& userList = *session.Tables->Users;
        userList.Local = true;
        userList.BeginUpdate();
        for (int u = 0; u < users; ++u) {
            auto* user = new TUserRecord;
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
            group->Name = QStringLiteral("Groep %1").arg((g * 37) % groups);
            for (int m = 0; m < 10; ++m)
                group->AddMember('U', static_cast<std::uint32_t>(1 + (g * 10 + m) % users));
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
    static TAccounts accounts(10000, 0);
    TUsersInfoList rows;
    rows.Grid = &SortedGrid();
    rows.FSortColumn = 2;
    rows.FUsersList = accounts.session.Tables->Users.get();
    for (auto _ : state)
        rows.Refresh();
    state.counters["rows"] = rows.Count();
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

} // namespace

int main(int argc, char** argv)
{
    return RunExplorerBenchmarks(argc, argv);
}
