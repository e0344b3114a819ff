#pragma once
#include <tinyxml2.h>

#include <cstddef>
#include <functional>
#include <string>

// An XML printer (indented) that writes by cheap appends into a buffer that is handed to a sink
// whenever it has grown past a megabyte and at `Flush`: a document of many megabytes is never
// held whole.
class TXmlBytesPrinter : public tinyxml2::XMLPrinter {
public:
    // Takes the bytes printed so far; false stops the handing on (the printer keeps printing into
    // nothing until it is flushed, which then says false).
    using TSink = std::function<bool(const char* data, std::size_t size)>;

    explicit TXmlBytesPrinter(TSink sink);

    // Hands what is left to the sink; false when the sink refused any part.
    bool Flush();

protected:
    void Print(const char* format, ...) override;
    void Write(const char* data, std::size_t size) override
    {
        text.append(data, size);
        if (text.size() >= SinkChunk)
            Flush();
    }
    void Putc(char ch) override { text.push_back(ch); }
    // The indentation of one line in one go (four blanks a level, as the printer indents).
    void PrintSpace(int depth) override { text.append(static_cast<std::size_t>(depth) * 4, ' '); }

private:
    static constexpr std::size_t SinkChunk = std::size_t{1} << 20;

    std::string text;
    TSink sink;
    bool sinkFailed = false;
};
