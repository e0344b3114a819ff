// Building and changing a table: the context menu by level and cell, its commands against the
// demo installation, drag and drop with row moves, and storing or renaming the form.
#include "TableFixtures.h"

#include "app/core/AlarmConfigMenuHook.h"
#include "app/core/CoreGlobals.h"
#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "client/CommaText.h"
#include "client/ImplMenuItem.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/NodesList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsServices.h"
#include "gfx/BrakvelUIHost.h"
#include "localdb/DefParameter.h"
#include "protocol/ScadaUserInfo.h"
#include "controls/BrakvelLabel.h"
#include "views/editor/EditMetaDataControl.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

namespace {

using bkv::controls::grids::TGridDropType;

constexpr unsigned WM_OPEN_CONTENT = sys::WM_APP + 536;
constexpr unsigned WM_CLOSE_OTHERS = sys::WM_APP + 507;
constexpr unsigned WM_RAISE_PANEL = sys::WM_APP + 528;
constexpr unsigned WM_FORM_STORED = sys::WM_APP + 539;

// The visible items of a menu by name, "-" after a disabled one.
QStringList VisibleItems(const QMenu* menu)
{
    QStringList names;
    for (QAction* item : menu->actions())
        if (item->isVisible() && !item->isSeparator())
            names << item->objectName() + (item->isEnabled() ? QString() : QStringLiteral("-"));
    return names;
}

// The table's popups, run for real: `inside` sees the open menu (and may trigger an item), then it
// closes. The answer: whether it showed.
class MenuTable : public SubGroupTable {
protected:
    // Sectie 1 gets a sub-group of its own: a group with a parent and a child.
    void PreparePlant() override
    {
        SubGroupTable::PreparePlant();
        plant.Plant().AddGroup(fake::DemoPlant::Group{1, 15, fake::DemoPlant::SettingsGroup, 12,
                                                      QStringLiteral("Sectie 1a"), 11, 1});
    }
    void SetLevel(std::int32_t level)
    {
        session->Session->Level = level;
        session->Session->MaxLevel = level;
    }
    bool Popup(bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row, const std::function<void(QMenu*)>& inside = {})
    {
        bool shown = false;
        QTimer::singleShot(0, table, [&] {
            if (!table->mnuGridPopup->isVisible())
                return;
            shown = true;
            if (inside)
                inside(table->mnuGridPopup);
            table->mnuGridPopup->close();
        });
        grid->PopupCell = {col, row};
        QPoint at(10, 10);
        bool handled = false;
        table->GridContextPopup(grid, at, col, row, handled);
        EXPECT_TRUE(handled);
        if (!shown)
            QCoreApplication::processEvents(); // the pending closer has nothing to close
        return shown;
    }
    QStringList Items(bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row)
    {
        QStringList items;
        Popup(grid, col, row, [&](QMenu* menu) { items = VisibleItems(menu); });
        return items;
    }
    // Picks an item of the popup on that cell.
    void Choose(bkv::controls::grids::TBrakvelCustomGrid* grid, int col, int row, QAction* item)
    {
        ASSERT_TRUE(Popup(grid, col, row, [&](QMenu*) {
            ASSERT_TRUE(item->isVisible());
            item->trigger();
        }));
    }
    TFormsRecord* Form() const { return table->ViewInfo()->Form(); }
    // The Name=Value lines of the property changes ('t'41) sent for that name, in order.
    std::vector<std::string> PropertyWrites(const QString& name) const
    {
        std::vector<std::string> lines;
        for (const fake::Frame& frame : server.ReceivedWith('t', 41))
            if (int at = frame.payload.indexOf(name.toUtf8()); at >= 0) {
                if (at > 0 && frame.payload[at - 1] == '"')
                    --at; // a line with commas or blanks travels quoted
                const QString text = QString::fromUtf8(frame.payload.mid(at).constData());
                lines.push_back(SplitCommaText(text).value(0).toStdString());
            }
        return lines;
    }
    void TearDown() override
    {
        SetDialogRunner({});
        SubGroupTable::TearDown();
    }
};

TEST_F(MenuTable, OffersEachLevelTheItemsOfTheClickedArea)
{
    OpenWithSubGroups();
    Grid()->FocusCell(4, 3, true, true); // (4, 3) is selected, (4, 5) is not
    // Always there on this form: "Close all but this" (not a desktop member), "Expand all" (the
    // group row is closed) and the picture copy; column 4's group has a sub-group.
    struct Case {
        std::int32_t level;
        int col;
        int row;
        const char* items;
    };
    const Case cases[] = {
        {9, 0, 0, "CloseAllButThis ExpandAll SaveAsImageToClipboard"},
        {9, 4, 0, "ShowGroupNo2 CloseAllButThis ExpandAll SaveAsImageToClipboard"},
        {10, 4, 0, "SetupGroup- DeleteGroup2 ShowGroupNo2 CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption"},
        {11, 4, 0, "SetupGroup DeleteGroup2 ShowGroupNo2 CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption"},
        {9, 2, 3, "CloseAllButThis ExpandAll SaveAsImageToClipboard"},
        {29, 2, 3, "DeleteParameter2 CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption"},
        {30, 2, 3,
         "DeleteParameter2 DeleteAllParameters CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption ShowDebugPanel"},
        {9, 4, 5, "ToChildSG1 CloseAllButThis ExpandAll SaveAsImageToClipboard GenGraph1"},
        {29, 4, 5,
         "ToChildSG1 EditParams Parameterbeheer1 CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption GenGraph1"},
        {30, 4, 5,
         "ToChildSG1 EditParams Parameterbeheer1 ChangeParLevel CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption "
         "ShowDebugPanel GenGraph1"},
        {49, 4, 3,
         "ToChildSG1 EditParams Parameterbeheer1 ChangeParLevel CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption "
         "ShowDebugPanel GenGraph1"},
        {50, 4, 3,
         "ToChildSG1 EditParams Parameterbeheer1 ChangeParLevel CloseAllButThis ExpandAll SaveAsImageToClipboard ChangeFormCaption "
         "ShowColors ShowDebugPanel GenGraph1"},
    };
    for (const Case& c : cases) {
        SetLevel(c.level);
        const QString items = Items(Grid(), c.col, c.row).join(QLatin1Char(' ')).remove(QStringLiteral("mnu"));
        EXPECT_EQ(items.toStdString(), c.items) << "level " << c.level << " at " << c.col << "," << c.row;
    }
    // The column header moved the current column to it; the row header the current row.
    EXPECT_EQ(Grid()->Col, 4);
    EXPECT_EQ(Grid()->Row, 3);
    // The form's name waits in the save panel's field.
    EXPECT_EQ(table->txtName->text(), QStringLiteral("Klimaat kas 1"));
}

TEST_F(MenuTable, NoGroupsNoMenuAndASubGridShowsItsOwnWithoutDeletingAColumn)
{
    // A form without group columns offers nothing.
    TViewOpenRecord record;
    record.Session = session.get();
    record.FormRecord =
        static_cast<TFormsRecord*>(session->Tables->Forms->FindByID(fake::DemoInstallation::GraphFormID));
    SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    ASSERT_TRUE(PumpUntil([&] { return panel.Count(sys::WM_APP + 532) == 1; }, 3000));
    EXPECT_FALSE(Popup(Grid(), 2, 0));

    delete table;
    table = new TFrameViewTable2(&panel);
    OpenWithSubGroups();
    SetLevel(20);
    // The main grid's cell under the sub-grid leaves the menu to the sub-grid.
    Grid()->FocusCell(FirstGroupColumn, 10, true, false);
    ASSERT_EQ(Grid()->Col, FirstGroupColumn);
    EXPECT_FALSE(Popup(Grid(), FirstGroupColumn, 10));
    // The sub-grid's header: its instance column can be set up, but it is no column of the form.
    const QStringList header = Items(subGrid, 1, 0);
    EXPECT_TRUE(header.contains(QStringLiteral("mnuSetupGroup"))) << header.join(' ').toStdString();
    EXPECT_FALSE(header.contains(QStringLiteral("mnuDeleteGroup2")));
    EXPECT_EQ(table->ActiveGrid(), subGrid);
    // Setting up the clicked instance column works on the sub-grid.
    Choose(subGrid, 1, 0, table->mnuSetupGroup);
    EXPECT_EQ(table->SetupGroupGrid(), subGrid);
    // A rebuild that frees the sub-grid leaves no pointer to it behind.
    table->BuildRows();
    EXPECT_EQ(table->ActiveGrid(), nullptr);
    EXPECT_EQ(table->SetupGroupGrid(), nullptr);
}

TEST_F(MenuTable, OpenItemsGoIntoTheSubmenuWhenAGroupHasAParentAndAChild)
{
    OpenWithSubGroups();
    SetLevel(20);
    Toggle(groupRow);
    ASSERT_GE(subGrid->RowCount(), 2);
    // Sectie 1 (parent Kas 1 A, child Sectie 1a): both open items move into "Open...".
    QStringList top;
    QStringList open;
    QString parentCaption;
    ASSERT_TRUE(Popup(subGrid, 0, 1, [&](QMenu* menu) {
        top = VisibleItems(menu);
        open = VisibleItems(table->mnuSubOpen);
        parentCaption = table->mnuToParentSG2->text();
    }));
    EXPECT_TRUE(top.contains(QStringLiteral("mnuSubOpen"))) << top.join(' ').toStdString();
    EXPECT_FALSE(top.contains(QStringLiteral("mnuToParentSG1")));
    EXPECT_FALSE(top.contains(QStringLiteral("mnuToChildSG1")));
    EXPECT_EQ(open, (QStringList{"mnuToParentSG2", "mnuToChildSG2"}));
    EXPECT_TRUE(parentCaption.startsWith(QStringLiteral("Open: \""))) << parentCaption.toStdString();
    // Sectie 2 has only its parent: the item stays at the top.
    ASSERT_TRUE(Popup(subGrid, 1, 1, [&](QMenu* menu) { top = VisibleItems(menu); }));
    EXPECT_TRUE(top.contains(QStringLiteral("mnuToParentSG1")));
    EXPECT_FALSE(top.contains(QStringLiteral("mnuSubOpen")));
}

TEST_F(MenuTable, RelatedGroupsAreOfferedPerSegmentFunction)
{
    OpenWithSubGroups();
    SetLevel(20);
    // Sectie 1 and Sectie 2 select Kas 1 A through a relation; Sectie 1 has segment function
    // 0x102, which the definitions do not name, Sectie 2 none.
    TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
    TImplScadaGroupItem* first = Group(1, 11);
    TImplScadaGroupItem* second = Group(1, 12);
    first->IndexWord = (0x102u << 16) | (first->IndexWord & 0xFFFF);
    list->SetRelation(first->GroupID(), 1, 1);
    list->SetRelation(second->GroupID(), 1, 1);
    QStringList perFunction;
    QStringList top;
    ASSERT_TRUE(Popup(Grid(), FirstGroupColumn, 2, [&](QMenu* menu) {
        top = VisibleItems(menu);
        for (QAction* item : table->mnuToGrpsWithThisGeneric1PerSF->actions())
            perFunction << item->text();
    }));
    EXPECT_EQ(perFunction, (QStringList{"All segment functions", "SF: 1.2", "SF: 0.0"}));
    EXPECT_TRUE(top.contains(QStringLiteral("mnuToGrpsWithThisGeneric1PerSF")));
    // After the full scan the plain item has nothing left to show.
    EXPECT_FALSE(top.contains(QStringLiteral("mnuToGrpsWithThisGeneric1")));
    // Only "All segment functions" stays for the next popup.
    EXPECT_EQ(table->mnuToGrpsWithThisGeneric1PerSF->actions().size(), 1);
}

TEST_F(MenuTable, ParentChildAndRelatedGroupsOpenInNewTables)
{
    OpenWithSubGroups();
    SetLevel(20);
    Toggle(groupRow);
    auto groupsOpened = [&] {
        std::vector<std::uint32_t> ids;
        if (const TScadaGroupDragObject* object = table->GroupDragObject())
            for (const TListItemRef<TScadaGroupItem>& group : object->Groups)
                ids.push_back(group->GroupID());
        return ids;
    };
    // Sectie 1: its parent, Kas 1 A, and its child, Sectie 1a.
    Choose(subGrid, 0, 1, table->mnuToParentSG2);
    EXPECT_EQ(panel.Count(WM_OPEN_CONTENT), 1);
    EXPECT_EQ(groupsOpened(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(table->GroupDragObject()->Session, session.get());
    Choose(subGrid, 0, 1, table->mnuToChildSG2);
    EXPECT_EQ(groupsOpened(), std::vector<std::uint32_t>{15});
    // Kas 1 A's related groups: all, or those of segment function 0x102.
    TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
    Group(1, 11)->IndexWord = (0x102u << 16) | (Group(1, 11)->IndexWord & 0xFFFF);
    list->SetRelation(11, 1, 1);
    list->SetRelation(12, 1, 1);
    Choose(Grid(), FirstGroupColumn, 2, table->mnuOpenSF_ALL);
    std::vector<std::uint32_t> all = groupsOpened();
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<std::uint32_t>{11, 12}));
    ASSERT_TRUE(Popup(Grid(), FirstGroupColumn, 2, [&](QMenu*) {
        for (QAction* item : table->mnuToGrpsWithThisGeneric1PerSF->actions())
            if (item->text() == QStringLiteral("SF: 1.2"))
                item->trigger();
    }));
    EXPECT_EQ(groupsOpened(), std::vector<std::uint32_t>{11});
    // A group whose parent is not loaded opens nothing.
    const int before = panel.Count(WM_OPEN_CONTENT);
    Group(1, 12)->ParentGroupID = 999;
    Choose(subGrid, 1, 1, table->mnuToParentSG1);
    EXPECT_EQ(panel.Count(WM_OPEN_CONTENT), before);
}

TEST_F(MenuTable, HiddenParametersAreListedFromTheFormAndComeBack)
{
    OpenWithSubGroups();
    SetLevel(20);
    const QString key = QStringLiteral("PnPF%1").arg(fake::DemoPlant::SettingsGroup);
    Form()->Properties.SetValue(key, QStringLiteral("5,abc,7"));
    QStringList captions;
    ASSERT_TRUE(Popup(Grid(), 2, 10, [&](QMenu*) {
        for (QAction* item : table->mnuShowDeletedPar->actions())
            captions << item->text();
        EXPECT_TRUE(table->mnuShowDeletedPar->menuAction()->isVisible());
    }));
    ASSERT_EQ(captions.size(), 2);
    EXPECT_TRUE(captions[0].contains(QStringLiteral("(5) "))) << captions[0].toStdString();
    EXPECT_TRUE(captions[1].contains(QStringLiteral("(7) ")));
    // The items made for the popup are gone again.
    EXPECT_TRUE(table->mnuShowDeletedPar->actions().isEmpty());

    // Restoring 5 keeps the rest; restoring the last one removes the key on the server too.
    ASSERT_TRUE(Popup(Grid(), 2, 10, [&](QMenu*) { table->mnuShowDeletedPar->actions().first()->trigger(); }));
    EXPECT_EQ(Form()->Properties.Values(key), QStringLiteral("abc,7"));
    // Only 7 stays hidden, through the server: the content it sends after the restore above
    // comes before this write's answer and cannot bring "abc,7" back behind it.
    ASSERT_TRUE(session->Tables->Forms->SetRecordProperty(Form()->ID, key, QStringLiteral("7")));
    ASSERT_TRUE(Popup(Grid(), 2, 10, [&](QMenu*) { table->mnuShowDeletedPar->actions().first()->trigger(); }));
    EXPECT_EQ(Form()->Properties.IndexOfName(key), -1);
    ASSERT_FALSE(PropertyWrites(key).empty());
    EXPECT_EQ(PropertyWrites(key).back(), key.toStdString() + "=");
}

TEST_F(MenuTable, DeletingAParameterRowHidesItOnceAndTakesTheRowAtOnce)
{
    OpenWithSubGroups();
    SetLevel(20);
    Toggle(groupRow);
    SetDialogRunner([](QDialog&) { return mrYes; });
    const int rows = table->RowList().Count();
    const TGridRowInfo* row = table->RowList().GetRow(10);
    ASSERT_EQ(row->Kind, rkParameter);
    const QString parId = QString::number(row->Parameter->ParID);
    const QString key = QStringLiteral("PnPF%1").arg(fake::DemoPlant::SettingsGroup);
    // Already hidden once (another row of the definition was deleted before a rebuild).
    Form()->Properties.SetValue(key, parId);
    Choose(Grid(), 2, 11, table->mnuDeleteParameter2);
    EXPECT_EQ(table->RowList().Count(), rows - 1);
    EXPECT_EQ(Grid()->RowCount(), 1 + rows - 1);
    EXPECT_EQ(Form()->Properties.Values(key), parId);
    ASSERT_FALSE(PropertyWrites(key).empty());
    EXPECT_EQ(PropertyWrites(key).back(), (key + QLatin1Char('=') + parId).toStdString());
    // A group row offers no deletion.
    EXPECT_FALSE(Items(Grid(), 2, 10).contains(QStringLiteral("mnuDeleteParameter2")));
}

// A form's row ("Parameter verwijderen") and group column go from the server for every station:
// each asks first, naming what goes and the form; No sends nothing, Yes just that one removal.
TEST_F(MenuTable, AFormsRowOrColumnAsksNamingItAndTheFormAndGoesOnlyOnYes)
{
    OpenWithSubGroups();
    SetLevel(20);
    const TGridRowInfo* first = table->RowList().GetRow(0);
    ASSERT_EQ(first->Kind, rkPPF);
    ASSERT_TRUE(first->Record && first->Record->Definition);
    const QString parameter = const_cast<TDefParameter*>(first->Record->Definition)->GetCaption();
    const QString group = Grid()->GetColumn(FirstGroupColumn + 1)->Caption();
    const struct {
        const char* what;
        int col;
        int row;
        QAction* item;
        QString question;
        std::uint16_t table;
        std::function<int()> count;
    } cases[] = {
        {"row", 2, 1, table->mnuDeleteParameter2, CoreText(2483).arg(parameter, Form()->Caption),
         TParsPerFormList::ParsTableID, [this] { return table->ViewInfo()->ParsList->GetFilteredCount(); }},
        {"column", FirstGroupColumn + 1, 0, table->mnuDeleteGroup2, CoreText(2484).arg(group, Form()->Caption),
         TGroupsPerFormList::GroupsTableID, [this] { return table->ViewInfo()->GroupsList->Count(); }},
    };
    const auto deletesOf = [this](std::uint16_t id) {
        std::size_t n = 0;
        for (const fake::Frame& f : server.ReceivedWith('t', 7))
            n += (fake::U32At(f.payload, 6) & 0xFFFF) == id;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = c.count();
        QStringList asked;
        int answer = mrNo;
        SetDialogRunner([&](QDialog& dialog) {
            const auto* box = qobject_cast<QMessageBox*>(&dialog);
            asked << dialog.windowTitle() + QLatin1Char('|') + (box ? box->text() : QString());
            return answer;
        });
        server.ClearReceived();
        Choose(Grid(), c.col, c.row, c.item);
        server.Barrier();
        PumpFor(30);
        EXPECT_EQ(asked, QStringList{CoreText(10113) + QLatin1Char('|') + c.question});
        EXPECT_TRUE(server.ReceivedWith('t', 7).empty() && server.ReceivedWith('t', 6).empty());
        EXPECT_EQ(c.count(), before);

        answer = mrYes;
        Choose(Grid(), c.col, c.row, c.item);
        server.Barrier();
        PumpFor(30);
        EXPECT_EQ(deletesOf(c.table), 1u);
        EXPECT_EQ(c.count(), before - 1);
    }
    ASSERT_TRUE(PumpUntil([&] { return Grid()->ColCount() == FirstGroupColumn + 2; }, 3000));
}

TEST_F(MenuTable, AnAutomaticListAsksBeforeADeletionAndNoChangesNothing)
{
    OpenWithSubGroups();
    SetLevel(30);
    int asked = 0;
    int answer = mrYes;
    SetDialogRunner([&](QDialog&) {
        ++asked;
        return answer;
    });
    // "Reset parameters shown": every definition parameter of the groups, automatically.
    Choose(Grid(), 2, 1, table->mnuDeleteAllParameters);
    TParsPerFormExList& pars = *table->ViewInfo()->ParsList;
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(pars.Detached);
    const int shown = pars.GetFilteredCount();
    EXPECT_GT(shown, 9);
    // No: nothing changes and nothing is sent.
    answer = mrNo;
    server.ClearReceived();
    Choose(Grid(), 2, 1, table->mnuDeleteParameter2);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(pars.Detached);
    EXPECT_EQ(pars.GetFilteredCount(), shown);
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    // Yes: every shown parameter is stored, then the one goes.
    answer = mrYes;
    Choose(Grid(), 2, 1, table->mnuDeleteParameter2);
    EXPECT_FALSE(pars.Detached);
    EXPECT_GE(static_cast<int>(server.ReceivedWith('t', 6).size()), shown);
    EXPECT_EQ(pars.GetFilteredCount(), shown - 1);
    // "Reset parameters shown" is not offered while the list is automatic, "Set default sort" is
    // when the form has a custom order.
    Choose(Grid(), 2, 1, table->mnuDeleteAllParameters);
    Form()->Properties.SetValue(QStringLiteral("SortOrderParOnID"), QStringLiteral("3,1,2,"));
    const QStringList items = Items(Grid(), 2, 1);
    EXPECT_FALSE(items.contains(QStringLiteral("mnuDeleteAllParameters")));
    EXPECT_TRUE(items.contains(QStringLiteral("mnuDefaultSort")));
    Choose(Grid(), 4, 1, table->mnuDefaultSort);
    EXPECT_EQ(Form()->Properties.IndexOfName(QStringLiteral("SortOrderParOnID")), -1);
    ASSERT_FALSE(PropertyWrites(QStringLiteral("SortOrderParOnID")).empty());
    EXPECT_EQ(PropertyWrites(QStringLiteral("SortOrderParOnID")).back(), "SortOrderParOnID=");
}

TEST_F(MenuTable, CommandsHandTheSelectionOnAndOpenEveryRow)
{
    OpenWithSubGroups();
    SetLevel(50);
    // A graph of the clicked parameter, in a new panel of the desktop.
    Choose(Grid(), FirstGroupColumn, 2, table->mnuGenGraph1);
    EXPECT_EQ(panel.Count(WM_OPEN_CONTENT), 1);
    ASSERT_NE(table->ParameterList(), nullptr);
    EXPECT_EQ(table->ParameterList()->Count(), 1);
    // A parameter of typedef 10 has no graph: a warning instead.
    auto* def = const_cast<TDefParameter*>(table->ParameterList()->GetItem(0).Parameter);
    const std::uint16_t typedefBefore = def->Typedef;
    def->Typedef = 10;
    Choose(Grid(), FirstGroupColumn, 2, table->mnuGenGraph1);
    def->Typedef = typedefBefore;
    EXPECT_EQ(panel.Count(WM_OPEN_CONTENT), 1);
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("No valid parameter selected")), nullptr);
    // Close the others.
    Choose(Grid(), FirstGroupColumn, 2, table->mnuCloseAllButThis);
    EXPECT_EQ(panel.Count(WM_CLOSE_OTHERS), 1);
    // Expand all opens every row that can open, nested ones included.
    Choose(Grid(), FirstGroupColumn, 2, table->mnuExpandAll);
    int open = 0;
    for (int i = 0; i < table->RowList().Count(); ++i) {
        const TGridRowInfo* row = table->RowList().GetRow(i);
        if (row->ExpandKind == 1 && table->CanExpandRow(1 + i)) {
            EXPECT_TRUE(row->Expanded) << i;
            ++open;
        }
    }
    EXPECT_GE(open, 1);
    EXPECT_FALSE(Items(Grid(), FirstGroupColumn, 2).contains(QStringLiteral("mnuExpandAll")));
}

