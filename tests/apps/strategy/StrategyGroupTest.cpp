/*
 * Runs the strategy, user strategy and alternative clock implementations on groups built in memory
 * and checks what they make of the parameter values. A test makes a group with a definition and a
 * function version, binds it, sets values and announces them, upon which the implementation reads
 * its settings. The function version decides which parameters count and how they are read. Other
 * groups are found through the shared list, by parent id or by segment function and index.
 */
#include "apps/strategy/StrategyPoint.h"
#include "apps/strategy/ZuzudEdirAlternativeClock.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ParameterInfoList.h"
#include "platform/rtl/Exceptions.h"
#include "tests/apps/strategy/StrategyFixtures.h"
#include "views/editor/StrategyImplFinder.h"

#include <gtest/gtest.h>
#include <QImage>
#include <QPainter>

using bkv::parvalue::TParValue3;

namespace {

class StrategyGroups : public ::testing::Test {
protected:
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        // The clock has a registration of its own; without it Bind would leave clock groups
        // without an implementation.
        RegisterAlternativeClockImpl();
    }
    void TearDown() override
    {
        // Done before the fixture's members are destroyed, so the groups go while the registry and
        // the definitions still exist.
        terminal.list.reset();
        ClearGroupImplRegistry();
        SetFindStrategyImpl({});
    }

    // A strategy group of that function version with its implementation.
    TZuzudEdirStrategy* Strategy(std::uint32_t id, std::uint16_t functionVersion)
    {
        // From here on Values writes to this group; implementations made earlier stay alive in the
        // list.
        group = terminal.Group(id, 258, functionVersion);
        terminal.Bind();
        return dynamic_cast<TZuzudEdirStrategy*>(group->Implementation);
    }
    // Stores all the values before one announcement, so the implementation reads them as a whole.
    // Values from earlier calls stay unless they are overwritten.
    void Values(std::initializer_list<std::pair<std::uint32_t, double>> values)
    {
        for (const auto& [parId, x] : values)
            StrategyTerminal::Set(group, parId, x);
        group->NotifyValuesChanged();
    }
    // The glyph drawn into a 16 x 16 cell; a null image when none was drawn.
    static QImage Glyph(TScadaGroupImpl& implementation)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        // A known background makes untouched pixels recognisable and lets two glyphs be compared
        // pixel by pixel.
        image.fill(Qt::white);
        QPainter painter(&image);
        const bool drawn = implementation.PaintGlyph(painter, QRect(0, 0, 16, 16));
        // The painter must let go of the image before it is returned.
        painter.end();
        return drawn ? image : QImage();
    }

    StrategyDefinitions definitions;
    StrategyTerminal terminal;
    TImplScadaGroupItem* group = nullptr;
};

} // namespace

TEST_F(StrategyGroups, TypeAndDaysByFunctionVersion)
{
    // The stored code is one less than the type: code 2 gives type 3. Its day count is used only
    // from 4.26, so 5 days stay 1 under 425. A week is 7 days whatever parameter 40 says. Code 3
    // is known from 4.26 and falls back to type 1 before; the unknown code 9 gives type 0.
    struct Case {
        std::uint16_t version;
        double type; // -1: absent
        double days; // -1: absent
        int expectType, expectDays;
    } cases[] = {
        {425, -1, -1, 1, 1},
        {425, 0, 5, 1, 1},
        {425, 1, 5, 2, 7},
        {425, 2, 5, 3, 1},
        {426, 2, 5, 3, 5},
        {426, 2, -1, 3, 1},
        {425, 3, 5, 1, 1},
        {426, 3, 12, 4, 12},
        {426, 9, 12, 0, 1},
    };
    // A new id for each case, so that no group brings along values from the one before.
    std::uint32_t id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " type " << c.type);
        TZuzudEdirStrategy* s = Strategy(id++, c.version);
        ASSERT_NE(s, nullptr);
        if (c.type >= 0)
            StrategyTerminal::Set(group, 2, c.type);
        if (c.days >= 0)
            StrategyTerminal::Set(group, 40, c.days);
        group->NotifyValuesChanged();
        EXPECT_EQ(s->Type, c.expectType);
        EXPECT_EQ(s->DayCount, c.expectDays);
    }
}

