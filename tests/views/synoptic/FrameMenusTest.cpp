// The picture's menus on the demo picture against the fake server: what they show by mode, level
// and selection, the drawing-order and cell commands, the links to a graph and to a group's
// table, and the core's events the frame follows or ignores.
#include "SynopticFixtures.h"

#include "app/core/EventChannels.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaGroupDragObject.h"
#include "localdb/DefParameter.h"
#include "protocol/ScadaUserInfo.h"
#include "demo/server/FakeFormRecords.h"
#include "demo/server/FakeTables.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuParCell.h"
#include "views/synoptic/VisuParList.h"
#include "views/synoptic/VisuResizer.h"
#include "views/synoptic/VisuResizers.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>

namespace {

using fake::DemoInstallation;

// Fixture for the menu tests. Unlike the editing fixture it leaves the mode alone, so a test that
// depends on view or design mode sets it itself.
class FrameMenus : public SynopticView {
protected:
    void SetUp() override
    {
        SynopticView::SetUp();
        if (HasFatalFailure())
            return;
        plant.Tables().KeepWrites(fake::ObjectsPerFormTable);
        Open(PictureForm());
        panel.show();
        visual->setGeometry(0, 0, 820, 520);
        PumpFor(50);
    }
    // The level is held in the session, as current and highest level, and in the host. All three
    // are set alike before ApplyUserLevel makes the frame act on them, so no older value can
    // decide the outcome.
    void SetLevel(std::int32_t level)
    {
        session->Session->Level = level;
        session->Session->MaxLevel = level;
        host->LocalLevel = level;
        visual->ApplyUserLevel();
    }
    void Select(TVisuBase* control) { visual->CurrentResizer->SetTarget(control); }
    // The names of the frame menu's items shown after it opened.
    QStringList Shown()
    {
        // Runs the menu's opening handler without showing a menu. The handler sets which items are
        // visible, so it has to run again after each change of mode, level or selection.
        visual->PopupMenuFramePopup();
        QStringList names;
        for (QAction* item : visual->PopupMenuFrame->actions())
            if (item->isVisible())
                names << item->objectName();
        return names;
    }
    TVisuParList* List() const
    {
        return dynamic_cast<TVisuParList*>(visual->FindControl(DemoInstallation::ParListObjectID));
    }
};

// Lets the tests pass item names as plain literals, also from the loops over several names.
bool ShowsItem(const QStringList& names, const char* name)
{
    return names.contains(QLatin1String(name));
}

} // namespace

TEST_F(FrameMenus, ItemsShowByModeLevelAndSelection)
{
    SetLevel(40);
    TVisuBase* value = visual->FindControl(1);
    QStringList shown = Shown();
    EXPECT_TRUE(ShowsItem(shown, "mnuDesignMode"));
    for (const char* name : {"mnuDeleteControl", "mnuMoveZOrder", "mnuMoveHori", "mnuCopy", "mnuPaste"})
        EXPECT_FALSE(ShowsItem(shown, name)) << name;

    visual->DesignMode = true;
    shown = Shown();
    EXPECT_FALSE(ShowsItem(shown, "mnuDesignMode"));
    EXPECT_FALSE(ShowsItem(shown, "mnuDeleteControl"));
    EXPECT_TRUE(ShowsItem(shown, "mnuCopy"));
    // Without a selection, copy stays in the menu but is disabled, whereas delete is hidden
    // altogether.
    EXPECT_FALSE(visual->mnuCopy->isEnabled());
    // The picture itself can be the resizer's target, but it does not count as a control that can
    // be deleted.
    Select(visual->Background);
    EXPECT_FALSE(ShowsItem(Shown(), "mnuDeleteControl"));
    Select(value);
    shown = Shown();
    EXPECT_TRUE(ShowsItem(shown, "mnuDeleteControl") && ShowsItem(shown, "mnuMoveZOrder") && visual->mnuCopy->isEnabled());
    // Paste depends on an earlier copy and not on the selection alone, so it appears only after
    // mnuCopyClick.
    EXPECT_FALSE(ShowsItem(shown, "mnuPaste"));
    visual->mnuCopyClick();
    EXPECT_TRUE(ShowsItem(Shown(), "mnuPaste"));
    Select(List()->Cell(0));
    EXPECT_TRUE(ShowsItem(Shown(), "mnuMoveHori"));

    SetLevel(10);
    EXPECT_FALSE(ShowsItem(Shown(), "mnuDesignMode"));

    // The edit menu offers undo with an entry and a selection.
    SetLevel(40);
    // Set again after the change of level, so the undo checks do not depend on the mode that level
    // 10 left behind.
    visual->DesignMode = true;
    Select(value);
    visual->mnuBewerken1Click();
    EXPECT_FALSE(visual->mnuUndo->isVisible());
    // An entry without a record is enough here: the menu only needs the undo list not to be empty.
    visual->PushUndo(2, nullptr);
    visual->mnuBewerken1Click();
    EXPECT_TRUE(visual->mnuUndo->isVisible());
}

