#pragma once
#include <QString>

// Names that may hold characters outside the code page are kept in 8-bit places as the bytes of
// their UTF-8 form, each byte taken as one character of the system code page. The pair is exact:
// decoding what was encoded gives the name back.
namespace rtl {

QString EncodeUtf8AsAnsi(const QString& text);
// Text that is not such an encoding (bytes that are no valid UTF-8) is decoded as UTF-8 would,
// with replacement characters.
QString DecodeUtf8AsAnsi(const QString& stored);

} // namespace rtl
