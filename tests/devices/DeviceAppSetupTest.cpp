// The application set-up page: its row rules on rows made here, and the page on the demo
// installation, reached through the explorer and changing groups at the demo server.
#include "DeviceAppSetupFixture.h"

#include "app/core/PopupMessages.h"
#include "platform/sys/ModalWait.h"

#include "tests/support/TypedKeys.h"

#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QApplication>
#include <QKeyEvent>

namespace {

// ---- rules of the rows, on rows made here ----

TEST_F(DeviceAppSetup, OffsetsAreCheckedAgainstTheDefinitionsBlocks)
{
    TfrmDeviceAppSetup page(nullptr);
    struct Case {
        std::uint16_t offset;
        TOffsetState state;
    };
    const Case cases[] = {{100, osValid},      {110, osValid},   {120, osValid},  {130, osValid},
                          {140, osOutofRange}, {90, osOutofRange}, {95, osInvalid}, {105, osInvalid}};
    for (const Case& c : cases) {
        page.FScadaGroups->Clear();
        TScadaGroupRow* row = AddGroupRow(*page.FScadaGroups, NewDefinition(7), 1, c.offset);
        page.CheckOffsets(row);
        EXPECT_EQ(row->OffsetState, c.state) << c.offset;
    }

    // Two groups at one offset both conflict; moving one to a free block clears both.
    page.FScadaGroups->Clear();
    TScadaGroupRow* first = AddGroupRow(*page.FScadaGroups, NewDefinition(7), 1, 110);
    TScadaGroupRow* second = AddGroupRow(*page.FScadaGroups, NewDefinition(7), 2, 110);
    TScadaGroupRow* other = AddGroupRow(*page.FScadaGroups, NewDefinition(8), 3, 110);
    page.CheckOffsets(first);
    EXPECT_EQ(first->OffsetState, osConflict);
    EXPECT_EQ(second->OffsetState, osConflict);
    EXPECT_EQ(other->OffsetState, osUnknown); // another definition is not checked
    second->Group()->ParListOffset = 120;
    page.CheckOffsets(second);
    EXPECT_EQ(first->OffsetState, osValid);
    EXPECT_EQ(second->OffsetState, osValid);

    // Without a block size only the lower bound and conflicts count.
    page.FScadaGroups->Clear();
    TScadaGroupRow* free = AddGroupRow(*page.FScadaGroups, NewDefinition(9, 0), 1, 5000);
    TScadaGroupRow* below = AddGroupRow(*page.FScadaGroups, NewDefinition(9, 0), 2, 99);
    page.CheckOffsets(free);
    EXPECT_EQ(free->OffsetState, osValid);
    EXPECT_EQ(below->OffsetState, osOutofRange);

    // The "Offset" column shows only while some group row has an offset to show.
    EXPECT_TRUE(page.grdScadaGroups->FindColumnById(OffsetColumn)->Visible());
    free->OffsetState = below->OffsetState = osUnused;
    page.FScadaGroups->UpdateOffsetColumn();
    EXPECT_FALSE(page.grdScadaGroups->FindColumnById(OffsetColumn)->Visible());
}

TEST_F(DeviceAppSetup, TheOffsetSpinStepsThroughTheDefinitionsBlocks)
{
    std::unique_ptr<TDefAppGroup> definition(NewDefinition(7));
    struct Case {
        std::uint16_t from;
        bool up;
        bool moves;
        std::uint16_t to;
    };
    const Case cases[] = {{100, true, true, 110},  {130, true, false, 0},  {95, true, true, 100},
                          {110, false, true, 100}, {100, false, false, 0}, {137, false, true, 130}};
    for (const Case& c : cases) {
        std::uint16_t next = 0;
        EXPECT_EQ(TfrmDeviceAppSetup::SpinOffset(*definition, c.from, c.up, next), c.moves) << c.from << c.up;
        if (c.moves)
            EXPECT_EQ(next, c.to) << c.from << c.up;
    }
}

TEST_F(DeviceAppSetup, RowsKeepSectionsAndHeadersFirstAndSortGroupsByTheColumn)
{
    TfrmDeviceAppSetup page(nullptr);
    TScadaGroupsInfoList& rows = *page.FScadaGroups;
    TVuskDrawGrid& grid = *page.grdScadaGroups;
    AddHeaderRow(rows, 1);
    AddHeaderRow(rows, 0);
    AddGroupRow(rows, NewDefinition(7), 3, 120, QStringLiteral("beta"));
    AddGroupRow(rows, NewDefinition(7), 1, 100, QStringLiteral("Gamma"));
    AddGroupRow(rows, NewDefinition(7), 2, 110, QStringLiteral("alpha"));
    AddGroupRow(rows, NewDefinition(7), 5, 100, QStringLiteral("Delta"), 1);
    TScadaGroupRow* function = AddGroupRow(rows, NewDefinition(7), 4, 999, QStringLiteral("Epsilon"), 1);
    function->Group()->IndexWord = 0x01020000;
    struct Case {
        int column;
        bkv::controls::grids::TColumnSortMode direction;
        std::vector<std::uint32_t> order;
    };
    const auto up = bkv::controls::grids::csmAscending;
    const auto down = bkv::controls::grids::csmDescending;
    const Case cases[] = {
        {OffsetColumn, up, {0, 1, 2, 3, 0, 4, 5}},   {OffsetColumn, down, {0, 3, 2, 1, 0, 5, 4}},
        {TextColumn, up, {0, 2, 3, 1, 0, 5, 4}},     {TextColumn, down, {0, 1, 3, 2, 0, 4, 5}},
        {IdColumn, up, {0, 1, 2, 3, 0, 4, 5}},       {IdColumn, down, {0, 3, 2, 1, 0, 5, 4}},
    };
    for (const Case& c : cases) {
        grid.SetSortColumn(grid.FindColumnById(c.column));
        grid.SetSorted(c.direction);
        rows.Sort();
        EXPECT_EQ(RowIds(rows), c.order) << c.column << " " << int(c.direction);
    }
}

TEST(AppGroupList, AGroupOrderPutsLinksFirstThenTheOrderedGroupsAndLevelsFollowTheParents)
{
    // (id, OriginalID, ParentID, Type)
    const std::int32_t table[][4] = {{1, 11, 0, 0}, {2, 12, 1, 0}, {3, 13, 2, 0}, {4, 14, 1, 4}, {5, 15, 99, 0},
                                     {6, 16, 0, 0}};
    std::vector<std::unique_ptr<TDefAppGroup>> owned;
    std::vector<TDefAppGroup*> groups;
    for (const auto& row : table) {
        owned.push_back(std::make_unique<TDefAppGroup>());
        owned.back()->ID = row[0];
        owned.back()->OriginalID = row[1];
        owned.back()->ParentID = row[2];
        owned.back()->Type = static_cast<std::uint16_t>(row[3]);
        groups.push_back(owned.back().get());
    }
    const auto ids = [](const std::vector<TDefAppGroup*>& list) {
        std::vector<std::int32_t> result;
        for (const TDefAppGroup* g : list)
            result.push_back(g->ID);
        return result;
    };
    struct Case {
        std::vector<std::int32_t> order;
        std::vector<std::int32_t> ids;
        std::vector<int> levels;
    };
    const Case cases[] = {
        // No order: the view's order, each group one deeper below its parent, a group whose parent
        // is not listed above it back at level 0.
        {{}, {1, 2, 3, 4, 5, 6}, {0, 1, 2, 1, 0, 0}},
        // The link first, then the ordered groups; an unknown OriginalID leaves its place to the
        // group standing there and the next ordered group takes the following one.
        {{16, 77, 13}, {4, 6, 1, 3, 2, 5}, {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        std::vector<TDefAppGroup*> list = groups;
        ApplyGroupOrder(list, c.order);
        EXPECT_EQ(ids(list), c.ids);
        EXPECT_EQ(AppGroupLevels(list), c.levels);
    }
}

// ---- the page on the demo installation ----

TEST_F(DeviceAppSetup, ATerminalChosenInTheExplorerShowsItsGroupsUnderTheirApplicationsWithTheirOffsetStates)
{
    DeleteFormSetting(TfrmDeviceAppSetup::ViewID, QStringLiteral("ExpandedSubApps"));
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());

    // The main application and the sun-screen sub-application have headers; the embedded heating
    // module has none, so its group stands under the main application.
    ASSERT_NE(Header(page, 0), nullptr);
    ASSERT_NE(Header(page, 1), nullptr);
    EXPECT_EQ(Header(page, 2), nullptr);
    EXPECT_EQ(Header(page, 1)->HasGroups, 1);
    EXPECT_EQ(Header(page, 1)->Expanded, 0);
    EXPECT_EQ(Row(page, 50), nullptr);
    ASSERT_NE(Row(page, 52), nullptr);
    EXPECT_EQ(Row(page, 52)->Section, 0);
    EXPECT_EQ(Row(page, 52)->OffsetState, osValid);
    EXPECT_EQ(Row(page, 24)->OffsetState, osSegmentFunction);
    EXPECT_EQ(CellText(page, Row(page, 24), OffsetColumn), QStringLiteral("1.29.0"));

    // Unfolding the sub-application shows its two screens at one offset, both in conflict, and
    // is remembered for the next binding.
    Unfold(page, 1);
    ASSERT_NE(Row(page, 50), nullptr);
    EXPECT_EQ(Row(page, 50)->Section, 1);
    EXPECT_EQ(Row(page, 50)->OffsetState, osConflict);
    EXPECT_EQ(Row(page, 51)->OffsetState, osConflict);
    EXPECT_EQ(CellText(page, Row(page, 51), 5), QStringLiteral("Scherm noord")); // its parent
    EXPECT_EQ(CellText(page, Row(page, 50), TextColumn), QStringLiteral("Kas 1 klimaat - Scherm")); // the default label
    EXPECT_EQ(Row(page, 50)->HasDefaultLabel, 1);
    rtl::Variant stored;
    ASSERT_TRUE(ReadFormSetting(TfrmDeviceAppSetup::ViewID, QStringLiteral("ExpandedSubApps"), stored));
    ASSERT_NE(stored.TryGet<QString>(), nullptr);
    EXPECT_TRUE(stored.TryGet<QString>()->endsWith(QStringLiteral("20,")));
    page->SetClient(nullptr, nullptr);
    EXPECT_EQ(page->FScadaGroups->Count(), 0);
    EXPECT_EQ(page->lstAppGroups->Items().Count(), 0);
    Select(TerminalNode(2));
    Select(TerminalNode(1));
    PumpUntil([&] { return Row(page, 50) != nullptr; }, 10000);
    EXPECT_NE(Row(page, 50), nullptr);

    // Folding the main application's header is kept by the page, not in the setting.
    page->grdScadaGroupsBtnClick(nullptr, Header(page, 0), 5);
    EXPECT_EQ(Row(page, 52), nullptr);
    ASSERT_EQ(page->FCollapsedApps.size(), 1u);
    page->grdScadaGroupsBtnClick(nullptr, Header(page, 0), 5);
    EXPECT_TRUE(page->FCollapsedApps.empty());
    PumpFor(50);
    Grab(window, "appsetup-dutch");
}

TEST_F(DeviceAppSetup, AGroupAddedByDoubleClickTakesTheNextBlockAndIsStoredAtTheServer)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    Unfold(page, 1);
    const int item = ItemIndex(page, QStringLiteral("Scherm"));
    ASSERT_GE(item, 0);
    page->lstAppGroups->SetItemIndex(item);
    page->lstAppGroupsDblClick();

    // The new row stands current in the "Text" column, at the block after the highest checked one.
    TScadaGroupRow* row = static_cast<TScadaGroupRow*>(page->grdScadaGroups->GetRowObject(page->grdScadaGroups->Row()));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsGroup());
    EXPECT_EQ(row->Group()->GroupID(), 0u);
    EXPECT_EQ(row->Group()->ParListOffset, 6004);
    EXPECT_EQ(row->Section, 1);
    EXPECT_EQ(page->grdScadaGroups->EditState(), 2);
    EXPECT_EQ(page->grdScadaGroups->GetGridColumn(page->grdScadaGroups->Col())->ColumnID, TextColumn);

