/*
 * Checks the repair requests of the panel in mode 3, in the long layout of protocol 144 and the
 * short one of protocol 143. Start gives one terminal a fixed set of groups, Choose picks a method
 * and a group, and Repair presses the button and returns the bytes sent. The expected numbers come
 * from those groups and from fake parameter definitions, which the code under test reads through
 * the installed definitions services. The protocol number may change between two requests, as the
 * layout follows its value at the moment of sending.
 */
#include "tests/sessionui/PanelFixtures.h"

#include "client/ScadaGroupsList.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/TimeUtils.h"
#include "model/KPTObject.h"
#include "model/ParValue3.h"
#include "protocol/PayloadBytes.h"
#include "demo/server/FakeNames.h"

#include <QFile>
#include <QFrame>
#include <QPushButton>

namespace {

// Definition records the fake services hand out by address; only the services read them.
struct FakeDef {
    TDefParameterFields Fields;
};
// The pointer only serves as a handle: ParameterFields casts it back to FakeDef, and nothing here
// reads it as a real TDefParameter. It stays valid as long as the FakeDef is not moved.
const TDefParameter* AsDef(const FakeDef& def) { return reinterpret_cast<const TDefParameter*>(&def); }

class FakeDefinitions : public TDefinitionsServices {
public:
    std::uint8_t TypedefToContentType(std::uint16_t) const override { return 22; }
    QString GetParCodeName(std::uint32_t) const override { return {}; }
    QString EnumItemText(std::uint16_t, std::uint16_t) const override { return {}; }
    QString EnumTextByName(const QString&, std::int32_t) const override { return {}; }
    QString BinaryBitsText(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return {}; }
    std::int32_t BinaryBitsCount(std::uint16_t, std::uint16_t, const std::vector<std::uint16_t>&) const override { return 1; }
    TDefParameterFields ParameterFields(const TDefParameter& def) const override
    {
        return reinterpret_cast<const FakeDef&>(def).Fields;
    }
    std::uint8_t GetContentType(const TDefParameter&) const override { return 22; }
    void GetDisplayFormatForUnit(const TDefParameter&, std::uint16_t, TValueDisplayFormat&) const override {}
    std::optional<double> UnitFactor(std::uint32_t) const override { return std::nullopt; }
};

// A group definition's parameters in list order; an unknown PN gives the record of ParID 0.
class FakeParameters : public IParameterList {
public:
    // Item and FindByPN hand out addresses inside this vector, and Add may reallocate it. All
    // parameters must therefore be added before the panel starts to use the list.
    std::vector<FakeDef> Defs;
    FakeDef Fallback;

