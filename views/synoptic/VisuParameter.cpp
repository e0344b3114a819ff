/*
 * Shows one bound value as text in a box and opens the value editor on a double click. The
 * published setters change colours, font and options, and mostly ask for a repaint; ShownText then
 * puts the text together and PaintContent draws it over one of four backgrounds.
 * ContentClearsSurface and DescribeDrawing describe the opaque rounded case for reuse of a kept
 * picture, so they have to change together with PaintContent.
 */
#include "views/synoptic/VisuParameter.h"

#include "app/core/VuskCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "views/editor/ShowParsValueEditor.h"
#include "views/synoptic/SynopticCodes.h"
#include "views/synoptic/VisuFonts.h"
#include "views/synoptic/VisuPaths.h"

#include <QPainter>

namespace {

constexpr std::int32_t ParameterKindTextID = 11000;
constexpr std::int32_t EnglishLanguage = 2;

QString English(std::int32_t id)
{
    // Without the core there are no texts, and the result is empty.
    return VuskCore ? VuskCore->GetTextInLanguage(id, EnglishLanguage) : QString();
}

QString Current(std::int32_t id)
{
    return VuskCore ? VuskCore->GetText(id) : QString();
}

} // namespace

// The caller has to look at matched: Near is returned both for a real hit and when no name fits.
StringAlignment AlignmentFromText(const QString& text, bool vertical, bool& matched)
{
    const std::pair<std::int32_t, StringAlignment> names[] = {
        {AlignCenterTextID, StringAlignment::Center},
        {vertical ? AlignTopTextID : AlignLeftTextID, StringAlignment::Near},
        {vertical ? AlignBottomTextID : AlignRightTextID, StringAlignment::Far}};
    // English is tried beside the current language, so names written by AlignmentText are
    // recognised whatever language is set.
    for (const auto& [id, alignment] : names)
        if (text == English(id) || text == Current(id)) {
            matched = true;
            return alignment;
        }
    matched = false;
    return StringAlignment::Near;
}

QString AlignmentText(StringAlignment alignment, bool vertical)
{
    switch (alignment) {
    case StringAlignment::Near:
        return English(vertical ? AlignTopTextID : AlignLeftTextID);
    case StringAlignment::Center:
        return English(AlignCenterTextID);
    case StringAlignment::Far:
        return English(vertical ? AlignBottomTextID : AlignRightTextID);
    }
    // Reached only by a value outside the three alignments.
    return English(0);
}

TVisuParameter::TVisuParameter()
{
    Kind = KindParameter;
    KindTextID = ParameterKindTextID;
    SetWidth(40);
    // Transparent from the start, so BackgroundColor has no effect until that is switched off.
    SetTransparent(true);
    font = MakeVisuFont(VisuFontName(), FontSize, FontStyle);
    format.Flags = StringFormat::NoWrap;
    format.Trimming = StringTrimming::EllipsisCharacter;
    format.Alignment = StringAlignment::Near;
    format.LineAlignment = StringAlignment::Center;
}

TVisuParameter::~TVisuParameter() = default;

