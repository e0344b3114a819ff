// The lamp application's forms, which the explorer builds itself when a server reports a lamp
// controller.

#include "app/explorer/LampLayout.h"
#include "app/core/EventChannels.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/ServerContent.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalDeviceData.h"
#include "client/TerminalsList.h"
#include "client/VuskClientCanTerminals.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "model/KPTObject.h"
#include "tests/app/NodeCaptions.h"
#include "tests/app/ServerFixtures.h"
#include "tests/support/SampleSysDB.h"

namespace {

using bkv::parvalue::TParValue3;

constexpr std::uint16_t LampTerminal = 7;

struct TParDef {
    std::uint32_t ParID;
    std::uint16_t PN;
    std::uint16_t Mask;
};

// The definition parameters of one group definition, as the parameter handler binds them.
class TGroupDefinitions : public IParameterList {
public:
    explicit TGroupDefinitions(std::initializer_list<TParDef> pars)
    {
        fallback.ParID = 0xFFFFFFFF;
        for (const TParDef& p : pars) {
            auto def = std::make_unique<TDefParameter>();
            def->ParID = p.ParID;
            def->PN = p.PN;
            def->Mask = p.Mask;
            items.push_back(std::move(def));
        }
    }
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(items.size()); }
    const TDefParameter* Item(std::int32_t index) const override { return items[static_cast<std::size_t>(index)].get(); }
    const TDefParameter* FindByParID(std::uint32_t parId) const override
    {
        for (const auto& def : items)
            if (def->ParID == parId)
                return def.get();
        return &fallback;
    }
    const TDefParameter* FindByPN(std::uint16_t pn) const override
    {
        for (const auto& def : items)
            if (def->PN == pn)
                return def.get();
        return &fallback;
    }

private:
    std::vector<std::unique_ptr<TDefParameter>> items;
    TDefParameter fallback;
};

struct TGroupSpec {
    std::uint32_t ID;
    std::uint8_t FunctionHigh;
    std::uint8_t FunctionLow;
    std::uint16_t Instance;
    std::uint32_t Definition;
    std::vector<std::pair<std::uint32_t, double>> Values;
};

class LampForms : public ServerFixture {
protected:
    void SetUp() override
    {
        ServerFixture::SetUp();
        const QString copy = folder.filePath("sysDB.sqlite");
        ASSERT_TRUE(CopySampleSysDB(copy));
        sysDB = std::make_unique<TSysDB>(true, copy);
        SetServerContentBuilder(&builder);
    }
    void TearDown() override
    {
        tree.reset();
        SetServerContentBuilder(nullptr);
        sysDB.reset();
        ServerFixture::TearDown();
    }

    // The lamp controller's groups on that server, reported as the parameter handler reports them.
    void ReportLampController(TNodeServer* server, const std::vector<TGroupSpec>& groups)
    {
        TVuskClient* session = server->Session();
        TTerminalDeviceData* terminal = AddTerminal(*TVuskClientCanTerminals::Of(session), LampTerminal);
        terminal->DeviceType = 21;
        TScadaGroupsList* list = session->ParametersClient->GetOrCreateTerminalGroups(LampTerminal);
        for (const TGroupSpec& spec : groups) {
            TImplScadaGroupItem* group = list->GetOrAddGroup(spec.ID);
            group->Terminal = LampTerminal;
            group->IndexWord = std::uint32_t(spec.FunctionHigh << 8 | spec.FunctionLow) << 16 | spec.Instance;
            group->InstanceNumber = spec.Instance;
            group->GroupDefID = spec.Definition;
            group->DefParameters = &definitions.at(spec.Definition);
            for (const auto& [parId, value] : spec.Values)
                TParValue3::create_numeric(22, 0, 0, &group->Values->GetOrAddItem(parId)->Value, 1.0, value);
        }
        ReportGroupsChanged(server);
    }
    // The parameter handler's announcement of a terminal's group list.
    static void ReportGroupsChanged(TNodeServer* server)
    {
        NotifyEvent(static_cast<std::uint32_t>(server->ID), 2, 1, LampTerminal);
    }
    static TFormsRecord* FormOf(TBaseNode* node) { return static_cast<TNodeForm*>(node)->FormRecord; }
    static TBaseNode* Child(TBaseNode* node, int index) { return node->Children->GetNode(index); }
    static TNodeHost* SystemForms(TNodeServer* server)
    {
        for (int i = 0; i < server->Children->Count(); ++i)
            if (auto* host = dynamic_cast<TNodeHost*>(Child(server, i)); host && host->HostNumber() == TNodeHost::SystemForms)
                return host;
        return nullptr;
    }
    // (group, order, record ID) of a form's group list.
    static std::vector<std::array<std::int32_t, 3>> Groups(const TFormsRecord* form)
    {
        std::vector<std::array<std::int32_t, 3>> rows;
        for (int i = 0; form->GroupsPerForm && i < form->GroupsPerForm->Count(); ++i) {
            const TGroupPerFormRecord* row = form->GroupsPerForm->GetItem(i);
            EXPECT_EQ(row->FormID, static_cast<std::uint32_t>(form->ID));
            EXPECT_EQ(row->TerminalID, LampTerminal);
            EXPECT_EQ(row->Width, 200);
            rows.push_back({static_cast<std::int32_t>(row->ScadaGroupID), row->SortIndex, row->ID});
        }
        return rows;
    }
    // (ParID, group definition, running number) of a form's parameter list.
    static std::vector<std::array<std::int32_t, 3>> Pars(const TFormsRecord* form)
    {
        std::vector<std::array<std::int32_t, 3>> rows;
        for (int i = 0; form->ParsPerForm && i < form->ParsPerForm->Count(); ++i) {
            const TParPerFormRecord* row = form->ParsPerForm->GetItem(i);
            EXPECT_EQ(row->FormID, static_cast<std::uint16_t>(form->ID));
            rows.push_back({static_cast<std::int32_t>(row->ParID), static_cast<std::int32_t>(row->ScadaGroupID),
                            row->SortIndex});
        }
        return rows;
    }

