/*
 * Keeps the report font name and the last calendar text as function-local statics, which callers
 * share and can change through the returned references.
 */
#include "reports/report/ReportTexts.h"

namespace report {

QString& ReportFontName()
{
    static QString name = QStringLiteral("Arial");
    return name;
}

QString& MonthNameText()
{
    static QString text;
    return text;
}

bool MonthNameEnumProc(const QString& text)
{
    MonthNameText() = text;
    return true;
}

void AppendWithSeparator(QString& target, QChar separator, const QString& text)
{
    if (!target.isEmpty())
        target += separator;
    target += text;
}

} // namespace report
