#include "tests/client/ParameterFixtures.h"

#include "client/CalibrationToolImpl.h"
#include "client/GroupImplRegistry.h"
#include "client/ScadaGroupImpl.h"
#include "foundation/GarbageCollector.h"
#include "platform/sys/Beep.h"

using bkv::parvalue::TParValue3;

namespace {

class GroupModel : public ::testing::Test, public OfflineHandler {
protected:
    TImplScadaGroupsList* list = nullptr;
    void SetUp() override { list = handler->GetOrCreateTerminalGroups(5); }
    TImplScadaGroupItem* Group(std::uint32_t id, std::uint8_t kind = 1)
    {
        TImplScadaGroupItem* g = list->GetOrAddServerGroup(5, id, 0);
        g->Kind = kind;
        return g;
    }
};

TEST_F(GroupModel, InstanceNumberFollowsOffsetAndApplicationGroup)
{
    struct Case {
        bool appGroup;
        std::uint16_t parCount, defOffset, offset;
        std::uint32_t indexWord;
        std::uint16_t expected;
    } cases[] = {
        {false, 10, 10, 30, 0, 7},          // no application group: unchanged
        {true, 0, 10, 30, 0, 7},            // ParCount 0: unchanged
        {true, 10, 10, 30, 0, 3},           // (30 - 10) / 10 + 1
        {true, 10, 10, 5, 0, 1},            // -5 / 10 truncates toward zero
        {true, 10, 10, 30, 0x00070000, 1},  // segment function, index 0
        {true, 10, 10, 30, 0x00070004, 5},  // segment function, index 4
    };
    for (const Case& c : cases) {
        TImplScadaGroupItem g(list);
        g.InstanceNumber = 7;
        g.IndexWord = c.indexWord;
        g.SetParListOffset(c.offset);
        if (c.appGroup)
            g.SetAppGroup(db.AddAppGroup(1, {.FK_GroupID = 9, .Offset = c.defOffset, .ParCount = c.parCount}));
        g.UpdateInstanceNumber();
        EXPECT_EQ(g.InstanceNumber, c.expected) << c.offset << " " << c.indexWord;
    }
}

TEST_F(GroupModel, LocalGroupsStandFirstAndTakeTheirNumberFromAServerRecord)
{
    Group(40);
    TImplScadaGroupItem* a = list->GetOrAddGroup(0);
    TImplScadaGroupItem* b = list->GetOrAddGroup(0);
    EXPECT_EQ(a->CreationKey, 1u);
    EXPECT_EQ(b->CreationKey, 2u);
    EXPECT_EQ(list->GetGroup(0), a);
    EXPECT_EQ(list->GetGroup(1), b);

    EXPECT_EQ(list->GetOrAddServerGroup(5, 77, 2), b);
    EXPECT_EQ(b->GroupID(), 77u);
    EXPECT_EQ(b->CreationKey, 0u);
    EXPECT_EQ(list->FindGroup(77), b);
    EXPECT_EQ(list->GetGroup(list->Count() - 1), b);
}

TEST_F(GroupModel, AnUnsetValueCountsAsAbsentEverywhere)
{
    TImplScadaGroupItem* g = Group(1);
    g->Values->GetOrAddItem(3); // exists, content type 0
    TParValue3 v{};
    TParValue3::create_from_double(22, 0, 0, &v, 100, 1.0, 4.5);
    StoreParValue(*g->Values, 4, v, {1.0, 1.0, NextReceiveOrder()});

    TParValue3 out{};
    EXPECT_FALSE(g->HasParValue(3));
    EXPECT_FALSE(g->TryGetParValue(3, out));
    EXPECT_EQ(g->GetParValue(3).content_type, 0);
    EXPECT_EQ(g->GetParValueAsInt(3, -9), -9);
    EXPECT_TRUE(g->HasParValue(4));
    EXPECT_EQ(g->GetParValueAsInt(4, -9), 4);
}

TEST_F(GroupModel, LookupsByDefinitionIndexAndSegment)
{
    TImplScadaGroupItem* g = Group(1);
    g->GroupDefID = 1051;
    g->InstanceNumber = 1;
    g->IndexWord = 0x0A000000;
    TImplScadaGroupItem* other = Group(2, 0);
    other->GroupDefID = 1051;
    other->InstanceNumber = 2;
    RegisterCalibrationToolImpl();
    g->Implementation = new TScadaGroupImpl(session.get(), g);
    GarbageAddRef(g->Implementation);

    EXPECT_EQ(list->FindGroupByDefinition(1051, 1), g);
    EXPECT_EQ(list->FindGroupByDefinition(1051, 0), nullptr);
    EXPECT_EQ(list->FindGroupByDefinition(1051, 2), nullptr); // kind 0
    EXPECT_EQ(handler->FindGroupByDefinition(5, 1051, 0x10000), nullptr);
    EXPECT_EQ(list->FindGroupImplBySegment(0x0A00, 1), g->Implementation);
    EXPECT_EQ(list->FindGroupImplBySegment(0x0A00, 0), nullptr);
    EXPECT_EQ(handler->FindGroupImpl(5, 1051, 1), g->Implementation);

    const auto all = list->GetGroupsOfDefinition(1051, 3);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], g);
    EXPECT_EQ(list->GetGroupsOfDefinition(1051, 0).size(), 1u);
    ClearGroupImplRegistry();
}

