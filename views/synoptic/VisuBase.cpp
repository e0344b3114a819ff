/*
 * Supplies the behaviour that synoptic controls share: the table of published properties, the
 * editor lines built from it, bounded placement, the hint and painting from kept pictures. The
 * table reaches the fields through accessor pairs, so a property write takes the same setters as a
 * call from code, with their limits and repaints. Design mode is not stored here: it is asked
 * through OnQueryDesignMode each time, and the hint and the selection mark depend on the answer.
 * Derived controls extend the table and the editor lines and override the hooks that do nothing
 * here.
 */
#include "views/synoptic/VisuBase.h"

#include "app/core/VuskCore.h"
#include "gfx/BrakvelUIHost.h"
#include "platform/rtl/StringList.h"

#include <algorithm>

namespace {

// The accessors of VAlign and HAlign exchange the bare ordinal of a ui::TAlign, so the names have
// to stay in the order of that enum.
const QStringList AlignNames{QStringLiteral("alNone"),  QStringLiteral("alTop"),    QStringLiteral("alBottom"),
                             QStringLiteral("alLeft"),  QStringLiteral("alRight"),  QStringLiteral("alClient"),
                             QStringLiteral("alCustom")};
const QStringList ScrollStyleNames{QStringLiteral("ssNone"), QStringLiteral("ssHorizontal"),
                                   QStringLiteral("ssVertical"), QStringLiteral("ssBoth")};

constexpr std::int32_t HintTextID = 25;
constexpr std::int32_t LeftTextID = 11016;
constexpr std::int32_t TopTextID = 11017;
constexpr std::int32_t HeightTextID = 11018;
constexpr std::int32_t WidthTextID = 11019;

} // namespace

void FreePropertyItems(rtl::TStringList& list)
{
    // The items are reached only through the list here, so they are deleted before Clear drops the
    // pointers.
    for (int i = 0; i < list.Count(); ++i)
        delete list.Objects(i);
    list.Clear();
}

TVisuBase::TVisuBase()
{
    Resizable = true;
    Locked = false;
    // A virtual call in a constructor stops at this class, so a derived control's override of
    // SetWidth or SetHeight does not see this default size.
    SetWidth(20);
    SetHeight(20);
}

TVisuBase::~TVisuBase() = default;

const TVisuPropList& TVisuBase::ClassProperties()
{
    // Built on the first call and then shared by all controls of the class. The PropInfo pointers
    // of the editor lines come from such a table, so it must not be a temporary.
    static const TVisuPropList list = [] {
        TVisuPropList l;
        l.Enumeration<TVisuBase>(QStringLiteral("VAlign"), QStringLiteral("TAlign"), AlignNames,
                                 &TVisuBase::GetVAlignOrd, &TVisuBase::SetVAlignOrd)
            .Enumeration<TVisuBase>(QStringLiteral("HAlign"), QStringLiteral("TAlign"), AlignNames,
                                    &TVisuBase::GetHAlignOrd, &TVisuBase::SetHAlignOrd)
            .Boolean<TVisuBase>(QStringLiteral("Clip"), &TVisuBase::GetClip, &TVisuBase::SetClipFlag)
            .Boolean<TVisuBase>(QStringLiteral("Locked"), &TVisuBase::GetLocked, &TVisuBase::SetLocked)
            .Enumeration<TVisuBase>(QStringLiteral("ScrollBars"), QStringLiteral("TScrollStyle"), ScrollStyleNames,
                                    &TVisuBase::GetScrollBarsOrd, &TVisuBase::SetScrollBarsOrd)
            .Boolean<TVisuBase>(QStringLiteral("Visible"), &TVisuBase::GetVisible, &TVisuBase::SetVisibleFlag)
            .Integer<TVisuBase>(QStringLiteral("ObjectID"), QStringLiteral("Integer"), &TVisuBase::GetObjectID,
                                &TVisuBase::SetObjectID)
            .Integer<TVisuBase>(QStringLiteral("Left"), QStringLiteral("Integer"), &TVisuBase::GetLeftPx,
                                &TVisuBase::SetLeftPx)
            .Integer<TVisuBase>(QStringLiteral("Top"), QStringLiteral("Integer"), &TVisuBase::GetTopPx,
                                &TVisuBase::SetTopPx)
            .Integer<TVisuBase>(QStringLiteral("Width"), QStringLiteral("Integer"), &TVisuBase::GetWidthPx,
                                &TVisuBase::SetWidthProp)
            .Integer<TVisuBase>(QStringLiteral("Height"), QStringLiteral("Integer"), &TVisuBase::GetHeightPx,
                                &TVisuBase::SetHeightProp)
            .Text<TVisuBase>(QStringLiteral("Hint"), tkWString, QStringLiteral("WideString"), &TVisuBase::GetHintText,
                             &TVisuBase::SetHintText)
            .Boolean<TVisuBase>(QStringLiteral("KeepRatio"), &TVisuBase::GetKeepRatio, &TVisuBase::SetKeepRatio);
        return l;
    }();
    return list;
}