TEST_F(MenuTable, ShowColoursReachesEveryTable)
{
    OpenWithSubGroups();
    SetLevel(50);
    TRecordingPanel otherPanel;
    auto* other = new TFrameViewTable2(&otherPanel);
    TViewOpenRecord record;
    record.Session = session.get();
    record.FormRecord = Form();
    SendFormMessage(other, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    ASSERT_FALSE(other->ShowColors());
    Choose(Grid(), FirstGroupColumn, 2, table->mnuShowColors);
    EXPECT_TRUE(table->ShowColors());
    EXPECT_TRUE(other->ShowColors());
    delete other;
}

// A group implementation that offers one command in the table's menu.
class TCommandImpl : public TScadaGroupImpl {
public:
    TCommandImpl(TScadaConnection* connection, TImplScadaGroupItem* group) : TScadaGroupImpl(connection, group)
    {
        auto action = std::make_unique<QAction>();
        action->setProperty("Tag", 2462);
        QObject::connect(action.get(), &QAction::triggered, [this] { ++runs; });
        Own(std::make_unique<TImplMenuItem>(std::move(action)));
    }
    int runs = 0;
};

TEST_F(MenuTable, TheGroupsImplementationAndTheAlarmConfigurationAddTheirItems)
{
    OpenWithSubGroups();
    SetLevel(20);
    TImplScadaGroupItem* group = Group(1, 1);
    TCommandImpl impl(session.get(), group);
    TScadaGroupImpl* before = group->Implementation;
    group->Implementation = &impl;
    SetAlarmConfigMenuHook([](QMenu* parent, TScadaGroupItem* g) {
        parent->addAction(QStringLiteral("Configureer alarmen..."))->setProperty("Tag", static_cast<int>(g->GroupID()));
    });
    QStringList injected;
    QStringList alarms;
    QString title;
    ASSERT_TRUE(Popup(Grid(), FirstGroupColumn, 2, [&](QMenu*) {
        injected = VisibleItems(table->mnuSubInjection1).isEmpty() ? QStringList() : QStringList();
        for (QAction* item : table->mnuSubInjection1->actions())
            injected << item->text();
        for (QAction* item : table->mnuScadaApp->actions())
            alarms << item->text();
        title = table->mnuSubInjection1->title();
        EXPECT_TRUE(table->mnuSubInjection1->menuAction()->isVisible());
        EXPECT_TRUE(table->mnuScadaApp->menuAction()->isVisible());
        table->mnuSubInjection1->actions().first()->trigger();
    }));
    group->Implementation = before;
    SetAlarmConfigMenuHook({});
    EXPECT_EQ(injected, QStringList{QStringLiteral("Expand all")});
    EXPECT_EQ(title, QStringLiteral("Climate settings..."));
    EXPECT_EQ(alarms, QStringList{QStringLiteral("Configureer alarmen...")});
    EXPECT_EQ(impl.runs, 1);
    // The implementation keeps its item; the alarm items went with the popup.
    EXPECT_TRUE(table->mnuSubInjection1->actions().isEmpty());
    EXPECT_TRUE(table->mnuScadaApp->actions().isEmpty());
    EXPECT_EQ(impl.MenuItems().size(), 1u);
}

TEST_F(MenuTable, TheCopiedPictureHasATitleBandAboveTheGridAsShown)
{
    OpenWithSubGroups();
    SetLevel(20);
    VersionText = QStringLiteral("9.8.7");
    Toggle(groupRow); // the sub-grid spans value rows
    const QImage shown = Picture("table_before_copy");
    Choose(Grid(), 2, 0, table->mnuSaveAsImageToClipboard);
    const QImage copied = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    SavePicture(copied, "table_copied");
    ASSERT_EQ(copied.size(), QSize(table->width(), table->height() + 20));
    EXPECT_EQ(copied.pixel(1, 18), qRgb(146, 192, 31));
    EXPECT_EQ(copied.pixel(table->width() / 2, 20), qRgb(192, 192, 192));
    // White writing at the left (the title) and at the right (the version) of the band.
    auto whiteIn = [&](int from, int to) {
        int white = 0;
        for (int x = from; x < to; ++x)
            for (int y = 0; y < 20; ++y)
                white += qBlue(copied.pixel(x, y)) > 200; // the band's blue is 31
        return white;
    };
    EXPECT_GT(whiteIn(0, 100), 20);
    EXPECT_GT(whiteIn(table->width() - 40, table->width()), 5);
    EXPECT_EQ(whiteIn(table->width() / 2, table->width() / 2 + 100), 0);
    // Below the band: the grid as the user sees it, the sub-grid over its column included.
    const rtl::TRect area = Grid()->GetAbsoluteRect();
    const QRect inGrid(0, 0, std::min(area.Right - area.Left, table->width()),
                       std::min(area.Bottom - area.Top, table->height() - 1));
    const QImage painted = table->UIHost()->GetBackBuffer().copy(inGrid.translated(area.Left, area.Top));
    EXPECT_EQ(copied.copy(inGrid.translated(0, 21)), painted.convertToFormat(QImage::Format_RGB32));
    const rtl::TRect sub = subGrid->GetAbsoluteRect();
    EXPECT_EQ(copied.pixel(sub.Left + 5 - area.Left, sub.Top + 5 - area.Top + 21),
              shown.pixel(sub.Left + 5, sub.Top + 5));
    // A form without a name is the own table; the second copy replaces the first.
    Form()->Caption.clear();
    Choose(Grid(), 2, 0, table->mnuSaveAsImageToClipboard);
    const QImage second = QGuiApplication::clipboard()->image().convertToFormat(QImage::Format_RGB32);
    EXPECT_NE(second.copy(0, 0, 200, 20), copied.copy(0, 0, 200, 20));
    VersionText.clear();
}

TEST_F(MenuTable, APictureOfTheMenu)
{
    OpenWithSubGroups();
    SetLevel(50);
    panel.show();
    QImage image;
    ASSERT_TRUE(Popup(Grid(), FirstGroupColumn, 2, [&](QMenu* menu) { image = menu->grab().toImage(); }));
    SavePicture(image, "table_context_menu");
    EXPECT_GT(image.height(), 200);
}

using DragTable = MenuTable;

// The ParIDs of the form rows in the order shown.
std::vector<std::uint32_t> FormRowParIDs(TFrameViewTable2* table)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < table->RowList().Count(); ++i)
        if (const TGridRowInfo* row = table->RowList().GetRow(i); row->Kind == rkPPF && row->Record)
            ids.push_back(row->Record->ParID);
    return ids;
}

