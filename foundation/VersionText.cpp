#include "foundation/VersionText.h"

QString FormatVersionText(std::uint32_t versionWord)
{
    const std::uint32_t version = versionWord >> 16;
    const std::uint32_t build = versionWord & 0xFFFF;
    QString text = QStringLiteral("%1.%2").arg(version / 100).arg(version % 100, 2, 10, QLatin1Char('0'));
    if (build != 0)
        text += QLatin1Char('.') + QString::number(build);
    return text;
}
