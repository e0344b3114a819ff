/*
 * Exercises the station passwords end to end: a test stores a value under the viewer's machine
 * key, or leaves it unset, then asks StationPasswordMatches directly or AskStationPassword through
 * its prompt. No operator is present, so a dialog runner fills in the prompt and must be installed
 * before the call that opens it. The runner also records the prompt's texts for the test to
 * inspect. The first and last tests expect built-in words, so they need a registry that holds no
 * value from an earlier test.
 */
#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/mainwindow/StationPasswords.h"
#include "foundation/PasswordHash.h"
#include "platform/sys/ModalWait.h"
#include "platform/sys/Registry.h"
#include "tests/app/PanelFixtures.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

class StationPasswords : public PanelFixture {
protected:
    void TearDown() override
    {
        // The runner captures this fixture and writes to its `shown`, so it is taken out before
        // the fixture goes; a later dialog would otherwise call into a destroyed object.
        SetDialogRunner({});
        PanelFixture::TearDown();
    }
    // A failing ASSERT here returns from this helper only: the failure is recorded, but the
    // calling test goes on to its own expectations.
    static void StoreMachineValue(const QString& name, const rtl::Variant& value)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), true));
        // The Variant carries the value's type, so one helper stores both text and the int32 that
        // must not count as a password.
        WriteRegistryValue(&registry, name, value);
        registry.CloseKey();
    }
    // Types `typed` into the next prompt and presses the button with that caption; keeps every
    // text the prompt showed.
    void Answer(const QString& typed, const QString& button)
    {
        // Copies of `typed` and `button` are needed because the runner is called after Answer has
        // returned, when the callers' temporary strings are gone.
        SetDialogRunner([=, this](QDialog& dialog) {
            // Assigned, not appended, so each prompt starts afresh. The result reads
            // title|label|label and leaves out the edit's own content.
            shown = dialog.windowTitle();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                shown += QLatin1Char('|') + label->text();
            // The text goes in before the click, since the click may end the dialog. The prompt
            // must have an edit with this object name; the pointer is used unchecked.
            dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(typed);
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == button)
                    b->click();
            // OK and Cancel both return 0 here, so the different answers the tests expect have to
            // come from what the click did to the dialog.
            return 0;
        });
    }
    QString shown;
};

} // namespace

TEST_F(StationPasswords, TheStationsOwnWordsHoldUntilTheMachineSetsOthers)
{
    const struct {
        TStationPassword which;
        const char* word;
    } defaults[] = {{TStationPassword::Administrator, "brosk"},
                    {TStationPassword::Developer, "quintar"},
                    {TStationPassword::UserLevel, "tovek"},
                    {TStationPassword::ManagementMode, "quibral"}};
    for (const auto& d : defaults) {
        SCOPED_TRACE(d.word);
        EXPECT_TRUE(StationPasswordMatches(d.which, QString::fromLatin1(d.word)));
        // The comparison is case-sensitive.
        EXPECT_FALSE(StationPasswordMatches(d.which, QString::fromLatin1(d.word).toUpper()));
        EXPECT_FALSE(StationPasswordMatches(d.which, QString()));
    }

    StoreMachineValue(StationPasswordValueName(TStationPassword::Developer), QStringLiteral("Site-Own 7"));
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::Developer, QStringLiteral("Site-Own 7")));
    // A stored value replaces the built-in word; it is not a second password beside it.
    EXPECT_FALSE(StationPasswordMatches(TStationPassword::Developer, QStringLiteral("quintar")));
    // The others keep their own values.
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::Administrator, QStringLiteral("brosk")));

    // An empty or numeric value is no password: the default stays, an empty answer never passes.
    StoreMachineValue(StationPasswordValueName(TStationPassword::UserLevel), QString());
    StoreMachineValue(StationPasswordValueName(TStationPassword::ManagementMode), std::int32_t(1234));
    EXPECT_FALSE(StationPasswordMatches(TStationPassword::UserLevel, QString()));
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::UserLevel, QStringLiteral("tovek")));
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::ManagementMode, QStringLiteral("quibral")));
}

// A value may hold the password's salted hash instead of the password; clear values keep working.
TEST_F(StationPasswords, AHashedValueTakesThePasswordItWasMadeFromAndADamagedOneNothing)
{
    const QString hash = MakePasswordHash(QStringLiteral("Kas-Noord 9"), 1000);
    ASSERT_TRUE(hash.startsWith(QStringLiteral("pbkdf2-sha256$1000$"))) << hash.toStdString();
    EXPECT_NE(MakePasswordHash(QStringLiteral("Kas-Noord 9"), 1000), hash); // a salt of its own
    StoreMachineValue(StationPasswordValueName(TStationPassword::ManagementMode), hash);
    // Without the hash prefix a value is compared as clear text, so both forms are in use here at
    // once, under different names.
    StoreMachineValue(StationPasswordValueName(TStationPassword::Administrator), QStringLiteral("in clear"));
    const struct {
        TStationPassword which;
        const char* typed;
        bool matches;
    } typed[] = {{TStationPassword::ManagementMode, "Kas-Noord 9", true},
                 {TStationPassword::ManagementMode, "kas-noord 9", false},
                 {TStationPassword::ManagementMode, "quibral", false},
                 {TStationPassword::ManagementMode, "", false},
                 {TStationPassword::Administrator, "in clear", true},
                 {TStationPassword::Administrator, "in clea", false}};
    for (const auto& t : typed) {
        SCOPED_TRACE(t.typed);
        EXPECT_EQ(StationPasswordMatches(t.which, QString::fromUtf8(t.typed)), t.matches);
    }
    Answer(QStringLiteral("Kas-Noord 9"), QStringLiteral("OK"));
    EXPECT_TRUE(AskStationPassword(TStationPassword::ManagementMode));
    Answer(QStringLiteral("quibral"), QStringLiteral("OK"));
    EXPECT_FALSE(AskStationPassword(TStationPassword::ManagementMode));

    // A hash that lost a field, carries no base64 or asks too much work lets nobody in, not even
    // whoever types the stored text itself.
    const QStringList parts = hash.split(QLatin1Char('$'));
    for (const QString& damaged : {parts.mid(0, 3).join(QLatin1Char('$')),
                                   QStringList{parts[0], parts[1], QStringLiteral("!!"), parts[3]}.join(QLatin1Char('$')),
                                   QStringList{parts[0], parts[1], parts[2], parts[3].left(8)}.join(QLatin1Char('$')),
                                   QStringList{parts[0], QStringLiteral("999999999"), parts[2], parts[3]}.join(QLatin1Char('$')),
                                   QStringList{parts[0], QStringLiteral("0"), parts[2], parts[3]}.join(QLatin1Char('$'))}) {
        SCOPED_TRACE(damaged.toStdString());
        StoreMachineValue(StationPasswordValueName(TStationPassword::ManagementMode), damaged);
        EXPECT_FALSE(StationPasswordMatches(TStationPassword::ManagementMode, QStringLiteral("Kas-Noord 9")));
        // This would pass if a damaged hash were taken for a clear password and compared as plain
        // text.
        EXPECT_FALSE(StationPasswordMatches(TStationPassword::ManagementMode, damaged));
    }
}

