// From a cell to the tables related to it, the debug panel's account of a cell, and the table
// printed: against the demo installation, with definitions and values of the test's own where the
// sample set has none.
#include "TableFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "app/core/ViewRegistry.h"
#include "client/FormsList.h"
#include "client/ImplScadaGroupsList.h"
#include "client/LinkByValueList.h"
#include "client/ParameterDragObject.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupImpl.h"
#include "client/ScadaGroupsList.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefColorValue.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "localdb/TypeNames.h"
#include "model/ParValueText.h"
#include "platform/print/TenthMm.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"
#include "client/StrategyGroupStatus.h"
#include "views/editor/StrategyImplFinder.h"
#include "views/table/PanelDebug2.h"
#include "reports/print/VuskPrinter.h"
#include "views/table/TableDefinitions.h"
#include "tests/support/PrintedPdf.h"

#include <QFile>
#include <QPrinter>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QPainter>
#include <QTemporaryDir>

namespace {

using bkv::parvalue::TParValue3;
// Sent by the table to its panel to have another table opened. The message is only counted here;
// what would be opened is read from the table's drag objects.
constexpr unsigned OpenTableMessage = sys::WM_APP + 536;
// Later than any push of the plant: a pinned value stays.
const double PinnedAt = rtl::EncodeDate(2099, 1, 2) + 0.5;

// A group's definition list made of the test's own definitions.
class TListedParameters : public IParameterList {
public:
    // Filtering and refreshing do nothing, so the list keeps exactly the items a test gave it.
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    // The index is not checked: it must lie between 0 and Count() - 1.
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)]; }
    // A number that is not listed gives the database's unknown parameter and not null, so callers
    // can read the result without a null check. With duplicates the first one in the list wins.
    const TDefParameter* FindByParID(std::uint32_t parId) const override
    {
        for (const TDefParameter* def : items)
            if (def->ParID == parId)
                return def;
        return SysDB->UnknownParameter();
    }
    const TDefParameter* FindByPN(std::uint16_t pn) const override
    {
        for (const TDefParameter* def : items)
            if (def->PN == pn)
                return def;
        return SysDB->UnknownParameter();
    }
    // Not owned: the test that fills the list keeps the definitions alive for as long as the list
    // is read.
    std::vector<const TDefParameter*> items;
};

// A strategy's implementation that records what its editor was asked to edit.
class TEditRecorder : public TScadaGroupImpl {
public:
    using TScadaGroupImpl::TScadaGroupImpl;
    // Notes the group and parameter of each selected entry and reports success without opening an
    // editor, so a test can go on at once and compare what was asked for.
    bool EditParameters(TParameterInfoList& selection) override
    {
        for (int i = 0; i < selection.Count(); ++i)
            edits.emplace_back(selection.GetItem(i).Group.get(), selection.GetItem(i).Parameter);
        return true;
    }
    std::vector<std::pair<TImplScadaGroupItem*, const TDefParameter*>> edits;
};

// A strategy that reports problems.
class TTroubledStrategy : public TScadaGroupImpl, public IStrategyGroupStatus {
public:
    using TScadaGroupImpl::TScadaGroupImpl;
    // Fixed flags and text; the debug text is expected to repeat the text word for word after
    // "Problems=".
    std::uint32_t GetStatusFlags() const override { return 0x03; }
    QString GetStatusText() const override { return QStringLiteral("Off,ref/value,"); }
};

// Builds a definition with neutral defaults that a test then changes where it matters. The record
// ID is parId + 100, so a text that mixes up the two numbers shows: parameter 8001 has record ID
// 8101.
std::unique_ptr<TDefParameter> Definition(std::uint32_t parId, std::uint16_t pn, std::uint16_t typedefWord,
                                          std::uint16_t parClass = 0x21)
{
    auto def = std::make_unique<TDefParameter>();
    def->ID = static_cast<std::int32_t>(parId + 100);
    def->ParID = parId;
    def->PN = pn;
    def->Typedef = typedefWord;
    def->Class = parClass;
    def->FK = -1;
    def->Factor = 1;
    def->Caption = QStringLiteral("Testparameter %1").arg(parId);
    def->CaptionCurrent = true;
    return def;
}

// The value carries the current stamp. What protects it from the plant's pushes is not this stamp
// but the item time that Pin sets.
TParValue3 DoubleValue(double x)
{
    TParValue3 value{};
    TParValue3::create_numeric(bkv::parvalue::pvst_double, 0, bkv::parvalue::CurrentParStamp(), &value, 1, x);
    return value;
}