    void Add(std::uint16_t pn, std::uint32_t parId, std::uint16_t typedefWord, std::uint32_t options)
    {
        FakeDef def;
        def.Fields.PN = pn;
        def.Fields.ParID = parId;
        def.Fields.Typedef = typedefWord;
        def.Fields.Options = options;
        Defs.push_back(def);
    }
    void SetFilter(std::uint32_t, std::uint32_t) override {}
    void Refresh() override {}
    std::int32_t Count() const override { return static_cast<std::int32_t>(Defs.size()); }
    const TDefParameter* Item(std::int32_t index) const override { return AsDef(Defs[static_cast<std::size_t>(index)]); }
    const TDefParameter* FindByParID(std::uint32_t) const override { return AsDef(Fallback); }
    // Never gives null: a PN that is not in the list yields Fallback, so a caller recognises a
    // missing parameter by ParID 0. With duplicate PNs the first one added wins.
    const TDefParameter* FindByPN(std::uint16_t pn) const override
    {
        for (const FakeDef& def : Defs)
            if (def.Fields.PN == pn)
                return AsDef(def);
        return AsDef(Fallback);
    }
};

constexpr std::uint16_t RepairedTerminal = 5;

class PanelRepair : public PanelFixture {
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        SetDefinitionsServices(&definitions);
    }
    void TearDown() override
    {
        // The base goes first, so that panel and session are gone before the services they may use
        // are withdrawn.
        PanelFixture::TearDown();
        SetDefinitionsServices(nullptr);
    }
    // Creates the group, or finds it when the id already exists, and sets its fields. The
    // session's list owns it. IndexWord is left alone; a test that wants a segment function sets
    // it afterwards.
    TScadaGroupItem* Group(std::uint32_t id, std::uint32_t definition, std::uint16_t instance, std::uint16_t offset)
    {
        TScadaGroupsList* list = session->ParametersClient->GetOrCreateTerminalGroups(RepairedTerminal);
        auto* group = static_cast<TScadaGroupItem*>(list->GetOrAddServerGroup(RepairedTerminal, id, 0));
        group->Kind = 1;
        group->GroupDefID = definition;
        group->InstanceNumber = instance;
        group->ParListOffset = offset;
        group->Name = QStringLiteral("Group %1").arg(id);
        return group;
    }
    // Terminal 5 with two well systems (instances 2 and 1) and the groups the methods look for.
    void Start(std::int32_t mode, std::uint16_t protocol)
    {
        Link();
        session->ServerInfo.ProtocolVersion = protocol;
        AddOnlineTerminal(RepairedTerminal);
        // Definitions 60 and 133 come in pairs: 500 with 501 for instance 2 at offset 4000, and
        // 510 with 511 for instance 1 at offset 3999. The other definitions occur once, so their
        // instance need not match the chosen well system.
        Group(500, 60, 2, 4000);
        Group(501, 133, 2, 4000)->DefParameters = &registration;
        Group(502, 51, 1, 0);
        Group(503, 909, 1, 0);
        Group(504, 410, 1, 0);
        Group(505, 921, 7, 0);
        Group(510, 60, 1, 3999);
        Group(511, 133, 1, 3999);
        // Gives each repair request an answer, so that a test can send several in a row.
        server.Reply('L', 18, Message('L', 0));
        MakeReady();
        Open(mode);
    }
    // Chooses the method with that code and the group list's entry `group`.
    void Choose(std::intptr_t code, int group)
    {
        const rtl::TStringList& items = panel->cboRepairMethods->Items();
        for (int i = 0; i < items.Count(); ++i)
            if (reinterpret_cast<std::intptr_t>(items.Objects(i)) == code)
                panel->cboRepairMethods->SetItemIndex(i);
        // Setting the index here is followed by an explicit call of the change handler. It must
        // run before the group is picked, because the group list depends on the method: well
        // systems for method 2, registration groups for method 1.
        panel->cboRepairMethodsChange();
        panel->cboWellSystems->SetItemIndex(group);
    }
    // Sends and returns the repair request's bytes (empty when nothing went out).
    QByteArray Repair()
    {
        // Tests press the button repeatedly, so the count before the click tells a new request
        // from the earlier ones.
        const std::size_t before = server.ReceivedWith('L', 18).size();
        panel->cmdRepairClick();
        if (!PumpFor([&] { return server.ReceivedWith('L', 18).size() > before; }, 5000))
            return {};
        return server.ReceivedWith('L', 18).back().payload;
    }
    static std::uint32_t U32At(const QByteArray& p, int offset)
    {
        // Offsets are not checked against the length, so a test asserts the payload's size, or at
        // least that it is not empty, before reading.
        return GetU32(reinterpret_cast<const std::uint8_t*>(p.constData()) + offset);
    }
    static std::uint16_t U16At(const QByteArray& p, int offset)
    {
        return GetU16(reinterpret_cast<const std::uint8_t*>(p.constData()) + offset);
    }

    FakeDefinitions definitions;
    FakeParameters registration;
};

