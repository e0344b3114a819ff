#include "controls/VuskPopupHost.h"

#include "platform/ui/ModalResult.h"
#include "platform/ui/ScreenSources.h"
#include "platform/ui/WindowTimers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>

namespace {

constexpr int DesignWidth = 144;
constexpr int DesignHeight = 162;
constexpr int OkRowHeight = 32;
constexpr int OkButtonLeft = 37;
constexpr int CaptureTimer = 1;
constexpr int CaptureIntervalMs = 100;

} // namespace

TfrmVuskPopupHost::TfrmVuskPopupHost(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("frmVuskPopupHost"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    resize(DesignWidth, DesignHeight);

    panOK = new QWidget(this);
    Button1 = new QPushButton(QStringLiteral("OK"), panOK);
    Button1->setAutoDefault(false);
    Button1->resize(75, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { ui::SetModalResult(this, ui::mrOk); });

    okRowShown = true;
    ui::StartWindowTimer(this, CaptureTimer, CaptureIntervalMs, [this] { CaptureTick(); });
}

TfrmVuskPopupHost::~TfrmVuskPopupHost()
{
    ui::StopWindowTimer(this, CaptureTimer);
    SetCapturing(false);
}

void TfrmVuskPopupHost::SetShowOkButton(bool show)
{
    if (show == okRowShown)
        return;
    okRowShown = show;
    panOK->setVisible(show);
}

void TfrmVuskPopupHost::SetHostedControl(QWidget* control)
{
    hosted = control;
    if (!control)
        return;
    formerParent = control->parentWidget();
    control->move(0, 0);
    resize(control->width(), control->height() + (panOK->isHidden() ? 0 : OkRowHeight));
    control->setParent(this);
    control->setVisible(true);
}

void TfrmVuskPopupHost::SetBordered(bool value)
{
    if (value == bordered)
        return;
    bordered = value;
    // Without the frameless hint the window manager gives the window its thin frame; the title
    // bar stays off.
    setWindowFlags(bordered ? Qt::Dialog | Qt::CustomizeWindowHint : Qt::Dialog | Qt::FramelessWindowHint);
}

void TfrmVuskPopupHost::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    SetCapturing(false);
    if (!hosted)
        return;
    hosted->setVisible(false);
    hosted->setParent(formerParent);
}

void TfrmVuskPopupHost::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    panOK->setGeometry(0, height() - OkRowHeight, width(), OkRowHeight);
    // The button keeps its place relative to the centre, as it was designed on a 144-pixel form.
    Button1->move(OkButtonLeft + (width() - DesignWidth) / 2, 4);
}

void TfrmVuskPopupHost::keyPressEvent(QKeyEvent* event)
{
    // No key closes the form; Enter presses OK only while the button has the focus.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Button1->hasFocus())
        Button1->click();
    event->accept();
}

void TfrmVuskPopupHost::CaptureTick()
{
    if (!isVisible())
        return;
    // Another window of ours holding the mouse (an open combo list, a drag) keeps it.
    QWidget* grabber = QWidget::mouseGrabber();
    if (!grabber)
        grabber = QApplication::activePopupWidget();
    if (grabber && grabber != this)
        return;
    SetCapturing(!geometry().contains(ui::CursorPos()));
}

void TfrmVuskPopupHost::SetCapturing(bool value)
{
    if (value == capturing)
        return;
    capturing = value;
    if (capturing)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

bool TfrmVuskPopupHost::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    if (capturing && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!geometry().contains(mouse->globalPosition().toPoint())) {
            PressOutside();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmVuskPopupHost::PressOutside()
{
    // A modal show ends; a modeless one (the login panel) only keeps the press from going through.
    ui::SetModalResult(this, ui::mrCancel);
}
