/*
 * Checks two grid models of enumerations, one listing an enumeration's items and one listing the
 * parameters that use it, against the few rows inserted below. Each test builds its model over the
 * fixture's grid and editor, picks the enumeration through a public field, and calls Refresh
 * before it reads rows. The posting test starts without an enumeration instead and lets the grid's
 * Post create one.
 */
#include "EditorGridFixture.h"

#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"

namespace {

// Enumeration 3 with the items 0x8003 and 5, used by two parameters of group 100 and one of
// group 101 (both of application 5).
const char* EnumRows =
    "INSERT INTO DefEnums VALUES (3, 'Modes');"
    "INSERT INTO EnumItems VALUES (3, 32771, 1.0, 1.0, 60, 'flagged', 0), (3, 5, 1.0, 1.0, 61, 'plain', 1);"
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID) VALUES"
    " (100, 1.0, 1.0, 'heater', 5, 60), (101, 1.0, 1.0, 'cooler', 5, 61);"
    "INSERT INTO Pars (ID, Created, Modified, FK, PN, ParID, VersionBegin, VersionEnd, FK_EnumID, Typedef) VALUES"
    " (1, 1.0, 1.0, 100, 2, 2, 0, 4294967295, 3, 512), (2, 1.0, 1.0, 100, 1, 1, 0, 4294967295, 3, 512),"
    " (3, 1.0, 1.0, 101, 1, 1, 0, 4294967295, 3, 512), (4, 1.0, 1.0, 101, 2, 2, 0, 4294967295, 0, 512);";

class EnumModelsTest : public EditorGridFixture {
protected:
    void SetUp() override { OpenWithGrid({EnumRows}, {{1, "Item"}, {3, "Name"}, {2000, "Text"}}); }

    TEnumRecord* Modes() { return static_cast<TEnumRecord*>(sysDB->Enums->FindByID(3)); }
};

TEST_F(EnumModelsTest, ItemsNumberAndSortByTheirValueBits)
{
    // Item 32771 is 0x8003. Under kind 2 it counts as 3, so it sorts before 5 and the next free
    // number is 6. Under kind 1 the whole value counts, so 5 comes first and the next number is
    // 0x8004.
    TEnumItemsInfoList model(grid.get(), editor.get());
    EXPECT_EQ(model.Count(), 0);
    struct Case {
        std::int32_t kind;
        std::uint32_t nextItemID;
        QList<int> ids;
    };
    const Case cases[] = {{2, 6, {32771, 5}}, {1, 0x8004, {5, 32771}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Modes()->SetKind(c.kind);
        model.Enum = Modes();
        model.Refresh();
        EXPECT_EQ(model.NextItemID, c.nextItemID);
        QList<int> ids;
        for (int i = 0; i < model.Count(); ++i)
            ids << model.RowAt(i)->Record->ID;
        EXPECT_EQ(ids, c.ids);
    }
    // Three of the four inserted parameters name enumeration 3; the fourth has FK_EnumID 0.
    EXPECT_EQ(model.UsageCount, 3);
    // The loop ended with kind 1, so row 0 is item 5, the one inserted with Default 1.
    EXPECT_TRUE(model.ItemRow(0)->Default);
    EXPECT_FALSE(model.ItemRow(1)->Default);
}

TEST_F(EnumModelsTest, AnItemPostedWithoutEnumerationMakesOne)
{
    TEnumItemsInfoList model(grid.get(), editor.get());
    const int enumerations = sysDB->Enums->Count();
    grid->NewRow(true);
    auto* row = static_cast<TEnumItemRow*>(grid->GetRowObject(grid->Row()));
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Default);
    model.SetLanguageText(*row, 2000, QStringLiteral("Off"));
    // The text was set on the model and not typed into the grid, so the row is marked as modified
    // by hand before Post.
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    ASSERT_NE(model.Enum, nullptr);
    EXPECT_EQ(sysDB->Enums->Count(), enumerations + 1);
    EXPECT_EQ(model.UsageCount, 1);
    // The first item took number 0, as the stored row below shows.
    EXPECT_EQ(model.NextItemID, 1u);
    EXPECT_EQ(Rows(QStringLiteral("SELECT ItemID, \"Default\" FROM EnumItems WHERE EnumID = %1").arg(model.Enum->ID)),
              QStringList{"0|1"});
    EXPECT_EQ(TEnumItemsInfoList::ItemOf(*row).Text, QStringLiteral("Off"));
}

TEST_F(EnumModelsTest, UsagesListEachApplicationAndGroupOnceInAscendingOrder)
{
    TEnumUsagesInfoList model(grid.get(), editor.get());
    model.EnumID = 3;
    SortBy(1, true);
    model.Refresh();
    QStringList rows;
    for (int i = 0; i < model.Count(); ++i) {
        const TEnumUsageRow& row = *model.UsageRow(i);
        rows << QStringLiteral("%1 %2%3 %4")
                    .arg(TEnumUsagesInfoList::ParameterOf(row).ID)
                    .arg(row.ShowApplication)
                    .arg(row.ShowGroup)
                    .arg(row.EnumName);
    }
    // Each string is the parameter's ID, the application and group flags, and the name. Parameter
    // 2 has PN 1 and so precedes parameter 1. The application shows on the first row alone, and
    // the group shows again at parameter 3, where group 101 begins.
    EXPECT_EQ(rows, (QStringList{"2 11 Modes", "1 00 Modes", "3 01 Modes"}));
    EXPECT_FALSE(model.NewItem(true, -1));
    EXPECT_FALSE(model.DeleteItem(model.RowAt(0)));
    EXPECT_EQ(model.Count(), 3);
}

} // namespace