TEST_F(PanelRepair, WellMethodsSendTheirGroupsInBothLayouts)
{
    struct Case {
        std::intptr_t method;
        std::uint32_t g51, g410;
    };
    // The last two columns are the group ids expected at offsets 42 and 58, with 0 where the
    // method sends none. Methods 3 and 9 name group 502, and only 9 also names 504; both are of
    // instance 1 although the chosen well system is of instance 2.
    const Case cases[] = {{2, 0, 0}, {3, 502, 0}, {4, 0, 0}, {5, 0, 0}, {9, 502, 504}};
    Start(3, 144);
    for (const std::uint16_t protocol : {144, 143}) {
        session->ServerInfo.ProtocolVersion = protocol;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(protocol) + " method " + std::to_string(c.method));
            Choose(c.method, 0); // the well system of instance 2, PN offset 4000
            EXPECT_FALSE(panel->panRepair2->isHidden());
            const QByteArray p = Repair();
            if (protocol == 144) {
                ASSERT_EQ(p.size(), 674);
                EXPECT_EQ(U32At(p, 6), RepairedTerminal);
                EXPECT_EQ(U32At(p, 26), std::uint32_t(c.method));
                EXPECT_EQ(p.mid(30, 4), QByteArray::fromHex("00010001")); // flow, temperatures, volumes, WK/KW
                EXPECT_EQ(U32At(p, 34), 500u);
                EXPECT_EQ(U32At(p, 38), 501u);
                EXPECT_EQ(U32At(p, 42), c.g51);
                EXPECT_EQ(U32At(p, 46), 0u);
                EXPECT_EQ(U32At(p, 58), c.g410);
            } else {
                ASSERT_EQ(p.size(), 112);
                EXPECT_EQ(U16At(p, 6), RepairedTerminal);
                // The method fills the low word and a 1 the high word, so method 9 reads as
                // 0x10009.
                EXPECT_EQ(U32At(p, 24), std::uint32_t(c.method) | 0x10000u);
                EXPECT_EQ(p.mid(28, 3), QByteArray::fromHex("000100"));
                // The short layout identifies the well system by its instance, where the long one
                // lists group ids.
                EXPECT_EQ(U32At(p, 31), 2u); // the instance
            }
        }
    }
}

TEST_F(PanelRepair, TheInstanceComesFromTheOffsetOrTheSegmentFunction)
{
    Start(3, 144);
    Choose(2, 1); // the well system of instance 1, PN offset 3999
    QByteArray p = Repair();
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(U32At(p, 34), 510u);
    EXPECT_EQ(U32At(p, 38), 511u);
    // A segment function gives index + 1: index 0 names instance 1 whatever the offset.
    TScadaGroupItem* well = session->ParametersClient->FindGroup(RepairedTerminal, 500);
    // The low word is the index and the high word the segment function. Index 0 gives instance 1,
    // so choosing well system 500 now sends 510, although its offset of 4000 alone would lead to
    // instance 2.
    well->IndexWord = 0x00030000;
    Choose(2, 0);
    p = Repair();
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(U32At(p, 34), 510u);
    // A missing group of a needed definition sends nothing.
    well->IndexWord = 0x00030004; // instance 5
    // Index 4 gives instance 5, for which Start made no group, so the request is held back as a
    // whole and not sent with a zero id.
    EXPECT_TRUE(Repair().isEmpty());
}

TEST_F(PanelRepair, EqualDatesSendNothing)
{
    Start(3, 144);
    Choose(2, 0);
    panel->calEnd->SetSelectedDate(panel->calStart->SelectedDate());
    EXPECT_TRUE(Repair().isEmpty());
    // Mode 3 shows the repair controls, not the export button.
    EXPECT_FALSE(panel->cmdRepair->isHidden());
    EXPECT_TRUE(panel->cmdGenerate->isHidden());
}

