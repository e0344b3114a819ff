/*
 * Draws a text box whose growth to fit its caption is spread over two steps. Setters and SetBounds
 * only raise NeedsMeasure; PaintContent then draws, measures the caption and leaves the wanted
 * size in grownWidth and grownHeight; PaintTo applies that size once the base paint has returned.
 * While a measurement is pending with AutoSize on, DescribeDrawing returns false so that the paint
 * really runs. The font setters go through RecreateFont, which replaces the whole QFont.
 */
#include "views/synoptic/VisuLabel.h"

#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuParameter.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

#include <cmath>
#include <utility>

namespace {

constexpr std::int32_t LabelKindTextID = 11009;
constexpr std::int32_t NewLabelTextID = 11025;
// Serves twice: as the pen's width, and as the amount PaintContent adds to the box when no border
// is drawn.
constexpr double BorderWidth = 3.0;

} // namespace

TVisuLabel::TVisuLabel()
{
    Kind = KindLabel;
    KindTextID = LabelKindTextID;
    SetWidth(96);
    Caption = Text(NewLabelTextID);
    SetTransparent(false);
    SetScrollBars(ui::ssBoth);
    BorderPen = QPen(Qt::black, BorderWidth);
    // Drawn bold until a font setter makes the font again, although the style reads 0.
    Font = MakeVisuFont(VisuFontName(), FontSize, 1);
    Format.Trimming = StringTrimming::EllipsisCharacter;
    Format.Alignment = StringAlignment::Center;
    Format.LineAlignment = StringAlignment::Center;
}

TVisuLabel::~TVisuLabel() = default;

const TVisuPropList& TVisuLabel::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuLabel;
        // Starts from a copy of the base class's list, so the additions below do not reach other
        // kinds of control. The list is built on the first call and shared afterwards.
        TVisuPropList l(TVisuBase::ClassProperties());
        const QString wide = QStringLiteral("WideString");
        l.Text<T>(QStringLiteral("Align"), tkWString, wide, &T::GetAlign, &T::SetAlign)
            .Text<T>(QStringLiteral("AlignV"), tkWString, wide, &T::GetAlignV, &T::SetAlignV)
            .Boolean<T>(QStringLiteral("AutoSize"), &T::GetAutoSize, &T::SetAutoSize)
            .Text<T>(QStringLiteral("Caption"), tkWString, wide, &T::GetCaption, &T::SetCaption)
            .Boolean<T>(QStringLiteral("DrawBorder"), &T::GetDrawBorder, &T::SetDrawBorder)
            .Integer<T>(QStringLiteral("FontColor"), QStringLiteral("TColor"), &T::GetFontColor, &T::SetFontColor)
            .Text<T>(QStringLiteral("FontName"), tkUString, QStringLiteral("string"), &T::GetFontName, &T::SetFontName)
            .Integer<T>(QStringLiteral("FontSize"), QStringLiteral("Integer"), &T::GetFontSize, &T::SetFontSize)
            .Integer<T>(QStringLiteral("FontStyle"), QStringLiteral("FontStyle"), &T::GetFontStyle, &T::SetFontStyle)
            .Boolean<T>(QStringLiteral("Transparent"), &T::GetTransparent, &T::SetTransparentProp);
        return l;
    }();
    return list;
}

// The base lines come first, then one line for each property this class adds. The name in each
// pair must match one registered in ClassProperties.
void TVisuLabel::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuBase::GetPropertyList(list);
    const std::pair<std::int32_t, const char*> lines[] = {
        {11033, "AutoSize"},    {11034, "DrawBorder"}, {11024, "Align"},    {11043, "AlignV"},  {10191, "Caption"},
        {10190, "Transparent"}, {11020, "FontColor"},  {11021, "FontSize"}, {11035, "FontName"}, {11047, "FontStyle"}};
    for (const auto& [textID, name] : lines)
        AddPropertyLine(list, Text(textID), QLatin1String(name), true);
}

QString TVisuLabel::GetAlign() const
{
    return AlignmentText(Format.Alignment, false);
}

// Text that AlignmentFromText does not match leaves the present alignment in force. The false
// passed here and in GetAlign selects the horizontal wording; the vertical pair passes true.
void TVisuLabel::SetAlign(const QString& text)
{
    bool matched = false;
    const StringAlignment alignment = AlignmentFromText(text, false, matched);
    if (matched)
        Format.Alignment = alignment;
}

QString TVisuLabel::GetAlignV() const
{
    return AlignmentText(Format.LineAlignment, true);
}

void TVisuLabel::SetAlignV(const QString& text)
{
    bool matched = false;
    const StringAlignment alignment = AlignmentFromText(text, true, matched);
    if (matched)
        Format.LineAlignment = alignment;
}

void TVisuLabel::SetAutoSize(bool value)
{
    AutoSize = value;
    if (!value)
        return;
    // The size is not worked out here: the next paint measures the caption. Turning the option off
    // returns earlier and leaves the size as it is.
    NeedsMeasure = true;
    Invalidate();
}

void TVisuLabel::SetCaption(const QString& text)
{
    Caption = text;
    // NeedsMeasure asks the next paint to measure the new text. CaptionChanged tells
    // MeasureCaption that the growth comes from a new caption, in which case AutoSize stays on.
    NeedsMeasure = true;
    CaptionChanged = true;
}

