/*
 * Edits alarm rows through a grid and its list model and checks what reaches the columns, the rows
 * and the database. The set-up builds the editor, the grid with its columns and then the model,
 * whose refresh fills the rows. A test starts an edit through the grid's edit state, changes texts
 * through the model, and posts or cancels through the grid. Results are read back both from the
 * row objects and with SQL, since the two must agree after a post.
 */
#include "AlarmTestModel.h"
#include "DefEditorFixture.h"

#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "tests/support/AnsweredQuestions.h"
#include "defeditor/model/DefinitionTexts.h"


namespace {

class GridListBaseTest : public DefEditorFixture {
protected:
    void SetUp() override
    {
        // A fixed clock makes new stamps recognisable: whatever is written during a test carries
        // 700.0, while the seeded texts carry 11.0.
        rtl::SetClock([] { return 700.0; });
        Open();
        // The array maps slots to languages: slot 0 shows language 2, slot 1 language 1 and slot 2
        // language 3. That is why Text[1] is 'Hoog' while SQL ordered by FK_LangID lists 'Hoog'
        // first.
        editor = std::make_unique<TestEditor>(sysDB->Database.get(), std::array<std::int32_t, 5>{2, 1, 3, 4, 5}, 1);
        grid = std::make_unique<TVuskDrawGrid>(nullptr);
        grid->resize(600, 200);
        grid->SetOptions(grid->Options() + ui::TGridOptions{ui::goEditing});
        AddColumn(1, QStringLiteral("Code"));
        // 2000 and 2100 are the base ids of the text and memo columns; the copy for slot n gets
        // the base id plus n, so 2002 is the text in slot 2.
        AddColumn(2000, QStringLiteral("Text"))->SetWidth(140);
        AddColumn(2100, QStringLiteral("Memo"));
        AddColumn(18, QStringLiteral("Level"));
        // Sorting by the caption column puts 'High' before 'Low'; the row numbers used in the
        // tests depend on it.
        grid->SetSortColumn(grid->Columns().GetItem(1));
        model = std::make_unique<AlarmTestModel>(grid.get(), editor.get());
        model->Refresh();
    }
    void TearDown() override
    {
        // The model was given raw pointers to the grid and the editor, so it goes first; the
        // editor in turn points into the database that the base fixture closes.
        model.reset();
        grid.reset();
        editor.reset();
        // The clock is shared by the whole process and would otherwise stay at 700.0 for later
        // tests.
        rtl::SetClock({});
        DefEditorFixture::TearDown();
    }

    TVuskColumn* AddColumn(int id, const QString& caption)
    {
        TVuskColumn* column = grid->Columns().Add();
        column->ColumnID = id;
        column->SetCaption(caption);
        return column;
    }

    QList<int> ColumnIDs() const
    {
        QList<int> ids;
        for (int i = 0; i < grid->Columns().Count(); ++i)
            ids << grid->Columns().GetItem(i)->ColumnID;
        return ids;
    }

    QStringList Captions() const
    {
        QStringList texts;
        for (int i = 0; i < model->Count(); ++i)
            texts << model->RowAt(i)->Text[0];
        return texts;
    }

