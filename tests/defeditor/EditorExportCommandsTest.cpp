#include "EditorWindowFixture.h"

#include "app/core/MessageDialogs.h"
#include "app/explorer/VuskTreeView.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/FormAppSetup2.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/DevicesInfoList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "defeditor/nodes/NodeDBApplication.h"
#include "defeditor/nodes/NodeDBDevice.h"
#include "defeditor/nodes/NodeDBRootFolder.h"
#include "localdb/DefApplication.h"
#include "localdb/DefUnit.h"
#include "localdb/DeviceRecords.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/SaveFileDialog.h"
#include "tests/support/RightClick.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>

#include <memory>

namespace {

constexpr double MenuExportDay = 46000.25;

// Answers with a path in the test's folder and counts what it was asked.
class MenuExportSaveDialog : public sys::ISaveFileDialog {
public:
    bool Execute(const sys::SaveFileRequest&, QString& chosen) override
    {
        ++asked;
        chosen = answer;
        return true;
    }
    QString answer;
    int asked = 0;
};

// Counts the paints a widget gets.
class GridPaintCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
    int paints = 0;
};

} // namespace

// The editor window over a copy of the sample definitions, with the tree's application and device
// folders beside it: the edit menu is opened on a grid row as the user opens it.
class EditorExportCommands : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        rtl::SetClock([] { return MenuExportDay; });
        OpenWindow();
        window->show();
        previousFinder = SetDefinitionsEditorFinder([this] { return static_cast<IDefinitionsEditor*>(window.data()); });
        dialog.answer = folder.filePath(QStringLiteral("export.sqlite"));
        sys::SetSaveFileDialog(&dialog);
    }
    void TearDown() override
    {
        sys::SetSaveFileDialog(nullptr);
        // The folders are the test's tree's, lent to the window: it lets go of them first.
        if (window) {
            window->FRootApplications = nullptr;
            window->FRootDevices = nullptr;
        }
        tree.reset();
        delete window.data();
        SetDefinitionsEditorFinder(previousFinder);
        rtl::SetClock({});
        EditorWindowFixture::TearDown();
    }

    // The tree's folders with the nodes of applications 1 and 2 (not 4) and of devices 1 and 2
    // (not 3), put into the window as the explorer does.
    void MakeTree()
    {
        tree = std::make_unique<TVuskTreeView>();
        auto* apps = new TNodeDBRootFolder(tree->Root());
        tree->AddNode(tree->GetTopLevelNodes(), apps);
        auto* devices = new TNodeDBRootFolder(tree->Root());
        tree->AddNode(tree->GetTopLevelNodes(), devices);
        for (std::int32_t id : {1, 2}) {
            auto* app = new TNodeDBApplication(apps);
            tree->AddNode(apps->Children.get(), app);
            app->SetApplication(static_cast<TDefApplication*>(sysDB->Applications->FindByID(id)));
            auto* device = new TNodeDBDevice(devices);
            tree->AddNode(devices->Children.get(), device);
            device->SetDevice(static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(id)));
        }
        window->FRootApplications = apps;
        window->FRootDevices = devices;
    }
    // Shows a list grid as the window's view mode does.
    void ShowView(std::int32_t mode, TVuskDrawGrid* grid)
    {
        window->FViewMode = mode;
        grid->show();
        grid->raise();
        QApplication::processEvents();
    }
    // The grid row of the record with `id`; -1 when there is none.
    static int GridRowOf(TVuskDrawGrid* grid, std::int32_t id)
    {
        auto* model = static_cast<TBrakvelExDrawGridList*>(grid->DataList());
        for (int i = 0; i < model->Count(); ++i)
            if (model->RowAt(i)->Record->ID == id)
                return i + grid->FixedRows();
        return -1;
    }
    // Opens the edit menu with the right button over the grid row (row -1: below the last row)
    // and chooses `item`.
    void Choose(TVuskDrawGrid* grid, int row, const char* item)
    {
        const rtl::TRect cell = grid->CellRect(2, row < 0 ? grid->RowCount() - 1 : row);
        const QPoint at((cell.Left + cell.Right) / 2, row < 0 ? cell.Bottom + 20 : (cell.Top + cell.Bottom) / 2);
        ASSERT_LT(at.y(), grid->viewport()->height());
        RightClickAt(grid->viewport(), at);
        if (row < 0)
            ASSERT_EQ(grid->GetRowObject(grid->PopupCell().Y), nullptr);
        else
            ASSERT_EQ(grid->PopupCell().Y, row);
        window->mnuEdit->findChild<QAction*>(QString::fromLatin1(item))->trigger();
        window->mnuEdit->close();
    }
    // Paints of the grid while the events of a choice are handled.
    int PaintsDuring(TVuskDrawGrid* grid, const std::function<void()>& action)
    {
        QApplication::processEvents();
        GridPaintCounter counter;
        grid->viewport()->installEventFilter(&counter);
        action();
        QApplication::processEvents();
        grid->viewport()->removeEventFilter(&counter);
        return counter.paints;
    }
    std::unique_ptr<TVuskTreeView> tree;
    TDefinitionsEditorFinder previousFinder;
    MenuExportSaveDialog dialog;
};