TEST_F(StrategyGroups, SettingsValueModeAndOutputLinks)
{
    // From 4.26: output options give the value mode, parameter 91 the link flags; the link is a
    // reference value.
    TZuzudEdirStrategy* s = Strategy(20, 426);
    TParValue3 target{};
    TParValue3::create_reference(0x1234, 1000, &target, false);
    StrategyTerminal::Set(group, 90, target);
    // Parameter 3 is the number of points, 6 the clock, 7 the first points group, 14 the mask and
    // 92 the run mode. The 0 in parameter 91 is a set value and selects output by link.
    Values({{1, 1}, {3, 6}, {6, 2}, {7, 1}, {8, 0}, {13, 45}, {14, 255}, {91, 0}, {92, 3}});
    EXPECT_EQ(s->ValueMode, 5); // colour values
    EXPECT_TRUE(s->OutputByLink);
    EXPECT_FALSE(s->OutputByValue);
    EXPECT_EQ(s->PointCount, 6);
    EXPECT_EQ(s->ClockIdx, 2);
    EXPECT_EQ(s->FirstPointsGroup, 1);
    EXPECT_EQ(s->ParMask, 255);
    EXPECT_EQ(s->RunMode, 3);
    ASSERT_NE(terminal.list->Links.FindLink(20, 0), nullptr);
    EXPECT_EQ(terminal.list->Links.FindLink(20, 0)->Kind, 2u);
    EXPECT_EQ(s->GetStatusText(), "");

    // Without parameter 91 neither flag holds, so the configured target is reported.
    group->Values->FindItem(91)->Value = {};
    Values({{1, 0}});
    EXPECT_FALSE(s->OutputByLink);
    EXPECT_EQ(s->GetStatusText(), "Off,ref/value,");

    // Before 4.26: bits of parameter 8, the target in parameters 9 to 12.
    TZuzudEdirStrategy* old = Strategy(21, 425);
    // Bit 1 of parameter 8 turns on output by value, and bit 4 selects bit patterns for the binary
    // type 42.
    Values({{1, 1}, {8, 1 | 4}, {13, 42}, {9, 1}, {10, 77}, {12, 5}});
    EXPECT_EQ(old->ValueMode, 4); // binary values shown as bit patterns
    EXPECT_FALSE(old->OutputByLink);
    EXPECT_TRUE(old->OutputByValue);
    const TLinkByValue* link = terminal.list->Links.FindLink(21, 0);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->TargetParNumber, 77);
    // Parameter 9 fills the upper half and parameter 12 the lower: 1 and 5 give 0x10005.
    EXPECT_EQ(link->TargetAddress, 0x10005u);
    EXPECT_EQ(old->GetStatusText(), "ref/value,");
    // Replaces 1 | 4, so output by value and bit patterns are both gone, and with them the status
    // text.
    Values({{8, 2}});
    EXPECT_EQ(old->ValueMode, 0);
    EXPECT_EQ(old->GetStatusText(), "");
}

