// Stored graphs: the order and sides read back from the form, storing a graph as a new form with
// its node, and renaming a stored form at the server.
#include "GraphFixtures.h"

#include "app/core/MessageDialogs.h"
#include "app/core/PopupMessages.h"
#include "client/CommaText.h"
#include "client/ListItemRef.h"
#include "client/ParameterInfoList.h"
#include "client/ScadaClientParameters.h"
#include "client/NodesList.h"
#include "client/VuskClientTables.h"
#include "demo/server/FakeTables.h"

#include <QDialog>
#include <QPushButton>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {

constexpr unsigned WM_FORM_STORED = sys::WM_APP + 539;

fake::TreeNode LineRecord(std::uint32_t id, std::uint16_t terminal, std::uint32_t group, std::uint32_t par,
                          std::uint32_t color)
{
    return fake::TreeNode{1, fake::U32(id) + fake::U32(fake::DemoInstallation::GraphFormID) + fake::U16(terminal) +
                                 fake::U32(group) + fake::U32(par) + QByteArray(1, 1) + fake::F64(0) + fake::F64(0) +
                                 fake::U32(color) + fake::U16(0) + fake::U16(1),
                          {}};
}

// A form's name, also as a loaded form copies it from its "Caption" property (quoted when it
// holds a blank).
QString StoredName(const QString& caption)
{
    return caption.startsWith(QLatin1Char('"')) ? SplitCommaText(caption).value(0) : caption;
}

class GraphStoring : public GraphFixture {
protected:
    void SetLevel(std::int32_t level)
    {
        GraphFixture::SetLevel(level);
        // The right to store graphs.
        session->Session->Rights |= 1u << 2;
    }
    // Lines 12, 9 and 15 arrive in that order under the form's properties; each content has a
    // colour of its own, so the lines shown are known to be built from it.
    std::vector<std::int32_t> OrderAfter(const QString& sortOrder, const QString& axisRight)
    {
        GraphForm()->Properties.SetValue(QStringLiteral("SortOrder"), sortOrder);
        GraphForm()->Properties.SetValue(QStringLiteral("AxisRight"), axisRight);
        const std::uint32_t color = ++contentColor;
        server.Send(fake::FakeTables::Content(fake::DemoInstallation::GraphFormID, 13, fake::DemoInstallation::GraphFormID,
                                              0, {LineRecord(12, 1, 1, 9, color), LineRecord(9, 1, 2, 9, color),
                                                  LineRecord(15, 2, 1, 9, color)}));
        EXPECT_TRUE(PumpUntil([&] {
            TGraphItem* line = TGraphViewInfo::FindLineByRecordID(Info()->Lines.get(), 15);
            return Info()->LineCount() == 3 && line && line->Record && line->Record->Color == color;
        }));
        std::vector<std::int32_t> order;
        for (int i = 0; i < Info()->LineCount(); ++i)
            order.push_back(Line(i)->RecordID());
        return order;
    }
    std::vector<std::int32_t> RightSides() const
    {
        std::vector<std::int32_t> right;
        for (int i = 0; i < Info()->LineRecords->Count(); ++i)
            if (Info()->LineRecords->LineAt(i)->AxisRight)
                right.push_back(Info()->LineRecords->LineAt(i)->ID);
        std::sort(right.begin(), right.end());
        return right;
    }
    void AnswerNameDialog(const QString& name, int result = mrOk)
    {
        SetDialogRunner([this, name, result](QDialog& dialog) {
            titles.push_back(dialog.windowTitle());
            graph->txtName->setText(name);
            return result;
        });
    }
    TNodeRecord* NodeOf(std::int32_t formID) const
    {
        TNodesList& nodes = *session->Tables->Nodes;
        for (int i = 0; i < nodes.Count(); ++i)
            if (TNodeRecord* node = nodes.NodeAt(i); node && node->Kind == 10 && node->RefID == static_cast<std::uint32_t>(formID))
                return node;
        return nullptr;
    }
    // An unsaved graph of two dropped parameters, as a desktop opens one.
    void OpenUnsavedGraph()
    {
        unsaved = TListItemRef<TFormsRecord>(new TFormsRecord);
        unsaved->SetFormType(1);
        TViewOpenRecord record;
        record.Session = session.get();
        record.FormRecord = unsaved.get();
        SendFormMessage(graph, sys::WM_APP + 505, reinterpret_cast<sys::WParam>(&record), 0);
        TParameterInfoList entries;
        entries.Add(Group(1, 1), Group(1, 1)->GetDefParameter(9), 0);
        entries.Add(Group(1, 2), Group(1, 2)->GetDefParameter(9), 1);
        SendFormMessage(graph, sys::WM_APP + 537, reinterpret_cast<sys::WParam>(&entries), 1);
        ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 2; }));
    }
    TImplScadaGroupItem* Group(std::uint16_t terminal, std::uint32_t group) const
    {
        return session->ParametersClient->FindGroup(terminal, group);
    }

    std::vector<QString> titles;
    TListItemRef<TFormsRecord> unsaved;
    std::uint32_t contentColor = 0x0000C0;
};