class RelatedTable : public SubGroupTable {
protected:
    // Sectie 1 gets a sub-group of its own.
    void PreparePlant() override
    {
        // The base goes first because Sectie 1a hangs under group 11, which the base adds. The
        // parents of group 15 are then 11 and 1, the two-step climb the reference test needs.
        SubGroupTable::PreparePlant();
        plant.Plant().AddGroup(fake::DemoPlant::Group{1, 15, fake::DemoPlant::SettingsGroup, 12,
                                                      QStringLiteral("Sectie 1a"), 11, 1});
    }
    void TearDown() override
    {
        // Undone from last to first, because one group may be swapped several times. After six
        // swaps of the same group only the first entry holds the original list, so it has to be
        // written last.
        for (auto it = swappedLists.rbegin(); it != swappedLists.rend(); ++it)
            it->first->DefParameters = it->second;
        for (auto it = swappedImpls.rbegin(); it != swappedImpls.rend(); ++it)
            it->first->Implementation = it->second;
        // Put back before the base takes down the table and the session, so that nothing sent from
        // there reaches a target owned by a derived fixture.
        sys::SetMainFormTarget(previousMain);
        SubGroupTable::TearDown();
    }
    void SetLevel(std::int32_t level)
    {
        // The tests use levels on either side of a limit: 29 and 30 for the raw strategy number,
        // 49 and 50 for the grid section of the debug text.
        session->Session->Level = level;
        session->Session->MaxLevel = level;
    }
    // The group gets the test's definitions in place of the sample set's.
    TListedParameters& OwnDefinitions(TImplScadaGroupItem* group)
    {
        // The list is held by pointer, so the address given to the group stays valid when the
        // vector grows. It comes back empty for the caller to fill, and the former list is noted
        // first for TearDown.
        lists.push_back(std::make_unique<TListedParameters>());
        swappedLists.emplace_back(group, group->DefParameters);
        group->DefParameters = lists.back().get();
        return *lists.back();
    }
    void OwnImplementation(TImplScadaGroupItem* group, TScadaGroupImpl* impl)
    {
        // The implementation stays the caller's; only the former pointer is kept, for TearDown to
        // put back.
        swappedImpls.emplace_back(group, group->Implementation);
        group->Implementation = impl;
    }
    // Puts a value into the group that the plant's pushes leave alone.
    TScadaParDataItem* Pin(TImplScadaGroupItem* group, std::uint32_t parId, const TParValue3& value,
                           std::uint16_t parNumber = 0)
    {
        // A parameter the plant does not send has no item yet, so one is added. Pinning again
        // overwrites the same item, which tests use to replace a value halfway. The parameter
        // number matters only where the debug text prints it.
        TScadaParDataItem* item = group->Values->GetOrAddItem(parId);
        item->Value = value;
        item->LastTime = PinnedAt;
        item->ParNumber = parNumber;
        return item;
    }
    // Reads the groups from the table's current drag object, so it tells about the latest table
    // opened by groups. Sorted, so tests do not depend on the order of the links; empty when there
    // is no such object.
    std::vector<std::uint32_t> GroupsOpened() const
    {
        std::vector<std::uint32_t> ids;
        if (const TScadaGroupDragObject* object = table->GroupDragObject())
            for (const TListItemRef<TScadaGroupItem>& group : object->Groups)
                ids.push_back(group->GroupID());
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    // A left click on the k-th link button of the cell, counted from its right edge.
    void ClickButton(int col, int row, int k)
    {
        TCellInfo cell;
        table->GetCellInfo(Grid(), col, row, cell);
        ASSERT_TRUE(cell.HasButton);
        // The buttons are squares as wide as the rectangle is high, and ButtonRect is the
        // right-most one. With Left 200 and height 16 button 0 is clicked at x = 208 and button 1,
        // one side further left, at x = 192.
        const int side = cell.ButtonRect.Bottom - cell.ButtonRect.Top;
        const int x = cell.ButtonRect.Left - k * side + side / 2;
        const int y = (cell.ButtonRect.Top + cell.ButtonRect.Bottom) / 2;
        // GridMouseUp gets pixels but no cell, so the cell is set by hand beforehand.
        Grid()->PopupCell = {col, row};
        table->GridMouseUp(Grid(), ui::mbLeft, {}, x, y);
    }
    // Opens the table's popup on the cell; `inside` sees the open menu, then it closes.
    bool Popup(int col, int row, const std::function<void(QMenu*)>& inside)
    {
        bool shown = false;
        // Fires as soon as an event loop runs: inside GridContextPopup if the menu runs one of its
        // own, or else at processEvents below. Closing the menu is what lets such a loop end.
        QTimer::singleShot(0, table, [&] {
            if (!table->mnuGridPopup->isVisible())
                return;
            shown = true;
            inside(table->mnuGridPopup);
            table->mnuGridPopup->close();
        });
        Grid()->PopupCell = {col, row};
        QPoint at(10, 10);
        bool handled = false;
        table->GridContextPopup(Grid(), at, col, row, handled);
        // When the timer has not fired yet it is still pending with references to this function's
        // locals. Running it here keeps it from firing after they are gone; without a visible menu
        // it returns at once.
        if (!shown)
            QCoreApplication::processEvents();
        return shown;
    }
    void ShowTable()
    {
        panel.show();
        table->setGeometry(0, 0, 900, 300);
        table->UIHost()->Repaint();
    }
    // Adds the groups as the first columns and waits for them.
    void DropGroups(std::initializer_list<std::uint32_t> ids)
    {
        TScadaGroupDragObject groups(nullptr);
        for (std::uint32_t id : ids)
            groups.Groups.emplace_back(static_cast<TScadaGroupItem*>(Group(1, id)));
        // Taken before the drop, since the new columns arrive later while messages are pumped.
        // Three group columns and one dropped group make the wait end at one column more than now.
        const int wanted = Grid()->ColCount() + static_cast<int>(ids.size());
        table->DropObject(&groups, TFrameViewTable2::DescriptionColumn, 0);
        ASSERT_TRUE(PumpUntil([&] { return Grid()->ColCount() == wanted; }, 3000));
    }

    // Own the lists the groups point to; TearDown puts the groups' former lists back before these
    // members are destroyed.
    std::vector<std::unique_ptr<TListedParameters>> lists;
    std::vector<std::pair<TImplScadaGroupItem*, IParameterList*>> swappedLists;
    std::vector<std::pair<TImplScadaGroupItem*, TScadaGroupImpl*>> swappedImpls;
    // Read when the fixture is constructed, so before a derived SetUp can install a main window of
    // its own.
    sys::MessageTarget* previousMain = sys::MainFormTarget();
};

// ---- related tables ----

TEST_F(RelatedTable, LinksOfKindsZeroAndOneOpenTheirSourceGroupsFromEitherButton)
{
    OpenWithSubGroups();
    ShowTable();
    SetLevel(30);
    // Kas 1 B and the clock point at Kas 1 A's parameter 14 (row 3) by value.
    TImplScadaGroupItem* kas = Group(1, 1);
    // A link names its target by parameter number and index word, not by ParID, so both are read
    // from the live group.
    const std::uint16_t pn = kas->GetDefParameter(14)->PN;
    TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
    // The first two arguments name the source, group and parameter; the source parameters 9999 and
    // 9998 are numbers of the test's own. One link of each kind gives the cell two flags and
    // therefore two buttons.
    list->Links.SetLink(2, 9999, pn, kas->IndexWord, 1);
    list->Links.SetLink(24, 9998, pn, kas->IndexWord, 0);
    TCellInfo cell;
    table->GetCellInfo(Grid(), FirstGroupColumn, 3, cell);
    EXPECT_EQ(cell.LinkFlags, lfReferencedBy | lfLinkedBy);
    // The right-most square is the lower bit; both open the same sources.
    for (int k : {0, 1}) {
        // Compared before and after, so a click that sends nothing and one that sends twice both
        // fail.
        const int before = panel.Count(OpenTableMessage);
        ClickButton(FirstGroupColumn, 3, k);
        EXPECT_EQ(panel.Count(OpenTableMessage), before + 1) << k;
        EXPECT_EQ(GroupsOpened(), (std::vector<std::uint32_t>{2, 24})) << k;
        EXPECT_EQ(table->GroupDragObject()->Session, session.get());
    }
    // A parameter nothing links to opens nothing.
    const int before = panel.Count(OpenTableMessage);
    table->ShowNewTableWithSources(FirstGroupColumn, 4);
    EXPECT_EQ(panel.Count(OpenTableMessage), before);
}

// Follows a link the other way, from source to target: the new table shows the parameters of the
// target's parent group, with the linked parameter moved to the front. A target that cannot be
// found ends in a popup message.
TEST_F(RelatedTable, ALinkedParameterOpensItsTargetsParentGroupWithTheTargetFirst)
{
    OpenWithSubGroups();
    SetLevel(30);
    // Sectie 3 becomes segment function 0x203, index 4, under Kas 1 B.
    TImplScadaGroupItem* section = Group(1, 13);
    section->IndexWord = 0x02030004;
    section->ParentGroupID = 2;
    TImplScadaGroupItem* kasB = Group(1, 2);
    // Kas 1 B's second parameter has the number the link names; Sectie 3 holds it too.
    const TDefParameter* first = kasB->DefParameters->Item(1);
    // A definition's number counts within its group's list; the number a link uses has the group's
    // offset added.
    const auto pn = static_cast<std::uint16_t>(first->PN + kasB->ParListOffset);
    auto target = Definition(8200, pn, 0x0004);
    OwnDefinitions(section).items = {target.get()};
    TImplScadaGroupsList* list = session->ParametersClient->GetTerminalGroups(1);
    list->Links.SetLink(1, 14, pn, 0x02030004, 1);
    table->ShowNewTableWithDestinations(FirstGroupColumn, 3);
    ASSERT_EQ(panel.Count(OpenTableMessage), 1);
    const TParameterDragObject* object = table->ParameterDragObject();
    EXPECT_EQ(object->Client, session.get());
    const TParameterInfoList& parameters = object->Parameters;
    // Unknown definitions are not offered to the new table, so the expected count leaves them out.
    int known = 0;
    for (int i = 0; i < kasB->DefParameters->Count(); ++i)
        known += !::table::IsUnknown(kasB->DefParameters->Item(i));
    ASSERT_EQ(parameters.Count(), known);
    EXPECT_EQ(parameters.GetItem(0).Parameter, first);
    // The target may not turn up a second time at its old place, and Order has to follow the new
    // sequence, not that of the definition list.
    for (int i = 0; i < parameters.Count(); ++i) {
        EXPECT_EQ(parameters.GetItem(i).Group.get(), kasB) << i;
        EXPECT_EQ(parameters.GetItem(i).Order, i) << i;
        EXPECT_TRUE(i == 0 || parameters.GetItem(i).Parameter != first) << i;
    }

    // A local address (marker 290) is unpacked to PN 300, which no group holds: the message
    // names the number as the link stores it (44), and nothing opens.
    list->Links.SetLink(1, 14, 300, 0, 1);
    table->ShowNewTableWithDestinations(FirstGroupColumn, 3);
    EXPECT_EQ(panel.Count(OpenTableMessage), 1);
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("Parameter met PN = 44 not found")), nullptr);
}

