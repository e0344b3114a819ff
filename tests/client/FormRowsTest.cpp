/*
 * Runs the client's form list and the lists of rows per form against a fake server that answers
 * from record tables. A test puts records into a table, opens a list and pumps events until it has
 * loaded; after that it pushes further frames or changes the list and inspects what the client
 * sent. Lists built with a form record take their row order from its properties, while lists built
 * with a form id have no such record. Waiting for a message or syncing must come before looking at
 * what the server received.
 */
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/GroupsPerFormList.h"
#include "client/ObjectsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "tests/client/FixtureIDs.h"
#include "tests/client/TableFixtures.h"
#include "demo/server/FakeNames.h"

namespace {

class FormRows : public TableFixture {
protected:
    // The lists were built on the base fixture's session, so they go before the base tears down.
    void TearDown() override
    {
        forms.reset();
        form.reset();
        TableFixture::TearDown();
    }
    // The records must be in place before Open, as the server answers the subscription from them.
    // Each call replaces the previous list, which ends references to it. EXPECT is used because
    // ASSERT cannot stand in a function that returns a value.
    TFormsList& OpenForms(std::vector<fake::TreeNode> records)
    {
        tables.SetRecords(TFormsList::FormsTableID, std::move(records));
        forms = std::make_unique<TFormsList>(session.get());
        forms->Open();
        EXPECT_TRUE(PumpUntil([&] { return forms->Loaded; }));
        return *forms;
    }
    // A form record of its own (not in a list) with the given properties.
    TFormsRecord& MakeForm(const QString& properties)
    {
        form = std::make_unique<TFormsRecord>();
        form->ID = Form;
        form->Properties.SetCommaText(properties);
        return *form;
    }
    // Opens a per-form list whose subscription the server answers with `rows`.
    template <typename List>
    void OpenRows(List& list, std::uint16_t table, std::vector<fake::TreeNode> rows)
    {
        tables.SetRecords(table, std::move(rows));
        list.Open();
        // A failed ASSERT leaves this helper but not the calling test, which goes on with the list
        // as it is.
        ASSERT_TRUE(PumpUntil([&] { return list.Loaded; }));
    }
    // A headerB of 1 marks content that carries changed rows alone, so rows it does not name stay
    // in the list.
    void DeliverRows(std::uint16_t table, std::vector<fake::TreeNode> rows, std::uint32_t headerB = 0)
    {
        Deliver(FakeTables::Content(Form, table, Form, headerB, rows));
    }

