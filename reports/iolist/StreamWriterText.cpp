/*
 * Builds a report by appending to the caller's string and keeps no position of its own. Cell texts
 * are cleaned first, but whole rows go in unchanged because their TABs separate the cells.
 */
#include "reports/iolist/StreamWriterText.h"

namespace bkv::output {

void StreamWriter_Text::WriteInt(std::int32_t value, bool advance)
{
    WriteText(QString::number(value), advance);
}

void StreamWriter_Text::WriteText(const QString& text, bool advance)
{
    Stream += CellText(text);
    if (advance)
        NextCell();
}

void StreamWriter_Text::WriteRow(const QString& text, bool endLine)
{
    Stream += text;
    if (endLine)
        NextLine();
}

void StreamWriter_Text::NextCell()
{
    Stream += u'\t';
}

void StreamWriter_Text::NextLine()
{
    Stream += u'\n';
}

} // namespace bkv::output
