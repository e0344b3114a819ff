/*
 * Paints a text label and runs its in-place editing. A press or BeginEdit sets Editing and has
 * PlaceEditor lay an editor widget, created on first use, over the control with Caption as its
 * text. The closing keys, loss of focus and EndEdit go through Finish, which takes the text over
 * if accepted and then hides the editor. Setters for text and colours repaint on a change; those
 * for font, alignment, wrapping and border width leave that to the caller.
 */
#include "controls/BrakvelLabel.h"

#include "controls/InplaceEdit.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/InputRouting.h"
#include "platform/ui/KeyCodes.h"

#include <QFont>
#include <QPainter>
#include <QPen>

using namespace BrakvelControls;

namespace bkv::controls {
namespace {

constexpr int LabelKindCode = 16;
constexpr int CornerSize = 10;

QColor ColorOf(rtl::TColor color)
{
    return QColor::fromRgba(GdipColorFromTColor(color, 255));
}

} // namespace

TBrakvelLabel::TBrakvelLabel(TBox* owner) : TBrakvelControl(owner)
{
    SetVAlign(ui::alTop);
    SetHAlign(ui::alLeft);
    SetClip(false);
    Font = new QFont("Arial");
    Font->setPointSizeF(9);
    Format.Flags = StringFormat::NoWrap | StringFormat::NoClip;
    OnExit = rtl::TNotifyEvent(this, &TBrakvelLabel::ExitHandler);
    SetHeight(21);
    KindCode = LabelKindCode;
}

TBrakvelLabel::~TBrakvelLabel()
{
    FreeFont();
    // Cleared before the members go, so that no late exit event can run Deactivated on a
    // half-destroyed label.
    OnExit = {};
    // The editor may be inside one of its own handlers: it stops reporting here and goes later.
    if (editor) {
        editor->SetOwnerControl(nullptr);
        editor->hide();
        editor->deleteLater();
    }
}

// Null until PlaceEditor has made the editor, and again once its parent widget has destroyed it.
inplaceedit::TBrakvelInplaceEdit* TBrakvelLabel::Editor() const
{
    return editor.data();
}

// Leaves Font null, while Paint and Assign dereference it, so SetFont has to store a new one at
// once.
void TBrakvelLabel::FreeFont()
{
    if (!IsSharedFont(Font))
        delete Font;
    Font = nullptr;
}

// Qt centres a stroke on its path, so the size is cut by one border width to keep the right and
// bottom strokes inside: a width of 100 with a border of 2 gives 98, stroked from 97 to 99.
QRectF TBrakvelLabel::BorderRect() const
{
    return QRectF(0, 0, GetWidth() - BorderWidth, GetHeight() - BorderWidth);
}

// A border insets all four sides and takes 3 more from the right: a width of 100 with a border of
// 2 gives 100 - 4 - 3 = 93.
QRectF TBrakvelLabel::TextRect() const
{
    const int bw = BorderWidth;
    QRectF r(bw, bw, GetWidth() - 2 * bw, GetHeight() - 2 * bw);
    if (bw > 0)
        r.setWidth(r.width() - 3);
    return r;
}

void TBrakvelLabel::Paint(QPainter& g, const ui::Region&)
{
    g.save();
    g.setCompositionMode(QPainter::CompositionMode_Source);
    if (RoundedBackground) {
        // Source mode is still on here, so this overwrites old pixels with alpha 1 instead of
        // blending. The shape then goes over it with SourceOver, and the corners outside it stay
        // almost clear.
        g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), QColor(255, 255, 255, 1));
        g.setCompositionMode(QPainter::CompositionMode_SourceOver);
        QPainterPath path;
        RoundRectPath(path, BorderRect(), CornerSize, GetHeight());
        g.fillPath(path, ColorOf(Color));
    } else {
        g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), ColorOf(Color));
    }
    g.restore();
    if (BorderWidth > 0 && BorderPen) {
        QPainterPath path;
        BuildRoundRectPath(path, BorderRect(), CornerSize);
        g.strokePath(path, *BorderPen);
    }
    const QRectF textRect = TextRect();
    const QRectF measured = MeasureString(Caption, *Font, textRect, &Format, GetBackBuffer());
    if (ScrollBars == ui::ssHorizontal || ScrollBars == ui::ssBoth)
        HorzBar.Shown = measured.width() > GetWidth();
    const QString& shown = Caption.isEmpty() ? EmptyText : Caption;
    if (!shown.isEmpty())
        DrawString(g, shown, *Font, textRect, &Format, QBrush(ColorOf(FontColor)));
}

