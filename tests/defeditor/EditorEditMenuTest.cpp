/*
 * Drives the editor window's edit menu with simulated right clicks and checks which commands it
 * shows, which are enabled and what they do to rows and stored data. A typical test prepares
 * models and global flags, opens the menu over a chosen cell, reads or triggers actions, then
 * closes it before the next opening. Item state is compared as sorted lists of object names, with
 * a disabled item in brackets. Dialog replies, typed entries and counted notices come through
 * fixture members such as `answer`, `typed`, `shown` and `notices`. Global switches like
 * VersionMode and LanguageID outlive a single case, so the order of cases and the resets between
 * them matter.
 */
#include "EditorWindowFixture.h"

#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "defeditor/form/EditorSession.h"
#include "defeditor/model/AppInfoList.h"
#include "defeditor/model/ParsInfoList.h"
#include "defeditor/model/QuantitySelectorList.h"
#include "defeditor/model/UnitsInfoList.h"
#include "localdb/DefApplication.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/TableParameters.h"
#include "localdb/DefUnit.h"
#include "platform/sys/DocumentOpener.h"
#include "tests/support/RightClick.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Only names in this table are seen by `Offered`, so a menu entry missing here can change without
// failing a list comparison; mnuSOReset, for instance, is looked up directly by its own test. Each
// name has to exist under mnuEdit, because `Offered` uses the result of `Item` at once. The order
// is irrelevant, as lists are sorted before they are compared.
const char* const MenuItems[] = {"mnuNewBitPar", "mnuExportApp", "mnuMLUseOtherText", "mnuDeleteTranslations",
                                 "mnuUniqueTextID", "mnuEnumFullPaste", "mnuManualSetRefGroupID",
                                 "mnuMoveParameters", "mnuAsDefault", "mnuSortOrder", "mnuVersionSplit",
                                 "mnuToExcel", "mnuDeleteItem"};

// Takes the place of the document opener so that an export is counted instead of launching another
// program. It reports success for any path.
class CountingOpener : public sys::IDocumentOpener {
public:
    bool Open(const QString&) override
    {
        ++opened;
        return true;
    }
    int opened = 0;
};

} // namespace