// DescribeBase reads the flag and PaintStamped reads the option, so both change here before the
// repaint is asked for.
void TVisuBase::SetTransparent(bool value)
{
    if (value == transparent)
        return;
    transparent = value;
    if (value)
        Options.Include(BrakvelControls::coTransparent);
    else
        Options.Exclude(BrakvelControls::coTransparent);
    Invalidate();
}

void TVisuBase::PaintContent(QPainter&, const rtl::TRect&) {}

// A hint that was set wins over the default one. The default is worked out anew at each request,
// since the names it is made of can change; storing it from a const method takes the cast, so a
// control must not be created as a const object.
QString TVisuBase::GetHint() const
{
    if (IsDesignMode())
        return {};
    if (!Hint.isEmpty())
        return Hint;
    const_cast<TVisuBase*>(this)->UpdateDefaultHint();
    return DefaultHint;
}

void TVisuBase::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
}

void TVisuBase::DoMouseMove(ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseMove(Shift, X, Y);
}

void TVisuBase::ChildDragOver(QObject*, int, int, ui::TDragState, bool&) {}

QString TVisuBase::Text(std::int32_t textID)
{
    return VuskCore ? VuskCore->GetText(textID) : QString();
}

// PublishedProperties is virtual, so the name is looked up in the table of the control's actual
// class, and a base method can list a property that a derived table holds. The new item belongs to
// the list's user, who releases it with FreePropertyItems. The list must not be null.
void TVisuBase::AddPropertyLine(rtl::TStringList* list, const QString& caption, const QString& name, bool editable)
{
    auto* item = new TVisuPropItem;
    item->PropInfo = PublishedProperties().Find(name);
    item->Editable = editable;
    item->SameValue = true;
    list->AddObject(caption, item);
}

void TVisuBase::GetPropertyList(rtl::TStringList* list)
{
    if (!list)
        return;
    AddPropertyLine(list, QStringLiteral("_ObjectID"), QStringLiteral("ObjectID"), false);
    AddPropertyLine(list, Text(HintTextID), QStringLiteral("Hint"), true);
    // The lines are added in every case and only their Editable flag varies. A resizable balloon
    // gets an editable position and a fixed size; the control inside a balloon gets neither,
    // because the balloon places it.
    bool sizeEditable = Resizable && !IsBalloon();
    bool positionEditable = true;
    if (IsBalloonChild()) {
        positionEditable = false;
        sizeEditable = false;
    }
    AddPropertyLine(list, Text(LeftTextID), QStringLiteral("Left"), positionEditable);
    AddPropertyLine(list, Text(TopTextID), QStringLiteral("Top"), positionEditable);
    AddPropertyLine(list, Text(HeightTextID), QStringLiteral("Height"), sizeEditable);
    AddPropertyLine(list, Text(WidthTextID), QStringLiteral("Width"), sizeEditable);
}

// The inner control lies in the balloon's InnerBox, not in the balloon itself, so the balloon is
// two parents up.
bool TVisuBase::IsBalloonChild() const
{
    if (!Parent || !Parent->Parent)
        return false;
    const auto* grandparent = dynamic_cast<const TVisuBase*>(Parent->Parent);
    return grandparent && grandparent->IsBalloon();
}

