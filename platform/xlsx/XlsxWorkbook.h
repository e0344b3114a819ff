#pragma once
#include <QString>

#include <cstdint>
#include <memory>

namespace xlsx {

// A workbook of one sheet written row by row to an .xlsx file, in constant memory. Cells are
// written in row order, and within a row left to right. The file appears under its name only
// once `Commit` succeeded: until then it is a temporary file beside it, and a workbook that is
// discarded or destroyed uncommitted leaves an existing file as it was. Texts are always
// written as text, never as formulas. Every operation gives false with `Error` set once
// anything failed; later writes are then refused.
class Workbook {
public:
    // Rows one sheet holds.
    static constexpr std::uint32_t MaxRows = 1048576;

    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Starts the workbook that will become `path`, with one sheet of that name.
    bool Open(const QString& path, const QString& sheetName);
    bool WriteString(std::uint32_t row, std::uint16_t column, const QString& text);
    bool WriteNumber(std::uint32_t row, std::uint16_t column, double value);
    // A local date-time (days since 1899-12-30) shown as date and time, to the millisecond.
    bool WriteDateTime(std::uint32_t row, std::uint16_t column, double dateTime);
    // Width in characters; applied when the workbook is committed.
    void SetColumnWidth(std::uint16_t column, double width);
    // Finishes the file and gives it its name.
    bool Commit();
    // Drops the temporary file.
    void Discard();

    const QString& Error() const { return error; }

private:
    struct State;
    bool Fail(const QString& reason);
    bool Check(int result);

    std::unique_ptr<State> state;
    QString error;
};

} // namespace xlsx
