// Working in the table: rows that open and come back open, sub-grids over several instances,
// column widths and orders, editing through the value editor, the group title, keys, wheel and
// search, and what the table hands to the parameter selector and the desktop.
#include "TableFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "gfx/GdiText.h"
#include "app/core/ParameterSelector.h"
#include "app/core/SettingsRegistry.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TestClock.h"
#include "platform/ui/KeyCodes.h"
#include "platform/ui/ScreenSources.h"
#include "protocol/ScadaUserInfo.h"
#include "views/table/GridRowInfo.h"
#include "views/table/TableSubGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

using TableWork = TableFixture;
using bkv::controls::grids::TBrakvelCustomGrid;


// Table writes the fake server received ('t'6 batches and posts).
int TableWrites(const fake::FakeServer& server)
{
    return static_cast<int>(server.ReceivedWith('t', 6).size());
}

QString StoredFormValue(const QString& name)
{
    rtl::Variant value;
    if (!ReadFormSetting(fake::DemoInstallation::TableFormID, name, value))
        return QStringLiteral("<none>");
    const QString* text = value.TryGet<QString>();
    return text ? *text : QString();
}

TEST_F(SubGroupTable, SeveralInstancesShowSideBySideAndGrowWithTheirRow)
{
    OpenWithSubGroups();
    EXPECT_EQ(groupRow->GroupDefID, fake::DemoPlant::SettingsGroup);
    // Column 1: three instances in a sub-grid; column 2: its one instance; column 3: none.
    EXPECT_EQ(subGrid->ColCount(), 3);
    EXPECT_EQ(subGrid->OwnerRow, groupRow);
    EXPECT_EQ(subGrid->RowCount(), 1);
    EXPECT_EQ(groupRow->Groups->GetItem(1).Group(), Group(1, 14));
    EXPECT_TRUE(groupRow->Groups->GetItem(2).IsNull());
    // Over its cell, right of the fixed columns.
    const rtl::TRect cell = Grid()->CellRect(FirstGroupColumn, 10);
    EXPECT_EQ(subGrid->GetLeft(), cell.Left);
    EXPECT_EQ(subGrid->GetTop(), cell.Top);

    // Opening the row: the four parameters of the group come below it and the sub-grid spans
    // them, one value per instance.
    Toggle(groupRow);
    ASSERT_TRUE(groupRow->Expanded);
    const int added = table->RowList().Count() - 10;
    EXPECT_EQ(added, static_cast<int>(Group(1, 11)->DefParameters->Count()));
    EXPECT_EQ(subGrid->RowCount(), 1 + added);
    EXPECT_EQ(StoredFormValue(QStringLiteral("ExpandedGroups")), QStringLiteral("270,"));
    // Wide enough for the three instances side by side.
    Grid()->SetColWidth(FirstGroupColumn, 3 * 150 + 1);
    table->GridAfterColSizing(Grid());
    EXPECT_EQ(subGrid->GetWidth(), 3 * 150);
    const QImage picture = Picture("table_subgrid_open");
    EXPECT_FALSE(picture.isNull());
    QString text;
    rtl::TColor gradient = 0;
    table->SubGridGetText(subGrid, 1, 1, text, gradient);
    EXPECT_FALSE(text.isEmpty());
    // Its header row is never edited; a value row as the instance's rights and terminal say.
    bool editable = true;
    table->SubGridCanEdit(subGrid, 1, 0, editable);
    EXPECT_FALSE(editable);
    table->SubGridCanEdit(subGrid, 1, 1, editable);
    EXPECT_EQ(editable, session->CanWritePar(subGrid->Groups->GetGroup(1),
                                             TGridRowInfoList::GetDefParameter(table->RowList().GetRow(10)), false));

    // The form opened again opens the row again.
    {
        TFrameViewTable2* first = table;
        table = new TFrameViewTable2(&panel);
        OpenTableForm(10 + added);
        EXPECT_TRUE(table->RowList().GetRow(9)->Expanded);
        delete table;
        table = first;
        // Both tables show one form: the first one rebuilt its rows when the second subscribed.
        ASSERT_TRUE(PumpUntil([&] { return table->RowList().Count() == 10 + added; }, 3000));
        groupRow = table->RowList().GetRow(9);
        subGrid = groupRow->Groups->GetItem(0).SubGrid();
        ASSERT_TRUE(groupRow->Expanded);
    }

    // Closing it returns the sub-grid to its header row and forgets the stored value.
    Toggle(groupRow);
    EXPECT_EQ(table->RowList().Count(), 10);
    EXPECT_EQ(subGrid->RowCount(), 1);
    EXPECT_EQ(StoredFormValue(QStringLiteral("ExpandedGroups")), QStringLiteral("<none>"));
}