std::vector<std::uint32_t> ColumnGroups(TFrameViewTable2* table)
{
    std::vector<std::uint32_t> ids;
    for (int i = 0; i < table->GroupCount(); ++i)
        ids.push_back(table->GroupRecord(i)->ScadaGroupID);
    return ids;
}

TEST_F(DragTable, DroppedGroupsBecomeColumnsInTheirOrderOnce)
{
    OpenWithSubGroups();
    SetLevel(20);
    const std::vector<std::uint32_t> before = ColumnGroups(table);
    TScadaGroupDragObject groups(nullptr);
    for (std::uint32_t id : {13u, 11u, 1u, 14u})
        groups.Groups.emplace_back(static_cast<TScadaGroupItem*>(Group(1, id)));
    bool accept = false;
    TGridDropType marks;
    table->DragOverObject(&groups, 50, 10, TFrameViewTable2::DescriptionColumn, 0, ui::dsDragMove, accept, marks);
    EXPECT_TRUE(accept);
    EXPECT_TRUE(marks.Contains(bkv::controls::grids::gdtDropAfterCol));
    // On the description column: first, in the dropped order; the group the table shows already
    // (Kas 1 A, 1) is not added again.
    table->DropObject(&groups, TFrameViewTable2::DescriptionColumn, 0);
    std::vector<std::uint32_t> wanted{13, 11, 14};
    wanted.insert(wanted.end(), before.begin(), before.end());
    EXPECT_EQ(ColumnGroups(table), wanted);
    ASSERT_TRUE(PumpUntil([&] { return Grid()->ColCount() == FirstGroupColumn + 6; }, 3000));
}