const TVisuPropList& TVisuParameter::ClassProperties()
{
    static const TVisuPropList list = [] {
        using T = TVisuParameter;
        // Starts from a copy of the base class's properties and adds its own; the list is built
        // once, on first use.
        TVisuPropList l(TVisuParControl::ClassProperties());
        const QString color = QStringLiteral("TColor");
        l.Text<T>(QStringLiteral("Align"), tkWString, QStringLiteral("WideString"), &T::GetAlign, &T::SetAlign)
            .Boolean<T>(QStringLiteral("Transparent"), &T::GetTransparent, &T::SetTransparentProp)
            .Integer<T>(QStringLiteral("BackgroundColor"), color, &T::GetBackgroundColor, &T::SetBackgroundColor)
            .Integer<T>(QStringLiteral("FontColor"), color, &T::GetFontColor, &T::SetFontColor)
            .Text<T>(QStringLiteral("FontName"), tkUString, QStringLiteral("string"), &T::GetFontName, &T::SetFontName)
            .Integer<T>(QStringLiteral("FontSize"), QStringLiteral("Integer"), &T::GetFontSize, &T::SetFontSize)
            .Integer<T>(QStringLiteral("FontStyle"), QStringLiteral("FontStyle"), &T::GetFontStyle, &T::SetFontStyle)
            .Boolean<T>(QStringLiteral("RoundedCorners"), &T::GetRoundedCorners, &T::SetRoundedCorners)
            .Boolean<T>(QStringLiteral("ShowUnit"), &T::GetShowUnit, &T::SetShowUnit)
            .Boolean<T>(QStringLiteral("ShowName"), &T::GetShowName, &T::SetShowName);
        return l;
    }();
    return list;
}

void TVisuParameter::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    TVisuParControl::GetPropertyList(list);
    const std::pair<std::int32_t, const char*> lines[] = {
        {10255, "BackgroundColor"}, {11020, "FontColor"}, {11021, "FontSize"},  {11022, "ShowUnit"},
        {10190, "Transparent"},     {11024, "Align"},     {2620, "ShowName"},   {11035, "FontName"},
        {11047, "FontStyle"}};
    for (const auto& [textID, name] : lines)
        AddPropertyLine(list, Text(textID), QLatin1String(name), true);
}

void TVisuParameter::UpdateDefaultHint()
{
    DefaultHint = GetScadaName() + QStringLiteral(" - ") + GetParName();
}

QString TVisuParameter::GetAlign() const
{
    return AlignmentText(format.Alignment, false);
}

void TVisuParameter::SetAlign(const QString& text)
{
    bool matched = false;
    const StringAlignment alignment = AlignmentFromText(text, false, matched);
    // An unknown name leaves the present alignment as it was.
    if (matched)
        format.Alignment = alignment;
}