TEST_F(GraphStoring, TheFormsPropertiesOrderTheLinesAndSetTheirSides)
{
    OpenGraphForm();
    const struct {
        const char* sortOrder;
        const char* axisRight;
        std::vector<std::int32_t> order;
        std::vector<std::int32_t> right;
    } cases[] = {
        // Without an order the lines come as the server sent them; a new order moves them.
        {"", "", {12, 9, 15}, {}},
        {"15,12,", "9,15,", {15, 12, 9}, {9, 15}},
        // An ID without a record moves nothing; a line no longer listed goes back to the left.
        {"77,15,", "12,", {15, 12, 9}, {12}},
        // A number after the last comma is ignored.
        {"15,12", "9,15", {15, 12, 9}, {9}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OrderAfter(QLatin1String(c.sortOrder), QLatin1String(c.axisRight)), c.order) << c.sortOrder;
        EXPECT_EQ(RightSides(), c.right) << c.axisRight;
        // The legend shows the lines in that order.
        EXPECT_EQ(graph->LegendLine(1)->RecordID(), c.order.front()) << c.sortOrder;
    }
}

TEST_F(GraphStoring, AnEmptyNameOrACancelStoresNothing)
{
    SetLevel(20);
    OpenUnsavedGraph();
    const std::size_t posts = server.ReceivedWith('t', 6).size();
    AnswerNameDialog(QString());
    EXPECT_EQ(graph->SaveGraphDialog(true), 0);
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("Table not saved due to missing name")), nullptr);
    EXPECT_EQ(titles.back(), QStringLiteral("Save table"));
    AnswerNameDialog(QStringLiteral("Kas"), mrCancel);
    EXPECT_EQ(graph->SaveGraphDialog(true), 0);
    EXPECT_EQ(server.ReceivedWith('t', 6).size(), posts);
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 0);
    EXPECT_EQ(graph->ModalHost, nullptr);
}

TEST_F(GraphStoring, SavingStoresTheFormItsLinesInOrderAndItsNode)
{
    SetLevel(20);
    plant.Tables().KeepWrites(13);
    OpenUnsavedGraph();
    TGraphPerFormRecord* oldRecord = Line(0)->Record;
    graph->btnSave->show();
    AnswerNameDialog(QStringLiteral("Nieuwe grafiek"));
    const std::int32_t id = graph->SaveGraphDialog(true);
    ASSERT_GT(id, 0);
    EXPECT_EQ(unsaved->ID, id);
    EXPECT_EQ(unsaved->ViewerID, 201);
    EXPECT_EQ(unsaved->Properties.Values(QStringLiteral("Caption")), QStringLiteral("Nieuwe grafiek"));
    EXPECT_FALSE(graph->btnSave->isVisible());
    // The new records travel in line order, and the order names them.
    ASSERT_EQ(Info()->LineRecords->Count(), 2);
    EXPECT_FALSE(Info()->LineRecords->Local);
    const QString order = QString::number(Info()->LineRecords->LineAt(0)->ID) + QLatin1Char(',') +
                          QString::number(Info()->LineRecords->LineAt(1)->ID) + QLatin1Char(',');
    EXPECT_EQ(unsaved->Properties.Values(QStringLiteral("SortOrder")), order);
    TNodeRecord* node = NodeOf(id);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->ParentID, 105u);
    EXPECT_EQ(node->Name, QStringLiteral("Nieuwe grafiek"));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    // The lines are bound to the new records; the old one is read safely until they let go.
    ASSERT_TRUE(PumpUntil([&] { return Info()->LineCount() == 2 && Line(0)->Record != oldRecord; }));
    EXPECT_EQ(Line(0)->Record, Info()->LineRecords->LineAt(0));
    EXPECT_NE(Line(0)->Series, nullptr);
}

