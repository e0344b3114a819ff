#include "platform/rtl/Utf8AnsiText.h"

#include "platform/rtl/AnsiString.h"

namespace rtl {

QString EncodeUtf8AsAnsi(const QString& text)
{
    return AnsiToString(text.toUtf8());
}

QString DecodeUtf8AsAnsi(const QString& stored)
{
    return QString::fromUtf8(StringToAnsi(stored));
}

} // namespace rtl