    std::unique_ptr<TFormsList> forms;
    // Filled by MakeForm, which destroys the record of an earlier call.
    std::unique_ptr<TFormsRecord> form;
};

TEST_F(FormRows, FormsTakeViewerAndCaptionFromTheirContent)
{
    Open(146);
    TFormsList& list = OpenForms({FormNode(1, 0, "Caption=Hall,Width=3"), FormNode(2, 1), FormNode(3, 4),
                                  FormNode(4, 6), FormNode(5, 2), FormNode(6, 3), FormNode(7, 5), FormNode(8, 9)});
    // The second argument of FormNode decides the viewer: 0 gives 202, 1 gives 201, 4 gives 204
    // and 6 gives 103. The values 2, 3, 5 and 9 have no viewer and give 0.
    const std::pair<int, int> viewers[] = {{1, 202}, {2, 201}, {3, 204}, {4, 103}, {5, 0}, {6, 0}, {7, 0}, {8, 0}};
    for (const auto& [id, viewer] : viewers)
        EXPECT_EQ(list.FindByID(id)->ViewerID, viewer) << id;
    EXPECT_EQ(list.FindByID(1)->Caption, "Hall");

    // Content without the property child keeps the caption; a 't'41 of "Caption" leaves it.
    Deliver(FakeTables::Content(0, 3, 0, 1, {FormNode(1, 0)}));
    EXPECT_EQ(list.FindByID(1)->Caption, "Hall");
    // The explicit length keeps the closing zero byte: 14 characters and the zero make 15, the
    // same number that the message carries in front of the text.
    const QByteArray text("Caption=Office\0", 15);
    Deliver(Frame{0, 0, Message('t', 41, U32(0) + U16(3) + U32(1) + Zeros(1) + U16(15) + text), false, {}});
    // The property has changed while the Caption field, checked next, has not: the two are
    // separate copies.
    EXPECT_EQ(list.FindByID(1)->Properties.Values("Caption"), "Office");
    EXPECT_EQ(list.FindByID(1)->Caption, "Hall");
}

TEST_F(FormRows, EmptyContentFromAProtocol145ServerIsAskedForAgain)
{
    Open(145);
    for (std::uint16_t protocol : {145, 146}) {
        // Switches the protocol in the open session, so both cases run over one connection.
        session->ServerInfo.ProtocolVersion = protocol;
        TFormsList& list = OpenForms({FormNode(1, 0), FormNode(2, 1)});
        // A short delay keeps the wait for the repeated subscription brief.
        list.Resubscribe.DelayMs = 20;
        // The server now holds a third form that the list has not seen, so a count of 3 proves
        // that it asked again.
        tables.SetRecords(3, {FormNode(1, 0), FormNode(2, 1), FormNode(3, 1)});
        // Taken before the empty content is delivered, so the check below counts new subscriptions
        // alone.
        const std::size_t subscriptions = server.ReceivedWith('t', 4).size();
        Deliver(FakeTables::Content(0, 3, 0, 0, {}));
        // With 145 the empty content is not believed: both forms stay until the new answer
        // arrives. With 146 it is taken at its word and the list becomes empty.
        if (protocol == 145) {
            EXPECT_EQ(list.Count(), 2);
            EXPECT_TRUE(PumpUntil([&] { return list.Count() == 3; }));
            EXPECT_EQ(server.ReceivedWith('t', 4).size(), subscriptions + 1);
        } else {
            EXPECT_EQ(list.Count(), 0);
        }
        // The old list must be gone before the next round, or it would react to the same frames.
        forms.reset();
    }
}

TEST_F(FormRows, GroupColumnsFollowTheFormsOrder)
{
    Open(146);
    // An id counts only if a comma follows it. "12,9," puts 12 and 9 first and leaves 7 for the
    // end; "12,9" names 12 alone, and 7 then precedes 9 although its SortIndex is higher. Without
    // an order the SortIndex values 1, 2, 3 give 9, 7, 12.
    struct Case {
        QString order;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"\"SortOrderGroups=12,9,\"", {12, 9, 7}},
        {"\"SortOrderGroups=12,9\"", {12, 7, 9}},
        {"", {9, 7, 12}}, // by SortIndex
    };
    for (const Case& c : cases) {
        TFormsRecord& f = MakeForm(c.order);
        auto* groups = new TGroupsPerFormList(session.get(), &f);
        // The constructor enters the list in the form record, which is how the code after the loop
        // reaches it.
        EXPECT_EQ(f.GroupsPerForm, groups);
        OpenRows(*groups, 10,
                 {GroupRowNode(7, Form, 5, 100, 2), GroupRowNode(9, Form, 5, 101, 1), GroupRowNode(12, Form, 6, 102, 3)});
        EXPECT_EQ(IDs(*groups), c.ids) << c.order.toStdString();
    }
    // Saving stores the shown order; deleting a column closes the gap.
    TGroupsPerFormList& groups = *form->GroupsPerForm;
    forms = std::make_unique<TFormsList>(session.get());
    // Ownership passes to the forms list, so the fixture's pointer must let go of the record
    // first.
    TFormsRecord* stored = form.release();
    forms->AddRecord(stored); // numbered 1000 by the server
    // The rows belong to the id Form, so the number given by the server is replaced before the
    // order is saved.
    stored->ID = Form;
    EXPECT_TRUE(groups.SaveSortOrder());
    // The text starts after 15 bytes: 2 for the message type, 4 + 2 + 4 for the ids, 1 filler and
    // 2 for the length. It is 26 bytes long with its quotes and closing zero.
    EXPECT_EQ(WaitFor('t', 41).back().payload.mid(15), QByteArray("\"SortOrderGroups=9,7,12,\"\0", 26));
    EXPECT_TRUE(groups.DeleteGroup(groups.FindByID(7)));
    // Row 7 had SortIndex 2, so row 12 moves from 3 to 2 while row 9, in front of the gap, keeps
    // 1.
    EXPECT_EQ(groups.FindByID(12)->SortIndex, 2);
    EXPECT_EQ(groups.FindByID(9)->SortIndex, 1);
}

