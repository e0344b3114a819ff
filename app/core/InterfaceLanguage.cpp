#include "app/core/InterfaceLanguage.h"

#include "platform/rtl/CalendarInfo.h"
#include "platform/rtl/FormatSettings.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <memory>

namespace {

// Qt's own translation for the current language; none for English, which Qt speaks itself.
std::unique_ptr<QTranslator>& QtTranslation()
{
    static std::unique_ptr<QTranslator> translation;
    return translation;
}

void InstallQtTranslation(const QLocale& locale)
{
    std::unique_ptr<QTranslator>& current = QtTranslation();
    if (current) {
        QCoreApplication::removeTranslator(current.get());
        current.reset();
    }
    if (!QCoreApplication::instance())
        return;
    auto next = std::make_unique<QTranslator>();
    if (next->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                   QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(next.get());
        current = std::move(next);
    }
}

template <typename Names>
void DropFullStops(Names& names)
{
    for (QString& name : names)
        if (name.endsWith(QLatin1Char('.')))
            name.chop(1);
}

} // namespace

void ApplyInterfaceLanguage(std::uint32_t lcid)
{
    QLocale locale;
    if (!rtl::LocaleFromLcid(lcid, locale))
        return;
    const rtl::FormatSettings named = rtl::FormatSettings::FromLocale(locale);
    rtl::FormatSettings& settings = rtl::DefaultFormatSettings();
    settings.ShortMonthNames = named.ShortMonthNames;
    settings.LongMonthNames = named.LongMonthNames;
    settings.ShortDayNames = named.ShortDayNames;
    settings.LongDayNames = named.LongDayNames;
    // Qt abbreviates with a full stop ("feb."), which patterns such as "dd-mmm-yyyy" would
    // carry into the middle of a date.
    DropFullStops(settings.ShortMonthNames);
    DropFullStops(settings.ShortDayNames);
    InstallQtTranslation(locale);
}