TEST_F(PanelRepair, RegistrationMethodsSendTheFlaggedParametersWithTheirFollowers)
{
    // A 32-bit registration at PN 100 and a 16-bit one at PN 200, then 23 more flagged ones.
    registration.Add(100, 1100, 0x02, 8);
    registration.Add(200, 1200, 0x00, 8);
    // Followers of the two registrations: PNs 101 to 112 have ParIDs 3101 to 3112, and PNs 201 to
    // 212 have 3201 to 3212. Option 0 keeps them from being registrations themselves.
    for (std::uint16_t k = 1; k <= 12; ++k) {
        registration.Add(100 + k, 3100 + k, 0, 0);
        registration.Add(200 + k, 3200 + k, 0, 0);
    }
    // PNs 300 to 322 are all flagged and adjacent, so each is a registration and also a follower
    // of the ones before it. With the two above this makes 25, more than one request holds.
    for (std::uint16_t k = 0; k < 23; ++k)
        registration.Add(300 + k, 4300 + k, 0, 8);
    for (const std::uint16_t protocol : {144, 143}) {
        SCOPED_TRACE(protocol);
        // Start runs for the first protocol only; the second pass reuses the same panel, session
        // and groups.
        if (protocol == 144)
            Start(3, 144);
        session->ServerInfo.ProtocolVersion = protocol;
        Choose(1, 0); // the registration group of instance 2
        EXPECT_TRUE(panel->panRepair2->isHidden());
        ASSERT_EQ(panel->cboWellSystems->Items().Count(), 2);
        const QByteArray p = Repair();
        if (protocol == 144) {
            // 34 bytes of header and 20 slots of 32 bytes make 674. A slot holds the group id, the
            // parameter and six followers, each 4 bytes.
            ASSERT_EQ(p.size(), 674);
            EXPECT_EQ(U32At(p, 26), 1u);
            EXPECT_EQ(U32At(p, 30), 20u); // 25 flagged, 20 sent
            // A 32-bit registration takes two PNs per value, so its followers are every second
            // one: 102, 104 up to 112. The 16-bit one steps by one: 201 to 206.
            const std::uint32_t first[8] = {501, 1100, 3102, 3104, 3106, 3108, 3110, 3112};
            const std::uint32_t second[8] = {501, 1200, 3201, 3202, 3203, 3204, 3205, 3206};
            for (int k = 0; k < 8; ++k) {
                EXPECT_EQ(U32At(p, 34 + 4 * k), first[k]) << k;
                EXPECT_EQ(U32At(p, 66 + 4 * k), second[k]) << k;
            }
            // The last slot starts at 34 + 32 * 19 = 642. After PNs 100 and 200, the twentieth
            // flagged parameter is the eighteenth of the run from 300, which is PN 317 with ParID
            // 4317.
            EXPECT_EQ(U32At(p, 34 + 32 * 19 + 4), 4317u); // the twentieth
            EXPECT_EQ(U32At(p, 34 + 32 * 19 + 8), 4318u);  // its first follower
            EXPECT_EQ(U32At(p, 34 + 32 * 19 + 28), 0u);    // PN 323 is no parameter
        } else {
            // 32 bytes of header and 20 entries of 4 bytes make 112. An entry is a word for the PN
            // and a word for the step, without the followers.
            ASSERT_EQ(p.size(), 112);
            EXPECT_EQ(U32At(p, 28), 20u);
            // PN 100 plus the group's offset of 4000; the step of 2 again marks the 32-bit
            // registration.
            EXPECT_EQ(U16At(p, 32), 4100); // PN + offset, step
            EXPECT_EQ(U16At(p, 34), 2);
            EXPECT_EQ(U16At(p, 36), 4200);
            EXPECT_EQ(U16At(p, 38), 1);
        }
    }
}

TEST_F(PanelRepair, WellRegistrationFromMetersNamesTheMetersByValue)
{
    Start(3, 144);
    bkv::parvalue::TParValue3 seven{};
    bkv::parvalue::TParValue3::create_from_double(22, 0, 0, &seven, 100, 1.0, 7.0);
    // The value 7 names an instance, not a group id: group 505 has definition 921 and instance 7,
    // so its id is what the request must carry at offset 50.
    session->ParametersClient->FindGroup(RepairedTerminal, 501)->Values->GetOrAddItem(111)->Value = seven;
    Choose(8, 0);
    const QByteArray p = Repair();
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(U32At(p, 26), 8u);
    EXPECT_EQ(U32At(p, 38), 501u); // the registration group of instance 2
    EXPECT_EQ(U32At(p, 50), 505u); // the meter parameter 111 names
    EXPECT_EQ(U32At(p, 54), 0u);   // parameter 112 holds no value: still sent
}

} // namespace
