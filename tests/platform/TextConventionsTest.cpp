/*
 * Checks how text and numbers are turned into their conventional written forms: Windows-1252
 * bytes, delimited lists, name=value lines and the separators and names of a locale. Most tests go
 * both ways, or change a value and read it back, because what is written must be readable again.
 * The locale test changes the process-wide default and has to put it back.
 */
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/StringList.h"

#include <QLocale>
#include <gtest/gtest.h>

using namespace rtl;

TEST(AnsiString, Windows1252BothWays)
{
    // Byte 0x81 has no character in Windows-1252; it becomes U+0081 so that it can return as the
    // same byte.
    const QByteArray bytes("\x80\x9f\xe9\xa0\x81", 5);
    const QString text = AnsiToString(bytes);
    EXPECT_EQ(text, QString::fromUtf8("€Ÿé\u00a0\u0081"));
    EXPECT_EQ(StringToAnsi(text), bytes);
    // The Cyrillic letter has no place in the code page and turns into a question mark.
    EXPECT_EQ(StringToAnsi(QString::fromUtf8("a€ж")), QByteArray("a\x80?"));
    EXPECT_EQ(CharToAnsi(QChar(0x20AC)), '\x80');
}

TEST(StringList, CommaTextRoundTripsAwkwardItems)
{
    TStringList list;
    for (const char* item : {"plain", "with space", "a,b", "say \"hi\"", ""})
        list.Add(item);
    // Items with a space, comma or quote are quoted, with inner quotes doubled. The empty last
    // item leaves just the closing comma.
    EXPECT_EQ(list.CommaText(), "plain,\"with space\",\"a,b\",\"say \"\"hi\"\"\",");
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.Items(), list.Items());

    // Without strict mode a space separates too, and blanks around c are dropped. Two commas in a
    // row give an empty item, text after a closing quote joins its item, and the final comma adds
    // one more empty item.
    back.SetCommaText("a b,, c ,\"d e\"f,");
    EXPECT_EQ(back.Items(), (QStringList{"a", "b", "", "c", "d ef", ""}));
    back.SetCommaText("");
    EXPECT_EQ(back.Count(), 0);
    TStringList single;
    single.Add("");
    // A lone empty item needs the quotes, as text with nothing in it reads back as no items at
    // all.
    EXPECT_EQ(single.CommaText(), "\"\"");

    TStringList strict;
    strict.Delimiter = ';';
    strict.StrictDelimiter = true;
    strict.SetDelimitedText("a b;;c");
    EXPECT_EQ(strict.Items(), (QStringList{"a b", "", "c"}));
}

TEST(StringList, NameValuePairsIgnoreCase)
{
    TStringList list;
    // Three kinds of line end, each closing one line; the final one does not start a fourth.
    list.SetText("Server=alpha\r\nPort=2685\nnoequals\r");
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Values("PORT"), "2685");
    EXPECT_EQ(list.Names(0), "Server");
    EXPECT_EQ(list.Values("noequals"), "");
    // Finds the line whatever the case and replaces all of it, so the name takes the new spelling.
    list.SetValue("port", "1");
    EXPECT_EQ(list[1], "port=1");
    // An empty value removes the line, which moves port=1 up to the front.
    list.SetValue("server", "");
    EXPECT_EQ(list.IndexOfName("Server"), -1);
    list.SetValue("New", "x=y");
    // The name ends at the first equals sign; later ones belong to the value.
    EXPECT_EQ(list.Values("new"), "x=y");
    EXPECT_EQ(list.Text(), "port=1\r\nnoequals\r\nNew=x=y\r\n");
    EXPECT_THROW(list[3], EListError);
    EXPECT_THROW(list.Delete(-1), EListError);

    TStringList sorted;
    sorted.SetSorted(true);
    for (const char* s : {"b", "C", "a"})
        sorted.Add(s);
    // Case is ignored in sorting; by character code the capital C would come first.
    EXPECT_EQ(sorted.Items(), (QStringList{"a", "b", "C"}));
    EXPECT_EQ(sorted.IndexOf("c"), 2);
}

TEST(FormatSettings, FilledFromLocale)
{
    const FormatSettings nl = FormatSettings::FromLocale(QLocale("nl_NL"));
    EXPECT_EQ(nl.DecimalSeparator, ',');
    EXPECT_EQ(nl.ThousandSeparator, '.');
    EXPECT_EQ(nl.DateSeparator, '-');
    EXPECT_EQ(nl.TimeSeparator, ':');
    // Months count from 0, so index 2 is March, and the days start with Sunday.
    EXPECT_EQ(nl.LongMonthNames[2], "maart");
    EXPECT_EQ(nl.LongDayNames[0], "zondag");
    // The format keeps a slash although the Dutch separator is a dash, so the two must be read
    // together.
    EXPECT_TRUE(nl.ShortDateFormat.contains("/"));
    EXPECT_FALSE(nl.ShortDateFormat.contains("M"));

    const FormatSettings en = FormatSettings::FromLocale(QLocale("en_US"));
    EXPECT_EQ(en.DecimalSeparator, '.');
    EXPECT_EQ(en.ThousandSeparator, ',');
    EXPECT_EQ(en.DateSeparator, '/');
    EXPECT_TRUE(en.LongTimeFormat.contains("AMPM")) << en.LongTimeFormat.toStdString();

    // The C locale (a machine without regional settings) groups no digits, as POSIX has it.
    const FormatSettings c = FormatSettings::FromLocale(QLocale(QLocale::C));
    EXPECT_EQ(c.DecimalSeparator, '.');
    EXPECT_TRUE(c.ThousandSeparator.isNull());
    // The pattern asks for grouping, but without a separator the digits stay together.
    EXPECT_EQ(FormatFloat("#,##0", 1440, c), "1440");
    EXPECT_EQ(FormatFloat(",0.00", 64329.5, c), "64329.50");
    EXPECT_EQ(FormatFloat("#,##0.00", 16.14, c), "16.14");

    QLocale::setDefault(QLocale("nl_NL"));
    EXPECT_EQ(ThreadFormatSettings().DecimalSeparator, ',');
    // A second change of default shows that the settings follow it and are not kept from the first
    // call.
    QLocale::setDefault(QLocale("en_US"));
    EXPECT_EQ(ThreadFormatSettings().DecimalSeparator, '.');
    QLocale::setDefault(QLocale::c());
}
