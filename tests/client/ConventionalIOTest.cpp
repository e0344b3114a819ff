#include "client/ParameterInfoList.h"
#include "client/ParsValueEditHook.h"
#include "client/ZuzudEdirConventional.h"
#include "foundation/GarbageCollector.h"
#include "tests/client/GroupImplFixtures.h"

using bkv::parvalue::TParValue3;
using fake::Message;

namespace {

constexpr std::uint16_t VariantType = bkv::parvalue::pvst_variant;

TParValue3 Variant(std::uint16_t quantity, double x)
{
    TParValue3 v{};
    TParValue3::create_variant(quantity, 1000, &v, x);
    return v;
}

// Inputs of group definition 1051 on terminal 4 (instances 1 and 2 share segment function
// 0x0C00, instance 3 has another), the generic measurement they link to, and the value editor's
// stand-in.
class ConventionalIO : public GroupSessionFixture {
protected:
    // Null until Start fills them, so a test has to call Start before it uses a group or impl.
    TScadaGroupsList* list = nullptr;
    TScadaGroupItem* in1 = nullptr;
    TScadaGroupItem* in2 = nullptr;
    TScadaGroupItem* other = nullptr;
    TScadaGroupItem* measure = nullptr;
    TScadaGroupImplEx* impl = nullptr;
    TParameterInfoList selection;
    // What the editor does: the value it enters and its apply result.
    TParsValueEditResult editorAnswer{0, 1};
    // Handed to the edit only while editorAnswer.Refusal is 0; on a refusal the value stays as the
    // editor received it.
    TParValue3 entered{};
    int editorRuns = 0;

    void Start()
    {
        OpenSession(146);
        // Definitions go in before the groups, because Group fetches DefParameters at once and the
        // implementation is built on in1. Parameters 12 and 13 become the low and high pair, and 5
        // is a parameter outside it.
        for (std::uint32_t parId : {12u, 13u})
            db.AddParameter(1051, parId, std::uint16_t(parId), VariantType);
        db.AddParameter(1051, 5, 5, 22);
        // The EnumID of the reference names the linked definition: 807 is read back as
        // LinkedGroupDefId, and its variant parameter 7 as LinkedDisplayParID.
        db.AddParameter(1051, 17, 17, bkv::parvalue::pvst_reference).Fields.EnumID = 807;
        db.AddParameter(807, 7, 7, VariantType);
        list = Parameters().GetOrCreateTerminalGroups(4);
        // The segment function is the upper half of the index word: 0x0C000000 and 0x0C000001 both
        // give 0x0C00, while 0x0D000000 gives 0x0D00.
        in1 = Group(10, 1051, 1, 0x0C000000);
        in2 = Group(11, 1051, 2, 0x0C000001);
        other = Group(12, 1051, 3, 0x0D000000);
        measure = Group(13, 807, 1, 0x0A000000);
        impl = new TZuzudEdirConventionalIOin(session.get(), in1);
        in1->Implementation = impl;
        GarbageAddRef(impl);
        SetParsValueEditRun([this](TParValue3& value, TParameterInfoList&, TScadaConnection*,
                                   const TParsValueEditOptions& options) {
            ++editorRuns;
            EXPECT_TRUE(options.SendChanges && options.ReasonAndHistory);
            if (editorAnswer.Refusal == 0)
                value = entered;
            return editorAnswer;
        });
        server.Reply('P', 17, Message('P', 13, Zeros(4)));
    }
    void TearDown() override
    {
        // The hook captured this fixture, so it is emptied before the fixture goes; otherwise it
        // would keep a dangling pointer.
        SetParsValueEditRun({});
        GroupSessionFixture::TearDown();
    }
    TScadaGroupItem* Group(std::uint32_t id, std::uint32_t def, std::uint16_t instance, std::uint32_t indexWord)
    {
        auto* g = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(4, id, 0));
        g->Kind = 1;
        g->GroupDefID = def;
        g->InstanceNumber = instance;
        g->IndexWord = indexWord;
        g->DefParameters = Parameters().GetDefinitionParameters(def, 0);
        return g;
    }
    void Select(std::initializer_list<std::pair<TScadaGroupItem*, std::uint32_t>> entries)
    {
        // Starting from an empty list makes a second Select replace the first selection instead of
        // extending it.
        selection = TParameterInfoList();
        for (const auto& [group, parId] : entries)
            selection.Add(group, group->GetDefParameter(parId));
    }
    void Store(TScadaGroupItem* g, std::uint32_t parId, const TParValue3& v)
    {
        // Both times are the same constant, so only the receive order marks a later Store of a
        // parameter as newer.
        StoreParValue(*g->Values, parId, v, {45000, 45000, NextReceiveOrder()});
    }
    QString Meta(std::uint32_t def, std::uint32_t parId, std::uint16_t instance, const QString& name)
    {
        return Session().MetaData->GetProperty(4, def, parId, instance, name);
    }
    // The comment and the (group, ParID) entries of the change sets sent so far.
    std::vector<std::pair<QString, std::vector<std::pair<std::int32_t, std::uint32_t>>>> ChangeSets()
    {
        // Decodes all matching frames again on each call, so the result is cumulative: an
        // unchanged size after a second edit means that edit sent nothing.
        std::vector<std::pair<QString, std::vector<std::pair<std::int32_t, std::uint32_t>>>> sets;
        for (const fake::Frame& f : server.ReceivedWith('P', 17)) {
            TKPTObject tree;
            tree.LoadFromBytes(f.stream);
            QString comment;
            tree.GetChildString(100, comment);
            std::vector<std::pair<std::int32_t, std::uint32_t>> entries;
            const TKPTNode* terminal = tree.FindChild(1);
            // Child 1 holds one node per group with the group id as its value, and below it one
            // node per parameter whose data starts with the ParID. A frame without child 1 still
            // counts as a set, with no entries.
            for (int g = 0; terminal && g < terminal->Children().Count(); ++g) {
                const TKPTNode* group = terminal->Children()[g];
                for (int v = 0; v < group->Children().Count(); ++v)
                    entries.emplace_back(group->AsInt32(), GetU32(group->Children()[v]->Data()));
            }
            sets.emplace_back(comment, entries);
        }
        return sets;
    }
};

