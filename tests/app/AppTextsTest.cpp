/*
 * Checks the core's text lookup, its language switch and the texts, colours and line styles it
 * supplies. Tests of fallback and refusal hand MakeCore a small database built from FallbackRows;
 * the others call it without an argument and so read the program's own database. SetLanguage
 * changes the shared CurrentUserSettings and with it what later GetText calls return, while
 * GetTextInLanguage is told its language on each call. The fixture makes no core itself, so each
 * test calls MakeCore before anything else.
 */
#include "AppFixtures.h"

#include "app/core/LanguagesList.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Color.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/StringList.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>

namespace {

// 500 only Dutch; 501 English and Dutch; 502 in Polish too; 503 an empty Polish row; 505 only in
// the inactive German.
const QString FallbackRows = QStringLiteral(
    "(500, 1, 'nl500'), (501, 2, 'en501'), (501, 1, 'nl501'), (502, 8, 'pl502'), (502, 2, 'en502'),"
    "(502, 1, 'nl502'), (503, 8, ''), (503, 2, 'en503'), (505, 3, 'de505')");

class AppTextsTest : public CoreFixture {};

TEST_F(AppTextsTest, TextsFallBackFromTheCurrentLanguageToEnglishThenDutch)
{
    TVuskCore& vusk = MakeCore(MakeAppDatabaseImage(folder, FallbackRows));
    struct Case {
        std::int32_t language; // 0: none made current yet, as right after start
        std::int32_t textId;
        const char* expected;
    };
    // With 8 current, text 503 has a Polish row, but an empty one counts as missing, so 'en503'
    // comes back; 500 has neither Polish nor English and ends at 'nl500'. Text 505 exists in
    // language 3 alone, which is no step of the fallback, so the result is empty.
    const Case cases[] = {
        {0, 500, "nl500"}, {0, 501, "en501"}, {8, 500, "nl500"}, {8, 501, "en501"}, {8, 502, "pl502"},
        {8, 503, "en503"}, {8, 504, ""},      {2, 500, "nl500"}, {2, 502, "en502"}, {1, 501, "nl501"},
        {1, 505, ""},      {1, 0, ""},        {10, 505, ""},
    };
    for (const Case& c : cases) {
        // The rows with language 0 must stay at the front: once a later row has called
        // SetLanguage, nothing in the loop returns the core to having no current language.
        if (c.language != 0) {
            ASSERT_TRUE(vusk.SetLanguage(c.language));
        }
        EXPECT_EQ(vusk.GetText(c.textId), QString::fromUtf8(c.expected))
            << "language " << c.language << ", text " << c.textId;
    }
    // A lookup in a named language does not fall back: 500 has a Dutch row, yet asking for it in 2
    // gives an empty string. It does reach the inactive language 3.
    EXPECT_EQ(vusk.GetTextInLanguage(505, 3), "de505");
    EXPECT_EQ(vusk.GetTextInLanguage(500, 2), "");

    // With the table closed a lookup gives an empty string instead of failing. This comes last
    // because the checks above need the table open.
    vusk.tblAppTexts.Close();
    EXPECT_EQ(vusk.GetText(501), "");
}

TEST_F(AppTextsTest, OnlyActiveLanguagesBecomeCurrent)
{
    TVuskCore& vusk = MakeCore(MakeAppDatabaseImage(folder, FallbackRows));
    ASSERT_TRUE(vusk.SetLanguage(8));
    EXPECT_EQ(CurrentUserSettings.LanguageID, 8);
    EXPECT_EQ(CurrentUserSettings.LocaleID, 1045);

    // A refused switch must leave the former language wholly in place: the id stays 8 and 502 is
    // still read in Polish.
    EXPECT_FALSE(vusk.SetLanguage(3));
    EXPECT_FALSE(vusk.SetLanguage(11));
    EXPECT_EQ(CurrentUserSettings.LanguageID, 8);
    EXPECT_EQ(vusk.GetText(502), "pl502");
}

TEST_F(AppTextsTest, ActiveLanguagesWithNamesAndFlagsFollowTheLanguageSwitch)
{
    TVuskCore& vusk = MakeCore();
    TLanguagesList& languages = *vusk.Languages;
    ASSERT_EQ(languages.Count(), 4);
    // The ids have gaps, so position and id differ: Items(2) is language 8. Items takes the
    // position, FindLanguage the id.
    const std::pair<int, const char*> expected[] = {{1, "NLD"}, {2, "ENU"}, {8, "PLK"}, {10, "JPN"}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(languages.Items(i)->ID, expected[i].first);
        EXPECT_EQ(languages.Items(i)->Code, expected[i].second);
        EXPECT_NE(languages.Items(i)->Flag, nullptr) << expected[i].second;
    }
    // Read before any language is current: English.
    EXPECT_EQ(languages.FindLanguage(1)->Name, "Dutch");

    ASSERT_TRUE(vusk.SetLanguage(1));
    // The language names and the global RelativeDayNames are themselves texts in a language, so
    // they are checked after the switch and this reload.
    vusk.ReloadTexts();
    EXPECT_EQ(languages.FindLanguage(1)->Name, "Nederlands");
    EXPECT_EQ(RelativeDayNames[0], "Eergisteren");
    EXPECT_EQ(RelativeDayNames[4], "Overmorgen");
}

// Month and day names and Qt's own dialog texts follow the program's language, not the
// machine's; separators stay the machine's.
TEST_F(AppTextsTest, DatesAndQtsOwnTextsFollowTheLanguageSwitch)
{
    TVuskCore& vusk = MakeCore();
    // A Monday, so the short and long names differ in both languages. The format below has only
    // blanks and a comma between its parts, so no separator of the machine enters the expected
    // text.
    const rtl::TDateTime day = rtl::EncodeDate(2027, 3, 15);
    // Qt's Dutch file may not be installed, and the Dutch word is then not checked. English is the
    // source text in Qt itself and needs no file.
    const bool qtDutch = QFileInfo::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) + "/qtbase_nl.qm");
    struct Case {
        int language;
        const char* date;
        const char* cancel;
    };
    // English comes second, so where the Dutch file exists 'Cancel' also shows that the Dutch
    // translation has been taken out again.
    for (const Case& c : {Case{1, "ma 15 mrt 2027, maandag maart", "Annuleren"},
                          Case{2, "Mon 15 Mar 2027, Monday March", "Cancel"}}) {
        ASSERT_TRUE(vusk.SetLanguage(c.language));
        EXPECT_EQ(rtl::FormatDateTime(QStringLiteral("ddd d mmm yyyy, dddd mmmm"), day), c.date) << c.language;
        if (qtDutch || c.language == 2)
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), c.cancel) << c.language;
    }
}

