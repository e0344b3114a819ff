/*
 * Checks the entries that a session builds on top of its terminal and device records: their
 * problem bits, glyphs and tree of boards and buses, and which terminals a user may see. Terminal
 * and device records are put into the replica, and the session's Terminals list follows them when
 * an update ends. Entries are reference counted and refer to records they do not own, so several
 * tests hold a reference to look at an entry after it has left the tree. The last tests derive the
 * devices of older terminals from kernel parameters.
 */
#include "tests/client/SessionFixtures.h"

#include "client/AclsList.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/RemoteGraphicObject.h"
#include "client/ClientAlarmsEx.h"
#include "client/SitesList.h"
#include "client/UserGroupsList.h"
#include "client/VuskClientCanTerminals.h"
#include "tests/client/ParameterFixtures.h"

namespace {

// The session shared by these tests, together with definitions that know application 32 in one
// version.
class TerminalEntries : public SessionFixture {
protected:
    FakeParameterDefinitions definitions;

    void SetUp() override
    {
        definitions.FallbackVersion.Word = TExBaseDevice::DefaultAppVersion;
        // Same application and version as the defaults of Terminal below, so a terminal made
        // without further arguments has a known application.
        definitions.AddApplication(32, {0x01140000});
        session = NewSession(146);
    }
    TVuskClientCanTerminals& Replica() { return *TVuskClientCanTerminals::Of(session.get()); }
    // Adds a terminal to the session's replica and sets its state. Word2 holds the application
    // type; a test passes another type or version to provoke a problem.
    TTerminalDeviceData* Terminal(std::uint16_t number, bool online, std::uint16_t appType = 32,
                                  std::uint32_t version = 0x01140000)
    {
        TTerminalDeviceData* t = AddTerminal(Replica(), number);
        t->Online = online;
        t->Word2 = appType;
        t->Version = version;
        return t;
    }
};

// Application 0 with version 0 sets bits 0 to 3 and no others, which the count of 4 confirms.
TEST_F(TerminalEntries, ANewEntryWithoutApplicationHasEveryProblemBit)
{
    TTerminalDeviceData* data = Terminal(1, true, 0, 0);
    TExTerminalDevice entry(data);
    EXPECT_TRUE(entry.Problems.test(0));
    EXPECT_TRUE(entry.Problems.test(1));
    EXPECT_TRUE(entry.Problems.test(2));
    EXPECT_TRUE(entry.Problems.test(3));
    EXPECT_EQ(entry.Problems.count(), 4u);

    // Already at the fallback application and its version: nothing to resolve.
    data->Version = TExBaseDevice::DefaultAppVersion;
    TExTerminalDevice same(data);
    EXPECT_FALSE(same.Problems.test(2));
}

// An unknown application, such as 77, adds the exclamation mark to an online terminal. An offline
// one has it in mode 0 but not in mode 1, where being offline is no problem. Each glyph has its
// own offset, in steps of 48.
TEST_F(TerminalEntries, TheTerminalGlyphFollowsStateAndProblems)
{
    struct Case {
        bool online;
        std::uint16_t appType;
        std::uint16_t mode;
        const char* glyph;
        int offset;
    };
    for (const Case c : {Case{true, 32, 0, "TERMINAL_ON", 0}, Case{true, 77, 0, "TERMINAL_ON_EXCLA", 96},
                         Case{false, 32, 0, "TERMINAL_OFF_EXCLA", 144}, Case{false, 32, 1, "TERMINAL_OFF", 48}}) {
        SCOPED_TRACE(c.glyph);
        TTerminalDeviceData* data = Terminal(static_cast<std::uint16_t>(10 + c.appType + c.mode + c.online), c.online,
                                             c.appType);
        // Set before the entry is built, as the glyph is read from the new entry without a further
        // update.
        data->Property = c.mode;
        TExTerminalDevice entry(data);
        EXPECT_EQ(entry.Glyph, c.glyph);
        EXPECT_EQ(entry.GlyphOffset, c.offset);
    }
}

// The low byte of a bus address names its board: 0x0301 belongs to board 0xFF01, and 0x0405 would
// need 0xFF05, which is not there.
TEST_F(TerminalEntries, DevicesAreSyncedIntoBoardsAndBusesAndFoundByAddress)
{
    TTerminalDeviceData* data = Terminal(1, true);
    TDeviceData* board1 = AddDevice(*data, 0xFF01, 20);
    AddDevice(*data, 0xFF02, 21);
    TDeviceData* bus = AddDevice(*data, 0x0301, 22);
    AddDevice(*data, 0x0405, 23); // its board FF05 is missing
    TExTerminalDevice entry(data);
    rtl::TList flat;
    for (int i = 0; i < data->Devices->Count(); ++i)
        flat.Add(data->Devices->Get(i));
    // Takes the devices it can place out of the list passed in. Of the four, two boards and one
    // bus are placed, and the orphan remains.
    entry.SyncSubDevices(flat);
    ASSERT_EQ(entry.SubDevices->Count(), 2);
    TExBaseDevice* first = entry.GetSubDevice(0);
    EXPECT_EQ(first->GetData(), board1);
    EXPECT_EQ(first->Glyph, "TREEVIEW_BOARD");
    EXPECT_EQ(first->GlyphOffset, 192);
    ASSERT_EQ(first->SubDevices->Count(), 1);
    EXPECT_EQ(first->GetSubDevice(0)->GetData(), bus);
    EXPECT_EQ(entry.FindByAddress(0x0301), first->GetSubDevice(0));
    EXPECT_EQ(entry.FindByAddress(0x0405), nullptr);
    EXPECT_EQ(flat.Count(), 1); // only the orphan is left

    // Again without the second board: the first board's entry stays, the second one goes. A page
    // still counting on the entry finds no data: the replica frees the board's record.
    TExBaseDevice* second = entry.GetSubDevice(1);
    // Without this reference the entry could be freed when its board leaves, and the check of its
    // data below would read freed memory.
    second->AddRef();
    rtl::TList again;
    again.Add(board1);
    again.Add(bus);
    // The first board must keep its entry object and not get a new one, since others may hold a
    // pointer to it.
    entry.SyncSubDevices(again);
    ASSERT_EQ(entry.SubDevices->Count(), 1);
    EXPECT_EQ(entry.GetSubDevice(0), first);
    EXPECT_EQ(second->GetData(), nullptr);
    second->Release();

    // A board that leaves takes the entries below it along, and they forget their data too.
    TExBaseDevice* below = first->GetSubDevice(0);
    // Both entries need a reference of their own, because the one below leaves together with its
    // board.
    first->AddRef();
    below->AddRef();
    rtl::TList none;
    entry.SyncSubDevices(none);
    EXPECT_EQ(entry.SubDevices->Count(), 0);
    EXPECT_EQ(first->GetData(), nullptr);
    EXPECT_EQ(below->GetData(), nullptr);
    below->Release();
    first->Release();
}

// The rebuild is done when the update of the replica ends, so adding and deleting within it shows
// up in one step.
TEST_F(TerminalEntries, RebuildsKeepTheEntriesOfTerminalsThatStay)
{
    Replica().BeginUpdate();
    Terminal(1, true);
    Terminal(2, true);
    Replica().EndUpdate();
    ASSERT_TRUE(session->Terminals->Valid);
    ASSERT_EQ(session->Terminals->Count(), 2);
    TExTerminalDevice* kept = session->Terminals->FindByID(1);
    ASSERT_NE(kept, nullptr);
    // The reference keeps the entry's memory in use. Otherwise a newly made entry could get the
    // same address, and the comparison below would prove nothing.
    kept->AddRef();

    Replica().BeginUpdate();
    // A terminal is listed under the key made of its number and TerminalAddress; the key is looked
    // up first because Delete wants an index.
    Replica().Delete(Replica().IndexOf(Replica().FindByID(DeviceKey(2, TerminalAddress))));
    Terminal(3, false);
    Replica().EndUpdate();
    EXPECT_EQ(session->Terminals->Count(), 2);
    EXPECT_EQ(session->Terminals->FindByID(1), kept);
    EXPECT_EQ(session->Terminals->FindByID(2), nullptr);
    EXPECT_NE(session->Terminals->FindByID(3), nullptr);
    EXPECT_EQ(session->Terminals->GetTerminalSiteID(3), 1u);
    EXPECT_EQ(session->Terminals->CountTerminalsOfSite(1), 2);
    kept->Release();
}

// Changes to a terminal's device list reach the entry tree and the type lookup once that list's
// own update ends. An address without a device gives 0xFFFF as its type.
TEST_F(TerminalEntries, DeviceListsBuildTheTreesAndAreAnnounced)
{
    TTerminalDeviceData* data = Terminal(1, true);
    ASSERT_NE(session->Terminals->FindByID(1), nullptr);
    data->Devices->BeginUpdate();
    AddDevice(*data, 0xFF01, 20);
    data->Devices->EndUpdate();
    EXPECT_EQ(session->Terminals->FindByID(1)->SubDevices->Count(), 1);
    EXPECT_EQ(session->FindDeviceType(1, 0xFF01), std::optional<std::uint16_t>(20));
    EXPECT_EQ(GetDeviceTypeOf(session.get(), 1, 0xFF09), 0xFFFF);
    // At least one, since the number of announcements is not laid down here.
    EXPECT_GE(CountEvents(2, 7, 1), 1);
}

// The tree has a node for each terminal, below it one for each device address, and there a string
// 2 with the name and a string 3 with the note.
TEST_F(TerminalEntries, TheDeviceDataTreeNamesDevicesAndKeepsNotes)
{
    TTerminalDeviceData* data = Terminal(1, true);
    data->Devices->BeginUpdate();
    AddDevice(*data, 0xFF01, 20);
    AddDevice(*data, 0x0301, 22);
    data->Devices->EndUpdate();
    TKPTObject tree;
    TKPTNode* terminal = tree.AddInt16(1, 1);
    // 0xFF01 does not fit a signed 16-bit number; the cast keeps the bits and stores it as -255.
    TKPTNode* board = terminal->AddInt16(1, static_cast<std::int16_t>(0xFF01));
    board->AddString(2, QStringLiteral("Board A"));
    board->AddString(3, QStringLiteral("left wall"));
    terminal->AddInt16(1, static_cast<std::int16_t>(0x0301))->AddString(2, QStringLiteral("Sensor"));
    // Neither this device nor terminal 44 below exists. Both have to be skipped without disturbing
    // the names of the others.
    terminal->AddInt16(1, static_cast<std::int16_t>(0x0909))->AddString(2, QStringLiteral("nowhere"));
    tree.AddInt16(1, 44)->AddInt16(1, 1);
    TRemoteKPTObject& blob = *session->Terminals->DeviceDataBlob;
    // The bytes are put straight into the buffer, which tells nobody, so Changed has to be called
    // for the names to be read.
    blob.Content().buffer() = tree.SaveToBytes();
    blob.Changed();
    TExTerminalDevice* entry = session->Terminals->FindByID(1);
    EXPECT_EQ(entry->FindByAddress(0xFF01)->GetData()->Name, "Board A");
    EXPECT_EQ(entry->FindByAddress(0xFF01)->Note, "left wall");
    EXPECT_EQ(entry->FindByAddress(0x0301)->GetData()->Name, "Sensor");
}

// Access to terminals: the user, the access lists, the sites and the local site filter.
class TerminalAccess : public TerminalEntries {
protected:
    TScadaUserInfo user;