TEST_F(ConventionalIO, ConfigurationFollowsTheLinkDefinition)
{
    Start();
    EXPECT_EQ(impl->LowParID, 12);
    EXPECT_EQ(impl->HighParID, 13);
    EXPECT_EQ(impl->LinkParID, 17);
    EXPECT_EQ(impl->LinkedGroupDefId, 807);
    EXPECT_EQ(impl->LinkedDisplayParID, 7);

    TZuzudEdirConventionalIOout out(session.get(), other); // ParID 15 is unknown to definition 1051
    EXPECT_EQ(out.LowParID, 9);
    EXPECT_EQ(out.HighParID, 11);
    EXPECT_EQ(out.LinkParID, 15);
    // Without a link parameter there is no definition to follow, so both linked fields are -1,
    // while the three ParIDs are still set.
    EXPECT_EQ(out.LinkedGroupDefId, -1);
    EXPECT_EQ(out.LinkedDisplayParID, -1);
}

// The cases pin three results: 0 claims the selection, 1 means a pair parameter was met but
// something else rules the edit out, and 2 means no pair parameter was reached.
TEST_F(ConventionalIO, CheckMultiEditClaimsOnlyOneWritablePairParameterOfOneSegmentFunction)
{
    Start();
    struct Case {
        std::vector<std::pair<TScadaGroupItem*, std::uint32_t>> entries;
        bool secondWritable;
        std::int32_t expected;
    };
    const Case cases[] = {
        {{}, true, 2},
        {{{in1, 13}, {in2, 13}}, true, 0},
        {{{in1, 13}, {in2, 13}, {in1, 12}}, true, 1},
        {{{in1, 5}}, true, 2},
        {{{in1, 5}, {in1, 13}}, true, 1},
        {{{in1, 13}, {other, 13}}, true, 1},
        {{{in1, 13}, {in2, 13}}, false, 1},  // stopped at an unwritable parameter after the pair
        {{{in2, 13}, {in1, 13}}, false, 2},  // stopped before any pair parameter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(&c - cases);
        selection = TParameterInfoList();
        for (const auto& [group, parId] : c.entries)
            selection.Add(group, group->GetDefParameter(parId));
        // With secondWritable false only in1 can be written, so the order decides: in1 first gives
        // 1, in2 first gives 2.
        Session().Writable = [&](TImplScadaGroupItem* g, const TDefParameter*) { return c.secondWritable || g == in1; };
        EXPECT_EQ(impl->CheckMultiEdit(selection), c.expected);
    }
}

