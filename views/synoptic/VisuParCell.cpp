/*
 * Paints a tile in layers: background, unit glyph, caption, then the value with its unit. What is
 * shown comes from the binding inherited through TVisuParControl, whose Changed flag makes the
 * next paint look up the glyph again through UpdateUnitGlyph. GlyphBox supplies the glyph's
 * position and visibility, while PaintContent draws the image itself. DescribeDrawing has to list
 * the same inputs as PaintContent, so the two change together.
 */
#include "views/synoptic/VisuParCell.h"

#include "gfx/BrakvelUIHost.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefParameter.h"
#include "localdb/DefUnit.h"
#include "platform/rtl/StringList.h"
#include "views/synoptic/VisuCanPN.h"
#include "views/synoptic/VisuFonts.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::int32_t CellKindTextID = 11044;
constexpr std::int32_t ValueFontSize = 25;
constexpr std::uint16_t SwitchTypeClass = 5;
constexpr std::uint16_t NoUnitTypeClass = 0x0F;
constexpr std::int32_t UnitAfterValue = 3;
// Five more than GlyphSize, which keeps the text clear of the glyph.
constexpr int GlyphIndent = 25;
// Measured widths here carry no padding around the text, so the unit keeps a small gap of its
// own after the value.
constexpr double UnitGap = 2;

// A unit that is not null implies a definition that is not null; PaintContent and DescribeDrawing
// rely on this when they dereference the definition after testing only the unit.
const TDefUnit* UnitOf(const TDefParameter* definition)
{
    return definition ? definition->GetViewUnit() : nullptr;
}

} // namespace

TVisuParCell::TVisuParCell()
{
    Kind = KindParCell;
    KindTextID = CellKindTextID;
    SetWidth(75);
    SetHeight(130);
    SetHAlign(ui::alLeft);
    // PaintContent draws the unit as a separate text in the caption font, so the binding's own
    // unit option is taken out.
    Binding().Options.Exclude(vcoUnit);
    GlyphBox = new TBox;
    AddChild(GlyphBox);
    // Stays hidden until UpdateUnitGlyph has found an image.
    GlyphBox->SetVisible(false);
    GlyphBox->SetHAlign(ui::alLeft);
    GlyphBox->SetWidth(TBoxSize(GlyphSize));
    CaptionFont = MakeVisuFont(VisuFontName(), FontSize, 0);
    ValueFont = MakeVisuFont(VisuFontName(), ValueFontSize, 0);
    CellFormat.Flags = StringFormat::NoWrap;
    CellFormat.Trimming = StringTrimming::EllipsisCharacter;
}

TVisuParCell::~TVisuParCell() = default;

const TVisuPropList& TVisuParCell::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuParCell;
        TVisuPropList l(TVisuParameter::ClassProperties());
        // The four replaced names are already in the inherited list; here they are pointed at the
        // cell's own accessors. Caption is new and is added.
        l.Replace<T>(QStringLiteral("FontColor"), &T::GetCellFontColor, &T::SetCellFontColor)
            .Replace<T>(QStringLiteral("FontName"), &T::GetCellFontName, &T::SetCellFontName)
            .Replace<T>(QStringLiteral("FontSize"), &T::GetCellFontSize, &T::SetCellFontSize)
            .Replace<T>(QStringLiteral("ShowUnit"), &T::GetCellShowUnit, &T::SetCellShowUnit)
            .Text<T>(QStringLiteral("Caption"), tkWString, QStringLiteral("WideString"), &T::GetCaption,
                     &T::SetCaption);
        return l;
    }();
    return list;
}

void TVisuParCell::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    // Calls TVisuParControl directly, passing over the immediate base TVisuParameter, and then
    // adds the cell's own lines. With PartName "C0" each of these captions is prefixed with "C0.".
    TVisuParControl::GetPropertyList(list);
    const std::pair<std::int32_t, const char*> lines[] = {
        {10191, "Caption"}, {11022, "ShowUnit"}, {11020, "FontColor"}, {11021, "FontSize"}, {11035, "FontName"}};
    for (const auto& [textID, name] : lines)
        AddPropertyLine(list, PartName.isEmpty() ? Text(textID) : PartName + QLatin1Char('.') + Text(textID),
                        QLatin1String(name), true);
}