TEST_F(GroupModel, CaptionPlaceholders)
{
    db.AddParameter(300, 7, 1, 22).Caption = QStringLiteral("Setpoint");
    TImplScadaGroupItem* g = Group(10);
    g->IndexWord = 0x00050003;
    g->InstanceNumber = 4;
    g->DefParameters = handler->GetDefinitionParameters(300, 0);
    TParValue3 v{};
    TParValue3::create_from_double(22, 0, 0, &v, 100, 1.0, 2.5);
    StoreParValue(*g->Values, 7, v, {1.0, 1.0, NextReceiveOrder()});
    TImplScadaGroupItem* parent = Group(11);
    parent->Name = QStringLiteral("Hall");
    g->ParentGroupID = 11;
    TImplScadaGroupItem* self = Group(12);
    self->ParentGroupID = 12;

    struct Case {
        TImplScadaGroupItem* group;
        QString text;
        QString expected;
    } cases[] = {
        {g, {}, QStringLiteral("<ParListID = 0.5.3 >")},
        {g, QStringLiteral("Fan [%i] of [%spn]"), QStringLiteral("Fan  of Hall")}, // the only one of its function
        {g, QStringLiteral("[%p7]"), QStringLiteral("2.5")},
        {g, QStringLiteral("[%p8]"), QStringLiteral("-")},
        {g, QStringLiteral("[%pxx]"), QStringLiteral("!INVALID!")},
        {parent, QStringLiteral("[%p7]"), QStringLiteral("!INVALID!")}, // no definitions bound
        {self, QStringLiteral("[%spn]"), QStringLiteral("*PARENT ERROR! >")},
        {g, QStringLiteral("a[b]c [%x] [%szz]"), QStringLiteral("a[b]c  ")},
        {g, QStringLiteral("cut [%snam"), QStringLiteral("cut ")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.group->ExpandCaptionTemplate(c.text), c.expected) << c.text.toStdString();

    Group(13)->IndexWord = 0x00050000; // a second group of segment function 5
    EXPECT_EQ(g->ExpandCaptionTemplate(QStringLiteral("[%i]")), QStringLiteral("4"));

    list->SetRelation(13, 7, 10);
    list->GetGroup(list->Count() - 1)->DefParameters = handler->GetDefinitionParameters(300, 0);
    list->FindGroup(13)->Name = QStringLiteral("Source");
    EXPECT_EQ(g->ExpandCaptionTemplate(QStringLiteral("[%srp]")), QStringLiteral("Source-Setpoint"));
}

TEST_F(GroupModel, ParentsNamingEachOtherEndInAnError)
{
    TImplScadaGroupItem* a = Group(1);
    TImplScadaGroupItem* b = Group(2);
    a->ParentGroupID = 2;
    b->ParentGroupID = 1;
    a->Label = b->Label = QStringLiteral("[%spn]");
    EXPECT_TRUE(a->GetCaption().contains(QStringLiteral("*PARENT ERROR! >")));
}

TEST_F(GroupModel, DefaultCaptionUsesTerminalNameAndInstance)
{
    list->TerminalName = QStringLiteral("North");
    TImplScadaGroupItem* g = Group(1);
    g->SetAppGroup(db.AddAppGroup(1, {.FK_GroupID = 9, .DefaultLabelText = QStringLiteral("Zone [%i]")}));
    g->InstanceNumber = 3;
    EXPECT_EQ(g->GetCaption(), QStringLiteral("North - Zone 3"));
    g->Name = QStringLiteral(" Own ");
    EXPECT_EQ(g->GetCaption(), QStringLiteral(" Own "));
}

TEST_F(GroupModel, AGroupThatLeavesItsListLeavesItsParentsChildren)
{
    Table(5, {{.id = 1}, {.id = 2, .parent = 1}});
    TImplScadaGroupsList* l = List(5);
    ASSERT_EQ(l->FindGroup(1)->Children.size(), 1u);
    Table(5, {{.id = 1}});
    EXPECT_TRUE(l->FindGroup(1)->Children.empty());
}

TEST(LocalLinks, PackingTable)
{
    struct Case {
        std::uint32_t address;
        std::uint16_t pn;
        std::uint32_t packedAddress;
        std::uint16_t packedPn;
        std::uint32_t unpackedAddress;
        std::uint16_t unpackedPn;
    } cases[] = {
        {0, 0x1234, 0x01220012, 0x34, 0, 0x1234},
        {0x00001234, 0x0056, 0x01220000, 0x56, 0, 0x56},
        {0x00030005, 0x1234, 0x00030005, 0x1234, 0x00030005, 0x1234},
    };
    for (const Case& c : cases) {
        std::uint32_t a = c.address;
        std::uint16_t p = c.pn;
        PackLocalLinkAddress(a, p);
        EXPECT_EQ(a, c.packedAddress);
        EXPECT_EQ(p, c.packedPn);
        UnpackLocalLinkAddress(a, p);
        EXPECT_EQ(a, c.unpackedAddress);
        EXPECT_EQ(p, c.unpackedPn);
    }
}

TEST(LocalLinks, SetLinkKeepsKindAndFindsByTarget)
{
    TLinkByValueList links;
    links.SetLink(1, 2, 0x1234, 0, 1);
    links.SetLink(1, 2, 0x0010, 0, 5); // new target, kind stays
    links.SetLink(3, 4, 0x0010, 0, 0);
    ASSERT_EQ(links.Count(), 2);
    EXPECT_EQ(links.FindLink(1, 2)->Kind, 1u);
    std::int32_t position = -1;
    ASSERT_NE(links.FindByTarget(0, 0x0010, position), nullptr);
    EXPECT_EQ(position, 0);
    EXPECT_EQ(links.GetItem(1)->TargetParNumber, 0x10);
    links.RemoveLink(1, 2);
    EXPECT_EQ(links.Count(), 1);
}

TEST(Relations, SetAndWalkByTarget)
{
    TScadaRelationsList relations;
    relations.SetRelation(1, 1, 0); // nothing to remove
    EXPECT_EQ(relations.Count(), 0);
    relations.SetRelation(1, 1, 9);
    relations.SetRelation(2, 1, 9);
    std::int32_t cursor = -1;
    EXPECT_NE(relations.FindByTarget(9, cursor), nullptr);
    EXPECT_NE(relations.FindByTarget(9, cursor), nullptr);
    EXPECT_EQ(relations.FindByTarget(9, cursor), nullptr);
    relations.SetRelation(1, 1, 0);
    EXPECT_EQ(relations.Count(), 1);
}

TEST(Relations, OneTargetsRelationsStandBySourceWhateverTheirArrival)
{
    TScadaRelationsList relations;
    relations.SetRelation(11, 1, 5);
    for (std::uint32_t group : {14u, 12u, 15u, 13u})
        relations.SetRelation(group, 1, 9);
    relations.SetRelation(12, 2, 9);
    relations.SetRelation(11, 1, 9); // moved over from another target
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sources;
    std::int32_t cursor = -1;
    while (const TScadaRelation* relation = relations.FindByTarget(9, cursor))
        sources.emplace_back(relation->Group, relation->ParID);
    EXPECT_EQ(sources, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{
                           {11, 1}, {12, 1}, {12, 2}, {13, 1}, {14, 1}, {15, 1}}));
}

