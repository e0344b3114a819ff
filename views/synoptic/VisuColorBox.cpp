/*
 * Turns the bound value into a filled rectangle. PaintContent and DescribeDrawing both ask
 * LevelColor, so the fill and the drawing key start from the same choice. LevelColor scans the
 * thresholds from the top and relies on the rising order that SetColorThreshold keeps towards the
 * later levels. ClassProperties and GetPropertyList build the same property names separately, so a
 * renamed one has to change in both.
 */
#include "views/synoptic/VisuColorBox.h"

#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

#include <cmath>
#include <limits>
#include <utility>

using bkv::parvalue::TParValue3;

namespace {

constexpr std::int32_t ColorBoxKindTextID = 11001;
constexpr std::int32_t ColorTextID = 2628;
constexpr std::int32_t ThresholdTextID = 2629;
constexpr std::int32_t RoundedTextID = 2630;

// The comma folds run left to right: all colours first, then all thresholds, each by rising index.
// Writing a threshold can raise the later ones, so values written in this order each replace
// whatever an earlier write raised.
template <int... I>
void AddLevels(TVisuPropList& list, std::integer_sequence<int, I...>)
{
    using T = TVisuColorBox;
    (list.Integer<T>(QStringLiteral("ColorValue%1").arg(I), QStringLiteral("TColor"), &T::GetColorValue<I>,
                     &T::SetColorValue<I>),
     ...);
    (list.Integer<T>(QStringLiteral("ColorThreshold%1").arg(I), QStringLiteral("Integer"), &T::GetColorThreshold<I>,
                     &T::SetColorThresholdAt<I>),
     ...);
}

} // namespace

TVisuColorBox::TVisuColorBox()
{
    Kind = KindColorBox;
    KindTextID = ColorBoxKindTextID;
    KeepRatio = false;
}

TVisuColorBox::~TVisuColorBox() = default;

const TVisuPropList& TVisuColorBox::ClassProperties()
{
    static const TVisuPropList list = [] {
        TVisuPropList l(TVisuParControl::ClassProperties());
        AddLevels(l, std::make_integer_sequence<int, Levels>{});
        l.Boolean<TVisuColorBox>(QStringLiteral("RoundedCorners"), &TVisuColorBox::GetRoundedCorners,
                                 &TVisuColorBox::SetRoundedCorners);
        return l;
    }();
    return list;
}

void TVisuColorBox::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuParControl::GetPropertyList(list);
    for (int i = 0; i < Levels; ++i)
        AddPropertyLine(list, Text(ColorTextID).replace(QStringLiteral("%i"), QString::number(i)),
                        QStringLiteral("ColorValue%1").arg(i), true);
    for (int i = 0; i < Levels; ++i)
        AddPropertyLine(list, Text(ThresholdTextID).replace(QStringLiteral("%i"), QString::number(i)),
                        QStringLiteral("ColorThreshold%1").arg(i), true);
    AddPropertyLine(list, Text(RoundedTextID), QStringLiteral("RoundedCorners"), true);
}

void TVisuColorBox::SetColorThreshold(int i, std::int32_t value)
{
    if (i < 0 || i >= Levels)
        return;
    ColorThreshold[static_cast<std::size_t>(i)] = value;
    constexpr std::int64_t Top = std::numeric_limits<std::int32_t>::max();
    for (int j = i + 1; j < Levels; ++j) {
        // Counted in 64 bits, because value + (j - i) can pass the 32-bit limit. With the default
        // thresholds, setting level 2 to 5 lifts levels 3 to 9 to 6 up to 12. Earlier levels are
        // not touched, and a later one already high enough stays.
        const std::int64_t least = std::min<std::int64_t>(static_cast<std::int64_t>(value) + (j - i), Top);
        auto& threshold = ColorThreshold[static_cast<std::size_t>(j)];
        if (threshold < least)
            threshold = static_cast<std::int32_t>(least);
    }
}

void TVisuColorBox::SetRoundedCorners(bool value)
{
    if (value == RoundedCorners)
        return;
    RoundedCorners = value;
    Invalidate();
}

rtl::TColor TVisuColorBox::LevelColor() const
{
    const TParValue3& value = Binding().Value;
    if (!Binding().Resolved || !TParValue3::is_valid(&value))
        return 0;
    // Every kind by its reading as a number: a signed -1 is below the lowest level, not above all.
    const double x = TParValue3::as_double(&value);
    // From the top down, the first threshold reached wins: with the defaults, 3.5 fails 9 down to
    // 4 and takes ColorValue3. A NaN reaches none and ends in black.
    for (int k = Levels - 1; k >= 0; --k)
        if (x >= ColorThreshold[static_cast<std::size_t>(k)])
            return ColorValue[static_cast<std::size_t>(k)];
    return 0;
}

bool TVisuColorBox::DescribeDrawing(TDrawingKey& key) const
{
    DescribeBase(key);
    // The key holds the colour chosen, not the value, so a value moving within one level leaves
    // this part unchanged.
    key << LevelColor() << RoundedCorners;
    return true;
}

void TVisuColorBox::PaintContent(QPainter& g, const rtl::TRect&)
{
    rtl::TColor color = LevelColor();
    const BrakvelControls::TBrakvelUIHost* host = UIHost;
    if (IsDesignMode() && host && host->SelectedControl == this)
        color = DropTargetColor;
    // Inset by one pixel, because the outline is centred on the path and spreads half a pixel
    // outwards.
    const QRectF r(1, 1, GetWidth() - 2, GetHeight() - 2);
    QPainterPath path;
    if (RoundedCorners)
        path = CreateRoundedPath(r);
    else
        path.addRect(r);
    const QColor fill = VisuColor(color);
    PaintStamped(g, {fill.rgba(), RoundedCorners}, [&](QPainter& p) {
        p.fillPath(path, fill);
        p.strokePath(path, QPen(Qt::black, 1));
    });
}

void TVisuColorBox::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    const std::int32_t w0 = GetWidth();
    const std::int32_t h0 = GetHeight();
    // The constructor clears KeepRatio, so this runs only once it is set. A 100 by 50 box asked
    // for 100 by 80 passes on 160 by 80; asked for width 150 it passes on height 75, as a changed
    // width leads.
    if (KeepRatio && w0 > 0 && h0 > 0) {
        if (width == w0 && height != h0)
            width = static_cast<std::int32_t>(std::trunc(static_cast<double>(height) * w0 / h0));
        else if (width != w0)
            height = static_cast<std::int32_t>(std::trunc(static_cast<double>(width) * h0 / w0));
    }
    TVisuParControl::SetBounds(left, top, width, height);
}
