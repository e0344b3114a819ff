// Stored desktops against the fake server: their panels from the server's records, the order
// kept per workstation, and a temporary desktop saved as a stored one.
#include "DesktopFixtures.h"

#include "app/core/EventChannels.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaClientParameters.h"
#include "app/explorer/ExplorerSearches.h"
#include "controls/VuskSimpleMenu.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr std::int32_t TableForm = 501;
constexpr std::int32_t DesktopForm = 502;
constexpr std::int32_t GraphForm = 503;
constexpr std::int32_t ClockDesktopForm = 504;

// Four forms, each opened through a node of its own: 2001 leads to desktop 502 with a table and a
// graph panel, 2003 to table 501, 2004 to graph 503 and 2005 to desktop 504 with a clock. Opening
// a desktop node gives the stored desktop; opening the table's node gives a temporary one holding
// that table.
class StoredDesktop : public ContentFixture {
protected:
    void SetUp() override
    {
        ContentFixture::SetUp();
        // Reset by itself first: plain assignment would build the new host while the old one still
        // exists.
        host.reset();
        host = std::make_unique<TDesktopTestHost>();
        tables.SetRecords(fake::FormsTable, {fake::FormsRecord(TableForm, 0, QStringLiteral("Tabel")),
                                             fake::FormsRecord(DesktopForm, 6, QStringLiteral("Overzicht")),
                                             fake::FormsRecord(GraphForm, 1, QStringLiteral("Grafiek")),
                                             fake::FormsRecord(ClockDesktopForm, 6, QStringLiteral("Klok"))});
        // Each record names its desktop, the viewer of the panel and a settings text. Left, Top,
        // Width and Height become the panel's geometry, and FormIDFrame the form shown inside it;
        // the clock's record has none.
        tables.SetRecords(
            fake::ObjectsPerFormTable,
            {fake::ObjectsRecord(7001, DesktopForm, 202, "Left=300,Top=200,Width=420,Height=260,FormIDFrame=501,NodeID=2003"),
             fake::ObjectsRecord(7002, DesktopForm, 201, "Left=20,Top=60,Width=500,Height=300,FormIDFrame=503,NodeID=2004"),
             fake::ObjectsRecord(7003, ClockDesktopForm, 200, "Left=30,Top=50,Width=150,Height=170")},
            fake::PickObjectsOfForm);
        ASSERT_TRUE(Connect({SitesRecord(1, 0, "Main")}, {NodesRecord(2001, 100, 10, "Overzicht", {}, DesktopForm),
                                                          NodesRecord(2003, 100, 10, "Tabel", {}, TableForm),
                                                          NodesRecord(2004, 100, 10, "Grafiek", {}, GraphForm),
                                                          NodesRecord(2005, 100, 10, "Klok", {}, ClockDesktopForm)},
                            {{4, "Kas 4"}}));
        // The fake server keeps no parameter values: the session counts them as received.
        session->ParametersClient->ValuesReceived = true;
        bench = std::make_unique<TDesktopTestBench>(tree.get());
        // The nodes arrive before their form records are linked, so the tests wait until FormNode
        // finds all four complete.
        ASSERT_TRUE(PumpUntil([&] { return FormNode(2001) && FormNode(2003) && FormNode(2004) && FormNode(2005); }, 4000));
        mainWindow->MainForm()->show();
    }
    void TearDown() override
    {
        // The desktop is deleted before the bench and the session it works with are taken down.
        delete probe.desktop.data();
        bench.reset();
        ContentFixture::TearDown();
    }

    TNodeForm* FormNode(std::int32_t id) const
    {
        // Null while the node is missing, and also while it is there without its form record; the
        // wait in SetUp relies on both.
        auto* node = dynamic_cast<TNodeForm*>(FindNodeByData<TNodeForm>(server, id));
        return node && node->FormRecord ? node : nullptr;
    }
    TfrmDesktop* Open(std::int32_t nodeID, std::size_t panels)
    {
        // The node is used unchecked, so nodeID must be one of the four that SetUp waited for.
        FormNode(nodeID)->Open();
        TfrmDesktop* desktop = probe.Find();
        if (!desktop)
            return nullptr;
        mainWindow->MaximizeMdiChild(desktop);
        // Waits until the expected number of panels is there and has settled. A timeout is not
        // reported: the desktop comes back all the same, so a test that indexes the panels asserts
        // their number first.
        PumpUntil([&] { return probe.Panels().size() == panels && probe.Settled(); }, 4000);
        return desktop;
    }
    // 0 stands for a panel without a stored record.
    static std::int32_t RecordOf(TVuskFloatPanel* panel) { return panel->ObjectRecord ? panel->ObjectRecord->ID : 0; }

