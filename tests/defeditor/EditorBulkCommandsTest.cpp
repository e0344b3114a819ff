/*
 * Runs the editor window's bulk commands against a definitions database: correcting typos, moving
 * parameter numbers and cleaning up group versions. The tests open the window through a helper,
 * set the reply the fixture gives to questions (typed or answer), call the command and compare the
 * stored rows with the objects in memory. SQL triggers that raise ABORT make a chosen write fail,
 * which shows whether a half-done command is taken back in the database and in memory alike.
 * Results reported in passing are read with LastPopup, messages from shown and input questions
 * from prompts.
 */
#include "EditorWindowFixture.h"

#include "app/core/VuskCore.h"
#include "controls/VuskSimpleMenu.h"
#include "defeditor/model/ParsInfoList.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "localdb/ListParameters.h"
#include "localdb/TableStrings.h"

#include <gtest/gtest.h>

namespace {

// A version word holds the version times 100 in its upper 16 bits: 1.30 is 130 = 0x82, hence
// 0x820000. The lower 16 bits are zero, so Word130 - 1 = 0x81FFFF is the last word before 1.30.
constexpr std::uint32_t Word100 = 0x640000;
constexpr std::uint32_t Word110 = 0x6E0000;
constexpr std::uint32_t Word120 = 0x780000;
constexpr std::uint32_t Word130 = 0x820000;
constexpr std::uint32_t Word140 = 0x8C0000;

// Dutch and English texts with known typos, and a third language the run never touches.
const char* const TypoTexts = "INSERT INTO Texts (TextID, FK_LangID, Stamp, Text) VALUES"
                              " (90001, 1, 1.0, 'Temparatuur 2'), (90001, 2, 1.0, 'Value ailible'),"
                              " (90002, 1, 1.0, 'Accu laag'), (90002, 2, 1.0, 'Accu low'),"
                              " (90001, 3, 1.0, 'Temparatuur')";

class EditorBulkCommands : public EditorWindowFixture {
protected:
    void OpenOnTypos()
    {
        // The script writes straight to the table and passes the loaded lists by, so LoadLanguage
        // has to follow it: the tests look the texts up with FindText as well as with SQL.
        sysDB->Database->ExecuteScript(QString::fromLatin1(TypoTexts));
        sysDB->Texts->LoadLanguage();
        OpenWindow();
        window->SetLanguageColumnCount(2);
    }
    QString TypoRows()
    {
        return Table(QStringLiteral("SELECT TextID, FK_LangID, Text FROM Texts WHERE TextID >= 90001 ORDER BY 1, 2"));
    }
    // The parameter grid of group 60 (parameters 706..709 with PN 5, 12, 13 and 17, all versions).
    TParsInfoList& OpenOnGroup60()
    {
        OpenWindow();
        // No tree node is selected here, so the view mode that the commands test for is set by
        // hand; 7 is the view of an application's group.
        window->FViewMode = 7;
        TParsInfoList& model = *window->FParsInfoList;
        model.SetGroup(static_cast<TDefGroup*>(sysDB->Groups->FindByID(60)));
        model.SetCurrentVersion(0);
        return model;
    }
    // Ordered by ID and not by PN, so a place in the string stays with the same parameter after a
    // move.
    QString PNs() { return Rows(QStringLiteral("SELECT PN FROM Pars WHERE FK = 60 ORDER BY ID")).join(QLatin1Char(',')); }
    static std::vector<std::uint32_t> Versions(const TDefGroup& group)
    {
        std::vector<std::uint32_t> words;
        for (int i = 0; i < group.Versions.Count(); ++i)
            words.push_back(group.Versions.Entry(i)->Version);
        return words;
    }
};

} // namespace