    void SetUp() override
    {
        TerminalEntries::SetUp();
        user.UserID = 5;
        user.UserName = QStringLiteral("ann");
        user.Level = user.MaxLevel = 20;
        host.LocalLevel = 20;
    }
    // The user is a member of this class and is destroyed before the session in the base class, so
    // the session must let go of it here.
    void TearDown() override { session->Session = nullptr; }
    // Adds an access entry for an object. The kind is 'U' for a user or 'G' for a group, and the
    // masks hold the rights granted and denied as bits.
    void Acl(std::uint32_t object, char kind, std::uint32_t subject, std::uint32_t allow, std::uint32_t deny)
    {
        auto* entry = new TAclRecord();
        // Counts up with the list, so entries added one after another get different IDs.
        entry->ID = 100 + session->Tables->Acls->Count();
        entry->Object = object;
        entry->SubjectKind = kind;
        entry->Subject = subject;
        entry->AllowMask = allow;
        entry->DenyMask = deny;
        session->Tables->Acls->Add(static_cast<rtl::TObject*>(entry));
    }
    // The object ID is what access entries refer to; the site's own ID is what a terminal carries
    // in Tag8Value.
    void Site(std::int32_t id, const QString& name, std::uint32_t object)
    {
        auto* site = new TSiteRecord();
        site->ID = id;
        site->Name = name;
        site->ObjectID = object;
        session->Tables->Sites->Add(static_cast<rtl::TObject*>(site));
    }
    bool Allowed(std::uint32_t terminal) { return session->Terminals->IsTerminalAllowed(terminal); }
};

// Protocol 145 has no access check, even if a login is required. From 146 on a missing user sees
// nothing on a server that requires a login, and everything on one that does not.
TEST_F(TerminalAccess, OldServersAndOpenServersWithoutAUserShowEverything)
{
    TTerminalDeviceData* t = Terminal(1, true);
    t->Tag6Value = 900;
    session->ServerInfo.ProtocolVersion = 145;
    session->ServerInfo.LoginRequired = true;
    EXPECT_TRUE(Allowed(1));
    session->ServerInfo.ProtocolVersion = 146;
    EXPECT_FALSE(Allowed(1));
    session->ServerInfo.LoginRequired = false;
    EXPECT_TRUE(Allowed(1));
    EXPECT_EQ(session->Terminals->FindAllowedByID(1), session->Terminals->FindByID(1));
}

// User 5 gets right 1 through group 40 and then loses it by an entry of his own. With the account
// flag and level 30 set, the same denial no longer counts.
TEST_F(TerminalAccess, AUsersDenyWinsOverAGroupsAllowAndAllRightsPassEverything)
{
    Terminal(1, true)->Tag6Value = 900;
    auto* group = new TUserGroupRecord(session->Tables->UserGroups.get());
    group->ID = 40;
    group->AddMember('U', 5);
    session->Tables->UserGroups->Add(static_cast<rtl::TObject*>(group));
    Acl(900, 'G', 40, 1, 0);
    session->Session = &user;
    EXPECT_TRUE(Allowed(1));
    Acl(900, 'U', 5, 0, 1);
    EXPECT_FALSE(Allowed(1));
    user.AccountFlags = 1;
    user.Level = user.MaxLevel = 30;
    EXPECT_TRUE(Allowed(1));
}

// A terminal without an object or site falls back to the default list. While that has no entries
// it grants right 1 but not right 2; an entry for object 2000000000 changes it, here with a
// denial.
TEST_F(TerminalAccess, TheDefaultListGrantsReadingToEverybody)
{
    Terminal(1, true)->Tag8Value = 0;
    session->Session = &user;
    EXPECT_TRUE(Allowed(1));
    EXPECT_TRUE(HasAclRight(*session, 0, 1));
    EXPECT_FALSE(HasAclRight(*session, 0, 2));
    Acl(2000000000u, 'U', 5, 0, 1);
    EXPECT_FALSE(Allowed(1));
}

TEST_F(TerminalAccess, TheLocalSiteFilterDecidesForTheAnonymousUserOnly)
{
    Site(3, QStringLiteral("North Hall"), 700);
    Site(4, QStringLiteral("South"), 701);
    Terminal(1, true)->Tag8Value = 3;
    Terminal(2, true)->Tag8Value = 4;
    // Compared without regard to case and outer blanks, so this matches the site "North Hall".
    host.Xml[QStringLiteral("Server/OnlySite")] = QStringLiteral("  north HALL \t");
    TScadaUserInfo anonymous;
    session->Session = &anonymous;
    EXPECT_TRUE(Allowed(1));
    EXPECT_FALSE(Allowed(2));

    // The result turns round: site 4 has an entry that admits user 5, while site 3 has none and
    // stays closed, although the filter names it.
    session->Session = &user; // judged by the site's access list instead
    Acl(701, 'U', 5, 1, 0);
    EXPECT_FALSE(Allowed(1));
    EXPECT_TRUE(Allowed(2));
}

// The status bar's alarm indicator reads the alarm list, as the alarm screen does: the terminals'
// alarm flags need not have come.
TEST_F(TerminalAccess, TheAlarmIndicatorSeesTheListedAlarmsOfTerminalsTheUserMaySee)
{
    Terminal(1, true)->Tag6Value = 900; // closed to the user by its access list
    Terminal(2, true);
    Acl(900, 'U', 5, 0, 1);
    session->Session = &user;
    ASSERT_NE(session->AlarmsClient, nullptr);
    TScadaClientAlarms& alarms = *session->AlarmsClient;
    std::int32_t nextID = 1;
    // Puts one alarm into the client's list; the running ID keeps the alarms distinct.
    const auto add = [&](std::uint32_t terminal, std::uint8_t level, bool cleared) {
        auto* alarm = new TAlarmExItem;
        alarm->ID = nextID++;
        alarm->TerminalID = terminal;
        alarm->Level = level;
        alarm->SetFlag(TAlarmItem::FlagCleared, cleared);
        alarms.InsertSorted(static_cast<rtl::TObject*>(alarm));
    };
    const TTerminalsList& terminals = *session->Terminals;
    EXPECT_FALSE(terminals.AnyAllowedTerminalAlarmed(&alarms));
    // Each of the four alarms fails for one reason alone, in the order of the message below. The
    // first would count if its terminal were visible, the last if it were not cleared.
    add(1, 7, false);
    add(7, 7, false); // a terminal the list does not hold
    add(2, TAlarmItem::NotificationLevel, false);
    add(2, 7, true);
    EXPECT_FALSE(terminals.AnyAllowedTerminalAlarmed(&alarms))
        << "hidden terminal, unknown terminal, a notification, a cleared alarm";
    add(2, 6, false);
    EXPECT_TRUE(terminals.AnyAllowedTerminalAlarmed(&alarms)) << "without any flag of the terminal";
    // Without an alarm list the answer is no, so a caller need not check for null first.
    EXPECT_FALSE(terminals.AnyAllowedTerminalAlarmed(nullptr));
}

} // namespace