TEST_F(GroupModel, ValuesDeriveLinksAndRelations)
{
    db.AddParameter(400, 1, 1, 22).Fields.Typedef = 0x0C00;      // link to a parameter number
    db.AddParameter(400, 2, 2, 22).Fields.Typedef = 0x0D02;      // local reference by index
    TImplScadaGroupItem* target = Group(20);
    target->IndexWord = 0x00000004;
    TImplScadaGroupItem* g = Group(21);
    g->DefParameters = handler->GetDefinitionParameters(400, 0);
    TParValue3 v{};
    TParValue3::create_from_double(22, 0, 0, &v, 1, 1.0, 0x0305);
    StoreParValue(*g->Values, 1, v, {1.0, 1.0, NextReceiveOrder()});
    TParValue3::create_from_double(22, 0, 0, &v, 1, 1.0, 5);
    StoreParValue(*g->Values, 2, v, {1.0, 1.0, NextReceiveOrder()});

    const TLinkByValue* link = list->Links.FindLink(21, 1);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Kind, 1u);
    EXPECT_EQ(link->TargetAddress, 0x01220003u);
    EXPECT_EQ(link->TargetParNumber, 0x05);
    std::int32_t cursor = -1;
    const TScadaRelation* relation = list->Relations.FindByTarget(20, cursor);
    ASSERT_NE(relation, nullptr);
    EXPECT_EQ(relation->Group, 21u);
    EXPECT_EQ(list->GetSegmentFunction(99).Flags, 3);
}

