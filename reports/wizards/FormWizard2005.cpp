/*
 * Runs a wizard page inside a fixed-size dialog with a step strip above it and Back, Next, Finish
 * and Cancel below. The page arrives by message, is asked for its page control and only then
 * initialised; from there dialog and page talk in messages, the buttons sending commands and the
 * page reporting its bounds, info text, busy state and changed steps. ApplyButtonRule derives the
 * buttons from the active sheet and those bounds, while busyState decides what Cancel, closing and
 * a station lock do. An event filter on the whole application paints the strip and turns Enter and
 * Escape into button clicks.
 */
#include "reports/wizards/FormWizard2005.h"

#include "app/core/EventChannels.h"
#include "app/core/VuskCore.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <memory>
#include <typeinfo>

namespace {

constexpr std::uint8_t ApplicationChannel = 1;
constexpr std::uint8_t StationLockedCode = 9;
constexpr std::int32_t FinishTextID = 3100;
constexpr std::int32_t NextHintTextID = 3101;
constexpr std::int32_t BackHintTextID = 3102;
constexpr std::int32_t NoNumberTextID = 3103;
constexpr std::int32_t CancelTextID = 10111;
constexpr int StripTextLeft = 25;
constexpr int BandTop = 4;
constexpr int BandBottom = 22;
const QColor BandColour(146, 192, 31);
const QColor InfoColour(179, 127, 189);
const QString StepSeparator = QStringLiteral("  |  ");

QFont ArialPixels(int pixels, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

TVuskButton* MakeButton(QWidget* parent, const char* name, const QRect& bounds)
{
    auto* button = new TVuskButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(bounds);
    button->setFont(ArialPixels(13, true));
    return button;
}

// A sheet's caption holds a text number, so "3100" shows text 3100; a caption that is not a number
// shows text 3103.
QString StepCaption(const QString& caption)
{
    bool number = false;
    const std::int32_t textID = caption.toInt(&number);
    return CoreText(number ? textID : NoNumberTextID);
}

// The widget that handles a key typed into it, for the exact-class test: an editable combo box
// types into its line edit.
QWidget* KeyOwner(QObject* receiver)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (auto* edit = qobject_cast<QLineEdit*>(widget))
        if (auto* combo = dynamic_cast<TVuskComboBox*>(edit->parentWidget()); combo && combo->lineEdit() == edit)
            return combo;
    return widget;
}

// The class must match exactly: a control derived from one of these two does not count, and its
// Enter and Escape go to the buttons.
bool HandlesOwnEnterAndEscape(const QWidget* widget)
{
    return widget && (typeid(*widget) == typeid(TVuskListBox) || typeid(*widget) == typeid(TVuskComboBox));
}

} // namespace

TfrmWizard2005::TfrmWizard2005(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmWizard2005"));
    SubscribeEvent(ApplicationChannel, &TfrmWizard2005::OnCoreEvent, this);
    FormCreate();
}

TfrmWizard2005::~TfrmWizard2005()
{
    // Both registrations hold this form's address, so they must end before it is gone.
    qApp->removeEventFilter(this);
    UnsubscribeEvents(this);
}