// Each deletion of "Reset parameters shown" waits for the server; values handled meanwhile find
// no row of a record already freed, and the rows come back for the automatic list.
TEST_F(MenuTable, ValuesComingWhileTheRowsAreDeletedFindNoFreedRow)
{
    OpenWithSubGroups();
    SetLevel(30);
    SetDialogRunner([](QDialog&) { return mrYes; });
    const auto deletes = std::make_shared<std::atomic<int>>(0); // the server's thread holds it too
    server.On('t', 7, [this, deletes](fake::FakeServer& s, const fake::Frame& request) {
        ++*deletes;
        plant.SendValues();
        plant.Tables().Serve(s, request);
    });
    Choose(Grid(), 2, 1, table->mnuDeleteAllParameters);
    SetDialogRunner({});
    EXPECT_GT(deletes->load(), 1);
    TParsPerFormExList& pars = *table->ViewInfo()->ParsList;
    EXPECT_TRUE(pars.Detached);
    EXPECT_EQ(static_cast<int>(FormRowParIDs(table).size()), pars.GetFilteredCount());
}

TEST_F(DragTable, DroppedParametersComeAfterTheRowAndKeepTheirOrder)
{
    OpenWithSubGroups();
    SetLevel(20);
    TImplScadaGroupItem* kas = Group(1, 1);
    TParameterDragObject parameters(nullptr);
    // 9 is on the form already: it stays where it is and takes no place.
    for (std::uint32_t parId : {4u, 9u, 5u})
        parameters.Parameters.Add(kas, kas->GetDefParameter(parId));
    auto accepts = [&](int col, int row) {
        bool accept = false;
        TGridDropType marks;
        table->DragOverObject(&parameters, 10, 10, col, row, ui::dsDragMove, accept, marks);
        return accept;
    };
    EXPECT_TRUE(accepts(FirstGroupColumn, 1));
    EXPECT_TRUE(accepts(TFrameViewTable2::DescriptionColumn, 2));
    EXPECT_FALSE(accepts(FirstGroupColumn, 0)) << "the header row";
    EXPECT_FALSE(accepts(0, 1)) << "the expand column";
    EXPECT_FALSE(accepts(FirstGroupColumn, 10)) << "a group row that is not the first row";
    table->DropObject(&parameters, FirstGroupColumn, 1);
    EXPECT_EQ(FormRowParIDs(table), (std::vector<std::uint32_t>{9, 4, 5, 1, 14, 6, 12, 31, 33, 3, 2}));
    EXPECT_EQ(table->ViewInfo()->ParsList->GetFilteredCount(), 11);
}