void TBrakvelLabel::SetCaption(const QString& text)
{
    if (text == Caption)
        return;
    Caption = text;
    if (RealignOnCaption)
        Notify(0);
    if (Editable && Editing && editor) {
        // An open editor has to follow, or closing it with accept would put the old text back over
        // the new caption.
        editor->SetEditText(text);
        editor->Deselect();
    }
    Invalidate();
}

void TBrakvelLabel::SetColor(rtl::TColor value)
{
    if (value == Color)
        return;
    Color = value;
    Invalidate();
}

void TBrakvelLabel::SetFontColor(rtl::TColor value)
{
    if (value == FontColor)
        return;
    FontColor = value;
    Invalidate();
}

void TBrakvelLabel::SetBorderColor(rtl::TColor value)
{
    if (value == BorderColor)
        return;
    BorderColor = value;
    if (BorderPen)
        BorderPen->setColor(ColorOf(value));
    else
        BorderPen = std::make_unique<QPen>(ColorOf(value), std::max(1, BorderWidth));
    Invalidate();
}

void TBrakvelLabel::SetBorderWidth(std::int32_t value)
{
    if (value == BorderWidth)
        return;
    BorderWidth = value;
    // The pen keeps its old width and colour for later; Paint skips the border while BorderWidth
    // is not above 0.
    if (value < 1)
        return;
    if (BorderPen)
        BorderPen->setWidth(value);
    else
        BorderPen = std::make_unique<QPen>(ColorOf(BorderColor), value);
}

void TBrakvelLabel::SetAlignment(int value)
{
    if (value >= 0 && value <= 2)
        Format.Alignment = static_cast<StringAlignment>(value);
}

void TBrakvelLabel::SetLineAlignment(int value)
{
    if (value >= 0 && value <= 2)
        Format.LineAlignment = static_cast<StringAlignment>(value);
}

void TBrakvelLabel::SetNoWrap(bool value)
{
    Format.Flags = value ? Format.Flags | StringFormat::NoWrap : Format.Flags & ~StringFormat::NoWrap;
}

void TBrakvelLabel::SetNoClip(bool value)
{
    Format.Flags = value ? Format.Flags | StringFormat::NoClip : Format.Flags & ~StringFormat::NoClip;
}

void TBrakvelLabel::SetFont(const QFont& font)
{
    // Copied before the old font is freed, because the argument may be a reference to this label's
    // own Font.
    QFont* copy = new QFont(font);
    FreeFont();
    Font = copy;
}

void TBrakvelLabel::SetRoundedBackground(bool value)
{
    if (value == RoundedBackground)
        return;
    RoundedBackground = value;
    if (value)
        Options.Include(coTransparent);
    else
        Options.Exclude(coTransparent);
    Invalidate();
}

void TBrakvelLabel::SetRounded(bool value)
{
    if (value == rounded)
        return;
    rounded = value;
    SetRoundedBackground(value);
    Invalidate();
}

void TBrakvelLabel::Assign(const TBrakvelControl* source)
{
    const auto* other = dynamic_cast<const TBrakvelLabel*>(source);
    if (!other)
        return;
    SetAlignment(other->GetAlignment());
    // Set before SetCaption, which reads it to decide whether to call Notify.
    RealignOnCaption = other->RealignOnCaption;
    SetColor(other->Color);
    SetBorderWidth(other->BorderWidth);
    SetBorderColor(other->BorderColor);
    Editable = other->Editable;
    SetCaption(other->Caption);
    SetFontColor(other->FontColor);
    SetNoClip(other->GetNoClip());
    SetNoWrap(other->GetNoWrap());
    SetFont(*other->Font);
    SetLineAlignment(other->GetLineAlignment());
    SetRounded(other->rounded);
    EmptyText = other->EmptyText;
    // Comes after SetRounded, which overwrites RoundedBackground: a source with only
    // RoundedBackground set could otherwise lose it.
    SetRoundedBackground(other->RoundedBackground);
    OnChange = other->OnChange;
    SetVisible(IsShowing(other));
    SetHAlign(other->HAlign);
    SetVAlign(other->VAlign);
}