void TfrmWizard2005::FormCreate()
{
    setWindowTitle(QStringLiteral("Wizard"));
    setFixedSize(ClientWidth, ClientHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    panCaption = new QWidget(this);
    panCaption->setObjectName(QStringLiteral("panCaption"));
    panCaption->setGeometry(0, 0, ClientWidth, CaptionHeight);
    imgLogo = new QLabel(panCaption);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(8, 8, 240, 45);
    if (const QImage* logo = VuskCore ? VuskCore->GetPngImage(QStringLiteral("VUSK_LOGO_240x45")) : nullptr)
        imgLogo->setPixmap(QPixmap::fromImage(*logo));
    labInfo = new QLabel(panCaption);
    labInfo->setObjectName(QStringLiteral("labInfo"));
    labInfo->setGeometry(256, 48, 273, 13);
    QPalette info = labInfo->palette();
    info.setColor(QPalette::WindowText, InfoColour);
    labInfo->setPalette(info);
    boxInfo = new QWidget(panCaption);
    boxInfo->setObjectName(QStringLiteral("boxInfo"));
    boxInfo->setGeometry(0, CaptionHeight - StripHeight, ClientWidth, StripHeight);
    boxInfo->setFont(ArialPixels(13, false));

    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(0, ClientHeight - ButtonBarHeight, ClientWidth, ButtonBarHeight);
    cmdBack = MakeButton(Panel2, "cmdBack", {435, 12, 23, 25});
    cmdBack->SetCaption(QStringLiteral("<"));
    cmdFinish = MakeButton(Panel2, "cmdFinish", {466, 12, 73, 25});
    cmdFinish->setProperty("Tag", FinishTextID);
    // Stays off until the page has reported its bounds and ApplyButtonRule finds the last sheet
    // active.
    cmdFinish->setEnabled(false);
    cmdCancel = MakeButton(Panel2, "cmdCancel", {8, 15, 75, 25});
    cmdCancel->setProperty("Tag", CancelTextID);
    cmdNext = MakeButton(Panel2, "cmdNext", {547, 12, 23, 25});
    cmdNext->SetCaption(QStringLiteral(">"));
    connect(cmdBack, &QAbstractButton::clicked, this, [this] { cmdBackClick(); });
    connect(cmdNext, &QAbstractButton::clicked, this, [this] { cmdNextClick(); });
    connect(cmdFinish, &QAbstractButton::clicked, this, [this] { cmdFinishClick(); });
    connect(cmdCancel, &QAbstractButton::clicked, this, [this] { cmdCancelClick(); });

    if (VuskCore)
        VuskCore->TranslateComponents(this);
    cmdBack->setToolTip(CoreText(BackHintTextID));
    cmdNext->setToolTip(CoreText(NextHintTextID));
    // Installed on the application, so the filter sees keys typed into any child of the page, but
    // also the events of other windows, which eventFilter has to let through.
    qApp->installEventFilter(this);
}

// ---- messages ----

sys::LResult TfrmWizard2005::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    switch (message) {
    case wizard::AddPageMessage:
        AddPage(reinterpret_cast<QObject*>(wParam), lParam);
        return 1;
    // The bounds can change during a run, for instance when the page's choices alter the last
    // sheet, so the buttons are worked out again at once.
    case wizard::BoundsMessage:
        firstPage = reinterpret_cast<TWizardSheet*>(wParam);
        lastPage = reinterpret_cast<TWizardSheet*>(lParam);
        ApplyButtonRule();
        return 1;
    case wizard::InfoTextMessage:
        // The text is passed as the address of UTF-8 bytes and converted here, so it need only
        // live until the message returns.
        labInfo->setText(QString::fromUtf8(reinterpret_cast<const char*>(wParam)));
        return 1;
    case wizard::CommandMessage:
        // The page can press Next itself, but only where the user could; with the button disabled,
        // as at the start of a step command, the request is dropped.
        if (wParam == wizard::NextCode && cmdNext->isVisible() && cmdNext->isEnabled())
            cmdNext->click();
        else if (wParam == wizard::BusyCode)
            SetBusyState(lParam);
        else if (wParam == wizard::StepsChangedCode)
            RebuildStepList();
        return 1;
    default:
        return 0;
    }
}

void TfrmWizard2005::AddPage(QObject* newPage, sys::LParam value)
{
    // Set first, because the request below and every later command go to this page.
    page = newPage;
    auto* pages = dynamic_cast<TWizardPageControl*>(reinterpret_cast<QObject*>(
        SendFormMessage(page, wizard::PageRequestMessage, wizard::PageControlCode, 0)));
    if (pages)
        TakePageControl(pages);
    else if (auto* widget = qobject_cast<QWidget*>(page))
        ShowPageWithoutSteps(widget);
    // Comes last, so the page initialises itself with its control already placed in the dialog.
    SendFormMessage(page, wizard::PageRequestMessage, wizard::InitialiseCode, value);
}

void TfrmWizard2005::TakePageControl(TWizardPageControl* pages)
{
    // A second pass over the same control would find TabVisible cleared on every sheet and empty
    // the step list.
    if (pages == pageControl)
        return;
    pageControl = pages;
    stepList.clear();
    stepSheets.clear();
    for (int i = 0; i < pages->SheetCount(); ++i) {
        TWizardSheet* sheet = pages->Sheet(i);
        // Sheets hidden at this point are not steps. With sheets 0, 1 and 2 and sheet 1 hidden,
        // stepSheets becomes {0, 2}: it leads from a position in the strip back to the sheet
        // index.
        if (!sheet->TabVisible)
            continue;
        sheet->TabVisible = false;
        stepList << StepCaption(sheet->Caption);
        stepSheets.push_back(i);
    }
    pages->setParent(this);
    pages->setGeometry(0, CaptionHeight, ClientWidth, ClientHeight - CaptionHeight - ButtonBarHeight);
    pages->setAutoFillBackground(true);
    pages->setPalette(palette());
    pages->show();
    setTabOrder(pages, cmdBack);
    pages->SetActivePageIndex(0);
    boxInfo->update();
}