TEST_F(DragTable, AnAutomaticListOfAStoredFormIsReplacedByTheDrop)
{
    OpenWithSubGroups();
    SetLevel(30);
    SetDialogRunner([](QDialog&) { return mrYes; });
    Choose(Grid(), 2, 1, table->mnuDeleteAllParameters);
    TParsPerFormExList& pars = *table->ViewInfo()->ParsList;
    ASSERT_TRUE(pars.Detached);
    ASSERT_GT(pars.GetFilteredCount(), 2);
    TImplScadaGroupItem* kas = Group(1, 1);
    TParameterDragObject parameters(nullptr);
    for (std::uint32_t parId : {4u, 5u})
        parameters.Parameters.Add(kas, kas->GetDefParameter(parId));
    table->DropObject(&parameters, FirstGroupColumn, 1);
    EXPECT_EQ(FormRowParIDs(table), (std::vector<std::uint32_t>{4, 5}));
}

TEST_F(DragTable, TheTablesOwnSelectionMovesAndMixedLevelsDoNotStart)
{
    OpenWithSubGroups();
    SetLevel(20);
    // Rows 2 and 3 (ParIDs 1 and 14) of the first column, dragged below row 6 (ParID 31).
    Grid()->FocusCell(FirstGroupColumn, 2, true, false);
    Grid()->FocusCell(FirstGroupColumn, 3, false, false);
    Grid()->PopupCell = {FirstGroupColumn, 2};
    panel.received.clear();
    ui::TDragObject* started = nullptr;
    table->GridStartDrag(Grid(), started);
    ASSERT_NE(started, nullptr);
    std::unique_ptr<ui::TDragObject> owned(started); // as the drag manager would hold it
    EXPECT_EQ(table->DragObject(), started);
    EXPECT_EQ(table->DragObject()->Parameters.Count(), 2);
    // Its own selected cell refuses the drop; a row of its block takes it.
    bool accept = true;
    TGridDropType marks;
    table->DragOverObject(started, 10, 10, FirstGroupColumn, 3, ui::dsDragMove, accept, marks);
    EXPECT_FALSE(accept);
    table->DragOverObject(started, 10, 10, FirstGroupColumn, 6, ui::dsDragMove, accept, marks);
    EXPECT_TRUE(accept);
    table->DropObject(started, FirstGroupColumn, 6);
    EXPECT_EQ(FormRowParIDs(table), (std::vector<std::uint32_t>{9, 6, 12, 31, 1, 14, 33, 3, 2}));
    // The selection went along.
    EXPECT_TRUE(Grid()->IsCellSelected(FirstGroupColumn, 5));
    EXPECT_TRUE(Grid()->IsCellSelected(FirstGroupColumn, 6));
    table->GridEndDrag(Grid(), Grid()->GetUIHost(), 0, 0);
    EXPECT_EQ(table->DragObject(), nullptr);
    EXPECT_EQ(panel.Count(WM_RAISE_PANEL), 0);

    // A selection over a form row and a parameter row of an open group does not start.
    Toggle(table->RowList().GetRow(9)); // the rows were built anew
    Grid()->FocusCell(FirstGroupColumn + 1, 9, true, false);
    Grid()->FocusCell(FirstGroupColumn + 1, 12, false, false);
    Grid()->PopupCell = {FirstGroupColumn + 1, 9};
    ui::TDragObject* refused = nullptr;
    table->GridStartDrag(Grid(), refused);
    EXPECT_EQ(refused, nullptr);
    EXPECT_EQ(table->DragObject(), nullptr);
}

