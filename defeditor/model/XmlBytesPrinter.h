#pragma once
#include <QByteArray>

#include <tinyxml2.h>

#include <cstddef>
#include <string>

// An XML printer (indented) that writes straight into one growing buffer: a document of many
// megabytes is written by cheap appends and handed on without a copy.
class TXmlBytesPrinter : public tinyxml2::XMLPrinter {
public:
    TXmlBytesPrinter() : tinyxml2::XMLPrinter(nullptr, false) {}

    // Room for a document of about this size, taken at once rather than grown into.
    void Reserve(std::size_t size) { text.reserve(size); }
    // The document; valid while the printer lives.
    QByteArray Bytes() const { return QByteArray::fromRawData(text.data(), static_cast<qsizetype>(text.size())); }

protected:
    void Print(const char* format, ...) override;
    void Write(const char* data, std::size_t size) override { text.append(data, size); }
    void Putc(char ch) override { text.push_back(ch); }
    // The indentation of one line in one go (four blanks a level, as the printer indents).
    void PrintSpace(int depth) override { text.append(static_cast<std::size_t>(depth) * 4, ' '); }

private:
    std::string text;
};