TEST_F(FormRows, GraphLinesTakeOrderAndRightAxisFromTheForm)
{
    Open(146);
    const auto line = [](std::uint32_t id, std::uint32_t par) {
        return Node(1, U32(id) + U32(Form) + U16(5) + U32(100) + U32(par) + QByteArray(1, 1) + Zeros(16) + U32(0xFF) +
                           U16(0) + U16(2));
    };
    TFormsRecord& f = MakeForm("\"SortOrder=3,1,\",\"AxisRight=2,\"");
    TGraphsPerFormList graphs(session.get(), &f);
    OpenRows(graphs, 13, {line(1, 10), line(2, 11), line(3, 12)});
    EXPECT_EQ(server.ReceivedWith('t', 4).back().payload, Message('t', 4, U32(Form) + U16(13) + U16(Form) + Zeros(18)));
    EXPECT_EQ(IDs(graphs), (std::vector<std::int32_t>{3, 1, 2}));
    EXPECT_TRUE(graphs.FindByID(2)->AxisRight);
    EXPECT_FALSE(graphs.FindByID(1)->AxisRight);
    EXPECT_EQ(graphs.FindByID(3)->Position, 2);
    EXPECT_EQ(graphs.FindByID(1)->LineWidth, 2);

    // Another form's content is not this list's; without a form record the server's order holds.
    DeliverRows(13, {});
    Deliver(FakeTables::Content(Form, 13, Form + 1, 0, {}));
    // Built from the id instead of the record, so the SortOrder and AxisRight of the same form do
    // not reach this list.
    TGraphsPerFormList plain(session.get(), Form);
    OpenRows(plain, 13, {line(3, 12), line(1, 10)});
    EXPECT_EQ(IDs(plain), (std::vector<std::int32_t>{3, 1}));
    EXPECT_FALSE(plain.FindByID(1)->AxisRight);
}

TEST_F(FormRows, ParameterRowsFollowTheNewOrTheLegacyOrder)
{
    Open(146);
    // SortOrderParOnID holds row ids and wins over SortOrderPars, which holds ParIDs. In the
    // second case just 4 is followed by a comma, and 33 from the legacy order is not used to place
    // the rest. In the third, 33 is row 5 and 31 is row 3, so row 4 ends up last. In the fourth,
    // rows 3 and 5 share SortIndex 1 and ParID 31 comes before 33.
    struct Case {
        QString properties;
        std::vector<std::int32_t> ids;
    } cases[] = {
        {"\"SortOrderParOnID=4,5,\",\"SortOrderPars=33,\"", {4, 5, 3}},
        {"\"SortOrderParOnID=4,5\",\"SortOrderPars=33,\"", {4, 3, 5}},
        {"\"SortOrderPars=33,31,\"", {5, 3, 4}},      // by ParID
        {"\"SortOrderPars=0,0,33,\"", {3, 5, 4}},     // ignored: SortIndex, then ParID
    };
    for (const Case& c : cases) {
        TFormsRecord& f = MakeForm(c.properties);
        auto* rows = new TParsPerFormList(session.get(), &f);
        // A list made for a form record starts detached; loading its rows ends that, as checked
        // below.
        EXPECT_TRUE(rows->Detached);
        OpenRows(*rows, 11,
                 {ParRowNode(3, Form, 0, 31, 1), ParRowNode(4, Form, 100, 32, 2), ParRowNode(5, Form, 100, 33, 1)});
        EXPECT_EQ(IDs(*rows), c.ids) << c.properties.toStdString();
        EXPECT_FALSE(rows->Detached);
        // Row 3 was sent with group 0 and reads back as group 10.
        EXPECT_EQ(rows->FindByID(3)->ScadaGroupID, 10u); // group 0 is never stored
    }
}

