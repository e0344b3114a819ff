/*
 * Tests the unit and quantity lists on one shared set of rows: conversion between units, the rules
 * for edited cells, names per language, deletion and limits. A test opens one of the two models on
 * the grid, reads cells by record ID and column number, and changes them directly or through an
 * edit that is posted. Results are checked in the row, in the loaded record and in the database,
 * since these can differ until a post or a refresh. Message boxes are answered by the fixture and
 * their texts kept, so a test can also check what the user was asked.
 */
#include "EditorGridFixture.h"

#include "app/core/CoreGlobals.h"
#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "defeditor/model/QuantsInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefQuantity.h"
#include "localdb/DefUnit.h"
#include "localdb/TableQuantities.h"
#include "localdb/TableStrings.h"
#include "localdb/TableUnits.h"
#include "platform/sys/Registry.h"

#include <QDialog>
#include <QMessageBox>

namespace {

// Length (metre and kilometre, and one unit whose factor is 0), a unit of a missing quantity,
// a unit without quantity, temperatures in Celsius and Fahrenheit (viewed in Fahrenheit), the
// selector quantity 59, quantities whose system unit is gone, and parameters using the metre.
const char* const UnitRows =
    "INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID,"
    " Dimension, Visible, StdMin, StdMax) VALUES"
    " (3, 'Length', 1, 1, 0, 0, 10, 10, 1, 1, 0, 0), (5, 'Temp', 1, 1, 60, 0, 20, 21, 1, 1, 0, 100),"
    " (6, 'Gone', 1, 1, 0, 0, 99, 0, 1, 1, 0, 0), (7, 'Hidden', 1, 1, 0, 0, 98, 0, 1, 0, 0, 0),"
    " (8, 'Own', 1, 1, 0, 0, 0, -1, 1, 1, 0, 0), (59, 'Selector', 1, 1, 0, 0, 0, 0, 1, 1, 0, 0);"
    "INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,"
    " FK_QuantityID, Type, Unit, Position) VALUES"
    " (10, 1, 1, 0, 1, 0, 0, 65536, '0', 3, 0, 'm', 0), (11, 1, 1, 0, 1000, 0, 0, 65536, '0', 3, 0, 'km', 0),"
    " (12, 1, 1, 0, 2, 0, 0, 65536, '0', 77, 0, 'x', 0), (13, 1, 1, 0, 0, 0, 0, 65536, '0', 3, 0, 'zero', 0),"
    " (14, 1, 1, 0, 1, 0, 0, 65536, '0', 0, 0, 'plain', 0),"
    " (20, 1, 1, 0, 1, 0, 0, 65536, '0.0', 5, 0, 'C', 3),"
    " (21, 1, 1, 0, 0.5555555555555556, -17.77777777777778, 0, 65536, '0.0', 5, 0, 'F', 3);"
    "INSERT INTO Pars (ID, FK, PN, ParID, SystemUnitID, ViewUnitID) VALUES"
    " (1, 9, 1, 1, 10, 0), (2, 9, 2, 2, 10, 10), (3, 9, 3, 3, 0, 11);";

// Adds a running core and recorded dialogs to the grid fixture. A test calls either OpenUnits or
// OpenQuantities first; until then the model pointers are null and the helpers below must not be
// used.
class UnitModels : public EditorGridFixture {
protected:
    void SetUp() override
    {
        // The registry is redirected into the test's own folder before the core starts, so that
        // the core works with these folders from the beginning.
        sys::SetRegistryFolders(folder.filePath("registry-user"), folder.filePath("registry-machine"));
        StartCoreUnit();
        core = std::make_unique<TVuskCore>(TVuskCoreSetup{{}, folder.filePath("userdata")});
        // Keeps a message box's text, or the window title of any other dialog, and replies with
        // the current value of answer. It captures this, so it must not outlive the fixture.
        SetDialogRunner([this](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            shown << (box ? box->text() : dialog.windowTitle());
            return answer;
        });
    }
    void OpenUnits(const QStringList& extra = {})
    {
        // The extra scripts follow the rows in the list, so they can alter tables that the inserts
        // have already filled.
        OpenWithGrid(QStringList{QString::fromLatin1(UnitRows)} + extra,
                     {{1, "ID"}, {4, "Quantity"}, {2000, "Unit"}, {5, "Factor"}, {12, "Example"}});
        units = std::make_unique<TUnitsInfoList>(grid.get(), editor.get());
    }
    void OpenQuantities(const QStringList& extra = {})
    {
        OpenWithGrid(QStringList{QString::fromLatin1(UnitRows)} + extra,
                     {{1, "ID"}, {2000, "Caption"}, {2100, "Memo"}, {8, "Min"}, {9, "Max"}});
        quantities = std::make_unique<TQuantsInfoList>(grid.get(), editor.get());
    }
    void TearDown() override
    {
        // Taken down against the order of building: first the runner that points to this object,
        // then the models, which hold plain pointers to the grid and editor, then the base
        // fixture, and the core last.
        SetDialogRunner({});
        units.reset();
        quantities.reset();
        EditorGridFixture::TearDown();
        core.reset();
        ShutdownCoreUnit();
        sys::SetRegistryFolders(QString(), QString());
    }

