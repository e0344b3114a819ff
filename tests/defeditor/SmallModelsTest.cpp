/*
 * Drives two small list models through the grid and editor that the fixture opens on a test
 * database. A test names its SQL and grid columns, builds the model on that grid and fills it by
 * Refresh or Load. Edits then go through the grid, so that edit state, posting and the stored rows
 * can be checked together. Dialogs are answered by a runner that is shared state and has to be
 * cleared after a test.
 */
#include "EditorGridFixture.h"

#include "app/core/MessageDialogs.h"
#include "defeditor/model/ColorValuesInfoList.h"
#include "defeditor/model/FlaggedRow.h"
#include "defeditor/model/GroupSelectorInfoList.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefGroup.h"
#include "platform/ui/Canvas.h"

#include <QColorDialog>

namespace {

// A named colour (red, place 7) and one with a colour of its own (place 2); groups 12 and 40.
const char* ColourRows =
    "INSERT INTO ColorValues VALUES (1, 1.0, 1.0, 60, 31, 7, 0), (2, 1.0, 1.0, 0, -1, 2, 65280);"
    "INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID) VALUES"
    " (12, 1.0, 1.0, 'a', 5, 60), (40, 1.0, 1.0, 'b', 5, 61);";

class SmallModelsTest : public EditorGridFixture {
protected:
    void TearDown() override
    {
        // The runner outlives the test object, so an answer left here would also serve the dialogs
        // of later tests.
        SetDialogRunner({});
        EditorGridFixture::TearDown();
    }
    // The colour dialog answers with `colour`.
    void Choose(QColor colour)
    {
        // A colour dialog has its colour set before the runner returns; any other dialog is simply
        // answered with OK.
        SetDialogRunner([colour](QDialog& dialog) {
            if (auto* chooser = qobject_cast<QColorDialog*>(&dialog))
                chooser->setCurrentColor(colour);
            return mrOk;
        });
    }
};

TEST_F(SmallModelsTest, ColourValuesTakeTheNextPlaceAndTheChosenColour)
{
    OpenWithGrid({ColourRows}, {{110, "ID"}, {2000, "Name"}, {1, "Colour"}, {2, "Order"}});
    TColorValuesInfoList model(grid.get(), editor.get());
    model.Refresh();
    ASSERT_EQ(model.Count(), 2);
    ASSERT_TRUE(model.NewItem(true, -1));
    // The highest place in use is 7, so the new row gets 7 + 1 = 8, although there are just two
    // rows.
    EXPECT_EQ(TColorValuesInfoList::ColorValueOf(*model.RowAt(2)).SortIndex, 8);
    // Drops the unsaved new row, so that rows 0 and 1 are the stored ones again.
    model.Clear();
    model.Refresh();

    TRecordRow* red = model.RowAt(0);
    TDefColorValue& redValue = TColorValuesInfoList::ColorValueOf(*red);
    // Choosing the colour the row already has must not start an edit, and the name's value 31
    // stays.
    Choose(ui::ToQColor(redValue.GetColor()));
    model.ChooseColor(red);
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(redValue.ColorValue, 31);

    // A colour value with a colour of its own keeps its word; only that colour changes.
    TRecordRow* own = model.RowAt(1);
    TDefColorValue& ownValue = TColorValuesInfoList::ColorValueOf(*own);
    Choose(QColor(0, 0, 255));
    model.ChooseColor(own);
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_TRUE(grid->RowModified());
    // The low 16 bits are read as a signed number, in which the stored word is -1.
    EXPECT_EQ(static_cast<std::int16_t>(ownValue.ColorValue), -1);
    EXPECT_EQ(ownValue.CustomColor, static_cast<std::int32_t>(ui::FromQColor(QColor(0, 0, 255))));
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Rows("SELECT CustomColor FROM ColorValues WHERE ColorValueID = 2"),
              QStringList{QString::number(ownValue.CustomColor)});
}

TEST_F(SmallModelsTest, WithoutTheColourTableANameIsOnlyCached)
{
    OpenWithGrid({"DROP TABLE ColorValues;"}, {{110, "ID"}, {2000, "Name"}});
    TColorValuesInfoList model(grid.get(), editor.get());
    model.Refresh();
    ASSERT_GT(model.Count(), 0);
    TRecordRow* row = model.RowAt(0);
    const TDefColorValue& colour = TColorValuesInfoList::ColorValueOf(*row);
    const QStringList texts = Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID");
    // With no table to store the name in, the post still succeeds: the text lives on the row and
    // no text id or Texts record is made.
    EditAndPost(0, [&] { model.SetLanguageText(*row, 2000, QStringLiteral("Sea green")); });
    EXPECT_EQ(colour.Text, QStringLiteral("Sea green"));
    EXPECT_EQ(row->TextModified[0], 700.0);
    EXPECT_EQ(colour.FK_TextID, 0);
    EXPECT_EQ(Rows("SELECT * FROM Texts ORDER BY TextID, FK_LangID"), texts);
}

TEST_F(SmallModelsTest, TheGroupSelectorMarksGroupsChosenTwiceAndNeedsAGroup)
{
    OpenWithGrid({ColourRows}, {{1, "Offset"}, {2, "Group"}, {3, "Caption"}});
    TGroupSelectorInfoList model(grid.get(), editor.get());
    // Group 12 comes twice, so rows 0 and 2 are marked. No group 77 exists: its row stays, with a
    // null group and no mark.
    model.Load({12, 40, 12, 77});
    ASSERT_EQ(model.Count(), 4);
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*model.RowAt(1))->ID, 40);
    EXPECT_EQ(TGroupSelectorInfoList::GroupOf(*model.RowAt(3)), nullptr);
    const std::uint8_t marks[] = {TFlaggedRow::DuplicateFlag, 0, TFlaggedRow::DuplicateFlag, 0};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(model.SelectorRow(i)->ShownFlags[0], marks[i]) << i;

    // A new row without a group is refused by Post. The same row passes once group 40 is set.
    grid->NewRow(true);
    grid->SetRowModified(true);
    EXPECT_FALSE(grid->Post());
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(grid->Row()));
    TGroupSelectorInfoList::SetGroup(*row, static_cast<TDefGroup*>(sysDB->Groups->FindByID(40)));
    EXPECT_TRUE(grid->Post());
    // Group 40 now stands in row 1 and in the new row, so row 1, unmarked before, gets the flag.
    model.MarkDuplicates();
    EXPECT_EQ(model.SelectorRow(1)->ShownFlags[0], TFlaggedRow::DuplicateFlag);
}

} // namespace
