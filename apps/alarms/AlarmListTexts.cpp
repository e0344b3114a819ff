#include "apps/alarms/AlarmListTexts.h"

#include "app/core/UserSettings.h"
#include "app/core/VuskCore.h"

TAlarmListTexts& AlarmListTexts()
{
    static TAlarmListTexts texts;
    return texts;
}

void TAlarmListTexts::RebuildWhenLanguageChanged()
{
    if (builtFor != CurrentUserSettings.LanguageID)
        Rebuild();
}

void TAlarmListTexts::Rebuild()
{
    builtFor = CurrentUserSettings.LanguageID;
    AddressPrefix = CoreText(1137);
    ConfirmHint = CoreText(1157);
    ResetHint = CoreText(1151);
    AlarmIDCaption = CoreText(AlarmIDTextID);
    // The four blanks keep the failure texts clear of the failure mark drawn over their end.
    const QString blanks(4, QLatin1Char(' '));
    StatusTexts = {CoreText(1158), CoreText(1159), CoreText(1160), CoreText(1161) + blanks, CoreText(1162) + blanks};
    StatusWidths[0] = 0;
}
