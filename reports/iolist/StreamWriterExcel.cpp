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
        for (const QString& field : ansi.split(u'\t')) {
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