    // Posting stores it: the server numbers it and the grid shows it as stored.
    ASSERT_TRUE(page->grdScadaGroups->Post());
    ASSERT_EQ(Requests(15).size(), 1u);
    PumpUntil([&] { return Row(page, 53) != nullptr; }, 10000);
    ASSERT_NE(Row(page, 53), nullptr);
    EXPECT_EQ(Row(page, 53)->Group()->ParListOffset, 6004);
    EXPECT_EQ(Row(page, 53)->RecordState, 1);
    bool stored = false;
    for (const auto& g : plant.StoredGroups().GroupsOf(1, plant.Plant().Groups()))
        stored = stored || (g.group.id == 53 && g.group.definition == ScreenDefinition && g.group.offset == 6004);
    EXPECT_TRUE(stored);
}

TEST_F(DeviceAppSetup, TheOffsetSpinMovesAConflictingGroupToTheNextBlockAndThePostStoresIt)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    Unfold(page, 1);
    TScadaGroupRow* row = Row(page, 51);
    ASSERT_NE(row, nullptr);
    page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(row));
    page->grdScadaGroupsBtnClick(nullptr, row, 1);
    EXPECT_EQ(page->grdScadaGroups->EditState(), 1);
    EXPECT_EQ(row->Group()->ParListOffset, 6004);
    EXPECT_EQ(row->OffsetState, osValid);
    EXPECT_EQ(Row(page, 50)->OffsetState, osValid);
    ASSERT_TRUE(page->grdScadaGroups->Post());
    ASSERT_EQ(Requests(15).size(), 1u);
    for (const auto& g : plant.StoredGroups().GroupsOf(1, plant.Plant().Groups()))
        if (g.group.id == 51)
            EXPECT_EQ(g.group.offset, 6004u);

    // A header row and a segment function's group do not spin.
    TScadaGroupRow* function = Row(page, 24);
    page->grdScadaGroupsBtnClick(nullptr, function, 2);
    page->grdScadaGroupsBtnClick(nullptr, Header(page, 0), 1);
    EXPECT_EQ(page->grdScadaGroups->EditState(), 0);
    EXPECT_EQ(function->Group()->ParListOffset, 0);
}

