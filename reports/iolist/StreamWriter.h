#pragma once
#include <QString>

#include <cstdint>

namespace bkv::output {

// One piece of table-writing code fills either a tab-separated text or a workbook sheet through
// this: the writer keeps the position, the table code writes cells and ends lines.
class StreamWriter {
public:
    virtual void WriteInt(std::int32_t value, bool advance) = 0;
    virtual void WriteText(const QString& text, bool advance) = 0;
    // A whole row whose cells are separated by TAB.
    virtual void WriteRow(const QString& text, bool endLine) = 0;
    virtual void NextCell() = 0;
    virtual void NextLine() = 0;

protected:
    ~StreamWriter() = default;
};

// A TAB, CR or LF inside one cell's text would break the row apart in a tab-separated file, so
// inside a cell each becomes a blank.
QString CellText(const QString& text);

} // namespace bkv::output
