/*
 * Runs the editor's enumeration grids against a sample database: copying a list, typing item ids,
 * marking outdated translations, and showing and picking the lists that parameters use. The window
 * is opened before each test, and most tests then call its grid handlers directly with a grid, a
 * column and a row object. Results are read from the record objects under sysDB, from the file by
 * SQL, or from both. Tests that fill a model themselves set its Enum or EnumID first and call
 * Refresh before they read its rows.
 */
#include "EditorWindowFixture.h"

#include "controls/VuskColumn.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskListBox.h"
#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/EnumItemsInfoList.h"
#include "defeditor/model/EnumUsagesInfoList.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "platform/ui/Canvas.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// The sample's enumeration 3: items 0, 1 and 2 with texts 79, 84 and 85 in Dutch and English.
constexpr std::int32_t AlarmBits = 3;

class EditorEnumGrids : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since OpenWindow and the tests rely on what it prepares.
        EditorWindowFixture::SetUp();
        OpenWindow();
    }
    TEnumRecord* Enum(std::int32_t id) { return static_cast<TEnumRecord*>(sysDB->Enums->FindByID(id)); }
    // Each item as "id=text of language 1/text of language 2", in item order.
    QString ItemsOf(std::int32_t enumID)
    {
        // Outer joins keep an item that has no text in one of the languages. The ifnull is needed
        // because || in SQLite gives NULL as soon as one operand is NULL, which would lose the
        // whole string of that item.
        return Rows(QStringLiteral("SELECT e.ItemID || '=' || ifnull(d.Text, '') || '/' || ifnull(n.Text, '') "
                                   "FROM EnumItems e LEFT JOIN Texts d ON d.TextID = e.FK_TextID AND d.FK_LangID = 1 "
                                   "LEFT JOIN Texts n ON n.TextID = e.FK_TextID AND n.FK_LangID = 2 "
                                   "WHERE e.EnumID = %1 ORDER BY e.ItemID")
                        .arg(enumID))
            .join(QLatin1Char(','));
    }
    QString TextIDsOf(std::int32_t enumID)
    {
        return Table(QStringLiteral("SELECT FK_TextID FROM EnumItems WHERE EnumID = %1 ORDER BY ItemID").arg(enumID));
    }
    TVuskColumn* Column(TVuskDrawGrid* grid, int id) { return grid->FindColumnById(id); }
};

} // namespace

TEST_F(EditorEnumGrids, ACopyHasItsOwnItemsAndTexts)
{
    TEnumRecord* source = Enum(AlarmBits);
    source->SetKind(2);
    const QString before = ItemsOf(AlarmBits);
    const QString sourceTexts = TextIDsOf(AlarmBits);
    TEnumRecord* copy = window->CopyEnumList(source);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->ID, AlarmBits);
    EXPECT_EQ(copy->Kind, 2);
    EXPECT_TRUE(copy->Name.isEmpty());
    EXPECT_EQ(ItemsOf(copy->ID), before);
    // Items refer to their texts by number, so a number shared with the source would make an edit
    // in one list show up in the other. Table joins rows with "; ", which is undone here.
    const QStringList copyTexts = TextIDsOf(copy->ID).split(QStringLiteral("; "));
    ASSERT_EQ(copyTexts.size(), 3);
    for (const QString& id : copyTexts)
        EXPECT_FALSE(sourceTexts.contains(id)) << id.toStdString();

    // Changing the copy's text leaves the source's as it was.
    std::int32_t textID = copy->Item(0)->FK_TextID;
    ASSERT_TRUE(SaveLanguageText(*window->PrimaryTextList(), textID, QStringLiteral("Anders")));
    EXPECT_EQ(ItemsOf(AlarmBits), before);
    // Both outcomes count, because the primary text list can be of either language: with language
    // 1 the part before the slash changes, with language 2 the Dutch "Te hoog" stays and the part
    // after the slash changes.
    EXPECT_TRUE(ItemsOf(copy->ID).startsWith(QStringLiteral("0=Anders/")) ||
                ItemsOf(copy->ID).startsWith(QStringLiteral("0=Te hoog/Anders")))
        << ItemsOf(copy->ID).toStdString();

    // An empty list gives an empty list of its kind.
    TEnumRecord* empty = sysDB->Enums->CreateEnum();
    empty->SetKind(2);
    TEnumRecord* emptyCopy = window->CopyEnumList(empty);
    ASSERT_NE(emptyCopy, nullptr);
    EXPECT_EQ(emptyCopy->Items.Count(), 0);
    EXPECT_EQ(emptyCopy->Kind, 2);
}