TEST_F(DeviceAppSetup, AGroupDroppedFromTheListIsAddedAndRefusalsOfTheDragAreSilent)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    struct Case {
        QString item;
        bool accepted;
    };
    const Case cases[] = {{QStringLiteral("Module-instellingen"), true}, {QStringLiteral("Zonwering"), false},
                          {QStringLiteral("2.3 (1.00)"), true}, {QString(), false}};
    for (const Case& c : cases) {
        page->lstAppGroups->SetItemIndex(c.item.isEmpty() ? 0 : ItemIndex(page, c.item));
        bool accept = true;
        page->grdScadaGroupsDragOver(page->lstAppGroups, accept);
        EXPECT_EQ(accept, c.accepted) << qPrintable(c.item);
    }
    page->lstAppGroups->SetItemIndex(ItemIndex(page, QStringLiteral("Module-instellingen")));
    page->grdScadaGroups->SetEditState(1);
    bool accept = true;
    page->grdScadaGroupsDragOver(page->lstAppGroups, accept);
    EXPECT_FALSE(accept); // not while a row is being edited
    page->grdScadaGroups->CancelEdit();

    page->grdScadaGroupsDragDrop(page->lstAppGroups);
    TScadaGroupRow* row = static_cast<TScadaGroupRow*>(page->grdScadaGroups->GetRowObject(page->grdScadaGroups->Row()));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->IsGroup());
    EXPECT_EQ(row->Group()->GroupDefID, ModuleDefinition);
    EXPECT_EQ(row->Group()->ParListOffset, 6101);

    // Cancelling the new row takes the group out of the terminal's list without a reload.
    TScadaGroupsList* groups = session->ParametersClient->GetTerminalGroups(1);
    const int before = groups->Count();
    page->grdScadaGroups->CancelEdit();
    EXPECT_EQ(groups->Count(), before - 1);
    EXPECT_EQ(page->FScadaGroups->FSkipReloads, 0);
    EXPECT_EQ(Requests(15).size(), 0u);
}