    std::unique_ptr<TestEditor> editor;
    std::unique_ptr<TVuskDrawGrid> grid;
    std::unique_ptr<AlarmTestModel> model;
};

TEST_F(GridListBaseTest, LanguageColumnsFollowTheLanguageCount)
{
    EXPECT_EQ(Captions(), (QStringList{"High", "Low"}));
    model->SetLanguageCount(3);
    EXPECT_EQ(ColumnIDs(), (QList<int>{1, 2000, 2001, 2002, 2100, 2101, 2102, 18}));
    // Index 3 is column 2002, the second copy, so caption and width must carry over to every copy
    // and not just to the first.
    TVuskColumn* clone = grid->Columns().GetItem(3);
    EXPECT_EQ(clone->Caption(), QStringLiteral("Text"));
    EXPECT_EQ(clone->Width(), 140);
    EXPECT_EQ(model->RowAt(0)->Text[1], QStringLiteral("Hoog"));
    EXPECT_EQ(model->RowAt(0)->Text[2], QStringLiteral("Hoch"));
    EXPECT_EQ(model->RowAt(0)->Memo[2], QStringLiteral("eins"));
    EXPECT_EQ(model->RowAt(0)->TextModified[2], 11.0);

    model->SetLanguageCount(1);
    EXPECT_EQ(ColumnIDs(), (QList<int>{1, 2000, 2100, 18}));

    // A base column at the end still gets its copies; a grid without memo column keeps its
    // columns; only 2000..2004 name a language.
    grid->Columns().Delete(3);
    // The column at index 3 went first, so index 2 still means the memo column; columns 1 and 2000
    // remain.
    grid->Columns().Delete(2);
    model->SetLanguageCount(2);
    EXPECT_EQ(ColumnIDs(), (QList<int>{1, 2000, 2001}));
    // A preset value shows that the call leaves its output alone for a column that is not a
    // language.
    QString text = QStringLiteral("given");
    model->GetLanguageText(*model->RowAt(0), 18, text);
    EXPECT_EQ(text, QStringLiteral("given"));
    const auto texts = model->RowAt(0)->Text;
    EXPECT_FALSE(model->SetLanguageText(*model->RowAt(0), 2005, QStringLiteral("x")));
    EXPECT_FALSE(model->SetLanguageText(*model->RowAt(0), 18, QStringLiteral("x")));
    EXPECT_TRUE(model->RowAt(0)->Text == texts);
}

TEST_F(GridListBaseTest, PostingWritesChangedTextsThenTheRecordAndReplacesTheRow)
{
    model->SetLanguageCount(2);
    TRecordRow* high = model->RowAt(0);
    grid->SetRow(grid->FixedRows());
    // State 1 is an edit of an existing row; further tests see 2 for a new row and 0 once nothing
    // is being edited.
    grid->SetEditState(1);
    // Unchanged texts: only the record is written.
    ASSERT_TRUE(grid->PostRow(grid->Row()));
    // quote() returns the stamp as an SQL literal, so a real keeps its '.0' in the comparison.
    EXPECT_EQ(Rows("SELECT quote(Stamp) FROM Texts WHERE TextID = 60 ORDER BY FK_LangID"),
              (QStringList{"11.0", "11.0", "11.0"}));
    EXPECT_EQ(Rows("SELECT quote(Modified) FROM Alarms WHERE ID = 1"), QStringList{"700.0"});
    grid->SetEditState(3);

    // A caption that sorts later: stored in its language, cached, and the row one place on.
    grid->SetEditState(1);
    ASSERT_TRUE(model->SetLanguageText(*high, 2000, QStringLiteral("Very high")));
    // The stamp is set as soon as the text changes, before anything is posted.
    EXPECT_EQ(high->TextModified[0], 700.0);
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 60 ORDER BY FK_LangID"),
              (QStringList{"Hoog", "Very high", "Hoch"}));
    EXPECT_EQ(AlarmTestModel::Alarm(high).Text, QStringLiteral("Very high"));
    EXPECT_EQ(Captions(), (QStringList{"Low", "Very high"}));
    // The row object survives the re-sort and the grid's current row follows it from first to
    // second place.
    EXPECT_EQ(grid->GetRowObject(grid->Row()), high);

    // Cancel puts record and texts back.
    grid->SetEditState(1);
    AlarmTestModel::Alarm(high).Level = 4;
    model->SetLanguageText(*high, 2001, QStringLiteral("weg"));
    grid->CancelEdit();
    EXPECT_EQ(high->Text[1], QStringLiteral("Hoog"));
    EXPECT_EQ(AlarmTestModel::Alarm(high).AlarmCode, 1);
}