TEST_F(FrameMenus, InViewModeAValueOffersItsGraphAndGroupAndALabelNeither)
{
    visual->DesignMode = false;
    auto* value = dynamic_cast<TVisuParControl*>(visual->FindControl(1));
    ASSERT_NE(value, nullptr);
    // The graph item needs the parameter's definition, which arrives some time after the form has
    // been opened.
    ASSERT_TRUE(PumpUntil([&] { return value->Binding().Definition != nullptr; }, 5000));
    TVisuBase* label = nullptr;
    for (TBox* child : visual->Background->Children)
        if (auto* control = dynamic_cast<TVisuBase*>(child); control && control->Kind == TVisuBase::KindLabel)
            label = control;
    ASSERT_NE(label, nullptr);
    // In view mode the menu goes by the control under the pointer, not by the resizer's target, so
    // hovering is imitated by setting this field.
    visual->UIHost->HoverControl = label;
    QStringList shown = Shown();
    EXPECT_FALSE(ShowsItem(shown, "mnuShowGraph") || ShowsItem(shown, "mnuShowScadaGroup"));

    visual->UIHost->HoverControl = value;
    shown = Shown();
    EXPECT_TRUE(ShowsItem(shown, "mnuShowGraph") && ShowsItem(shown, "mnuShowScadaGroup"));
    // Opening the menu stores the hovered control here, which keeps the control the menu was
    // opened on for the commands that follow.
    EXPECT_EQ(visual->PressedControl, value);

    // Unresolved: only the group.
    const TDefParameter* definition = value->Binding().Definition;
    // Takes the definition away for one opening of the menu. It is put back below because the
    // graph command needs it.
    value->Binding().Definition = nullptr;
    shown = Shown();
    EXPECT_TRUE(ShowsItem(shown, "mnuShowScadaGroup"));
    EXPECT_FALSE(ShowsItem(shown, "mnuShowGraph"));
    value->Binding().Definition = definition;

    // The graph of the value, and its group's table, go to the host.
    panel.received.clear();
    // Both records of the panel's messages are emptied, so the counts below start from zero.
    panel.args.clear();
    visual->mnuShowGraphClick();
    ASSERT_EQ(ArgsOf(panel, sys::WM_APP + 536).size(), 1u);
    EXPECT_EQ(ArgsOf(panel, sys::WM_APP + 536)[0].second, 201);
    // The message's first argument carries the address of the frame's own list, as the comparison
    // with GraphParameters shows; the test does not free it.
    auto* list = reinterpret_cast<TParameterInfoList*>(ArgsOf(panel, sys::WM_APP + 536)[0].first);
    ASSERT_EQ(list, visual->GraphParameters());
    ASSERT_EQ(list->Count(), 1);
    EXPECT_EQ(list->GetItem(0).Parameter, definition);

    visual->mnuShowScadaGroupClick();
    // The count runs on from the graph's message, so the group's message is at index 1.
    ASSERT_EQ(ArgsOf(panel, sys::WM_APP + 536).size(), 2u);
    EXPECT_EQ(ArgsOf(panel, sys::WM_APP + 536)[1].second, 202);
    auto* groups = reinterpret_cast<TScadaGroupDragObject*>(ArgsOf(panel, sys::WM_APP + 536)[1].first);
    ASSERT_EQ(groups->Groups.size(), 1u);
    EXPECT_EQ(groups->Session, session.get());

    // A 64-bit value has no graph: only the list is replaced.
    auto* wide = const_cast<TDefParameter*>(definition);
    const std::uint16_t typedefWord = wide->Typedef;
    // Replaces bits 1 to 3 and leaves the others: 0x0013, for example, becomes 0x0011 after the
    // mask and 0x001B after the OR.
    wide->Typedef = static_cast<std::uint16_t>((typedefWord & ~0x000E) | 0x000A);
    visual->mnuShowGraphClick();
    // The definition is not the test's own, so its word is restored right after the click, before
    // anything else can read the changed type.
    wide->Typedef = typedefWord;
    EXPECT_EQ(ArgsOf(panel, sys::WM_APP + 536).size(), 2u);
    // The old address is only compared and not read, since the frame has put another list in its
    // place.
    EXPECT_NE(visual->GraphParameters(), list);
    EXPECT_EQ(visual->GraphParameters()->Count(), 0);
}

