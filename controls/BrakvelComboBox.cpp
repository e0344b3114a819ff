#include "controls/BrakvelComboBox.h"

#include "controls/DropDownPlacement.h"
#include "controls/InplaceEdit.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "gfx/InputRouting.h"
#include "platform/ui/KeyCodes.h"

#include <algorithm>

namespace bkv::controls {

using namespace BrakvelControls;
using inplaceedit::TBrakvelInplaceEdit;

namespace {

constexpr int MaxDropDownRows = 8;
constexpr QRgb HotBackground = 0xFFE0E0E0;

} // namespace

TBrakvelComboBox::TBrakvelComboBox(TBox* owner) : TBrakvelControl(owner)
{
    GetDropDownList();
    // The hot colour shows only when the host repaints the box as the mouse enters and leaves.
    BoxOptions.Include(boHoverRepaint);
    SetWidth(100);
    SetHeight(21);
    KindCode = 17;
}

TBrakvelComboBox::~TBrakvelComboBox()
{
    delete Editor.data();
    delete PopupHost.data();
}

TBrakvelListBox* TBrakvelComboBox::GetDropDownList()
{
    if (!ListBox) {
        ListBox = std::make_unique<TBrakvelListBox>();
        ListBox->OnMouseUp = TMouseEvent(this, &TBrakvelComboBox::ListMouseUp);
        ListBox->SetBorder(false);
    }
    return ListBox.get();
}

void TBrakvelComboBox::AddItem(const QString& text, rtl::TObject* object)
{
    ListBox->Items.AddObject(text, object);
}

void TBrakvelComboBox::SetItemIndex(int index)
{
    if (index < -1 || index >= ListBox->Items.Count() || index == GetItemIndex())
        return;
    ListBox->SetItemIndex(index);
    Invalidate();
}

// ---- the editor ----

TBrakvelInplaceEdit* TBrakvelComboBox::GetEditor()
{
    if (!Editor) {
        TBrakvelUIHost* host = GetUIHost();
        if (!host)
            return nullptr;
        QWidget* parent = host->parentWidget() ? host->parentWidget() : host;
        Editor = new TBrakvelInplaceEdit(parent);
        Editor->SetOwnerControl(this);
        Editor->setGeometry(0, 0, 0, 0);
    }
    return Editor;
}

void TBrakvelComboBox::EndEdit(bool accept)
{
    if (!Editor)
        return;
    try {
        if (accept)
            SelectByEditorText();
    } catch (...) {
        Editor->HideEditor();
        Invalidate();
        throw;
    }
    Editor->HideEditor();
    Invalidate();
}

void TBrakvelComboBox::SelectByEditorText()
{
    const int index = ListBox->Items.IndexOf(Editor->text());
    if (index == ListBox->GetItemIndex())
        return;
    ListBox->SetItemIndex(index);
    if (!OnChange.IsEmpty())
        OnChange(this);
}

// ---- opening and closing ----

void TBrakvelComboBox::DropDown()
{
    if (DroppedDown)
        return;
    TBrakvelUIHost* host = GetUIHost();
    if (!host)
        return;
    if (!PopupHost) {
        PopupHost = new TBrakvelPopupUIHost(host, ListBox.get());
        PopupHost->hide();
    }
    PopupHost->Repaint();
    SizeDropDown();
    PopupHost->move(DropDownPosition(ClientOriginOnScreen(this), GetHeight(), PopupHost->height()));
    PopupHost->raise();
    PopupHost->show();
    DroppedDown = true;
    Invalidate();
    if (TBrakvelInplaceEdit* editor = GetEditor()) {
        editor->show();
        editor->setFocus();
    }
}

void TBrakvelComboBox::SizeDropDown()
{
    // A hidden window hears of its new size only when shown: the list takes it at once.
    const auto resize = [this](int width, int height) {
        PopupHost->resize(width, height);
        ListBox->SetBounds({0, 0, width, height});
    };
    resize(GetWidth(), PopupHost->height());
    const int rows = std::min(ListBox->Items.Count(), MaxDropDownRows);
    resize(PopupHost->width(), rows * ListBox->ItemHeight + 2);
    int w = ListBox->GetClientWidth();
    for (int i = 0; i < ListBox->Items.Count(); ++i)
        w = std::max(w, ListBox->GetTextWidth(ListBox->Items[i]));
    resize(w + 4, PopupHost->height());
}

void TBrakvelComboBox::CloseUp(bool accept)
{
    if (!DroppedDown)
        return;
    SetMouseCapture(this, false);
    const int index = GetItemIndex();
    const QString value = index >= 0 ? ListBox->Items[index] : QString();
    if (PopupHost)
        PopupHost->hide();
    DroppedDown = false;
    Invalidate();
    if (accept && index >= 0 && Editor && value != Editor->text())
        Editor->SetEditText(value);
}

void TBrakvelComboBox::ListMouseUp(rtl::TObject*, ui::TMouseButton Button, ui::TShiftState, int X, int Y)
{
    if (Button != ui::mbLeft || !DroppedDown)
        return;
    CloseUp(rtl::PtInRect(ListBox->GetClientRect(), X, Y));
}

void TBrakvelComboBox::ToggleDropDown()
{
    if (!DropDownEnabled)
        return;
    if (!Editor)
        GetEditor();
    else if (IsShowing(ListBox.get()))
        EndEdit(false);
    DropDown();
}

void TBrakvelComboBox::CancelMode(QObject* sender)
{
    if (sender != PopupHost.data())
        CloseUp(false);
}

// ---- input ----

void TBrakvelComboBox::DoKeyUp(std::uint16_t& Key, ui::TShiftState)
{
    if (Key == ui::VK_RETURN || Key == ui::VK_UP || Key == ui::VK_DOWN)
        ToggleDropDown();
}

void TBrakvelComboBox::DoMouseUp(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)
{
    ToggleDropDown();
    TBrakvelControl::DoMouseUp(Button, Shift, X, Y);
}

// ---- painting ----

void TBrakvelComboBox::PaintCanvas(bkv::gfx::basecanvas_t& canvas)
{
    const int w = GetWidth();
    const int h = GetHeight();
    bkv::gfx::rect_t r(0, 0, w, h);
    canvas.brush()->set_color(IsHot() ? HotBackground : Color);
    canvas.fill_rect(r);
    if (Border) {
        canvas.draw_rect(r);
        r = {r.x + 1, r.y + 1, r.width - 2, r.height - 2};
        canvas.draw_line(r.width - ButtonWidth, 1, r.width - ButtonWidth, h - 1);
    }
    if (const bkv::gfx::image_t* arrow = canvas.get_image("GLYPHS_GRIDEDIT", 0, 0))
        canvas.draw_image(arrow, bkv::gfx::rect_t(27, 0, 9, 5), w - 15, 7);
    bkv::gfx::rect_t text(r.x, r.y, r.width - ButtonWidth, r.height);
    const int index = GetItemIndex();
    if (index < 0 || index >= ListBox->Items.Count())
        return;
    QString caption = ListBox->Items[index];
    if (!OnDrawText.IsEmpty()) {
        OnDrawText(this, canvas, text, caption);
        return;
    }
    canvas.font()->set_color(0xFF000000u);
    canvas.draw_text(caption, text);
}

} // namespace bkv::controls
