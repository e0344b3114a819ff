/*
 * Pins the results of functions that format, compare and parse plain values, mostly by running
 * tables of inputs against expected outputs. The first tests need no program core and leave
 * nothing behind for each other. The last two run on the core fixture: one makes the core, fixes
 * the clock and switches languages before it asks for names, the other writes the global user
 * levels directly and reads back the one in force.
 */
#include "AppFixtures.h"

#include "app/core/CoreFormatting.h"
#include "app/core/ValueUtilities.h"
#include "foundation/NaNCodes.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/StringList.h"

#include <cmath>
#include <limits>

namespace {

TEST(CoreFormattingTest, VersionsMonthsAndWeeks)
{
    // The high 16 bits hold the major number times 100 plus the minor, so 214 gives 2.14 and 1000
    // gives 10.00; a low half that is not zero follows as a third part. Below 65536 the values 1
    // and 2 give words, while 144 is split into 1.44 and then appended whole.
    const std::pair<std::int32_t, const char*> versions[] = {
        {214 * 65536, "2.14"}, {214 * 65536 + 5, "2.14.5"}, {0, "0.00"}, {144, "1.44.144"},
        {1, "Auto"},           {2, "Embed"},                {1000 * 65536, "10.00"},
    };
    for (const auto& [value, text] : versions)
        EXPECT_EQ(FormatVersion(value), text) << value;

    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    // 2100 divides by 100 but not by 400, so it is no leap year; 2000 divides by 400 and is one.
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2000, 2), 29);
    EXPECT_EQ(DaysInMonth(2023, 4), 30);

    const double sunday = rtl::EncodeDate(2024, 3, 10) + rtl::EncodeTime(14, 0, 0, 0);
    // Weeks begin on Monday, so Sunday the 10th goes back six days to the 4th. The time of day is
    // kept.
    EXPECT_DOUBLE_EQ(MondayOfWeek(sunday), rtl::EncodeDate(2024, 3, 4) + rtl::EncodeTime(14, 0, 0, 0));
    const double monday = rtl::EncodeDate(2024, 3, 11) + rtl::EncodeTime(9, 30, 0, 0);
    EXPECT_DOUBLE_EQ(MondayOfWeek(monday), monday);
}

TEST(CoreFormattingTest, SortingIgnoresTheCaseOfPlainLettersAndKeepsObjects)
{
    rtl::TStringList strings;
    // Only the addresses count here, as marks that show which object travelled with which text;
    // the test reads nothing through them.
    int objects[5];
    const char* texts[] = {"b", "A", "a", "C", "\xc3\x89"};
    for (int i = 0; i < 5; ++i)
        strings.AddObject(QString::fromUtf8(texts[i]), reinterpret_cast<rtl::TObject*>(&objects[i]));
    strings.Add(QString::fromUtf8("\xc3\xa9"));
    SortStringsNoCase(strings);
    // "A" was added before "a" yet ends up after it, so texts that differ only in case do not keep
    // their order of adding. The accented pair sorts after the plain letters.
    EXPECT_EQ(strings.Items(), QStringList({"a", "A", "b", "C", "É", "é"}));
    EXPECT_EQ(strings.Objects(0), reinterpret_cast<rtl::TObject*>(&objects[2]));
    EXPECT_EQ(strings.Objects(3), reinterpret_cast<rtl::TObject*>(&objects[3]));
}