TEST_F(SubGroupTable, ASubGridFollowsTheScrolledGrid)
{
    OpenWithSubGroups();
    Toggle(groupRow);
    panel.show();
    table->setGeometry(0, 0, 900, 300);
    table->UIHost()->Repaint();
    // Scrolled up past its owner row: it stays below the header, the rows above are hidden.
    Grid()->SetTopRow(12);
    table->PlaceSubGrids();
    EXPECT_TRUE(subGrid->Visible);
    EXPECT_EQ(subGrid->GetRowHeight(0), -1);
    EXPECT_EQ(subGrid->GetRowHeight(1), -1);
    EXPECT_EQ(subGrid->GetRowHeight(2), Grid()->GetRowHeight(12));
    EXPECT_GE(subGrid->GetTop(), Grid()->GetRowHeight(0) + 1);
    Picture("table_subgrid_scrolled");
    // Scrolled sideways so its column passes under the fixed columns: hidden.
    Grid()->SetTopRow(1);
    Grid()->SetLeftCol(FirstGroupColumn + 1);
    table->PlaceSubGrids();
    EXPECT_FALSE(subGrid->Visible);
}

TEST_F(SubGroupTable, SubGridColumnsStoreTheirOrderAndWidthsOnTheColumnRecord)
{
    OpenWithSubGroups();
    TGroupPerFormRecordEx* record = table->ViewInfo()->GroupsList->GetItem(0);
    const int writes = TableWrites(server);
    table->GridColumnMoved(subGrid, 0, 2);
    EXPECT_EQ(record->Properties.Values(QStringLiteral("SrtGrp269")), QStringLiteral("12,13,11"));
    table->SubGridAfterColSizing(subGrid);
    EXPECT_EQ(record->Properties.Values(QStringLiteral("Width270")), QStringLiteral("150,150,150"));
    EXPECT_TRUE(PumpUntil([&] { return TableWrites(server) >= writes + 2; }, 3000));

    // Fewer stored widths than columns: the rest take the last stored width, with their
    // automatic width off; a caption wider than its column is right-justified.
    record->Properties.SetValue(QStringLiteral("Width270"), QStringLiteral("30"));
    subGrid->GetColumn(2)->SetCaption(QStringLiteral("A caption far wider than thirty pixels"));
    table->InitSubGrid(subGrid, FirstGroupColumn, 10, record, 150);
    EXPECT_EQ(subGrid->GetColWidth(0), 30);
    EXPECT_EQ(subGrid->GetColWidth(2), 30);
    EXPECT_FALSE(subGrid->GetColumn(2)->AutoSize());
    EXPECT_EQ(subGrid->GetColumn(2)->HeaderAlignment(), ui::taRightJustify);
}

