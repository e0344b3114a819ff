#pragma once
#include <QDialog>

#include <cstdint>

class QPushButton;

// A borderless pop-up that borrows one control (a calendar under a date field, a cell's drop-down
// list, the login panel) and gives it back to its former parent when it hides. While it shows and
// the pointer is outside it, it takes every press outside it, and a modal show then ends with
// `mrCancel`; OK ends it with `mrOk`. The caller positions it in screen coordinates, shows it
// (normally with `exec()`) and frees it.
class TfrmVuskPopupHost : public QDialog {
public:
    explicit TfrmVuskPopupHost(QWidget* owner = nullptr);
    ~TfrmVuskPopupHost() override;

    // Call before `SetHostedControl`, which sizes the form by the row's visibility.
    void SetShowOkButton(bool show);
    bool ShowOkButton() const { return okRowShown; }
    // Borrows the control: at (0, 0), visible, the form sized to it (plus the OK row when shown).
    // A null control only clears the field.
    void SetHostedControl(QWidget* control);
    QWidget* HostedControl() const { return hosted; }

    // A framed look: a thin border around the form.
    void SetBordered(bool bordered);
    // Whether presses outside are being taken because the pointer is outside the form.
    bool Capturing() const { return capturing; }

    QWidget* panOK = nullptr;
    QPushButton* Button1 = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CaptureTick();
    void SetCapturing(bool value);
    void PressOutside();

    QWidget* hosted = nullptr;
    QWidget* formerParent = nullptr;
    bool capturing = false;
    bool okRowShown = true;
    bool bordered = false;
};