TEST_F(RelatedTable, AReferenceOpensItsGroupWhereThisTableShowsItsTopAndElseTheTop)
{
    OpenWithSubGroups();
    // Kas 1 B's cell refers to Sectie 1a, below Sectie 1, below Kas 1 A.
    TEditRecorder target(session.get(), Group(1, 15));
    TCellInfo cell;
    // The cell is filled by hand instead of by GetCellInfo, as the sample plant has no such
    // reference. Item 1 is the second group column, Kas 1 B.
    cell.GroupRecord = table->ViewInfo()->GroupsList->GetItem(1);
    cell.LinkFlags = lfRefFound;
    cell.LinkImpl = &target;
    cell.Col = FirstGroupColumn + 1;
    cell.Row = 1;
    // Kas 1 A's column climbs to the top group: the table opens on Sectie 1a itself.
    table->ShowNewTableWithSegment(cell, FirstGroupColumn);
    EXPECT_EQ(GroupsOpened(), std::vector<std::uint32_t>{15});
    EXPECT_EQ(table->GroupDragObject()->StartGroup, Group(1, 15));
    // Kas 2 A's column does not, nor does any row: the top group, open to Sectie 1a.
    table->ShowNewTableWithSegment(cell, FirstGroupColumn + 2);
    EXPECT_EQ(GroupsOpened(), std::vector<std::uint32_t>{1});
    EXPECT_EQ(table->GroupDragObject()->StartGroup, Group(1, 15));
    EXPECT_EQ(panel.Count(OpenTableMessage), 2);
}

// One strategy link, two ways on from it: the menu command leads to the strategy's group, while
// the button in the cell edits the driven value itself.
TEST_F(RelatedTable, AStrategyLinkOpensTheStrategyGroupAndItsButtonTheValueEditor)
{
    OpenWithSubGroups();
    ShowTable();
    SetLevel(30);
    // The strategy (group 20) drives Kas 1 A's parameter 14 by a link of kind 2.
    TImplScadaGroupItem* strategy = Group(1, 20);
    TEditRecorder impl(session.get(), strategy);
    OwnImplementation(strategy, &impl);
    TImplScadaGroupItem* kas = Group(1, 1);
    const std::uint16_t pn = kas->GetDefParameter(14)->PN;
    session->ParametersClient->GetTerminalGroups(1)->Links.SetLink(20, 9997, pn, kas->IndexWord, 2);
    TCellInfo cell;
    table->GetCellInfo(Grid(), FirstGroupColumn, 3, cell);
    // Equality, not a bit test: with a single flag the cell has one button, and button 0 clicked
    // below is then surely the strategy's.
    ASSERT_EQ(cell.LinkFlags, lfStrategy);
    EXPECT_EQ(cell.LinkImpl, &impl);
    // The details command: the strategy's group in a table of its own.
    ASSERT_TRUE(Popup(FirstGroupColumn, 3, [&](QMenu*) {
        // The menu has two entries for the details, and the test takes whichever is visible for
        // this cell.
        QAction* details = table->mnuToZuzudEdirDetails1->isVisible() ? table->mnuToZuzudEdirDetails1
                                                                      : table->mnuToZuzudEdirDetails2;
        ASSERT_TRUE(details->isVisible());
        details->trigger();
    }));
    EXPECT_EQ(GroupsOpened(), std::vector<std::uint32_t>{20});
    // The link button: the value editor for the cell's own parameter, not the strategy editor.
    int dialogs = 0;
    // Stands in for running a dialog, which would otherwise wait for a user. It counts the calls
    // and answers at once.
    const TDialogRunner previous = SetDialogRunner([&](QDialog&) {
        ++dialogs;
        return 2;
    });
    ClickButton(FirstGroupColumn, 3, 0);
    // Put back before the checks, since a failed ASSERT would leave the test with a runner that
    // refers to its locals.
    SetDialogRunner(previous);
    EXPECT_EQ(dialogs, 1);
    ASSERT_NE(table->ParameterList(), nullptr);
    ASSERT_EQ(table->ParameterList()->Count(), 1);
    EXPECT_EQ(table->ParameterList()->GetItem(0).Group.get(), kas);
    EXPECT_EQ(table->ParameterList()->GetItem(0).Parameter->ParID, 14u);
    // The recorder is the cell's link implementation, so an entry here would mean the strategy's
    // own editor had been asked.
    EXPECT_TRUE(impl.edits.empty());
}

// The command finds what to edit in two steps: first the link held by the strategy's own parameter
// number 90, and without a link a parameter elsewhere whose value is the strategy's instance
// number.
TEST_F(RelatedTable, TheStrategyCommandEditsTheParameterTheStrategyDrives)
{
    OpenWithSubGroups();
    SetLevel(30);
    // Puts the strategy in the first group column, where the popup cell below points.
    DropGroups({20});
    TImplScadaGroupItem* strategy = Group(1, 20);
    TEditRecorder editor(session.get(), strategy);
    OwnImplementation(strategy, &editor);
    // Its parameter number 90 holds a link to parameter 14 of Kas 1 A (PN pn, index 0).
    auto number90 = Definition(9090, 90, 0x0C00);
    OwnDefinitions(strategy).items = {number90.get()};
    const TDefParameter* driven = Group(1, 1)->GetDefParameter(14);
    TParValue3 link{};
    TParValue3::create_local_link(bkv::parvalue::pvst_link_local, 0, 0, 0, driven->PN, bkv::parvalue::CurrentParStamp(),
                                  &link);
    // Checks that the link reads back as number and index before it is used, so a failure here
    // points at the value's encoding and not at the command.
    ASSERT_EQ(TParValue3::ref_id(&link), driven->PN);
    ASSERT_EQ(TParValue3::ref_word4(&link), 0);
    Pin(strategy, 9090, link);
    Grid()->PopupCell = {FirstGroupColumn, 1};
    table->mnuEditStrategyClick(Grid());
    ASSERT_EQ(editor.edits.size(), 1u);
    EXPECT_EQ(editor.edits[0].first, Group(1, 1));
    EXPECT_EQ(editor.edits[0].second, driven);

    // Without the link: the parameter of another group that names this strategy-user number.
    Pin(strategy, 9090, DoubleValue(0));
    auto user = Definition(9191, 91, 0x0000);
    // The search needs both: a definition that refers to this group definition and a value equal
    // to the instance number.
    user->RefGroupDefID = 762;
    OwnDefinitions(Group(1, 2)).items = {user.get()};
    Pin(Group(1, 2), 9191, DoubleValue(strategy->InstanceNumber));
    table->mnuEditStrategyClick(Grid());
    ASSERT_EQ(editor.edits.size(), 2u);
    EXPECT_EQ(editor.edits[1].first, Group(1, 2));
    EXPECT_EQ(editor.edits[1].second, user.get());

    // Neither: nothing is edited; and no sender, no command.
    Pin(Group(1, 2), 9191, DoubleValue(strategy->InstanceNumber + 1));
    table->mnuEditStrategyClick(Grid());
    table->mnuEditStrategyClick(nullptr);
    EXPECT_EQ(editor.edits.size(), 2u);
}

