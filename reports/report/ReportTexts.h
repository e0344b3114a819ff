#pragma once
#include <QString>

namespace report {

// The font of the printed report pages.
QString& ReportFontName();
// The text the last calendar-information callback gave.
QString& MonthNameText();
// The calendar enumeration's callback: keeps the text; true so that the enumeration goes on.
bool MonthNameEnumProc(const QString& text);
// Appends `text` to `target`, with `separator` first when the target is not empty.
void AppendWithSeparator(QString& target, QChar separator, const QString& text);

} // namespace report
