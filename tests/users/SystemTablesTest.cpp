// The system tables page: the tables a server's version offers, the sort orders, and rows added,
// edited and deleted at the fake server.
#include "ChatFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "client/NamedRefsList.h"
#include "client/ParMetaDataList.h"
#include "client/ServerVersion.h"
#include "client/SitesList.h"
#include "controls/VuskColumn.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/ui/Canvas.h"
#include "users/FrameSystemTables.h"
#include "users/SystemTableInfoList.h"

#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>

namespace {

fake::TreeNode Text(std::uint16_t id, const QString& text)
{
    return fake::TreeNode{id, text.toUtf8(), {}};
}

// The numbers go into the payload as ID, a fixed 7 and the 16-bit refID; the texts hang below it
// as child nodes 1 to 3, the third left empty. So refID, though passed between the two names,
// never becomes a child.
fake::TreeNode NamedRef(std::uint32_t id, const QString& systemName, std::uint16_t refID, const QString& name)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(7) + fake::U16(refID),
                          {Text(1, systemName), Text(2, name), Text(3, QString())}};
}

// The payload is four 32-bit numbers and a 16-bit index, 18 bytes in all. Each record carries the
// same property text, so a query for ParLvl gives 20 whichever row is current.
fake::TreeNode MetaData(std::uint32_t id, std::uint32_t board, std::uint32_t group, std::uint32_t par,
                        std::uint16_t index)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(board) + fake::U32(group) + fake::U32(par) + fake::U16(index),
                          {Text(1, QStringLiteral("ParLvl=20"))}};
}

fake::TreeNode Site(std::uint32_t id, const QString& name)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(0), {Text(1, name)}};
}

} // namespace

// Fills three tables at the fake server, loads them into the session's lists and makes a page that
// no session is bound to yet. A test calls Bind before it uses the page's grids and menu.
class SystemTablesFixture : public ChatFixture {
protected:
    void SetUp() override
    {
        ChatFixture::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is checked here
        // before the session is used.
        if (HasFatalFailure())
            return;
        session->ServerInfo.ServerVersion = session->ServerInfo.ServerVersion2 = MakeServerVersion(148, 0);
        tables.SetRecords(TSitesList::SitesTableID, {Site(1, QStringLiteral("Noord")), Site(2, QStringLiteral("Zuid"))});
        // Asked for Sites alone, the table on which rows are added, edited and deleted one after
        // the other, each step building on what the last one stored.
        tables.KeepWrites(TSitesList::SitesTableID);
        // The records tie on purpose of the sort test: records 2, 3 and 4 have one system name but
        // for its case, 3 and 4 share refID 1 as well, and 2 and 4 share the name "a".
        tables.SetRecords(TNamedRefsList::NamedRefsTableID,
                          {NamedRef(1, QStringLiteral("beta"), 2, QStringLiteral("b")),
                           NamedRef(2, QStringLiteral("Alpha"), 5, QStringLiteral("a")),
                           NamedRef(3, QStringLiteral("alpha"), 1, QStringLiteral("c")),
                           NamedRef(4, QStringLiteral("alpha"), 1, QStringLiteral("a"))});
        // Two records per board, and two with group 0, so that a sort on either column needs a
        // second one to settle the order.
        tables.SetRecords(TParMetaDataList::MetaDataTableID,
                          {MetaData(1, 2, 5, 9, 0), MetaData(2, 1, 6, 9, 0), MetaData(3, 1, 0, 4, 2),
                           MetaData(4, 2, 0, 3, 1)});
        // The three lists have different types, so each is cast to the common base for the braces
        // to form one list.
        for (TDBNotificationList* list : {static_cast<TDBNotificationList*>(session->Tables->Sites.get()),
                                          static_cast<TDBNotificationList*>(session->NamedRefs.get()),
                                          static_cast<TDBNotificationList*>(session->ParMetaData.get())})
            list->Open();
        // The contents arrive while events are pumped, so the page is made only once the lists are
        // full; a test can then count on rows right after Bind.
        ASSERT_TRUE(PumpUntil([this] {
            return session->Tables->Sites->Count() == 2 && session->NamedRefs->Count() == 4 &&
                   session->ParMetaData->Count() == 4;
        }, 3000)) << session->ParMetaData->Count();
        page = std::make_unique<TfrmSystemTables>(nullptr);
        page->resize(800, 400);
    }
    // The runner goes first, since the tests' runners hold references to locals that are gone by
    // now. The page goes before the base teardown because its rows point at records in the
    // session's tables; left to the fixture's destructor it would outlive that teardown.
    void TearDown() override
    {
        SetDialogRunner({});
        page.reset();
        ChatFixture::TearDown();
    }
    // Hands the page its session by message, the session as the first parameter and the entry as
    // the second. The page takes up a binding only when the entry differs from the last one, so a
    // test that changes the server's version must pass a new number.
    void Bind(std::intptr_t entry)
    {
        page->Messages().SendMessage(sys::WM_APP + 407, reinterpret_cast<sys::WParam>(session), entry);
    }
    QStringList MenuTexts() const
    {
        QStringList texts;
        for (int i = 0; i < page->mnuMenu->MenuItems().Count(); ++i)
            texts << page->mnuMenu->MenuItems()[i];
        return texts;
    }
    // Gives the record IDs in row order, so a sort can be compared with a plain list of numbers.
    static std::vector<std::uint32_t> Order(const TSystemTableInfoList& list)
    {
        std::vector<std::uint32_t> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids.push_back(list.CellAt(i)->Record->RecordID());
        return ids;
    }
    // Sort takes no column of its own, so the grid's sort column has to be set before it is
    // called.
    void SortBy(TVuskDrawGrid* grid, TSystemTableInfoList& list, int column)
    {
        grid->SetSortColumn(grid->FindColumnById(column));
        list.Sort();
    }