TEST_F(EditorEnumGrids, ACopyThatFailsHalfWayLeavesNothingBehind)
{
    const QString texts = Table(QStringLiteral("SELECT count(*), max(TextID) FROM Texts"));
    const QString items = Table(QStringLiteral("SELECT count(*) FROM EnumItems"));
    const int enumerations = sysDB->Enums->Count();
    // Read ahead, because the trigger has to name the copy's number before the copy exists.
    const std::uint32_t nextID = sysDB->Enums->NextEnumID;
    // The file refuses the third item of the new list.
    sysDB->Database->ExecuteScript(
        QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON EnumItems WHEN NEW.EnumID = %1 AND NEW.ItemID = 2 "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(nextID));
    window->FParEnumItemsInfoList->Enum = Enum(AlarmBits);
    window->Kopieerdezelijst1Click();
    EXPECT_EQ(Table(QStringLiteral("SELECT count(*), max(TextID) FROM Texts")), texts);
    EXPECT_EQ(Table(QStringLiteral("SELECT count(*) FROM EnumItems")), items);
    EXPECT_EQ(sysDB->Enums->Count(), enumerations);
    // The number must be free again too, otherwise each failed copy would use one up.
    EXPECT_EQ(sysDB->Enums->NextEnumID, nextID);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("EnumItems"))) << shown[0].toStdString();
    EXPECT_EQ(window->lstEnums->Items().IndexOf(QString()), -1);

    // Once the file takes it, the copy is listed and picked.
    sysDB->Database->ExecuteScript(QStringLiteral("DROP TRIGGER refuse"));
    // The second run takes its source from the model again, so the failed run must have left Enum
    // on the source list. After success the same field holds the copy.
    window->Kopieerdezelijst1Click();
    auto* copy = static_cast<TEnumRecord*>(window->FParEnumItemsInfoList->Enum);
    ASSERT_NE(copy, Enum(AlarmBits));
    EXPECT_EQ(copy->Items.Count(), 3);
    EXPECT_GE(window->lstEnums->Items().IndexOfObject(copy), 0);
    EXPECT_EQ(window->cboEnumItems->Items().Objects(window->cboEnumItems->GetItemIndex()), copy);
}

TEST_F(EditorEnumGrids, ItemIDsOfABitSetTakeTheBitMark)
{
    TEnumItemsInfoList& items = *window->FEnumItemsInfoList;
    items.Enum = Enum(AlarmBits);
    items.Kind = 2;
    items.Refresh();
    ASSERT_EQ(items.Count(), 3);
    TVuskDrawGrid* grid = window->grdEnumItems;
    TEnumItemRow* row = items.ItemRow(0);
    TEnumItemRecord& item = TEnumItemsInfoList::ItemOf(*row);
    struct Case {
        const char* typed;
        std::int32_t pending;
    };
    // Another item's id, a negative one or one above 16 bits leaves the id as it was.
    const Case cases[] = {{"!3", 0x8003}, {"3", 3}, {"1", 3}, {"-4", 3}, {"70000", 3}, {"x", 0}};
    // The entries run in order on one row and build on each other. "!3" adds the mark to the
    // number, 0x8000 + 3 = 0x8003, "3" replaces that by 3, and the next three leave this 3
    // standing. "x" is not ignored like those: it comes out as 0.
    for (const Case& c : cases) {
        window->grdEnumItemsSetBoundEditText(grid, Column(grid, 1), row, QString::fromLatin1(c.typed));
        EXPECT_EQ(item.PendingItemID, c.pending) << c.typed;
    }
    // The same stored number, 32771 in decimal, reads "!3" under kind 2 and "32771" under kind 1,
    // so the mark depends on the model's Kind and not on the number alone.
    item.ID = 0x8003;
    QString shownID;
    window->grdEnumItemsGetBoundText(grid, Column(grid, 1), row, shownID);
    EXPECT_EQ(shownID, QStringLiteral("!3"));
    items.Kind = 1;
    window->grdEnumItemsGetBoundText(grid, Column(grid, 1), row, shownID);
    EXPECT_EQ(shownID, QString::number(0x8003));
}

TEST_F(EditorEnumGrids, ATranslationNeverStampedIsMarked)
{
    TEnumItemsInfoList& items = *window->FEnumItemsInfoList;
    items.Enum = Enum(AlarmBits);
    items.Refresh();
    TEnumItemRow* row = items.ItemRow(0);
    // The handler is called directly, so the column needs no grid, only its id. 2001 goes with
    // index 1 of Text and TextModified below.
    TVuskColumn column(nullptr);
    column.ColumnID = 2001;
    auto marked = [&] {
        QImage image(40, 16, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read and destroyed; a QImage
            // must not go away while a painter is active on it.
            QPainter painter(&image);
            ui::TCanvas canvas(painter);
            rtl::TRect rect(0, 0, 40, 16);
            bool defaultDraw = true;
            window->grdEnumItemsBoundDrawCell(window->grdEnumItems, &column, row, canvas, rect, {}, defaultDraw);
        }
        return image.pixelColor(1, 8) != QColor(Qt::white);
    };
    row->Text[1] = QStringLiteral("Too high");
    // The stamp of the translation is compared with that of the first text: 0 against 45000 is
    // marked, 45001 against 45000 is not, and 45001 against 45002 is marked again. A missing stamp
    // is thus the extreme case of a translation older than its source.
    row->TextModified[0] = 45000.0;
    row->TextModified[1] = 0.0;
    EXPECT_TRUE(marked());
    row->TextModified[1] = 45001.0;
    EXPECT_FALSE(marked());
    row->TextModified[0] = 45002.0;
    EXPECT_TRUE(marked());
}

