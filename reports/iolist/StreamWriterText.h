#pragma once
#include "reports/iolist/StreamWriter.h"

namespace bkv::output {

// Appends the cells to a text: TAB after each cell, LF (no CR) at each line end.
class StreamWriter_Text final : public StreamWriter {
public:
    explicit StreamWriter_Text(QString& stream) : Stream(stream) {}

    void WriteInt(std::int32_t value, bool advance) override;
    void WriteText(const QString& text, bool advance) override;
    void WriteRow(const QString& text, bool endLine) override;
    void NextCell() override;
    void NextLine() override;

    QString& Stream; // the caller's, not owned
};

} // namespace bkv::output