    std::unique_ptr<TfrmSystemTables> page;
};

TEST_F(SystemTablesFixture, TheMenuOffersTheTablesTheServersVersionKnows)
{
    // The table shown first stays shown while the server offers it.
    const struct {
        // The versions sit on either side of a step: 0x920022 offers nothing, and 0x920023, one
        // higher, offers the first table. In the last case Connections comes in ahead of
        // ParMetaData, which moves from item 0 to item 1; the table shown must follow the table
        // and not the position.
        std::uint32_t version;
        QStringList items;
        int shown;
    } cases[] = {
        {0x920022, {}, 0},
        {0x920023, {"ParMetaData"}, TfrmSystemTables::TableParMetaData},
        {0x930001, {"ParMetaData", "Sites"}, TfrmSystemTables::TableParMetaData},
        {0x930002, {"ParMetaData", "Sites", "NamedRefs"}, TfrmSystemTables::TableParMetaData},
        {0x940000, {"Connections", "ParMetaData", "Sites", "NamedRefs"}, TfrmSystemTables::TableParMetaData},
    };
    // Counted up before each Bind, so that every version in the loop is really taken up.
    std::intptr_t entry = 0;
    for (const auto& c : cases) {
        session->ServerInfo.ServerVersion = c.version;
        Bind(++entry);
        EXPECT_EQ(MenuTexts(), c.items) << std::hex << c.version;
        EXPECT_EQ(page->ShownTable, c.shown) << std::hex << c.version;
    }
    // Binding again with another entry keeps the table shown while the server offers it.
    page->mnuMenu->SetSelectedIndex(2);
    // Setting the selected index does not switch the table by itself; the click handler does. Item
    // 2 is Sites in the four-item menu the last case left.
    page->mnuMenuClick();
    ASSERT_EQ(page->ShownTable, TfrmSystemTables::TableSites);
    Bind(++entry);
    EXPECT_EQ(page->ShownTable, TfrmSystemTables::TableSites);
    // The page is never shown, so isVisible would be false for both grids; isVisibleTo asks
    // whether the grid would show if the page did.
    EXPECT_TRUE(page->grdSites->isVisibleTo(page.get()));
    EXPECT_FALSE(page->grdParMetaData->isVisibleTo(page.get()));
    // The same entry again changes nothing.
    page->mnuMenu->SetSelectedIndex(1);
    // The menu now points at ParMetaData without a click. A Bind that did its work again for the
    // same entry could pick that up and leave Sites.
    Bind(entry);
    EXPECT_EQ(page->ShownTable, TfrmSystemTables::TableSites);
}