TEST_F(GridListBaseTest, ANewRowGetsTextIdsEvenWhenEmptyAndARefusalKeepsTheEdit)
{
    // An edit leaves its texts in the edit copy; a new row must not be compared with them.
    model->SetLanguageCount(2);
    grid->SetRow(grid->FixedRows());
    grid->SetEditState(1);
    grid->CancelEdit();
    grid->NewRow(true);
    ASSERT_EQ(grid->EditState(), 2);
    auto* row = static_cast<TRecordRow*>(grid->GetRowObject(grid->Row()));
    ASSERT_NE(row, nullptr);
    // 'Hoog' is also what the cancelled edit of the first row had in slot 1. Compared with that
    // leftover, the text would look unchanged and never be stored.
    model->SetLanguageText(*row, 2001, QStringLiteral("Hoog"));
    grid->SetRowModified(true);
    ASSERT_TRUE(grid->Post());
    TDefAlarm& alarm = AlarmTestModel::Alarm(row);
    // Texts 60 and 61 belong to the two seeded rows, so the new row gets 62. It gets a memo id
    // too, although no memo was typed.
    EXPECT_EQ(alarm.FK_TextID, 62);
    EXPECT_EQ(alarm.FK_MemoID, 41);
    // The empty caption still made the text id; the language typed into is stored too.
    EXPECT_EQ(Rows("SELECT FK_LangID, Text FROM Texts WHERE TextID = 62 ORDER BY FK_LangID"),
              (QStringList{"1|Hoog", "2|"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_AppID, FK_TextID FROM Alarms WHERE ID = %1").arg(alarm.ID)),
              QStringList{"5|62"});
    EXPECT_EQ(model->Count(), 3);

    // From here writes fail, so the post must report false and keep both the edit state and the
    // typed text.
    sysDB->Database->ReadOnly = true;
    grid->SetRow(grid->FixedRows());
    grid->SetEditState(1);
    model->SetLanguageText(*model->RowAt(0), 2000, QStringLiteral("nope"));
    grid->SetRowModified(true);
    EXPECT_FALSE(grid->Post());
    EXPECT_EQ(grid->EditState(), 1);
    EXPECT_EQ(model->RowAt(0)->Text[0], QStringLiteral("nope"));
}

TEST_F(GridListBaseTest, CopyingALanguageColumnPostsAtOnce)
{
    model->SetLanguageCount(2);
    TRecordRow* low = model->RowAt(1);
    model->CopyLanguageColumn(low, 2000, 2001);
    EXPECT_EQ(grid->EditState(), 0);
    EXPECT_EQ(Rows("SELECT Text FROM Texts WHERE TextID = 61 ORDER BY FK_LangID"), (QStringList{"Low", "Low"}));
    // The text list behind slot 1 has to change along with the table, or later lookups would
    // return the old text.
    EXPECT_EQ(LookupText(*editor->EditorTextList(1), 61), QStringLiteral("Low"));
}

TEST_F(GridListBaseTest, AReloadedLanguageResortsAndADeleteNeedsTheDatabase)
{
    // Slot 0 switches to language 3, which lacks text 61: that row now sorts first.
    editor->EditorTextList(0)->SetLanguage(3);
    model->ReloadLanguage(0);
    EXPECT_EQ(Captions(), (QStringList{"", "Hoch"}));

    TAnsweredQuestions questions(mrNo);
    // Row 0 is now the alarm with text 61, formerly 'Low', so the deletes below aim at that one
    // and alarm 1 is left over.
    EXPECT_FALSE(model->DeleteItem(model->RowAt(0)));
    EXPECT_EQ(model->Count(), 2) << "No keeps it";
    questions.Answer = mrYes;
    sysDB->Database->ReadOnly = true;
    // The answer is yes but the database refuses, so the row must stay in the model as well.
    EXPECT_FALSE(model->DeleteItem(model->RowAt(0)));
    EXPECT_EQ(model->Count(), 2);
    sysDB->Database->ReadOnly = false;
    ASSERT_TRUE(model->DeleteItem(model->RowAt(0)));
    EXPECT_EQ(questions.Asked.size(), 3) << "each delete asked";
    EXPECT_EQ(Captions(), QStringList{"Hoch"});
    EXPECT_EQ(Rows("SELECT ID FROM Alarms WHERE FK_AppID = 5"), QStringList{"1"});
}

TEST_F(GridListBaseTest, TableChangesRebuildOnlyWhileBrowsingAndAnEmptyModelInvitesANewLine)
{
    const int before = model->refreshes;
    grid->SetRow(grid->FixedRows());
    grid->SetEditState(1);
    SysDB->Alarms->ItemChanged();
    EXPECT_EQ(model->refreshes, before);
    grid->CancelEdit();
    SysDB->Alarms->ItemChanged();
    // Exactly one refresh more: the change ignored during the edit is not made up for when the
    // edit is cancelled.
    EXPECT_EQ(model->refreshes, before + 1);

    EXPECT_FALSE(grid->ShowClickNewLine());
    model->Clear();
    EXPECT_TRUE(grid->ShowClickNewLine());
    // The new line itself takes the place of the invitation; cancelling removes the line, and the
    // invitation returns.
    grid->NewRow(true);
    EXPECT_FALSE(grid->ShowClickNewLine());
    grid->CancelEdit();
    EXPECT_EQ(model->Count(), 0);
    EXPECT_TRUE(grid->ShowClickNewLine());
}

} // namespace