TEST_F(DeviceAppSetup, ARefusedStoreSaysSoAndLeavesNoRow)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    KeepMessages();
    plant.StoredGroups().RefuseStores = true;
    const int rows = page->FScadaGroups->Count();
    page->lstAppGroups->SetItemIndex(ItemIndex(page, QStringLiteral("Module-instellingen")));
    page->lstAppGroupsDblClick();
    EXPECT_EQ(page->FScadaGroups->Count(), rows + 1);
    EXPECT_FALSE(page->grdScadaGroups->Post());
    EXPECT_EQ(messages, std::vector<QString>{QStringLiteral("Opslaan mislukt!\nDe server heeft de groep geweigerd.")});
    EXPECT_EQ(page->FScadaGroups->Count(), rows);
    EXPECT_EQ(page->grdScadaGroups->EditState(), 0);
}

// The engineer types an alias into the grid, confirms it with Return and moves on: the server
// stores it and the page tells so, naming the group; clearing it is told too; a refused store
// tells no alias.
TEST_F(DeviceAppSetup, AnAliasTypedInTheGridIsToldAsTheServerStoredIt)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    KeepMessages();
    Unfold(page, 1);
    window->show();
    // The strip's last message, once the window's log keeps it too.
    const auto told = [&] {
        const QString shown =
            PopupStrip() && !PopupStrip()->Messages().empty() ? PopupStrip()->Messages().back()->Text : QString();
        return window->txtAppLog->toPlainText().endsWith(shown) ? shown : QStringLiteral("<not in the log> ") + shown;
    };
    const auto storedAlias = [&] {
        for (const auto& g : plant.StoredGroups().GroupsOf(1, plant.Plant().Groups()))
            if (g.group.id == 51)
                return g.alias;
        return QStringLiteral("<none>");
    };
    const auto typeAlias = [&](const QString& alias) {
        TScadaGroupRow* row = Row(page, 51);
        ASSERT_NE(row, nullptr);
        // The engineer's click into the grid makes its window the active one. A store slow enough
        // to show the wait panel leaves none active on the offscreen platform, which activates
        // every window shown, the panel too; focus moves in a window not active tell no widget, so
        // leaving the grid would post nothing.
        QApplication::setActiveWindow(window->window());
        page->grdScadaGroups->setFocus();
        page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(row));
        page->grdScadaGroups->SetCol(page->grdScadaGroups->IndexOfVisibleColumnId(TScadaGroupsInfoList::AliasColumn));
        page->grdScadaGroups->ShowEditor();
        TVuskGridInplaceEdit* editor = page->grdScadaGroups->GetInplaceEditor();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        if (alias.isEmpty()) {
            QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(editor, &erase);
        }
        Type(editor, alias);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(editor, &enter);
        // Leaving the grid posts the row.
        page->edtSearchAppGroup->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
    };

    // A slow first store: its wait shows the wait panel, as on a slow station or over a slow link.
    plant.StoredGroups().StoreAnswerDelayMs = sys::ModalWait::PanelDelayMs + 500;
    typeAlias(QStringLiteral("Scherm west"));
    plant.StoredGroups().StoreAnswerDelayMs = 0;
    EXPECT_EQ(page->grdScadaGroups->EditState(), 0);
    EXPECT_EQ(storedAlias(), QStringLiteral("Scherm west"));
    EXPECT_EQ(told(), QStringLiteral("Scherm zuid: de server heeft de alias \"Scherm west\" opgeslagen."));

    typeAlias(QString());
    EXPECT_EQ(storedAlias(), QString());
    EXPECT_EQ(told(), QStringLiteral("Scherm zuid: de server heeft de alias gewist."));

    plant.StoredGroups().RefuseStores = true;
    const QString before = told();
    typeAlias(QStringLiteral("Scherm oost"));
    // The strip tells no alias; the refusal's box is kept in the log after it.
    const QString refusal = QStringLiteral("Opslaan mislukt!\nDe server heeft de groep geweigerd.");
    ASSERT_TRUE(PopupStrip() && !PopupStrip()->Messages().empty());
    EXPECT_EQ(PopupStrip()->Messages().back()->Text, before);
    EXPECT_TRUE(window->txtAppLog->toPlainText().endsWith(refusal)) << window->txtAppLog->toPlainText().toStdString();
    EXPECT_TRUE(LoggedWithTime(window, refusal));
    EXPECT_EQ(messages, std::vector<QString>{refusal});
    EXPECT_EQ(Row(page, 51)->Group()->Name, QString());
}