TEST_F(SubGroupTable, AltClickOpensTheWholeSubtreeAndStoresEveryKind)
{
    OpenWithSubGroups();
    ui::TShiftState alt;
    alt.Include(ui::ssAlt);
    Toggle(groupRow, alt);
    EXPECT_TRUE(groupRow->Expanded);
    EXPECT_EQ(StoredFormValue(QStringLiteral("ExpandedGroups")), QStringLiteral("270,"));
    // The two other kinds have no open row: their values are removed, not written empty.
    EXPECT_EQ(StoredFormValue(QStringLiteral("ExpandedPars")), QStringLiteral("<none>"));
    EXPECT_EQ(StoredFormValue(QStringLiteral("ExpandedPPFs")), QStringLiteral("<none>"));
    Toggle(groupRow, alt);
    EXPECT_FALSE(groupRow->Expanded);
    EXPECT_EQ(table->RowList().Count(), 10);
}

TEST_F(SubGroupTable, TheExpandGlyphTurnsHotAndAClickOnItOpensTheRow)
{
    OpenWithSubGroups();
    panel.show();
    table->setGeometry(0, 0, 900, 300);
    table->UIHost()->Repaint();
    QWidget* host = table->UIHost();
    const rtl::TRect cell = Grid()->CellRect(0, 10);
    const QPointF glyph(cell.Left + 6, cell.Top + 8);
    auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, host->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          buttons, Qt::NoModifier);
        QApplication::sendEvent(host, &event);
    };
    // Beside the glyph nothing is hot; on it the row is.
    send(QEvent::MouseMove, QPointF(cell.Left + 6, cell.Top + 1), Qt::NoButton);
    EXPECT_EQ(table->HotRow(), -1);
    send(QEvent::MouseMove, glyph, Qt::NoButton);
    EXPECT_EQ(table->HotRow(), 10);
    send(QEvent::MouseButtonPress, glyph, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, glyph, Qt::NoButton);
    EXPECT_TRUE(groupRow->Expanded);
    EXPECT_GT(table->RowList().Count(), 10);
    Picture("table_glyph_open");
}

TEST_F(SubGroupTable, GroupNumbersPrefixTheInstanceColumnsAndTheToggleShowsIt)
{
    OpenWithSubGroups();
    table->actShowGroupNoExecute();
    for (int j = 0; j < subGrid->ColCount(); ++j) {
        TImplScadaGroupItem* instance = subGrid->Groups->GetGroup(j);
        EXPECT_EQ(subGrid->GetColumn(j)->Caption(),
                  QStringLiteral("[%1] %2").arg(instance->InstanceNumber).arg(instance->GetCaption()));
    }
    table->UpdateViewToggles();
    EXPECT_TRUE(table->MainMenu1->findChild<QAction*>(QStringLiteral("Toongroepnummers1"))->isChecked());
    table->actShowGroupNoExecute();
    EXPECT_EQ(subGrid->GetColumn(0)->Caption(), subGrid->Groups->GetGroup(0)->GetCaption());
    table->UpdateViewToggles();
    EXPECT_FALSE(table->MainMenu1->findChild<QAction*>(QStringLiteral("Toongroepnummers1"))->isChecked());
}

TEST_F(SubGroupTable, ArrowKeysCrossBetweenTheGridsOnTheSecondPressAtAnEdge)
{
    OpenWithSubGroups();
    Toggle(groupRow);
    auto press = [&](TBrakvelCustomGrid* grid, std::uint16_t key) { table->GridKeyDown(grid, key, {}); };
    // Down from the group row's cell enters the sub-grid's first data row.
    Grid()->SetCol(FirstGroupColumn);
    Grid()->SetRow(10);
    press(Grid(), ui::VK_DOWN);
    EXPECT_EQ(subGrid->Row, 1);
    EXPECT_EQ(table->UIHost()->FocusedControl, subGrid);
    // Up in the first data row arms the edge, the second Up returns to the row above the owner.
    press(subGrid, ui::VK_UP);
    EXPECT_TRUE(table->AtTopEdge());
    EXPECT_EQ(table->UIHost()->FocusedControl, subGrid);
    press(subGrid, ui::VK_UP);
    EXPECT_EQ(Grid()->Row, 9);
    EXPECT_EQ(table->UIHost()->FocusedControl, Grid());
    // Down in the last row arms the edge; the second press finds no row after the sub-grid.
    subGrid->SetRow(subGrid->RowCount() - 1);
    const int row = Grid()->Row;
    press(subGrid, ui::VK_DOWN);
    EXPECT_TRUE(table->AtBottomEdge());
    press(subGrid, ui::VK_DOWN);
    EXPECT_EQ(Grid()->Row, row);
    // Right in the last column arms the edge, the second press moves to the next group column.
    subGrid->SetCol(subGrid->ColCount() - 1);
    press(subGrid, ui::VK_RIGHT);
    EXPECT_EQ(Grid()->Col, FirstGroupColumn);
    press(subGrid, ui::VK_RIGHT);
    EXPECT_EQ(Grid()->Col, FirstGroupColumn + 1);
    EXPECT_EQ(table->UIHost()->FocusedControl, Grid());
}