TEST_F(DragTable, ARestingDragRaisesThePanelAndADragEndingNowhereToo)
{
    OpenWithSubGroups();
    SetLevel(20);
    TImplScadaGroupItem* kas = Group(1, 1);
    TParameterDragObject parameters(nullptr);
    parameters.Parameters.Add(kas, kas->GetDefParameter(4));
    bool accept = false;
    TGridDropType marks;
    panel.received.clear();
    table->DragOverObject(&parameters, 100, 100, FirstGroupColumn, 1, ui::dsDragEnter, accept, marks);
    table->DragOverObject(&parameters, 100, 100, FirstGroupColumn, 1, ui::dsDragMove, accept, marks);
    EXPECT_EQ(panel.Count(WM_RAISE_PANEL), 0) << "the first move has nothing to compare with";
    table->DragOverObject(&parameters, 102, 98, FirstGroupColumn, 1, ui::dsDragMove, accept, marks);
    EXPECT_EQ(panel.Count(WM_RAISE_PANEL), 1);
    table->DragOverObject(&parameters, 106, 98, FirstGroupColumn, 1, ui::dsDragMove, accept, marks);
    EXPECT_EQ(panel.Count(WM_RAISE_PANEL), 1);
    table->GridEndDrag(Grid(), nullptr, 0, 0);
    EXPECT_EQ(panel.Count(WM_RAISE_PANEL), 2);
}

TEST_F(DragTable, MovedParameterRowsStoreTheirOrderWithTheForm)
{
    OpenWithSubGroups();
    SetLevel(20);
    Toggle(groupRow);
    // The open group's parameter rows, then the rows of its own sub-groups.
    std::vector<std::uint32_t> order;
    for (int i = 10; i < table->RowList().Count() && table->RowList().GetRow(i)->Kind == rkParameter; ++i)
        order.push_back(table->RowList().GetRow(i)->Parameter->ParID);
    ASSERT_GE(order.size(), 3u);
    // Sibling rows may swap; a form row may not go among them.
    bool allow = false;
    table->GridCanRowDrop(Grid(), 1 + 12, 1 + 10, allow);
    EXPECT_TRUE(allow);
    table->GridCanRowDrop(Grid(), 1 + 12, 1 + 2, allow);
    EXPECT_FALSE(allow);
    table->GridRowMoved(Grid(), 1 + 12, 1 + 10);
    std::rotate(order.begin(), order.begin() + 2, order.begin() + 3);
    QStringList ids;
    for (std::uint32_t id : order)
        ids << QString::number(id);
    const QString key = QStringLiteral("SrtPar%1").arg(fake::DemoPlant::SettingsGroup);
    EXPECT_EQ(Form()->Properties.Values(key), ids.join(QLatin1Char(',')));
    ASSERT_FALSE(PropertyWrites(key).empty());
    EXPECT_EQ(PropertyWrites(key).back(), (key + QLatin1Char('=') + ids.join(QLatin1Char(','))).toStdString());
}