TEST_F(FormRows, DetachedRowsAreStoredUnderTheFormWhenReattached)
{
    Open(146);
    TFormsRecord& f = MakeForm("");
    TParsPerFormList& rows = *new TParsPerFormList(session.get(), &f);
    OpenRows(rows, 11, {ParRowNode(3, Form, 100, 31, 1), ParRowNode(4, Form, 100, 32, 2)});
    ASSERT_EQ(rows.Count(), 2);

    // Changed-only content adds and updates without removing.
    DeliverRows(11, {ParRowNode(4, Form, 100, 32, 5)}, 1);
    EXPECT_EQ(IDs(rows), (std::vector<std::int32_t>{3, 4}));

    EXPECT_TRUE(rows.Detach());
    EXPECT_TRUE(rows.Detached);
    auto* a = rows.CreateRecord();
    a->ParID = 40;
    auto* b = rows.CreateRecord();
    b->ParID = 41;
    // Rows added while the list is local are not sent, so the two posts awaited below come from
    // SetDetached(false).
    rows.SetLocal(true);
    rows.AddRecord(a);
    rows.AddRecord(b);
    rows.SetLocal(false);
    rows.SetDetached(false);
    const auto posts = WaitFor('t', 6, 2);
    ASSERT_EQ(posts.size(), 2u);
    // The post carries id 0, as the server has yet to number the row, and the id of the form the
    // list belongs to.
    EXPECT_EQ(posts[0].stream, fake::EncodeTree({ParRowNode(0, Form, 0, 40, 0)}));
    // The rows loaded before Detach are gone; the two new ones carry the numbers the server gave
    // them.
    EXPECT_EQ(IDs(rows), (std::vector<std::int32_t>{1000, 1001}));
}

TEST_F(FormRows, AResubscribeRequestNamingARowDeletesIt)
{
    Open(146);
    TParsPerFormList rows(session.get(), false, Form);
    OpenRows(rows, 11, {ParRowNode(3, Form, 100, 31, 1), ParRowNode(4, Form, 100, 32, 2)});
    // The message names table 11 and row 4: the list drops that row and sends a delete for it
    // instead of subscribing again.
    Deliver(Frame{0, 0, Message('t', 16, U32(0) + U16(11) + U32(4) + U32(0)), false, {}});
    EXPECT_EQ(IDs(rows), std::vector<std::int32_t>{3});
    EXPECT_EQ(WaitFor('t', 7).back().payload.mid(14), U32(4));
    // With row 0 no row is meant, and the list subscribes again; the first of the two
    // subscriptions came from Open.
    Deliver(Frame{0, 0, Message('t', 16, U32(0) + U16(11) + U32(0) + U32(0)), false, {}});
    EXPECT_EQ(WaitFor('t', 4, 2).size(), 2u);
}

} // namespace

