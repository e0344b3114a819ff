#pragma once
#include "platform/rtl/Color.h"
#include "platform/ui/ModalResult.h"

#include <QAbstractButton>
#include <QPointer>

class QAction;
class QImage;

// A flat button that takes no focus: only its caption while idle, a rounded rectangle with a
// vertical two-colour gradient while the mouse is over it or it is pressed. A click hands its
// modal result to its form first, so it can close a dialog.
class TVuskButton : public QAbstractButton {
    Q_OBJECT

public:
    // The states of a flat speed button; exclusive is a checked button.
    enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };

    explicit TVuskButton(QWidget* parent = nullptr);

    QString Caption() const { return text(); }
    void SetCaption(const QString& value);
    rtl::TColor GradientColor1() const { return gradientColor1; }
    void SetGradientColor1(rtl::TColor value);
    rtl::TColor GradientColor2() const { return gradientColor2; }
    void SetGradientColor2(rtl::TColor value);

    ui::TModalResult ModalResult = ui::mrNone;

    TButtonState State() const;
    bool MouseInControl() const { return mouseInControl; }

    // Links an action: its caption now and at every change, its trigger at every click. Null
    // unlinks.
    void SetAction(QAction* action);
    // Takes over the caption of the action; CheckDefaults changes nothing.
    void ActionChange(QAction* sender, bool CheckDefaults);

    // Paints the black pixels (blue byte 0) of a 32-bit image row by row from C1 at the top towards
    // C2 at the bottom, in 1/256 steps. An image without rows is left as it is.
    static void GradientFill(QImage& bitmap, rtl::TColor C1, rtl::TColor C2);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Click();

    rtl::TColor gradientColor1 = 0xFCFCFC;
    rtl::TColor gradientColor2 = 0xE0E0E0;
    bool mouseInControl = false;
    QPointer<QAction> linkedAction;
    QMetaObject::Connection actionChanged;
};
