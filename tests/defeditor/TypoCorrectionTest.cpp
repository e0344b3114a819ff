#include "defeditor/model/KnownTypos.h"
#include "defeditor/model/TypoCorrection.h"
#include "defeditor/model/TypoList.h"

#include <QString>

#include <gtest/gtest.h>

namespace {

struct Corrected {
    QString Text;
    int Changes = 0;
};

// One pass of a table over one text, as the run does it: every pair in order, each at most once.
Corrected ApplyTable(void (*fill)(TTypoList&), const QString& text)
{
    TTypoList list;
    fill(list);
    QByteArray stored = text.toUtf8();
    QByteArray lower = AsciiLowerCase(stored);
    int changes = 0;
    for (int i = 0; i < list.Count(); ++i)
        if (CorrectStoredText(stored, lower, list.Get(i)))
            ++changes;
    return {QString::fromUtf8(stored), changes};
}

} // namespace

TEST(TypoCorrection, KnownTyposAreRepairedAndCorrectWordsLeftAlone)
{
    struct Case {
        bool English;
        const char* Text;
        const char* Expected;
        int Changes;
    };
    const Case cases[] = {
        {false, "Temparatuur 2", "Temperatuur 2", 1},
        {false, "De faktor is", "De factor is", 1},
        {false, "Faktor", "Faktor", 0},
        {false, "De capaciceit van", "De capaciteit van", 1},
        {false, "Geen feeback meer", "Geen feedback meer", 1},
        {false, "construeren", "construeren", 0},
        {false, "Waarde true", "Waarde waar", 1},
        {false, "Buffervemogen laag", "Buffervermogen laag", 1},
        {false, "Vulstratgie", "Vulstrategie", 1},
        {false, "Hoog \xc3\xa9\xc3\xa9n temparatuur", "Hoog \xc3\xa9\xc3\xa9n temperatuur", 1},
        {false, "Ge-inverteerd", "Geïnverteerd", 1},
        {true, "Value ailible", "Value available", 2},
        {true, "no idee no idee", "No idea no idee", 1},
        {true, "accuracy", "accuracy", 0},
        {true, "Accu low", "Battery low", 1},
        {true, "border", "border", 0},
        {true, "Bord 2", "Board 2", 1},
        {true, "feeback", "Feedback", 1},
        {true, "Pomp uitgeschakeld", "Pomp switched off", 1},
        {true, "Frequenty", "Frequency", 1},
        {true, "Adres", "Address", 1},
        {true, "Stop fedback now", "Stop feedback now", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        const Corrected result = ApplyTable(c.English ? &FillEnglishTypoList : &FillDutchTypoList, QString::fromUtf8(c.Text));
        EXPECT_EQ(result.Text, QString::fromUtf8(c.Expected));
        EXPECT_EQ(result.Changes, c.Changes);
    }
}

TEST(TypoCorrection, WordEdgesFollowTheBlanksOfTheWrongText)
{
    // A leading or trailing blank binds that end; the other end must not touch a letter or digit.
    EXPECT_EQ(FindWholeWord("the eb tide", " eb "), 3);
    EXPECT_EQ(FindWholeWord("eb tide", " eb "), -1);
    EXPECT_EQ(FindWholeWord("x faktor2 faktor", "faktor"), 10);
    EXPECT_EQ(FindWholeWord("(faktor)", "faktor"), 1);
    // Positions count the stored bytes; the bytes of a non-ASCII letter are part of a word.
    EXPECT_EQ(FindWholeWord(AsciiLowerCase(QStringLiteral("Éfaktor faktor").toUtf8()), "faktor"), 9);
    EXPECT_EQ(AsciiLowerCase(QStringLiteral("ÉA").toUtf8()), QStringLiteral("Éa").toUtf8());
}
