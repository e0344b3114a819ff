/*
 * Checks process lookup, the animation switch, administrator membership, file type descriptions
 * and the paired start and shutdown of the core unit. Expected values come from the machine where
 * they depend on it: the running test program, its effective group and user, and the presence of a
 * remote desktop.
 */
#include "AppFixtures.h"

#include "app/core/EnvironmentChecks.h"
#include "app/core/SettingsRegistry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFont>

#include <grp.h>
#include <unistd.h>

namespace {

class EnvironmentTest : public CoreFixture {};

TEST_F(EnvironmentTest, ProcessesAreFoundByProgramNameWithoutRegardToCase)
{
    // The test program itself is the one process sure to be running; it must be found by file
    // name, in upper case and by full path.
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(IsProcessRunning(program));
    EXPECT_TRUE(IsProcessRunning(program.toUpper()));
    EXPECT_TRUE(IsProcessRunning(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("no-such-program-running.exe")));
}

TEST_F(EnvironmentTest, AnimationsRunInStepsOnlyWhenEnabled)
{
    AnimationEnabled = false;
    EXPECT_FALSE(NoRemoteDesktopSession());
    AnimationEnabled = true;
    // Compared with the detection result, so the check holds with or without a remote desktop.
    EXPECT_EQ(NoRemoteDesktopSession(), !IsRemoteDesktopRunning());
    AnimationEnabled = false;
}

TEST_F(EnvironmentTest, MembersOfTheConfiguredGroupAreAdministrators)
{
    const group* own = getgrgid(getegid());
    ASSERT_NE(own, nullptr);
    TBrakvelRegistry registry;
    registry.SetRootKey(sys::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(registry.OpenKey("\\Software\\Brakvel\\ZURAROVO\\Viewer\\General", true));
    registry.WriteString("AdminGroup", QString::fromLocal8Bit(own->gr_name));
    EXPECT_TRUE(IsUserAdmin());
    registry.WriteString("AdminGroup", "no-such-group-here");
    // With a group that does not exist, only an effective user ID of 0 still counts as
    // administrator.
    EXPECT_EQ(IsUserAdmin(), geteuid() == 0);
}

TEST_F(EnvironmentTest, FileTypesHaveTheirRegisteredDescription)
{
    // The marker text shows that a failed lookup leaves the output argument untouched.
    QString description = QStringLiteral("unchanged");
    EXPECT_FALSE(GetRegisteredFileType(QStringLiteral(".no-such-extension-here"), description));
    EXPECT_EQ(description, "unchanged");
    EXPECT_TRUE(GetRegisteredFileType(QStringLiteral(".xlsx"), description));
    EXPECT_NE(description, "unchanged");
}

TEST(CoreUnitTest, StartAndShutDownPairUpAndFreeOnlyWhatWasMade)
{
    // Starts are counted: after two of them the first shutdown keeps the fonts, the second frees
    // them, and a third changes nothing.
    StartCoreUnit();
    StartCoreUnit();
    ASSERT_NE(CoreTextFont, nullptr);
    EXPECT_EQ(CoreTextFont->family(), "Arial");
    EXPECT_EQ(CoreTextFont->pointSize(), 10);
    EXPECT_EQ(CoreBoldFont->pointSize(), 12);
    EXPECT_TRUE(CoreBoldFont->bold());
    EXPECT_TRUE(ThemesAvailable);
    EXPECT_EQ(CurrentUserSettings.LanguageID, 0);
    ShutdownCoreUnit();
    EXPECT_NE(CoreTextFont, nullptr);
    EXPECT_NO_THROW(ShutdownCoreUnit());
    EXPECT_EQ(CoreTextFont, nullptr);
    EXPECT_FALSE(ThemesAvailable);
    EXPECT_NO_THROW(ShutdownCoreUnit());
}

} // namespace