// ---- the debug panel ----

class DebugTable : public RelatedTable {
protected:
    void SetUp() override
    {
        RelatedTable::SetUp();
        if (HasFatalFailure())
            return;
        main = std::make_unique<sys::MessageTarget>([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
            // Only requests for the debug panel are answered and recorded; any other message gets
            // 0, as if nobody handled it.
            if (m != sys::WM_APP + 422 || w != TPanelDebug2::ViewID)
                return 0;
            asked.push_back(l);
            // An argument of 1 allows the panel to be made, once; with 0 the caller gets the
            // existing panel or null.
            if (l == 1 && !debugPanel)
                debugPanel = std::make_unique<TPanelDebug2>(nullptr);
            return reinterpret_cast<sys::LResult>(debugPanel.get());
        });
        sys::SetMainFormTarget(main.get());
    }
    // The lines a debug text begins with, built from the live session and table. Tests that
    // compare a whole text put it in front of their own lines.
    QString Header() const
    {
        return QStringLiteral("Server->Version  = %1\n\rFormID           = %2\n\r->Width, Height  = %3, %4\n\r"
                              "->NoParsToForm   = no\n\r\n\r")
            .arg(session->ServerInfo.ProtocolVersion)
            .arg(table->ViewInfo()->Form()->ID)
            .arg(table->width())
            .arg(table->height());
    }

    std::unique_ptr<sys::MessageTarget> main;
    // Null until a request with argument 1 arrives; the panel test relies on that to show that
    // selecting a cell does not create it.
    std::unique_ptr<TPanelDebug2> debugPanel;
    std::vector<sys::LParam> asked;
};

// The cell is built up in two steps, first with a bare record, then with a definition and a group.
// The text must show NULL for each missing part instead of reading through a null pointer.
TEST_F(DebugTable, ACellOutsideItsGroupShowsThePPFLinesAndNULLForWhatIsMissing)
{
    OpenWithSubGroups();
    // One below the level that adds the grid section, so the text ends with the group lines.
    SetLevel(49);
    TParPerFormRecordEx ppf;
    ppf.ParID = 77;
    TCellInfo cell;
    cell.ParRecord = &ppf;
    EXPECT_EQ(table->CellDebugText(cell),
              Header() + QStringLiteral("CELL NOT VALID\n\r\n\rParameter\n\r ->ParID        = 77\n\r"
                                        " ->Class        = 0xNULL\n\r ->Para..Unique = no\n\r"
                                        " ->Para..->ParID= NULL\n\r ->Para..->FK   = NULL\n\r\n\rGroup\n\r"
                                        " ->ScadaGroupID = NULL\n\r"));
    auto def = Definition(8000, 5, 0, 0x10);
    // The definition's FK is 270 and that of group 1 is 269, so the two lines in the text cannot
    // be mistaken for one another.
    def->FK = 270;
    ppf.Definition = def.get();
    ppf.SingleDefinition = true;
    cell.GroupRecord = table->ViewInfo()->GroupsList->GetItem(0);
    EXPECT_TRUE(table->CellDebugText(cell).endsWith(
        QStringLiteral("CELL NOT VALID\n\r\n\rParameter\n\r ->ParID        = 77\n\r ->Class        = 0x10\n\r"
                       " ->Para..Unique = yes\n\r ->Para..->ParID= 8000\n\r ->Para..->FK   = 270\n\r\n\rGroup\n\r"
                       " ->ScadaGroupID = 1\n\r ->FK_GroupID   = 269\n\r")));
}

TEST_F(DebugTable, ACellOfASegmentFunctionGroupReadsLineByLine)
{
    OpenWithSubGroups();
    SetLevel(49);
    TImplScadaGroupItem* section = Group(1, 13);
    // Printed in three ways below: as 2.3.4, as function 515 (the high word 0x0203) and as index 4
    // (the low word).
    section->IndexWord = 0x02030004;
    auto def = Definition(8001, 7, 0x0002, 0x21); // long, no factor
    def->Mask = 0xFF;
    // The low byte is the read level and the high byte the write level: 0x05 and 0x1E print as "5,
    // 30".
    def->UserPrivilege = 0x1E05;
    // Binary 0101: bits 0 and 2 are set, so ReadOnly and NoLogging read "on" and the two options
    // between and after them "off".
    def->Options = 0x05;
    def->FK = 270;
    OwnDefinitions(section).items = {def.get()};
    // The value 250 comes back in three forms: 250 as a floating-point number, 250000 with
    // exponent -3 as a variant, and 250 as PW. The number 7 is what the PN line under ParData
    // shows.
    TScadaParDataItem* item = Pin(section, 8001, DoubleValue(250), 7);
    TCellInfo cell;
    cell.InGroup = true;
    cell.DefParameter = def.get();
    cell.GroupRecord = table->ViewInfo()->GroupsList->GetItem(0);
    // The record belongs to the open table, so it is lent to Sectie 3 for this one call and given
    // back to group 1 before anything is checked.
    cell.GroupRecord->SetGroup(static_cast<TScadaGroupItem*>(section));
    const QString text = table->CellDebugText(cell);
    cell.GroupRecord->SetGroup(static_cast<TScadaGroupItem*>(Group(1, 1)));
    // ID, width and sort index are taken from the column's record, but the lines from ScadaID on
    // from the group set above, hence 13 and 270 there.
    const QString expected =
        Header() +
        QStringLiteral("Parameter\n\r->RecordID      = 8101\n\r->ParID         = 8001\n\r->Class = 0x21: measured\n\r"
                       "->Mask          = 0x00FF\n\r->Implementation= no\n\r->PN            = 7\n\r"
                       ".ScGrp.ParListID= 2.3.4\n\r.ScGrp.SgmntFnct= 515\n\r.ScGrp.Index    = 4\n\r"
                       ".ScGrp.ParntSG_ID= 1\n\r->ParData\n\r ->PN        = 7\n\r ->Value.fp  = 250\n\r"
                       " ->Long.AsVariant:\n\r  ->Value   = 250000\n\r  ->Exp     = -3\n\r  ->Quant   = 0\n\r"
                       " ->PW        = 250\n\r->Stamp-date = %1\n\r->Stamp-time = %2\n\r->FK         = 270\n\r"
                       "->Priv(R,W)  = 5, 30\n\r->Options:\n\r ->ReadOnly = on\n\r ->Analog   = off\n\r"
                       " ->NoLogging= on\n\r ->Registr. = off\n\r->Typedef.Typedef \n\r ->TypeSpec = 1: %3\n\r"
                       " ->TypeDef  = 0: %4\n\r ->Signed   = no\n\r ->Measured = no\n\r ->Factor   = 1\n\r"
                       "->Syst.UnitID= 0\n\r\nGroup\n\r Group->ID         = %5\n\r Group->Width      = %6\n\r"
                       " Group->SortIndex  = %7\n\r Group->ScadaID    = 13\n\r Group->FK_GroupID = 270\n\r"
                       " Group->BoardID    = 1\n\r")
            .arg(rtl::DateToStr(std::trunc(item->LastTime)), rtl::TimeToStr(item->LastTime), TypeSpecName(1),
                 TypeDefName(0))
            .arg(cell.GroupRecord->ID)
            .arg(cell.GroupRecord->Width)
            .arg(cell.GroupRecord->SortIndex);
    // Compared as standard strings so that a mismatch prints as readable text.
    EXPECT_EQ(text.toStdString(), expected.toStdString());
}

