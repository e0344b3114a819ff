/*
 * Finds the Qt locale for a Windows locale id in a fixed table and reads calendar names from it.
 * ReadCalendarInfo resolves the id first, then turns the type into a number counted from 1 within
 * its run and asks the locale for that day or month.
 */
#include "platform/rtl/CalendarInfo.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace rtl {

namespace {

// One row of the table. A language may have several rows told apart by territory, as German has
// with 1031, 2055 and 3079. The array's size is written out, so it has to change with the number
// of rows: spare elements would be zero-filled and match the id 0.
struct LcidEntry {
    LCID Lcid;
    QLocale::Language Language;
    QLocale::Territory Territory;
};

// Windows locale ids of the languages the program ships and of their neighbours.
constexpr std::array<LcidEntry, 40> LcidTable{{
    {1026, QLocale::Bulgarian, QLocale::Bulgaria},
    {1028, QLocale::Chinese, QLocale::Taiwan},
    {1029, QLocale::Czech, QLocale::CzechRepublic},
    {1030, QLocale::Danish, QLocale::Denmark},
    {1031, QLocale::German, QLocale::Germany},
    {1032, QLocale::Greek, QLocale::Greece},
    {1033, QLocale::English, QLocale::UnitedStates},
    {1034, QLocale::Spanish, QLocale::Spain},
    {1035, QLocale::Finnish, QLocale::Finland},
    {1036, QLocale::French, QLocale::France},
    {1038, QLocale::Hungarian, QLocale::Hungary},
    {1040, QLocale::Italian, QLocale::Italy},
    {1041, QLocale::Japanese, QLocale::Japan},
    {1042, QLocale::Korean, QLocale::SouthKorea},
    {1043, QLocale::Dutch, QLocale::Netherlands},
    {1044, QLocale::NorwegianBokmal, QLocale::Norway},
    {1045, QLocale::Polish, QLocale::Poland},
    {1046, QLocale::Portuguese, QLocale::Brazil},
    {1048, QLocale::Romanian, QLocale::Romania},
    {1049, QLocale::Russian, QLocale::Russia},
    {1050, QLocale::Croatian, QLocale::Croatia},
    {1051, QLocale::Slovak, QLocale::Slovakia},
    {1053, QLocale::Swedish, QLocale::Sweden},
    {1055, QLocale::Turkish, QLocale::Turkey},
    {1058, QLocale::Ukrainian, QLocale::Ukraine},
    {1060, QLocale::Slovenian, QLocale::Slovenia},
    {1061, QLocale::Estonian, QLocale::Estonia},
    {1062, QLocale::Latvian, QLocale::Latvia},
    {1063, QLocale::Lithuanian, QLocale::Lithuania},
    {2052, QLocale::Chinese, QLocale::China},
    {2055, QLocale::German, QLocale::Switzerland},
    {2057, QLocale::English, QLocale::UnitedKingdom},
    {2060, QLocale::French, QLocale::Belgium},
    {2064, QLocale::Italian, QLocale::Switzerland},
    {2067, QLocale::Dutch, QLocale::Belgium},
    {2070, QLocale::Portuguese, QLocale::Portugal},
    {3079, QLocale::German, QLocale::Austria},
    {3081, QLocale::English, QLocale::Australia},
    {3082, QLocale::Spanish, QLocale::Spain},
    {4108, QLocale::French, QLocale::Switzerland},
}};

} // namespace

bool LocaleFromLcid(LCID lcid, QLocale& locale)
{
    // Searches from the front for an exact id, so the order of the rows does not matter. There is
    // no fallback to another territory of the same language.
    const auto* entry = std::find_if(LcidTable.begin(), LcidTable.end(),
                                     [lcid](const LcidEntry& e) { return e.Lcid == lcid; });
    if (entry == LcidTable.end())
        return false;
    locale = QLocale(entry->Language, entry->Territory);
    return true;
}

// Type 14 gives day 1, Monday, and 20 gives day 7, Sunday. Types 21 to 32 are the full month names
// and 34 to 45 the short ones; 33 lies between the two runs and is refused.
bool ReadCalendarInfo(LCID lcid, int calType, QString& text)
{
    // Only a placeholder that the lookup overwrites, so the user's default locale does not
    // influence the names.
    QLocale locale;
    if (!LocaleFromLcid(lcid, locale))
        return false;
    // The names stand alone in a calendar's cells and title: the nominative forms.
    if (calType >= CAL_SABBREVDAYNAME1 && calType < CAL_SABBREVDAYNAME1 + 7)
        text = locale.standaloneDayName(calType - CAL_SABBREVDAYNAME1 + 1, QLocale::ShortFormat);
    else if (calType >= CAL_SMONTHNAME1 && calType < CAL_SMONTHNAME1 + 12)
        text = locale.standaloneMonthName(calType - CAL_SMONTHNAME1 + 1, QLocale::LongFormat);
    else if (calType >= CAL_SABBREVMONTHNAME1 && calType < CAL_SABBREVMONTHNAME1 + 12)
        text = locale.standaloneMonthName(calType - CAL_SABBREVMONTHNAME1 + 1, QLocale::ShortFormat);
    else
        return false;
    return true;
}

} // namespace rtl