    std::unique_ptr<TDesktopTestBench> bench;
    TDesktopProbe probe;
};

TEST_F(StoredDesktop, OpensWithItsPanelsAtTheirPlacesAndKeepsTheirOrder)
{
    TfrmDesktop* desktop = Open(2001, 2);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(probe.Panels().size(), 2u);
    EXPECT_EQ(desktop->Current()->FormID, DesktopForm);
    EXPECT_EQ(desktop->Current()->NodeID, 2001);
    EXPECT_FALSE(desktop->Current()->Objects->Local);
    TVuskFloatPanel* table = desktop->Current()->PanelOfRecord(7001);
    TVuskFloatPanel* graph = desktop->Current()->PanelOfRecord(7002);
    ASSERT_TRUE(table && graph);
    EXPECT_EQ(table->geometry(), QRect(300, 200, 420, 260));
    EXPECT_EQ(graph->geometry(), QRect(20, 60, 500, 300));
    EXPECT_EQ(graph->MinimumWidth, 480);
    EXPECT_FALSE(table->Temporary);
    EXPECT_TRUE(dynamic_cast<TRecordingFrame*>(table->HostedView())->record.OnStoredDesktop);

    // Synchronised time axes reach the graph panel only, on and off.
    desktop->mnuSyncXAxisGraph1Click();
    // The second click switches the synchronising off again. The graph frame is told the desktop's
    // form number, 502, on the first click and 0 on this one.
    desktop->mnuSyncXAxisGraph1Click();
    EXPECT_EQ(dynamic_cast<TRecordingFrame*>(graph->HostedView())->syncGroups, (std::vector<std::int32_t>{DesktopForm, 0}));
    EXPECT_TRUE(dynamic_cast<TRecordingFrame*>(table->HostedView())->syncGroups.empty());

    // The graph brought to the front; leaving the desktop stores the order for this workstation.
    desktop->FocusPanel(graph, nullptr, true);
    // The list runs from back to front, so its last panel is the one on top.
    EXPECT_EQ(probe.Panels().back(), graph);
    desktop->mnuViews->SelectByObject(desktop->Current());
    desktop->SelectViewsMenuEntry(true);
    rtl::Variant order;
    ASSERT_TRUE(session->ReadRegistryValue(DesktopForm, "DrawOrder", IVuskSessionHost::RootCurrentUser, order));
    // The stored text runs the other way round from Panels(): the front panel, 7002, comes first.
    EXPECT_EQ(*order.TryGet<QString>(), QStringLiteral("7002;7001;"));

    // Opened again, the panels come back in that order, pieces that are no number passed over.
    session->WriteRegistryValue(DesktopForm, "DrawOrder", IVuskSessionHost::RootCurrentUser,
                                rtl::Variant(QStringLiteral("x;7002;;7001;")));
    // Of "x;7002;;7001;" the x and the empty piece are dropped. 7002 leads what remains, so it is
    // on top again and its view gets the focus.
    desktop = Open(2001, 2);
    ASSERT_NE(desktop, nullptr);
    ASSERT_EQ(probe.Panels().size(), 2u);
    EXPECT_EQ(RecordOf(probe.Panels().back()), 7002);
    EXPECT_EQ(desktop->FocusFrame(), probe.Panels().back()->HostedView());
}