void TfrmWizard2005::ShowPageWithoutSteps(QWidget* pageWidget)
{
    // A page still to be built has no steps: it is shown as it is and can only be cancelled.
    pageWidget->setParent(this);
    pageWidget->setGeometry(0, CaptionHeight, ClientWidth, ClientHeight - CaptionHeight - ButtonBarHeight);
    pageWidget->show();
    cmdBack->setEnabled(false);
    cmdNext->setEnabled(false);
    cmdFinish->setEnabled(false);
}

// Takes every sheet the control has now; TabVisible can no longer tell steps apart, as
// TakePageControl cleared it.
void TfrmWizard2005::RebuildStepList()
{
    stepList.clear();
    stepSheets.clear();
    if (pageControl)
        for (int i = 0; i < pageControl->SheetCount(); ++i) {
            stepList << StepCaption(pageControl->Sheet(i)->Caption);
            stepSheets.push_back(i);
        }
    boxInfo->update();
}

// State 1 leaves only Cancel usable, and 0 hands the buttons back to ApplyButtonRule. Any other
// value is stored without touching the buttons, but reject() then ignores a close, since it wants
// exactly 0.
void TfrmWizard2005::SetBusyState(sys::LParam state)
{
    if (state == busyState)
        return;
    busyState = static_cast<std::int32_t>(state);
    if (busyState == 1) {
        cmdBack->setEnabled(false);
        cmdNext->setEnabled(false);
        cmdFinish->setEnabled(false);
        cmdCancel->setEnabled(true);
    } else if (busyState == 0) {
        ApplyButtonRule();
    }
}

// ---- buttons ----

void TfrmWizard2005::ApplyButtonRule()
{
    // Without a page control there is no active sheet to compare, and the buttons stay as
    // ShowPageWithoutSteps set them.
    if (!pageControl)
        return;
    const TWizardSheet* active = pageControl->ActiveSheet();
    // Compares sheet addresses, so first and last must be sheets of this control. If one sheet is
    // both, Back and Next are off and Finish is on.
    cmdBack->setEnabled(active != firstPage);
    cmdFinish->setEnabled(active == lastPage);
    cmdNext->setEnabled(active != lastPage);
    cmdCancel->setEnabled(true);
}

void TfrmWizard2005::DisableButtons()
{
    for (TVuskButton* button : {cmdBack, cmdNext, cmdFinish, cmdCancel})
        button->setEnabled(false);
}

void TfrmWizard2005::StepCommand(sys::WParam code)
{
    // Off while the page handles the command, so a second click cannot start another step; the
    // rule afterwards sees the sheet the page has moved to.
    DisableButtons();
    SendFormMessage(page, wizard::CommandMessage, code, 0);
    boxInfo->update();
    ApplyButtonRule();
}

void TfrmWizard2005::cmdBackClick()
{
    StepCommand(wizard::BackCode);
}

void TfrmWizard2005::cmdNextClick()
{
    StepCommand(wizard::NextCode);
}

void TfrmWizard2005::cmdFinishClick()
{
    // The page may take long to answer, and a second Finish must not get in meanwhile; a page that
    // reports itself busy gets Cancel back through SetBusyState.
    DisableButtons();
    // The page's answer decides how the dialog ends: 1 for done, 2 for abandoned, 6 for done
    // quietly, so the opener can tell them apart. FinishStay keeps it open with the buttons
    // restored.
    switch (SendFormMessage(page, wizard::CommandMessage, wizard::FinishCode, 0)) {
    case wizard::FinishDone: done(QDialog::Accepted); break;
    case wizard::FinishAbandon: done(2); break;
    case wizard::FinishStay: ApplyButtonRule(); break;
    case wizard::FinishDoneQuietly: done(6); break;
    default: break; // pages answer only 0 to 3; anything else leaves the dialog stuck, as told
    }
}

void TfrmWizard2005::cmdCancelClick()
{
    // While busy, Cancel only asks the page to stop its work; the dialog stays open, and leaving
    // takes another Cancel once the page is idle.
    if (busyState == 1) {
        SendFormMessage(page, wizard::CommandMessage, wizard::CancelBusyCode, 0);
        return;
    }
    // The page has the last word here and can keep the dialog open by answering LeaveStay.
    if (SendFormMessage(page, wizard::PageRequestMessage, wizard::LeaveCode, 0) == wizard::LeaveStay)
        return;
    Abandon();
}

void TfrmWizard2005::Abandon()
{
    DisableButtons();
    // The same result as FinishAbandon, and not QDialog::Rejected, which is 0.
    done(2);
}