TEST_F(TableWork, StoredOpenRowsAreReadBackAsEntries)
{
    const std::int32_t form = fake::DemoInstallation::TableFormID;
    WriteFormSetting(form, QStringLiteral("ExpandedGroups"), rtl::Variant(QStringLiteral("12,40,")));
    WriteFormSetting(form, QStringLiteral("ExpandedPPFs"), rtl::Variant(QStringLiteral("269,18,269")));
    WriteFormSetting(form, QStringLiteral("ExpandedPars"), rtl::Variant(QStringLiteral("270,x,")));
    OpenTableForm();
    using E = TExpandedInfoList::TEntry;
    const std::vector<E> expected{
        {rkPPF, 269, 18},                           // the unpaired last number is dropped
        {rkGroup, 12, 0},         {rkGroup, 40, 0}, // and the empty item after the last comma
        {rkGroup, 0xFFFFFFFF, 0},                   // matches no row
        {rkParameter, 270, 0xFFFFFFFF},             // "x" is no number
    };
    EXPECT_EQ(table->ExpandedList().Entries(), expected);
}

TEST_F(TableWork, AGroupColumnSpringsBackBelow24PixelsAndKeepsItsWidthFromThere)
{
    OpenTableForm();
    TGroupPerFormRecordEx* record = table->ViewInfo()->GroupsList->GetItem(0);
    const int automatic = MeasureTextWidth(record->Caption, true) + 4;
    struct Case {
        int dragged;
        int width;
    };
    for (const Case& c : {Case{23, automatic}, Case{24, 24}, Case{90, 90}}) {
        const int writes = TableWrites(server);
        Grid()->SetColWidth(FirstGroupColumn, c.dragged);
        table->GridAfterColSizing(Grid());
        EXPECT_EQ(Grid()->GetColWidth(FirstGroupColumn), c.width) << c.dragged;
        EXPECT_EQ(record->Width, c.width) << c.dragged;
        // Each new width goes to the server with the column's record.
        EXPECT_TRUE(PumpUntil([&] { return TableWrites(server) == writes + 1; }, 3000)) << c.dragged;
    }
    // With group numbers shown the number's room stays out of the stored width.
    table->actShowGroupNoExecute();
    Grid()->SetColWidth(FirstGroupColumn, 10);
    table->GridAfterColSizing(Grid());
    EXPECT_GT(Grid()->GetColWidth(FirstGroupColumn), record->Width);
    EXPECT_EQ(record->Width, MeasureTextWidth(record->Caption, true) + 4);
}