TEST_F(SystemTablesFixture, EachTablesFirstLineInvitesTheRowItAdds)
{
    // This version offers all four tables, which the item numbers 0 to 3 below rely on.
    session->ServerInfo.ServerVersion = 0x940000;
    Bind(1);
    const struct {
        int item;
        // A pointer to member, because the table of cases names a grid without holding one; it is
        // resolved on the page in the loop.
        TVuskDrawGrid* TfrmSystemTables::*grid;
        const char* invite;
    } cases[] = {
        {0, &TfrmSystemTables::grdConnections, "Voeg een verbinding toe."},
        {1, &TfrmSystemTables::grdParMetaData, "Voeg parametermetadata toe."},
        {2, &TfrmSystemTables::grdSites, "Voeg een locatie toe."},
        {3, &TfrmSystemTables::grdNamedRefs, "Voeg een benoemde koppeling toe."},
    };
    for (const auto& c : cases) {
        page->mnuMenu->SetSelectedIndex(c.item);
        page->mnuMenuClick();
        TVuskDrawGrid* grid = page.get()->*c.grid;
        ASSERT_TRUE(grid->isVisibleTo(page.get())) << c.invite;
        EXPECT_EQ(grid->TextClickNewLine(), QString::fromUtf8(c.invite));
    }
}

TEST_F(SystemTablesFixture, TheSortOrdersFollowTheirChainsOfColumns)
{
    Bind(1);
    SortBy(page->grdNamedRefs, *page->NamedRefsList, 3);
    // Alpha comes before beta whatever the case. Among the three alphas refID decides, 1, 1 and 5,
    // which puts record 2 after 3 and 4; the names "c" and "a" do not put 4 before 3.
    EXPECT_EQ(Order(*page->NamedRefsList), (std::vector<std::uint32_t>{3, 4, 2, 1}));
    SortBy(page->grdNamedRefs, *page->NamedRefsList, 5);
    // By name: "a" twice, then "b", then "c". Records 2 and 4 tie on "a", and their refIDs, 5 and
    // 1, do not turn them round.
    EXPECT_EQ(Order(*page->NamedRefsList), (std::vector<std::uint32_t>{2, 4, 1, 3}));
    SortBy(page->grdParMetaData, *page->ParMetaDataList, 3);
    // Groups 0, 0, 5, 6. The tie on group 0 goes to record 3, of board 1, before record 4, of
    // board 2, although 4 has the lower par and index.
    EXPECT_EQ(Order(*page->ParMetaDataList), (std::vector<std::uint32_t>{3, 4, 1, 2}));
    SortBy(page->grdParMetaData, *page->ParMetaDataList, 2);
    // Board 1 first, with groups 0 and 6, then board 2, with groups 0 and 5. Record 3 coming
    // before 2 shows that the ID does not settle the tie.
    EXPECT_EQ(Order(*page->ParMetaDataList), (std::vector<std::uint32_t>{3, 2, 4, 1}));
}