// A server slow to answer announces the stored group first; the announcement, handled while the
// store waits, binds the new row. Without an answer in time the row stays and the table, read
// again, shows it as the server holds it: never a row of a group the server has not got.
class DeviceAppSetupSlowStore : public DeviceAppSetup {
protected:
    // Posts a new screen group while the store's answer comes `answerDelayMs` late; the messages
    // it showed.
    void PostANewGroup(int answerDelayMs, std::uint32_t requestTimeoutMs, const std::vector<QString>& expected)
    {
        TfrmDeviceAppSetup* page = PageOf(1);
        ASSERT_NE(page, nullptr);
        plant.PushIntervalMs = 3600 * 1000;
        KeepMessages();
        plant.StoredGroups().StoreAnswerDelayMs = answerDelayMs;
        session->RequestTimeoutMs = requestTimeoutMs;
        Unfold(page, 1);
        page->lstAppGroups->SetItemIndex(ItemIndex(page, QStringLiteral("Scherm")));
        page->lstAppGroupsDblClick();
        const std::size_t tablesBefore = server.ReceivedWith('P', 10).size();

        EXPECT_TRUE(page->grdScadaGroups->Post());
        EXPECT_EQ(messages, expected);
        EXPECT_EQ(page->grdScadaGroups->EditState(), 0);
        EXPECT_TRUE(PumpUntil([&] { return Row(page, 53) != nullptr && Row(page, 53)->Group()->Kind == 1; }))
            << "the stored group in its row";
        ASSERT_NE(Row(page, 53), nullptr);
        EXPECT_EQ(Row(page, 53)->Group()->ParListOffset, 6004);
        EXPECT_EQ(Requests(15).size(), 1u);
        if (expected.empty())
            EXPECT_EQ(server.ReceivedWith('P', 10).size(), tablesBefore);
        else
            EXPECT_TRUE(PumpUntil([&] { return server.ReceivedWith('P', 10).size() > tablesBefore; }))
                << "the table read again";
        for (int i = 0; i < page->FScadaGroups->Count(); ++i)
            if (const TScadaGroupRow* row = page->FScadaGroups->GetRow(i); row->IsGroup())
                EXPECT_NE(row->Group()->GroupID(), 0u) << "a row of a group the server has not got";
    }
};

TEST_F(DeviceAppSetupSlowStore, AStoreAnsweredAfterItsAnnouncementIsStored)
{
    PostANewGroup(400, 60000, {});
}

TEST_F(DeviceAppSetupSlowStore, AStoreNotAnsweredInTimeSaysSoAndKeepsTheRowAsTheServerHasIt)
{
    PostANewGroup(4000, 300,
                  {QStringLiteral("Opslaan mislukt!\nDe server heeft niet op tijd geantwoord. De groepen van de "
                                  "regelaar worden opnieuw van de server gelezen.")});
}

TEST_F(DeviceAppSetup, ARefusedDeleteGivesTheGroupBackItsKindAndSaysSoAndADeleteReachesTheServer)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    TScadaGroupRow* row = Row(page, 52);
    ASSERT_NE(row, nullptr);
    TScadaGroupItem* group = row->Group();
    page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(row));
    // Every question and message is kept and answered.
    int answer = mrNo;
    SetDialogRunner([&](QDialog& dialog) {
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        messages.push_back(label ? label->text() : box ? box->text() : QString());
        return answer;
    });
    const QString question = CoreText(99681).arg(group->GetCaption());

    // Ctrl+Delete, as the X keyboard sends it, asks what the menu asks; No sends nothing.
    page->grdScadaGroups->setFocus();
    QKeyEvent ctrlDelete(QEvent::KeyPress, Qt::Key_Delete, Qt::ControlModifier, QString(QChar(0x7f)));
    QApplication::sendEvent(page->grdScadaGroups, &ctrlDelete);
    EXPECT_EQ(messages, std::vector<QString>{question});
    EXPECT_EQ(Row(page, 52), row);
    EXPECT_TRUE(Requests(19).empty());
    EXPECT_FALSE(page->grdScadaGroups->EditorMode());

    answer = mrYes;
    plant.StoredGroups().RefuseDeletes = true;
    messages.clear();
    page->grdScadaGroups->DeleteCurrentRow();
    EXPECT_EQ(group->Kind, 1);
    EXPECT_EQ(Row(page, 52), row);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], question);
    EXPECT_TRUE(messages[1].contains(QStringLiteral("Module 1"))) << qPrintable(messages[1]);

    plant.StoredGroups().RefuseDeletes = false;
    // A group record the station reads again takes the server's value over a mark of the test's.
    constexpr double Unread = -1;
    TScadaGroupItem* other = session->ParametersClient->FindGroup(1, 24);
    ASSERT_NE(other, nullptr);
    other->ServerValue = Unread;
    page->grdScadaGroups->DeleteCurrentRow();
    PumpUntil([&] { return Row(page, 52) == nullptr; }, 10000);
    EXPECT_EQ(Row(page, 52), nullptr);
    EXPECT_EQ(Requests(19).size(), 2u);
    for (const auto& g : plant.StoredGroups().GroupsOf(1, plant.Plant().Groups()))
        EXPECT_NE(g.group.id, 52u);

    // The server then announces the terminal's table as changed: the station reads it again, and
    // the group stays gone, from the page and from the session's groups that a set-up window
    // opened afresh lists.
    const auto tableReadsOfTerminal1 = [&] {
        std::size_t reads = 0;
        for (const fake::Frame& f : Requests(10))
            reads += f.payload.size() >= 13 && f.payload[8] == 10 &&
                     GetU32(reinterpret_cast<const std::uint8_t*>(f.payload.constData()) + 9) == 1;
        return reads;
    };
    ASSERT_TRUE(PumpUntil([&] { return other->ServerValue != Unread; }, 10000)) << "the table read again";
    EXPECT_EQ(tableReadsOfTerminal1(), 1u);
    EXPECT_EQ(Row(page, 52), nullptr);
    EXPECT_EQ(session->ParametersClient->FindGroup(1, 52), nullptr);
}