    std::map<std::uint32_t, TGroupDefinitions> definitions;
    std::unique_ptr<TSysDB> sysDB;
    TServerContentBuilder builder;
};

TEST(LampLayout, FixedTemplatesReadBack)
{
    TKPTObject layout;
    BuildLampLayout(layout);
    ASSERT_EQ(layout.Children().Count(), 2);
    const TKPTNode* dashboard = layout.Children()[0];
    const TKPTNode* folder = layout.Children()[1];
    EXPECT_EQ(dashboard->ID, 3);
    EXPECT_EQ(dashboard->Size(), 16u);
    EXPECT_EQ(folder->ID, 2);
    EXPECT_EQ(folder->Size(), 4u);
    QString folderCaption;
    EXPECT_TRUE(folder->GetChildWideString(8, folderCaption));
    EXPECT_EQ(folderCaption, QStringLiteral("Service"));

    struct Expect {
        std::uint16_t id;
        std::uint32_t size;
        std::int16_t kind, high, low;
        std::int32_t split;
        const char* caption;
        const char* folder;
    };
    std::vector<const TKPTNode*> nodes{dashboard};
    for (const TKPTNode* child : folder->Children())
        if (child->ID == 3 || child->ID == 15)
            nodes.push_back(child);
    const Expect expected[] = {{3, 16, 26, 0, 0, -1, "Dashboard", ""},    {3, 4, 27, 3, 1, -1, "Setup", ""},
                               {3, 4, 27, 3, 4, -1, "Lamp opzoeken", ""}, {3, 4, 27, 3, 2, -1, "Controllers", ""},
                               {15, 20, 27, 3, 3, 56, "Lampen rij [%p56]", "Lampen"}};
    ASSERT_EQ(nodes.size(), std::size(expected));
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        SCOPED_TRACE(expected[i].caption);
        const lamp::TFormTemplate form = lamp::ReadFormTemplate(*nodes[i]);
        EXPECT_EQ(nodes[i]->ID, expected[i].id);
        EXPECT_EQ(nodes[i]->Size(), expected[i].size);
        EXPECT_EQ(form.ViewKind, expected[i].kind);
        EXPECT_EQ(form.FunctionHigh, expected[i].high);
        EXPECT_EQ(form.FunctionLow, expected[i].low);
        EXPECT_EQ(form.SplitParameter, expected[i].split);
        EXPECT_EQ(form.Caption, QString::fromUtf8(expected[i].caption));
        EXPECT_EQ(form.FolderCaption, QString::fromUtf8(expected[i].folder));
    }
    EXPECT_EQ(nodes.back()->HasChild(5), false) << "the row split carries no reserved value";

    BuildLampLayout(layout);
    EXPECT_EQ(layout.Children().Count(), 4) << "a second build appends a second copy";
}

