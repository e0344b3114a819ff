// The deletes a service engineer reaches by one key or one menu item on the demo installation: a
// site in the set-up window's system tables and an application in the definitions editor. Each
// asks first, naming what goes; no sends nothing and deletes nothing, yes deletes the one record
// named. A plain Delete in the system tables empties no cell.
#include "tests/app/OperatorRoadFixture.h"

#include "app/core/MessageDialogs.h"
#include "client/SitesList.h"
#include "controls/VuskToolbar.h"
#include "defeditor/model/AppInfoList.h"
#include "tests/support/LeftClick.h"
#include "tests/support/QueryRows.h"
#include "tests/support/RightClick.h"
#include "users/FrameSystemTables.h"
#include "users/SystemTableInfoList.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>

namespace {

class DeleteQuestionRoad : public OperatorRoad {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        OperatorRoad::TearDown();
    }
    // Every question is noted as "title|text" and answered with `answer`.
    void NoteQuestions()
    {
        SetDialogRunner([this](QDialog& dialog) {
            const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            asked << dialog.windowTitle() + QLatin1Char('|') + (label ? label->text() : box ? box->text() : QString());
            return answer;
        });
    }
    // Where the grid's keys go: its open editor, else the grid.
    static QWidget* KeysOf(TVuskDrawGrid* grid)
    {
        QWidget* editor = grid->GetInplaceEditor();
        return grid->EditorMode() && editor && editor->isVisible() ? editor : static_cast<QWidget*>(grid);
    }
    static void Press(TVuskDrawGrid* grid, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, modifiers, text);
            QApplication::sendEvent(KeysOf(grid), &event);
        }
    }
    // The key as the X keyboard sends it, with the DEL character as its text.
    static void PressDelete(TVuskDrawGrid* grid, Qt::KeyboardModifiers modifiers)
    {
        Press(grid, Qt::Key_Delete, modifiers, QString(QChar(0x7f)));
    }
    // The writes ('t'6) or deletes ('t'7) of the sites table the server received.
    std::size_t SiteFrames(char code) const
    {
        std::size_t count = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', code))
            if ((fake::U32At(f.payload, 6) & 0xFFFF) == TSitesList::SitesTableID ||
                (fake::U32At(f.payload, 2) & 0xFFFF) == TSitesList::SitesTableID)
                ++count;
        return count;
    }

    QStringList asked;
    int answer = mrNo;
};

} // namespace