TEST_F(DeviceAppSetup, CreatingMultipleInstancesSendsThemTogetherAtDistinctOffsets)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    plant.PushIntervalMs = 3600 * 1000;
    std::vector<QString> answers{QStringLiteral("0"), QStringLiteral("1000"), QStringLiteral("drie"), QStringLiteral("3")};
    SetDialogRunner([&](QDialog& dialog) {
        auto* input = qobject_cast<QInputDialog*>(&dialog);
        if (!input || answers.empty())
            return 0;
        input->setTextValue(answers.front());
        answers.erase(answers.begin());
        return 1;
    });
    page->FPopupAppGroupIndex = ItemIndex(page, QStringLiteral("Module-instellingen"));
    for (int i = 0; i < 3; ++i)
        page->mnuAddMultipleClick();
    EXPECT_EQ(Requests(15).size(), 0u); // 0, 1000 and a word create nothing
    page->mnuAddMultipleClick();
    ASSERT_EQ(Requests(15).size(), 1u);
    TKPTObject tree;
    tree.LoadFromBytes(Requests(15).front().stream);
    std::vector<std::uint32_t> offsets;
    for (const TKPTNode* terminal : tree.Children())
        for (const TKPTNode* record : terminal->Children())
            if (record->ID == 10)
                offsets.push_back(GetU32(record->Data() + 8));
    EXPECT_EQ(offsets, (std::vector<std::uint32_t>{6101, 6102, 6103}));
}

TEST_F(DeviceAppSetup, CleanUpSendsTheTerminalsCommandAndDoesNotWait)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    server.ClearReceived();
    page->Opruimen1Click();
    ASSERT_TRUE(server.WaitForFrames(1, 10000));
    const std::vector<fake::Frame> sent = Requests(10);
    ASSERT_EQ(sent.size(), 1u);
    const QByteArray expected = QByteArray::fromHex("500a00000000" "0100" "0b" "01000000" "00000000");
    EXPECT_EQ(sent.front().payload.toHex(), expected.toHex());
}

TEST_F(DeviceAppSetup, TheListSearchesCaseInsensitivelyWrapsAndKeepsItsHint)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    QLineEdit* search = page->edtSearchAppGroup;
    EXPECT_EQ(search->text(), QStringLiteral("<Zoek waarde>"));
    page->edtSearchAppGroupEnter();
    EXPECT_TRUE(search->text().isEmpty());
    search->setText(QStringLiteral("strategiep"));
    page->edtSearchAppGroupKeyDown(Qt::Key_Return);
    const int first = page->lstAppGroups->GetItemIndex();
    EXPECT_EQ(page->GetAppGroupText(page->lstAppGroups->Items().Objects(first)), QStringLiteral("Strategiepunten"));
    page->edtSearchAppGroupKeyDown(Qt::Key_Return);
    page->edtSearchAppGroupKeyDown(Qt::Key_Return);
    EXPECT_GT(page->lstAppGroups->GetItemIndex(), first);
    page->edtSearchAppGroupKeyDown(Qt::Key_Return);
    EXPECT_EQ(page->lstAppGroups->GetItemIndex(), first); // wrapped to the first match
    page->edtSearchAppGroupExit();
    EXPECT_EQ(search->text(), QStringLiteral("strategiep")); // a typed text stays
    search->clear();
    page->edtSearchAppGroupExit();
    EXPECT_EQ(search->text(), QStringLiteral("<Zoek waarde>"));

    // Levels: the segment functions below their header, the groups below theirs.
    const rtl::TStringList& items = page->lstAppGroups->Items();
    EXPECT_EQ(items.Strings(0), QStringLiteral("A"));
    EXPECT_EQ(items.Strings(1), QStringLiteral("B"));
    EXPECT_EQ(page->GetAppGroupText(items.Objects(1)), QStringLiteral("2.3 (1.00)"));
    EXPECT_EQ(items.Strings(2), QStringLiteral("A"));
    EXPECT_EQ(ItemIndex(page, QStringLiteral("2.4 (1.00)")), -1); // not listed by its flags
}