TEST_F(AppTextsTest, EveryCarriedTextExistsInDutchAndEnglish)
{
    TVuskCore& vusk = MakeCore();
    db::TQuery query(&vusk.appDB);
    // 3 - FK_LangID turns 1 into 2 and 2 into 1, so the count is of filled rows whose counterpart
    // is absent or empty.
    query.SQL = QStringLiteral(
        "SELECT count(*) FROM AppTexts a WHERE a.FK_LangID IN (1, 2) AND Text <> '' AND NOT EXISTS "
        "(SELECT 1 FROM AppTexts b WHERE b.TextID = a.TextID AND b.FK_LangID = 3 - a.FK_LangID AND b.Text <> '')");
    query.Open();
    EXPECT_EQ(query.Fields(0).AsInteger(), 0);
    // An id absent from both languages adds nothing to the count above, so these are asked for one
    // by one.
    for (std::int32_t id : {10, 11, 12, 13, 14, 2453, 2455, 10074, 10080, 10040, 10044})
        EXPECT_FALSE(vusk.GetTextInLanguage(id, 1).isEmpty() || vusk.GetTextInLanguage(id, 2).isEmpty()) << id;
    EXPECT_EQ(vusk.GetTextInLanguage(202, 2), "<Search field> ");
    for (std::int32_t language : {1, 2}) {
        rtl::TStringList reasons;
        // Nothing is put between the two texts, so the separator at the seam has to come from one
        // of them; otherwise two reasons run into one and the count falls short.
        reasons.SetCommaText(vusk.GetTextInLanguage(208, language) + vusk.GetTextInLanguage(209, language));
        EXPECT_EQ(reasons.Count(), 5) << language;
    }
}

// A question names what it asks about inside itself, never after its question mark, where a
// name told after the mark reads as an answer to it.
TEST_F(AppTextsTest, NoQuestionNamesItsSubjectAfterItsQuestionMark)
{
    TVuskCore& vusk = MakeCore();
    db::TQuery query(&vusk.appDB);
    query.SQL = QStringLiteral("SELECT TextID, Text FROM AppTexts WHERE FK_LangID IN (1, 2) AND Text LIKE '%?%'");
    query.Open();
    const QRegularExpression placeholder(QStringLiteral("%(s|\\d)"));
    int questions = 0;
    for (; !query.Eof(); query.Next(), ++questions) {
        // Only the part from the last question mark on is searched: 'Remove %s1?' passes, 'Remove
        // this? %s1' does not. The LIKE in the query ensures that there is a mark to find.
        const QString text = query.Fields(1).AsString();
        EXPECT_FALSE(text.mid(text.lastIndexOf(QLatin1Char('?'))).contains(placeholder))
            << query.Fields(0).AsInteger() << ": " << text.toStdString();
    }
    // The loop would also pass on an empty result, hence the lower bound.
    EXPECT_GT(questions, 50) << "the texts to be read";
    EXPECT_EQ(vusk.GetTextInLanguage(3264, 1), "Weet u zeker dat u de ACL-regel van %s1 wilt verwijderen?");
    EXPECT_EQ(vusk.GetTextInLanguage(2034, 2), "Are you sure you wish to remove folder %s1 and all underlying items?");
}

TEST_F(AppTextsTest, NamedColoursAndLineStylesCarryTheirValues)
{
    TVuskCore& vusk = MakeCore();
    rtl::TStringList colours;
    // An entry from before the call, to show that filling replaces the list's content: it would
    // otherwise make 19 entries and push White from the front.
    colours.Add(QStringLiteral("stale"));
    vusk.FillColorNames(colours);
    ASSERT_EQ(colours.Count(), 18);
    EXPECT_EQ(colours[0], "White");
    EXPECT_EQ(colours[17], "Purple");
    // Each name carries its colour value as the entry's object, so a colour is found by value, and
    // one without a name gives -1.
    EXPECT_EQ(TVuskCore::IndexOfObject(colours, static_cast<std::intptr_t>(rtl::RGBColor(146, 192, 31))), 8);
    EXPECT_EQ(TVuskCore::IndexOfObject(colours, static_cast<std::intptr_t>(rtl::RGBColor(255, 128, 0))), 13);
    EXPECT_EQ(TVuskCore::IndexOfObject(colours, static_cast<std::intptr_t>(0x123456)), -1);

    rtl::TStringList styles;
    vusk.FillPenStyleNames(styles);
    ASSERT_EQ(styles.Count(), 5);
    EXPECT_EQ(styles[2], "Dash dot");
    EXPECT_EQ(TVuskCore::IndexOfObject(styles, static_cast<std::intptr_t>(4)), 3); // dash dot dot
    EXPECT_EQ(TVuskCore::IndexOfObject(rtl::TStringList(), nullptr), -1);
}

} // namespace
