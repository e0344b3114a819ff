/*
 * Paints the value cell of generic measurement and control groups and registers the two
 * implementations that do so. Both classes pass PaintValue to PaintGenericValue, which chooses the
 * parameters to read from the group's segment function and not from the class that called it. The
 * constructors name the parameters a group publishes, and the factory functions let the registry
 * create the right class for a group definition.
 */
#include "sessionui/ZuzudEdirGeneric.h"

#include "client/GroupImplRegistry.h"
#include "client/ImplScadaGroupItem.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/ResourceImages.h"
#include "model/ParValueText.h"

#include <QPainter>

namespace {
constexpr std::uint16_t ControlSegment = 0x0B00;
constexpr std::uint16_t MeasureSegment = 0x0A00;
constexpr std::int32_t ManualMode = 2;
constexpr std::int32_t OffMode = 0;
constexpr std::int32_t GreyStateBit = 0x2000;
constexpr int GlyphSize = 12;
constexpr int GlyphInset = 2;
// Inset 2 plus glyph 12 leaves a gap of 2 before the text.
constexpr int GlyphAdvance = 16;

// Puts the painter's pen back when the cell is done, whichever way it ends.
class PenGuard {
public:
    explicit PenGuard(QPainter& painter) : painter(painter), pen(painter.pen()) {}
    ~PenGuard() { painter.setPen(pen); }
    PenGuard(const PenGuard&) = delete;
    PenGuard& operator=(const PenGuard&) = delete;

private:
    QPainter& painter;
    QPen pen;
};

// Drops the upper half, so that 0x00010002 still compares equal to mode 2.
std::int32_t Low16(std::int32_t value)
{
    return value & 0xFFFF;
}

QString FormattedValue(const TImplScadaGroupItem& group, std::uint32_t parId, const bkv::parvalue::TParValue3& value)
{
    // Without a parameter definition or the definitions services, the value is formatted with this
    // default format.
    TValueDisplayFormat format;
    const TDefinitionsServices* services = DefinitionsServices();
    if (const TDefParameter* def = group.DefParameters ? group.DefParameters->FindByParID(parId) : nullptr;
        def && services)
        services->GetViewDisplayFormat(*def, format);
    return FormatParValueWithUnit(&value, format);
}

TScadaGroupImpl* MakeMeasure(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirGenericMeasure(connection, group);
}

TScadaGroupImpl* MakeControl(TScadaConnection* connection, TImplScadaGroupItem* group)
{
    return new TZuzudEdirGenericControl(connection, group);
}
} // namespace

QRect DrawCellGlyph(QPainter& painter, const QRect& rect, const QImage* glyph)
{
    if (!glyph)
        return rect;
    painter.drawImage(QRect(rect.left() + GlyphInset, rect.top() + GlyphInset, GlyphSize, GlyphSize), *glyph);
    // Only the left edge moves, so a cell 100 wide keeps 84 for its text.
    return rect.adjusted(GlyphAdvance, 0, 0, 0);
}

bool PaintGenericValue(const TImplScadaGroupItem* group, QPainter& painter, const QRect& rect)
{
    if (!group)
        return false;
    // Must be set up before the pen turns grey below; its destructor then covers each return that
    // follows.
    const PenGuard restore(painter);
    QString glyph;
    std::uint32_t valueParId;
    switch (group->SegmentFunction()) {
    case ControlSegment: {
        const std::int32_t mode = Low16(group->GetParValueAsInt(5, 0));
        if (mode == ManualMode)
            glyph = QStringLiteral("GLYPH_MANUAL");
        else if (mode == OffMode)
            glyph = QStringLiteral("GLYPH_OFF_BLACK");
        valueParId = 11;
        break;
    }
    case MeasureSegment:
        if (Low16(group->GetParValueAsInt(8, 0)) == ManualMode)
            glyph = QStringLiteral("GLYPH_MANUAL");
        // This test does not depend on the mode: a measurement can have the manual glyph and grey
        // text at once. The bit is tested in the full value, not in a part of it.
        if (group->GetParValueAsInt(4, 0) & GreyStateBit) {
            QPen grey = painter.pen();
            grey.setColor(QColor(0x80, 0x80, 0x80));
            painter.setPen(grey);
        }
        valueParId = 7;
        break;
    default:
        return false;
    }
    const QRect r =
        DrawCellGlyph(painter, rect, glyph.isEmpty() ? nullptr : GetResourceImage(glyph, GlyphSize, GlyphSize));
    const bkv::parvalue::TParValue3 value = group->GetParValue(valueParId);
    // An empty value ends the cell here, after the glyph was painted. False therefore means that
    // no text was drawn, not that the cell is untouched.
    if (value.content_type == 0)
        return false;
    painter.drawText(r, Qt::AlignLeft | Qt::AlignTop, FormattedValue(*group, valueParId, value));
    return true;
}

TZuzudEdirGenericMeasure::TZuzudEdirGenericMeasure(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    // These are what the measurement branch of PaintGenericValue reads: 7 for the value, 4 for the
    // grey bit and 8 for the mode.
    AddParNumber(7);
    AddParNumber(4);
    AddParNumber(8);
}

bool TZuzudEdirGenericMeasure::PaintValue(std::intptr_t, QPainter& painter, const QRect& rect)
{
    return PaintGenericValue(GetGroup(), painter, rect);
}

TZuzudEdirGenericControl::TZuzudEdirGenericControl(TScadaConnection* connection, TImplScadaGroupItem* group)
    : TScadaGroupImpl(connection, group)
{
    AddParNumber(11);
}

bool TZuzudEdirGenericControl::PaintValue(std::intptr_t, QPainter& painter, const QRect& rect)
{
    return PaintGenericValue(GetGroup(), painter, rect);
}

void RegisterGenericImpls()
{
    RegisterGroupImpl(807, 0x006A0000, &MakeMeasure);
    RegisterGroupImpl(781, 0x006C0000, &MakeControl);
}