void TVisuParameter::SetBackgroundColor(std::int32_t value)
{
    if (static_cast<rtl::TColor>(value) == BackgroundColor)
        return;
    BackgroundColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

void TVisuParameter::SetFontColor(std::int32_t value)
{
    if (static_cast<rtl::TColor>(value) == FontColor)
        return;
    FontColor = static_cast<rtl::TColor>(value);
    Invalidate();
}

// A font is always rebuilt from its three parts. The family is kept only in the font itself, while
// size and style have their own fields, which the setters update before calling this.
void TVisuParameter::RecreateFont(const QString& family, std::int32_t size, std::int32_t style)
{
    font = MakeVisuFont(family, size, style);
    Invalidate();
}

void TVisuParameter::SetFontName(const QString& name)
{
    // Families are compared without regard to case, so a name that differs only in case does not
    // rebuild the font.
    if (name.compare(font.family(), Qt::CaseInsensitive) == 0)
        return;
    RecreateFont(name, FontSize, FontStyle);
}

void TVisuParameter::SetFontSize(std::int32_t value)
{
    if (value == FontSize)
        return;
    FontSize = value;
    RecreateFont(font.family(), FontSize, FontStyle);
}

void TVisuParameter::SetFontStyle(std::int32_t value)
{
    // Values above 4 are ignored, not clamped: 5 leaves the present style in place.
    if (value > 4 || value == FontStyle)
        return;
    FontStyle = value;
    RecreateFont(font.family(), FontSize, FontStyle);
}

bool TVisuParameter::GetShowUnit() const
{
    // The flag lives in the binding's options, not in a field of this class, so setter and getter
    // both go there.
    return Binding().Options.Contains(vcoUnit);
}

void TVisuParameter::SetShowUnit(bool value)
{
    if (value)
        Binding().Options.Include(vcoUnit);
    else
        Binding().Options.Exclude(vcoUnit);
    Invalidate();
}

void TVisuParameter::SetShowName(bool value)
{
    ShowName = value;
    Invalidate();
}

QString TVisuParameter::ShownText() const
{
    QString text;
    // The caption needs a definition; without one ShowName has no effect. The cast is there
    // because the definition is held as const.
    if (ShowName && Binding().Definition)
        text = const_cast<TDefParameter*>(Binding().Definition)->GetCaption() + QLatin1Char(':');
    // The space belongs to the value part: caption "Flow" and value "12" give "Flow: 12", the
    // value alone gives " 12", and an unresolved binding gives "Flow: -".
    if (Binding().Resolved)
        text += QLatin1Char(' ') + Binding().ValueText;
    else
        text += QStringLiteral(" -");
    return text;
}

bool TVisuParameter::ContentClearsSurface() const
{
    // The same conditions that lead PaintContent into its rounded opaque branch; a change to the
    // order of the branches there has to be repeated here.
    return !SelectedInDesign() && !IsTransparent() && RoundedCorners;
}

bool TVisuParameter::DescribeDrawing(TDrawingKey& key) const
{
    DescribeBase(key);
    // Holds what the opaque drawing depends on beyond the base part. Anything new that affects
    // that drawing must be added, or two different looks would get the same key. The text colour
    // goes in as ValueTextColor gives it, not as the plain setting.
    key << BackgroundColor << RoundedCorners << ShownText() << font << format << ValueTextColor(FontColor).rgba();
    return true;
}

void TVisuParameter::PaintContent(QPainter& g, const rtl::TRect&)
{
    // Leaves a margin around the box: at width 40 it runs from 1 to 38.
    const QRectF rect(1, 1, GetWidth() - 3.0, GetHeight() - 3.0);
    const QPainterPath path = CreateRoundedPath(rect);
    if (SelectedInDesign()) {
        g.fillPath(path, VisuColor(DropTargetColor));
    } else if (IsTransparent()) {
        // Matches the local colour of the picture under the box's corner.
        QColor under(Qt::black);
        // The check covers a missing or too small buffer, in which case the fill stays black.
        if (!BackBuffer.isNull() && BackBuffer.valid(1, 1))
            under = QColor::fromRgba(BackBuffer.pixel(1, 1));
        g.fillPath(path, under);
        // Stays in force for the text drawn at the end of this method.
        g.setRenderHint(QPainter::TextAntialiasing, false);
    } else if (RoundedCorners) {
        const QColor back = VisuColor(BackgroundColor);
        PaintStamped(g, {back.rgba()}, [&](QPainter& p) { p.fillPath(path, back); });
    } else {
        // Reaches one pixel beyond the control on each side, so the square box leaves no margin
        // uncovered.
        g.fillRect(QRectF(-1, -1, GetWidth() + 2.0, GetHeight() + 2.0), VisuColor(BackgroundColor));
    }
    DrawString(g, ShownText(), font, rect, &format, QBrush(ValueTextColor(FontColor)));
}

void TVisuParameter::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TVisuParControl::DoMouseDown(Button, Shift, X, Y);
    // The base class has handled the press by now; the editor is only for a double click outside
    // design mode with a client present.
    if (!Shift.Contains(ui::ssDouble) || IsDesignMode() || !Client)
        return;
    TParameterInfoList list;
    TImplScadaGroupItem* group = Binding().GetGroup();
    const TDefParameter* definition = group && group->DefParameters ? group->DefParameters->FindByParID(Binding().ParID)
                                                                    : nullptr;
    // The database's unknown parameter is a valid pointer, so the null check alone would let the
    // editor open for it.
    if (!group || !definition || (SysDB && definition == SysDB->UnknownParameter()))
        return;
    // Asked before the editor opens, so a user who may not write the parameter never gets to see
    // it.
    if (!Client->CanWritePar(group, definition, true))
        return;
    list.Add(group, definition, 0);
    ShowParsValueEditor(Client, list);
}
