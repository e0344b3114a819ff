/*
 * Converts between Windows-1252 bytes and QString through two lookup tables that iconv fills on
 * first use. Both directions map unit for unit, so the result is as long as the input.
 */
#include "platform/rtl/AnsiString.h"

#include "platform/rtl/Exceptions.h"

#include <QHash>
#include <array>
#include <iconv.h>

namespace rtl {

namespace {

struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    QHash<char16_t, unsigned char> fromUnicode;

    CodePage()
    {
        iconv_t cd = iconv_open("UTF-16LE", "WINDOWS-1252");
        if (cd == reinterpret_cast<iconv_t>(-1))
            throw Exception("The Windows-1252 converter is not available");
        for (int b = 0; b < 256; ++b) {
            char in = static_cast<char>(b);
            unsigned char out[4] = {};
            char* inPtr = &in;
            char* outPtr = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof out;
            // Accepts only a result of exactly one UTF-16 unit, two of the four bytes. Byte 0x80
            // yields AC 20, low byte first, which becomes U+20AC.
            const bool ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<size_t>(-1) &&
                            outLeft == sizeof out - 2;
            toUnicode[b] = ok ? static_cast<char16_t>(out[0] | (out[1] << 8)) : static_cast<char16_t>(b);
            // Returns the converter to its initial state, so a failed byte cannot affect the next
            // one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
        iconv_close(cd);
        // Inserting replaces an existing key, so counting down lets the lowest byte win if two
        // bytes share a character.
        for (int b = 255; b >= 0; --b)
            fromUnicode.insert(toUnicode[b], static_cast<unsigned char>(b));
    }
};

const CodePage& Table()
{
    static const CodePage table;
    return table;
}

} // namespace

QString AnsiToString(const QByteArray& bytes)
{
    const CodePage& cp = Table();
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(cp.toUnicode[static_cast<unsigned char>(bytes[i])]);
    return text;
}

char CharToAnsi(QChar c)
{
    const auto it = Table().fromUnicode.constFind(c.unicode());
    return it == Table().fromUnicode.constEnd() ? '\0' : static_cast<char>(*it);
}

QByteArray StringToAnsi(const QString& text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char b = CharToAnsi(c);
        // A zero byte is genuine only for U+0000; otherwise it means that no byte was found. A
        // character stored as a surrogate pair gives two question marks.
        bytes[i] = (b == '\0' && c.unicode() != 0) ? '?' : b;
    }
    return bytes;
}

} // namespace rtl