bool TBrakvelLabel::startsEditOnFocus() const
{
    // Only the plain label edits on focus; labels of derived kinds keep their text to themselves.
    return Editable && typeid(*this) == typeid(TBrakvelLabel);
}

void TBrakvelLabel::PlaceEditor()
{
    if (!Editable)
        return;
    if (!editor) {
        TBrakvelUIHost* host = GetUIHost();
        if (!host)
            return;
        QWidget* parent = host->parentWidget() ? host->parentWidget() : host;
        editor = new inplaceedit::TBrakvelInplaceEdit(parent);
        editor->SetOwnerControl(this);
        editor->setGeometry(0, 0, 0, 0);
    }
    if (!Editing) {
        editor->HideEditor();
        return;
    }
    editor->SetEditRect(rtl::TRect(0, 0, GetWidth(), GetHeight()));
    editor->UpdateContents();
    editor->SetEditText(Caption);
    editor->selectAll();
}

void TBrakvelLabel::BeginEdit()
{
    // Set before PlaceEditor, which hides the editor instead of filling it while Editing is false.
    Editing = true;
    PlaceEditor();
    if (editor) {
        editor->SetFocus();
        editor->Deselect();
    }
}

// Writes Caption directly, so SetCaption's Notify and its rewrite of the editor do not happen.
// Caption is stored before OnChange so that the handler reads the new text. The caller has to make
// sure that editor is not null.
void TBrakvelLabel::TakeText()
{
    if (!Editing)
        return;
    const QString text = editor->Text();
    if (text == Caption)
        return;
    Caption = text;
    if (!OnChange.IsEmpty())
        OnChange(this);
    Invalidate();
}

void TBrakvelLabel::Finish(bool accept)
{
    if (!editor)
        return;
    // The destructor runs on each way out, after OnChange has had its turn. It tests editor again
    // because a handler may have destroyed it, and it writes to the label, which therefore has to
    // outlive the handler.
    struct HideAtEnd {
        TBrakvelLabel* label;
        ~HideAtEnd()
        {
            if (label->editor)
                label->editor->HideEditor();
            label->Editing = false;
        }
    } hideAtEnd{this};
    if (accept)
        TakeText();
}

void TBrakvelLabel::EndEdit(bool accept)
{
    Finish(accept);
    // Finish returns early without an editor, so Editing has to be cleared here for a label that
    // began editing without a host.
    Editing = false;
    if (editor)
        editor->HideEditor();
}

void TBrakvelLabel::SelectAll()
{
    if (Editing && editor)
        editor->selectAll();
}

void TBrakvelLabel::Deactivated()
{
    EndEdit(true);
    Invalidate();
}

void TBrakvelLabel::DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    TBrakvelControl::DoMouseDown(Button, Shift, X, Y);
    if (Editable)
        BeginEdit();
}

void TBrakvelLabel::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    if (!Editable || !Editing)
        return;
    switch (Key) {
    case ui::VK_TAB:
    case ui::VK_RETURN:
    case ui::VK_UP:
    case ui::VK_DOWN:
        if (editor)
            editor->SetModified(false);
        // Closed before the key is passed on, so the owner control finds the new Caption and
        // Editing already false.
        Finish(true);
        if (PassKeysToOwner && OwnerControl)
            PassKey(OwnerControl, Key, Shift, true);
        // Moving on starts the editing of the next label that allows it (through its focus hook).
        if (Key == ui::VK_TAB && OwnerControl && TabOrder != 0)
            FocusNextControl(OwnerControl, TabOrder, !Shift.Contains(ui::ssShift));
        break;
    case ui::VK_ESCAPE:
        if (editor)
            editor->SetModified(false);
        Finish(false);
        if (PassKeysToOwner && OwnerControl)
            PassKey(OwnerControl, Key, Shift, true);
        break;
    default: break;
    }
}

} // namespace bkv::controls