TEST_F(DebugTable, ValuesDecodeByTypeAndFactor)
{
    OpenWithSubGroups();
    SetLevel(49);
    TImplScadaGroupItem* kas = Group(1, 1);
    struct Case {
        std::uint16_t typedefWord;
        double factor;
        TParValue3 value;
        QString lines; // what the value lines hold
    };
    // The value keeps its number, not the word it came in: 0.1 of quantity 127 packs as
    // 100000 x 10^-6 (a negative exponent and the highest quantity).
    TParValue3 variant{};
    TParValue3::create_from_variant_word(bkv::parvalue::pvst_variant, 0, bkv::parvalue::CurrentParStamp(), &variant, 1,
                                         0xFFF00001);
    TParValue3 minusOne{};
    // All 64 bits are set, and the text prints them unsigned: 2^64 - 1.
    TParValue3::create_int64(bkv::parvalue::pvst_sint64_std, bkv::parvalue::CurrentParStamp(), &minusOne, -1);
    TParValue3 invalid = DoubleValue(0);
    // Source and target are the same value: it is marked invalid in place.
    TParValue3::set_nan(&invalid, 3, bkv::parvalue::CurrentParStamp(), &invalid);
    // The integer lines show the value divided by the factor: 12.3 / 0.1 and 1230 / 10 both give
    // 123. An invalid value gets one line with the reason, whatever its type.
    const std::vector<Case> cases{
        {0x1100, 1, variant, QStringLiteral(" ->Val.variant:\n\r  ->Value   = 100000\n\r  ->Exp     = -6\n\r  ->Quant   = 127\n\r")},
        {0x0004, 0.1, DoubleValue(12.3), QStringLiteral(" ->Value.i64 = 123\n\r")},
        {0x0004, 10, DoubleValue(1230), QStringLiteral(" ->Value.i64 = 123\n\r")},
        {0x0004, 1, minusOne, QStringLiteral(" ->Value.i64 = 18446744073709551615\n\r")}, // no digit groups in the C locale
        {0x000C, 1, DoubleValue(0.5), QStringLiteral(" ->Value     = 0.5\n\r")},
        {0x0004, 1, invalid, QStringLiteral(" ->Value = Not valid,NaN\n\r")},
    };
    for (const Case& c : cases) {
        auto def = Definition(8002, 9, c.typedefWord);
        def->Factor = c.factor;
        // Each pass swaps in a new list on the same group; TearDown unwinds them in reverse down
        // to the group's own.
        OwnDefinitions(kas).items = {def.get()};
        Pin(kas, 8002, c.value, 9);
        TCellInfo cell;
        cell.InGroup = true;
        cell.DefParameter = def.get();
        cell.GroupRecord = table->ViewInfo()->GroupsList->GetItem(0);
        const QString text = table->CellDebugText(cell);
        // The PN line is part of the search text, so the value lines must follow it directly and
        // cannot match somewhere else.
        EXPECT_TRUE(text.contains(QStringLiteral("->ParData\n\r ->PN        = 9\n\r") + c.lines))
            << c.lines.toStdString() << "\n" << text.toStdString();
    }
}

TEST_F(DebugTable, AStrategysProblemsAreListedForItsOwnAndItsUsersCells)
{
    OpenWithSubGroups();
    SetLevel(49);
    // This strategy reports its status itself, while the recorder below has none and can only get
    // one through the finder.
    TTroubledStrategy strategy(session.get(), Group(1, 20));
    TEditRecorder user(session.get(), Group(1, 23));
    // Leads from the strategy's user to the strategy and from anything else to null, so the
    // strategy's own cell has to work without the finder.
    SetFindStrategyImpl([&](TScadaGroupImpl* impl) -> TScadaGroupImpl* { return impl == &user ? &strategy : nullptr; });
    TImplScadaGroupItem* kas = Group(1, 1);
    auto def = Definition(8003, 11, 0x0004);
    OwnDefinitions(kas).items = {def.get()};
    Pin(kas, 8003, DoubleValue(1), 11);
    TCellInfo cell;
    cell.InGroup = true;
    cell.DefParameter = def.get();
    cell.GroupRecord = table->ViewInfo()->GroupsList->GetItem(0);
    // Starts and ends with the neighbouring lines, which fixes the place of the problems line
    // between the offset and the data.
    const QString problems = QStringLiteral("  ->Offset  = 0\n\rProblems= Off,ref/value,\n\r->ParData");
    // Both casts are needed to give the list a single element type.
    for (TScadaGroupImpl* impl : {static_cast<TScadaGroupImpl*>(&strategy), static_cast<TScadaGroupImpl*>(&user)}) {
        cell.LinkImpl = impl;
        EXPECT_TRUE(table->CellDebugText(cell).contains(problems)) << table->CellDebugText(cell).toStdString();
    }
    // The finder refers to locals of this test and must be gone before they are. The cell still
    // holds the user, which now leads to no strategy, so the line disappears.
    SetFindStrategyImpl({});
    EXPECT_FALSE(table->CellDebugText(cell).contains(QStringLiteral("Problems")));
}

TEST_F(DebugTable, TheGridSectionFollowsFromUserLevelFiftyWithTheSelection)
{
    OpenWithSubGroups();
    // The sub-grid has to be unfolded before its cells are asked for.
    Toggle(groupRow);
    TCellInfo cell;
    // Column 0 of the sub-grid is its first instance, group 11, which the ScadaID line below
    // repeats.
    table->GetCellInfo(subGrid, 0, 1, cell);
    ASSERT_TRUE(cell.InGroup);
    // A sub-grid cell stands on the frame's scratch record: no record lines.
    SetLevel(49);
    QString text = table->CellDebugText(cell);
    EXPECT_FALSE(text.contains(QStringLiteral(" Group->ID")));
    EXPECT_TRUE(text.endsWith(QStringLiteral(" Group->ScadaID    = 11\n\r Group->FK_GroupID = 270\n\r"
                                             " Group->BoardID    = 1\n\r")))
        << text.toStdString();
    SetLevel(50);
    // The section describes the main grid and its current cell, even though the text is about a
    // cell of the sub-grid.
    Grid()->SetCol(FirstGroupColumn);
    Grid()->SetRow(1);
    // A single cell follows on the same line; a larger selection starts on a new line and is
    // written out cell by cell. The rectangle from column 3 to 5 in row 1 gives (3,1),(4,1),(5,1).
    Grid()->Selections = {ui::TGridRect{FirstGroupColumn, 1, FirstGroupColumn, 1}};
    const QString grid = QStringLiteral("\n\rFGrid\n\r->Updating = 0\n\r->W x H    = %1 x %2\n\r->Col, Row = 3, 1\n\r"
                                        "->ClWidths[C]=%3\n\r->Select(C,R)=")
                             .arg(Grid()->GetWidth())
                             .arg(Grid()->GetHeight())
                             .arg(Grid()->GetColWidth(FirstGroupColumn));
    EXPECT_TRUE(table->CellDebugText(cell).endsWith(grid + QStringLiteral("(3,1),")));
    Grid()->Selections = {ui::TGridRect{FirstGroupColumn, 1, FirstGroupColumn + 2, 1}};
    EXPECT_TRUE(table->CellDebugText(cell).endsWith(grid + QStringLiteral("\n\r(3,1),(4,1),(5,1),")))
        << table->CellDebugText(cell).toStdString();
}

