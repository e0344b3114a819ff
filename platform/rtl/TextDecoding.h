#pragma once
#include <QByteArray>
#include <QString>

namespace rtl {

// The platform's reading of a text file or stream: a byte-order mark (UTF-8, UTF-16 little- or
// big-endian) selects the encoding and is dropped; text without one is in the system code page.
QString DecodeTextBytes(const QByteArray& bytes);

} // namespace rtl