TEST_F(TableWork, EnterAndADoubleClickOpenTheEditorWithTheSelectedParameters)
{
    OpenTableForm();
    panel.show();
    table->setGeometry(0, 0, 900, 300);
    table->UIHost()->Repaint();
    session->Session->MaxLevel = 40;
    int opened = 0;
    QString title;
    const TDialogRunner previous = SetDialogRunner([&](QDialog& dialog) {
        ++opened;
        title = dialog.windowTitle();
        return 2;
    });
    // Row 3 (ParID 14) in the three group columns.
    Grid()->SetCol(FirstGroupColumn);
    Grid()->SetRow(3);
    Grid()->Selections = {ui::TGridRect{FirstGroupColumn, 3, FirstGroupColumn + 2, 3}};
    TParameterInfoList list;
    table->CollectSelectedParameters(Grid(), list, false);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.GetItem(0).Group.get(), Group(1, 1));
    EXPECT_EQ(list.GetItem(1).Group.get(), Group(1, 2));
    EXPECT_EQ(list.GetItem(2).Group.get(), Group(2, 1));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list.GetItem(i).Parameter->ParID, 14u);
        EXPECT_EQ(list.GetItem(i).Order, i);
    }
    QChar enter(ui::VK_RETURN);
    table->GridKeyPress(Grid(), enter);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(title.endsWith(const_cast<TDefParameter*>(list.GetItem(0).Parameter)->GetCaption())) << title.toStdString();

    // A double click on the selection: once until the mouse goes up.
    const rtl::TRect cell = Grid()->CellRect(FirstGroupColumn, 3);
    ui::SetCursorPosSource([&] { return table->UIHost()->mapToGlobal(QPoint(cell.Left + 5, cell.Top + 5)); });
    table->GridDblClick(Grid());
    table->GridDblClick(Grid());
    EXPECT_EQ(opened, 2);
    table->GridMouseUp(Grid(), ui::mbLeft, {}, cell.Left + 5, cell.Top + 5);
    table->GridDblClick(Grid());
    EXPECT_EQ(opened, 3);
    table->GridMouseUp(Grid(), ui::mbLeft, {}, cell.Left + 5, cell.Top + 5);

    // On a group column's header: 20 pixels, then its automatic width.
    const rtl::TRect header = Grid()->CellRect(FirstGroupColumn + 1, 0);
    ui::SetCursorPosSource([&] { return table->UIHost()->mapToGlobal(QPoint(header.Left + 5, header.Top + 3)); });
    Grid()->SetColWidth(FirstGroupColumn + 1, 200);
    table->GridDblClick(Grid());
    const TGroupPerFormRecordEx* second = table->ViewInfo()->GroupsList->GetItem(1);
    EXPECT_EQ(Grid()->GetColWidth(FirstGroupColumn + 1), MeasureTextWidth(second->Caption, true) + 4);
    EXPECT_EQ(opened, 3);
    table->GridMouseUp(Grid(), ui::mbLeft, {}, header.Left + 5, header.Top + 3);

    // On the ParID header: the switch to PN, from user level 50 only.
    const rtl::TRect parID = Grid()->CellRect(1, 0);
    ui::SetCursorPosSource([&] { return table->UIHost()->mapToGlobal(QPoint(parID.Left + 5, parID.Top + 3)); });
    for (const auto& [level, showsParID] : {std::pair{49, true}, std::pair{50, false}}) {
        session->Session->MaxLevel = level;
        table->GridDblClick(Grid());
        EXPECT_EQ(table->ShowParID(), showsParID) << level;
        table->GridMouseUp(Grid(), ui::mbLeft, {}, 0, 0);
    }
    ui::SetCursorPosSource(nullptr);
    SetDialogRunner(previous);
}

