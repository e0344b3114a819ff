#include "tests/client/GroupImplFixtures.h"

#include "client/ParameterInfoList.h"
#include "client/ScadaGroupImpl.h"
#include "platform/rtl/Exceptions.h"
#include "foundation/GarbageCollector.h"

namespace {

struct Counted : rtl::TObject {
    explicit Counted(int& n) : n(n) {}
    ~Counted() override { ++n; }
    int& n;
};

class ClientParameters : public GroupSessionFixture {
protected:
    TScadaGroupsList* list = nullptr;

    void Start()
    {
        OpenSession(146);
        list = Parameters().GetOrCreateTerminalGroups(4);
    }
    TScadaGroupItem* Group(std::uint32_t id, std::uint32_t def, std::uint16_t instance, std::uint32_t indexWord)
    {
        auto* g = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(4, id, 0));
        g->Kind = 1;
        g->GroupDefID = def;
        g->InstanceNumber = instance;
        g->IndexWord = indexWord;
        return g;
    }
};

TEST_F(ClientParameters, TypedLookupsRefuseInstanceZeroAndNeverCreate)
{
    Start();
    TScadaGroupItem* g = Group(10, 1051, 1, 0x0A000000);
    TScadaGroupItem* next = Group(11, 1051, 2, 0x0A000001);
    auto* impl = new TScadaGroupImpl(session.get(), g);
    g->Implementation = impl;
    GarbageAddRef(impl);
    int destroyed = 0;
    impl->Own(std::make_unique<Counted>(destroyed));
    impl->Own(std::make_unique<Counted>(destroyed));

    EXPECT_EQ(Parameters().GetGroupsListAt(0), list);
    EXPECT_EQ(Parameters().GetTerminalGroups(5), nullptr);
    EXPECT_EQ(Parameters().Count(), 1);
    EXPECT_EQ(Parameters().FindGroupImpl(4, 1051, 1), impl);
    EXPECT_EQ(Parameters().FindGroupImpl(4, 1051, 0), nullptr);
    EXPECT_EQ(Parameters().FindGroupByDefinition(4, 1051, 0), nullptr);
    EXPECT_EQ(Parameters().FindGroupByDefinition(4, 1051, 2), next);
    EXPECT_EQ(Parameters().FindGroupByIndex(4, 0x0A000001), next);
    EXPECT_EQ(Parameters().FindGroup(4, 11), next);
    EXPECT_EQ(Parameters().FindGroup(5, 11), nullptr);
    EXPECT_EQ(list->FindGroupImplBySegment(0x0A00, 1), impl);
    EXPECT_EQ(list->FindGroupImplBySegment(0x0A00, 0), nullptr);
    EXPECT_EQ(list->FindGroupImpl(1051, 0), nullptr);
    EXPECT_EQ(g->GetImplementation(), impl);
    EXPECT_EQ(next->GetImplementation(), nullptr);
    EXPECT_EQ(g->GetGroupsList(), list);

    // The group's end releases the last reference: the implementation takes its objects along.
    Session().Parameters.reset();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(ClientParameters, AChangedListIsAnnouncedOnTheServerChannelAtOnce)
{
    Start();
    struct Seen {
        std::vector<FakeCore::Event> events;
        static void Callback(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                             std::intptr_t argument)
        {
            static_cast<Seen*>(data)->events.push_back({source, channel, code, argument});
        }
    } seen;
    core.SubscribeEvent(2, &Seen::Callback, &seen);
    Parameters().GroupsListChanged(list);
    const std::vector<FakeCore::Event> expected = {{77, 2, 1, 4}};
    EXPECT_EQ(seen.events, expected);
    core.UnsubscribeEvents(&seen);
}

TEST_F(ClientParameters, GroupsFromDefinitionsOfTheCurrentVersion)
{
    Start();
    TDefApplication& app = db.AddApplication(30, {0x00C80000});
    FakeAppGroup* measure = db.AddAppGroup(30, {807, 5, 0x0A00, 10, 0});
    FakeAppGroup* plain = db.AddAppGroup(30, {500, 0, 0, 3, 0});
    list->AppGroups->SetApplication(&app);
    list->AppGroups->Refresh();
    list->SegmentFunctions.Append(0x0A00, 104, 0, 0);

    EXPECT_EQ(list->AddGroupFromDefinition(10, 999), nullptr);
    EXPECT_EQ(list->Count(), 0);

    TScadaGroupItem* g = list->AddGroupFromDefinition(10, 807);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GroupDefID, 807u);
    EXPECT_EQ(g->AppGroup, measure);
    EXPECT_EQ(g->SegmentFunction(), 0x0A00);
    EXPECT_EQ(g->SFVersion, 104);
    EXPECT_EQ(list->AddGroupFromDefinition(10, 807), g); // the same group again

    TScadaGroupItem* p = list->AddGroupFromDefinition(11, 500);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->AppGroup, plain);
    EXPECT_EQ(p->SegmentFunction(), 0);
    EXPECT_EQ(p->SFVersion, 0);
    EXPECT_EQ(list->Count(), 2);
}

TEST(ParameterInfoList, EntriesInOrderAndAnIndexErrorOutside)
{
    TParameterInfoList selection;
    selection.Add(nullptr, nullptr, 4);
    selection.Add(nullptr, nullptr, 9);
    EXPECT_EQ(selection.Count(), 2);
    EXPECT_EQ(selection.GetItem(1).Order, 9);
    EXPECT_THROW(selection.GetItem(2), rtl::EListError);
    EXPECT_THROW(selection.GetItem(-1), rtl::EListError);
}

} // namespace
