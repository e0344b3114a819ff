/*
 * Collects printed XML in a string and passes it to the sink in chunks; formatted output goes
 * through Write as well.
 */
#include "defeditor/model/XmlBytesPrinter.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

TXmlBytesPrinter::TXmlBytesPrinter(TSink sink) : tinyxml2::XMLPrinter(nullptr, false), sink(std::move(sink))
{
    text.reserve(SinkChunk + SinkChunk / 4);
}

bool TXmlBytesPrinter::Flush()
{
    // After one refusal the sink is not called again, yet the text is still dropped so the buffer
    // cannot grow on.
    if (!sinkFailed && !text.empty())
        sinkFailed = !sink(text.data(), text.size());
    text.clear();
    return !sinkFailed;
}

void TXmlBytesPrinter::Print(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // Formatting uses up an argument list, so the measuring pass gets a copy.
    va_list measure;
    va_copy(measure, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::vector<char> text(static_cast<std::size_t>(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
        Write(text.data(), static_cast<std::size_t>(length));
    }
    va_end(arguments);
}