    // Finds a row by its record's ID, since row positions belong to the model. Gives nullptr for
    // an ID that is not listed, which the tests use to check that a unit is gone.
    TUnitRow* Unit(std::int32_t id) const
    {
        for (int i = 0; i < units->Count(); ++i)
            if (units->UnitRow(i)->Record->ID == id)
                return units->UnitRow(i);
        return nullptr;
    }
    TFlaggedRow* Quantity(std::int32_t id) const
    {
        for (int i = 0; i < quantities->Count(); ++i)
            if (quantities->QuantityRow(i)->Record->ID == id)
                return quantities->QuantityRow(i);
        return nullptr;
    }
    // With edit set, this gives the text an editor would start with instead of the one displayed.
    // The unit must be listed, because the row is used without a check.
    QString UnitCell(std::int32_t id, int column, bool edit = false) const
    {
        QString text;
        units->GetCellText(column, *Unit(id), text, edit);
        return text;
    }
    QString QuantityCell(std::int32_t id, int column, bool edit = false) const
    {
        QString text;
        quantities->GetCellText(column, *Quantity(id), text, edit);
        return text;
    }
    // Runs the change inside a grid edit and posts it; the result tells whether the post
    // succeeded. The row is looked up before the edit starts.
    bool EditUnit(std::int32_t id, const std::function<void(TUnitRow&)>& change)
    {
        TUnitRow* row = Unit(id);
        return EditAndPost(units->IndexOf(row), [&] { change(*row); });
    }

