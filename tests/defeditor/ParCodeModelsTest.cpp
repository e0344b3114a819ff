/*
 * Checks the lists of parameter codes, typos and selectable quantities against a small database:
 * which rows they build, how cell edits change them and what is saved back. The fixture inserts
 * its own codes, units and quantities and builds each list on the grid and editor of
 * EditorGridFixture. Selector tests go through MakeSelector, change rows found by key and read the
 * outcome with Saved. One key range serves all rows: quantities keep their number, codes are
 * raised by 1000, and 255 and 1255 are the two headers.
 */
#include "EditorGridFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/ParCodesInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/TypoList.h"
#include "localdb/DefParCode.h"
#include "localdb/DefParameter.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "platform/sys/Registry.h"

namespace {

// Codes 1 and 2 enabled (2 with caption 61), 3 disabled; quantities 3 (length in m, also shown in
// mm, standard range 1 to 10) and 4 (time in s, no range) visible, 5 hidden.
const char* CodeRows =
    "INSERT INTO DefParCodes (ParCode, Created, Modified, Name, Enabled, FK_TextID) VALUES"
    " (1, 1.0, 1.0, 'CODE_ONE', 1, 0), (2, 1.0, 1.0, 'CODE_TWO', 1, 61), (3, 1.0, 1.0, 'CODE_THREE', 0, 0);"
    "INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, FK_QuantityID, Type, Unit, Position)"
    " VALUES (1, 1.0, 1.0, 0, 1.0, 0.0, 3, 0, 'm', 0), (2, 1.0, 1.0, 0, 0.001, 0.0, 3, 0, 'mm', 0),"
    " (3, 1.0, 1.0, 0, 1.0, 0.0, 4, 0, 's', 0);"
    "INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID,"
    " Dimension, Visible, StdMin, StdMax) VALUES (3, 'Length', 1.0, 1.0, 0, 0, 1, 1, 0, 1, 1.0, 10.0),"
    " (4, 'Time', 1.0, 1.0, 0, 0, 3, 3, 0, 1, 0.0, 0.0), (5, 'Hidden', 1.0, 1.0, 0, 0, 1, 1, 0, 0, 0.0, 0.0);";

class ParCodeModelsTest : public EditorGridFixture {
protected:
    void SetUp() override
    {
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        OpenWithGrid({CodeRows}, {{1, "Parcode"}, {2, "Name"}, {3, "Viewunit"}, {4, "Min"}, {5, "Max"}, {2000, "Text"}});
    }
    void TearDown() override
    {
        // Both lists were built on the base fixture's raw grid and editor pointers, so they go
        // before that fixture is taken down; the core goes after it.
        codes.reset();
        selector.reset();
        EditorGridFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    void MakeSelector(const std::vector<std::uint16_t>& selection, const std::vector<TQuantitySetting>& records = {},
                      std::uint16_t defaultQuantity = 0)
    {
        grid->SetSortColumn(nullptr);
        selector = std::make_unique<TQuantitySelectorList>(grid.get(), editor.get());
        // Fill comes first, because loading a selection marks rows that must already be there.
        selector->Fill();
        selector->LoadSelection(selection, records, defaultQuantity);
    }
    TQuantitySelectorItem* RowWithKey(std::int32_t key) const
    {
        // Headers share the list with quantities and codes, so a row's index says nothing about
        // its number. The result is null for a key without a row, such as that of hidden quantity
        // 5.
        for (int i = 0; i < selector->Count(); ++i)
            if (selector->GetItem(i)->Key == key)
                return selector->GetItem(i);
        return nullptr;
    }
    std::vector<std::uint16_t> Saved(std::vector<TQuantitySetting>* records = nullptr) const
    {
        std::vector<std::uint16_t> selection;
        std::vector<TQuantitySetting> saved;
        std::uint16_t defaultQuantity = 0;
        selector->SaveSelection(selection, saved, defaultQuantity);
        if (records)
            *records = saved;
        return selection;
    }

    std::unique_ptr<TVuskCore> core;
    std::unique_ptr<TParCodesInfoList> codes;
    std::unique_ptr<TQuantitySelectorList> selector;
};

TEST_F(ParCodeModelsTest, ACodeWithoutTextShowsItsCaptionUntilItsFirstPostGivesItOne)
{
    // Code 1 has FK_TextID 0, so both language columns fall back to the caption held in the
    // record. Code 2 reads caption 61, with language 2 in Text[0] and language 1 in Text[1].
    static_cast<TDefParCode*>(sysDB->ParCodes->FindByID(1))->Text = "cached";
    editor->shown = 2;
    codes = std::make_unique<TParCodesInfoList>(grid.get(), editor.get());
    codes->SetLanguageCount(2);
    ASSERT_EQ(codes->Count(), 3);
    EXPECT_EQ(codes->GetRow(0)->Text[0], "cached");
    EXPECT_EQ(codes->GetRow(0)->Text[1], "cached");
    EXPECT_EQ(codes->GetRow(1)->Text[0], "Low");
    EXPECT_EQ(codes->GetRow(1)->Text[1], "Laag");

    // The post stores both languages: the typed Text[1] goes under language 1, and the untouched
    // fallback is written under language 2.
    ASSERT_TRUE(EditAndPost(0, [&] { codes->GetRow(0)->Text[1] = "typed"; }));
    const std::int32_t textID = TParCodesInfoList::ParCodeOf(*codes->GetRow(0)).FK_TextID;
    ASSERT_NE(textID, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_LangID, Text FROM Texts WHERE TextID = %1 ORDER BY FK_LangID").arg(textID)),
              (QStringList{"1|typed", "2|cached"}));

    // Codes are only edited here.
    EXPECT_FALSE(codes->NewItem(true, -1));
    EXPECT_FALSE(codes->DeleteItem(codes->GetRow(0)));
}

TEST_F(ParCodeModelsTest, AChangeOfTheCodesDuringAnEditDoesNotReloadTheRows)
{
    codes = std::make_unique<TParCodesInfoList>(grid.get(), editor.get());
    // The edit has to be open before the code is added, since the point is that the count stays 3
    // until the edit ends and the codes change again.
    grid->SetRow(grid->FixedRows());
    grid->SetEditState(1);
    auto* added = new TDefParCode;
    added->ID = 4;
    added->Name = "CODE_FOUR";
    ASSERT_TRUE(sysDB->ParCodes->AddItem(added));
    EXPECT_EQ(codes->Count(), 3);
    grid->CancelEdit();
    ASSERT_TRUE(sysDB->ParCodes->SaveItem(added));
    EXPECT_EQ(codes->Count(), 4);
}

TEST_F(ParCodeModelsTest, TyposKeepTheirOrderAndRepeats)
{
    TTypoList typos;
    typos.AddPair("teh", "the");
    typos.AddPair("teh", "then");
    typos.AddPair("adn", "and");
    ASSERT_EQ(typos.Count(), 3);
    EXPECT_EQ(typos.Get(1).Correction, "then");
    EXPECT_EQ(typos.Get(2).Wrong, "adn");
}

TEST_F(ParCodeModelsTest, TheSelectorListsVisibleQuantitiesAndEnabledCodesUnderTheirHeaders)
{
    MakeSelector({});
    QStringList names;
    for (int i = 0; i < selector->Count(); ++i)
        names << selector->GetItem(i)->Name;
    EXPECT_EQ(names, (QStringList{"<All quantities>", "3.Length (m)", "4.Time (s)", "<All parcodes>", "CODE_ONE",
                                  "CODE_TWO"}));
}

TEST_F(ParCodeModelsTest, SelectionsLoadAndSaveThroughTheHeaders)
{
    struct Case {
        std::vector<std::uint16_t> loaded;
        std::vector<bool> checked; // the rows in list order, effectively
        std::vector<std::uint16_t> saved;
    };
    // Rows 0 and 3 are the headers. An empty selection counts as everything and comes back as
    // {255, 1255}; a checked header checks only the rows of its own half. {1255, 4} returns as {4,
    // 1255}, because saving follows the list and not the order of loading.
    const Case cases[] = {
        {{}, {true, true, true, true, true, true}, {255, 1255}},
        {{255}, {true, true, true, false, false, false}, {255}},
        {{3, 1002}, {false, true, false, false, false, true}, {3, 1002}},
        {{1255, 4}, {false, false, true, true, true, true}, {4, 1255}},
    };
    for (const Case& c : cases) {
        MakeSelector(c.loaded);
        for (int i = 0; i < selector->Count(); ++i)
            EXPECT_EQ(selector->IsRowChecked(selector->GetItem(i)), c.checked[i]) << "row " << i;
        EXPECT_EQ(Saved(), c.saved);
    }
    // Unchecking one quantity under the header saves the others one by one.
    MakeSelector({255});
    // Header 255 makes both quantities count as checked. Taking out 4 clears the header and leaves
    // key 3 on its own; toggling the header puts 255 in its place again.
    selector->ToggleRow(RowWithKey(4));
    EXPECT_EQ(Saved(), (std::vector<std::uint16_t>{3}));
    selector->ToggleRow(RowWithKey(255));
    EXPECT_EQ(Saved(), (std::vector<std::uint16_t>{255}));
}

TEST_F(ParCodeModelsTest, LimitsAreKeptInTheSystemUnitAndMarkedWhenInverted)
{
    MakeSelector({3});
    TQuantitySelectorItem& length = *RowWithKey(3);
    // The first limit typed takes the other from the quantity's standard range.
    selector->SetCellText(5, length, "8");
    EXPECT_EQ(length.Minimum, 1.0);
    EXPECT_EQ(length.Maximum, 8.0);
    // Unit 2 is mm with factor 0.001. Text is in the row's unit and the limit in the system unit,
    // so "9000" becomes 9000 * 0.001 = 9.0, above the maximum of 8, and reading the cell turns 9.0
    // back into 9000.
    length.Unit = FindUnit(2);
    selector->SetCellText(4, length, "9000");
    EXPECT_DOUBLE_EQ(length.Minimum, 9.0);
    EXPECT_EQ(length.Checks, TQuantitySelectorItem::InvertedLimitsCheck);
    QString text;
    selector->GetCellText(4, length, text, true);
    EXPECT_EQ(text, "9000");
    selector->GetCellText(4, *RowWithKey(4), text, false);
    EXPECT_EQ(text, "");

    std::vector<TQuantitySetting> records;
    Saved(&records);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].QuantityID, 3);
    EXPECT_EQ(records[0].ViewUnitID, 2);
    EXPECT_DOUBLE_EQ(records[0].LowerLimit, 9.0);

