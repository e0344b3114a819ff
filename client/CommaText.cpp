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