TEST_F(StrategyGroups, UnsupportedApplicationVersionKeepsTheSettingsAndShowsTheErrorGlyph)
{
    // The support check goes by the application version: 4.27 is accepted although the group
    // itself is 4.25, while 4.28 below is refused.
    definitions.AppVersions[0x01A90000] = 0x01AB0000; // 4.25 runs application 4.27
    definitions.AppVersions[0x01AC0000] = 0x01AC0000;
    TZuzudEdirStrategy* s = Strategy(30, 425);
    Values({{1, 1}, {2, 1}});
    EXPECT_EQ(s->Type, 2);
    EXPECT_EQ(s->ApplicationVersion(), 0x01AB0000u);
    const QImage good = Glyph(*s);
    ASSERT_FALSE(good.isNull());

    TZuzudEdirStrategy* newer = Strategy(31, 428);
    // Code 0 would give type 1 if it were read, so Type 0 below shows that the settings were left
    // alone.
    Values({{1, 0}, {2, 0}});
    EXPECT_EQ(newer->GetStatusText(), "not sup,");
    EXPECT_EQ(newer->Type, 0); // never read
    const QImage bad = Glyph(*newer);
    ASSERT_FALSE(bad.isNull());
    EXPECT_NE(good, bad);
    // The glyph's own pixels stand at (2, 2) to (13, 13); the rest of the cell is untouched.
    EXPECT_EQ(bad.pixel(0, 0), QColor(Qt::white).rgb());
    EXPECT_NE(bad.pixel(7, 7), QColor(Qt::white).rgb());
}

TEST_F(StrategyGroups, UserGroupsFollowTheirParentStrategy)
{
    TZuzudEdirStrategy* parent = Strategy(40, 426);
    // A strategy has its group number in parameter 17, a user group in parameter 4.
    Values({{1, 1}, {17, 3}});
    EXPECT_EQ(parent->GetGroupNumber(), 3);
    TImplScadaGroupItem* userGroup = terminal.Group(41, 762, 426);
    userGroup->ParentGroupID = 40;
    TImplScadaGroupItem* orphanGroup = terminal.Group(42, 762, 426);
    // No group has id 99, so this one has no parent to follow.
    orphanGroup->ParentGroupID = 99;
    terminal.Bind();
    StrategyTerminal::Set(userGroup, 4, 9);
    StrategyTerminal::Set(orphanGroup, 4, 9);
    auto* user = dynamic_cast<TZuzudEdirStrategyUser*>(userGroup->Implementation);
    auto* orphan = dynamic_cast<TZuzudEdirStrategyUser*>(orphanGroup->Implementation);
    ASSERT_TRUE(user && orphan);

    EXPECT_EQ(user->GetGroupNumber(), 9);
    // Parameter 4 is 9 here too, but without a parent strategy the number is 0.
    EXPECT_EQ(orphan->GetGroupNumber(), 0);
    // A user group draws its parent's glyph, and without a parent it draws nothing.
    EXPECT_EQ(Glyph(*user), Glyph(*parent));
    EXPECT_TRUE(Glyph(*orphan).isNull());
    // The value editor's finder reaches the parent through the user group.
    EXPECT_EQ(FindStrategyImpl(static_cast<TScadaGroupImpl*>(user)), parent);
    EXPECT_EQ(FindStrategyImpl(static_cast<TScadaGroupImpl*>(parent)), nullptr);

    // The cache serves while it matches the parent id; another parent is looked up again.
    EXPECT_EQ(user->ParentStrategy, parent);
    TZuzudEdirStrategy* other = Strategy(43, 426);
    userGroup->ParentGroupID = 43;
    EXPECT_EQ(FindStrategyImpl(*user), other);
    userGroup->ParentGroupID = 42; // a user group, not a strategy
    EXPECT_EQ(FindStrategyImpl(*user), nullptr);
    // A failed lookup also clears the cache, so the former parent isn't kept.
    EXPECT_EQ(user->ParentStrategy, nullptr);
}

TEST_F(StrategyGroups, MultiEditAndDefaultValue)
{
    TZuzudEdirStrategy* s = Strategy(50, 426);
    TParameterInfoList one;
    one.Add(group, nullptr);
    EXPECT_EQ(s->CheckMultiEdit(one), TScadaGroupImpl::EditTogether);
    // The same group twice is enough: more than one entry is refused, even without a second
    // strategy.
    one.Add(group, nullptr);
    EXPECT_EQ(s->CheckMultiEdit(one), TScadaGroupImpl::EditRefused);

    // Values were never announced for this group, so Type 1 below shows that BindSource reads the
    // settings itself.
    s->BindSource(9, group, 1);
    EXPECT_EQ(s->TerminalID, 9u);
    EXPECT_EQ(s->MetaGroup, group);
    EXPECT_EQ(s->Type, 1);
    s->SetStrategyValue(Number(21.5));
    EXPECT_EQ(TParValue3::as_double(&s->DefaultValue), 21.5);
    TParValue3 invalid = Number(1);
    // Source and destination are the same value, which is turned invalid in place.
    TParValue3::set_nan(&invalid, 3, 1000, &invalid);
    s->SetDefaultValue(invalid);
    EXPECT_TRUE(TParValue3::is_valid(&s->DefaultValue)); // the target's maximum (0 without target)
    EXPECT_EQ(TParValue3::as_double(&s->DefaultValue), 0);
}