// Runs without a session: the registry entry and the panel's creation need neither a table nor a
// plant.
TEST(TableDebugText, TheTableRegistersItsDebugPanel)
{
    RegisterTableView();
    TViewerObjectDef* entry = FindViewerObjectDef(TPanelDebug2::ViewID);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->CaptionTextID, 2407);
    // Created without a parent, so the pointer held here is its only owner.
    std::unique_ptr<QObject> panel(entry->ViewClass.Create(nullptr));
    EXPECT_NE(dynamic_cast<TPanelDebug2*>(panel.get()), nullptr);
}

TEST(TableDebugText, ClassNames)
{
    // The last pair differs from "measured" only in its low digit: the whole code counts, not just
    // the class digit.
    const std::vector<std::pair<std::uint16_t, const char*>> names{
        {0x10, "setting"},   {0x21, "measured"},       {0x31, "calculated"},   {0x41, "control"},
        {0x50, "sum"},       {0x61, "registration"},   {0x71, "Info"},         {0x82, "strategy"},
        {0x92, "ref2parlist"}, {0xA2, "strategy user"}, {0x20, "Unknown"}};
    for (const auto& [code, name] : names)
        EXPECT_EQ(TFrameViewTable2::GetParClassName(code), QLatin1String(name)) << code;
}

TEST_F(DebugTable, ThePanelShowsTheSelectedCellAndForgetsAGoneFrame)
{
    OpenWithSubGroups();
    ShowTable();
    SetLevel(50);
    // No panel yet: the text is dropped.
    Grid()->SetCol(FirstGroupColumn);
    Grid()->SetRow(3);
    EXPECT_EQ(debugPanel, nullptr);
    // The command shows the panel and fills it with the current cell.
    table->actShowDebugPanelExecute();
    ASSERT_NE(debugPanel, nullptr);
    TCellInfo cell;
    table->GetCellInfo(Grid(), FirstGroupColumn, 3, cell);
    EXPECT_EQ(debugPanel->Text(), table->CellDebugText(cell));
    EXPECT_EQ(debugPanel->SourceFrameHandle.data(), table);
    EXPECT_EQ(debugPanel->Label->font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(debugPanel->Label->font().pixelSize(), 11);
    // Selecting another cell refreshes it; the main window's tool request too, with answer 1.
    Grid()->SetRow(4);
    table->GetCellInfo(Grid(), FirstGroupColumn, 4, cell);
    EXPECT_EQ(debugPanel->Text(), table->CellDebugText(cell));
    // Emptied so that only the requests of the next message are compared.
    asked.clear();
    EXPECT_EQ(SendFormMessage(table, sys::WM_APP + 535, TPanelDebug2::ViewID, 0), 1);
    // The panel is looked up, then requested with permission to create it, then looked up again.
    // Only the middle request could have made a panel.
    EXPECT_EQ(asked, (std::vector<sys::LParam>{0, 1, 0}));
    debugPanel->resize(420, 700);
    debugPanel->show();
    const QImage picture = debugPanel->grab().toImage();
    SavePicture(picture, "table_debug_panel");
    // The panel outlives the table here. Its handle must turn null by itself, while the last text
    // stays readable.
    delete table;
    // TearDown deletes the table too, so the pointer has to be cleared.
    table = nullptr;
    EXPECT_EQ(debugPanel->SourceFrameHandle.data(), nullptr);
    EXPECT_FALSE(debugPanel->Text().isEmpty());
}

// ---- printing ----

class PrintTable : public RelatedTable {
protected:
    void SetUp() override
    {
        RelatedTable::SetUp();
        // A new engine for each test, with a page of 210 x 297 mm in tenths of a millimetre. Tests
        // may change its size freely, as TearDown drops it again.
        auto engine = std::make_unique<VuskPrinting::TVuskPrinter>();
        engine->PageWidthTenthMm = 2100;
        engine->PageHeightTenthMm = 2970;
        SetVuskPrinter(std::move(engine));
    }
    void TearDown() override
    {
        SetVuskPrinter(nullptr);
        // The scale is global; left at a preview's value it would shrink the insets in tests that
        // follow.
        print::DevicePixelsPerPrinterPixelY = 1.0;
        RelatedTable::TearDown();
    }
    // A page of the printer at that resolution, with the engine's scale set for it; a preview
    // of a printer of another resolution passes its dots per inch as `printerDpi`.
    QImage Page(int dpi, int printerDpi = 0)
    {
        // The ratio between the page drawn on and the printer it stands for: 1 for a real page, 96
        // / 600 = 0.16 for a screen preview of a 600-dpi printer.
        print::DevicePixelsPerPrinterPixelY = printerDpi > 0 ? static_cast<double>(dpi) / printerDpi : 1.0;
        // Tenths of a millimetre to pixels, cut to whole ones: at 300 dpi 2100 gives 2480 and 2970
        // gives 3507.
        QImage page(VuskPrinter()->PageWidthTenthMm * dpi / 254, VuskPrinter()->PageHeightTenthMm * dpi / 254,
                    QImage::Format_RGB32);
        page.fill(Qt::white);
        page.setDotsPerMeterX(static_cast<int>(std::lround(dpi / 0.0254)));
        page.setDotsPerMeterY(static_cast<int>(std::lround(dpi / 0.0254)));
        // Read back from the image, so that positions are computed with the same resolution the
        // painter reports.
        print::PixelsPerTenthMmX = page.logicalDpiX() / 254.0;
        print::PixelsPerTenthMmY = page.logicalDpiY() / 254.0;
        // The image has no unprintable edge, so positions start at its corner.
        print::PhysicalOffsetX = print::PhysicalOffsetY = 0;
        return page;
    }
    // Lays out the whole table and leaves the result in PrintLayout(). The painter is finished
    // when this returns, which allows a test to open its own on the same image.
    int CountPages(QImage& page)
    {
        QPainter painter(&page);
        return table->PrintCountPages(210, 297, painter);
    }
    // Valid only after CountPages and before PrintEnd, which clears the pointer. Tests fetch it
    // again after another count.
    const std::vector<TPrintBlock>& Blocks() { return *table->PrintLayout().Blocks; }
};

TEST_F(PrintTable, WideTablesPrintInBandsAndLongOnesInBlocksOverThePages)
{
    OpenWithSubGroups();
    // The same width for each group column, so that how many fit depends only on the page.
    for (int c = FirstGroupColumn; c < Grid()->ColCount(); ++c)
        Grid()->SetColWidth(c, 300);
    // A page narrow enough for two of the three group columns beside the captions.
    QImage probe = Page(300);
    // A first count just to measure: the caption, unit and column widths in print units are known
    // only afterwards.
    CountPages(probe);
    const TTablePrintLayout& layout = table->PrintLayout();
    // The page is exactly as wide as its margins, 400 together, the caption and unit columns and
    // two value columns. The third column has to go into a second band.
    VuskPrinter()->PageWidthTenthMm = 400 + layout.DescWidth + layout.UnitWidth + layout.ColWidths[0] + layout.ColWidths[1];
    QImage page = Page(300);
    const int pages = CountPages(page);
    EXPECT_EQ(pages, 1);
    const std::vector<TPrintBlock>& blocks = Blocks();
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].ColCount, 2);
    const int rows = table->RowList().Count();
    int columns = 0;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        // The bands must join without gap or overlap: each one starts at the sum of the column
        // counts before it, and the sum ends at the number of groups.
        EXPECT_EQ(blocks[i].FirstCol, columns) << i;
        EXPECT_EQ(blocks[i].RowCount, rows) << i;
        EXPECT_EQ(blocks[i].Page, 0) << i;
        if (i > 0) { // 5 mm below the block before
            EXPECT_EQ(blocks[i].Rect.Top, blocks[i - 1].Rect.Bottom + 50) << i;
        }
        columns += blocks[i].ColCount;
    }
    EXPECT_EQ(columns, table->GroupCount());

    // A page that holds four rows under a block's header: a row that would end less than 0.5 mm
    // above the content bottom starts a new block on the next page.
    VuskPrinter()->PageHeightTenthMm = 350 + layout.HeaderHeight + 4 * layout.LineHeight + 5 + 250;
    const int shortPages = CountPages(page);
    const std::vector<TPrintBlock>& cut = Blocks();
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut[0].RowCount, 4);
    // The first band goes on at row 4 at the top of the second page; pages count from 0, and the
    // page total is the last block's page plus one.
    EXPECT_EQ(cut[1].FirstRow, 4);
    EXPECT_EQ(cut[1].Page, 1);
    EXPECT_EQ(cut[1].Rect.Top, 350);
    EXPECT_EQ(shortPages, cut.back().Page + 1);

    // Rendered: the first page of the short layout, then the job's end frees the layout.
    {
        // In a scope of its own, so the painter is finished before the picture is saved.
        QPainter painter(&page);
        table->PrintPage(0, painter);
    }
    SavePicture(page, "table_printed_page");
    table->PrintEnd();
    EXPECT_EQ(table->PrintLayout().Blocks, nullptr);
}