TEST_F(EditorExportCommands, ExportTakesTheRowsNodeInTheShownList)
{
    MakeTree();
    struct Case {
        const char* what;
        std::int32_t mode;
        TVuskDrawGrid* grid;
        std::int32_t id;
        bool exported;
    };
    const Case cases[] = {
        {"an application with its node", 2, window->grdApplications, 2, true},
        {"an application without node", 2, window->grdApplications, 4, false},
        {"below the last application", 2, window->grdApplications, -1, false},
        {"a device with its node", 4, window->grdDevices, 2, true},
        {"a device without node", 4, window->grdDevices, 3, false},
        {"the devices in another view", 3, window->grdDevices, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(dialog.answer);
        dialog.asked = 0;
        ShowView(c.mode, c.grid);
        const int row = GridRowOf(c.grid, c.id);
        const int paints = PaintsDuring(c.grid, [&] { Choose(c.grid, row, "mnuExportApp"); });
        EXPECT_EQ(dialog.asked, c.exported ? 1 : 0);
        EXPECT_EQ(QFile::exists(dialog.answer), c.exported);
        // An export's progress panel repaints what lies below it anyway: only a refusal shows here.
        if (!c.exported)
            EXPECT_EQ(paints, 0);
        c.grid->hide();
    }
    // The exported rows carry the new date, in memory and in the definitions.
    EXPECT_EQ(static_cast<TDefApplication*>(sysDB->Applications->FindByID(2))->ExportedDate, MenuExportDay);
    EXPECT_EQ(static_cast<TDeviceRecord*>(sysDB->Devices->FindByID(2))->ExportedDate, MenuExportDay);
    EXPECT_EQ(Rows(QStringLiteral("SELECT AppID FROM Applications WHERE ExportedDate <> 0")), QStringList{"2"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT DeviceType FROM Devices WHERE ExportedDate <> 0")), QStringList{"2"});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
}

TEST_F(EditorExportCommands, ExportWithoutTheTreeDoesNothing)
{
    ShowView(2, window->grdApplications);
    Choose(window->grdApplications, GridRowOf(window->grdApplications, 1), "mnuExportApp");
    EXPECT_EQ(dialog.asked, 0);
}

TEST_F(EditorExportCommands, DeleteTranslationsAsksForTheUnitUnderTheMenuAndLeavesItOneName)
{
    ShowView(1, window->grdUnits);
    window->FUnitsInfoList->Refresh();
    TVuskDrawGrid* grid = window->grdUnits;
    ASSERT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 86")), QStringList{"2"});

    // No: everything stays.
    answer = mrNo;
    Choose(grid, GridRowOf(grid, 1), "mnuDeleteTranslations");
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_TextID FROM Units WHERE UnitID = 1")), QStringList{"86"});

    // Yes: the texts go, the unit keeps its own name in every column.
    answer = mrYes;
    Choose(grid, GridRowOf(grid, 1), "mnuDeleteTranslations");
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Texts WHERE TextID = 86")), QStringList{"0"});
    EXPECT_EQ(Rows(QStringLiteral("SELECT FK_TextID FROM Units WHERE UnitID = 1")), QStringList{"0"});
    const auto* row = static_cast<TUnitRow*>(grid->GetRowObject(GridRowOf(grid, 1)));
    EXPECT_EQ(row->Text[0], QStringLiteral("bar"));

    // A unit without texts of its own, and below the last row: nothing is asked.
    Choose(grid, GridRowOf(grid, 2), "mnuDeleteTranslations");
    Choose(grid, GridRowOf(grid, -1), "mnuDeleteTranslations");
    EXPECT_EQ(shown.size(), 2);
}