TEST_F(ConventionalIO, AQuantityChangeBringsTheOtherParameterAlongInOneSet)
{
    Start();
    Store(in1, 12, Variant(5, 20));
    Store(in1, 13, Variant(5, 100));
    Store(in2, 13, Variant(7, 50)); // already in the new quantity: sent as it is
    Select({{in1, 12}, {in2, 12}});
    entered = Variant(7, 3);
    EXPECT_TRUE(impl->EditParameters(selection));
    ASSERT_EQ(ChangeSets().size(), 1u);
    // Only the partner 13 of each selected group is listed; the edited parameter 12 is not part of
    // this set.
    const std::vector<std::pair<std::int32_t, std::uint32_t>> entries = {{10, 13}, {11, 13}};
    EXPECT_EQ(ChangeSets()[0].first, QStringLiteral("Sync Quantity"));
    EXPECT_EQ(ChangeSets()[0].second, entries);
    // Only the quantity moves, from 5 to 7; the number 100 is neither converted nor replaced by
    // the entered 3.
    const TParValue3 upper = in1->GetParValue(13);
    EXPECT_EQ(bkv::parvalue::QuantityOf(&upper), 7);
    EXPECT_EQ(TParValue3::as_double(&upper), 100);

    // The quantity stays and only the value changed: nothing more is sent.
    entered = Variant(5, 4);
    // Parameter 13 holds quantity 7 by now, yet nothing is sent: what counts is that 12 goes from
    // 5 to 5, not that the pair agrees.
    Store(in1, 12, Variant(5, 20));
    EXPECT_TRUE(impl->EditParameters(selection));
    EXPECT_EQ(ChangeSets().size(), 1u);
}

TEST_F(ConventionalIO, AnEnumeratedQuantityCopiesMetaDataAndSetsTheBound)
{
    Start();
    // The record supplies the bounds: 3 ends up in the lower parameter and 9 in the upper one.
    db.Enums[QStringLiteral("PE_STEPS")] = TEnumRecord{3, 9};
    Store(in1, 12, Variant(5, 20));
    Store(in1, 13, Variant(5, 100));
    Store(in2, 12, Variant(5, 20));
    Store(in2, 13, Variant(5, 80));
    TParValue3 link{};
    // The link points at instance 1 of definition 807, the group in measure, which is why its
    // parameter 7 is expected to receive the metadata too.
    TParValue3::create_reference(1, 1000, &link, false);
    Store(in1, 17, link);
    ASSERT_TRUE(Session().MetaData->SetProperty(4, 1051, 12, 1, QStringLiteral("UnitType"), QStringLiteral("2")));
    ASSERT_TRUE(Session().MetaData->SetProperty(4, 1051, 12, 1, QStringLiteral("EnumName"), QStringLiteral("PE_STEPS")));
    Select({{in1, 12}, {in2, 12}});
    entered = Variant(59, 4);
    editorAnswer = {0, 2};
    EXPECT_TRUE(impl->EditParameters(selection));

    for (const auto& [def, parId, instance] : {std::tuple{1051u, 13u, 1}, {1051u, 13u, 2}, {807u, 7u, 1}}) {
        // Gives 105113 for both groups of definition 1051 and 80707 for the linked one; the
        // instance is not part of the number.
        SCOPED_TRACE(def * 100 + parId);
        EXPECT_EQ(Meta(def, parId, std::uint16_t(instance), QStringLiteral("UnitType")), QStringLiteral("2"));
        EXPECT_EQ(Meta(def, parId, std::uint16_t(instance), QStringLiteral("EnumName")), QStringLiteral("PE_STEPS"));
    }
    ASSERT_EQ(ChangeSets().size(), 1u);
    EXPECT_EQ(ChangeSets()[0].first, QStringLiteral("Sync Quantity + set min/max"));
    for (TScadaGroupItem* g : {in1, in2}) {
        const TParValue3 upper = g->GetParValue(13);
        EXPECT_EQ(TParValue3::as_double(&upper), 9);
        EXPECT_EQ(bkv::parvalue::QuantityOf(&upper), 59);
    }

    // From the upper parameter the lower one goes to the first item.
    ASSERT_TRUE(Session().MetaData->SetProperty(4, 1051, 13, 1, QStringLiteral("EnumName"), QStringLiteral("PE_STEPS")));
    // The editor's answer carries over from above. Parameter 13 already has quantity 59, so the
    // bound is set although the edited quantity stays the same.
    Select({{in1, 13}});
    EXPECT_TRUE(impl->EditParameters(selection));
    const TParValue3 lower = in1->GetParValue(12);
    EXPECT_EQ(TParValue3::as_double(&lower), 3);
}

TEST_F(ConventionalIO, AnEditorThatCannotOpenIsReportedAndEndsTheEdit)
{
    Start();
    Store(in1, 12, Variant(5, 20));
    Select({{in1, 12}});
    // Any refusal other than 0 keeps entered out of the edit. EditParameters still returns true,
    // since the edit was dealt with by the popup.
    editorAnswer = {8, 0};
    EXPECT_TRUE(impl->EditParameters(selection));
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_EQ(core.Popups[0], (FakeCore::Popup{QStringLiteral("Update of the parameter is not allowed"), 3}));
    EXPECT_TRUE(ChangeSets().empty());
    // An empty selection returns false before the editor is opened, so editorRuns stays at 1.
    selection = TParameterInfoList();
    EXPECT_FALSE(impl->EditParameters(selection));
    EXPECT_EQ(editorRuns, 1);
}

} // namespace