TEST_F(DeviceAppSetup, KernelComponentsAreListedOnlyWhenAServiceUserSwitchesThemOn)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    SetGlobalValue(QStringLiteral("ShowKernelComponents"), false);
    page->TntPopupMenu2Popup();
    EXPECT_TRUE(page->mnuShowKernelComponents2->isEnabled());
    EXPECT_EQ(ItemIndex(page, QStringLiteral("Klok 1.29 (4.26)")), -1);
    page->mnuShowKernelComponents2Click();
    EXPECT_GE(ItemIndex(page, QStringLiteral("Klok 1.29 (4.26)")), 0);
    bool shown = false;
    EXPECT_TRUE(GetGlobalBool(QStringLiteral("ShowKernelComponents"), shown));
    EXPECT_TRUE(shown);
    page->mnuShowKernelComponents2Click();
    EXPECT_EQ(ItemIndex(page, QStringLiteral("Klok 1.29 (4.26)")), -1);
}

TEST_F(DeviceAppSetup, AnOperatorCannotSwitchTheKernelComponentsOn)
{
    TfrmDeviceAppSetup* page = PageOf(1, QStringLiteral("operator"));
    ASSERT_NE(page, nullptr);
    page->TntPopupMenu2Popup();
    EXPECT_FALSE(page->mnuShowKernelComponents2->isEnabled());
}

TEST_F(DeviceAppSetup, EveryColumnShowsItsTextAndTheParentEditorOffersTheStoredGroups)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    Unfold(page, 1);
    TScadaGroupRow* row = Row(page, 51);
    ASSERT_NE(row, nullptr);
    const std::pair<int, QString> cells[] = {
        {1, QStringLiteral("51")},
        {4, QStringLiteral("6000")},
        {2, QStringLiteral("Scherm zuid")},
        {3, QString()},
        {5, QStringLiteral("Scherm noord")},
        {6, QStringLiteral("Scherm zuid")},
        {7, QStringLiteral("Scherm (v1.00)")},
        {8, QStringLiteral("OK")},
        {11, QStringLiteral("1")},
    };
    for (const auto& [column, text] : cells)
        EXPECT_EQ(CellText(page, row, column), text) << column;
    EXPECT_TRUE(CellText(page, row, 10).startsWith(QStringLiteral("Parent = 50, GroupID = 3001, ParListVersion = 0")))
        << qPrintable(CellText(page, row, 10));
    EXPECT_TRUE(CellText(page, Header(page, 1), 2).isEmpty()); // headers are drawn, not written
    row->Group()->ParentGroupID = 999;
    EXPECT_EQ(CellText(page, row, 5), QStringLiteral("Unknown ScadaGroupID"));

    // The parent editor of a segment function's group offers "<No Parent>" and the stored groups;
    // choosing it clears the parent.
    row = Row(page, 24);
    row->Group()->ParentGroupID = 20;
    QString value;
    page->grdScadaGroups->setFocus();
    page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(row));
    page->grdScadaGroups->SetCol(page->grdScadaGroups->IndexOfVisibleColumnId(5));
    page->grdScadaGroups->ShowEditor();
    TVuskGridInplaceEdit* editor = page->grdScadaGroups->GetInplaceEditor();
    ASSERT_NE(editor, nullptr);
    page->grdScadaGroupsGetBoundEditText(nullptr, page->grdScadaGroups->FindColumnById(5), row, value);
    ASSERT_NE(editor->PickList, nullptr);
    const rtl::TStringList& choices = editor->PickList->Items();
    ASSERT_GT(choices.Count(), 2);
    EXPECT_EQ(choices.Strings(0), QStringLiteral("<No Parent>"));
    EXPECT_GE(choices.IndexOf(QStringLiteral("Scherm noord")), 1);
    page->grdScadaGroupsSetBoundEditText(nullptr, page->grdScadaGroups->FindColumnById(5), row,
                                         QStringLiteral("<No Parent>"));
    EXPECT_EQ(row->Group()->ParentGroupID, 0u);
    page->grdScadaGroups->CancelEdit();
}

