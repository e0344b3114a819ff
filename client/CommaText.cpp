/*
 * Converts between lines and comma text and keeps property lists up to date from such lines. Plain
 * lines are joined directly, and the others go through the quoting of rtl::TStringList.
 */
#include "client/CommaText.h"

#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

// Lines without blanks, control characters, quotes and commas travel as they stand; most
// property lines are of that kind and take the short way.
bool IsPlain(const QString& line)
{
    for (QChar c : line)
        if (c.unicode() <= ' ' || c == QLatin1Char('"') || c == QLatin1Char(','))
            return false;
    return true;
}

} // namespace

QString JoinCommaText(const QStringList& lines)
{
    // One empty line would join to the same empty text as no lines at all, so it is left to the
    // string list.
    const bool plain = !(lines.size() == 1 && lines[0].isEmpty()) &&
                       std::all_of(lines.begin(), lines.end(), [](const QString& line) { return IsPlain(line); });
    if (plain)
        return lines.join(QLatin1Char(','));
    rtl::TStringList list;
    for (const QString& line : lines)
        list.Add(line);
    return list.CommaText();
}

QStringList SplitCommaText(const QString& text)
{
    rtl::TStringList list;
    list.SetCommaText(text);
    return list.Items();
}

void ApplyPropertyLines(rtl::TStringList& properties, const QStringList& lines)
{
    for (const QString& line : lines) {
        // Only the first equals sign divides, so "A=B=C" sets A to "B=C"; a line without one
        // counts as a name with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            properties.SetValue(line, QString());
        else
            properties.SetValue(line.left(eq), line.mid(eq + 1));
    }
}

void RemovePropertyNames(rtl::TStringList& properties, const QStringList& names)
{
    // The index is looked up for each name in turn, since a deletion shifts the lines behind it.
    for (const QString& name : names)
        if (const int at = properties.IndexOfName(name); at >= 0)
            properties.Delete(at);
}

QString PropertiesText(const rtl::TStringList& properties)
{
    return JoinCommaText(properties.Items());
}

void SetPropertiesLines(rtl::TStringList& properties, const QString& commaText)
{
    properties.SetCommaText(commaText);
}

void StorePropertiesText(rtl::TStringList& properties, bool& changed, const QString& commaText)
{
    // Texts are compared, not lines: a text that quotes a line needlessly counts as a change even
    // when it splits into the same lines.
    if (commaText != PropertiesText(properties))
        changed = true;
    if (changed)
        SetPropertiesLines(properties, commaText);
}