// Falls back to the name of the control kind while no definition is bound. The cast is there
// because GetCaption is not a const method.
QString TVisuParCell::DefaultCaption() const
{
    if (const TDefParameter* definition = Binding().Definition)
        return const_cast<TDefParameter*>(definition)->GetCaption();
    return Text(KindTextID);
}

QString TVisuParCell::ShownCaption() const
{
    return Caption.isEmpty() ? DefaultCaption() : Caption;
}

// The comparison ignores case: for a parameter captioned "Flow", entering "flow" stores an empty
// string, and ShownCaption goes on returning "Flow". Entering an empty text also returns the cell
// to the default.
void TVisuParCell::SetCaption(const QString& text)
{
    // The parameter's own caption is not stored: the cell keeps following the parameter.
    Caption = text.compare(DefaultCaption(), Qt::CaseInsensitive) == 0 ? QString() : text;
    Invalidate();
}

void TVisuParCell::SetCellFontColor(std::int32_t value)
{
    FontColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

void TVisuParCell::SetCellFontName(const QString& name)
{
    if (name.compare(CaptionFont.family(), Qt::CaseInsensitive) == 0)
        return;
    CaptionFont = MakeVisuFont(name, FontSize, 1);
    Invalidate();
}

void TVisuParCell::SetCellFontSize(std::int32_t value)
{
    if (value == FontSize)
        return;
    CaptionFont = MakeVisuFont(CaptionFont.family(), value, 1);
    FontSize = value;
    Invalidate();
}

void TVisuParCell::SetCellShowUnit(bool value)
{
    if (value != ShowUnit)
        ShowUnit = value;
    Invalidate();
}

// Hides the glyph first, so every path that finds no image leaves it hidden. Without a unit the
// method returns with Changed still set, and the next paint calls it again.
void TVisuParCell::UpdateUnitGlyph()
{
    GlyphBox->SetVisible(false);
    const TDefParameter* definition = Binding().Definition;
    const TDefUnit* unit = UnitOf(definition);
    if (!unit)
        return;
    QString name;
    // The order is the priority: a switch type has a fixed glyph whatever its unit says, then
    // comes the unit's own image, then its quantity. ImageID 0 with FK_QuantityID 7 gives
    // "UNIT_7".
    if (definition->TypeClass() == SwitchTypeClass)
        name = QStringLiteral("UNIT_43");
    else if (unit->ImageID != 0)
        name = QStringLiteral("UNIT_%1").arg(unit->ImageID);
    else if (unit->FK_QuantityID != 0)
        name = QStringLiteral("UNIT_%1").arg(unit->FK_QuantityID);
    if (!name.isEmpty()) {
        UnitImage = GetResourceImage(name, GlyphSize, GlyphSize);
        if (UnitImage)
            GlyphBox->SetVisible(true);
    }
    Binding().Changed = false;
}

bool TVisuParCell::DescribeDrawing(TDrawingKey& key) const
{
    DescribeBase(key);
    // A pending change of the binding renews the unit glyph as the cell paints.
    key << Binding().Changed << UnitImage << GlyphBox->Visible << GlyphBox->GetLeft() << GlyphBox->GetTop();
    // The resolved text colour goes in rather than ValuesCurrent itself, so a value that turns not
    // current changes the key through its colour.
    key << ShownCaption() << CaptionFont << ValueFont << CellFormat << FontColor << ValueTextColor(FontColor).rgba();
    key << (Binding().Resolved ? Binding().ValueText : QString());
    const TDefParameter* definition = Binding().Definition;
    if (const TDefUnit* unit = ShowUnit ? UnitOf(definition) : nullptr)
        key << unit->GetUnitText() << unit->Position << definition->TypeClass();
    return true;
}

void TVisuParCell::PaintContent(QPainter& g, const rtl::TRect&)
{
    // Must come before any drawing, since the glyph's visibility decides how much width the texts
    // get.
    if (Binding().Changed)
        UpdateUnitGlyph();
    QRectF rect(1, 1, GetWidth(), GetHeight());
    QColor back(Qt::white);
    const BrakvelControls::TBrakvelUIHost* host = UIHost;
    // In design mode the highlight of the selected control wins over transparency.
    if (IsDesignMode() && host && host->SelectedControl == this) {
        back = VisuColor(DropTargetColor);
    } else if (IsTransparent()) {
        // One pixel of the back buffer stands for the whole background, so the cell is filled with
        // a single colour. Black is used when there is no buffer or it has no pixel at (1, 1).
        back = !BackBuffer.isNull() && BackBuffer.valid(1, 1) ? QColor::fromRgba(BackBuffer.pixel(1, 1))
                                                                : QColor(Qt::black);
        g.setRenderHint(QPainter::TextAntialiasing, false);
    }
    // A whole-pixel fill needs no smoothing. The see-through colour is blended line by line, and
    // Qt hands a blend of more than about 96 lines to its drawing threads, whose wake-ups cost
    // more than such a small cell: bands of 64 lines keep it on this thread.
    const bool smooth = g.testRenderHint(QPainter::Antialiasing);
    g.setRenderHint(QPainter::Antialiasing, false);
    constexpr int Band = 64;
    // Moving the top keeps the bottom edge fixed, so the remaining height shrinks until the loop
    // ends. A cell 130 high is filled in bands of 64, 64 and 2.
    for (QRectF band = rect; band.height() > 0; band.setTop(band.top() + Band))
        g.fillRect(QRectF(band.x(), band.y(), band.width(), std::min<qreal>(Band, band.height())), back);
    g.setRenderHint(QPainter::Antialiasing, smooth);
    // Both tests are needed: UnitImage keeps its old pointer when the glyph is hidden for lack of
    // a unit.
    if (UnitImage && GlyphBox->Visible) {
        g.drawImage(QPointF(GlyphBox->GetLeft(), GlyphBox->GetTop()), *UnitImage);
        // Moving the left edge leaves the right one in place, so the texts centre in what remains:
        // at width 75 the area shrinks from 75 to 50.
        rect.setX(rect.x() + GlyphIndent);
    }
    const QBrush text(VisuColor(FontColor));
    StringFormat format = CellFormat;
    format.Alignment = StringAlignment::Center;
    DrawString(g, ShownCaption(), CaptionFont, rect, &format, text);

    const QString value = Binding().Resolved ? Binding().ValueText : QString();
    // Moves the whole area down for the value, under the caption line.
    rect.translate(0, 20);
    const TDefParameter* definition = Binding().Definition;
    const TDefUnit* unit = ShowUnit ? UnitOf(definition) : nullptr;
    const bool unitBeside = unit && definition->TypeClass() != NoUnitTypeClass && unit->Position == UnitAfterValue;
    QString unitText;
    double valueWidth = 0;
    if (unitBeside) {
        valueWidth = std::trunc(MeasureString(value, ValueFont, rect, &format, nullptr).width());
        unitText = unit->GetUnitText();
        const double unitWidth = MeasureString(unitText, CaptionFont, rect, &format, nullptr).width();
        // Centres value and unit as one group. With an area 75 wide, a value of 30 and a unit of
        // 12, the offset is 33 / 2 cut to 16, and the left edge moves from 1 to 17. A group too
        // wide for the area starts at its left edge.
        const double offset = std::trunc((rect.width() - valueWidth - unitWidth) * 0.5);
        if (offset > 0)
            rect.moveLeft(rect.x() + offset);
        // The unit is placed from the value's left edge and width, which holds only if the value
        // is not centred again within the area.
        format.Alignment = StringAlignment::Near;
    }
    const QBrush valueText(ValueTextColor(FontColor));
    DrawString(g, value, ValueFont, rect, &format, valueText);
    if (unitBeside) {
        // Continuing the example, the unit starts at 17 + 30 + 2 = 49, eight pixels lower than the
        // value's area.
        rect.translate(valueWidth + UnitGap, 8.0);
        DrawString(g, unitText, CaptionFont, rect, &format, valueText);
    }
}
