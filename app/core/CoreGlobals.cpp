/*
 * Holds the process-wide values of the core and sets up or frees them under a start counter, so
 * nested starts share one set of fonts and one theme state.
 */
#include "app/core/CoreGlobals.h"

#include "app/core/CoreImages.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/UserSettings.h"
#include "foundation/SmallLookups.h"

#include <QFont>

QString VersionText;
ExeVersionInfo ProgramVersion;
QString StoredUserName;
QString StoredFullName;
std::array<QString, 5> RelativeDayNames;
bool ThemesAvailable = false;
QFont* CoreTextFont = nullptr;
QFont* CoreBoldFont = nullptr;

namespace {
int startCount = 0;
} // namespace

void StartCoreUnit()
{
    if (startCount++ > 0)
        return;
    CurrentUserSettings = TUserSettings();
    ThemesAvailable = InitThemeFunctions();
    CoreTextFont = new QFont(QString::fromLatin1(DefaultFontName));
    CoreTextFont->setPointSize(10);
    // Copied from the text font, so both share one family; only size and weight differ.
    CoreBoldFont = new QFont(*CoreTextFont);
    CoreBoldFont->setPointSize(12);
    CoreBoldFont->setBold(true);
}

void ShutdownCoreUnit()
{
    // An unmatched shutdown stops at the zero test; a negative counter would let two nested starts
    // both create the fonts.
    if (startCount == 0 || --startCount > 0)
        return;
    FreeSettingsRegistry();
    delete CoreTextFont;
    delete CoreBoldFont;
    CoreTextFont = CoreBoldFont = nullptr;
    // Resets the theme flag, so that `InitThemeFunctions` can succeed again at a later start.
    ReleaseThemeFunctions();
    ThemesAvailable = false;
}

QString ProgramTitle()
{
    return QStringLiteral("Brakvel VOD Scada Viewer");
}
