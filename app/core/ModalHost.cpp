/*
 * Builds a modal dialog around a borrowed panel: the constructor makes the button bar and client
 * area, takes the panel in and puts ClientResize in place of its resize handler. From then on
 * sizes travel both ways: a panel that changes size makes ClientResize adjust the dialog, and a
 * dialog that changes size makes LayoutAreas fit panel and bar. OK and Cancel both end in
 * cmdOKClick, where OnButtonClick may change the result. The destructor undoes the borrowing
 * before Qt deletes the dialog's children.
 */
#include "app/core/ModalHost.h"

#include "app/core/MainWindowLink.h"
#include "app/core/PopupMessages.h"
#include "controls/VuskButton.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int DesignWidth = 563;
constexpr int DesignHeight = 335;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonTop = 8;
constexpr int ButtonGap = 12;
const char* const RightGapProperty = "RightGap";

// The property holds the distance from the bar's right edge to the button's left edge. OK is built
// at 396 in a 563 wide bar, so its gap is 167 and a 700 wide bar puts it at 533.
void PlaceFromRight(QWidget* button, int barWidth)
{
    button->move(barWidth - button->property(RightGapProperty).toInt(), ButtonTop);
}

void SetWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

} // namespace

TfrmModal::TfrmModal(QObject* owner, THostedPanel* control, const QString& okCaption, const QString& cancelCaption)
    : QDialog(MainFormWidget()), FHostedControl(control), FOwner(owner)
{
    setObjectName(QStringLiteral("frmModal"));
    setWindowTitle(QStringLiteral("Modal form"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint);
    SetWhite(this);
    resize(DesignWidth, DesignHeight);
    panButtons = new QWidget(this);
    SetWhite(panButtons);
    bevel = new QFrame(panButtons);
    bevel->setFrameShape(QFrame::HLine);
    bevel->setObjectName(QStringLiteral("Bevel1"));
    bevel->setGeometry(0, 0, DesignWidth, 4);
    panClientArea = new QWidget(this);
    cmdOK = NewBarButton(QStringLiteral("OK"));
    cmdOK->setGeometry(396, ButtonTop, ButtonWidth, ButtonHeight);
    cmdOK->setProperty(RightGapProperty, DesignWidth - 396);
    cmdOK->setAutoDefault(true);
    cmdOK->setDefault(true);
    cmdCancel = NewBarButton(QStringLiteral("Annuleren"));
    cmdCancel->setGeometry(476, ButtonTop, ButtonWidth, ButtonHeight);
    cmdCancel->setProperty(RightGapProperty, DesignWidth - 476);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOKClick(cmdOK); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdOKClick(cmdCancel); });
    LayoutAreas();

    if (control) {
        FSavedParent = control->parentWidget();
        // Measured while the panel still has its old parent: LayoutAreas fits only a panel already
        // in the client area, so here the panel's size decides the dialog's.
        ClientResize(control);
        control->setParent(panClientArea);
        control->setGeometry(panClientArea->rect());
        control->setFrameShape(QFrame::NoFrame);
        SetWhite(control);
        FSavedOnResize = control->OnResize;
        control->OnResize = [this](QWidget* sender) { ClientResize(sender); };
        control->setVisible(true);
    }
    if (QWidget* mainForm = MainFormWidget())
        setFont(mainForm->font());
    FNextButtonRight = width() - ButtonGap;
    if (!okCaption.isEmpty())
        cmdOK->setText(okCaption);
    if (!cancelCaption.isEmpty())
        cmdCancel->setText(cancelCaption);
}

TfrmModal::~TfrmModal()
{
    // The strip and the panel may be children of this dialog; they must move out here, or
    // QWidget's destructor would delete them with it.
    PopupStripBackToMainForm();
    if (THostedPanel* control = FHostedControl) {
        control->setVisible(false);
        control->OnResize = FSavedOnResize;
        control->setParent(FSavedParent);
    }
}

QPushButton* TfrmModal::NewBarButton(const QString& caption)
{
    auto* button = new QPushButton(caption, panButtons);
    button->setAutoDefault(false);
    button->resize(ButtonWidth, ButtonHeight);
    return button;
}

TVuskButton* TfrmModal::NewAddedButton(const QString& caption)
{
    auto* button = new TVuskButton(panButtons);
    button->SetCaption(caption);
    button->resize(ButtonWidth, ButtonHeight);
    // In a 563 wide dialog FNextButtonRight starts at 551: the first button gets left edge 476 and
    // gap 87, and the next one ends at 464.
    FNextButtonRight -= ButtonWidth;
    button->setProperty(RightGapProperty, width() - FNextButtonRight);
    PlaceFromRight(button, width());
    FNextButtonRight -= ButtonGap;
    button->show();
    return button;
}