TEST_F(StoredDesktop, ATemporaryDesktopIsSavedWithAStoredAndAnUnstoredTable)
{
    // The fake server keeps what is written to these three tables, so the new desktop's records
    // can be read back further down.
    tables.KeepWrites(fake::FormsTable);
    tables.KeepWrites(fake::ObjectsPerFormTable);
    tables.KeepWrites(TNodesList::NodesTableID);
    TfrmDesktop* desktop = Open(2003, 1);
    ASSERT_NE(desktop, nullptr);
    // A table of dragged parameters: a panel that shows no stored form yet.
    TParameterDragObject dragged(nullptr);
    // The object lives on the stack and its address travels in the message; 202 is the viewer
    // wanted for the new panel, the same number as the stored table's.
    dragged.Client = session;
    SendFormMessage(desktop, sys::WM_APP + 536, reinterpret_cast<sys::WParam>(&dragged), 202);
    ASSERT_EQ(probe.Panels().size(), 2u);
    TVuskFloatPanel* own = probe.Panels().back();
    EXPECT_EQ(own->FormIDFrame, 0);
    EXPECT_EQ(own->Caption(), "[" + server->Caption + "] Own Table");
    TRecordingFrame* ownFrame = dynamic_cast<TRecordingFrame*>(own->HostedView());
    ASSERT_NE(ownFrame, nullptr);
    EXPECT_EQ(ownFrame->Count(sys::WM_APP + 537), 1);
    // Asked to store itself, the frame stores a form of its own and names it.
    ownFrame->OnStore = [this] {
        // The number AddRecord returns is the frame's answer. The save has to put it into the
        // panel's FormIDFrame, which was 0, before the panel's own record is written.
        auto* form = new TFormsRecord();
        form->SetFormType(0);
        form->ViewerID = 202;
        form->Caption = QStringLiteral("Eigen tabel");
        return session->Tables->Forms->AddRecord(form);
    };

    desktop->mnuSaveAsDesktopClick();
    EXPECT_FALSE(desktop->btnPnlSave->isEnabled());
    for (std::int32_t language : {1, 2}) { // the name's label is read whole in either language
        core->SetLanguage(language);
        core->TranslateComponents(desktop->pnlSaveDesktop);
        // The label has to be wide enough for its text and must also end before the name field
        // begins, so a longer translation can neither be cut off nor run under the field.
        EXPECT_GE(desktop->labName->width(), desktop->labName->fontMetrics().horizontalAdvance(desktop->labName->text()))
            << desktop->labName->text().toStdString();
        EXPECT_LE(desktop->labName->geometry().right(), desktop->txtName->x());
    }
    core->SetLanguage(2);
    desktop->txtName->setText(QStringLiteral("Mijn desktop"));
    EXPECT_TRUE(desktop->btnPnlSave->isEnabled());
    desktop->btnPnlSaveClick();
    EXPECT_TRUE(desktop->pnlSaveDesktop->isHidden());

    // The view is the one that was temporary: saving turns it into a stored desktop in place, with
    // form type 6 and a form and node number of its own.
    TDTViewInfo* view = desktop->Current();
    ASSERT_NE(view->FormRecord, nullptr);
    EXPECT_EQ(view->FormRecord->FormType, 6);
    EXPECT_EQ(view->Caption, QStringLiteral("Mijn desktop"));
    EXPECT_NE(view->FormID, 0);
    EXPECT_NE(view->NodeID, 0);
    EXPECT_EQ(desktop->mnuViews->MenuItems().Strings(0), QStringLiteral("Mijn desktop"));
    // The panel records reach the server through the event loop. The word at offset 4 is the
    // number of the desktop a record belongs to, which leaves out 7001 to 7003 of the desktops
    // from SetUp.
    ASSERT_TRUE(PumpUntil([&] {
        int stored = 0;
        for (const fake::TreeNode& record : tables.Records(fake::ObjectsPerFormTable))
            stored += fake::PayloadWord(record, 4) == static_cast<std::uint32_t>(view->FormID) ? 1 : 0;
        return stored == 2;
    }, 3000));
    QStringList settings;
    for (const fake::TreeNode& record : tables.Records(fake::ObjectsPerFormTable))
        if (fake::PayloadWord(record, 4) == static_cast<std::uint32_t>(view->FormID))
            settings << QString::fromUtf8(record.children.at(1).payload);
    settings.sort();
    ASSERT_EQ(settings.size(), 2);
    // The table opened from its node keeps that node and form 501. The dragged one came from no
    // node, so its record says NodeID=0 with the form number the frame has just stored.
    EXPECT_TRUE(settings.filter("NodeID=2003,FormType=0,FormIDFrame=501").size() == 1) << settings.join(" | ").toStdString();
    EXPECT_TRUE(settings.filter(QStringLiteral("NodeID=0,FormType=0,FormIDFrame=%1").arg(own->FormIDFrame)).size() == 1)
        << settings.join(" | ").toStdString();
    EXPECT_NE(own->FormIDFrame, 0);
    EXPECT_FALSE(own->Temporary);
    EXPECT_EQ(probe.Panels().size(), 2u);
}

