#pragma once
#include "reports/iolist/StreamWriter.h"

class ExcelAutomation;

namespace bkv::output {

// Writes the cells into the current sheet of a workbook session, from row 1, column 1.
class StreamWriter_Excel final : public StreamWriter {
public:
    explicit StreamWriter_Excel(ExcelAutomation& session) : Session(session) {}

    void WriteInt(std::int32_t value, bool advance) override;
    void WriteText(const QString& text, bool advance) override;
    // Each TAB-separated field into the next cell; an empty field leaves its cell untouched.
    void WriteRow(const QString& text, bool endLine) override;
    void NextCell() override;
    void NextLine() override;

    ExcelAutomation& Session; // the caller's, not owned
    std::int32_t Row = 1;
    std::int32_t Column = 1;
};

} // namespace bkv::output