TEST_F(TableWork, EditabilityFollowsTheSessionTheListsAndTheRights)
{
    OpenTableForm();
    TGridRowInfo* row = table->RowList().GetRow(2);
    auto ask = [&](int col, bool in = true) {
        bool allow = in;
        table->GridCanEdit(Grid(), Grid()->GetColumn(col), row, allow);
        return allow;
    };
    const bool writable = session->CanWritePar(Group(1, 1), row->Record->Definition, false);
    EXPECT_EQ(ask(FirstGroupColumn), writable);
    // The operator may write this parameter; a terminal that went offline takes the cell's
    // editability with it.
    ASSERT_TRUE(writable);
    {
        auto* device = session->Terminals->FindByID(1)->GetData();
        device->Online = false;
        EXPECT_FALSE(ask(FirstGroupColumn));
        device->Online = true;
        EXPECT_TRUE(ask(FirstGroupColumn));
    }
    // The description column has no group: never editable.
    EXPECT_FALSE(ask(2));
    // Before the parameters have reported the grid's own answer stands.
    table->ViewInfo()->ParsChanged = false;
    EXPECT_TRUE(ask(FirstGroupColumn));
    table->ViewInfo()->ParsChanged = true;
    // A session that cannot be used edits nothing.
    table->ViewInfo()->SessionUsable = false;
    EXPECT_FALSE(ask(FirstGroupColumn));
    table->ViewInfo()->SessionUsable = true;
    // Typing over a cell is never allowed.
    bool modify = true;
    table->GridCanEditModify(Grid(), Grid()->GetColumn(FirstGroupColumn), row, modify);
    EXPECT_FALSE(modify);
}

TEST_F(TableWork, AGroupTitleIsStoredOnceHalfASecondAfterTheFirstKey)
{
    OpenTableForm();
    sys::TestClock clock;
    Grid()->SetCol(FirstGroupColumn);
    Grid()->SetRow(1);
    table->actSetupGroupExecute();
    TGroupPerFormRecordEx* record = table->ViewInfo()->GroupsList->GetItem(0);
    EXPECT_EQ(table->labOrgGroupName->text(), record->GroupCaption);
    EXPECT_EQ(table->txtGroupTitle->text(), QStringLiteral("Kas 1 A"));
    EXPECT_FALSE(table->chkAutoColWidth->isHidden());
    // The set-up panel went to the side panel once; the debug panel was asked for besides.
    const auto& sent = mainWindow->received;
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [&](const auto& m) {
                                return m.Message == sys::WM_APP + 422 &&
                                       m.WParam == reinterpret_cast<sys::WParam>(table->panSetupGroup);
                            }),
              1);

    const int writes = TableWrites(server);
    table->txtGroupTitle->end(false);
    table->txtGroupTitle->insert(QStringLiteral("X"));
    EXPECT_TRUE(table->TitleTimerRunning());
    EXPECT_EQ(record->Caption, QStringLiteral("Kas 1 AX"));
    EXPECT_EQ(Grid()->GetColumn(FirstGroupColumn)->Caption(), QStringLiteral("Kas 1 AX"));
    clock.Advance(300);
    table->txtGroupTitle->insert(QStringLiteral("Y"));
    clock.Advance(199);
    EXPECT_TRUE(table->TitleTimerRunning());
    clock.Advance(1);
    EXPECT_FALSE(table->TitleTimerRunning());
    EXPECT_TRUE(PumpUntil([&] { return TableWrites(server) == writes + 1; }, 3000));
    EXPECT_EQ(record->Caption, QStringLiteral("Kas 1 AXY"));
    // Text set by the program stores nothing.
    table->txtGroupTitle->setText(QStringLiteral("program"));
    EXPECT_FALSE(table->TitleTimerRunning());
}