bool TVisuBase::IsDesignMode() const
{
    // Without a handler the answer stays false: a control nobody connected behaves as in normal
    // use.
    bool designMode = false;
    if (OnQueryDesignMode)
        OnQueryDesignMode(designMode);
    return designMode;
}

// The old width is read before the base stores the new one. Shrinking from 50 to 30 uncovers a
// strip that belongs to the parent, so the parent is repainted; growing uncovers nothing. A width
// of -5 becomes 0 and 9000 becomes 8192.
void TVisuBase::SetWidth(std::int32_t w)
{
    w = std::clamp(w, 0, MaxCoordinate);
    const std::int32_t before = GetWidth();
    TBox::SetWidth(TBoxSize(w));
    if (Parent && w < before)
        Parent->Invalidate();
}

void TVisuBase::SetHeight(std::int32_t h)
{
    h = std::clamp(h, 0, MaxCoordinate);
    const std::int32_t before = GetHeight();
    TBox::SetHeight(TBoxSize(h));
    if (Parent && h < before)
        Parent->Invalidate();
}

// AutoValue is a marker, not a position, so it has to pass unchanged; a real position such as
// -9000 is held at -8192.
void TVisuBase::SetLeftPx(std::int32_t v)
{
    TBox::SetLeft(TBoxSize(v == TBoxSize::AutoValue ? v : std::clamp(v, -MaxCoordinate, MaxCoordinate)));
}

void TVisuBase::SetTopPx(std::int32_t v)
{
    TBox::SetTop(TBoxSize(v == TBoxSize::AutoValue ? v : std::clamp(v, -MaxCoordinate, MaxCoordinate)));
}

// The four values are references, so the caller gets back the limited numbers. They go to the box
// in one SetLayout call, with Right, Bottom and both alignments handed through as they are. A
// parent is notified of the change; without one the control repaints itself.
void TVisuBase::SetBounds(std::int32_t& left, std::int32_t& top, std::int32_t& width, std::int32_t& height)
{
    width = std::clamp(width, 0, MaxCoordinate);
    height = std::clamp(height, 0, MaxCoordinate);
    if (left != TBoxSize::AutoValue)
        left = std::clamp(left, -MaxCoordinate, MaxCoordinate);
    if (top != TBoxSize::AutoValue)
        top = std::clamp(top, -MaxCoordinate, MaxCoordinate);
    TBox::SetLayout(TBoxSize(left), TBoxSize(top), Right, Bottom, TBoxSize(width), TBoxSize(height), HAlign, VAlign);
    if (Parent)
        Parent->Notify(0);
    else
        Invalidate();
}

TVisuBase* TVisuBase::AddChildObject(std::int32_t, std::uint8_t)
{
    return nullptr;
}

TVisuBase* TVisuBase::CreateChild(std::uint8_t)
{
    return nullptr;
}

void TVisuBase::SetVAlignOrd(std::int32_t v)
{
    SetVAlign(static_cast<ui::TAlign>(v));
}

void TVisuBase::SetHAlignOrd(std::int32_t v)
{
    SetHAlign(static_cast<ui::TAlign>(v));
}

// A number outside ssNone to ssBoth is dropped and the former style stays.
void TVisuBase::SetScrollBarsOrd(std::int32_t v)
{
    if (v >= ui::ssNone && v <= ui::ssBoth)
        SetScrollBars(static_cast<ui::TScrollStyle>(v));
}

// The kept picture is found by kind, size, see-through clearing and `values`. Whatever else `draw`
// reads must therefore be put into `values`, or a picture drawn for another state would be shown.
void TVisuBase::PaintStamped(QPainter& g, const decltype(TStampKey::Values)& values,
                             const std::function<void(QPainter&)>& draw) const
{
    const TStampKey key{Kind, values};
    DrawStamped(g, QSize(GetWidth(), GetHeight()), Options.Contains(BrakvelControls::coTransparent), key, draw);
}

bool TVisuBase::SelectedInDesign() const
{
    return IsDesignMode() && UIHost && UIHost->SelectedControl == this;
}

void TVisuBase::DescribeBase(TDrawingKey& key) const
{
    key << Kind << transparent << SelectedInDesign();
}