TEST_F(SystemTablesFixture, AGroupIDOfZeroShowsTheCautionGlyphAndLettersKeepANumber)
{
    Bind(1);
    TVuskColumn* group = page->grdParMetaData->FindColumnById(3);
    // Record 3 has group 0 and record 1 has group 5. The cell is looked up by record ID, since its
    // row depends on the sort.
    for (std::uint32_t id : {3u, 1u}) {
        TSystemTableCell* cell = nullptr;
        for (int i = 0; i < page->ParMetaDataList->Count(); ++i)
            if (page->ParMetaDataList->CellAt(i)->Record->RecordID() == id)
                cell = page->ParMetaDataList->CellAt(i);
        ASSERT_NE(cell, nullptr);
        QImage image(80, 17, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ui::TCanvas canvas(painter);
        rtl::TRect rect(0, 0, 80, 17);
        bool defaultDraw = true;
        page->grdParMetaDataBoundDrawCell(page->grdParMetaData, group, cell, canvas, rect, {}, defaultDraw);
        painter.end();
        const bool caution = id == 3;
        // The glyph takes 18 pixels off the right of the cell, 80 down to 62. The handler narrows
        // the rectangle it was given, so the text drawn afterwards keeps clear of the glyph.
        EXPECT_EQ(rect.Right, caution ? 62 : 80) << id;
        // 71 is the middle of the strip from 62 to 80. With a group set, the handler leaves that
        // pixel white.
        EXPECT_EQ(image.pixelColor(71, 10) != QColor(Qt::white), caution) << id;
        // The handler adds to the cell and leaves the text to the grid in both cases.
        EXPECT_TRUE(defaultDraw);
    }
    TSystemTableCell* first = page->ParMetaDataList->CellAt(0);
    auto* record = static_cast<TParMetaDataRecord*>(first->Record);
    const std::uint32_t before = record->Key;
    page->grdParMetaDataSetBoundEditText(page->grdParMetaData, page->grdParMetaData->FindColumnById(4), first,
                                         QStringLiteral("1a2"));
    // Text with a letter in it is dropped whole, not read as 1 or 12.
    EXPECT_EQ(record->Key, before);
    page->grdParMetaDataSetBoundEditText(page->grdParMetaData, page->grdParMetaData->FindColumnById(4), first,
                                         QStringLiteral("42"));
    EXPECT_EQ(record->Key, 42u);
}

TEST_F(SystemTablesFixture, RowsAreAddedEditedAndDeletedAtTheServerAndARefusalChangesNothing)
{
    Bind(1);
    TVuskDrawGrid* grid = page->grdSites;
    TSitesInfoList& list = *page->SitesList;
    TVuskColumn* name = grid->FindColumnById(2);
    // Edit: refused first, then stored.
    grid->SetRow(1);
    TSystemTableCell* cell = list.CellAt(0);
    for (bool refused : {true, false}) {
        // One refusal covers one write: the second pass is stored without anything being reset.
        if (refused)
            tables.Refuse(1);
        grid->SetEditState(1);
        page->grdSitesSetBoundEditText(grid, name, cell, QStringLiteral("Noord-west"));
        server.ClearReceived();
        const bool stored = list.PostItem(cell);
        EXPECT_EQ(stored, !refused);
        // A refused post has still gone out, once; the refusal is the server's answer and is not
        // followed by a second try.
        EXPECT_EQ(server.ReceivedWith('t', 6).size(), 1u);
        if (stored) {
            grid->SetEditState(0);
        } else {
            // PostItem is called here without the grid, so the test ends the edit itself.
            // Cancelling is what brings the record back to "Noord" after the refusal.
            grid->CancelEdit();
            EXPECT_EQ(static_cast<TSiteRecord*>(cell->Record)->Name, QStringLiteral("Noord"));
        }
    }
    EXPECT_EQ(static_cast<TSiteRecord*>(cell->Record)->Name, QStringLiteral("Noord-west"));

    // Add: a refused row goes, a stored one takes the server's ID.
    for (bool refused : {true, false}) {
        if (refused)
            tables.Refuse(1);
        grid->NewRow(true);
        // State 2 is a row being added, where 1 is an existing row in edit.
        ASSERT_EQ(grid->EditState(), 2);
        TSystemTableCell* added = list.CellAt(list.Count() - 1);
        page->grdSitesSetBoundEditText(grid, name, added, QStringLiteral("Oost"));
        const bool stored = list.PostItem(added);
        EXPECT_EQ(stored, !refused);
        if (stored) {
            grid->SetEditState(0);
            EXPECT_NE(added->Record->RecordID(), 0u);
            EXPECT_FALSE(added->Owned);
        } else {
            grid->CancelEdit();
        }
        // The refused row leaves the two sites there were; the stored one makes three, which the
        // deletes below start from.
        EXPECT_EQ(list.Count(), refused ? 2 : 3);
    }

    // Delete: asked first, naming the row; No sends nothing, a refusal keeps the row.
    QStringList asked;
    int answer = mrNo;
    // Stands in for the user: it returns the answer without running the dialog. Both variables are
    // held by reference, so each case below sets its own answer and starts with an empty list of
    // questions.
    SetDialogRunner([&](QDialog& dialog) {
        // The question may come in a dialog with a label named Message or in a message box; the
        // text is read from whichever it is.
        const auto* label = dialog.findChild<QLabel*>(QStringLiteral("Message"));
        const auto* box = qobject_cast<QMessageBox*>(&dialog);
        asked << (label ? label->text() : box ? box->text() : QString());
        return answer;
    });
    // The row is named by its ID and its present name, so this part depends on the edit above
    // having been stored.
    const QString question = CoreText(28780).arg(QStringLiteral("1 \"Noord-west\""), QStringLiteral("Sites"));
    const struct {
        const char* what;
        int answer;
        bool refused;
        bool deleted;
    } deletes[] = {{"no", mrNo, false, false}, {"refused", mrYes, true, false}, {"yes", mrYes, false, true}};
    for (const auto& d : deletes) {
        SCOPED_TRACE(d.what);
        if (d.refused)
            tables.Refuse(1);
        answer = d.answer;
        asked.clear();
        server.ClearReceived();
        const bool deleted = list.DeleteItem(list.CellAt(0));
        // Lets the server catch up with what was sent before the counts are read; a count of 0
        // read too early would prove nothing.
        server.Barrier();
        EXPECT_EQ(deleted, d.deleted);
        EXPECT_EQ(asked, QStringList{question});
        // A refused delete is sent all the same, and only "no" sends nothing. The rows stay at
        // three until the last case takes one away.
        EXPECT_EQ(server.ReceivedWith('t', 7).size(), d.answer == mrYes ? 1u : 0u);
        EXPECT_EQ(list.Count(), d.deleted ? 2 : 3);
    }
}

// Another station changes or deletes the record of a row in edit, in each grid that edits: the
// typing stays in the row until its post, which is told naming the row as the server holds it and
// sends nothing; then the row shows what the server holds. A change of another record is no
// reason to refuse the post.
TEST_F(SystemTablesFixture, ARowInEditWhoseRecordAnotherStationChangedOrDeletedIsToldAndNotStored)
{
    Bind(1);
    enum Change { ThisRecord, ThisRecordGone, AnotherRecord };
    const struct {
        const char* what;
        std::uint16_t table;
        TVuskDrawGrid* TfrmSystemTables::*grid;
        // The column typed into need not be the field that changes: for named references the other
        // station changes the name, column 5, while the typing goes into column 6. A change
        // anywhere in the record counts.
        int column;
        const char* typed;
        std::vector<fake::TreeNode> before;
        // Record 1 changed, or record 2 for another record's change.
        fake::TreeNode changed1, changed2;
        // Record 1's row as the table names it once changed, and as it last held it once deleted.
        const char* nameNow;
        const char* nameGone;
    } grids[] = {
        {"parameter metadata", TParMetaDataList::MetaDataTableID, &TfrmSystemTables::grdParMetaData, 5, "3",
         {MetaData(1, 2, 5, 9, 0), MetaData(2, 1, 6, 9, 0)}, MetaData(1, 2, 5, 10, 0), MetaData(2, 1, 6, 10, 0),
         "1 (FK_BoardID 2, GroupID 5, ParID 10, Index 0)", "1 (FK_BoardID 2, GroupID 5, ParID 9, Index 0)"},
        {"sites", TSitesList::SitesTableID, &TfrmSystemTables::grdSites, 2, "Noord B",
         {Site(1, QStringLiteral("Noord")), Site(2, QStringLiteral("Zuid"))}, Site(1, QStringLiteral("Noord A")),
         Site(2, QStringLiteral("Zuid A")), "1 \"Noord A\"", "1 \"Noord\""},
        {"named references", TNamedRefsList::NamedRefsTableID, &TfrmSystemTables::grdNamedRefs, 6, "memo B",
         {NamedRef(1, QStringLiteral("beta"), 2, QStringLiteral("b")), NamedRef(2, QStringLiteral("Alpha"), 5, QStringLiteral("a"))},
         NamedRef(1, QStringLiteral("beta"), 2, QStringLiteral("b2")), NamedRef(2, QStringLiteral("Alpha"), 5, QStringLiteral("a2")),
         "1 \"beta\" (b2)", "1 \"beta\" (b)"},
    };
    // Nine passes, three changes in each of three grids. Each pass puts the table's records back
    // first, so nothing carries over from the one before.
    for (const auto& g : grids)
        for (Change change : {ThisRecord, ThisRecordGone, AnotherRecord}) {
            SCOPED_TRACE(std::string(g.what) + (change == ThisRecord ? ", its record changed"
                                                : change == ThisRecordGone ? ", its record deleted"
                                                                            : ", another record changed"));
            TVuskDrawGrid* grid = page.get()->*g.grid;
            auto& list = *static_cast<TSystemTableInfoList*>(grid->DataList());
            TDBNotificationList& table = *list.TableList();
            tables.SetRecords(g.table, g.before);
            table.Open();
            // A matching count is not enough, since the rows of the previous pass may also number
            // two. The first row must also point at the record 1 the table holds now.
            ASSERT_TRUE(PumpUntil([&] {
                return list.Count() == 2 && !table.AwaitingContent && list.CellAt(0)->Record == table.FindByID(1);
            }, 3000)) << "the grid listing the server's two records";
            // A message left from an earlier pass could otherwise be found below and pass for this
            // one's.
            delete PopupStrip();

            // The grid's edit of record 1's row, with a cell stored into it as the grid stores it.
            grid->SetRow(grid->FixedRows());
            grid->SetEditState(1);
            TSystemTableCell* cell = list.CellAt(0);
            grid->OnSetBoundEditText(grid, grid->FindColumnById(g.column), cell, QString::fromUtf8(g.typed));
            QString typedShown;
            grid->OnGetBoundText(grid, grid->FindColumnById(g.column), cell, typedShown);
            // Shows that the typing reached the row; without this the later check that it survived
            // would mean little.
            ASSERT_EQ(typedShown, QString::fromUtf8(g.typed));

            std::vector<fake::TreeNode> now = g.before;
            if (change == ThisRecordGone)
                now.erase(now.begin());
            else
                now[change == ThisRecord ? 0 : 1] = change == ThisRecord ? g.changed1 : g.changed2;
            tables.SetRecords(g.table, now);
            // Opening the table again fetches the altered records, which is how the other
            // station's change gets here while the row is in edit.
            table.Open();
            // After a deletion one record is left. In the other two cases the count stays at two,
            // and only AwaitingContent tells that the new content is in.
            ASSERT_TRUE(PumpUntil([&] { return !table.AwaitingContent && table.Count() == static_cast<int>(now.size()); },
                                  3000)) << "the other station's change in the table";
            // Gives the page time to react to the load, so that an edit ended or rows rebuilt a
            // moment later are caught by the checks that follow.
            PumpFor(20);
            ASSERT_EQ(grid->EditState(), 1) << "the edit ended by the table's change";
            // The same cell has to stay in place, as it holds the typing and is what gets posted
            // below.
            ASSERT_EQ(list.CellAt(0), cell) << "the rows rebuilt under the edit";
            // The string is emptied in the call, so a handler that sets nothing cannot pass on the
            // text read earlier.
            grid->OnGetBoundText(grid, grid->FindColumnById(g.column), cell, typedShown = QString());
            EXPECT_EQ(typedShown, QString::fromUtf8(g.typed)) << "the typing overwritten by the table's load";

            server.ClearReceived();
            const bool stored = list.PostItem(cell);
            server.Barrier();
            EXPECT_EQ(stored, change == AnotherRecord);
            EXPECT_EQ(server.ReceivedWith('t', 6).size(), stored ? 1u : 0u);
            if (stored) {
                grid->SetEditState(0);
                continue;
            }
            // A changed record is named by its new values and a deleted one by its last known
            // ones: for parameter metadata that is ParID 10 against ParID 9.
            const QString told = change == ThisRecord
                                     ? CoreText(28781).arg(QString::fromUtf8(g.nameNow), list.TableName())
                                     : CoreText(28782).arg(QString::fromUtf8(g.nameGone), list.TableName());
            EXPECT_TRUE(PopupStrip() && PopupStrip()->FindMessage(told)) << told.toStdString();
            // The post that was turned down has ended the edit itself; the test does not cancel
            // it, as it does after a server's refusal.
            EXPECT_EQ(grid->EditState(), 0);
            // After a deletion only the counts are compared, because there is no record 1 left to
            // look for.
            EXPECT_TRUE(PumpUntil([&] {
                return list.Count() == table.Count() && (change == ThisRecordGone || list.CellAt(0)->Record == table.FindByID(1));
            }, 3000)) << "the rows showing what the server holds";
        }
}

// The question waits on the engineer while the server's changes come in: a record gone meanwhile
// is not deleted again, nor is another record in its place.
TEST_F(SystemTablesFixture, ARowGoneWhileTheQuestionWaitsDeletesNothing)
{
    Bind(1);
    TSitesInfoList& list = *page->SitesList;
    ASSERT_EQ(list.Count(), 2);
    TSitesList& sites = *session->Tables->Sites;
    // The deletion happens inside the runner, that is, after DeleteItem was given its row and
    // before it gets the answer.
    SetDialogRunner([&](QDialog&) {
        // Another station deleted Noord: the table tells the list, which rebuilds its rows.
        sites.Delete(sites.IndexOf(sites.FindByID(1)));
        return mrYes;
    });
    server.ClearReceived();
    // By now row 0 is Zuid. A delete that went by position after the Yes would take the wrong
    // site, and one that went by the old cell would use a row already rebuilt.
    EXPECT_FALSE(list.DeleteItem(list.CellAt(0)));
    server.Barrier();
    EXPECT_TRUE(server.ReceivedWith('t', 7).empty());
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(static_cast<TSiteRecord*>(list.CellAt(0)->Record)->Name, QStringLiteral("Zuid"));
}

TEST_F(SystemTablesFixture, TheTestQueriesReadAPropertyOfTheCurrentMetadataRow)
{
    Bind(1);
    // The query works on the grid's current row, so one is chosen first.
    page->grdParMetaData->SetRow(1);
    QString shown;
    int asked = 0;
    // One click brings two dialogs in turn, an input for the property's name and a message box
    // with its value, and this runner serves both. The casts give every return the type int, as
    // the lambda's return type is deduced and the two enums differ.
    SetDialogRunner([&](QDialog& dialog) {
        if (auto* input = dynamic_cast<QInputDialog*>(&dialog)) {
            ++asked;
            EXPECT_EQ(input->labelText(), CoreText(28707));
            input->setTextValue(QStringLiteral("ParLvl"));
            return static_cast<int>(QDialog::Accepted);
        }
        if (auto* box = dynamic_cast<QMessageBox*>(&dialog))
            shown = box->text();
        return static_cast<int>(QMessageBox::Ok);
    });
    page->TestGetProperty1Click();
    EXPECT_EQ(asked, 1);
    // The record's text is ParLvl=20; only the part after the equals sign is shown.
    EXPECT_EQ(shown, QStringLiteral("20"));
    // A cancelled query asks nothing of the server and shows nothing.
    shown.clear();
    SetDialogRunner([](QDialog&) { return static_cast<int>(QDialog::Rejected); });
    page->TestGetProperty1Click();
    EXPECT_TRUE(shown.isEmpty());
}