TEST_F(TableWork, TypingSearchesTheDescriptionsAndF3FindsTheNext)
{
    OpenTableForm();
    sys::TestClock ticks;
    // The keys' pause is counted by the tick: the calendar set back an hour does not hold the
    // search open.
    double now = 46000.5;
    rtl::SetClock([&] { return now; });
    // The rows whose lower-cased caption holds the text, in grid rows.
    auto matches = [&](const QString& text) {
        std::vector<int> rows;
        for (int i = 0; i < table->RowList().Count(); ++i) {
            auto* def = const_cast<TDefParameter*>(table->RowList().GetRow(i)->Record->Definition);
            if (def && def->GetCaption().toLower().contains(text))
                rows.push_back(i + 1);
        }
        return rows;
    };
    const QString caption = const_cast<TDefParameter*>(table->RowList().GetRow(4)->Record->Definition)->GetCaption();
    const QString text = caption.toLower().left(2);
    Grid()->SetRow(1);
    for (const QChar c : text) {
        QChar key = c;
        table->GridKeyPress(Grid(), key);
        ticks.Advance(1000);
    }
    EXPECT_EQ(table->SearchText(), text);
    const std::vector<int> found = matches(text);
    ASSERT_FALSE(found.empty());
    EXPECT_EQ(Grid()->Row, found.front());
    // F3 goes on to the next match, wrapping round to the first.
    std::uint16_t f3 = 0x72;
    table->GridKeyDown(Grid(), f3, {});
    EXPECT_EQ(f3, 0);
    EXPECT_EQ(Grid()->Row, found.size() > 1 ? found[1] : found.front());
    // After a pause of more than five seconds the next key starts a new search.
    now -= 1.0 / 24;
    ticks.Advance(6000);
    QChar z('z');
    table->GridKeyPress(Grid(), z);
    EXPECT_EQ(table->SearchText(), QStringLiteral("z"));
    // Ctrl+T switches the ParID column from user level 50.
    ui::TShiftState ctrl;
    ctrl.Include(ui::ssCtrl);
    for (const auto& [level, showsParID] : {std::pair{49, true}, std::pair{50, false}}) {
        session->Session->MaxLevel = level;
        std::uint16_t t = 'T';
        table->GridKeyDown(Grid(), t, ctrl);
        EXPECT_EQ(table->ShowParID(), showsParID) << level;
    }
    // Escape clears the text.
    QChar escape(ui::VK_ESCAPE);
    table->GridKeyPress(Grid(), escape);
    EXPECT_TRUE(table->SearchText().isEmpty());
    rtl::SetClock(nullptr);
}

TEST_F(TableWork, TheWheelMovesTheCurrentRowByWholeNotches)
{
    OpenTableForm();
    struct Case {
        int from;
        int delta;
        int to;
    };
    for (const Case& c : {Case{1, 120, 1}, Case{3, 120, 2}, Case{3, -120, 4}, Case{3, -240, 5}, Case{3, 60, 3},
                          Case{3, -60, 3}, Case{9, -360, 9}}) {
        Grid()->SetRow(c.from);
        bool handled = false;
        QPoint at;
        table->GridMouseWheel(Grid(), {}, c.delta, at, handled);
        EXPECT_TRUE(handled);
        EXPECT_EQ(Grid()->Row, c.to) << c.from << " " << c.delta;
    }
}

// The parameter selector of the side panel, recording where the table points it.
class TRecordingSelector : public QObject, public IParameterSelector {
public:
    void SetClient(TVuskClient* session) override { client = session; }
    bool SelectTerminal(std::uint16_t terminal) override
    {
        terminals.push_back(terminal);
        return true;
    }
    bool SelectScadaGroup(std::int32_t id) override
    {
        groups.push_back(id);
        return true;
    }
    TScadaGroupItem* CurrentScadaGroup() const override { return nullptr; }
    const TDefParameter* CurrentParameter() const override { return nullptr; }
    std::vector<const TDefParameter*> SelectedParameters() const override { return {}; }

    void Clear()
    {
        client = nullptr;
        terminals.clear();
        groups.clear();
    }

    TVuskClient* client = nullptr;
    std::vector<std::uint16_t> terminals;
    std::vector<std::int32_t> groups;
};

