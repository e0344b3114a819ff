// The parameter selector over a session's terminals, groups and definition parameters.
#include "tests/app/PanelFixtures.h"
#include "tests/client/ClientFixtures.h"

#include "app/core/EventChannels.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Variant.h"
#include "sessionui/TerminalComboBox.h"
#include "views/desktop/FrameConfigParSelector.h"
#include "views/desktop/SelectorListBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>

namespace {

// A press and release on a shown row of a selector list, with the modifiers held.
void ClickRow(TSelectorListBox* list, int index, Qt::KeyboardModifiers modifiers)
{
    // Goes through the shown index because a filter can hide rows above. The point lies 2 below
    // the row's top, so with rows 16 high the third shown row is hit at 34. The list must not be
    // scrolled.
    const QPoint at(5, list->ItemToShownIndex(index) * list->ItemHeight() + 2);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        // On release the left button is still the one that changed, but it no longer counts among
        // those held down, as Qt reports it for a real mouse.
        QMouseEvent event(type, QPointF(at), QPointF(list->viewport()->mapToGlobal(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, modifiers);
        QApplication::sendEvent(list->viewport(), &event);
    }
}

// A group's definition parameters, in definition record order.
class TFakeParameters : public IParameterList {
public:
    // The list is fixed by the test, so filtering and refreshing have nothing to do, and both
    // lookups below find nothing.
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    // The index is not checked; it must lie from 0 to Count() - 1.
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)].get(); }
    const TDefParameter* FindByParID(std::uint32_t) const override { return nullptr; }
    const TDefParameter* FindByPN(std::uint16_t) const override { return nullptr; }

    // The returned pointer is borrowed. It stays valid as more are added, since the vector moves
    // just the owning pointers and not the parameters.
    TDefParameter* Add(std::uint16_t pn, std::uint32_t parId, std::int32_t sortOrder, const QString& name,
                       const QString& caption)
    {
        auto parameter = std::make_unique<TDefParameter>();
        parameter->PN = pn;
        parameter->ParID = parId;
        parameter->SortOrder = sortOrder;
        parameter->InternalName = name;
        parameter->Caption = caption;
        parameter->CaptionCurrent = true;
        items.push_back(std::move(parameter));
        return items.back().get();
    }

    std::vector<std::unique_ptr<TDefParameter>> items;
};

class ParSelector : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // Set afresh before the selector is made, because
        // KernelComponentsOnlyOnRequestAndFromLevelThirty turns this shared value on.
        SetGlobalValue(QStringLiteral("ShowKernelComponents"), rtl::Variant(false));
        session = std::make_unique<TVuskClient>();
        session->ServerInfo.ProtocolVersion = 146;
        auto& replica = *TVuskClientCanTerminals::Of(session.get());
        // Both terminals are added within one update of the replica.
        replica.BeginUpdate();
        for (std::uint16_t n : {1, 2})
            AddTerminal(replica, n)->Name = QStringLiteral("Kas %1").arg(n);
        replica.EndUpdate();
        // The numbers, IDs, sort orders and names deliberately disagree with the order of adding,
        // so a wrong sort shows up. One parameter has no name, to cover that case in the sort by
        // name.
        parameters.Add(7, 300, 2, QStringLiteral("beta"), QStringLiteral("Temperatuur"));
        parameters.Add(3, 100, 1, QString(), QStringLiteral("Vocht"));
        parameters.Add(5, 200, 3, QStringLiteral("alpha"), QStringLiteral("Licht"));
        // Groups of terminal 2, out of index order; the kernel component last.
        groups = session->ParametersClient->GetOrCreateTerminalGroups(2);
        climate = AddGroup(11, 0x00050002, 0, "Klimaat");
        AddGroup(12, 0x00050001, 8, "Scherm");
        AddGroup(13, 0x00050001, 4, "Ramen");
        kernel = AddGroup(14, 0x01000001, 0, "Kern");
        selector = std::make_unique<TfrmParSelector>(nullptr);
    }
    // The selector goes first because it works on the session. The groups then let go of the
    // parameter list, which belongs to this fixture and not to them, so none still points at it
    // when the session is destroyed. The check on groups covers a setup that stopped before they
    // were made.
    void TearDown() override
    {
        selector.reset();
        for (int i = 0; groups && i < groups->Count(); ++i)
            groups->GetGroup(i)->DefParameters = nullptr;
        session.reset();
        PanelFixture::TearDown();
    }
    // Makes a group of terminal 2 in the session's own list, which keeps it; the pointer returned
    // is borrowed. All groups share the one parameter list, so whichever group is selected shows
    // the same three parameters.
    TScadaGroupItem* AddGroup(std::uint32_t id, std::uint32_t indexWord, std::uint16_t offset, const char* name)
    {
        auto* group = static_cast<TScadaGroupItem*>(groups->GetOrAddServerGroup(2, id, 0));
        group->Kind = 1;
        group->IndexWord = indexWord;
        group->ParListOffset = offset;
        group->Name = QLatin1String(name);
        group->DefParameters = &parameters;
        return group;
    }
    // Gives the rows the list holds in their order, regardless of any filter text; how many are
    // shown must be asked with ShownCount.
    QStringList Rows(TSelectorListBox* list) const
    {
        QStringList rows;
        for (int i = 0; i < list->Items().Count(); ++i)
            rows << list->Items().Strings(i);
        return rows;
    }
    // The client comes before the terminal, which is looked up in it. A failed assertion leaves
    // just this helper, and the calling test goes on.
    void Bind()
    {
        selector->SetClient(session.get());
        ASSERT_TRUE(selector->SelectTerminal(2));
    }

    std::unique_ptr<TVuskClient> session;
    TFakeParameters parameters;
    TScadaGroupsList* groups = nullptr;
    TScadaGroupItem* climate = nullptr;
    TScadaGroupItem* kernel = nullptr;
    std::unique_ptr<TfrmParSelector> selector;
};

