#include "reports/iolist/StreamWriterExcel.h"

#include "platform/rtl/AnsiString.h"
#include "platform/xlsx/ExcelAutomation.h"

#include <QStringList>

namespace bkv::output {

void StreamWriter_Excel::WriteInt(std::int32_t value, bool advance)
{
    Session.SetCellInt(Row, Column, value);
    if (advance)
        NextCell();
}

void StreamWriter_Excel::WriteText(const QString& text, bool advance)
{
    Session.SetCellText(Row, Column, CellText(text));
    if (advance)
        NextCell();
}

void StreamWriter_Excel::WriteRow(const QString& text, bool endLine)
{
    // Cells pass through the system code page on this road, so what it cannot hold is lost.
    const QString ansi = rtl::AnsiToString(rtl::StringToAnsi(text));
    if (!ansi.isEmpty()) {
        for (QString field : ansi.split(u'\t')) {
            // The line end that gives a text report its empty line has no place inside a cell.
            while (field.endsWith(u'\n') || field.endsWith(u'\r'))
                field.chop(1);
            Session.SetCellText(Row, Column, field);
            NextCell();
        }
    }
    if (endLine)
        NextLine();
}

void StreamWriter_Excel::NextCell()
{
    ++Column;
}

void StreamWriter_Excel::NextLine()
{
    ++Row;
    Column = 1;
}

} // namespace bkv::output