TEST(ValueUtilitiesTest, TaggedNaNsAndComparisons)
{
    EXPECT_EQ(GetNaNTag(MakeTaggedNaN(5, true)), 5);
    EXPECT_EQ(GetNaNTag(MakeTaggedNaN(7, false)), 7);
    EXPECT_TRUE(std::isnan(MakeTaggedNaN(0, false)));
    // The tag keeps 28 bits: bit 28 of 0x1FFFFFFF is dropped.
    EXPECT_EQ(GetNaNTag(MakeTaggedNaN(0x1FFFFFFF, true)), 0x0FFFFFFF);
    // Infinity shares its exponent bits with NaN, so it is the plain value most easily mistaken
    // for a tagged one.
    for (double plain : {0.0, 12.5, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(GetNaNTag(plain), 0);
    EXPECT_EQ(CompareDouble(2, 1), 1);
    EXPECT_EQ(CompareDouble(1, 2), -1);
    EXPECT_EQ(CompareDouble(1, 1), 0);
    // A NaN is neither greater nor less than 1, so the result is 0; a 0 therefore does not prove
    // that two values are equal.
    EXPECT_EQ(CompareDouble(std::nan(""), 1), 0);
    EXPECT_EQ(CheckStateToTriValue(Qt::PartiallyChecked), 0);
    EXPECT_EQ(CheckStateToTriValue(Qt::Unchecked), -1);
    EXPECT_EQ(TriValueToCheckState(1), Qt::Checked);
    // A number outside the three states falls to the middle one.
    EXPECT_EQ(TriValueToCheckState(7), Qt::PartiallyChecked);
}

TEST(ValueUtilitiesTest, DurationsInPartsAndFromText)
{
    // 90061 is 86400 + 3600 + 60 + 1: one day, one hour, one minute and one second.
    for (int part = 0; part < 4; ++part)
        EXPECT_EQ(GetSecondsPart(90061, part), 1u);
    EXPECT_EQ(GetSecondsPart(90061, 4), 0u);
    // 1500.5 minutes are one day (1440) and 60.5 more: one hour, no whole minute. 3000 minutes
    // hold two full days (2880).
    EXPECT_EQ(GetMinutesPart(1, 1500.5), 1);
    EXPECT_EQ(GetMinutesPart(0, 3000), 2);
    EXPECT_EQ(GetMinutesPart(2, 1500.5), 0);

    // 1d2h30m is 1440 + 120 + 30. Text without a usable number gives -1, and so do units that add
    // up to zero, while a bare number passes through with its sign.
    const std::pair<const char*, std::int32_t> minutes[] = {
        {"90", 90}, {"1d2h30m", 1590}, {"2h", 120}, {"2H", 120}, {"45m", 45}, {"x", -1},
        {"", -1},   {"0d5m", 5},       {"-3", -3},  {"1d", 1440}, {"0h0m", -1},
    };
    for (const auto& [text, expected] : minutes)
        EXPECT_EQ(ParseDurationMinutes(text), expected) << text;
    const std::pair<const char*, std::int32_t> seconds[] = {{"1d2h3m4s", 93784}, {"3m", 180}, {"75", 75}, {"s", -1}};
    for (const auto& [text, expected] : seconds)
        EXPECT_EQ(ParseDurationSeconds(text), expected) << text;
}

TEST(ValueUtilitiesTest, QuotedFieldsOfALine)
{
    const auto fields = [](const QString& line) {
        QStringList result;
        int position = 0;
        bool more = true;
        // The position and the flag carry over from call to call. The cap of 20 turns a flag that
        // is never cleared into a failed comparison instead of an endless loop.
        for (int calls = 0; more && calls < 20; ++calls) {
            QString field;
            ParseQuotedField(line, position, field, more);
            result << field;
        }
        return result;
    };
    // The flag is still set after "d", so one more call is made at the end of the line; it yields
    // the empty last entry seen in each of these lists.
    EXPECT_EQ(fields(R"(a;"b;c";d)"), QStringList({"a", "b;c", "d", ""}));
    // Only the outer quotes are taken off: a doubled quote inside a field stays doubled, and a
    // semicolon inside quotes does not split.
    EXPECT_EQ(fields(R"("x""y";"";z)"), QStringList({R"(x""y)", "", "z", ""}));
    EXPECT_EQ(fields(R"(a;"")"), QStringList({"a", "", ""}));
    EXPECT_EQ(fields(R"(""a b,c"";"")"), QStringList({R"("a b,c")", "", ""}));
    EXPECT_EQ(fields(R"("";x)"), QStringList({"", "x", ""}));
}

TEST(ValueUtilitiesTest, WavelengthColours)
{
    // At 380 the colour is already dim, 76 of 255, and one step below it is black.
    EXPECT_EQ(WavelengthToColor(380), rtl::RGBColor(76, 0, 76));
    EXPECT_EQ(WavelengthToColor(550), rtl::RGBColor(145, 255, 0));
    EXPECT_EQ(WavelengthToColor(700), rtl::RGBColor(255, 0, 0));
    EXPECT_EQ(WavelengthToColor(800), 0u);
    EXPECT_EQ(WavelengthToColor(379), 0u);
}

class CoreTextsInLanguagesTest : public CoreFixture {};

TEST_F(CoreTextsInLanguagesTest, DayNamesSeparatorsAndRelativeDatesInDutchAndEnglish)
{
    MakeCore();
    const double now = rtl::EncodeDate(2024, 3, 13) + rtl::EncodeTime(12, 0, 0, 0);
    // Relative dates are counted from the clock, so it stands still at noon while texts are
    // compared.
    rtl::SetClock([now] { return now; });
    struct Case {
        std::int32_t language;
        const char* sunday;
        const char* saturday;
        const char* semicolon;
        const char* yesterday;
    };
    for (const Case& c : {Case{1, "Zondag", "Zaterdag", "Puntkomma", "Gisteren"},
                          Case{2, "Sunday", "Saturday", "Semicolon", "Yesterday"}}) {
        ASSERT_TRUE(VuskCore->SetLanguage(c.language));
        VuskCore->ReloadTexts();
        EXPECT_EQ(GetDayName(0), c.sunday);
        EXPECT_EQ(GetDayName(6), c.saturday);
        EXPECT_EQ(GetSeparatorText(QLatin1Char(';')), c.semicolon);
        EXPECT_FALSE(GetSeparatorText(QChar(0)).isEmpty());
        // The comma has no name and gives an empty text, unlike the null character above.
        EXPECT_EQ(GetSeparatorText(QLatin1Char(',')), "");
        // This is 18:00 on the day before, only 18 hours back: the name follows the calendar day,
        // not a full 24 hours.
        const double yesterday = now - 1 + 0.25;
        EXPECT_EQ(FormatRelativeDateTime(yesterday), QString::fromUtf8(c.yesterday) + " " + rtl::TimeToStr(yesterday));
    }
    // 0.1 day before noon is 09:36 of the same day, so the time stands alone.
    EXPECT_EQ(FormatRelativeDateTime(now - 0.1), rtl::TimeToStr(now - 0.1));
    // Two days ahead still has a name, entry 4; three days back has none and gets the full date
    // and time.
    EXPECT_EQ(FormatRelativeDateTime(now + 2), RelativeDayNames[4] + " " + rtl::TimeToStr(now + 2));
    EXPECT_EQ(FormatRelativeDateTime(now - 3), rtl::DateTimeToStr(now - 3));
    rtl::SetClock({});
}

TEST_F(CoreTextsInLanguagesTest, TheEffectiveLevelIsBoundByTheStation)
{
    CurrentUserSettings.DefaultUserLevel = 40;
    StationUserLevel = 30;
    // The lower of the two levels wins, whichever side it comes from.
    EXPECT_EQ(GetEffectiveUserLevel(), 30);
    StationUserLevel = 50;
    EXPECT_EQ(GetEffectiveUserLevel(), 40);
    // With -1 as the user's default, the separately held level of 20 is used instead.
    CurrentUserSettings.DefaultUserLevel = -1;
    EffectiveUserLevel = 20;
    EXPECT_EQ(GetEffectiveUserLevel(), 20);
}

} // namespace
