/*
 * Turns the small numbers held in a fan's words into text, the translated words through CoreText
 * and the makers' names as fixed strings.
 */
#include "devices/fans/FanWords.h"

#include "app/core/VuskCore.h"

namespace fanwords {

namespace {

constexpr std::int32_t AutomaticText = 138006;
constexpr std::int32_t ManualText = 138007;
constexpr std::int32_t UnknownText = 138008;
constexpr std::int32_t NoTypeText = 138009;

} // namespace

QString FunctionName(int function)
{
    switch (function) {
    case 1: return CoreText(AutomaticText);
    case 2: return CoreText(ManualText);
    default: return CoreText(UnknownText);
    }
}

// The makers' names are names in every language.
QString TypeName(int type)
{
    switch (type) {
    case 0: return CoreText(NoTypeText);
    case 1: return QStringLiteral("Ebm Papst");
    case 2: return QStringLiteral("Ziehl Abegg");
    default: return QString();
    }
}

QString MakerName(int maker)
{
    // The range test makes a negative number, or 3 and above, read as the unknown text, where
    // TypeName alone would give an empty string.
    return maker >= 0 && maker < TypeCount ? TypeName(maker) : CoreText(UnknownText);
}

} // namespace fanwords
