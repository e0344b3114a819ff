#include "client/CommaText.h"

#include "platform/rtl/StringList.h"

QString JoinCommaText(const QStringList& lines)
{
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
