#pragma once
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace xlsx {

// An error the spreadsheet model raises where the spreadsheet program would: a sheet or cell
// that does not exist, a name it refuses, a file it cannot write.
class AutomationError : public rtl::Exception {
public:
    using Exception::Exception;
};

// A rectangle of cells, counted from 1.
struct ExcelCellRange {
    std::int32_t FirstColumn = 0;
    std::int32_t LastColumn = 0;
    std::int32_t FirstRow = 0;
    std::int32_t LastRow = 0;

    static constexpr std::int32_t MaxColumn = 16384;
    static constexpr std::int32_t MaxRow = 1048576;
    bool IsValid() const
    {
        return FirstColumn >= 1 && FirstColumn <= LastColumn && LastColumn <= MaxColumn && FirstRow >= 1 &&
               FirstRow <= LastRow && LastRow <= MaxRow;
    }
    bool Contains(std::int32_t row, std::int32_t column) const
    {
        return row >= FirstRow && row <= LastRow && column >= FirstColumn && column <= LastColumn;
    }
};

struct ExcelCell {
    bool IsText = false;
    std::int32_t Number = 0;
    QString Text;
    // A number with decimals, shown with thousands separators and `Decimals` decimals.
    bool IsReal = false;
    double Real = 0;
    std::int32_t Decimals = 0;
};

// A PNG picture laid over the sheet from the top-left corner of a cell, scaled.
struct ExcelPicture {
    std::int32_t Row = 1;
    std::int32_t Column = 1;
    QByteArray Png;
    double ScaleX = 1;
    double ScaleY = 1;
};

// Horizontal alignment (a spreadsheet constant such as -4131 left) and indent level given to a
// range; later formats win over earlier ones where they overlap.
struct ExcelRangeFormat {
    ExcelCellRange Range;
    bool HasAlignment = false;
    std::int32_t Alignment = 0;
    bool HasIndent = false;
    std::int32_t Indent = 0;
};

struct ExcelSheet {
    QString Name;
    std::map<std::pair<std::int32_t, std::int32_t>, ExcelCell> Cells; // (row, column)
    std::vector<ExcelRangeFormat> Formats;
    std::map<std::int32_t, bool> WrapColumns;
    std::map<std::int32_t, double> ColumnWidths; // in characters
    bool Frozen = false;
    std::int32_t SplitRow = 0;
    std::int32_t SplitColumn = 0;
    // Page set-up for printing: paper by the spreadsheet's code (9 = A4), 0 the default; scale
    // in percent.
    bool Landscape = false;
    std::int32_t PaperSize = 0;
    std::int32_t PrintScale = 100;
    std::vector<ExcelPicture> Pictures;
};

// One workbook: its sheets in order and the active one. A new workbook has one sheet.
class ExcelWorkbook {
public:
    ExcelWorkbook();

    std::int32_t Count() const { return static_cast<std::int32_t>(sheets.size()); }
    // Sheet `index` from 1; raises AutomationError when there is none.
    ExcelSheet* Item(std::int32_t index) const;
    std::int32_t IndexOf(const ExcelSheet* sheet) const;
    // A new sheet before `anchor` (null: before the active sheet) or after it; it becomes active.
    ExcelSheet* AddBefore(const ExcelSheet* anchor);
    ExcelSheet* AddAfter(const ExcelSheet* anchor);
    // A copy of `sheet` in front of `before`, named "<name> (2)"; the copy becomes active.
    ExcelSheet* Copy(const ExcelSheet& sheet, const ExcelSheet* before);
    // Raises AutomationError for an empty name, one longer than 31 characters, one with any of
    // : \ / ? * [ ], or the name of another sheet.
    void Rename(ExcelSheet* sheet, const QString& name);
    void Activate(ExcelSheet* sheet) { active = sheet; }
    ExcelSheet* Active() const { return active; }

    // The file it was last written to; empty for a workbook never written.
    QString Path;
    // Changed since the last write.
    bool Dirty = true;

private:
    ExcelSheet* Insert(std::int32_t position, std::unique_ptr<ExcelSheet> sheet);
    QString NewSheetName();
    bool NameTaken(const QString& name, const ExcelSheet* except) const;

    std::vector<std::unique_ptr<ExcelSheet>> sheets;
    ExcelSheet* active = nullptr;
    std::int32_t nextNumber = 1;
};

// The spreadsheet program of a session: its open workbooks and whether the user sees them.
struct ExcelApplication {
    std::vector<std::unique_ptr<ExcelWorkbook>> Workbooks;
    bool Visible = false;
};

} // namespace xlsx
