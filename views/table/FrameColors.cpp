// Colour settings: the class colours, hatch and solid fills of the "TableView" settings, how they
// colour a value cell, and the captions under which groups are shown.
#include "views/table/FrameViewTable2.h"

#include "app/core/XmlSettings.h"
#include "client/ScadaGroupsList.h"
#include "controls/GridVariants.h"
#include "gfx/GdiUtils.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefParameter.h"

#include <QAction>

namespace {

const QString Section = QStringLiteral("TableView");
// Stands in when the setting is absent, unreadable or out of range.
constexpr std::uint16_t DefaultHatchStyle = 3;
// Accepted styles run from 0 to 52.
constexpr std::uint16_t HatchStyleCount = 53;
// The solid fill options compare a cell's background with these two shades exactly; a cell of
// another shade keeps its own background.
constexpr rtl::TColor WritableBackground = 0xFFFFFF;
constexpr rtl::TColor ReadOnlyBackground = 0xE5E5E5;

// The colour keys in the order they are read, with the class slot each fills.
const char* const ColorKeys[] = {"ColorSettings", "ColorMeasured", "ColorInfo", "ColorCalculated", "ColorControl",
                                 "ColorSum", "ColorRegistration", "ColorReference", "ColorStrategy",
                                 "ColorStrategyUser"};

// A whole number in decimal or, after "$", in hexadecimal; `fallback` for anything else.
std::int64_t WholeNumber(const QString& text, std::int64_t fallback)
{
    // "$FF" gives 255 and " 12 " gives 12. Empty text fails to parse and so yields the fallback.
    const QString trimmed = text.trimmed();
    bool ok = false;
    const qlonglong value = trimmed.startsWith(QLatin1Char('$')) ? trimmed.mid(1).toLongLong(&ok, 16)
                                                                 : trimmed.toLongLong(&ok, 10);
    // The range spans signed and unsigned 32 bits, so both -1 and $FFFFFFFF pass and a caller may
    // cast the result to 32 bits.
    return ok && value >= INT32_MIN && value <= UINT32_MAX ? value : fallback;
}

// Empty or unknown text counts as false, so an absent switch is off.
bool TrueText(const QString& text)
{
    const QString word = text.trimmed().toLower();
    return word == QLatin1String("true") || word == QLatin1String("waar") || word == QLatin1String("1");
}

} // namespace

// The result is an index into ColorKeys and FClassColors, which follow the order of the keys and
// not that of the class codes: 0x71 gives 2, "ColorInfo". The -1 for other classes must be tested
// before indexing.
int TFrameViewTable2::ClassColorSlot(std::uint16_t parameterClass)
{
    switch (parameterClass) {
    case 0x10: return 0;
    case 0x21: return 1;
    case 0x31: return 3;
    case 0x41: return 4;
    case 0x50: return 5;
    case 0x61: return 6;
    case 0x71: return 2;
    case 0x82: return 8;
    case 0x92: return 7;
    case 0xA2: return 9;
    default: return -1;
    }
}

void TFrameViewTable2::LoadColorSettings()
{
    // The cast turns -1 into 65535, so the upper bound below catches it without a separate test
    // for negatives.
    const auto hatch = static_cast<std::uint16_t>(WholeNumber(ReadXmlSetting(Section, QStringLiteral("HatchStyle")),
                                                             DefaultHatchStyle));
    FHatchStyle = hatch >= HatchStyleCount ? DefaultHatchStyle : hatch;
    FSolidWrite = TrueText(ReadXmlSetting(Section, QStringLiteral("SolidWrite")));
    FSolidReadOnly = TrueText(ReadXmlSetting(Section, QStringLiteral("SolidReadOnly")));
    // ColorKeys is indexed up to the size of FClassColors, so a slot added there needs a key as
    // well.
    for (std::size_t slot = 0; slot < FClassColors.size(); ++slot) {
        const auto v = static_cast<std::int32_t>(WholeNumber(ReadXmlSetting(Section, QLatin1String(ColorKeys[slot])), 0));
        // RGB as written in the file to the view's BGR order, with the sign of the stored number.
        FClassColors[slot] = static_cast<rtl::TColor>((v >> 16) + (v & 0xFF00) + ((v & 0xFF) << 16));
    }
}

void TFrameViewTable2::GridGetHatchArguments(int col, int row, int& hatchStyle, QColor& foreground, QColor& background)
{
    // On the early returns here and below, the arguments keep the values the caller put in.
    if (!mnuShowColors->isChecked() || col < FGrid->FixedCols())
        return;
    // The cell details are looked up again only when the cache holds another cell.
    if (!FCellCache.Is(FGrid, col, row))
        GetCellInfo(FGrid, col, row, FCellCache);
    const TDefParameter* def = FCellCache.DefParameter;
    if (!def || !FCellCache.InGroup)
        return;
    const int slot = ClassColorSlot(def->Class);
    const std::int32_t color = slot >= 0 ? static_cast<std::int32_t>(FClassColors[static_cast<std::size_t>(slot)]) : 0;
    hatchStyle = FHatchStyle;
    // Zero stands for an unknown class, a missing key and black alike. Such a cell still gets the
    // hatch style, but no colours.
    if (color <= 0)
        return;
    foreground = QColor::fromRgba(GdipColorFromTColor(static_cast<rtl::TColor>(color), 255));
    const QRgb writable = GdipColorFromTColor(WritableBackground, 255);
    const QRgb readOnly = GdipColorFromTColor(ReadOnlyBackground, 255);
    // With both colours equal the hatch pattern disappears and the cell shows as one plain fill.
    if ((FSolidWrite && background.rgba() == writable) || (FSolidReadOnly && background.rgba() == readOnly))
        background = foreground;
}

QString TFrameViewTable2::GetGroupCaption(TImplScadaGroupItem* group) const
{
    if (!group)
        return QString();
    // A linked application group overrides the group's own caption, and its Source, when present,
    // goes before its own text.
    if (const auto* app = static_cast<const TDefAppGroup*>(group->AppGroup))
        return app->Source ? app->Source->Caption : app->Caption;
    return group->GetCaption();
}