TEST_F(StrategyGroups, PointsAreReadAlongTheChainOfPointsGroups)
{
    TZuzudEdirStrategy* s = Strategy(60, 426);
    Values({{1, 1}, {2, 1}, {3, 5}, {7, 1}, {13, 21}}); // doubles: segment function 287
    // The segment function follows the raw width of the data type, and 0 means that no points
    // group can hold it.
    EXPECT_EQ(s->PointsSegmentFunction(21), 287);
    EXPECT_EQ(s->PointsSegmentFunction(4), 288);  // 8 bits
    EXPECT_EQ(s->PointsSegmentFunction(10), 287); // 32 bits up to 4.26
    EXPECT_EQ(s->PointsSegmentFunction(48), 0); // no raw width

    TImplScadaGroupItem* first = terminal.Group(61, 259, 426, 287, 0);
    TImplScadaGroupItem* second = terminal.Group(62, 725, 426, 287, 3);
    // Has index 0 like the first group but the segment function for 8 bits, so the search for
    // doubles must pass it by.
    TImplScadaGroupItem* stranger = terminal.Group(63, 798, 426, 288, 0);
    terminal.Bind();
    // The link to the next group is stored as its index plus one, which leaves an absent value to
    // mean the end of the chain.
    StrategyTerminal::Set(first, 1, 4); // next: index 3
    // A group of this segment function holds four points. Point 2 takes parameters 10 to 13, with
    // minutes 60 * 3 = 180 and value 10 + 2 = 12.
    for (int i = 0; i < 4; ++i) {
        StrategyTerminal::Set(first, 4 * i + 2, 1);
        StrategyTerminal::Set(first, 4 * i + 3, 1);
        StrategyTerminal::Set(first, 4 * i + 4, 60 * (i + 1));
        StrategyTerminal::Set(first, 4 * i + 5, 10 + i);
    }
    StrategyTerminal::Set(second, 2, 7);
    StrategyTerminal::Set(second, 4, 0x9000 + 30);
    TParValue3 invalid = Number(1);
    TParValue3::set_nan(&invalid, 2, 1000, &invalid);
    StrategyTerminal::Set(second, 5, invalid);

    TScadaGroupImpl* points = s->FindFirstPointsGroup();
    ASSERT_EQ(points, first->Implementation);
    const TStrategyPoint p2 = s->ReadPoint(*points, 2);
    EXPECT_EQ(p2.DayFrom, 1);
    EXPECT_EQ(p2.Minutes, 180);
    EXPECT_EQ(TParValue3::as_double(&p2.Value), 12);
    TScadaGroupImpl* next = s->FindNextPointsGroup(*points);
    ASSERT_EQ(next, second->Implementation);
    const TStrategyPoint p4 = s->ReadPoint(*next, 0);
    // ReadPoint hands back the day as stored, and converting it is a separate step: in a week the
    // stored 7 is index 6.
    EXPECT_EQ(StoredDayToIndex(s->Type, p4.DayFrom), 6);
    // The minutes word comes back whole, with its upper bits, and not as the plain 30.
    EXPECT_EQ(p4.Minutes, 0x9000 + 30);
    EXPECT_TRUE(TParValue3::is_valid(&p4.Value)); // an invalid value reads as 0
    EXPECT_EQ(TParValue3::as_double(&p4.Value), 0);
    // The second group has no parameter 1, so the chain ends here.
    EXPECT_EQ(s->FindNextPointsGroup(*next), nullptr);

    try {
        // One past the last of the four points. The try block is used because the message text is
        // checked as well as the type.
        s->ReadPoint(*points, 4);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EListError& e) {
        EXPECT_STREQ(e.what(), "Index out of range (0..3): 4");
    }
    // Segment function 0 has no known layout of points, so even index 0 is refused.
    TImplScadaGroupItem* plain = terminal.Group(64, 259, 426, 0, 0);
    terminal.Bind();
    try {
        s->ReadPoint(*plain->Implementation, 0);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EListError& e) {
        EXPECT_STREQ(e.what(), "Unsupported segment function list: 0");
    }
    // The group was bound like the others, so it was passed over for its segment function and not
    // for want of an implementation.
    EXPECT_NE(stranger->Implementation, nullptr);
}