// The editor window over the sample definitions with the parameters of group 60 in its
// parameter grid, below an application.
class EditorEditMenu : public EditorWindowFixture {
protected:
    void SetUp() override
    {
        EditorWindowFixture::SetUp();
        OpenWindow();
        window->show();
        // The commands offered for a parameter depend on this flag: mnuNewBitPar is expected to be
        // disabled over the same kind of cell once a test clears it.
        window->FApplicationContext = true;
        window->FParsInfoList->SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(60)));
        window->FParsInfoList->SetCurrentVersion(0);
        // The tests address parameter rows 0 and 1 without checking them. A fatal failure in SetUp
        // makes the framework skip the test body, so those accesses never run on a shorter list.
        ASSERT_GT(window->FParsInfoList->Count(), 2);
    }
    void TearDown() override
    {
        // VersionMode is a global that several tests change. It goes back to true here, so a test
        // that needs single-version behaviour has to switch it off itself.
        editorsession::VersionMode = true;
        EditorWindowFixture::TearDown();
    }
    void Show(TVuskDrawGrid* grid)
    {
        // Only the requested grid of these five stays visible, so a click cannot land on another
        // one lying over it. For grdEnumItems all five are hidden and panSelectionLists is shown
        // instead.
        for (TVuskDrawGrid* other : {window->grdParameters, window->grdUnits, window->grdApplications,
                                     window->grdDevices, window->grdQuantitySelector})
            other->setVisible(other == grid);
        window->panSelectionLists->setVisible(grid == window->grdEnumItems);
        window->panSelectionLists->raise();
        // A grid that has little or no height yet gets a fixed size, which leaves room for the
        // clicked cell and for the empty area below the last row.
        if (grid->height() < 200)
            grid->setGeometry(0, 0, 600, 300);
        grid->show();
        grid->raise();
        // Pending layout and show events are handled now, because the caller computes cell
        // positions right after this.
        QApplication::processEvents();
    }
    // Opens the edit menu with the right button over the cell of a column (grid row -1: below
    // the last row), as the user does; the menu stays open until `CloseMenu`.
    void OpenMenu(TVuskDrawGrid* grid, int row, int columnID)
    {
        Show(grid);
        // The first column that is not fixed is the fallback when no column has the given id. A
        // mistyped or absent column therefore does not fail here; the menu simply opens over
        // another cell.
        int col = grid->FixedCols();
        if (TVuskColumn* column = grid->FindColumnById(columnID))
            column->GetGridIndex(col);
        // With row -1 the maximum yields the first data row, so the grid is scrolled to its top
        // before the last row is measured.
        grid->ScrollIntoView(col, std::max(row, grid->FixedRows()));
        const rtl::TRect cell = grid->CellRect(col, row < 0 ? grid->RowCount() - 1 : row);
        // The click goes to the middle of the cell. For row -1 it goes 20 pixels below the bottom
        // edge of the last row: if that edge is at 120, the click is at y = 140.
        const QPoint at((cell.Left + cell.Right) / 2, row < 0 ? cell.Bottom + 20 : (cell.Top + cell.Bottom) / 2);
        // Below the viewport the click would hit nothing, so a grid with too many rows for the row
        // -1 case fails here. The assertion leaves only this helper; the calling test goes on
        // without an open menu.
        ASSERT_LT(at.y(), grid->viewport()->height());
        RightClickAt(grid->viewport(), at);
    }
    void CloseMenu() { window->mnuEdit->close(); }
    QAction* Item(const char* name) const
    {
        // A submenu carries its object name on the QMenu, while its visible and enabled state in
        // the parent menu belongs to its menuAction. Submenus are therefore tried first and plain
        // actions second. The result is null when neither has the name.
        if (auto* sub = window->mnuEdit->findChild<QMenu*>(QString::fromLatin1(name)))
            return sub->menuAction();
        return window->mnuEdit->findChild<QAction*>(QString::fromLatin1(name));
    }
    // The shown items, a disabled one in brackets.
    QStringList Offered() const
    {
        QStringList items;
        // QAction's visible property tells whether the item is meant to be shown, not whether the
        // menu is on screen. For example, a visible but disabled mnuDeleteItem is listed as
        // "(mnuDeleteItem)", and a hidden one is left out.
        for (const char* name : MenuItems)
            if (QAction* item = Item(name); item->isVisible())
                items << (item->isEnabled() ? QString::fromLatin1(name) : QStringLiteral("(%1)").arg(name));
        return items;
    }
    // The shown items, sorted, after opening the menu over the cell (see `OpenMenu`).
    std::string OfferedAt(TVuskDrawGrid* grid, int row, int columnID)
    {
        OpenMenu(grid, row, columnID);
        // The state is read while the menu is still open, so it is the one set up for this very
        // click. The result is a std::string because the test framework prints that readably on a
        // mismatch.
        QStringList offered = Offered();
        offered.sort();
        CloseMenu();
        return offered.join(QLatin1Char(' ')).toStdString();
    }
    static std::string Sorted(QStringList items)
    {
        items.sort();
        return items.join(QLatin1Char(' ')).toStdString();
    }
    // Converts a zero-based index in the parameter list to a grid row by skipping the heading
    // rows: with one fixed row, index 1 is grid row 2.
    int ParameterGridRow(int index) const { return window->grdParameters->FixedRows() + index; }
    TParRow* ParameterRow(int index) const { return window->FParsInfoList->GetRow(index); }
};