void TfrmModal::LayoutAreas()
{
    const int w = width();
    const int h = height();
    panButtons->setGeometry(0, h - ButtonBarHeight, w, ButtonBarHeight);
    bevel->resize(w, 4);
    panClientArea->setGeometry(Margin, Margin, w - 2 * Margin, h - 2 * Margin - ButtonBarHeight);
    if (FHostedControl && FHostedControl->parentWidget() == panClientArea)
        FHostedControl->setGeometry(panClientArea->rect());
    for (QAbstractButton* button : panButtons->findChildren<QAbstractButton*>(Qt::FindDirectChildrenOnly))
        PlaceFromRight(button, w);
}

void TfrmModal::ClientResize(QWidget* sender)
{
    if (FSavedOnResize)
        FSavedOnResize(sender);
    if (!FHostedControl)
        return;
    // The client area differs from the dialog by a fixed amount, so the panel's excess is simply
    // added to the dialog. A 600 by 300 panel against the first 547 by 277 area gives 53 and 23,
    // hence a dialog of 616 by 358. Zero differences end the round when LayoutAreas itself sets
    // the panel's geometry.
    const int dw = FHostedControl->width() - panClientArea->width();
    const int dh = FHostedControl->height() - panClientArea->height();
    if (dw == 0 && dh == 0)
        return;
    const QSize wanted(width() + dw, height() + dh);
    // Equal limits mean showEvent has fixed the size; a plain resize would be held to the old one.
    if (minimumSize() == maximumSize())
        setFixedSize(wanted);
    else
        resize(wanted);
    LayoutAreas(); // a hidden form gets its resize event only when shown
}

void TfrmModal::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayoutAreas();
}

TVuskButton* TfrmModal::AddButton(const QString& caption, std::function<void(QObject* sender)> onClick)
{
    cmdOK->hide();
    cmdCancel->hide();
    TVuskButton* button = NewAddedButton(caption);
    connect(button, &QAbstractButton::clicked, this, [button, onClick] {
        if (onClick)
            onClick(button);
    });
    return button;
}

TVuskButton* TfrmModal::AddResultButton(const QString& caption, int result)
{
    cmdOK->hide();
    cmdCancel->hide();
    TVuskButton* button = NewAddedButton(caption);
    button->ModalResult = result;
    return button;
}

void TfrmModal::cmdOKClick(QPushButton* sender)
{
    if (sender == cmdOK) {
        // Enter in a field can click the default OK button without moving the focus, so the field
        // would miss the focus loss that commits its edit.
        if (QWidget* active = focusWidget(); active && active != cmdOK) {
            // A pending edit takes its value over before the dialog closes.
            QFocusEvent exit(QEvent::FocusOut, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(active, &exit);
        }
    }
    // The handler gets the result by reference: setting it to 0 keeps the dialog open, another
    // value becomes the modal result.
    int result = sender == cmdOK ? mrOk : mrCancel;
    if (OnButtonClick)
        OnButtonClick(sender, result);
    if (result != 0)
        done(result);
}

bool TfrmModal::KeepsItsSize() const
{
    return windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint) && !isSizeGripEnabled();
}

void TfrmModal::showEvent(QShowEvent* event)
{
    // The window manager learns the size is fixed only from equal least and most sizes; a window
    // it may resize gets its resize handle, drawn as a strip below the button bar.
    if (KeepsItsSize())
        setFixedSize(size());
    if (QWidget* mainForm = MainFormWidget())
        move(mainForm->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    QDialog::showEvent(event);
    if (FFocusControl && FFocusControl->isVisible())
        FFocusControl->setFocus();
}

void TfrmModal::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        if (cmdCancel->isVisible())
            cmdCancel->click();
        return; // with added buttons only the key-up closes, and only when asked to
    }
    QDialog::keyPressEvent(event);
}

void TfrmModal::keyReleaseEvent(QKeyEvent* event)
{
    if (FCloseOnEscape && event->key() == Qt::Key_Escape && isVisible())
        done(mrCancel);
    QDialog::keyReleaseEvent(event);
}

// QDialog's own reject would return 0, while callers expect the same 2 that Cancel gives.
// OnButtonClick is not asked on this path.
void TfrmModal::reject()
{
    done(mrCancel);
}

void TfrmModal::wheelEvent(QWheelEvent* event)
{
    QList<QScrollBar*> bars;
    if (FOwner)
        bars = FOwner->findChildren<QScrollBar*>();
    if (FHostedControl)
        for (QScrollBar* bar : FHostedControl->findChildren<QScrollBar*>())
            if (!bars.contains(bar))
                bars.append(bar);
    const QPoint screen = event->globalPosition().toPoint();
    for (QScrollBar* bar : bars) {
        // The first bar whose rectangle holds the pointer takes the event. Turning the wheel up
        // moves it from 10 to 7, and sliderReleased is emitted because setValue alone does not, so
        // code waiting for the end of a drag reacts too.
        if (!bar->rect().contains(bar->mapFromGlobal(screen)))
            continue;
        bar->setValue(bar->value() + (event->angleDelta().y() > 0 ? -3 : 3));
        Q_EMIT bar->sliderReleased();
        event->accept();
        return;
    }
    event->ignore();
}