void TVisuLabel::SetDrawBorder(bool value)
{
    // The flag is stored inverted, so the published DrawBorder and the field always have opposite
    // values.
    NoBorder = !value;
    Invalidate();
    // The border lay outside what the box now covers: the parent draws the area under the
    // label again, not every control on it.
    if (!value)
        if (auto* parent = dynamic_cast<BrakvelControls::TBrakvelControl*>(Parent))
            parent->InvalidateRect(parent, GetBoundsRect());
}

void TVisuLabel::SetFontColor(std::int32_t value)
{
    FontColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

void TVisuLabel::RecreateFont(const QString& family, std::int32_t size, std::int32_t style)
{
    Font = MakeVisuFont(family, size, style);
    Invalidate();
}

void TVisuLabel::SetFontName(const QString& name)
{
    // The current family is read back from the font, as no separate name is kept. The same name in
    // other letter case counts as no change.
    if (name.compare(Font.family(), Qt::CaseInsensitive) == 0)
        return;
    RecreateFont(name, FontSize, FontStyle);
}

void TVisuLabel::SetFontSize(std::int32_t value)
{
    // An equal size returns before the font is made again, so setting 11 on a new label keeps the
    // constructor's bold font.
    if (value == FontSize)
        return;
    FontSize = value;
    RecreateFont(Font.family(), FontSize, FontStyle);
}

void TVisuLabel::SetFontStyle(std::int32_t value)
{
    // Styles above 4 are dropped without a message, and FontStyle keeps its last value.
    if (value > 4 || value == FontStyle)
        return;
    FontStyle = value;
    RecreateFont(Font.family(), FontSize, FontStyle);
}

void TVisuLabel::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    // Returns before the base call, so nothing of the requested rectangle is applied to a
    // balloon's inner label.
    if (IsBalloonChild())
        return;
    TVisuBase::SetBounds(left, top, width, height);
    if (!AutoSize)
        return;
    NeedsMeasure = true;
    Invalidate();
}

bool TVisuLabel::DescribeDrawing(TDrawingKey& key) const
{
    // The paint does the measuring, so a pending measurement must not be skipped in favour of a
    // known drawing.
    if (NeedsMeasure && AutoSize)
        return false;
    DescribeBase(key);
    // These are the label's own inputs to PaintContent. A new field that changes the picture
    // belongs here too, or two different drawings would get equal keys.
    key << BackColor << NoBorder << BorderPen.color().rgba() << BorderPen.widthF() << Caption << Font << FontColor
        << Format;
    return true;
}

void TVisuLabel::PaintContent(QPainter& g, const rtl::TRect&)
{
    // Without a border the box takes up the room the stroke would have used. At width 96 the box
    // is 96 - 5 = 91 wide with a border and 96 + 3 - 5 = 94 without one.
    const double border = NoBorder ? BorderWidth : 0;
    const QRectF box(1, 1, GetWidth() + border - 5, GetHeight() + border - 5);
    const QPainterPath path = CreateRoundedPath(box);
    const bool filled = !IsTransparent();
    const QColor back = VisuColor(BackColor);
    // The list holds the values the lambda draws from, and must grow with it. The pen width goes
    // in as a whole number of 1/1024 steps, so 3.0 becomes 3072.
    PaintStamped(g, {filled, back.rgba(), !NoBorder, BorderPen.color().rgba(), qRound64(BorderPen.widthF() * 1024)},
                 [&](QPainter& p) {
                     if (filled)
                         p.fillPath(path, back);
                     if (!NoBorder)
                         p.strokePath(path, BorderPen);
                 });
    if (!filled)
        g.setRenderHint(QPainter::TextAntialiasing, false);
    DrawString(g, Caption, Font, box, &Format, QBrush(VisuColor(FontColor)));
    // Measuring comes before CaptionChanged is cleared, because MeasureCaption reads that flag to
    // decide whether AutoSize survives.
    if (NeedsMeasure && AutoSize)
        MeasureCaption();
    CaptionChanged = false;
}

// Only ever asks for a larger size; a label wider than its caption stays as it is. If nothing has
// to grow, NeedsMeasure ends up false and AutoSize is untouched. If something grows without a new
// caption, AutoSize switches itself off, so the growth happens once.
void TVisuLabel::MeasureCaption()
{
    NeedsMeasure = false;
    std::int32_t height = GetHeight();
    // Heights up to 19 are raised to 20, and the raised value is also used for the measurement
    // below.
    if (height <= 19) {
        NeedsMeasure = true;
        if (!CaptionChanged)
            AutoSize = false;
        height = grownHeight = 20;
    }
    // The area is 5000 wide so that the label's present width does not limit the text being
    // measured.
    const QRectF measured = MeasureString(Caption, Font, QRectF(1, 1, 5000, height), nullptr, nullptr);
    // Six pixels are added before the fraction is cut: a text 100.4 wide needs 106, so a label of
    // 96 asks for 106 and one of 120 asks for nothing.
    const auto needed = static_cast<std::int32_t>(std::trunc(measured.width() + 6.0));
    if (GetWidth() < needed) {
        NeedsMeasure = true;
        if (!CaptionChanged)
            AutoSize = false;
        grownWidth = needed;
    }
}

void TVisuLabel::PaintTo(QPainter& target, const ui::Region& clip)
{
    TVisuBase::PaintTo(target, clip);
    // Both requests are fetched and reset before either setter runs, so each is applied once. Zero
    // means that the paint asked for no change in that direction.
    const std::int32_t w = std::exchange(grownWidth, 0);
    const std::int32_t h = std::exchange(grownHeight, 0);
    if (h > 0)
        SetHeight(h);
    if (w > 0)
        SetWidth(w);
}