// QDialog's close handling calls this too and keeps the window if it is still visible afterwards,
// so a page that answers LeaveStay also holds off the title bar's close button.
void TfrmWizard2005::reject()
{
    // Closing by the title bar (or any other way round Cancel) ends as cancelled, never while busy.
    if (busyState == 0)
        cmdCancelClick();
}

void TfrmWizard2005::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code, std::intptr_t)
{
    // A locking station asks nothing: nobody may answer before the code is given.
    if (channel != ApplicationChannel || code != StationLockedCode)
        return;
    auto* wizard = static_cast<TfrmWizard2005*>(data);
    // A running job is only told to cancel; this event does not close the dialog.
    if (wizard->busyState == 1) {
        wizard->cmdCancelClick();
        return;
    }
    // The answer is ignored: with LeaveUnasked the page is told that the dialog goes, and
    // LeaveStay would not hold it.
    SendFormMessage(wizard->page, wizard::PageRequestMessage, wizard::LeaveCode, wizard::LeaveUnasked);
    wizard->Abandon();
}

// ---- keys ----

bool TfrmWizard2005::FormKeyPress(QObject* receiver, QKeyEvent* event, int key)
{
    if (HandlesOwnEnterAndEscape(KeyOwner(receiver))) {
        // The control's own handling, to its end: what it leaves goes up to the dialog, which
        // swallows it, and never comes back here as a key for the buttons.
        const std::unique_ptr<QEvent> forwarded(event->clone());
        // The forwarded key passes through the application's filter again; without this flag
        // eventFilter would send it back here without end.
        forwardingKey = true;
        QCoreApplication::sendEvent(receiver, forwarded.get());
        forwardingKey = false;
        return true;
    }
    // Enter prefers Finish to Next. A disabled button is not clicked, yet the key still counts as
    // handled, so it reaches neither the focused control nor QDialog.
    if (key == Qt::Key_Escape) {
        if (cmdCancel->isEnabled())
            cmdCancel->click();
    } else if (cmdFinish->isEnabled()) {
        cmdFinish->click();
    } else if (cmdNext->isEnabled()) {
        cmdNext->click();
    }
    return true;
}

bool TfrmWizard2005::eventFilter(QObject* watched, QEvent* event)
{
    // The strip is a plain widget painted from here, inside its own paint event, where QPainter
    // may draw on it; returning true skips the widget's own painting.
    if (watched == boxInfo && event->type() == QEvent::Paint) {
        boxInfoPaint();
        return true;
    }
    if (event->type() != QEvent::KeyPress || forwardingKey)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    // Qt offers a key to the native window object first, which is no QWidget and passes here; the
    // key is taken when it reaches a widget of this dialog.
    if (!widget || widget->window() != this || !isVisible())
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Escape && key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    return FormKeyPress(watched, static_cast<QKeyEvent*>(event), key == Qt::Key_Escape ? Qt::Key_Escape : Qt::Key_Return);
}

void TfrmWizard2005::keyPressEvent(QKeyEvent* event)
{
    // What a list or combo box left of Enter and Escape is consumed here.
    const int key = event->key();
    // QDialog itself would press a default button on Enter and call reject() on Escape, so these
    // keys must not get to it.
    if (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
        return;
    QDialog::keyPressEvent(event);
}

// ---- step strip ----

void TfrmWizard2005::boxInfoPaint()
{
    QPainter canvas(boxInfo);
    const int width = boxInfo->width();
    canvas.fillRect(0, 0, width, BandTop, Qt::white);
    canvas.fillRect(0, BandBottom, width, StripHeight - BandBottom, Qt::white);
    canvas.fillRect(0, BandTop, width, BandBottom - BandTop, BandColour);
    // The band is drawn even before a page control is there; only the captions need one.
    if (!pageControl)
        return;
    canvas.setPen(Qt::white);
    const int active = pageControl->ActivePageIndex();
    int x = StripTextLeft;
    for (int i = 0; i < stepList.size(); ++i) {
        // The separator belongs to the step after it, so it turns bold together with that step.
        const QString text = i == 0 ? stepList[i] : StepSeparator + stepList[i];
        QFont font = boxInfo->font();
        // Compares sheet indexes, not strip positions; when the active sheet is not a step, no
        // caption is bold.
        font.setBold(stepSheets[static_cast<std::size_t>(i)] == active);
        canvas.setFont(font);
        const QRect band(x, BandTop, width, BandBottom - BandTop);
        QRect drawn;
        canvas.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text, &drawn);
        // Moves on by the width actually drawn, as a bold caption is wider than a normal one and
        // the steps after it shift along.
        x += drawn.width();
    }
}