// Runs its cases in order over one window, and each case inherits what the earlier ones set. The
// unit cases rely on version mode having been switched off, and the application case first lifts
// the read-only state of the case before it.
TEST_F(EditorEditMenu, TheMenuOffersTheCommandsOfTheGridCellAndRowItOpensOn)
{
    // Two language columns are needed because the cases click the columns with ids 2000 and 2001.
    // Only the second of these offers mnuMLUseOtherText as enabled.
    window->SetLanguageColumnCount(2);
    TParRow& parameter = *ParameterRow(0);
    // Set on row 0 only: the case on that row expects mnuManualSetRefGroupID and a disabled
    // mnuNewBitPar, while the cases on row 1 expect the reverse.
    parameter.Parameter().Typedef = 0x0D00;
    TUnitRow* unit = window->FUnitsInfoList->Count() ? static_cast<TUnitRow*>(window->FUnitsInfoList->Get(0)) : nullptr;
    // The unit cases write through this pointer, so the test stops here if the sample has no unit.
    ASSERT_NE(unit, nullptr);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        TVuskDrawGrid* grid;
        int row;
        int column;
        QStringList offered;
    };
    const auto plain = [&] { editorsession::VersionMode = false; };
    const Case cases[] = {
        {"below the parameters", plain, window->grdParameters, -1, 1,
         {"(mnuMLUseOtherText)", "mnuMoveParameters", "(mnuNewBitPar)", "mnuToExcel", "(mnuDeleteItem)"}},
        {"a reference parameter's PN", plain, window->grdParameters, ParameterGridRow(0), 1,
         {"(mnuMLUseOtherText)", "mnuManualSetRefGroupID", "mnuMoveParameters", "(mnuNewBitPar)", "mnuToExcel",
          "mnuDeleteItem"}},
        {"a parameter's SortOrder", plain, window->grdParameters, ParameterGridRow(1), 3,
         {"(mnuMLUseOtherText)", "mnuMoveParameters", "mnuNewBitPar", "mnuSortOrder", "mnuToExcel", "mnuDeleteItem"}},
        {"a parameter's translation", plain, window->grdParameters, ParameterGridRow(1), 2001,
         {"mnuMLUseOtherText", "mnuMoveParameters", "mnuNewBitPar", "mnuToExcel", "mnuDeleteItem"}},
        {"in version mode", [] { editorsession::VersionMode = true; }, window->grdParameters, ParameterGridRow(1), 1,
         {"(mnuMLUseOtherText)", "mnuMoveParameters", "mnuNewBitPar", "mnuVersionSplit", "mnuToExcel",
          "mnuDeleteItem"}},
        {"a unit without own texts",
         [&] {
             // A text id of 0 means that the unit has no texts of its own, and
             // mnuDeleteTranslations must then be disabled. The next case sets 99 and expects it
             // to be enabled.
             plain();
             TUnitsInfoList::UnitOf(*unit).FK_TextID = 0;
         },
         window->grdUnits, window->grdUnits->FixedRows(), 2000,
         {"(mnuMLUseOtherText)", "(mnuDeleteTranslations)", "mnuToExcel", "mnuDeleteItem"}},
        {"a unit with own texts", [&] { TUnitsInfoList::UnitOf(*unit).FK_TextID = 99; }, window->grdUnits,
         window->grdUnits->FixedRows(), 2001,
         {"mnuMLUseOtherText", "mnuDeleteTranslations", "mnuToExcel", "mnuDeleteItem"}},
        {"a read-only unit", [&] { sysDB->ReadOnly = true; }, window->grdUnits, window->grdUnits->FixedRows(), 2001,
         {"mnuToExcel", "(mnuDeleteItem)"}},
        {"an application", [&] { sysDB->ReadOnly = false; }, window->grdApplications,
         window->grdApplications->FixedRows(), 2000,
         {"mnuExportApp", "(mnuMLUseOtherText)", "mnuToExcel", "mnuDeleteItem"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        // The refresh comes after `prepare`, so that the parameter list reflects the flags just
        // changed, and before the menu opens on one of its rows.
        window->FParsInfoList->Refresh();
        OpenMenu(c.grid, c.row, c.column);
        QStringList expected = c.offered;
        QStringList offered = Offered();
        offered.sort();
        expected.sort();
        EXPECT_EQ(offered.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
        CloseMenu();
    }
}

// The cases form a chain here too: the second ends the read-only state, the third restores the
// application context and the last sets the language back to 1. Moving or removing one changes the
// starting point of those after it.
TEST_F(EditorEditMenu, TheOtherGridsOfferTheirOwnCommands)
{
    editorsession::VersionMode = true;
    const int parameter = ParameterGridRow(1);
    struct Case {
        const char* what;
        std::function<void()> prepare;
        TVuskDrawGrid* grid;
        int row;
        int column;
        QStringList offered;
    };
    const Case cases[] = {
        {"a split on a read-only database", [&] { sysDB->ReadOnly = true; }, window->grdParameters, parameter, 1,
         {"mnuMoveParameters", "mnuNewBitPar", "(mnuVersionSplit)", "mnuToExcel", "(mnuDeleteItem)"}},
        {"a parameter outside an application",
         [&] {
             sysDB->ReadOnly = false;
             window->FApplicationContext = false;
         },
         window->grdParameters, parameter, 3,
         {"(mnuMLUseOtherText)", "mnuMoveParameters", "(mnuNewBitPar)", "mnuVersionSplit", "mnuToExcel",
          "mnuDeleteItem"}},
        {"a parameter outside the selected version",
         [&] {
             window->FApplicationContext = true;
             // An end version of 0 puts the row outside the selected version, which disables the
             // split but leaves the item visible.
             ParameterRow(1)->Parameter().VersionEnd = 0;
         },
         window->grdParameters, parameter, 1,
         {"(mnuMLUseOtherText)", "mnuMoveParameters", "mnuNewBitPar", "(mnuVersionSplit)", "mnuToExcel",
          "mnuDeleteItem"}},
        {"a device", [] { editorsession::VersionMode = false; }, window->grdDevices, window->grdDevices->FixedRows(), 2,
         {"mnuExportApp", "mnuToExcel", "mnuDeleteItem"}},
        {"a device in English", [] { CurrentUserSettings.LanguageID = 2; }, window->grdDevices,
         window->grdDevices->FixedRows(), 2, {"(mnuExportApp)", "mnuToExcel", "mnuDeleteItem"}},
        {"below the enumeration items", [] { CurrentUserSettings.LanguageID = 1; }, window->grdEnumItems, -1, 2,
         {"mnuEnumFullPaste", "mnuToExcel", "(mnuDeleteItem)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare();
        EXPECT_EQ(OfferedAt(c.grid, c.row, c.column), Sorted(c.offered));
    }
}

TEST_F(EditorEditMenu, TheQuantitySelectorOffersOnlyTheDefaultOfACheckedQuantity)
{
    TQuantitySelectorList& selector = *window->FQuantitySelectorList;
    selector.Fill();
    TVuskDrawGrid* grid = window->grdQuantitySelector;
    // Finds the first grid row of a given kind, and of a given key unless the key is negative: -1
    // accepts any key, as for the header. Grid rows without an object are passed over, and -1 is
    // returned when nothing matches.
    const auto gridRowOf = [&](std::int32_t kind, std::int32_t key) {
        for (int r = grid->FixedRows(); r < grid->RowCount(); ++r)
            if (auto* row = static_cast<TQuantitySelectorItem*>(grid->GetRowObject(r)); row && row->Kind == kind &&
                                                                                        (key < 0 || row->Key == key))
                return r;
        return -1;
    };
    const int pressure = gridRowOf(TQuantitySelectorItem::QuantityRow, 39);
    const int header = gridRowOf(TQuantitySelectorItem::HeaderRow, -1);
    // Rejects both "not found" (-1) and row 0. Without this, -1 would reach `OpenMenu` and quietly
    // mean "below the last row".
    ASSERT_GT(pressure, 0);
    ASSERT_GT(header, 0);
    auto* pressureRow = static_cast<TQuantitySelectorItem*>(grid->GetRowObject(pressure));
    EXPECT_EQ(OfferedAt(grid, -1, 2), "") << "no row: no item at all";
    EXPECT_EQ(OfferedAt(grid, header, 2), "") << "a header row";
    EXPECT_EQ(OfferedAt(grid, pressure, 2), "(mnuAsDefault)") << "not checked";

    // From here on only the checked state of the quantity differs from the line above, so it alone
    // accounts for the item becoming enabled.
    selector.SetRowSelected(pressureRow, true);
    EXPECT_EQ(OfferedAt(grid, pressure, 2), "mnuAsDefault");
    EXPECT_FALSE(Item("mnuAsDefault")->isChecked());
    OpenMenu(grid, pressure, 2);
    // The action is triggered while the menu is open, because it applies to the row under the
    // click. Choosing it toggles: DefaultKey goes from unset to 39, and the second time back to 0.
    Item("mnuAsDefault")->trigger();
    CloseMenu();
    EXPECT_EQ(selector.DefaultKey, 39);
    EXPECT_TRUE(window->grdParameters->RowModified()) << "the parameter is posted with its new default";
    EXPECT_EQ(OfferedAt(grid, pressure, 2), "mnuAsDefault");
    EXPECT_TRUE(Item("mnuAsDefault")->isChecked());
    OpenMenu(grid, pressure, 2);
    Item("mnuAsDefault")->trigger();
    CloseMenu();
    EXPECT_EQ(selector.DefaultKey, 0) << "chosen again it clears the default";
    // Drops the modified mark so that the test does not end with a parameter row still waiting to
    // be posted.
    window->grdParameters->SetRowModified(false);
}

TEST_F(EditorEditMenu, TheSortOrderResetIsDoneOnlyWhenConfirmed)
{
    TDefParameter& first = ParameterRow(0)->Parameter();
    first.SortOrder = 50;
    // The value is saved first because the check below reads the table and not the object in
    // memory.
    ASSERT_TRUE(sysDB->Parameters->SaveItem(&first));
    const QString stored = QStringLiteral("SELECT SortOrder FROM Pars WHERE ID = %1").arg(first.ID);
    // The refusal has to come first: it must leave the stored 50 alone, and only then does the
    // confirmed pass turn it into 0. In the other order the refusal would find 0 already and prove
    // nothing.
    for (auto [reply, order] : {std::pair{mrNo, "50"}, {mrYes, "0"}}) {
        answer = reply;
        // Emptied in each pass, so the comparison below proves that exactly one message appeared
        // for this reply.
        shown.clear();
        OpenMenu(window->grdParameters, ParameterGridRow(0), 3);
        window->mnuEdit->findChild<QAction*>(QStringLiteral("mnuSOReset"))->trigger();
        CloseMenu();
        EXPECT_EQ(shown, QStringList{CoreText(98755)});
        EXPECT_EQ(Table(stored), QLatin1String(order));
    }
}

TEST_F(EditorEditMenu, TheOwnTextIDIsOfferedOverTheTextIDOnlyForASharedText)
{
    editorsession::DebugColumns = true;
    // The debug columns are applied before the menu opens over column 115. Were that column
    // missing, `OpenMenu` would fall back to the first one and the test would check the wrong
    // cell.
    window->ApplyDebugColumns();
    TDefParameter& first = ParameterRow(0)->Parameter();
    TDefParameter& second = ParameterRow(1)->Parameter();
    // The two rows start with neighbouring but different ids, 987654 and 987653, so the first
    // row's text is not shared and the item is disabled. Giving both rows 987654 below makes it
    // shared and enables the item.
    second.FK_TextID = 987654;
    first.FK_TextID = 987653;
    OpenMenu(window->grdParameters, ParameterGridRow(0), 115);
    EXPECT_TRUE(Offered().contains(QStringLiteral("(mnuUniqueTextID)")));
    CloseMenu();
    first.FK_TextID = 987654;
    OpenMenu(window->grdParameters, ParameterGridRow(0), 115);
    EXPECT_TRUE(Offered().contains(QStringLiteral("mnuUniqueTextID")));
    Item("mnuUniqueTextID")->trigger();
    CloseMenu();
    EXPECT_EQ(first.FK_TextID, 0) << "the row gets a text id of its own when it is posted";
    // The row is still being edited at this point, so the cleared id exists only in memory.
    // `CancelEdit` then gives up the edit instead of posting it.
    EXPECT_EQ(window->grdParameters->EditState(), 1);
    window->grdParameters->CancelEdit();
    // `TearDown` resets only VersionMode, so this global has to be restored here.
    editorsession::DebugColumns = false;
}

TEST_F(EditorEditMenu, AReferencedGroupIDIsTakenOnlyAsANumber)
{
    TParRow& row = *ParameterRow(1);
    row.Parameter().Typedef = 0x0D00;
    row.Parameter().RefGroupDefID = 40;
    // Each entry is paired with the group id and edit state expected afterwards. "abc" is not a
    // number and "40" equals the current value, so neither starts an edit; "41" is stored and
    // leaves the row in edit state 1. It has to be last, since that edit stays open until the loop
    // is over.
    for (auto [entry, stored, editing] : {std::tuple{"abc", 40, 0}, {"40", 40, 0}, {"41", 41, 1}}) {
        SCOPED_TRACE(entry);
        // The fixture hands this text to the prompt that the command opens, so it must be set
        // before the trigger.
        typed = QString::fromLatin1(entry);
        OpenMenu(window->grdParameters, ParameterGridRow(1), 1);
        Item("mnuManualSetRefGroupID")->trigger();
        CloseMenu();
        EXPECT_EQ(row.Parameter().RefGroupDefID, stored);
        EXPECT_EQ(window->grdParameters->EditState(), editing);
        EXPECT_EQ(window->grdParameters->RowModified(), editing == 1);
    }
    EXPECT_EQ(prompts.back(), CoreText(98753));
    window->grdParameters->CancelEdit();
}

TEST_F(EditorEditMenu, ViewCommandsNodeStructureAndViewerRefresh)
{
    window->Uitschakelen1->trigger();
    rtl::Variant count;
    ASSERT_TRUE(ReadFormSetting(TfrmAppSetup::ViewID, QStringLiteral("LanguagesCount"), count));
    // A setting stored with another type counts as -1 and fails the comparison, instead of being
    // dereferenced as an empty value.
    EXPECT_EQ(count.TryGet<std::int32_t>() ? *count.TryGet<std::int32_t>() : -1, 1);

    auto* application = static_cast<TDefApplication*>(sysDB->Applications->Get(sysDB->Applications->Count() - 1));
    ASSERT_NE(application->ID, 0);
    window->FCurrentApplication = application;
    // Each group id is written with a leading ", ", so 5 and 7 give ", 5, 7". An empty order still
    // shows one message, with empty text, which is why a list of one empty string is expected and
    // not an empty list.
    for (auto [order, message] : {std::pair{std::vector<std::int32_t>{5, 7}, ", 5, 7"}, {{}, ""}}) {
        application->GroupOrder = order;
        shown.clear();
        window->Button1Click();
        EXPECT_EQ(shown, QStringList{QString::fromLatin1(message)});
    }

    // The notices are counted relative to this value, since opening the window or earlier steps
    // may already have caused some.
    const int before = notices;
    window->btnUpdateViewer->click();
    EXPECT_EQ(notices, before + 1) << "the viewer is told also when nothing changed";
}

TEST_F(EditorEditMenu, ExcelResetOfChangedMarksAndDeactivation)
{
    CountingOpener opener;
    // The opener is a local object reached through a global pointer. It must be unset before this
    // function returns, or later exports would call a destroyed object.
    sys::SetDocumentOpener(&opener);
    const QByteArray savedTemp = qgetenv("TMPDIR");
    // On Unix, Qt takes its temporary path from TMPDIR, so files written there during the export
    // land in the fixture's own folder. The former value is put back after the second export.
    qputenv("TMPDIR", folder.path().toUtf8());
    OpenMenu(window->grdParameters, ParameterGridRow(1), 1);
    Item("mnuToExcel")->trigger();
    CloseMenu();
    OpenMenu(window->grdApplications, -1, 1);
    Item("mnuToExcel")->trigger();
    CloseMenu();
    EXPECT_EQ(opener.opened, 2) << "a grid is copied from any cell, also below its rows";
    sys::SetDocumentOpener(nullptr);
    qputenv("TMPDIR", savedTemp);

    // Marks every unit and parameter directly in the database, so the zero counts below can only
    // come from the reset command.
    sysDB->Database->ExecuteScript(QStringLiteral("UPDATE Units SET Changed = 1; UPDATE Pars SET Changed = 1;"));
    window->mnuResetChangedFlags->trigger();
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM Units WHERE Changed")), QStringLiteral("0"));
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM Pars WHERE Changed")), QStringLiteral("0"));

    window->txtAppMemo->show();
    QEvent deactivate(QEvent::WindowDeactivate);
    // `sendEvent` delivers synchronously, so the effect can be checked at once. `isHidden` is used
    // because it is true only for a widget hidden itself, whereas `isVisible` is also false when
    // merely a parent is not shown.
    QApplication::sendEvent(window.data(), &deactivate);
    EXPECT_TRUE(window->txtAppMemo->isHidden());
}

TEST_F(EditorEditMenu, TheMessageMapAnswersTheProgramsMessages)
{
    TViewQueryInfo query;
    // One kind is set beforehand to show that the handler adds its kinds to the query and keeps
    // those already there.
    query.ExplorerKinds.set(3);
    // The message carries the address of the query, and the handler fills the object in place.
    // `SendMessage` returns after that, so a local variable is enough.
    EXPECT_EQ(window->Messages().SendMessage(sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0), 1);
    EXPECT_EQ(query.ViewID, 22);
    for (int kind : {3, 60, 61, 62, 63, 64, 65, 67, 68})
        EXPECT_TRUE(query.ExplorerKinds.test(static_cast<std::size_t>(kind))) << kind;
    // The loop above checks nine kinds: 3, 60 to 65, 67 and 68. The equal count proves that no
    // others are set, 66 among them.
    EXPECT_EQ(query.ExplorerKinds.count(), 9u);
    // The menu bar shows the editor's entry as the user's management mode says.
    for (const bool management : {true, false}) {
        CurrentUserSettings.DefaultMgmtMode = management;
        TViewQueryInfo asked;
        // Starts with the opposite of the expected value, so a handler that leaves the flag
        // untouched fails in both passes.
        asked.ShowMenuBarItem = !management;
        window->Messages().SendMessage(sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&asked), 0);
        EXPECT_EQ(asked.ShowMenuBarItem, management);
    }

    // A change report only when the view is covered and a model changed.
    window->FUnitsInfoList->Modified = true;
    const int before = notices;
    // The first parameter tells whether the view is being shown (1) or covered (0). The same
    // modified model gives no notice for 1 and exactly one for 0.
    window->Messages().SendMessage(sys::WM_APP + 516, 1, 0);
    EXPECT_EQ(notices, before);
    window->Messages().SendMessage(sys::WM_APP + 516, 0, 0);
    EXPECT_EQ(notices, before + 1);
    // Other notices of the explorer are not the editor's.
    EXPECT_EQ(window->Messages().SendMessage(sys::WM_APP + 402, 7, 0), 0);

    // A new versioned record is valid in every version.
    TDefParameter fresh;
    for (std::uint32_t version : {0u, 0x00640000u, 0xFFFFFFFFu})
        EXPECT_TRUE(fresh.IsForVersion(version)) << version;
    EXPECT_EQ(fresh.Created, 0.0);
    EXPECT_EQ(fresh.Modified, 0.0);
    // The start lies one above the version asked for, 0x00640001 against 0x00640000, so this
    // checks the lower bound at its edge.
    fresh.VersionBegin = 0x00640001;
    EXPECT_FALSE(fresh.IsForVersion(0x00640000));
}

TEST_F(EditorEditMenu, RowCommandsActOnTheRowTheMenuWasOpenedOn)
{
    window->SetLanguageColumnCount(2);
    TVuskDrawGrid& grid = *window->grdApplications;
    auto* model = static_cast<TBrakvelExDrawGridList*>(grid.DataList());
    // Model rows 1 and 2 are used below; they are the grid rows `second` and `second + 1`.
    ASSERT_GE(model->Count(), 3);
    const int first = grid.FixedRows();
    const int second = first + 1;
    TRecordRow* copied = model->RowAt(1);
    // The second language's text is emptied so that a successful copy from the first language can
    // be told from a text that was there before.
    copied->Text[1] = QString();
    Show(&grid);
    // The current row is deliberately a different one from the row clicked. A command that used
    // the old current row would change the wrong record, and the checks below would notice.
    grid.SetRow(first);
    OpenMenu(&grid, second, 2001);
    Item("mnuMLUseOtherText")->trigger();
    CloseMenu();
    EXPECT_EQ(grid.Row(), second);
    EXPECT_EQ(copied->Text[1], copied->Text[0]);
    EXPECT_FALSE(copied->Text[1].isEmpty());
    EXPECT_EQ(grid.EditState(), 0) << "the copy was posted";

    // The id is taken before the deletion, because the record can no longer be asked for it
    // afterwards.
    const std::int32_t deleted = model->RowAt(2)->Record->ID;
    grid.SetRow(first);
    answer = mrYes;
    OpenMenu(&grid, second + 1, 2000);
    Item("mnuDeleteItem")->trigger();
    CloseMenu();
    // The record must be gone both from the list in memory and from the table, so the two are
    // checked separately.
    EXPECT_EQ(sysDB->Applications->FindByID(deleted), nullptr);
    EXPECT_EQ(Table(QStringLiteral("SELECT COUNT(*) FROM Applications WHERE AppID = %1").arg(deleted)),
              QStringLiteral("0"));
}

TEST_F(EditorEditMenu, EveryEditMenuCaptionIsTranslatedInBothLanguages)
{
    // Language 1 comes last, so the global setting ends on it and the caption check after the loop
    // runs in that language.
    for (std::int32_t language : {2, 1}) {
        CurrentUserSettings.LanguageID = language;
        window->ApplyLanguage();
        for (QAction* item : window->mnuEdit->findChildren<QAction*>()) {
            // Separators have no caption to check, and an action without an object name could not
            // be identified in a failure message.
            if (item->isSeparator() || item->objectName().isEmpty())
                continue;
            SCOPED_TRACE(item->objectName().toStdString());
            EXPECT_FALSE(item->text().isEmpty());
            // A caption beginning with an asterisk counts as not translated.
            EXPECT_FALSE(item->text().startsWith(QLatin1Char('*'))) << item->text().toStdString();
        }
    }
    EXPECT_EQ(Item("mnuUniqueTextID")->text(), CoreText(98750));
}

TEST_F(EditorEditMenu, PicturesOfTheParametersAndTheMenuInBothLanguagesAndModes)
{
    // The folder is a string literal supplied as a macro, which lets the file names below be
    // joined to it at compile time. `mkpath` also creates missing parent folders and succeeds if
    // the folder exists.
    QDir().mkpath(QStringLiteral(ZUR_PICTURE_FOLDER));
    mainWindow->form.show();
    mainWindow->MaximizeMdiChild(window);
    for (const std::int32_t language : {1, 2}) {
        // The core and the user settings each hold the language, so both are set before the window
        // applies its captions.
        ASSERT_TRUE(VuskCore->SetLanguage(language));
        CurrentUserSettings.LanguageID = language;
        window->ApplyLanguage();
        for (const bool versionMode : {false, true}) {
            // The action is a toggle, so it is triggered only when its state differs from the
            // wanted one; an unconditional trigger could switch the mode the wrong way.
            if (window->mnuVersionMode->isChecked() != versionMode)
                window->mnuVersionMode->trigger();
            ASSERT_EQ(editorsession::VersionMode, versionMode);
            Show(window->grdParameters);
            EXPECT_EQ(window->labVersionMode->isVisible(), versionMode);
            const QImage picture = window->grab().toImage();
            EXPECT_GT(picture.width(), 500) << window->width() << "x" << window->height();
            // The name combines language and mode: language 1 with version mode off gives
            // editor-parameters-1-one.png, and with it on editor-parameters-1-all.png.
            picture.save(QStringLiteral(ZUR_PICTURE_FOLDER "/editor-parameters-%1-%2.png")
                             .arg(language)
                             .arg(versionMode ? QStringLiteral("all") : QStringLiteral("one")));
        }
        OpenMenu(window->grdParameters, ParameterGridRow(1), 3);
        EXPECT_TRUE(window->mnuEdit->isVisible());
        // The picture has to be taken before `CloseMenu`, while the items still show the state for
        // the clicked cell. The height check then catches a menu that came out nearly empty.
        const QImage menu = window->mnuEdit->grab().toImage();
        CloseMenu();
        EXPECT_GT(menu.height(), 100);
        menu.save(QStringLiteral(ZUR_PICTURE_FOLDER "/editor-menu-%1.png").arg(language));
    }
}
