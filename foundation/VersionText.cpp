#include "foundation/VersionText.h"

#include "platform/rtl/FloatFormat.h"

// The decimals follow the user's number settings with a decimal comma shown as a point, so Dutch
// and English settings give the same text; another separator stays as the user has it.
QString FormatVersionText(std::uint32_t versionWord)
{
    const std::uint32_t version = versionWord >> 16;
    const std::uint32_t build = versionWord & 0xFFFF;
    QString text = rtl::FormatFloat(QStringLiteral("0.00"), static_cast<long double>(version) / 100);
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    if (build != 0)
        text += QLatin1Char('.') + QString::number(build);
    return text;
}