TEST_F(PrintTable, ALaterJobOnAnotherPrinterLaysOutAtItsOwnScale)
{
    OpenWithSubGroups();
    QImage fine = Page(600);
    CountPages(fine);
    EXPECT_NEAR(table->PrintScale(), 254.0 / 600, 1e-9);
    const int descAt600 = table->PrintLayout().DescWidth;
    // No PrintEnd in between: a new count has to replace the scale and the layout left by the
    // former printer.
    QImage coarse = Page(300);
    CountPages(coarse);
    // The scale is tenths of a millimetre per pixel: about 0.423 at 600 dpi and 0.847 at 300.
    EXPECT_NEAR(table->PrintScale(), 254.0 / 300, 1e-9);
    // The same millimetres, but for the letters' hinting at either resolution (a per cent or so).
    EXPECT_NEAR(table->PrintLayout().DescWidth, descAt600, descAt600 / 50);
}

TEST_F(PrintTable, TheTitleNamesTheFormOnTheNameTheViewWasOpenedUnderAndTheJobPrintsEveryPage)
{
    OpenWithSubGroups();
    // Unlike the name in the view record, so the title shows which part comes from where.
    table->ViewInfo()->Form()->Caption = QStringLiteral("Klimaat");
    TPrintSource source;
    TViewQueryInfo query;
    query.PrintSource = &source;
    // Answer 1 means the table took the query; it then has filled in the four callbacks through
    // which the job runs.
    ASSERT_EQ(SendFormMessage(table, sys::WM_APP + 500, reinterpret_cast<sys::WParam>(&query), 0), 1);
    ASSERT_TRUE(source.OnDrawPage && source.OnGetPageCount && source.OnJobBegin && source.OnJobEnd);
    auto* engine = static_cast<VuskPrinting::TVuskPrinter*>(VuskPrinter());
    QTemporaryDir dir;
    engine->Printer().setOutputFileName(dir.filePath(QStringLiteral("table.pdf")));
    // Meant for one job: the engine is expected to have cleared it afterwards.
    engine->CoverPage = true;
    engine->RunJob(&source, false);
    // The form on the view record's name ("Klimaat kas 1"), not on the installation.
    EXPECT_EQ(engine->Title, QStringLiteral("Klimaat on Klimaat kas 1"));
    EXPECT_FALSE(engine->SubTitle.isEmpty()); // the date and time of the job
    EXPECT_FALSE(engine->CoverPage);
    QFile file(engine->Printer().outputFileName());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The line end in the search text keeps the page tree's "/Type /Pages" out of the count.
    EXPECT_EQ(pdf.count("/Type /Page\n"), 1);
    // The test does not call PrintEnd itself, so the job's end callback must have freed the
    // layout.
    EXPECT_EQ(table->PrintLayout().Blocks, nullptr);
    // Reading text out of the PDF needs an external tool. The checks above do not and have run by
    // now.
    if (!TPrintedPdf::Readable())
        GTEST_SKIP() << "poppler-utils are not installed";
    const TPrintedPdf printed{file.fileName()};
    EXPECT_TRUE(printed.PageText(1).contains(QStringLiteral("Klimaat on Klimaat kas 1"))) << printed.PageText(1).toStdString();
    EXPECT_EQ(printed.Title(), QStringLiteral("Klimaat on Klimaat kas 1"));
}

TEST_F(PrintTable, ASubGridPrintsItsInstancesSideBySideInItsColumn)
{
    OpenWithSubGroups();
    Toggle(groupRow);
    Grid()->SetColWidth(FirstGroupColumn, 300);
    // Narrow instances: their share of the printed column is raised to 100 printer pixels.
    for (int j = 0; j < subGrid->ColCount(); ++j)
        subGrid->SetColWidth(j, 20);
    QImage page = Page(300);
    CountPages(page);
    {
        QPainter painter(&page);
        table->PrintPage(0, painter);
    }
    SavePicture(page, "table_printed_subgrid");
    // The first row under the group row: grey lines close the instances' columns, the first two
    // at least 100 printer pixels apart, the third where the column's width runs out.
    const TPrintBlock& block = Blocks().front();
    int top = block.Rect.Top + table->PrintLayout().HeaderHeight;
    // Row 9 is the group row and is included, so the sum ends at the top of the first row inside
    // the sub-grid.
    for (int r = block.FirstRow; r <= 9; ++r)
        top += table->GetPrintRowHeight(r, 0, 3);
    // A few pixels below the top edge, clear of the horizontal line there.
    const int y = print::TenthMmToDeviceHeight(top) + 3;
    const int left = print::TenthMmToDeviceWidth(block.Rect.Left + table->PrintLayout().DescWidth +
                                                 table->PrintLayout().UnitWidth);
    const int right = left + print::TenthMmToDeviceWidth(table->PrintLayout().ColWidths[0]);
    std::vector<int> lines;
    // A line may be several pixels wide. A grey pixel starts a new one only when it lies more than
    // 10 pixels right of the last one noted, so each line is entered once, by its left-most pixel.
    for (int x = left; x <= right; ++x)
        if (page.pixel(x, y) == qRgb(128, 128, 128) && (lines.empty() || x > lines.back() + 10))
            lines.push_back(x);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NEAR(lines[0] - left, 100, 3); // the line is as wide as the grid lines
    EXPECT_EQ(lines[1] - lines[0], 100);
    EXPECT_LE(lines[2], right + 1);
}