TEST_F(ParSelector, GroupsInIndexOrderAndParametersInEachSortOrder)
{
    Bind();
    EXPECT_EQ(selector->cboCanTerminals->Count(), 2);
    EXPECT_TRUE(selector->cboCanTerminals->isEnabled());
    // Equal index words go by their parameter offset; the kernel component stays out.
    EXPECT_EQ(Rows(selector->lstScadaGroups), (QStringList{"Ramen", "Scherm", "Klimaat"}));
    // Groups were added as Klimaat, Scherm, Ramen. Ramen and Scherm share the lower index word and
    // go by offsets 4 and 8; Klimaat has the higher word and comes last despite its offset of 0.
    ASSERT_TRUE(selector->SelectScadaGroup(11));
    EXPECT_EQ(selector->ScadaGroup(), climate);

    // Order 0 is the order of adding and not that of SortOrder, which would put Vocht first.
    // Orders 1 and 2 give the same sequence here, so only the number in front tells them apart: PN
    // in one and ParID in the other.
    const std::pair<int, QStringList> orders[] = {
        {0, {"Temperatuur", "Vocht", "Licht"}},          // the definition's own order
        {1, {"3 Vocht", "5 Licht", "7 Temperatuur"}},
        {2, {"100 Vocht", "200 Licht", "300 Temperatuur"}},
        {3, {"5 alpha", "7 beta", "3 Vocht"}},           // unnamed ones last, with their caption
    };
    for (const auto& [order, rows] : orders) {
        selector->SetSortOrder(order);
        EXPECT_EQ(Rows(selector->lstParameters), rows) << order;
    }
    // An unknown group or terminal is refused by the return value.
    EXPECT_FALSE(selector->SelectScadaGroup(99));
    EXPECT_FALSE(selector->SelectTerminal(7));
}

TEST_F(ParSelector, KernelComponentsOnlyOnRequestAndFromLevelThirty)
{
    Bind();
    // The menu item's state is worked out when the menu pops up, so this has to run before it is
    // checked.
    selector->TntPopupMenu1Popup();
    EXPECT_FALSE(selector->mnuShowKernelComponents->isEnabled()); // level 10 without a login
    // Called directly, the handler does its work although the item is disabled; the level only
    // governs the menu item.
    selector->mnuShowKernelComponentsClick();
    EXPECT_TRUE(Rows(selector->lstScadaGroups).contains("Kern"));
    // Starts as false so that the last check can pass only if the value was really read as true.
    bool shared = false;
    EXPECT_TRUE(GetGlobalBool(QStringLiteral("ShowKernelComponents"), shared));
    EXPECT_TRUE(shared);
}