TEST_F(DragTable, SubGridsShowTheirInstancesInTheStoredOrder)
{
    OpenWithSubGroups();
    const QString key = QStringLiteral("SrtGrp%1").arg(Group(1, 1)->GroupDefID);
    table->GroupRecord(0)->Properties.SetValue(key, QStringLiteral("13,x,11"));
    table->BuildRows();
    TTableSubGrid* rebuilt = table->RowList().GetRow(9)->Groups->GetItem(0).SubGrid();
    ASSERT_NE(rebuilt, nullptr);
    ASSERT_EQ(rebuilt->Groups->Count(), 3);
    EXPECT_EQ(rebuilt->Groups->GetGroup(0)->GroupID(), 13u);
    EXPECT_EQ(rebuilt->Groups->GetGroup(1)->GroupID(), 12u);
    EXPECT_EQ(rebuilt->Groups->GetGroup(2)->GroupID(), 11u);
}

// Storing the table as a form: the dialog answered by the runner with the name it types.
class StoreTable : public MenuTable {
protected:
    void AnswerSaveDialog(const QString& name, int result = mrOk)
    {
        SetDialogRunner([this, name, result](QDialog&) {
            EXPECT_NE(table->ModalHost(), nullptr);
            EXPECT_TRUE(table->pnlSaveTable->isVisibleTo(table->ModalHost()));
            table->txtName->setText(name);
            return result;
        });
    }
    TFormsRecord* FormNamed(const QString& name) const
    {
        TFormsList& forms = *session->Tables->Forms;
        for (int i = 0; i < forms.Count(); ++i)
            if (forms.FormAt(i) && forms.FormAt(i)->Caption == name)
                return forms.FormAt(i);
        return nullptr;
    }
    TNodeRecord* NodeOf(std::uint32_t formId) const
    {
        TNodesList& nodes = *session->Tables->Nodes;
        for (int i = 0; i < nodes.Count(); ++i)
            if (auto* node = static_cast<TNodeRecord*>(nodes.RecordAt(i)); node && node->Kind == 10 && node->RefID == formId)
                return node;
        return nullptr;
    }
    static int Numbers(const std::string& line)
    {
        const auto equals = line.find('=');
        return equals == std::string::npos ? 0 : static_cast<int>(std::count(line.begin() + equals, line.end(), ','));
    }
};

TEST_F(StoreTable, AnEmptyNameStoresNothing)
{
    OpenWithSubGroups();
    SetLevel(20);
    const std::size_t posts = server.ReceivedWith('t', 6).size();
    AnswerSaveDialog(QString());
    EXPECT_EQ(table->SaveTableAs(true), 0);
    EXPECT_EQ(table->ModalHost(), nullptr);
    EXPECT_FALSE(table->pnlSaveTable->isVisible());
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("Table not saved due to missing name")), nullptr);
    // Cancel stores nothing either.
    AnswerSaveDialog(QStringLiteral("Kas"), mrCancel);
    EXPECT_EQ(table->SaveTableAs(true), 0);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), posts);
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 0);
}

TEST_F(StoreTable, EnterInTheNameConfirmsAndEscapeCancels)
{
    OpenWithSubGroups();
    SetLevel(20);
    int key = Qt::Key_Return;
    SetDialogRunner([&](QDialog& dialog) {
        table->txtName->setText(QStringLiteral("Met Enter"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(table->txtName, &press);
        return dialog.result();
    });
    EXPECT_GT(table->SaveTableAs(true), 0);
    EXPECT_EQ(Form()->Caption, QStringLiteral("Met Enter"));
    key = Qt::Key_Escape;
    EXPECT_EQ(table->SaveTableAs(true), 0);
}

TEST_F(StoreTable, SavingStoresACopyWithItsNodeRowsAndOrders)
{
    OpenWithSubGroups();
    SetLevel(20);
    TFormsRecord* original = Form();
    SetDialogRunner([this](QDialog& dialog) {
        table->txtName->setText(QStringLiteral("Nieuwe tabel"));
        dialog.show();
        SavePicture(dialog.grab().toImage(), "table_save_dialog");
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save table"));
        return mrOk;
    });
    const std::int32_t id = table->SaveTableAs(true);
    ASSERT_GT(id, 0);
    // The stored form stays as it was; the table shows the new one, which the forms list holds once.
    EXPECT_EQ(original->ID, static_cast<std::int32_t>(fake::DemoInstallation::TableFormID));
    EXPECT_EQ(original->Caption, QStringLiteral("Klimaat kas 1"));
    TFormsRecord* stored = FormNamed(QStringLiteral("Nieuwe tabel"));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored, Form());
    EXPECT_EQ(stored->ID, id);
    EXPECT_EQ(stored->ViewerID, 202);
    EXPECT_EQ(stored->FormKind, 0);
    TNodeRecord* node = NodeOf(static_cast<std::uint32_t>(id));
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ParentID, 105u);
    EXPECT_EQ(node->Name, QStringLiteral("Nieuwe tabel"));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    // One order number and a comma per copied record.
    ASSERT_FALSE(PropertyWrites(QStringLiteral("SortOrderGroups")).empty());
    EXPECT_EQ(Numbers(PropertyWrites(QStringLiteral("SortOrderGroups")).back()), 3);
    ASSERT_FALSE(PropertyWrites(QStringLiteral("SortOrderParOnID")).empty());
    EXPECT_EQ(Numbers(PropertyWrites(QStringLiteral("SortOrderParOnID")).back()), 9);
    // The table keeps showing the copied selection.
    EXPECT_EQ(table->ViewInfo()->GroupsList->Count(), 3);
    EXPECT_EQ(FormRowParIDs(table), (std::vector<std::uint32_t>{9, 1, 14, 6, 12, 31, 33, 3, 2}));
    EXPECT_FALSE(table->pnlSaveTable->isVisible());
}

TEST_F(StoreTable, AnAutomaticListIsSavedWithoutParameters)
{
    OpenWithSubGroups();
    SetLevel(30);
    SetDialogRunner([](QDialog&) { return mrYes; });
    Choose(Grid(), 2, 1, table->mnuDeleteAllParameters);
    const int defaults = table->ViewInfo()->ParsList->GetFilteredCount();
    AnswerSaveDialog(QStringLiteral("Automatisch"));
    ASSERT_GT(table->SaveTableAs(true), 0);
    EXPECT_TRUE(PropertyWrites(QStringLiteral("SortOrderParOnID")).empty());
    // The new form shows what its groups bring.
    EXPECT_TRUE(table->ViewInfo()->ParsList->Detached);
    EXPECT_EQ(table->ViewInfo()->ParsList->GetFilteredCount(), defaults);
}

