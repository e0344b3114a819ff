/*
 * Owns the process-wide print engine and builds the title and date texts of print jobs.
 */
#include "app/core/PrintEngine.h"

#include "app/core/VuskCore.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"

namespace {

constexpr std::int32_t PrintTitleTextID = 1413; // "%s1 op %s2"

// A text without the marker stays as it is, so a translation may leave one out.
void ReplaceFirst(QString& text, const QString& what, const QString& with)
{
    if (const qsizetype at = text.indexOf(what); at >= 0)
        text.replace(at, what.size(), with);
}

std::unique_ptr<IPrintEngine>& Engine()
{
    // Made on the first call, so initialisers of other units can use it.
    static std::unique_ptr<IPrintEngine> engine;
    return engine;
}

} // namespace

IPrintEngine* VuskPrinter()
{
    return Engine().get();
}

void SetVuskPrinter(std::unique_ptr<IPrintEngine> engine)
{
    Engine() = std::move(engine);
}

QString PrintTitleText(const QString& name, const QString& place)
{
    QString title = CoreText(PrintTitleTextID);
    ReplaceFirst(title, QStringLiteral("%s1"), name);
    ReplaceFirst(title, QStringLiteral("%s2"), place);
    return title;
}

QString PrintDateText()
{
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    // One clock reading feeds both halves, so date and time belong to the same moment.
    return rtl::FormatDateTime(fs.ShortDateFormat + QLatin1Char(' ') + fs.LongTimeFormat, rtl::Now());
}
