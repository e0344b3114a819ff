#include "platform/rtl/TextDecoding.h"

#include "platform/rtl/AnsiString.h"

namespace rtl {

namespace {

QString FromUtf16(const QByteArray& bytes, bool bigEndian)
{
    // An odd trailing byte cannot form a unit and is left out.
    const qsizetype units = (bytes.size() - 2) / 2;
    QString text(units, Qt::Uninitialized);
    const auto* raw = reinterpret_cast<const unsigned char*>(bytes.constData()) + 2;
    for (qsizetype i = 0; i < units; ++i) {
        const unsigned char a = raw[2 * i];
        const unsigned char b = raw[2 * i + 1];
        text[i] = QChar(bigEndian ? char16_t((a << 8) | b) : char16_t((b << 8) | a));
    }
    return text;
}

} // namespace

QString DecodeTextBytes(const QByteArray& bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE"))
        return FromUtf16(bytes, false);
    if (bytes.startsWith("\xFE\xFF"))
        return FromUtf16(bytes, true);
    return AnsiToString(bytes);
}

} // namespace rtl