TEST_F(StoreTable, TheMainWindowsRequestStoresUnderTheFormsNameAndAnswersTheID)
{
    OpenWithSubGroups();
    SetLevel(20);
    table->txtName->setText(QStringLiteral("stale"));
    EXPECT_EQ(SendFormMessage(table, sys::WM_APP + 421, 2, 0), 0);
    const auto id = static_cast<std::int32_t>(SendFormMessage(table, sys::WM_APP + 421, 3, 0));
    ASSERT_GT(id, 0);
    EXPECT_EQ(Form()->ID, id);
    EXPECT_EQ(Form()->Caption, QStringLiteral("Klimaat kas 1"));
    // The forms list holds the stored form and its copy, each once.
    TFormsList& forms = *session->Tables->Forms;
    int original = 0;
    int copies = 0;
    for (int i = 0; i < forms.Count(); ++i) {
        original += forms.FormAt(i)->ID == static_cast<std::int32_t>(fake::DemoInstallation::TableFormID);
        copies += forms.FormAt(i) == Form();
    }
    EXPECT_EQ(original, 1);
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(NodeOf(static_cast<std::uint32_t>(id)), nullptr);
    // A refusal of the server answers 0 and keeps the table on its form.
    plant.Tables().Refuse(5);
    EXPECT_EQ(SendFormMessage(table, sys::WM_APP + 421, 3, 0), 0);
    EXPECT_EQ(Form()->ID, id);
}

TEST_F(StoreTable, RenamingQuotesTheCaptionAndAnEmptyNameIsRefused)
{
    OpenWithSubGroups();
    SetLevel(20);
    AnswerSaveDialog(QStringLiteral("Kas een"));
    Choose(Grid(), 2, 0, table->mnuChangeFormCaption);
    EXPECT_EQ(Form()->Caption, QStringLiteral("Kas een"));
    EXPECT_EQ(Form()->Properties.Values(QStringLiteral("Caption")), QStringLiteral("\"Kas een\""));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    // The next popup hands the name back unquoted.
    EXPECT_TRUE(Popup(Grid(), 2, 0));
    EXPECT_EQ(table->txtName->text(), QStringLiteral("Kas een"));
    AnswerSaveDialog(QString());
    Choose(Grid(), 2, 0, table->mnuChangeFormCaption);
    EXPECT_EQ(Form()->Caption, QStringLiteral("Kas een"));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("Table not saved due to missing name")), nullptr);
}

TEST_F(StoreTable, ALocalFormIsStoredWhenItsDesktopAsks)
{
    SetLevel(20);
    TListItemRef<TFormsRecord> local(new TFormsRecord);
    local->SetFormType(0);
    local->FormKind = 2;
    local->Caption = QStringLiteral("Lokaal");
    TViewOpenRecord record;
    record.Session = session.get();
    record.FormRecord = local.get();
    SendFormMessage(table, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
    // Made from a dropped group: its column and the group's parameters.
    TScadaGroupDragObject groups(nullptr);
    groups.Groups.emplace_back(static_cast<TScadaGroupItem*>(Group(1, 1)));
    SendFormMessage(table, sys::WM_APP + 537, reinterpret_cast<sys::WParam>(&groups), 1);
    ASSERT_EQ(table->GroupCount(), 1);
    EXPECT_TRUE(table->ViewInfo()->GroupsList->Local);
    const int parameters = table->ViewInfo()->ParsList->Count();

    const std::size_t posts = server.ReceivedWith('t', 6).size();
    // Another storage kind is only recorded.
    SendFormMessage(table, sys::WM_APP + 523, 1, 0);
    EXPECT_EQ(local->FormKind, 1);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), posts);
    // Kind 0: the form gets its server ID and both lists post every record, the groups first.
    SendFormMessage(table, sys::WM_APP + 523, 0, 0);
    EXPECT_EQ(local->FormKind, 0);
    ASSERT_GT(local->ID, 0);
    // The form, then one batch per list that has records.
    EXPECT_GT(parameters, 0) << "the group brought its parameters";
    // The rows went to the server as new rows; the table keeps showing them and asks the server
    // for the form's rows from now on.
    EXPECT_EQ(table->GroupCount(), 1);
    EXPECT_EQ(table->RowList().Count(), parameters);
    EXPECT_EQ(table->ViewInfo()->ParsList->GetItem(0)->ID, 0);
    const auto subscriptions = [&] {
        int count = 0;
        for (const fake::Frame& frame : server.ReceivedWith('t', 4))
            count += frame.payload.mid(8, 4) == fake::U32(static_cast<std::uint32_t>(local->ID));
        return count;
    };
    EXPECT_TRUE(PumpUntil([&] { return subscriptions() == 2; }, 3000)) << subscriptions();
    EXPECT_EQ(table->GroupRecord(0)->GetGroup(), Group(1, 1));
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), posts + 2 + (parameters > 0 ? 1 : 0)) << parameters;
    EXPECT_FALSE(table->ViewInfo()->GroupsList->Local);
    EXPECT_EQ(table->ViewInfo()->GroupsList->FormID, static_cast<std::uint32_t>(local->ID));
    EXPECT_EQ(table->ViewInfo()->ParsList->FormID, static_cast<std::uint32_t>(local->ID));
}

} // namespace

// The meta-data dialog as a service engineer opens it from the popup of a value cell of the demo's
// table form: it names the terminal's device, the group's definition and the parameter. The demo's
// application type names an application that lists no application group for the group.
TEST_F(MenuTable, TheMetaDataDialogNamesTheDeviceTheGroupAndTheParameter)
{
    OpenWithSubGroups();
    SetLevel(30);
    QString device;
    QString group;
    QString parameter;
    bool shown = false;
    SetDialogRunner([&](QDialog& dialog) {
        auto* host = dialog.findChild<BrakvelControls::TBrakvelUIHost*>(QStringLiteral("hostMetaData"));
        if (auto* control = host ? dynamic_cast<TEditMetaDataControl*>(host->RootControl) : nullptr) {
            shown = true;
            device = control->labDevice->Caption;
            group = control->labGroup->Caption;
            parameter = control->labParameter->Caption;
        }
        return static_cast<int>(mrCancel);
    });
    Choose(Grid(), FirstGroupColumn, 2, table->mnuChangeParLevel);
    ASSERT_TRUE(shown) << "the meta-data dialog was not shown";
    EXPECT_EQ(device, QStringLiteral("ZR-Klimaat 100"));
    EXPECT_EQ(group, QStringLiteral("General")); // ALGEMEEN in English
    EXPECT_EQ(parameter, QStringLiteral("(1) ") + DefParameterCaption(*Group(1, 1)->GetDefParameter(1)));
}