namespace {

TEST_F(FormRows, RowsAreStoredUnderANewFormInOneBatch)
{
    Open(146);
    // No form yet: the rows exist on the client alone and get the local ids 1, 2 and 3.
    TParsPerFormList rows(session.get(), false, 0);
    rows.SetLocal(true);
    for (std::uint32_t par : {31, 32, 33}) {
        auto* row = rows.CreateRecord();
        row->ParID = par;
        rows.AddRecord(row);
    }
    rows.SetLocal(false);
    // Must be set before the rows are posted, because each post carries the form id.
    rows.FormID = 90; // the form the rows now belong to
    rows.BeginBatch();
    rows.PostAllRecords();
    // Inside the batch the delete is queued behind the posts, so the server receives row 2 and
    // then its removal in the same message.
    EXPECT_TRUE(rows.DeleteRecord(rows.FindByID(2)));
    EXPECT_TRUE(rows.CommitBatch());
    const auto batches = WaitFor('t', 6);
    ASSERT_EQ(batches.size(), 1u);
    // The posts go out from the last row to the first, followed by the delete node for row 2.
    EXPECT_EQ(batches[0].stream, fake::EncodeTree({ParRowNode(3, 90, 0, 33, 0), ParRowNode(2, 90, 0, 32, 0),
                                                   ParRowNode(1, 90, 0, 31, 0), Node(2, U32(2))}));
}

// New records added inside a batch have no id until the commit: none may stand for another.
TEST_F(FormRows, NewRowsAddedInABatchAreAllKeptAndSent)
{
    Open(146);
    TParsPerFormList rows(session.get(), false, 90);
    rows.BeginBatch();
    for (std::uint32_t par : {31, 32, 33}) {
        auto* row = rows.CreateRecord();
        row->ParID = par;
        rows.AddRecord(row);
        // The count must grow with each row, from 1 for par 31 to 3 for par 33, although the rows
        // all still have id 0. A list that looked rows up by id here would replace one with the
        // next.
        EXPECT_EQ(rows.Count(), static_cast<int>(par) - 30);
    }
    EXPECT_TRUE(rows.CommitBatch());
    const auto batches = WaitFor('t', 6);
    ASSERT_EQ(batches.size(), 1u);
    // New rows leave in the order they were added, each with id 0, in one message.
    EXPECT_EQ(batches[0].stream, fake::EncodeTree({ParRowNode(0, 90, 0, 31, 0), ParRowNode(0, 90, 0, 32, 0),
                                                   ParRowNode(0, 90, 0, 33, 0)}));
}

} // namespace