// The preview draws a 600-dpi printer's page at screen resolution: the value cells' insets,
// given in printer pixels, shrink with it and leave the values whole.
TEST_F(PrintTable, APreviewAtScreenResolutionShowsTheValuesWhole)
{
    OpenWithSubGroups();
    // Insets given in printer pixels are scaled by 0.16 here; unscaled they would take up much of
    // the small cell and cut the text.
    QImage page = Page(96, 600);
    CountPages(page);
    {
        QPainter painter(&page);
        table->PrintPage(0, painter);
    }
    SavePicture(page, "table_printed_preview");
    const TPrintBlock& block = Blocks().front();
    const int top = print::TenthMmToDeviceHeight(block.Rect.Top + table->PrintLayout().HeaderHeight);
    const int bottom = top + print::TenthMmToDeviceHeight(table->GetPrintRowHeight(block.FirstRow, 0, 3));
    // Two pixels are left out on either side, so the vertical lines do not count as ink.
    const int left = print::TenthMmToDeviceWidth(block.Rect.Left + table->PrintLayout().DescWidth +
                                                 table->PrintLayout().UnitWidth) + 2;
    const int right = left + print::TenthMmToDeviceWidth(table->PrintLayout().ColWidths[0]) - 4;
    // Started the wrong way round: if no ink is found the difference is negative and the check
    // fails.
    int inkTop = bottom, inkBottom = top;
    // Skips the rows at the top and bottom edge. The limit of 100 also leaves out the grid's grey
    // of 128, so only dark text pixels count.
    for (int y = top + 1; y < bottom - 1; ++y)
        for (int x = left; x < right; ++x)
            if (qGray(page.pixel(x, y)) < 100) {
                inkTop = std::min(inkTop, y);
                inkBottom = std::max(inkBottom, y);
            }
    // A 10-point value is about 10 pixels high at 96 dpi.
    EXPECT_GE(inkBottom - inkTop, 6) << "rows " << top << "-" << bottom;
}

TEST_F(PrintTable, ABinaryParameterPrintsOneLineForEachItemItShows)
{
    OpenWithSubGroups();
    // The form's first row shows the alarm bits (ParID 10) for the test; the sample set's
    // enumerations name two bits at most.
    TImplScadaGroupItem* kas = Group(1, 1);
    const TDefParameter* bits = kas->GetDefParameter(10);
    // The row height depends on the parameter being of the bit type, so a changed sample set is
    // noticed here first.
    ASSERT_EQ(::table::TypeClass(bits), 6);
    TParPerFormRecordEx* record = table->RowList().GetRow(0)->Record;
    const TDefParameter* shown = record->Definition;
    // The record belongs to the open table; its own definition is put back at the end of the test.
    record->Definition = bits;
    TParValue3 value{};
    // Bits 0 and 1 are set, which should give two lines of text.
    TParValue3::create_binary_raw(static_cast<std::uint16_t>(bits->FK_EnumID), bkv::parvalue::CurrentParStamp(), &value,
                                  0x03);
    Pin(kas, 10, value);
    QImage page = Page(300);
    CountPages(page);
    TValueDisplayFormat format;
    bits->GetDisplayFormatForUnit(0, format);
    // Makes sure that the formatted value itself has two lines, independent of the table, before
    // the row heights are judged by it.
    ASSERT_EQ(FormatParValue(&value, format).split(QStringLiteral("\r\n")).size(), 2);
    const int line = table->PrintLayout().LineHeight;
    // Height goes by group column and row: only the column with both bits set is twice as high,
    // and the row below is not affected. A row past the end has height 0.
    EXPECT_EQ(table->GetPrintRowHeight(0, 0, 3), 2 * line);
    EXPECT_EQ(table->GetPrintRowHeight(0, 1, 3), line); // Kas 1 B and Kas 2 A hold fewer bits
    EXPECT_EQ(table->GetPrintRowHeight(1, 0, 3), line);
    EXPECT_EQ(table->GetPrintRowHeight(table->RowList().Count(), 0, 3), 0);
    {
        QPainter painter(&page);
        table->PrintPage(0, painter);
    }
    SavePicture(page, "table_printed_bits");
    record->Definition = shown;
}

TEST_F(PrintTable, CellTextsOfStrategiesColoursAndLevels)
{
    OpenWithSubGroups();
    QImage page = Page(300);
    QPainter painter(&page);
    // Held by pointer because it has to go before the painter is ended and the page is read.
    auto canvasOwner = std::make_unique<ui::TCanvas>(painter);
    ui::TCanvas& canvas = *canvasOwner;
    TImplScadaGroupItem* kas = Group(1, 1);
    // A strategy number without its group: "-", and the raw number from session level 30.
    auto strategy = Definition(8100, 80, 0x0004, 0x82);
    // No strategy has the number 7 here, so the text can name none.
    Pin(kas, 8100, DoubleValue(7));
    for (auto [level, wanted] : {std::pair{29, "-"}, std::pair{30, "-  ( 7 )"}}) {
        SetLevel(level);
        const bool showRaw = session->GetSessionLevel() >= 30;
        QString text = QStringLiteral("7");
        bool swatch = true;
        // Without a rectangle only the text is asked for. The swatch flag starts as true to show
        // that it is cleared for something other than a colour.
        EXPECT_TRUE(table->PrintCellText(canvas, kas, nullptr, swatch, text, showRaw, strategy.get()));
        EXPECT_EQ(text, QLatin1String(wanted)) << level;
        EXPECT_FALSE(swatch);
    }
    // A colour: its swatch and its name from the palette.
    ASSERT_TRUE(SysDB->ColorValues && SysDB->ColorValues->Count() > 0);
    const auto* red = static_cast<const TDefColorValue*>(static_cast<rtl::TObject*>(SysDB->ColorValues->Get(0)));
    auto colour = Definition(8101, 81, 0x1200);
    TParValue3 value{};
    // Uses a colour of the palette itself, so that its name can be found.
    TParValue3::create_integer(bkv::parvalue::pvst_color16, 0, bkv::parvalue::CurrentParStamp(), &value, red->ColorValue);
    Pin(kas, 8101, value);
    const rtl::TRect rect{100, 100, 400, 140};
    QString text;
    bool swatch = false;
    EXPECT_TRUE(table->PrintCellText(canvas, kas, &rect, swatch, text, false, colour.get()));
    EXPECT_TRUE(swatch);
    EXPECT_EQ(text, red->Text);
    canvasOwner.reset();
    painter.end();
    const int m = print::TenthMmToDeviceWidth(5);
    // m is half a millimetre in pixels, so the point lies 2.5 m from the cell's left edge, inside
    // the swatch, and halfway down between 100 and 140.
    EXPECT_EQ(QColor(page.pixel(100 + 5 * m / 2, 120)), QColor::fromRgb(ui::ToQColor(red->GetColor()).rgb()));
    // A plain parameter is left alone.
    auto plain = Definition(8102, 82, 0x0004);
    Pin(kas, 8102, DoubleValue(1));
    {
        // The first painter has ended, so the page needs a new one.
        QPainter again(&page);
        ui::TCanvas other(again);
        // False tells the caller that the text is not a special case and was not replaced.
        EXPECT_FALSE(table->PrintCellText(other, kas, &rect, swatch, text, false, plain.get()));
    }

    // Captions: one dash per level.
    TGridRowInfo row;
    // A row made by hand, without a record: kind, level and the one definition are enough for the
    // caption. Level 2 gives two dashes, a space and the definition's own caption.
    row.Kind = rkParameter;
    row.Level = 2;
    row.Parameter = plain.get();
    row.SingleDefinition = true;
    EXPECT_EQ(table->PrintRowCaption(&row), QStringLiteral("-- Testparameter 8102"));
}

} // namespace