// Each command moves the current row's entry and keeps it current, so commands can follow one
// another without selecting again. At either end of the list a move further out changes nothing.
TEST_F(FrameMenus, TheOrderCommandsMoveTheSelectedEntryAndSelectItAgain)
{
    visual->DesignMode = true;
    visual->RebuildZOrderList();
    QListWidget* list = visual->lstZOrder;
    const int n = list->count();
    ASSERT_GE(n, 5);
    // The object id stored with a row identifies its entry wherever it moves; row numbers alone
    // could not show which entry is there.
    const auto entry = [list](int i) { return list->item(i)->data(Qt::UserRole).toInt(); };
    const std::int32_t moved = entry(n - 2);
    list->setCurrentRow(n - 2);
    visual->mnuMoveDownClick();
    EXPECT_EQ(list->currentRow(), n - 1);
    EXPECT_EQ(entry(n - 1), moved);
    // The entry is already in the last row, so a second move down must leave it there.
    visual->mnuMoveDownClick();
    EXPECT_EQ(entry(n - 1), moved);

    const std::int32_t top = entry(0);
    list->setCurrentRow(0);
    visual->mnuMoveTopClick();
    visual->mnuMoveUpClick();
    EXPECT_EQ(entry(0), top);
    list->setCurrentRow(n - 1);
    visual->mnuMoveUpClick();
    EXPECT_EQ(entry(n - 2), moved);
    visual->mnuMoveTopClick();
    EXPECT_EQ(entry(0), moved);
    EXPECT_EQ(list->currentRow(), 0);
    visual->mnuMoveBottomClick();
    EXPECT_EQ(entry(n - 1), moved);

    // A click on an entry selects its control with an undo entry and shows its properties.
    visual->panProp->hide();
    // The count is taken just before the click, because the moves above may have left entries of
    // their own.
    const std::size_t entries = visual->UndoList().size();
    list->setCurrentRow(0);
    visual->lstZOrderClick();
    EXPECT_EQ(visual->CurrentResizer->Target, visual->FindControl(entry(0)));
    EXPECT_EQ(visual->UndoList().size(), entries + 1);
    EXPECT_FALSE(visual->panProp->isHidden());
}

// A cell's name follows its position: when the first of two cells moves last, it turns from C0
// into C1 and the other one becomes C0. The new order is kept in the list's record, so the undo
// entry names the list and has Kind 1.
TEST_F(FrameMenus, CellMovesRenameTheCellsAndStoreTheList)
{
    visual->DesignMode = true;
    TVisuParList* list = List();
    ASSERT_NE(list, nullptr);
    TVisuParCell* first = list->Cell(0);
    TVisuParCell* second = list->Cell(1);
    // Read before the move, to find the same parameter again under the cell's new name in the
    // stored lines.
    const std::int32_t firstParID = first->GetParID();
    Select(first);
    visual->mnuMoveHoriLastClick();
    EXPECT_EQ(list->Cell(1), first);
    EXPECT_EQ(first->PartName, QStringLiteral("C1"));
    EXPECT_EQ(second->PartName, QStringLiteral("C0"));
    EXPECT_EQ(visual->UndoList().back().Kind, 1);
    EXPECT_EQ(visual->UndoList().back().RecordID, static_cast<std::int32_t>(DemoInstallation::ParListObjectID));
    ASSERT_TRUE(PumpUntil([&] {
        TObjectPerFormRecord* record = visual->ViewInfo()->Objects->FindByID(DemoInstallation::ParListObjectID);
        return record && record->Properties.Values(QStringLiteral("C1.Parameter.ParID")) == QString::number(firstParID);
    }, 5000)) << visual->ViewInfo()->Objects->FindByID(DemoInstallation::ParListObjectID)->Properties.CommaText().toStdString();
    // With two cells, first and left both lead to position 0, and last and right to position 1, so
    // the four commands can be checked in turn on the same cell.
    visual->mnuMoveHoriFirstClick();
    EXPECT_EQ(list->Cell(0), first);
    visual->mnuMoveHoriRightClick();
    EXPECT_EQ(list->Cell(1), first);
    visual->mnuMoveHoriLeftClick();
    EXPECT_EQ(list->Cell(0), first);
}

TEST_F(FrameMenus, EventsOfOtherSessionsAreIgnored)
{
    serverMainWindow->received.clear();
    // Counts the messages with this number that the main window has received so far. The count is
    // never reset below, so an ignored event shows as an unchanged number.
    const auto closes = [this] {
        return std::count_if(serverMainWindow->received.begin(), serverMainWindow->received.end(),
                             [](const auto& m) { return m.Message == sys::WM_APP + 518; });
    };
    // With 1 as its first argument this message makes the frame pass the session's event on to the
    // main window; with 0, further down, the same event no longer gets through.
    SendFormMessage(visual, sys::WM_APP + 516, 1, 0);
    // Differs from the event that does count only in the server id, so nothing else can be the
    // reason it is ignored.
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()) + 1, 2, 3, 0);
    EXPECT_EQ(closes(), 0);
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 3, 0);
    EXPECT_EQ(closes(), 1);
    SendFormMessage(visual, sys::WM_APP + 516, 0, 0);
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 3, 0);
    EXPECT_EQ(closes(), 1);

    // Another terminal's values leave this view's bindings alone.
    auto* value = dynamic_cast<TVisuParControl*>(visual->FindControl(1));
    ASSERT_NE(value, nullptr);
    // Cleared by hand, so that the flag can only become true again through an event the frame has
    // followed.
    value->Binding().Resolved = false;
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 1, 77);
    EXPECT_FALSE(value->Binding().Resolved);
    // The same event with the binding's own terminal, which shows that the terminal id made the
    // difference.
    NotifyEvent(static_cast<std::uint32_t>(session->ServerID()), 2, 1, value->Binding().TerminalID);
    EXPECT_TRUE(value->Binding().Resolved);
}
