#pragma once
#include "gfx/BrakvelControl.h"
#include "gfx/StringFormat.h"

#include <QPointer>
#include <QString>

#include <memory>

class QPen;

namespace bkv::controls {

namespace inplaceedit {
class TBrakvelInplaceEdit;
}

// A text on a plain or rounded background with an optional rounded border; a placeholder shows
// while the caption is empty. An editable label lays the in-place editor over itself on a press
// and takes the edited text back as its caption.
class TBrakvelLabel : public BrakvelControls::TBrakvelControl {
public:
    explicit TBrakvelLabel(TBox* owner = nullptr);
    ~TBrakvelLabel() override;

    rtl::TColor BorderColor = rtl::clBlack;
    std::int32_t BorderWidth = 0; // also the inset of the text; 0 = no border
    QString Caption;
    rtl::TColor FontColor = rtl::clBlack;
    bool RealignOnCaption = true;
    bool Editable = false;
    bool Editing = false;
    QFont* Font = nullptr; // owned unless shared
    StringFormat Format;
    // A key that ends the editing goes on to the owner control.
    bool PassKeysToOwner = false;
    // Editing changed the caption.
    rtl::TNotifyEvent OnChange;
    std::unique_ptr<QPen> BorderPen;
    QString EmptyText;
    bool RoundedBackground = false;

    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    bool startsEditOnFocus() const override;
    void BeginEdit() override;
    // Runs when the host makes another control its focused one: the typed text is taken.
    virtual void Deactivated();

    void SetCaption(const QString& text);
    void SetColor(rtl::TColor value);
    void SetFontColor(rtl::TColor value);
    void SetBorderColor(rtl::TColor value);
    void SetBorderWidth(std::int32_t value);
    // 0 near, 1 centre, 2 far; other values are ignored.
    void SetAlignment(int value);
    void SetLineAlignment(int value);
    int GetAlignment() const { return static_cast<int>(Format.Alignment); }
    int GetLineAlignment() const { return static_cast<int>(Format.LineAlignment); }
    void SetNoWrap(bool value);
    bool GetNoWrap() const { return Format.Flags & StringFormat::NoWrap; }
    void SetNoClip(bool value);
    bool GetNoClip() const { return Format.Flags & StringFormat::NoClip; }
    // Keeps a copy of the font.
    void SetFont(const QFont& font);
    void SetRoundedBackground(bool value);
    void SetRounded(bool value);
    // Copies the look, the text, the editing settings, the event and the placement of another
    // label; anything else is ignored.
    void Assign(const TBrakvelControl* source);
    void EndEdit(bool accept);
    void SelectAll();

    inplaceedit::TBrakvelInplaceEdit* Editor() const;
    // Where the border and the text go for the label's current size.
    QRectF BorderRect() const;
    QRectF TextRect() const;

private:
    void PlaceEditor();
    void TakeText();
    void Finish(bool accept);
    void FreeFont();
    void ExitHandler(rtl::TObject*) { Deactivated(); }

    QPointer<inplaceedit::TBrakvelInplaceEdit> editor;
    bool rounded = false;
};

} // namespace bkv::controls