namespace {

TEST_F(FormRows, ObjectsAreFoundByNumberAndStoredWhenMade)
{
    Open(146);
    TObjectsPerFormList objects(session.get(), Form);
    OpenRows(objects, 12, {Node(1, U32(4) + U32(Form) + U16(1), {TextNode(1, "Pump"), TextNode(2, "Speed=3")})});
    // With false the call just looks for the number; with true it also makes and stores a missing
    // object.
    EXPECT_EQ(objects.GetObject(1, false)->Name, "Pump");
    EXPECT_EQ(objects.GetObject(2, false), nullptr);
    TObjectPerFormRecord* made = objects.GetObject(2, true);
    // The new object already has the server's number when GetObject returns.
    EXPECT_EQ(made->ID, 1000);
    EXPECT_EQ(objects.GetObject(2, false), made);

    tables.Refuse(100);
    // A refused object is returned but not kept in the list, so the test has to free it.
    std::unique_ptr<TObjectPerFormRecord> refused(objects.GetObject(3, true)); // the caller's
    EXPECT_EQ(refused->ObjectNo, 3);
    EXPECT_EQ(objects.GetObject(3, false), nullptr);
    EXPECT_EQ(errors, QStringList{"*Action failed, Access Denied!"});

    // Servers whose compatible version is 146 or later hear that the rows are no longer shown.
    objects.Unsubscribe();
    EXPECT_EQ(WaitFor('t', 8).back().payload, Message('t', 8, Zeros(4) + U16(12) + U32(Form) + Zeros(4)));
    // Drops the server's version below 146, after which Unsubscribe must stay silent.
    session->ServerInfo.ServerVersion2 = MakeServerVersion(145, 99);
    objects.Unsubscribe();
    // Gives a message that should not exist the time to arrive; without it the count could be
    // checked too early.
    Sync();
    EXPECT_EQ(server.ReceivedWith('t', 8).size(), 1u);
}

TEST_F(FormRows, ReattachingBelowLevelTenStoresNothing)
{
    // The last argument is the user level, one below the ten needed for storing.
    Open(146, MakeServerVersion(146, 41), 9);
    TFormsRecord& f = MakeForm("");
    TParsPerFormList& rows = *new TParsPerFormList(session.get(), &f);
    rows.SetLocal(true);
    rows.AddRecord(rows.CreateRecord());
    rows.SetLocal(false);
    rows.SetDetached(false);
    Sync();
    EXPECT_TRUE(server.ReceivedWith('t', 6).empty());
    // The row remains in the list under its local id, since no server number replaced it.
    EXPECT_EQ(IDs(rows), std::vector<std::int32_t>{1});
}

TEST_F(FormRows, AQuotedPropertyValueComesBackWhole)
{
    // An order holds commas: the form's record on the server keeps it as one line, so the
    // content the server sends after the write gives the client back what it stored.
    Open(146);
    // Makes the fake server apply writes to its own records, which the stored lambda reads.
    tables.KeepWrites(TFormsList::FormsTableID);
    TFormsList& list = OpenForms({FormNode(Form, 0, "Caption=Hall,\"SortOrderGroups=1,2,\"")});
    // Parses the property text held by the server, not the client's copy, so the checks cover what
    // was really sent.
    const auto stored = [&](const QString& name) {
        rtl::TStringList properties;
        properties.SetCommaText(QString::fromUtf8(tables.Records(TFormsList::FormsTableID).front().children.front().payload));
        return properties.Values(name);
    };
    ASSERT_TRUE(list.SetRecordProperty(Form, "SortOrderGroups", "3,1,2,"));
    EXPECT_EQ(stored("SortOrderGroups"), "3,1,2,");
    EXPECT_EQ(stored("Caption"), "Hall");
    ASSERT_TRUE(list.RemoveRecordProperty(Form, "Caption"));
    EXPECT_EQ(stored("Caption"), "");
    // Removing another property rewrites the record, and the commas inside the order must survive
    // that as well.
    EXPECT_EQ(stored("SortOrderGroups"), "3,1,2,");
}

TEST_F(FormRows, SavingTheOrderDropsTheLegacyOrder)
{
    Open(146);
    TFormsList& list = OpenForms({FormNode(Form, 0, "\"SortOrderPars=32,31,\"")});
    TFormsRecord* f = list.FindByID(Form);
    TParsPerFormList& rows = *new TParsPerFormList(session.get(), f);
    OpenRows(rows, 11, {ParRowNode(3, Form, 100, 31, 1), ParRowNode(4, Form, 100, 32, 2)});
    // The legacy order names ParIDs: 32 belongs to row 4 and 31 to row 3.
    EXPECT_EQ(IDs(rows), (std::vector<std::int32_t>{4, 3}));
    EXPECT_TRUE(rows.LegacySort);
    EXPECT_TRUE(rows.SaveSortOrder());
    // The new order names row ids instead, so the order shown as 4, 3 is saved as "4,3,".
    EXPECT_EQ(WaitFor('t', 41).back().payload.mid(15), QByteArray("\"SortOrderParOnID=4,3,\"\0", 24));
    // Saving also sends a removal of the old property; its text is the bare name with a closing
    // zero, 13 + 1 bytes.
    EXPECT_EQ(WaitFor('t', 44).back().payload.mid(15), QByteArray("SortOrderPars\0", 14));
    EXPECT_FALSE(rows.LegacySort);
    EXPECT_EQ(f->Properties.Values("SortOrderPars"), "");
}

// A list a view still holds when its session ends lets go of the connection, which goes next.
TEST_F(FormRows, AListThatOutlivesItsSessionLetsGoOfItsConnection)
{
    Open(146);
    // Held by pointer so that the test can destroy it after the session.
    auto objects = std::make_unique<TObjectsPerFormList>(session.get(), Form);
    OpenRows(*objects, 12, {Node(1, U32(4) + U32(Form) + U16(1), {TextNode(1, "Pump")})});
    // Sent by hand while the session still exists: the list must drop its Connection here, before
    // the pointer goes stale.
    session->NotifyConnectionListeners(TScadaConnection::EventSessionEnding, 0);
    EXPECT_EQ(objects->Connection, nullptr);
    EXPECT_FALSE(objects->Valid);
    // The reverse of the usual order: the session goes first and the list is destroyed without it.
    session.reset();
    objects.reset(); // under the address sanitizer: no reach into the freed connection
}

} // namespace