TEST_F(StationPasswords, ThePromptAsksWithoutShowingThePassword)
{
    StoreMachineValue(StationPasswordValueName(TStationPassword::Administrator), QStringLiteral("s3cret"));
    const struct {
        const char* typed;
        const char* button;
        // The third case types the right password but presses Cancel, so the button counts as well
        // as the text.
        bool accepted;
    } cases[] = {{"s3cret", "OK", true}, {"brosk", "OK", false}, {"s3cret", "Cancel", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Answer(QString::fromLatin1(c.typed), QString::fromLatin1(c.button));
        EXPECT_EQ(AskStationPassword(TStationPassword::Administrator), c.accepted);
        EXPECT_TRUE(shown.startsWith("Password needed!|"));
        EXPECT_TRUE(shown.contains("Password:"));
        EXPECT_FALSE(shown.contains("s3cret"));
    }
}

// A hash of the most iterations a value may ask costs seconds to check: it still takes its
// password, and meanwhile the station keeps handling its events (a timer ticks inside the wait)
// instead of standing still.
TEST_F(StationPasswords, AHashOfTheMostIterationsIsCheckedWhileTheStationGoesOn)
{
    const QString hash = MakePasswordHash(QStringLiteral("Kas-Noord 9"), MaxPasswordHashIterations);
    // An empty value would leave the built-in word in force, and the test would then no longer
    // check a hash.
    ASSERT_FALSE(hash.isEmpty());
    StoreMachineValue(StationPasswordValueName(TStationPassword::ManagementMode), hash);
    int ticksInTheCheck = 0;
    QTimer tick;
    // Only ticks that arrive inside a modal wait count; those handled by any other event loop
    // prove nothing about the check.
    QObject::connect(&tick, &QTimer::timeout, [&] { ticksInTheCheck += sys::ModalWait::Depth() > 0 ? 1 : 0; });
    // At 5 ms, a check of one second has room for about 200 ticks, while the test asks for just
    // one.
    tick.start(5);
    for (const auto& [typed, accepted] : {std::pair{"Kas-Noord 9", true}, std::pair{"Kas-Noord 8", false}}) {
        SCOPED_TRACE(typed);
        // Reset for each case, so the refused password's check must show ticks of its own.
        ticksInTheCheck = 0;
        Answer(QString::fromLatin1(typed), QStringLiteral("OK"));
        // Starts as false, so after the wrong password only the call itself can have made it true.
        bool refused = false;
        EXPECT_EQ(AskStationPassword(TStationPassword::ManagementMode, &refused), accepted);
        EXPECT_EQ(refused, !accepted);
        EXPECT_GT(ticksInTheCheck, 0) << "no event was handled while the password was checked";
    }
}

// The machine settings file as an installer writes it by hand: only the keys on the way to the
// viewer's, and on that one only the value it sets.
TEST_F(StationPasswords, AHandWrittenMachineSettingsFileSetsThePassword)
{
    const QString hash = MakePasswordHash(QStringLiteral("Kas-Noord 9"), 1000);
    QFile file(sys::RegistryFile(sys::HKEY_LOCAL_MACHINE));
    // Opening a QFile for writing creates the file but not its directory.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << file.fileName().toStdString();
    // The hash goes in at %1 unescaped: its scheme name, digits, $ signs and base64 hold nothing
    // that JSON needs escaped.
    file.write(QStringLiteral(R"({
  "keys": [
    { "name": "Software", "keys": [
      { "name": "Brakvel", "keys": [
        { "name": "ZURAROVO", "keys": [
          { "name": "Viewer", "values": [
            { "name": "ManagementModePassword", "type": "string",
              "data": "%1" }
          ] }
        ] }
      ] }
    ] }
  ]
})").arg(hash).toUtf8());
    // Closing flushes the buffered text to disk before the first match reads the settings.
    file.close();
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::ManagementMode, QStringLiteral("Kas-Noord 9")));
    EXPECT_FALSE(StationPasswordMatches(TStationPassword::ManagementMode, QStringLiteral("quibral")));
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::Administrator, QStringLiteral("brosk")))
        << "a password the file does not set keeps the built-in word";
}