TEST_F(EditorEnumGrids, UsagesNameTheirApplicationAndGroupOnTheFirstAndTheTopRow)
{
    // PE_BOOL_T serves a parameter of Algemeen and, with 33 given it too, two of Instellingen,
    // all of application 1. (Number 471 is a group that references name, not a list.)
    static_cast<TDefParameter*>(sysDB->Parameters->FindByID(33))->FK_EnumID = 1;
    // The parameter above was changed in memory and not saved, so the three usages counted below
    // come from the record objects, not from the file.
    TEnumUsagesInfoList& usages = *window->FEnumUsagesInfoList;
    usages.EnumID = 471;
    usages.Refresh();
    EXPECT_EQ(usages.Count(), 0);
    usages.EnumID = 1;
    usages.Refresh();
    TVuskDrawGrid* grid = window->grdEnumUsages;
    ASSERT_EQ(usages.Count(), 3);
    auto text = [&](int columnID, int index) {
        // Starting from a filled value shows that the handler itself empties the text of an inner
        // row, instead of leaving the value alone.
        QString value = QStringLiteral("before");
        window->grdEnumUsagesGetBoundText(grid, Column(grid, columnID), usages.UsageRow(index), value);
        return value;
    };
    // Looks for the first row that does not open a group. With one row in one group and two in the
    // other, this is row 1 if the pair sorts first and row 2 if it sorts last.
    int inner = 1;
    while (inner < usages.Count() && usages.UsageRow(inner)->ShowGroup)
        ++inner;
    ASSERT_LT(inner, usages.Count());
    grid->show();
    // Kept low so that a lower row can be scrolled to the top; the check on GetRowObject below
    // confirms that this worked.
    grid->resize(700, 3 * grid->DefaultRowHeight());
    grid->SetTopRow(grid->FixedRows());
    EXPECT_FALSE(text(1, 0).isEmpty());
    EXPECT_FALSE(text(2, 0).isEmpty());
    EXPECT_TRUE(text(1, inner).isEmpty());
    EXPECT_TRUE(text(2, inner).isEmpty());
    grid->SetTopRow(grid->FixedRows() + inner);
    ASSERT_EQ(grid->GetRowObject(grid->TopRow()), usages.UsageRow(inner));
    // The application is the same for all three rows, so row 0 can serve for comparison. The group
    // has to come from the row just before, which opens the group that the inner row belongs to.
    EXPECT_EQ(text(1, inner), text(1, 0));
    EXPECT_EQ(text(2, inner), text(2, inner - 1));
}

TEST_F(EditorEnumGrids, TheUsageListCellPicksTheEnumerationAndItsItems)
{
    TEnumUsagesInfoList& usages = *window->FEnumUsagesInfoList;
    usages.EnumID = 2;
    usages.Refresh();
    TEnumUsageRow* row = usages.UsageRow(0);
    TDefParameter& parameter = TEnumUsagesInfoList::ParameterOf(*row);
    // With an empty selection no item is excluded, so the picker must come up with every row
    // ticked.
    parameter.EnumSelection.clear();
    TVuskDrawGrid* grid = window->grdEnumUsages;
    QString value;
    // Asking for the edit text also fills the picker with the row's enumeration, which is what the
    // checks below look at.
    window->grdEnumUsagesGetBoundEditText(grid, Column(grid, 6), row, value);
    TEnumItemsInfoList& picker = *window->FParEnumItemsInfoList;
    ASSERT_EQ(picker.Enum, Enum(2));
    ASSERT_GT(picker.Count(), 1);
    EXPECT_FALSE(picker.AllSelected);
    for (int i = 0; i < picker.Count(); ++i)
        EXPECT_TRUE(picker.ItemRow(i)->Selected);

    picker.ItemRow(0)->Selected = false;
    // The text goes back unchanged; the new selection comes from the ticks in the picker. One row
    // is unticked, so one entry fewer than there are rows is stored, and the count checked above
    // guarantees that at least one remains.
    window->grdEnumUsagesSetBoundEditText(grid, Column(grid, 6), row, value);
    EXPECT_EQ(parameter.FK_EnumID, 2);
    EXPECT_EQ(static_cast<int>(parameter.EnumSelection.size()), picker.Count() - 1);
    EXPECT_EQ(row->EnumName, Enum(2)->ItemsText);
    EXPECT_TRUE(grid->RowModified());
}
