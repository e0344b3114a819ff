/*
 * Exports strategies from the control to a text file in a temporary folder and imports them again.
 * The fixture gives each strategy a group whose implementation points at a parameter, and the file
 * dialogs are answered with the test's path. An import that is refused shows one popup and leaves
 * the points alone, so the tests look at the end of the popup's text and at the point count. Make
 * has to come before AddStrategy, because it creates the control.
 */
#include "tests/apps/strategy/StrategyControlFixture.h"

#include "tests/apps/strategy/StrategyFileDialogs.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "localdb/DefParameter.h"

#include <QTemporaryDir>

#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {
constexpr std::uint16_t Minutes(int h, int m) { return static_cast<std::uint16_t>(h * 60 + m); }

// Strategies whose group implementations drive a parameter, on a terminal without a server; the
// file choosers answer with the test's file.
class StrategyFiles : public StrategyControlFixture {
protected:
    // The registry is emptied first so that only the strategy implementations are in it, and
    // filled before Driving binds a group, since binding looks for them there.
    void SetUp() override
    {
        ClearGroupImplRegistry();
        RegisterStrategyImpls();
        ASSERT_TRUE(folder.isValid());
        path = folder.filePath(QStringLiteral("lights.txt"));
        target.FK = 269;
        target.ParID = 9;
        target.Caption = QStringLiteral("Lights");
    }
    // The order matters: the control's strategies point at implementations of the terminal's
    // groups, so the host goes before the terminal, and the registry is emptied last.
    void TearDown() override
    {
        f.reset();
        terminal.reset();
        ClearGroupImplRegistry();
    }
    // A strategy driving `definition` through a group of its own.
    TStrategy* Driving(TDefParameter& definition, int type, std::initializer_list<PointRow> points)
    {
        // The groups get the numbers 20, 21 and so on, so several strategies in one test do not
        // share a group.
        TImplScadaGroupItem* group = terminal->Group(static_cast<std::uint32_t>(20 + groups++), 258, 426);
        terminal->Bind();
        TStrategy* s = MakeStrategy(type, points);
        // The cast gives null if the group was not bound to a strategy implementation, and the
        // next line relies on it not being null.
        s->Implementation = dynamic_cast<TZuzudEdirStrategy*>(group->Implementation);
        s->Implementation->TargetParameter = &definition;
        return s;
    }

    QTemporaryDir folder;
    // Has to stand before `dialogs`, which is initialised with it: members are built in the order
    // of their declaration. SetUp fills it in later.
    QString path;
    StrategyFileDialogs dialogs{path};
    TDefParameter target;
    std::unique_ptr<StrategyTerminal> terminal = std::make_unique<StrategyTerminal>();
    int groups = 0;
};
} // namespace