TEST_F(EditorBulkCommands, TyposOfLanguagesOneAndTwoAreCorrectedOnceAndStored)
{
    OpenOnTypos();
    window->mnuCorrectTypos->trigger();
    // The corrections depend on the language: 'Accu low' becomes 'Battery low' in English, while
    // the Dutch 'Accu laag' is right as it is. Language 3 keeps the very typo that is repaired in
    // language 1.
    EXPECT_EQ(TypoRows(), QStringLiteral("90001|1|Temperatuur 2; 90001|2|Value available; 90001|3|Temparatuur; "
                                         "90002|1|Accu laag; 90002|2|Battery low"));
    EXPECT_TRUE(LastPopup().startsWith(QStringLiteral("Typos gecorrigeerd: ")));
    EXPECT_EQ(window->CurrentProgressPanel, nullptr);
    EXPECT_EQ(window->PrimaryTextList()->FindText(90001)->DecodedText(), QStringLiteral("Temperatuur 2"));

    // What the first run repaired leaves nothing to the second, which says so: the user sees it ran.
    window->mnuCorrectTypos->trigger();
    EXPECT_EQ(LastPopup(), QStringLiteral("Typos gecorrigeerd: 0"));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(EditorBulkCommands, AWriteFailureLeavesEveryTextAsItWas)
{
    OpenOnTypos();
    // A first run clears whatever typos the texts hold, so the two planted again below are the
    // ones the second run has to deal with.
    window->mnuCorrectTypos->trigger();
    sysDB->Database->ExecuteScript(QStringLiteral(
        "UPDATE Texts SET Text = 'Temparatuur 2' WHERE TextID = 90001 AND FK_LangID = 1;"
        "UPDATE Texts SET Text = 'Accu low' WHERE TextID = 90002 AND FK_LangID = 2;"
        "CREATE TRIGGER NoBattery BEFORE UPDATE ON Texts WHEN NEW.Text = 'Battery low' BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    // The SQL above did not reach the lists in memory; without these two lines the texts there
    // would still be the corrected ones.
    window->PrimaryTextList()->FindText(90001)->Text = "Temparatuur 2";
    window->SecondaryTextList()->FindText(90002)->Text = "Accu low";
    const QString before = TypoRows();

    window->mnuCorrectTypos->trigger();
    // The Dutch text was written before the English one failed: both are as they were.
    EXPECT_EQ(TypoRows(), before);
    EXPECT_EQ(window->PrimaryTextList()->FindText(90001)->DecodedText(), QStringLiteral("Temparatuur 2"));
    EXPECT_EQ(window->SecondaryTextList()->FindText(90002)->DecodedText(), QStringLiteral("Accu low"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains(QStringLiteral("90002"))) << shown[0].toStdString();
    // The failing path must also take away the progress panel and enable the main form, or the
    // user would be locked out after the message.
    EXPECT_EQ(window->CurrentProgressPanel, nullptr);
    EXPECT_TRUE(mainWindow->MainForm()->isEnabled());
}

TEST_F(EditorBulkCommands, MovingParametersTakesOnlyRealAmountsWithinBounds)
{
    // Without a current row there is nothing to move from: no question is asked.
    OpenWindow();
    window->mnuMoveParametersClick();
    EXPECT_TRUE(prompts.isEmpty());
    // OpenOnGroup60 opens a window of its own, so the one without a current row goes first.
    delete window.data();

    OpenOnGroup60();
    struct Case {
        QString Typed; // null: cancelled
        QString Expected;
    };
    const QString unchanged = QStringLiteral("5,12,13,17,240");
    // An amount counts from -32 to 32 and not 0; all else is ignored. Moving by 32 from PN 12
    // shifts that parameter and those above it: 12, 13, 17 and 240 become 44, 45, 49 and 272,
    // while 5 lies before the starting point and stays.
    const Case cases[] = {
        {QString(), unchanged},
        {QStringLiteral("0"), unchanged},
        {QStringLiteral("vijf"), unchanged},
        {QStringLiteral("33"), unchanged},
        {QStringLiteral("-33"), unchanged},
        {QStringLiteral("32"), QStringLiteral("5,44,45,49,272")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        typed = c.Typed;
        window->MoveParameters(12);
        EXPECT_EQ(PNs(), c.Expected);
        // Moving back puts the block where it was.
        if (c.Expected != unchanged) {
            typed = QStringLiteral("-32");
            window->MoveParameters(44);
            EXPECT_EQ(PNs(), unchanged);
        }
    }
    // Cancelled, unreadable and out-of-bounds amounts pass without a message, unlike the move
    // below 0 further on.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_EQ(prompts.value(0), CoreText(2888));

    // A move below 0 is refused with a word; from the first row the whole group moves.
    typed = QStringLiteral("-6");
    // The amount -6 is within bounds, but 5 - 6 = -1 is no parameter number, so nothing at all
    // moves.
    window->MoveParameters(5);
    EXPECT_EQ(PNs(), unchanged);
    EXPECT_EQ(shown.join(QLatin1Char('|')), CoreText(98801));
    typed = QStringLiteral("-5");
    window->MoveParameters(5);
    // Landing exactly on 0 is allowed: 5 - 5 = 0. The parameter with 17 gets 12, a number another
    // one held before the move.
    EXPECT_EQ(PNs(), QStringLiteral("0,7,8,12,235"));
}

TEST_F(EditorBulkCommands, AFailedMoveChangesNothingAndSaysSo)
{
    TParsInfoList& model = OpenOnGroup60();
    // The window and its model each hold this switch, so both are turned off.
    window->AllVersionsMode = false;
    model.SetAllVersions(false);
    sysDB->Database->ExecuteScript(
        QStringLiteral("CREATE TRIGGER NoPN BEFORE UPDATE ON Pars WHEN NEW.PN = 15 BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    // The version ranges are compared along with the numbers, so a range changed or a row added by
    // the failed move would show too. The trigger strikes at 12 + 3 = 15.
    const QString rows = Table(QStringLiteral("SELECT ID, PN, VersionBegin, VersionEnd FROM Pars WHERE FK = 60"));
    typed = QStringLiteral("3");
    window->MoveParameters(12);
    EXPECT_EQ(Table(QStringLiteral("SELECT ID, PN, VersionBegin, VersionEnd FROM Pars WHERE FK = 60")), rows);
    ASSERT_EQ(shown.size(), 1);
    // Filling the placeholder with nothing leaves the fixed start of the message; the reason that
    // follows it is not compared.
    EXPECT_TRUE(shown[0].startsWith(CoreText(98802).arg(QString()).trimmed())) << shown[0].toStdString();
    // The model lists the group as stored again.
    EXPECT_EQ(model.Parameters->Count(), 5);
}

TEST_F(EditorBulkCommands, VersionCleanUpKeepsTheVersionsWhereRangesBeginOrGoOn)
{
    TParsInfoList& model = OpenOnGroup60();
    TDefGroup& group = *model.Group;
    for (std::uint32_t v : {Word120, Word130, Word140})
        group.Versions.AddVersion(v);
    // One parameter runs from 1.20 up to just before 1.30.
    auto* ranged = static_cast<TDefParameter*>(model.Parameters->Get(1));
    // The range is set on the loaded parameter and not stored; that 1.20 and 1.30 survive shows
    // that the clean-up goes by the model's list.
    ranged->VersionBegin = Word120;
    ranged->VersionEnd = Word130 - 1;
    const QStringList stored = Rows(QStringLiteral("SELECT hex(Versions) FROM Groups WHERE GroupID = 60"));

    // Outside the application-group view nothing is changed.
    window->FViewMode = 3;
    window->CleanUpGroupVersions();
    EXPECT_EQ(LastPopup(), CoreText(99190));
    EXPECT_EQ(Versions(group), (std::vector<std::uint32_t>{Word100, Word110, Word120, Word130, Word140}));

    // A refused group row restores the versions in memory.
    window->FViewMode = 7;
    sysDB->Database->ExecuteScript(QStringLiteral(
        "CREATE TRIGGER NoGroup BEFORE UPDATE ON Groups BEGIN SELECT RAISE(ABORT, 'no'); END;"));
    window->CleanUpGroupVersions();
    EXPECT_EQ(Versions(group), (std::vector<std::uint32_t>{Word100, Word110, Word120, Word130, Word140}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT hex(Versions) FROM Groups WHERE GroupID = 60")), stored);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(model.CurrentVersion, nullptr);

    sysDB->Database->ExecuteScript(QStringLiteral("DROP TRIGGER NoGroup;"));
    shown.clear();
    answer = mrYes;
    window->Versiesopschonen1Click();
    // 1.20 stays because a range begins there, and 1.30 because it is the first word after a
    // range's end: 0x81FFFF + 1 = 0x820000. At 1.10 and 1.40 no range begins or goes on, so they
    // go.
    EXPECT_EQ(Versions(group), (std::vector<std::uint32_t>{Word100, Word120, Word130}));
    EXPECT_NE(Rows(QStringLiteral("SELECT hex(Versions) FROM Groups WHERE GroupID = 60")), stored);
    EXPECT_EQ(shown.size(), 1); // the confirmation
    EXPECT_EQ(model.CurrentVersionWord(), Word100);
    // The chooser offers what is left, newest first, after its "New..." entry.
    QStringList offered;
    for (int i = 0; i < window->mnuVersions->MenuItems().Count(); ++i)
        offered << window->mnuVersions->MenuItems().Strings(i);
    EXPECT_EQ(offered.mid(1), (QStringList{QStringLiteral("1.30"), QStringLiteral("1.20"), QStringLiteral("1.00")}));
}