TEST_F(DeleteQuestionRoad, CtrlDeleteOnASiteAsksNamingItAndDeletesItOnlyOnYes)
{
    if (TViewerObjectDef* entry = FindViewerObjectDef(TfrmSystemSetup2::ViewID))
        standIns.emplace_back(TfrmSystemSetup2::ViewID, entry->ViewClass);
    RegisterSystemSetupView();
    TNodeServer* node = LoggedInAtTheExplorer(TypeServiceAndLogIn);
    ASSERT_NE(node, nullptr);
    TVuskClient* session = node->Session();
    TfrmSystemTables* page = SitesOfTheSetupWindow(node);
    ASSERT_NE(page, nullptr) << "the set-up window's system tables listing the demo's two sites";
    TVuskDrawGrid* grid = page->grdSites;
    EXPECT_EQ(grid->Columns().GetItem(grid->IndexOfVisibleColumnId(2))->Caption(), QStringLiteral("Name"))
        << "the columns are headed by the server's field names";
    NoteQuestions();
    server.ClearReceived();

    // A plain Delete on the picked Name cell opens no editor and empties nothing. A second click
    // opens the editor with the name selected, where Delete clears it as in any text field;
    // Escape gives the name back and nothing is stored.
    // The page opens on Noord's name: a click on it would open its editor, so the engineer picks
    // it coming from Zuid.
    ClickName(page, QStringLiteral("Zuid"));
    ClickName(page, QStringLiteral("Noord"));
    ASSERT_FALSE(grid->EditorMode());
    PressDelete(grid, Qt::NoModifier);
    EXPECT_FALSE(grid->EditorMode()) << "a Delete opened the cell's editor";
    EXPECT_EQ(grid->EditState(), 0);
    ClickName(page, QStringLiteral("Noord"));
    ASSERT_TRUE(grid->EditorMode()) << "a click on the picked cell opens its editor";
    ASSERT_EQ(grid->GetInplaceEditor()->text(), QStringLiteral("Noord"));
    PressDelete(grid, Qt::NoModifier);
    EXPECT_TRUE(grid->GetInplaceEditor()->text().isEmpty());
    // Escape closes the editor, a second one cancels the row's edit.
    for (int i = 0; i < 2 && (grid->EditorMode() || grid->EditState() != 0); ++i)
        Press(grid, Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    EXPECT_EQ(grid->EditState(), 0);
    server.Barrier();
    PumpFor(50);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(static_cast<TSiteRecord*>(page->SitesList->CellAt(0)->Record)->Name, QStringLiteral("Noord"));
    EXPECT_EQ(static_cast<TSiteRecord*>(session->Tables->Sites->FindByID(2))->Name, QStringLiteral("Noord"));
    EXPECT_EQ(SiteFrames(6), 0u) << "a site written";
    EXPECT_TRUE(asked.isEmpty()) << asked.join(QLatin1Char('/')).toStdString();

    // Ctrl+Delete on Zuid: the question names the site and its table; No sends nothing.
    const TSiteRecord* zuid = nullptr;
    for (int i = 0; i < session->Tables->Sites->Count(); ++i)
        if (auto* site = static_cast<TSiteRecord*>(session->Tables->Sites->RecordAt(i)); site->Name == QStringLiteral("Zuid"))
            zuid = site;
    ASSERT_NE(zuid, nullptr);
    const QString question = CoreText(10113) + QLatin1Char('|') +
                             CoreText(28780).arg(QStringLiteral("%1 \"Zuid\"").arg(zuid->RecordID()), QStringLiteral("Sites"));
    EXPECT_TRUE(question.contains(QStringLiteral("\"Zuid\" uit de tabel Sites"))) << question.toStdString();
    ClickName(page, QStringLiteral("Zuid"));
    PressDelete(grid, Qt::ControlModifier);
    Grab("system-tables-delete-asked");
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(SiteFrames(7), 0u) << "a delete sent on No";
    EXPECT_EQ(page->SitesList->Count(), 2);
    EXPECT_EQ(session->Tables->Sites->Count(), 2);
    EXPECT_EQ(grid->RowCount(), grid->FixedRows() + 2);

    // Again, Yes, with Zuid picked by its ID cell, a fixed cell, while Noord was current: one
    // delete of that one site, its row gone, the other kept and no editor open.
    asked.clear();
    answer = mrYes;
    ClickName(page, QStringLiteral("Noord"));
    ClickName(page, QStringLiteral("Zuid"), 0);
    Grab("system-tables-zuid-picked-by-its-id");
    PressDelete(grid, Qt::ControlModifier);
    ASSERT_TRUE(PumpUntil([&] { return session->Tables->Sites->Count() == 1; }, 5000)) << "the site deleted";
    server.Barrier();
    PumpFor(50);
    EXPECT_EQ(asked, QStringList{question});
    EXPECT_EQ(SiteFrames(7), 1u);
    ASSERT_EQ(page->SitesList->Count(), 1);
    EXPECT_EQ(static_cast<TSiteRecord*>(page->SitesList->CellAt(0)->Record)->Name, QStringLiteral("Noord"));
    EXPECT_EQ(grid->RowCount(), grid->FixedRows() + 1);
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_EQ(grid->EditState(), 0);
    Grab("system-tables-site-deleted");
}

TEST_F(DeleteQuestionRoad, AnApplicationGoesOnlyAfterTheQuestionAndOneHeldAsASubApplicationStays)
{
    TfrmAppSetup* editor = nullptr;
    ASSERT_NO_FATAL_FAILURE(OpenEditorInManagementMode(editor));
    ASSERT_NO_FATAL_FAILURE(TerminalsKnown());
    TVuskTreeView* tree = form->ExplorerTree();
    tree->setCurrentItem(editor->FRootApplications->GetTreeNode());
    ASSERT_TRUE(PumpUntil([&] { return editor->grdApplications->isVisible(); }, 5000)) << "the applications grid";
    TVuskDrawGrid* grid = editor->grdApplications;
    auto* model = static_cast<TAppInfoList*>(grid->DataList());
    const auto rowOf = [&](const QString& name) {
        for (int i = 0; i < model->Count(); ++i)
            if (TAppInfoList::ApplicationOf(*model->RowAt(i)).Caption == name)
                return i + grid->FixedRows();
        return -1;
    };
    const auto present = [&](const QString& name) {
        for (int i = 0; i < SysDB->Applications->Count(); ++i)
            if (static_cast<TDefApplication*>(SysDB->Applications->Get(i))->Caption == name)
                return true;
        return false;
    };
    const auto groupsOf = [](std::int32_t appID) {
        int count = 0;
        for (int i = 0; i < SysDB->AppGroups->Count(); ++i)
            count += static_cast<TDefAppGroup*>(SysDB->AppGroups->Get(i))->FK_AppID == appID ? 1 : 0;
        return count;
    };
    const auto nameCell = [&](const QString& name) {
        return grid->CellRect(grid->IndexOfVisibleColumnId(2000), rowOf(name));
    };
    // The key: a click on the application's name (or its fixed marker cell), then Ctrl+Delete.
    const auto byKeyOn = [&](const QString& name, bool fixedCell) {
        grid->setFocus();
        ASSERT_GT(grid->FixedCols(), 0);
        ClickMiddleOf(grid->viewport(), fixedCell ? grid->CellRect(0, rowOf(name)) : nameCell(name));
        ASSERT_EQ(grid->Row(), rowOf(name));
        if (grid->EditorMode()) {
            std::uint16_t escape = ui::VK_ESCAPE;
            grid->KeyDown(escape, {});
        }
        PressDelete(grid, Qt::ControlModifier);
    };
    const auto byKey = [&](const QString& name) { byKeyOn(name, false); };
    const auto byFixedCell = [&](const QString& name) {
        // Another row is current first: the click must move the marker, or the key deletes that one.
        grid->SetRow(rowOf(name) == grid->FixedRows() ? grid->FixedRows() + 1 : grid->FixedRows());
        ASSERT_NE(grid->Row(), rowOf(name));
        byKeyOn(name, true);
    };
    // The menu: a right click on the application's name, then "Verwijderen".
    const auto byMenu = [&](const QString& name) {
        const rtl::TRect cell = nameCell(name);
        RightClickAt(grid->viewport(), QPoint((cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2));
        QAction* item = editor->mnuEdit->findChild<QAction*>(QStringLiteral("mnuDeleteItem"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isVisible() && item->isEnabled());
        editor->mnuEdit->close();
        item->trigger();
    };
    const auto heldRows = [] {
        return RowsOf(*SysDB->Database, QStringLiteral("SELECT ID, FK_AppID, FK_GroupID FROM AppGroups WHERE Type = 4 "
                                                       "AND FK_GroupID IN (150, 160) ORDER BY ID"));
    };
    const QStringList held{QStringLiteral("70|4|150"), QStringLiteral("71|4|160")};
    ASSERT_EQ(heldRows(), held);
    NoteQuestions();
    // Zonwering (AT 150) and Verwarmingsmodule (AT 160) are sub-applications of "Klimaatregeling
    // (nieuw)": refused on both roads before any question, naming who holds them. Ventilatie, held
    // by none, goes after the question.
    const struct {
        const char* road;
        QString name;
        std::function<void(const QString&)> deleteOn;
        bool heldByAnother;
        std::vector<int> answers;
    } roads[] = {{"Ctrl+Delete", QStringLiteral("Zonwering"), byKey, true, {mrNo, mrYes}},
                 {"the menu's Verwijderen", QStringLiteral("Verwarmingsmodule"), byMenu, true, {mrNo, mrYes}},
                 {"a click on its fixed cell and Ctrl+Delete", QStringLiteral("Ventilatie"), byFixedCell, false, {mrNo}},
                 {"the menu's Verwijderen", QStringLiteral("Ventilatie"), byMenu, false, {mrNo, mrYes}}};
    for (const auto& r : roads) {
        SCOPED_TRACE(r.road + std::string(" on ") + r.name.toStdString());
        ASSERT_GE(rowOf(r.name), grid->FixedRows()) << r.name.toStdString();
        // What goes with it is named too: Ventilatie's two alarms (its groups are Klimaatregeling's),
        // and the demo's ventilation terminal that runs it.
        const QString question = CoreText(10113) + QLatin1Char('|') + CoreText(2823).replace(QStringLiteral("%s"), r.name) +
                                 QStringLiteral("\nMet de applicatie gaan ook 0 groepen met 0 parameters en 2 alarmen."
                                                "\nTerminals op de verbonden installatie met deze applicatie (1): Ventilatie zuid");
        const QString refusal = QStringLiteral("De applicatie [%1] wordt als sub-applicatie gebruikt in: Klimaatregeling (nieuw)").arg(r.name);
        const int applications = SysDB->Applications->Count();
        const std::int32_t appID = TAppInfoList::ApplicationOf(*model->RowAt(rowOf(r.name) - grid->FixedRows())).ID;
        const int groups = groupsOf(appID);
        ASSERT_GT(groups, 0) << "the application holds groups";
        for (int given : r.answers) {
            asked.clear();
            answer = given;
            r.deleteOn(r.name);
            PumpFor(20);
            const bool gone = given == mrYes && !r.heldByAnother;
            if (r.heldByAnother) {
                ASSERT_EQ(asked.size(), 1);
                EXPECT_EQ(asked.first().section(QLatin1Char('|'), 1).toStdString(), refusal.toStdString());
            } else {
                EXPECT_EQ(asked.join(QLatin1Char('#')).toStdString(), question.toStdString());
            }
            EXPECT_EQ(present(r.name), !gone);
            EXPECT_EQ(SysDB->Applications->Count(), applications - (gone ? 1 : 0));
            EXPECT_EQ(rowOf(r.name) >= 0, !gone) << "the grid's row";
            EXPECT_EQ(groupsOf(appID), gone ? 0 : groups) << "its groups";
            EXPECT_EQ(heldRows(), held) << "the holder's sub-application rows name what is there";
        }
    }
}
