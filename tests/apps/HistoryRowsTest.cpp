// The rows of a page of the server's alarms table, and the view's server entries.
#include "AlarmScreenFixtures.h"

#include "apps/alarms/AlarmInfoList.h"
#include "apps/alarms/ServersList.h"
#include "client/AlarmsListEx.h"

namespace {

using HistoryRows = AlarmScreenFixture;

TEST_F(HistoryRows, RecordsOfUnknownTerminalsGetNoRow)
{
    TAlarmsListEx page(session, true);
    for (const auto& [id, terminal] : {std::pair{1, 4u}, std::pair{2, 9u}, std::pair{3, 5u}}) {
        auto* record = static_cast<TAlarmRecordEx*>(page.CreateRecord());
        record->ID = id;
        record->TerminalID = terminal;
        record->Word2 = 100;     // code
        record->Word4 = 0xFFFF;  // no device
        static_cast<rtl::TList&>(page).Add(static_cast<rtl::TObject*>(record));
    }
    TAlarmInfoList rows;
    int changes = 0;
    rows.OnChange = [&](TAlarmInfoList*) { ++changes; };
    rows.SetSourceList(&page); // registering reloads at once
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.GetRow(0)->SourceIndex, 0);
    EXPECT_EQ(rows.GetRow(1)->SourceIndex, 2); // terminal 9 is not the session's
    EXPECT_EQ(rows.GetRow(1)->TerminalEntry, session->Terminals->FindByID(5));
    EXPECT_EQ(changes, 1);
    rows.RetranslateTexts();
    EXPECT_EQ(rows.Count(), 2);
    rows.SetSourceList(nullptr);

    TServersList servers;
    TServerEntry* entry = servers.FindOrAdd(session);
    EXPECT_EQ(servers.FindOrAdd(session), entry);
    EXPECT_EQ(entry->HistoryList, nullptr);
    EXPECT_NE(servers.FindOrAdd(nullptr), entry);
    EXPECT_EQ(servers.Count(), 2);
}

} // namespace
