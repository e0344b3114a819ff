#include "app/core/MessageDialogs.h"
#include "app/core/SettingsRegistry.h"
#include "app/mainwindow/StationPasswords.h"
#include "tests/app/PanelFixtures.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

class StationPasswords : public PanelFixture {
protected:
    void TearDown() override
    {
        SetDialogRunner({});
        PanelFixture::TearDown();
    }
    static void StoreMachineValue(const QString& name, const rtl::Variant& value)
    {
        TBrakvelRegistry registry;
        registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(registry.OpenKey(GetRegKeyViewer(sys::HKEY_LOCAL_MACHINE), true));
        WriteRegistryValue(&registry, name, value);
        registry.CloseKey();
    }
    // Types `typed` into the next prompt and presses the button with that caption; keeps every
    // text the prompt showed.
    void Answer(const QString& typed, const QString& button)
    {
        SetDialogRunner([=, this](QDialog& dialog) {
            shown = dialog.windowTitle();
            for (QLabel* label : dialog.findChildren<QLabel*>())
                shown += QLatin1Char('|') + label->text();
            dialog.findChild<QLineEdit*>(QStringLiteral("PasswordEdit"))->setText(typed);
            for (QPushButton* b : dialog.findChildren<QPushButton*>())
                if (b->text() == button)
                    b->click();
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
        EXPECT_FALSE(StationPasswordMatches(d.which, QString::fromLatin1(d.word).toUpper()));
        EXPECT_FALSE(StationPasswordMatches(d.which, QString()));
    }

    StoreMachineValue(StationPasswordValueName(TStationPassword::Developer), QStringLiteral("Site-Own 7"));
    EXPECT_TRUE(StationPasswordMatches(TStationPassword::Developer, QStringLiteral("Site-Own 7")));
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

TEST_F(StationPasswords, ThePromptAsksWithoutShowingThePassword)
{
    StoreMachineValue(StationPasswordValueName(TStationPassword::Administrator), QStringLiteral("s3cret"));
    const struct {
        const char* typed;
        const char* button;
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
