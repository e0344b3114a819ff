/*
 * Drives the new-report wizard from a node host to its finish, then compares the offered list, the
 * node that comes back and the records on the server's side. A test starts the host and adds
 * terminal groups to the session before it creates a node, because the list is read as soon as the
 * wizard shows. The wizard runs inside the creating call, so its clicks are handed over beforehand
 * as a callback.
 */
#include "app/core/VuskCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/NodesList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskButton.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/WizardNewReport.h"
#include "reports/wizards/WizardPageControl.h"
#include "tests/reports/WizardRecordFixture.h"

#include <QLineEdit>
#include <atomic>
#include <memory>

namespace {

class NewReportPage : public WizardRecordFixture {
protected:
    // Groups of those definitions on two terminals, as the parameter handler lists them.
    void AddGroups(const std::vector<std::uint32_t>& definitions)
    {
        // The number runs on across both terminals, so no group ID comes twice: four definitions
        // give 10 to 13 on terminal 1 and 14 to 17 on terminal 2.
        std::uint32_t id = 10;
        for (std::uint16_t terminal : {1, 2})
            for (std::uint32_t definition : definitions)
                node->Session()->ParametersClient->GetOrCreateTerminalGroups(terminal)->GetOrAddGroup(id++)->GroupDefID =
                    definition;
    }
    TBaseNode* NewReport(TNodeHost* host, const QString& choice, const QString& name, QStringList* offered = nullptr)
    {
        // Must be set up before `New`, which does not return until the wizard is done. The texts
        // are captured by copy; `offered` is a pointer, so the caller's list has to outlive the
        // wizard.
        WhenWizardShows([=, this](TfrmWizard2005& wizard) {
            auto* page = wizard.findChild<TwizNewReport*>();
            ASSERT_NE(page, nullptr);
            QStringList entries;
            for (int i = 0; i < page->lstReports->Items().Count(); ++i)
                entries << page->lstReports->Items().Strings(i);
            // This appends the selected row's number to `entries` itself as well. The lookups of
            // `choice` below still give the right row, because the number comes after all the
            // report texts.
            if (offered)
                *offered = entries << QString::number(page->lstReports->GetItemIndex());
            page->lstReports->SetItemIndex(entries.indexOf(choice));
            // Next, Back and Next again: coming back to the list must not reset the selection, and
            // the second Next reaches the name field.
            wizard.cmdNext->click();
            wizard.cmdBack->click();
            EXPECT_EQ(page->lstReports->GetItemIndex(), entries.indexOf(choice)) << "the choice is kept";
            wizard.cmdNext->click();
            page->txtFormName->setText(name);
            wizard.cmdNext->click();
            wizard.cmdFinish->click();
        });
        return New(host, TNodeReport::NodeKind);
    }
};

} // namespace

TEST_F(NewReportPage, TheServersGroupsOfferTheirReportsAndTheChoiceReachesTheNodeRecord)
{
    TNodeHost* host = Start(TNodeHost::Reports);
    // Eight groups in all, four of them with definition 133, so a list that did not drop
    // duplicates would show here.
    AddGroups({133, 446, 133, 269});
    QStringList offered;
    TBaseNode* report = NewReport(host, "Invoeren monitoringsgegevens WKO PZH", "WKO 2026", &offered);
    EXPECT_EQ(offered, (QStringList{"Bron registratie", "Invoeren monitoringsgegevens WKO PZH", "Registratie kWh", "0"}))
        << "sorted, each once, the first selected";
    ASSERT_NE(report, nullptr);
    // Content the server sent before the name was stored can reach the list after it; the list
    // holds the name once the server's later content is in, and the explorer places it then.
    EXPECT_TRUE(PumpUntil([&] {
        // Looked up anew on each pass; a missing record and one with an older name both count as
        // not there yet.
        const TNodeRecord* record = node->Session()->Tables->Nodes->FindByID(report->ID);
        return record && record->Name == "WKO 2026";
    }, 15000));
    PlaceRecords(host);
    EXPECT_EQ(report->Caption, "WKO 2026");
    EXPECT_EQ(ServerProperty(static_cast<std::uint32_t>(report->ID), "ReportID"), "100");
    EXPECT_EQ(ServerRecordText(TNodesList::NodesTableID, static_cast<std::uint32_t>(report->ID), 1), "WKO 2026");
    std::optional<fake::TreeNode> record = ServerRecord(TNodesList::NodesTableID, static_cast<std::uint32_t>(report->ID));
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(qFromLittleEndian<quint16>(record->payload.constData() + 8), 13);
}

TEST_F(NewReportPage, ARefusedRecordLeavesNoReportBehind)
{
    TNodeHost* host = Start(TNodeHost::Reports);
    AddGroups({446});
    // Counted before the wizard runs, so records that were there already do not matter.
    const std::size_t before = tables.Records(TNodesList::NodesTableID).size();
    // The node is stored; the post of its settings is refused.
    const auto posts = std::make_shared<std::atomic<int>>(0); // the server's thread holds it too
    // The refusal is armed just before the second post is served, so the first one still goes
    // through.
    server.On('t', 6, [this, posts](fake::FakeServer& s, const fake::Frame& request) {
        if (++*posts == 2)
            tables.Refuse(5);
        tables.Serve(s, request);
    });
    EXPECT_EQ(NewReport(host, "Registratie kWh", "Meters"), nullptr);
    EXPECT_EQ(posts->load(), 2);
    EXPECT_TRUE(PopupTexts().contains(CoreText(15306)));
    EXPECT_EQ(tables.Records(TNodesList::NodesTableID).size(), before) << "the stored node went again";
    EXPECT_EQ(host->Children->Count(), 0);
}

TEST_F(NewReportPage, WithoutTheGroupsNothingIsOffered)
{
    TNodeHost* host = Start(TNodeHost::Reports);
    // Definition 269 has no report to offer by itself, though it is among the groups of the first
    // test.
    AddGroups({269});
    WhenWizardShows([](TfrmWizard2005& wizard) {
        auto* page = wizard.findChild<TwizNewReport*>();
        EXPECT_EQ(page->lstReports->Items().Count(), 0);
        wizard.cmdNext->click();
        EXPECT_EQ(page->WizardPages->ActivePageIndex(), 0) << "nothing chosen, no next step";
    });
    EXPECT_EQ(New(host, TNodeReport::NodeKind), nullptr);
}