TEST_F(TableWork, TheParameterSelectorIsPointedAtAColumnsGroup)
{
    OpenTableForm();
    TRecordingSelector selector;
    sys::MessageTarget* previous = sys::MainFormTarget();
    sys::MessageTarget main([&](unsigned message, sys::WParam wParam, sys::LParam) -> sys::LResult {
        return message == sys::WM_APP + 422 && wParam == IParameterSelector::SelectorViewID
                   ? reinterpret_cast<sys::LResult>(static_cast<QObject*>(&selector))
                   : 0;
    });
    sys::SetMainFormTarget(&main);
    struct Case {
        int column;
        std::vector<std::uint16_t> terminals;
        std::vector<std::int32_t> groups;
    };
    for (const Case& c : {Case{FirstGroupColumn + 2, {2}, {1}}, Case{FirstGroupColumn + 1, {1}, {2}}, Case{2, {}, {}},
                          Case{FirstGroupColumn + 3, {}, {}}}) {
        selector.Clear();
        table->ShowColumnInParSelector(c.column);
        EXPECT_EQ(selector.client, session.get()) << c.column;
        EXPECT_EQ(selector.terminals, c.terminals) << c.column;
        EXPECT_EQ(selector.groups, c.groups) << c.column;
    }
    // The main window's request for the selector tool points it at the first group column.
    selector.Clear();
    EXPECT_EQ(SendFormMessage(table, sys::WM_APP + 535, IParameterSelector::SelectorViewID, 0), 1);
    EXPECT_EQ(selector.groups, std::vector<std::int32_t>{1});
    EXPECT_EQ(SendFormMessage(table, sys::WM_APP + 535, 10003, 0), 0);
    sys::SetMainFormTarget(previous);
}

TEST_F(TableWork, TheDesktopGetsEveryParameterCellToOpenTheTableElsewhere)
{
    OpenTableForm();
    auto* frame = dynamic_cast<IDesktopViewFrame*>(static_cast<QObject*>(table));
    ASSERT_NE(frame, nullptr);
    std::unique_ptr<TParameterDragObject> drag = frame->ParametersAsDragSource();
    ASSERT_NE(drag, nullptr);
    EXPECT_EQ(drag->Client, session.get());
    // Nine parameters in three columns, column by column, numbered in that order.
    ASSERT_EQ(drag->Parameters.Count(), 27);
    EXPECT_EQ(drag->Parameters.GetItem(0).Group.get(), Group(1, 1));
    EXPECT_EQ(drag->Parameters.GetItem(0).Parameter->ParID, 9u);
    EXPECT_EQ(drag->Parameters.GetItem(9).Group.get(), Group(1, 2));
    EXPECT_EQ(drag->Parameters.GetItem(26).Order, 26);
}

TEST_F(TableWork, AClippedCaptionsHintShowsInTheMemoHintWindow)
{
    OpenTableForm();
    const bool showHints = CurrentUserSettings.ShowHints;
    CurrentUserSettings.ShowHints = true;
    NotifyEvent(0, 1, 5, 0);
    Grid()->SetColWidth(2, 20);
    table->UpdateCaptionClipped();
    panel.show();
    table->setGeometry(0, 0, 900, 300);
    table->UIHost()->Repaint();
    const rtl::TRect cell = Grid()->CellRect(FirstGroupColumn, 3);
    ui::THintInfo info;
    info.CursorPos = table->UIHost()->mapToGlobal(QPoint(cell.Left + 5, cell.Top + 5));
    table->UIHost()->HoverControl = Grid();
    QString text = QStringLiteral("*");
    bool canShow = true;
    table->GridShowHint(text, canShow, info);
    EXPECT_TRUE(canShow);
    EXPECT_EQ(info.HintMaxWidth, 500);
    ASSERT_TRUE(info.HintWindowClass);
    EXPECT_EQ(static_cast<TDefParameter*>(info.HintData)->ParID, 14u);
    EXPECT_GE(info.HideTimeout, 2500);
    EXPECT_LE(info.HideTimeout, 10000);
    CurrentUserSettings.ShowHints = showHints;
    NotifyEvent(0, 1, 5, 0);
}

} // namespace