TEST_F(StrategyGroups, AlternativeClockFieldsByFunctionVersion)
{
    TImplScadaGroupItem* clockGroup = terminal.Group(70, 257, 426);
    TImplScadaGroupItem* oldGroup = terminal.Group(71, 257, 100);
    terminal.Bind();
    auto* clock = dynamic_cast<TScadaAlternativeClock*>(clockGroup->Implementation);
    auto* old = dynamic_cast<TScadaAlternativeClock*>(oldGroup->Implementation);
    ASSERT_TRUE(clock && old);

    // Each value is 100 plus its parameter number, so a field shows where it came from: 112 in
    // Fields[1] means parameter 12. The count comes from parameter 13 and is kept outside Fields.
    for (std::uint32_t parId : {1, 2, 3, 9, 10, 11, 12, 13})
        StrategyTerminal::Set(clockGroup, parId, 100 + parId);
    clockGroup->NotifyValuesChanged();
    EXPECT_EQ(clock->Fields, (std::array<std::uint16_t, 7>{103, 112, 102, 109, 101, 111, 110}));
    EXPECT_EQ(clock->GetCount(), 113);
    EXPECT_EQ(clock->GetDayLength(), 111);
    EXPECT_EQ(clock->HoursPerDay(), 109);

    // A value no longer set leaves its field as it was.
    clockGroup->Values->FindItem(9)->Value = {};
    StrategyTerminal::Set(clockGroup, 10, 50);
    clockGroup->NotifyValuesChanged();
    EXPECT_EQ(clock->HoursPerDay(), 109);
    EXPECT_EQ(clock->MinutesPerHour(), 50);

    // The first layout finds its first fields by parameter number and has no count.
    for (std::uint32_t parId : {1, 2, 3, 11}) {
        // The ids are moved up by 20 while ParNumber stays one below the original number, so only
        // a search by ParNumber can find these values: 203 has id 23 and ParNumber 2.
        TScadaParDataItem* item = oldGroup->Values->GetOrAddItem(parId + 20);
        item->Value = Number(200 + parId);
        item->ParNumber = static_cast<std::uint16_t>(parId - 1);
    }
    // Id 31 already holds 211 with ParNumber 10. The 60 expected below shows that this field takes
    // the value with id 11.
    StrategyTerminal::Set(oldGroup, 11, 60);
    StrategyTerminal::Set(oldGroup, 13, 5);
    oldGroup->Values->FindItem(11)->ParNumber = 10;
    oldGroup->Values->FindItem(13)->ParNumber = 12;
    oldGroup->NotifyValuesChanged();
    EXPECT_EQ(old->Fields[0], 203);
    EXPECT_EQ(old->Fields[2], 202);
    EXPECT_EQ(old->Fields[4], 201);
    EXPECT_EQ(old->MinutesPerDay(), 60);
    // Parameter 13 was set to 5, but this layout doesn't read it.
    EXPECT_EQ(old->GetCount(), 0);
    EXPECT_EQ(old->GetDayLength(), 0);
}
