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
    const bool plain = !(lines.size() == 1 && lines[0].isEmpty()) &&
                       std::all_of(lines.begin(), lines.end(), [](const QString& line) { return IsPlain(line); });
    if (plain)
        return lines.join(QLatin1Char(','));
    rtl::TStringList list;
    for (const QString& line : lines)
        list.Add(line);
    return list.CommaText();
}

// The string list's comma-text rules, taking whole runs of characters at a time: blanks (codes
// 1 to 32) separate items as commas do, a quoted part keeps blanks and commas and doubles its
// quotes, and a comma at the very end adds an empty item.
QStringList SplitCommaText(const QString& text)
{
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    const auto isBlank = [](QChar c) { return c.unicode() >= 1 && c.unicode() <= ' '; };
    const qsizetype n = text.size();
    const auto runEnd = [&](qsizetype i) {
        while (i < n && text[i] != comma && !isBlank(text[i]))
            ++i;
        return i;
    };
    QStringList out;
    qsizetype i = 0;
    while (i < n && isBlank(text[i]))
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == quote) {
            ++i;
            while (i < n) {
                const qsizetype next = text.indexOf(quote, i);
                if (next < 0) {
                    item += QStringView(text).mid(i);
                    i = n;
                    break;
                }
                item += QStringView(text).mid(i, next - i);
                i = next + 1;
                if (i < n && text[i] == quote) {
                    item += quote;
                    ++i;
                    continue;
                }
                break;
            }
            const qsizetype end = runEnd(i);
            item += QStringView(text).mid(i, end - i);
            i = end;
        } else {
            const qsizetype end = runEnd(i);
            item = text.mid(i, end - i);
            i = end;
        }
        out << item;
        while (i < n && isBlank(text[i]))
            ++i;
        if (i < n && text[i] == comma) {
            ++i;
            if (i == n)
                out << QString();
            while (i < n && isBlank(text[i]))
                ++i;
        }
    }
    return out;
}

void ApplyPropertyLines(rtl::TStringList& properties, const QStringList& lines)
{
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            properties.SetValue(line, QString());
        else
            properties.SetValue(line.left(eq), line.mid(eq + 1));
    }
}

void RemovePropertyNames(rtl::TStringList& properties, const QStringList& names)
{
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
    properties.Clear();
    for (const QString& line : SplitCommaText(commaText))
        properties.Add(line);
}

void StorePropertiesText(rtl::TStringList& properties, bool& changed, const QString& commaText)
{
    if (commaText != PropertiesText(properties))
        changed = true;
    if (changed)
        SetPropertiesLines(properties, commaText);
}
