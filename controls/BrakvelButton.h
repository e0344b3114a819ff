#pragma once
#include "gfx/BrakvelControl.h"
#include "platform/ui/ModalResult.h"

#include <QFont>
#include <QPen>

class QImage;

namespace bkv::controls {

// A text push button with a rounded shape: white with a dotted outline, filled with the hot colour
// while the mouse is over it. A click (forwarded by the host) writes the button's modal result
// into its form and, when enabled, fires OnClick. There is no pressed or focused look.
class TButton : public BrakvelControls::TBrakvelControl {
public:
    explicit TButton(TBox* owner);

    QString Caption;
    bool Enabled = true;
    rtl::TColor Color2 = 0x212828;
    ui::TModalResult ModalResult = ui::mrNone;
    rtl::TNotifyEvent OnClick;
    rtl::TColor BackgroundColor = rtl::clWhite;
    bool ShowBorder = true;
    rtl::TColor HotColor = 0x637277;
    QPen BorderPen;

    void SetCaption(const QString& value);
    void SetEnabled(bool value);
    void SetColor(rtl::TColor value);
    void SetColor2(rtl::TColor value);
    void SetBorderColor(rtl::TColor value);

    void Click() override;
    void Paint(QPainter& g, const ui::Region& clip) override;

protected:
    QFont CaptionFont;
};

// The button showing a picture (from the resource cache, never freed here) in place of its text.
class TBrakvelImgButton : public TButton {
public:
    explicit TBrakvelImgButton(TBox* owner);

    const QImage* Image = nullptr;
    const QImage* HotImage = nullptr;
    // alNone centres, alRight puts the picture at the right edge, anything else at the left.
    ui::TAlign ImageHAlign = ui::alNone;
    // alNone centres, alBottom puts the picture at the bottom edge, anything else at the top.
    ui::TAlign ImageVAlign = ui::alNone;

    void Paint(QPainter& g, const ui::Region& clip) override;
};

// The 20 x 20 button with the options glyph, centred in its parent.
class TBrakvelOptionsButton : public TBrakvelImgButton {
public:
    explicit TBrakvelOptionsButton(TBox* owner);
    ~TBrakvelOptionsButton() override;
};

} // namespace bkv::controls