TEST_F(DeviceAppSetup, TheTasksFollowTheServerVersionAndTheCurrentGroupAndThePageSpeaksTheUsersLanguage)
{
    TfrmDeviceAppSetup* page = PageOf(1);
    ASSERT_NE(page, nullptr);
    page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows() + page->FScadaGroups->IndexOf(Row(page, 52)));
    const auto state = [&](TTaskGroup& group, int index) {
        TTaskItem* task = group.Tasks()[index];
        page->OnTaskUpdate(task);
        return std::pair{task->Visible(), task->Enabled()};
    };
    EXPECT_EQ(state(*page->FConfigTasks, 0), std::pair(true, true));
    EXPECT_EQ(state(*page->FGroupTasks, 0), std::pair(true, false)); // server 147.1 pushes itself
    EXPECT_EQ(state(*page->FGroupTasks, 1), std::pair(true, true));
    EXPECT_EQ(state(*page->FGroupTasks, 2), std::pair(true, true));
    page->grdScadaGroups->SetRow(page->grdScadaGroups->FixedRows()); // the application's header
    EXPECT_EQ(state(*page->FGroupTasks, 2), std::pair(true, false));
    EXPECT_EQ(page->FGroupTasks->Tasks()[2]->Caption(), QStringLiteral("Verwijderen..."));

    // "Setup compleet doorvoeren" pushes every application group's definitions in one message.
    server.ClearReceived();
    page->FConfigTasks->Tasks()[0]->Execute();
    ASSERT_EQ(Requests(20).size(), 1u);
    TKPTObject pushed;
    pushed.LoadFromBytes(Requests(20).front().stream);
    int records = 0;
    for (const TKPTNode* node : pushed.FindChild(1)->Children())
        records += node->ID == 9 ? 1 : 0;
    EXPECT_GE(records, 20);
    // The push says what the server answered: taken, then refused.
    const auto told = [&] {
        const QString shown =
            PopupStrip() && !PopupStrip()->Messages().empty() ? PopupStrip()->Messages().back()->Text : QString();
        return window->txtAppLog->toPlainText().endsWith(shown) ? shown : QStringLiteral("<not in the log> ") + shown;
    };
    EXPECT_EQ(told(), QStringLiteral("Setup compleet doorvoeren: de server nam de opdracht aan."));
    plant.StoredGroups().RefuseConfigurations = true;
    page->FConfigTasks->Tasks()[0]->Execute();
    EXPECT_EQ(told(), QStringLiteral("Setup compleet doorvoeren: de server weigerde de opdracht."));
    plant.StoredGroups().RefuseConfigurations = false;
    PumpFor(50);
    Grab(page, "appsetup-page-dutch");

    ASSERT_TRUE(VuskCore->SetLanguage(2));
    NotifyEvent(0, 1, 1, 0);
    EXPECT_EQ(page->grdScadaGroups->FindColumnById(TextColumn)->Caption(), QStringLiteral("Description"));
    EXPECT_EQ(page->edtSearchAppGroup->text(), QStringLiteral("<Search field> "));
    EXPECT_EQ(page->lab1508->text(), QStringLiteral("Available groups:"));
    PumpFor(50);
    Grab(page, "appsetup-page-english");
    ASSERT_TRUE(VuskCore->SetLanguage(1));
    NotifyEvent(0, 1, 1, 0);
}

// The pushes at the server protocols and versions that change them, byte for byte.
class DeviceAppSetupPush : public DeviceAppSetup, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    DeviceAppSetupPush() : DeviceAppSetup(static_cast<std::uint16_t>(GetParam().first))
    {
        plant.ProtocolMinor = static_cast<std::uint16_t>(GetParam().second);
    }
};

TEST_P(DeviceAppSetupPush, AGroupsConfigurationGoesOutAsTheServerVersionWantsIt)
{
    const auto [protocol, minor] = GetParam();
    session = LoggedInAsService();
    ASSERT_NE(session, nullptr);
    TScadaClientParameters& handler = *session->ParametersClient;
    PumpUntil([&] { return handler.GetTerminalGroups(1) && handler.GetTerminalGroups(1)->FindGroup(52); }, 10000);
    server.ClearReceived();
    for (std::uint32_t id : {52u, 24u}) {
        TScadaGroupItem* group = handler.GetTerminalGroups(1)->FindGroup(id);
        ASSERT_NE(group, nullptr);
        handler.SendGroupDefinitions(group);
    }
    const std::vector<fake::Frame> pushes = Requests(20);
    if (protocol < 141) {
        EXPECT_TRUE(pushes.empty());
        return;
    }
    ASSERT_EQ(pushes.size(), 2u);
    const auto recordOf = [](const fake::Frame& frame) {
        TKPTObject tree;
        tree.LoadFromBytes(frame.stream);
        const TKPTNode* terminal = tree.FindChild(1);
        const TKPTNode* record = terminal ? terminal->FindChild(9) : nullptr;
        const TKPTNode* table = record ? record->FindChild(1) : nullptr;
        return std::pair{record ? QByteArray(reinterpret_cast<const char*>(record->Data()), int(record->Size())) : QByteArray(),
                         table ? QByteArray(reinterpret_cast<const char*>(table->Data()), int(table->Size())) : QByteArray()};
    };
    // The heating module's group: a group at an offset always names its definition.
    const auto [module, moduleTable] = recordOf(pushes[0]);
    QByteArray expected = QByteArray::fromHex("ba0b0000" "0000" "00006400");
    double stamp = 45100.25;
    expected += QByteArray(reinterpret_cast<const char*>(&stamp), 8);
    expected += QByteArray::fromHex("01000000" "a000");
    EXPECT_EQ(module.toHex(), expected.toHex());
    QByteArray entry = QByteArray::fromHex("01000000" "0000" "00000000");
    const double one = 1.0;
    entry += QByteArray(reinterpret_cast<const char*>(&one), 8) + QByteArray(2, 0);
    EXPECT_EQ(moduleTable.toHex(), entry.toHex());
    // The clock, a segment function, names its definition only from server 146.10 on.
    const auto [clock, clockTable] = recordOf(pushes[1]);
    ASSERT_EQ(clock.size(), 24);
    const bool named = protocol > 146 || (protocol == 146 && minor >= 10);
    EXPECT_EQ(GetU32(reinterpret_cast<const std::uint8_t*>(clock.constData())), named ? 257u : 0u);
    EXPECT_EQ(GetU16(reinterpret_cast<const std::uint8_t*>(clock.constData()) + 4), 0x011D);
}

INSTANTIATE_TEST_SUITE_P(Servers, DeviceAppSetupPush,
                         ::testing::Values(std::pair{140, 30}, std::pair{141, 30}, std::pair{146, 9}, std::pair{146, 10}));

} // namespace