TEST_F(LampForms, FormsGroupsAndParametersOfALampController)
{
    definitions.try_emplace(500, std::initializer_list<TParDef>{{1, 2, 0}, {2, 1, 8}, {3, 1, 2}});
    definitions.try_emplace(501, std::initializer_list<TParDef>{{4, 1, 0}});
    definitions.try_emplace(502, std::initializer_list<TParDef>{{56, 56, 0}, {57, 57, 0}});
    definitions.try_emplace(503, std::initializer_list<TParDef>{{60, 3, 0}, {57, 57, 0}});
    const std::vector<TGroupSpec> groups = {
        {1, 3, 1, 1, 500, {}},                     // setup
        {2, 3, 1, 0, 500, {}},                     // setup, shares its parameters with group 1
        {3, 3, 2, 0, 501, {}},                     // controllers
        {4, 3, 3, 0, 502, {{56, 2}, {57, 5}}},     // lamp of row 2, ordered by its 57
        {5, 3, 3, 1, 502, {{56, 1}, {57, 9.9}}},   // lamp of row 1
        {6, 3, 3, 2, 502, {{56, 2}}},              // lamp of row 2 without 57: its instance orders it
        {7, 3, 3, 3, 503, {}},                     // no row parameter: in every row
    };
    TNodeServer* first = AddServerNode(0x10001);
    TNodeServer* second = AddServerNode(0x10002);
    ReportLampController(first, groups);
    ReportLampController(second, groups);
    // Later reports of the controller's groups build nothing more.
    ReportGroupsChanged(first);

    for (TNodeServer* server : {first, second}) {
        SCOPED_TRACE(server->ID);
        TNodeHost* host = SystemForms(server);
        ASSERT_NE(host, nullptr);
        ASSERT_EQ(ChildCaptions(host), (QStringList{"Dashboard", "Service engineer"}));
        TBaseNode* service = Child(host, 1);
        ASSERT_EQ(ChildCaptions(service), (QStringList{"Setup", "Lamp opzoeken", "Controllers", "Lampen"}));
        TBaseNode* rows = Child(service, 3);
        ASSERT_EQ(ChildCaptions(rows), (QStringList{"Lampen rij 1", "Lampen rij 2"}));

        const std::vector<TFormsRecord*> forms = {FormOf(Child(host, 0)),    FormOf(Child(service, 0)),
                                                  FormOf(Child(service, 1)), FormOf(Child(service, 2)),
                                                  FormOf(Child(rows, 0)),    FormOf(Child(rows, 1))};
        ASSERT_EQ(server->LocalForms->Count(), 6);
        for (std::size_t i = 0; i < forms.size(); ++i) {
            ASSERT_NE(forms[i], nullptr);
            EXPECT_EQ(forms[i]->ID, 1000000 + static_cast<std::int32_t>(i));
            EXPECT_EQ(server->LocalForms->Get(static_cast<int>(i)), static_cast<rtl::TObject*>(forms[i]));
        }
        EXPECT_EQ(forms[0]->FormType, 6);
        EXPECT_EQ(forms[0]->ViewerID, 103);
        EXPECT_EQ(forms[0]->GroupsPerForm, nullptr);
        for (std::size_t i = 1; i < forms.size(); ++i) {
            EXPECT_EQ(forms[i]->FormType, 0);
            EXPECT_EQ(forms[i]->ViewerID, 101);
        }
        EXPECT_EQ(forms[4]->Caption, QStringLiteral("Lampen rij [%p56]"));

        using Rows = std::vector<std::array<std::int32_t, 3>>;
        EXPECT_EQ(Groups(forms[1]), (Rows{{2, 0, 1}, {1, 1, 0}}));
        EXPECT_EQ(Pars(forms[1]), (Rows{{3, 500, 3}, {2, 500, 2}, {1, 500, 1}}));
        EXPECT_EQ(forms[2]->GroupsPerForm, nullptr) << "no group of segment function 3/4";
        EXPECT_EQ(forms[2]->ParsPerForm, nullptr);
        EXPECT_EQ(Groups(forms[3]), (Rows{{3, 0, 0}}));
        EXPECT_EQ(Pars(forms[3]), (Rows{{4, 501, 1}}));
        EXPECT_EQ(Groups(forms[4]), (Rows{{7, 3, 1}, {5, 9, 0}}));
        EXPECT_EQ(Pars(forms[4]), (Rows{{60, 503, 1}, {56, 502, 3}, {57, 503, 2}}));
        EXPECT_EQ(Groups(forms[5]), (Rows{{6, 2, 1}, {7, 3, 2}, {4, 5, 0}}));
        EXPECT_EQ(Pars(forms[5]), (Rows{{60, 503, 3}, {56, 502, 1}, {57, 502, 2}}));
    }
}

TEST_F(LampForms, WithoutLampRowsTheRowFolderStaysEmpty)
{
    definitions.try_emplace(500, std::initializer_list<TParDef>{{1, 1, 0}});
    TNodeServer* server = AddServerNode(0x10001);
    ReportLampController(server, {{1, 3, 1, 0, 500, {}}, {2, 3, 3, 0, 500, {{56, std::nan("")}}}});
    TNodeHost* host = SystemForms(server);
    ASSERT_NE(host, nullptr);
    TBaseNode* service = Child(host, 1);
    ASSERT_EQ(ChildCaptions(service), (QStringList{"Setup", "Lamp opzoeken", "Controllers", "Lampen"}));
    EXPECT_EQ(Child(service, 3)->Children->Count(), 0);
    EXPECT_EQ(server->LocalForms->Count(), 4);
}

TEST_F(LampForms, OnlyTheDashboardOpensAView)
{
    definitions.try_emplace(500, std::initializer_list<TParDef>{{1, 1, 0}});
    TNodeServer* server = AddServerNode(0x10001);
    ReportLampController(server, {{1, 3, 1, 0, 500, {}}});
    TVuskClient* session = server->Session();
    session->ServerInfo.ProtocolVersion = 141;
    session->LinkUp = true;
    session->Terminals->Valid = true;
    TNodeHost* host = SystemForms(server);
    ASSERT_NE(host, nullptr);
    Child(Child(host, 1), 0)->Open(); // "Setup": its view is registered nowhere
    EXPECT_TRUE(serverMainWindow->MdiChildren().isEmpty());
    Child(host, 0)->Open();
    EXPECT_EQ(serverMainWindow->MdiChildren().size(), 1);
    session->LinkUp = false;
}

} // namespace