    std::unique_ptr<TVuskCore> core;
    std::unique_ptr<TUnitsInfoList> units;
    std::unique_ptr<TQuantsInfoList> quantities;
    QStringList shown;
    // The tests confirm by default; one sets mrNo to check that a declined deletion keeps the
    // unit.
    int answer = mrYes;
};

TEST_F(UnitModels, TheExampleConvertsIntoTheSystemUnitAndBack)
{
    OpenUnits();
    struct Case {
        std::int32_t unit;
        const char* example;
        bool marked;
    };
    // Unit 11 has factor 1000, so 1 km is 1000 m, and 1 / 1000 gives the 0.001 km of the way back.
    // Factor 0 has no way back, which is why unit 13 shows an error and gets the mark.
    const Case cases[] = {
        {10, "", false},                             // factor 1, bias 0
        {11, "1 km=1000 m, 1 m= 0.001 km", false},   // kilometre in metres and back
        {12, "ERROR in Quantity: no ViewUnit! 1 x=2", false}, // its quantity is missing
        {13, "ERROR in Quantity: no ViewUnit! 1 zero=0 m", true}, // factor 0
        {14, "", false},                             // no quantity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        EXPECT_EQ(UnitCell(c.unit, 12), QString::fromUtf8(c.example));
        EXPECT_EQ(Unit(c.unit)->ShownFlags[0] == TUnitsInfoList::NoFactorMark, c.marked);
    }
    // A unit of the temperature quantity compares with the definitions' own temperature unit.
    sysDB->ExecSQL(QStringLiteral("UPDATE Units SET FK_QuantityID = 43 WHERE UnitID = 12"));
    // The SQL above bypasses the loaded table, so the table is read again first and the rows are
    // then rebuilt from it.
    sysDB->Units->Load();
    units->Refresh();
    EXPECT_FALSE(UnitCell(12, 12).startsWith(QStringLiteral("ERROR"))) << UnitCell(12, 12).toStdString();
    // The factor shows in the view unit; its edit text is the stored factor.
    EXPECT_EQ(UnitCell(11, 5), QStringLiteral("1000 m"));
    EXPECT_EQ(UnitCell(11, 5, true), QStringLiteral("1000"));
    EXPECT_EQ(UnitCell(14, 5), QString());
    // Parameters 1 and 2 have unit 10 as their system unit, hence 2. Column 6 follows the view
    // unit instead: parameter 2 for unit 10 and parameter 3 for unit 11, hence 1 each.
    EXPECT_EQ(UnitCell(10, 3), QStringLiteral("2"));
    EXPECT_EQ(UnitCell(10, 6), QStringLiteral("1"));
    EXPECT_EQ(UnitCell(11, 6), QStringLiteral("1"));
    EXPECT_EQ(UnitCell(10, 4), QStringLiteral("3.Length"));
}

TEST_F(UnitModels, EditedCellsFollowTheConversionRules)
{
    OpenUnits();
    struct Case {
        std::int32_t unit;
        int column;
        const char* text;
        // Holds the value chosen from a list; it is empty where the cell is typed as text.
        std::optional<std::int64_t> picked;
        std::function<bool(const TDefUnit&)> holds;
        const char* what;
    };
    // The order matters, because the cases share their units. Unit 13 first gets type 1 from
    // quantity 59, then type 2 by hand, and choosing 59 again must not reset it. Likewise the
    // unreadable bias is compared with the 2.5 stored one case earlier.
    const Case cases[] = {
        {14, 4, "", 3, [](const TDefUnit& u) { return u.FK_QuantityID == 3 && u.Factor == 1; }, "a quantity"},
        {13, 4, "", 59, [](const TDefUnit& u) { return u.Factor == 1 && u.Type == 1; }, "factor 0 and 59"},
        {13, 10, "", 2, [](const TDefUnit& u) { return u.Type == 2; }, "type"},
        {13, 4, "", 59, [](const TDefUnit& u) { return u.Type == 2; }, "59 again keeps the type"},
        {11, 5, "0", {}, [](const TDefUnit& u) { return u.Factor == 1; }, "factor 0 stores 1"},
        {11, 5, "abc", {}, [](const TDefUnit& u) { return u.Factor == 1; }, "unreadable keeps"},
        {11, 11, "2.5", {}, [](const TDefUnit& u) { return u.Bias == 2.5; }, "bias"},
        {11, 11, "?", {}, [](const TDefUnit& u) { return u.Bias == 2.5; }, "unreadable bias keeps"},
        {11, 7, "12.7", {}, [](const TDefUnit& u) { return u.ImageID == 12; }, "image drops the fraction"},
        {11, 7, "x", {}, [](const TDefUnit& u) { return u.ImageID == 0; }, "unreadable image is 0"},
        {11, 8, "", 0, [](const TDefUnit& u) { return u.Prefixes == 1u << 16; }, "no prefix ticked"},
        {11, 8, "", (1 << 19) | (1 << 13), [](const TDefUnit& u) { return u.Prefixes == ((1u << 19) | (1u << 16) | (1u << 13)); }, "k and m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cells are set on the model without a grid edit or a post, so the checks look at the
        // record in memory. The row is looked up again for each case.
        units->SetCellText(c.column, Unit(c.unit), QString::fromLatin1(c.text), c.picked);
        EXPECT_TRUE(c.holds(TUnitsInfoList::UnitOf(*Unit(c.unit))));
    }
    // Bit 16 is set in the record whether or not it was picked, but it adds no text to the cell.
    EXPECT_EQ(UnitCell(11, 8), QStringLiteral("m k"));
    units->SetCellText(8, Unit(11), {}, 0);
    EXPECT_EQ(UnitCell(11, 8), QString());
    // Without a quantity there is nothing to convert to, so unit 14's factor is locked while its
    // names stay open. The type can be edited for unit 13, which has quantity 59, but not for unit
    // 11, which has quantity 3.
    units->SetCellText(4, Unit(14), {}, 0);
    EXPECT_FALSE(units->CanEditCell(Unit(14), 5));
    EXPECT_TRUE(units->CanEditCell(Unit(11), 5));
    EXPECT_FALSE(units->CanEditCell(Unit(11), 10));
    EXPECT_TRUE(units->CanEditCell(Unit(13), 10));
    EXPECT_TRUE(units->CanEditCell(Unit(14), 2004));
    EXPECT_FALSE(units->CanEditCell(Unit(14), 1));
}

TEST_F(UnitModels, AUnitKeepsOneNameUntilALanguageDiffers)
{
    OpenUnits();
    editor->shown = 3;
    // Unit 14 has no text id, so all three languages start with the name from its own record.
    units->SetLanguageCount(3);
    TUnitRow* row = Unit(14);
    EXPECT_EQ((QStringList{row->Text[0], row->Text[1], row->Text[2]}), (QStringList{"plain", "plain", "plain"}));
    // The first language carries its new name into the languages that still showed the old one.
    row->Text[2] = QStringLiteral("eigen");
    units->SetCellText(2000, row, QStringLiteral("bare"));
    EXPECT_EQ((QStringList{row->Text[0], row->Text[1], row->Text[2]}), (QStringList{"bare", "bare", "eigen"}));
    // Makes the three names equal again before the post. The new name then goes into the Unit
    // column and no text id is needed.
    row->Text[2] = QStringLiteral("bare");
    // The change is empty because the names were already set on the row; posting is what writes
    // them.
    ASSERT_TRUE(EditUnit(14, [&](TUnitRow&) {}));
    EXPECT_EQ(TUnitsInfoList::UnitOf(*Unit(14)).FK_TextID, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT Unit, FK_TextID FROM Units WHERE UnitID = 14")), QStringList{"bare|0"});
    // One language differs: the unit gets its text id with a text in every shown language.
    ASSERT_TRUE(EditUnit(14, [&](TUnitRow& edited) { units->SetCellText(2001, &edited, QStringLiteral("kaal")); }));
    const std::int32_t textID = TUnitsInfoList::UnitOf(*Unit(14)).FK_TextID;
    ASSERT_NE(textID, 0);
    // Column 2001 wrote language 1, so the shown order differs from the order of the language ids.
    // Languages 2 and 3 get the common name, so that no shown language is left without a text.
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_LangID, Text FROM Texts WHERE TextID = %1 ORDER BY FK_LangID").arg(textID)),
              (QStringList{"1|kaal", "2|bare", "3|bare"}));
    // A unit the file refuses keeps its texts and their id, and says so.
    sysDB->Database->ExecuteScript(
        QStringLiteral("CREATE TRIGGER KeepUnit BEFORE UPDATE ON Units BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    shown.clear();
    // The deletion is confirmed, but the trigger aborts the update of the unit. Its texts must
    // then survive both in the database and in the loaded table, or the unit would point to texts
    // that are gone.
    EXPECT_FALSE(units->DeleteTranslations(Unit(14)));
    EXPECT_EQ(TUnitsInfoList::UnitOf(*Unit(14)).FK_TextID, textID);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = %1").arg(textID)), QStringList{"3"});
    EXPECT_NE(sysDB->Texts->FindByID(textID), nullptr);
    // The first text is the question, the second the report of the failure.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown[1].contains(QStringLiteral("unit 14"))) << shown[1].toStdString();
    sysDB->Database->ExecuteScript(QStringLiteral("DROP TRIGGER KeepUnit;"));
    // Its translations go on request, and it has one name again; a unit without asks nothing.
    shown.clear();
    EXPECT_TRUE(units->DeleteTranslations(Unit(14)));
    EXPECT_EQ(TUnitsInfoList::UnitOf(*Unit(14)).FK_TextID, 0);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = %1").arg(textID)), QStringList{"0"});
    EXPECT_FALSE(units->DeleteTranslations(Unit(14)));
    // Two calls but one question: the second call finds no text id and returns false without a
    // dialog.
    EXPECT_EQ(shown.size(), 1);
}

TEST_F(UnitModels, AUnitInUseStaysAndAnEditIsNotRebuiltUnderneath)
{
    OpenUnits();
    TUnitRow* metre = Unit(10);
    // Quantity 3 has the metre as both system and view unit and is named once. Parameter 2 also
    // uses it twice, yet the count is 2, for parameters 1 and 2.
    EXPECT_FALSE(units->DeleteItem(metre));
    // The refusal names who still holds on to it: its quantity and the parameters.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Are you sure you want to delete the unit [m]?"),
                                  CoreText(2911) + "\nQuantities: 3.Length\nParameter definitions: 2"}));
    // The same row object is still there, so the refused deletion did not rebuild the list.
    EXPECT_EQ(Unit(10), metre);
    EXPECT_TRUE(units->DeleteItem(Unit(14)));
    EXPECT_EQ(Unit(14), nullptr);
    answer = mrNo;
    EXPECT_FALSE(units->DeleteItem(Unit(13)));
    EXPECT_NE(Unit(13), nullptr);

    // A change of the units table during an edit leaves the rows; browsing again, it shows.
    grid->SetRow(units->IndexOf(Unit(11)) + grid->FixedRows());
    grid->SetEditState(1);
    auto* added = new TDefUnit;
    added->Unit = QStringLiteral("cm");
    ASSERT_TRUE(sysDB->Units->AddItem(added));
    // Rebuilding now would replace the row being edited, so the new unit is in the table but not
    // yet in the list.
    EXPECT_EQ(Unit(added->ID), nullptr);
    grid->CancelEdit();
    units->Refresh();
    EXPECT_NE(Unit(added->ID), nullptr);
}

TEST_F(UnitModels, LimitsAreShownAndEnteredInTheViewUnit)
{
    OpenQuantities();
    // With minimum and maximum both 0 the limits count as not set and the cells stay blank, while
    // the edit text still gives the stored 0.
    EXPECT_EQ(QuantityCell(3, 8), QString());
    EXPECT_EQ(QuantityCell(3, 9), QString());
    EXPECT_EQ(QuantityCell(3, 8, true), QStringLiteral("0"));
    // Only the maximum set: both show, in Fahrenheit.
    EXPECT_EQ(QuantityCell(5, 8), QStringLiteral("32.0 F"));
    // Limits are stored in Celsius and shown by (value - bias) / factor: (0 + 17.78) / 0.5556 = 32
    // and (100 + 17.78) / 0.5556 = 212.
    EXPECT_EQ(QuantityCell(5, 9), QStringLiteral("212.0 F"));
    TFlaggedRow* temperature = Quantity(5);
    // The typed 50 is taken as Fahrenheit: 50 * 0.5556 - 17.78 = 10 Celsius. The factor is a
    // rounded fraction, so the stored value is compared with a tolerance.
    ASSERT_TRUE(EditAndPost(quantities->IndexOf(temperature),
                            [&] { quantities->SetCellText(8, temperature, QStringLiteral("50")); }));
    EXPECT_NEAR(TQuantsInfoList::QuantityOf(*Quantity(5)).StdMin, 10.0, 1e-9);
    EXPECT_EQ(QuantityCell(5, 8, true), QStringLiteral("50"));
    // Text that is no number leaves the stored limit as it was.
    quantities->SetCellText(8, Quantity(5), QStringLiteral("warm"));
    EXPECT_NEAR(TQuantsInfoList::QuantityOf(*Quantity(5)).StdMin, 10.0, 1e-9);
    // The user's own unit, and quantities whose system unit is gone.
    EXPECT_EQ(QuantityCell(8, 11), CoreText(1246));
    EXPECT_EQ(QuantityCell(8, 10), QString());
    // Quantities 6 and 7 both refer to a system unit that does not exist, but 7 is not visible and
    // so gets no mark.
    EXPECT_EQ(Quantity(6)->ShownFlags[0], TQuantsInfoList::NoSystemUnitMark);
    EXPECT_EQ(Quantity(7)->ShownFlags[0], 0);
    EXPECT_EQ(Quantity(3)->ShownFlags[0], 0);
    // The list offers the units of the row's own quantity, here 20 and 21, and not those of other
    // quantities.
    const auto picks = quantities->PickItems(11, *Quantity(5));
    ASSERT_EQ(picks.size(), 2u);
    EXPECT_EQ(picks[1].Text, QStringLiteral("F"));
}

TEST_F(UnitModels, ACaptionClearedInTheGridStaysCleared)
{
    OpenQuantities();
    TFlaggedRow* row = Quantity(5);
    EXPECT_EQ(row->Text[0], QStringLiteral("High"));
    ASSERT_TRUE(EditAndPost(quantities->IndexOf(row), [&] {
        quantities->SetCellText(2000, row, QString());
        quantities->SetCellText(2100, row, QStringLiteral("warmth"));
    }));
    // Rebuilds the rows from the tables, so the empty caption below is the stored one and not a
    // leftover on the row.
    quantities->Refresh();
    EXPECT_EQ(Quantity(5)->Text[0], QString());
    // The text record stays, with an empty text; one empty string in the result means one row, not
    // none.
    EXPECT_EQ(Rows(QStringLiteral("SELECT Text FROM Texts WHERE TextID = 60 AND FK_LangID = 2")), QStringList{""});
    EXPECT_EQ(Quantity(5)->Memo[0], QStringLiteral("warmth"));
    // A quantity that never had a caption writes none for an untouched language.
    ASSERT_TRUE(EditAndPost(quantities->IndexOf(Quantity(3)), [] {}));
    EXPECT_EQ(TQuantsInfoList::QuantityOf(*Quantity(3)).FK_TextID, 0);

    // Cancelling puts the record back; a typed caption stays on the row until the rebuild.
    row = Quantity(3);
    grid->SetRow(quantities->IndexOf(row) + grid->FixedRows());
    grid->SetEditState(1);
    // Column 2 changes the record's name, which the cancel restores. Column 2000 changes the text
    // held on the row, which it leaves alone.
    quantities->SetCellText(2, row, QStringLiteral("Distance"));
    quantities->SetCellText(2000, row, QStringLiteral("Afstand"));
    grid->CancelEdit();
    EXPECT_EQ(TQuantsInfoList::QuantityOf(*row).Name, QStringLiteral("Length"));
    EXPECT_EQ(row->Text[0], QStringLiteral("Afstand"));
}

TEST_F(UnitModels, QuantityCaptionsNeedTheirColumn)
{
    // The column is dropped after the rows are inserted, since the inserts name it. The list must
    // still open: captions are then empty and locked, while the limits can be edited.
    OpenQuantities({QStringLiteral("ALTER TABLE Quantities DROP COLUMN FK_TextID")});
    EXPECT_FALSE(quantities->CanEditCell(Quantity(3), 2000));
    EXPECT_TRUE(quantities->CanEditCell(Quantity(3), 8));
    EXPECT_EQ(Quantity(5)->Text[0], QString());
}

} // namespace