TEST_F(StoredDesktop, ARefusedSaveStoresNothingAndKeepsTheTemporaryDesktop)
{
    TfrmDesktop* desktop = Open(2003, 1);
    ASSERT_NE(desktop, nullptr);
    tables.Refuse(5);
    desktop->mnuSaveAsDesktopClick();
    desktop->txtName->setText(QStringLiteral("Mijn desktop"));
    desktop->btnPnlSaveClick();
    // The name panel closes even when the server refuses; what shows the failure is that the view
    // has no form number, no record and still local objects.
    EXPECT_TRUE(desktop->pnlSaveDesktop->isHidden());
    EXPECT_EQ(desktop->Current()->FormID, 0);
    EXPECT_EQ(desktop->Current()->FormRecord, nullptr);
    EXPECT_TRUE(desktop->Current()->Objects->Local);
    EXPECT_EQ(probe.Panels().size(), 1u);
}

TEST_F(StoredDesktop, RightsChangesFollowTheDesktopNodeAndKeepTemporaryPanelsInLayout)
{
    Open(2001, 2);
    const std::vector<TVuskFloatPanel*> panels = probe.Panels();
    ASSERT_EQ(panels.size(), 2u);
    // An ordinary stored panel is marked temporary by hand, so one desktop holds both kinds and
    // the same event can be checked on each.
    TVuskFloatPanel* own = panels[1];
    own->Temporary = true;
    own->SetEditMode(false);
    // A server before node rights lets every user from level 20 write; without a login the
    // session counts as level 50.
    session->ServerInfo.ProtocolVersion = 140;
    NotifyEvent(0, 1, 2, 0);
    for (TVuskFloatPanel* panel : panels)
        EXPECT_TRUE(panel->Editable);
    EXPECT_TRUE(own->EditMode());

    session->ServerInfo.ProtocolVersion = 146; // node rights again, and no user to hold them
    // Edit mode is switched off again, so the check below passes only if the second event puts it
    // back.
    own->SetEditMode(false);
    NotifyEvent(0, 1, 2, 0);
    for (TVuskFloatPanel* panel : panels)
        EXPECT_FALSE(panel->Editable);
    // Layout does not depend on rights: the temporary panel returns to edit mode although it may
    // no longer be edited, while the stored one stays out of it.
    EXPECT_TRUE(own->EditMode());
    EXPECT_FALSE(panels[0]->EditMode());

    own->FormIDFrame = 0; // a panel that shows no form stays editable
    NotifyEvent(0, 1, 2, 0);
    EXPECT_TRUE(own->Editable);
}

TEST_F(StoredDesktop, AStoredClockComesBackWithoutAFormOfItsOwn)
{
    Open(2005, 1);
    const std::vector<TVuskFloatPanel*> panels = probe.Panels();
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(RecordOf(panels[0]), 7003);
    // Its record has no FormIDFrame, which reads as 0.
    EXPECT_EQ(panels[0]->FormIDFrame, 0);
    auto* clock = dynamic_cast<TRecordingFrame*>(panels[0]->HostedView());
    ASSERT_NE(clock, nullptr);
    // The frame is told form number 0 but still gets a form record, so it need not handle a
    // missing one.
    EXPECT_EQ(clock->record.FormID, 0);
    EXPECT_NE(clock->record.FormRecord, nullptr);
}

} // namespace
