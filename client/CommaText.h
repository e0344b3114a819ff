#pragma once
#include <QString>
#include <QStringList>

// Lines joined as comma text (a line holding a blank, a comma or a double quote is quoted, inner
// quotes doubled), and comma text split back into lines.
QString JoinCommaText(const QStringList& lines);
QStringList SplitCommaText(const QString& text);

namespace rtl {
class TStringList;
}

// Sets the value of each Name=Value line in `properties` (an empty value removes the name).
void ApplyPropertyLines(rtl::TStringList& properties, const QStringList& lines);
// Removes the line of each name.
void RemovePropertyNames(rtl::TStringList& properties, const QStringList& names);
// The comma text of a property list, and the list set from comma text (as `CommaText` and
// `SetCommaText` of the list, quicker for plain texts).
QString PropertiesText(const rtl::TStringList& properties);
void SetPropertiesLines(rtl::TStringList& properties, const QString& commaText);
// Marks `changed` when `commaText` differs from the list's text; once marked (now or before),
// the list takes the text's lines.
void StorePropertiesText(rtl::TStringList& properties, bool& changed, const QString& commaText);