// ---- implementations ----

TEST_F(GroupModel, ImplementationsOnlyForKindOneAndRegisteredIds)
{
    RegisterCalibrationToolImpl();
    Terminal(5, 0, 0);
    TImplScadaGroupItem* tool = Group(1);
    tool->GroupDefID = 2044;
    TImplScadaGroupItem* kind0 = Group(2, 0);
    kind0->GroupDefID = 2044;
    TImplScadaGroupItem* unknown = Group(3);
    unknown->GroupDefID = 999;
    handler->BindDefinitions(list);
    TScadaGroupImpl* made = tool->Implementation;
    EXPECT_NE(dynamic_cast<TZuzudEdirCalibrationTool*>(made), nullptr);
    EXPECT_EQ(kind0->Implementation, nullptr);
    EXPECT_EQ(unknown->Implementation, nullptr);
    handler->BindDefinitions(list);
    EXPECT_EQ(tool->Implementation, made); // kept across bindings
    EXPECT_EQ(made->GetGroupNumber(), 1);
    ClearGroupImplRegistry();
}

struct CountedObject : rtl::TObject {
    explicit CountedObject(int& n) : n(n) {}
    ~CountedObject() override { ++n; }
    int& n;
};

TEST(ScadaGroupImpl, DefaultsOwnedObjectsAndDamagedMark)
{
    int destroyed = 0;
    int beeps = 0;
    const auto previous = sys::SetBeepHook([&](unsigned, unsigned) { ++beeps; });
    {
        TScadaGroupImpl impl(nullptr, nullptr);
        EXPECT_EQ(impl.GetParNumber(0), -1);
        impl.AddParNumber(17);
        EXPECT_EQ(impl.GetParNumber(1), 17);
        EXPECT_EQ(impl.GetParNumber(2), -1);
        EXPECT_EQ(impl.GetParNumber(-1), -1);
        EXPECT_FALSE(impl.HasEditor());
        impl.Own(std::make_unique<CountedObject>(destroyed));
        impl.Own(std::make_unique<CountedObject>(destroyed));
    }
    EXPECT_EQ(destroyed, 2);
    EXPECT_EQ(beeps, 0);
    {
        TScadaGroupImpl damaged(nullptr, nullptr);
        damaged.Mark = 0;
    }
    EXPECT_EQ(beeps, 1);
    sys::SetBeepHook(previous);
}

} // namespace