TEST_F(ParSelector, FiltersAndTheirHint)
{
    Bind();
    EXPECT_EQ(selector->txtSearch->text(), QStringLiteral("<Filter field>"));
    // The comparison with the hint ignores case, so this spelling counts as the hint too.
    selector->txtSearch->setText(QStringLiteral("<filter FIELD>")); // the hint itself filters nothing
    EXPECT_EQ(selector->lstParameters->FilterText(), QString());
    selector->txtSearch->setText(QStringLiteral("licht"));
    EXPECT_EQ(selector->lstParameters->FilterText(), QStringLiteral("licht"));
    // Binding already fills the parameter list without a group being chosen. Of its three rows
    // "licht" matches just Licht, again without regard to case.
    EXPECT_EQ(selector->lstParameters->ShownCount(), 1);
}

TEST_F(ParSelector, DragsCarryTheSelectionAndHoldTheirGroups)
{
    Bind();
    ASSERT_TRUE(selector->SelectScadaGroup(11));
    // Choosing a group fills the list but makes no row current, so there is nothing to drag yet.
    EXPECT_EQ(selector->lstParametersStartDrag(), nullptr); // no current parameter row
    // The clicks below are aimed at positions in the viewport, so the list has to be laid out and
    // visible.
    selector->show();
    // The operator picks two rows: a click and a Ctrl+click.
    ClickRow(selector->lstParameters, 2, Qt::NoModifier);
    ClickRow(selector->lstParameters, 0, Qt::ControlModifier);
    // The test owns the drag object, which lets it outlive the end of the drag and be examined
    // once more at the end. The local name parameters hides the fixture's list from here on.
    std::unique_ptr<sys::TDragObject> dragged(selector->lstParametersStartDrag());
    TParameterDragObject* parameters = AsParameterDragObject(dragged.get());
    ASSERT_NE(parameters, nullptr);
    EXPECT_EQ(parameters->Client, session.get());
    ASSERT_EQ(parameters->Parameters.Count(), 2);
    for (int entry = 0; entry < 2; ++entry) {
        EXPECT_EQ(parameters->Parameters.GetItem(entry).Group.get(), climate);
        EXPECT_EQ(parameters->Parameters.GetItem(entry).Order, entry);
        EXPECT_TRUE(parameters->Parameters.GetItem(entry).GroupListed());
    }
    // In row order, not in the order of the clicks.
    EXPECT_EQ(parameters->Parameters.GetItem(0).Parameter, selector->lstParameters->Items().Objects(0));
    EXPECT_EQ(parameters->Parameters.GetItem(1).Parameter, selector->lstParameters->Items().Objects(2));
    // Ending the drag makes the selector forget its drag object without deleting it.
    selector->SharedEndDrag(nullptr);
    EXPECT_EQ(selector->DragObject(), nullptr);

    // Groups need only selected rows.
    const int groupRows = selector->lstScadaGroups->Items().Count();
    ASSERT_GE(groupRows, 2);
    ClickRow(selector->lstScadaGroups, 0, Qt::NoModifier);
    // Shift extends the selection from the row clicked before, here from the first row to the
    // last, so every listed group is carried.
    ClickRow(selector->lstScadaGroups, groupRows - 1, Qt::ShiftModifier);
    std::unique_ptr<sys::TDragObject> groupDrag(selector->lstScadaGroupsStartDrag());
    auto* carried = dynamic_cast<TScadaGroupDragObject*>(groupDrag.get());
    ASSERT_NE(carried, nullptr);
    EXPECT_EQ(static_cast<int>(carried->Groups.size()), groupRows);
    selector->SharedEndDrag(nullptr);

    // A group the session drops while the drag holds it lives on, but no longer counts as listed.
    groups->Remove(static_cast<rtl::TObject*>(climate));
    EXPECT_FALSE(parameters->Parameters.GetItem(0).GroupListed());
}

TEST_F(ParSelector, ADestroyedSessionLeavesNothingBehind)
{
    Bind();
    // Guards the checks below: empty lists prove something only if they were filled before.
    ASSERT_FALSE(Rows(selector->lstParameters).isEmpty());
    // Only the event is sent here; the session object itself lives until TearDown. The selector
    // therefore has to drop its client and clear its lists on the event alone.
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 4, 0);
    EXPECT_EQ(selector->Client(), nullptr);
    EXPECT_EQ(selector->cboCanTerminals->Count(), 0);
    EXPECT_TRUE(Rows(selector->lstScadaGroups).isEmpty());
    EXPECT_TRUE(Rows(selector->lstParameters).isEmpty());
    EXPECT_EQ(selector->ScadaGroup(), nullptr);
}

} // namespace
