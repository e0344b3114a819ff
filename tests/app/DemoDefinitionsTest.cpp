#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "demo/plant/DemoPlant.h"

#include <gtest/gtest.h>

// The demo server refuses a write below a parameter's write level; the station shows and offers
// writes by the level its definitions give. Both must read the same level, or an operator is
// offered an edit the server refuses and the meta-data dialog names the wrong level.
TEST(DemoDefinitions, EveryServedParameterHasTheWriteLevelTheServerKeepsTo)
{
    db::TDatabase database(QStringLiteral("demo-definitions"));
    database.FileName = QStringLiteral(ZUR_SYSDB_FILE);
    database.ReadOnly = true;
    database.Open();
    db::TQuery query(&database);
    query.SQL = QStringLiteral("SELECT FK, ParID, UserPrivilege, Options FROM Pars");
    query.Open();
    int compared = 0;
    for (; !query.Eof(); query.Next()) {
        const auto definition = static_cast<std::uint32_t>(query.FieldByName(QStringLiteral("FK")).AsInteger());
        const auto parID = static_cast<std::uint32_t>(query.FieldByName(QStringLiteral("ParID")).AsInteger());
        const fake::DemoPlant::Parameter* served = fake::DemoPlant::FindParameter(definition, parID);
        if (!served)
            continue;
        // A read-only definition offers no write at all, whatever the server would take.
        if (query.FieldByName(QStringLiteral("Options")).AsInteger() & 1)
            continue;
        ++compared;
        const auto privilege = static_cast<std::uint32_t>(query.FieldByName(QStringLiteral("UserPrivilege")).AsInteger());
        EXPECT_EQ(privilege >> 8, served->writeLevel) << "group " << definition << " parameter " << parID;
        EXPECT_EQ(privilege & 0xFF, 10u) << "group " << definition << " parameter " << parID;
    }
    EXPECT_GT(compared, 150);
}