TEST_F(StrategyFiles, AnExportLeavesOutValuesThatAreNoNumbersAndRemembersTheFolder)
{
    Make();
    TStrategy* s = Driving(target, TStrategy::Week, {{0, 0, Minutes(6, 0), 20}, {6, 6, Minutes(8, 0), 12}});
    bkv::parvalue::TParValue3 colour{};
    bkv::parvalue::TParValue3::create_numeric(46, 0, 1000, &colour, 1.0, 5);
    // A third point whose value is not a plain number; only the other two are expected in the
    // file.
    s->AddPointWithDays(0, 0, false, colour, Minutes(12, 0));
    control->AddStrategy(s);
    control->ExportStrategy();
    // The parameter's caption (from the definitions), "-" and today.
    EXPECT_TRUE(dialogs.proposed.endsWith(QLatin1Char('-') + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"))));
    const QStringList lines = ReadTextLines(path);
    ASSERT_FALSE(lines.isEmpty());
    int pointLines = 0;
    // A point line does not start with "-" and has at least four semicolons: "480;1;12;7;7" has
    // exactly four. The first field is the time, 8 * 60 = 480, and stored day 6 is written as 7.
    for (const QString& line : lines)
        pointLines += !line.startsWith(QLatin1Char('-')) && line.count(QLatin1Char(';')) >= 4;
    EXPECT_EQ(pointLines, 2);
    // A week's days are written from 1.
    EXPECT_TRUE(lines.contains(QStringLiteral("480;1;12;7;7"))) << lines.join(QLatin1Char('|')).toStdString();
    const QString stored = core.settings[{0, QStringLiteral("ImportExportStrategyPath")}];
    EXPECT_EQ(stored, folder.path() + QLatin1Char('/'));

    // Read back, every point is checked against the user's limits; without a session there are
    // none, so the whole file is refused and the strategy keeps what it had.
    core.Popups.clear();
    // With the points cleared first, a count of 0 at the end proves that the refused file added
    // none.
    s->ClearPoints();
    control->ImportStrategy();
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_TRUE(core.Popups[0].endsWith(QStringLiteral("Value."))) << core.Popups[0].toStdString();
    EXPECT_EQ(s->GetPointCount(), 0);
}

TEST_F(StrategyFiles, AFileForAnotherParameterOrWithABadHeaderIsReportedAndChangesNothing)
{
    Make();
    TStrategy* s = Driving(target, TStrategy::OneDay, {{0, 0, Minutes(6, 0), 20}});
    control->AddStrategy(s);
    control->ExportStrategy();
    const QStringList exported = ReadTextLines(path);

    // Same FK but another ParID than the exported file names, which is enough for a refusal.
    TDefParameter other;
    other.FK = 269;
    other.ParID = 10;
    s->Implementation->TargetParameter = &other;
    control->ImportStrategy();
    ASSERT_EQ(core.Popups.size(), 1u);
    EXPECT_TRUE(core.Popups[0].endsWith(QStringLiteral("No strategy to par-data."))) << core.Popups[0].toStdString();

    QStringList broken = exported;
    // Only the first line without a leading "-" is spoiled, as that is the identification line;
    // the rest stays valid.
    for (QString& line : broken)
        if (!line.startsWith(QLatin1Char('-'))) {
            line = QStringLiteral("not a strategy file");
            break;
        }
    WriteTextLines(path, broken);
    s->Implementation->TargetParameter = &target;
    control->ImportStrategy();
    ASSERT_EQ(core.Popups.size(), 2u);
    EXPECT_TRUE(core.Popups[1].endsWith(QStringLiteral("Identification line."))) << core.Popups[1].toStdString();

    // Only the identification line: no line carries an error, and none names a parameter.
    QStringList identification;
    // Copies up to and including the first line without a leading "-", so any lines before the
    // identification line are kept as well.
    for (const QString& line : exported) {
        identification << line;
        if (!line.startsWith(QLatin1Char('-')))
            break;
    }
    WriteTextLines(path, identification);
    control->ImportStrategy();
    ASSERT_EQ(core.Popups.size(), 3u);
    EXPECT_TRUE(core.Popups[2].endsWith(QStringLiteral("Error code =-1."))) << core.Popups[2].toStdString();
    // The one point has outlived three refused imports, and none of them marked the strategy as
    // modified.
    EXPECT_EQ(s->GetPointCount(), 1);
    EXPECT_FALSE(s->Modified);
}

TEST_F(StrategyFiles, AnEmptyStrategyWritesAnEmptyFileAndTheRootFolderIsNotRemembered)
{
    Make();
    control->AddStrategy(Driving(target, TStrategy::OneDay, {}));
    control->ExportStrategy();
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).size(), 0);

    // The first export has stored the temporary folder, so the settings are cleared before looking
    // for what the second one stores.
    core.settings.clear();
    // The process number keeps test runs at the same time from using one file name. The check
    // holds whether or not the root folder can be written.
    path = QStringLiteral("/strategy-export-%1.txt").arg(QCoreApplication::applicationPid());
    control->ExportStrategy();
    QFile::remove(path);
    EXPECT_EQ(core.settings.count({0, QStringLiteral("ImportExportStrategyPath")}), 0u);
}
