/*
 * Drives the table editor through the real main form and then reads the settings database to see
 * what was stored. The fixture swaps in the real editor class, opens the editor from its menu
 * action and keeps a pointer to it. The test then picks a table in the explorer tree, finds a row
 * by its displayed text and sends mouse and key events to the grid. Edits are written when the row
 * is left, so a Down or Up key comes before the queries that check them.
 */
#include "MainWindowFixtures.h"

#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/VuskTreeView.h"
#include "app/mainwindow/MainForm.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/AppSetupKinds.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/SysDB.h"
#include "platform/db/Query.h"
#include "tests/support/EventPump.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>

// The colour values and parameter codes as a service engineer reaches them: the Database menu in
// management mode, the table's node in the explorer, a click or a space on the box, the row left.
class EditorTableGridsRoad : public MainWindowFixture {
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // The view class registered so far has to be saved before RegisterAppSetupKinds runs,
        // since TearDown puts it back for the other tests in the process.
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            standIn = entry->ViewClass;
        RegisterAppSetupKinds();
        editorsession::DebugColumns = false;
        MakeForm();
        form->resize(1200, 800);
        AddServerNode(0x10100)->Session()->AutoConnect = false;
        form->show();
        QApplication::setActiveWindow(form.get());
        // Management mode is set before the menu action is triggered, because the editor is to be
        // opened in that mode.
        CurrentUserSettings.DefaultMgmtMode = true;
        form->Applicatiesetup2->trigger();
        // The action hands back no pointer, so the editor is looked up among the MDI windows by
        // its dynamic type.
        for (QMdiSubWindow* window : form->MdiArea->subWindowList())
            if (auto* found = dynamic_cast<TfrmAppSetup*>(window->widget()))
                editor = found;
        // A fatal failure here makes GoogleTest skip the test body, which uses editor without
        // further checks.
        ASSERT_NE(editor, nullptr);
        editor->parentWidget()->showMaximized();
        PumpFor(50);
    }
    void TearDown() override
    {
        // The form goes first, while the class it opened is still registered; editor dangles from
        // here on.
        form.reset();
        if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmAppSetup::ViewID))
            entry->ViewClass = standIn;
        MainWindowFixture::TearDown();
    }

    // Selects the table node of this caption in the explorer as the user does.
    void OpenTable(const char* caption)
    {
        TBaseNode* tables = editor->FRootTables;
        for (int i = 0; i < tables->Children->Count(); ++i)
            if (TBaseNode* node = tables->Children->GetNode(i); node->Caption == QString::fromUtf8(caption)) {
                // The parent is expanded before its child becomes the current item, as a user
                // would have to do to reach it.
                tables->GetTreeNode()->setExpanded(true);
                form->ExplorerTree()->setCurrentItem(node->GetTreeNode());
                PumpFor(20);
                return;
            }
        FAIL() << caption;
    }
    // Asks the grid's own text callback for each row, so the match is on what the cell shows, not
    // on a record field. The search begins below the fixed rows and gives -1 when nothing matches,
    // which the callers rule out by requiring a row above 0.
    static int RowOf(TVuskDrawGrid* grid, int column, const char* text)
    {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r) {
            QString value;
            grid->OnGetBoundText(grid, grid->FindColumnById(column), grid->GetRowObject(r), value);
            if (value == QString::fromUtf8(text))
                return r;
        }
        return -1;
    }
    static void Click(TVuskDrawGrid* grid, int columnID, int row)
    {
        // CellRect counts visible columns by position while the tests name columns by ID, hence
        // the translation. The click lands in the middle of the cell.
        const rtl::TRect cell = grid->CellRect(grid->IndexOfVisibleColumnId(columnID), row);
        const QPoint at((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, grid->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(grid->viewport(), &release);
    }
    // Keys go to the grid itself, whereas mouse events go to its viewport, whose coordinates
    // CellRect is used with.
    static void Key(TVuskDrawGrid* grid, Qt::Key key, const QString& text = {})
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(grid, &press);
    }
    // Queries the database instead of the grid, so an edit still pending in the grid does not
    // count. A result without rows gives a null string.
    QString Stored(const QString& sql) const
    {
        db::TQuery query(SysDB->Database.get());
        query.SQL = sql;
        query.Open();
        return query.Eof() ? QString() : query.Fields(0).AsString();
    }

    TViewClass standIn;
    TfrmAppSetup* editor = nullptr;
};

TEST_F(EditorTableGridsRoad, AColourIsMadeCustomAndACodeSwitchedOffFromTheExplorer)
{
    OpenTable("Kleuren");
    TVuskDrawGrid* colours = editor->grdColorValues;
    ASSERT_TRUE(colours->isVisible());
    const int green = RowOf(colours, 110, "2");
    ASSERT_GT(green, 0);
    // The sample's green is custom: off by a click, on again by the space bar, each stored when
    // the row is left.
    Click(colours, 3, green);
    // Leaving the row stores the click: ColorValue becomes 992. Up then returns to the same row
    // for the space bar.
    Key(colours, Qt::Key_Down);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = 2")), "992");
    Key(colours, Qt::Key_Up);
    Key(colours, Qt::Key_Space, QStringLiteral(" "));
    // The space bar only starts an edit, state 1; the following Down stores it and brings the
    // state back to 0. ColorValue is then 32770 and CustomColor holds 63488.
    EXPECT_EQ(colours->EditState(), 1);
    Key(colours, Qt::Key_Down);
    EXPECT_EQ(colours->EditState(), 0);
    EXPECT_EQ(Stored(QStringLiteral("SELECT ColorValue FROM ColorValues WHERE ColorValueID = 2")), "32770");
    EXPECT_EQ(Stored(QStringLiteral("SELECT CustomColor FROM ColorValues WHERE ColorValueID = 2")), "63488");

    OpenTable("ParCodes");
    TVuskDrawGrid* codes = editor->grdParCodes;
    ASSERT_TRUE(codes->isVisible());
    const int manual = RowOf(codes, 2, "PC_MANUAL");
    ASSERT_GT(manual, 0);
    Click(codes, 3, manual);
    Key(codes, Qt::Key_Down);
    EXPECT_EQ(Stored(QStringLiteral("SELECT Enabled FROM DefParCodes WHERE Name = 'PC_MANUAL'")), "0");
}