namespace {

// An older terminal whose kernel group (definition 10, instance 1) carries its device list.
class LegacyDevices : public TerminalEntries {
protected:
    TTerminalDeviceData* terminal = nullptr;

    void SetUp() override
    {
        TerminalEntries::SetUp();
        terminal = Terminal(1, true);
        terminal->FirmwareVersion = 0x01900000; // kernel 4.00 below the table: set per case
        TKPTObject tables;
        // Describes group 100 of terminal 1 as an instance of definition 10.
        AddGroupRecord(*tables.AddInt32(1, 1), {.id = 100, .def = 10});
        session->ParametersClient->OnGroupTables(session.get(),
                                                 MakeMessage(fake::Message('P', 14, Zeros(4)), &tables).get(), 0);
        // Can be set only now, because the group exists only after the tables have been handed
        // over.
        Kernel()->InstanceNumber = 1;
    }
    TImplScadaGroupItem* Kernel() { return session->ParametersClient->GetTerminalGroups(1)->FindGroup(100); }
    // Sets kernel parameters (16-bit numbers and values).
    void Values(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& values)
    {
        std::vector<ValueNodeSpec> nodes;
        for (const auto& [id, value] : values)
            nodes.push_back({0, fake::U16(id) + fake::U16(value)});
        TKPTObject tree;
        AddValueGroup(*tree.AddInt16(1, 1), 100, nodes);
        session->ParametersClient->OnParValues(session.get(), MakeMessage(PacketHeader(14, 1), &tree).get());
    }
};

// Parameters 244 to 246 pair up with 372 to 374, one pair for each address from FF00 on. Equal
// types (20 and 20) make the device online. If they differ, the second one counts when it is not
// 0: 20 and 21 give type 21, 20 and 0 give type 20, both offline.
TEST_F(LegacyDevices, ConfiguredAndDetectedTypesMakeTheDevices)
{
    // The kernel version is in the high word; 399 is just below 4.00, so the devices come from the
    // parameters.
    terminal->FirmwareVersion = 399u << 16;
    ASSERT_NE(Kernel(), nullptr);
    Values({{239, 3}, {244, 20}, {372, 20}, {245, 20}, {373, 21}, {246, 20}, {374, 0}});
    session->Terminals->UpdateTerminalFromParameters(1);
    ASSERT_EQ(terminal->Devices->Count(), 3);
    struct Expected {
        std::uint16_t address, type;
        bool online;
    };
    const Expected expected[] = {{0xFF00, 20, true}, {0xFF01, 21, false}, {0xFF02, 20, false}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.address);
        auto* device = static_cast<TDeviceData*>(terminal->Devices->FindByID(DeviceKey(1, e.address)));
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->DeviceType, e.type);
        EXPECT_EQ(device->Online, e.online);
    }
    // The entries follow the device list.
    EXPECT_EQ(session->Terminals->FindByID(1)->SubDevices->Count(), 3);
}

// The device parameters are present, yet neither version makes devices of them. At 401 the
// application version stays as it was too; at 402 the value 7 of parameter 10 becomes its low
// word, so 0x01140000 turns into 0x01140007.
TEST_F(LegacyDevices, NewerKernelsTakeOnlyTheBuild)
{
    Values({{239, 1}, {244, 20}, {10, 7}});
    terminal->FirmwareVersion = 401u << 16;
    session->Terminals->UpdateTerminalFromParameters(1);
    EXPECT_EQ(terminal->Version, 0x01140000u);
    EXPECT_EQ(terminal->Devices->Count(), 0);
    terminal->FirmwareVersion = 402u << 16;
    session->Terminals->UpdateTerminalFromParameters(1);
    EXPECT_EQ(terminal->Version, 0x01140007u);
    EXPECT_EQ(terminal->Devices->Count(), 0);
}

} // namespace