    // A stored unit of another quantity falls back to the quantity's view unit.
    MakeSelector({3}, {{3, 3, 2.0, 5.0}, {4, 2, 0.0, 0.0}});
    // Unit 3 belongs to Time and unit 2 to Length, so neither record names a unit of its own
    // quantity. The stored maximum of 5.0 is still taken over.
    EXPECT_EQ(RowWithKey(3)->Unit, FindUnit(1));
    EXPECT_EQ(RowWithKey(3)->Maximum, 5.0);
    EXPECT_EQ(RowWithKey(4)->Unit, FindUnit(3));
}

TEST_F(ParCodeModelsTest, TheDefaultIsACheckedQuantity)
{
    MakeSelector({3}, {}, 4);
    // The loaded default 4 is not checked, so no valid default is left and 0 comes back.
    // SetDefault tells whether it changed something: false for an unchecked row and for the row
    // that is the default already, true for clearing it with null.
    EXPECT_EQ(selector->GetValidDefault(), 0);
    EXPECT_FALSE(selector->SetDefault(RowWithKey(4)));
    EXPECT_TRUE(selector->SetDefault(RowWithKey(3)));
    EXPECT_FALSE(selector->SetDefault(RowWithKey(3)));
    EXPECT_EQ(selector->GetValidDefault(), 3);
    EXPECT_TRUE(selector->SetDefault(nullptr));
    EXPECT_EQ(selector->DefaultKey, 0);

    // A load during an edit of the grid leaves the rows alone.
    grid->SetRow(grid->FixedRows() + 1);
    grid->SetEditState(1);
    selector->LoadSelection({4}, {}, 0);
    EXPECT_TRUE(RowWithKey(3)->Selected);
    EXPECT_FALSE(RowWithKey(4)->Selected);
    grid->CancelEdit();
}

} // namespace
