#include "EditorGridFixture.h"

#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/DeviceManPagesInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/FlashBanksInfoList.h"
#include "localdb/DefApplication.h"
#include "localdb/DeviceRecords.h"
#include "app/core/VuskCore.h"
#include "tests/support/AnsweredQuestions.h"

#include <functional>

namespace {

// Device type 30 and two pictures (the second used twice).
const char* DeviceRows = "INSERT INTO Devices VALUES (30, 1.0, 1.0, 'Board', 12, 0);"
                         "INSERT INTO Images VALUES (1, x'00', 1), (2, x'00', 2);"
                         "INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, ExportedDate)"
                         " VALUES (6, 1.0, 1.0, 1, 12, 61, 5.0), (7, 1.0, 1.0, 1, 3, 0, 9.0), (8, 1.0, 1.0, 2, 4, 0, 0);";

class DeviceModelsTest : public EditorGridFixture {
protected:
    void SetUp() override { OpenWithGrid({DeviceRows}, {{1, "First"}, {2, "Second"}, {2000, "Text"}, {6, "Exported"}}); }

    TDeviceVersionRecord* AddVersion(std::uint32_t word, bool flash, bool pages)
    {
        auto* version = new TDeviceVersionRecord;
        version->DeviceType = 30;
        version->Version = word;
        version->Capabilities.set(0, flash);
        version->Capabilities.set(3, pages);
        EXPECT_TRUE(sysDB->DeviceVersions->AddItem(version));
        return version;
    }
    // The definitions file read again: the version as stored.
    TDeviceVersionRecord* Reloaded(std::int32_t id)
    {
        sysDB = std::make_unique<TSysDB>(false, path);
        sysDB->SetLanguage(2);
        return static_cast<TDeviceVersionRecord*>(sysDB->DeviceVersions->FindByID(id));
    }
};

TEST_F(DeviceModelsTest, ApplicationsOfOneClassInTheirOrder)
{
    TAppInfoList model(grid.get(), editor.get());
    struct Case {
        int column;
        QList<int> ids;
    };
    // Applications of class 1: 5 (AT 77, High), 6 (AT 12, Low, exported 5), 7 (AT 3, no name,
    // exported 9).
    const Case cases[] = {{2, {7, 6, 5}}, {6, {7, 6, 5}}, {2000, {7, 5, 6}}, {1, {5, 6, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        SortBy(c.column);
        model.Refresh();
        QList<int> ids;
        for (int i = 0; i < model.Count(); ++i)
            ids << model.RowAt(i)->Record->ID;
        EXPECT_EQ(ids, c.ids);
    }
    model.ApplicationClass = 0;
    model.Refresh();
    EXPECT_EQ(model.Count(), 0);
    EXPECT_FALSE(model.NewItem(true, -1));
}

TEST_F(DeviceModelsTest, ADeviceShowsItsNewestVersion)
{
    AddVersion(0x006E0000, false, false);
    TDeviceVersionRecord* newest = AddVersion(0x006E0002, false, false);
    AddVersion(0x00640003, false, false);
    TDevicesInfoList model(grid.get(), editor.get());
    model.Refresh();
    ASSERT_EQ(model.Count(), 1);
    EXPECT_EQ(model.DeviceRow(0)->NewestVersion, newest);
    EXPECT_EQ(model.DeviceRow(0)->Memo[0], QStringLiteral("one"));
}

TEST_F(DeviceModelsTest, FlashBanksStayInOrderAndFitTheVersion)
{
    TDeviceVersionRecord* version = AddVersion(0x00640000, true, false);
    version->MemoryAreaCount = 2;
    version->AreaStart = {0x8000, 0x0000};
    version->AreaEnd = {0xFFFF, 0x7FFF};
    TFlashBanksInfoList model(grid.get());
    model.Load(version);
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.RowAt(0)->Start, 0x0000u);
    EXPECT_EQ(model.RowAt(1)->Start, 0x8000u);

    // An empty bank is refused and nothing is written.
    grid->NewRow(true);
    auto* row = static_cast<TFlashBankRow*>(grid->GetRowObject(grid->Row()));
    *row = {0x100, 0x100};
    grid->SetRowModified(true);
    EXPECT_FALSE(grid->Post());
    EXPECT_EQ(version->MemoryAreaCount, 2);
    *row = {0x10000, 0x1FFFF};
    ASSERT_TRUE(grid->Post());
    for (int i = 3; i < TFlashBanksInfoList::MaxBanks; ++i) {
        ASSERT_TRUE(model.NewItem(true, -1));
        *model.RowAt(model.Count() - 1) = {0x100000u * static_cast<std::uint32_t>(i), 0x100000u * static_cast<std::uint32_t>(i) + 1};
    }
    EXPECT_FALSE(model.NewItem(true, -1));
    EXPECT_EQ(model.Count(), TFlashBanksInfoList::MaxBanks);

    // A refused store puts the version's banks back.
    sysDB->Database->ReadOnly = true;
    EXPECT_FALSE(EditAndPost(2, [&] { model.RowAt(2)->End = 0x2FFFF; }));
    EXPECT_EQ(version->MemoryAreaCount, 3);
    EXPECT_EQ(version->AreaEnd[2], 0x1FFFF);
    EXPECT_EQ(grid->EditState(), 1);
    sysDB->Database->ReadOnly = false;
    ASSERT_TRUE(grid->Post());
    const std::int32_t id = version->ID;
    TDeviceVersionRecord* stored = Reloaded(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->MemoryAreaCount, TFlashBanksInfoList::MaxBanks);
    EXPECT_EQ(stored->AreaStart[1], 0x8000);
    EXPECT_EQ(stored->AreaEnd[2], 0x2FFFF);
}

TEST_F(DeviceModelsTest, ManualPagesAreStoredInRowOrderWithTheirLabels)
{
    TDeviceVersionRecord* plain = AddVersion(0x00640000, false, false);
    TDeviceVersionRecord* version = AddVersion(0x006E0000, false, true);
    version->Pages = {{1, 10, 60, "High"}, {2, 20, 0, ""}};
    TDeviceManPagesInfoList model(grid.get(), editor.get());
    model.Load(plain);
    EXPECT_FALSE(grid->isEnabled());
    model.Load(version);
    EXPECT_TRUE(grid->isEnabled());
    ASSERT_EQ(model.Count(), 2);
    EXPECT_EQ(model.RowAt(0)->Label, QStringLiteral("High"));
    EXPECT_EQ(model.RowAt(0)->LabelSec, QStringLiteral("Hoog"));

    // A label cleared in the primary language is stored empty under the page's text.
    ASSERT_TRUE(EditAndPost(0, [&] { model.RowAt(0)->Label.clear(); }));
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 60 AND FK_LangID = 2"), QStringList{""});
    EXPECT_EQ(model.RowAt(0)->Text, QString());
    // A page without label gets a text id.
    ASSERT_TRUE(EditAndPost(1, [&] { model.RowAt(1)->Label = QStringLiteral("Wiring"); }));
    EXPECT_NE(model.RowAt(1)->TextID, 0);

    // A refused store puts the pages back; a picture is released only with a stored change.
    TAnsweredQuestions questions(mrYes);
    sysDB->Database->ReadOnly = true;
    EXPECT_FALSE(model.DeleteItem(model.RowAt(0)));
    EXPECT_EQ(model.Count(), 2);
    EXPECT_EQ(version->Pages.size(), 2u);
    sysDB->Database->ReadOnly = false;
    EXPECT_EQ(Rows("SELECT ImageID, RefCount FROM Images ORDER BY ImageID"), (QStringList{"1|1", "2|2"}));

    model.Move(1, 0);
    ASSERT_TRUE(model.StorePages());
    ASSERT_TRUE(model.DeleteItem(model.RowAt(1)));
    EXPECT_EQ(Rows("SELECT ImageID, RefCount FROM Images ORDER BY ImageID"), QStringList{"2|2"});
    const std::int32_t id = version->ID;
    TDeviceVersionRecord* stored = Reloaded(id);
    ASSERT_NE(stored, nullptr);
    ASSERT_EQ(stored->Pages.size(), 1u);
    EXPECT_EQ(stored->Pages[0].PageID, 20);
    EXPECT_EQ(stored->Pages[0].ImageID, 2);
}

// A flash bank and a manual page ask before they go, naming the row: No keeps every row and writes
// nothing, Yes deletes just that row from the version as stored.
TEST_F(DeviceModelsTest, AFlashBankAndAManualPageAskNamingTheRowBeforeTheyGo)
{
    TDeviceVersionRecord* version = AddVersion(0x00640000, true, true);
    version->MemoryAreaCount = 2;
    version->AreaStart = {0x0000, 0x8000};
    version->AreaEnd = {0x7FFF, 0xFFFF};
    version->Pages = {{1, 10, 60, "High"}, {0, 20, 0, ""}};
    ASSERT_TRUE(sysDB->DeviceVersions->SaveItem(version));
    TFlashBanksInfoList banks(grid.get());
    banks.Load(version);
    TDeviceManPagesInfoList pages(grid.get(), editor.get());
    pages.Load(version);
    const struct {
        const char* grid;
        std::function<bool()> deleteSecond;
        std::function<int()> rows; // the model's and the version's, which must agree
        const char* name; // as the shared delete question names it
    } cases[] = {
        {"flash banks", [&] { return banks.DeleteItem(banks.RowAt(1)); },
         [&] { return banks.Count() == version->MemoryAreaCount ? banks.Count() : -1; },
         "0x00008000 - 0x0000FFFF"},
        {"manual pages", [&] { return pages.DeleteItem(pages.RowAt(1)); },
         [&] { return pages.Count() == int(version->Pages.size()) ? pages.Count() : -1; },
         "20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grid);
        for (int answer : {mrNo, mrYes}) {
            SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
            TAnsweredQuestions questions(answer);
            EXPECT_EQ(c.deleteSecond(), answer == mrYes);
            EXPECT_EQ(questions.Asked, QStringList{CoreText(28796).replace(QStringLiteral("%s"), QLatin1String(c.name))});
            EXPECT_EQ(c.rows(), answer == mrYes ? 1 : 2);
        }
    }
    const std::int32_t id = version->ID;
    banks.Load(nullptr);
    pages.Load(nullptr);
    TDeviceVersionRecord* stored = Reloaded(id);
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->MemoryAreaCount, 1);
    EXPECT_EQ(stored->AreaStart[0], 0x0000);
    ASSERT_EQ(stored->Pages.size(), 1u);
    EXPECT_EQ(stored->Pages[0].PageID, 10);
}

} // namespace