TEST_F(GraphStoring, TheHostsStoreRequestNeedsTheRightToStoreGraphs)
{
    SetLevel(20);
    OpenUnsavedGraph();
    int asked = 0;
    SetDialogRunner([&](QDialog&) {
        ++asked;
        graph->txtName->setText(QStringLiteral("Vastgezet"));
        return mrOk;
    });
    session->Session->Rights = 0;
    session->Session->AccountFlags = 0;
    EXPECT_EQ(SendFormMessage(graph, sys::WM_APP + 421, 3, 0), 0);
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(unsaved->ID, 0);
    session->Session->Rights = 1u << 2;
    EXPECT_GT(SendFormMessage(graph, sys::WM_APP + 421, 3, 0), 0);
    // Asked by the host, the graph gets no node of its own.
    EXPECT_EQ(NodeOf(unsaved->ID), nullptr);
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 0);
}

TEST_F(GraphStoring, EnterConfirmsTheNameAndEscapeCancels)
{
    SetLevel(20);
    OpenUnsavedGraph();
    int key = Qt::Key_Escape;
    SetDialogRunner([&](QDialog& dialog) {
        graph->txtName->setText(QStringLiteral("Met toets"));
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(graph->txtName, &press);
        return dialog.result();
    });
    EXPECT_EQ(graph->SaveGraphDialog(false), 0);
    key = Qt::Key_Return;
    EXPECT_GT(graph->SaveGraphDialog(false), 0);
    // Without a dialog the keys do nothing.
    graph->txtNameKeyPress(13);
}

TEST_F(GraphStoring, ARenameIsStoredAtTheServerOrChangesNothing)
{
    SetLevel(20);
    OpenGraphForm();
    AnswerNameDialog(QStringLiteral("Kas 2 temperaturen"));
    graph->RenameGraphDialog();
    EXPECT_EQ(titles.back(), QStringLiteral("Change form name"));
    EXPECT_EQ(GraphForm()->Caption, QStringLiteral("Kas 2 temperaturen"));
    EXPECT_EQ(GraphForm()->Properties.Values(QStringLiteral("Caption")), QStringLiteral("\"Kas 2 temperaturen\""));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    ASSERT_FALSE(server.ReceivedWith('t', 41).empty());
    EXPECT_TRUE(server.ReceivedWith('t', 41).back().payload.contains("Kas 2 temperaturen"));

    // Refused: the old name stays everywhere, and the operator is told. The table the refusal asks
    // for again may already be in, with the name as the server stores it.
    plant.Tables().Refuse(5);
    AnswerNameDialog(QStringLiteral("Geweigerd"));
    graph->RenameGraphDialog();
    EXPECT_EQ(StoredName(GraphForm()->Caption), QStringLiteral("Kas 2 temperaturen"));
    EXPECT_EQ(panel.Count(WM_FORM_STORED), 1);
    ASSERT_NE(PopupStrip(), nullptr);
    EXPECT_NE(PopupStrip()->FindMessage(QStringLiteral("The name was not changed: the server refused it")), nullptr);

    // An empty name changes nothing either.
    AnswerNameDialog(QString());
    graph->RenameGraphDialog();
    EXPECT_EQ(StoredName(GraphForm()->Caption), QStringLiteral("Kas 2 temperaturen"));
}

} // namespace
