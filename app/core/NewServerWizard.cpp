/*
 * Runs a settings page inside a dialog, the two talking through numbered messages so that the host
 * need not know the page's class. The host receives a page, puts it in its layout and starts it; a
 * press on Finish asks the page, whose answer decides whether and how the dialog ends. The page
 * works on a session that must reach it by SetFormClientMessage first, since without one it fills
 * no fields and refuses to finish. Session values are shown when the page starts and written back
 * together once the entries pass.
 */
#include "app/core/NewServerWizard.h"

#include "app/core/ViewPlaceholders.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr unsigned SelectionMessage = sys::WM_APP + 402;
constexpr unsigned TakePageMessage = sys::WM_APP + 414;
constexpr unsigned PageControlMessage = sys::WM_APP + 421;
constexpr sys::WParam StartPageCode = 1;
constexpr sys::WParam PageControlCode = 2;
constexpr sys::WParam FinishCode = 7;
constexpr sys::LResult FinishAndConnect = 0;
constexpr sys::LResult FinishOnly = 3;
constexpr sys::LResult StayOnPage = 1;
constexpr std::int32_t WizardHostID = 3;
constexpr std::int32_t NewServerPageID = 2;

} // namespace

// ---- host ----

TWizardHostStandIn::TWizardHostStandIn(QObject* owner)
    : QDialog(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setObjectName(QStringLiteral("frmWizard2005"));
    setMinimumWidth(MinimumWidth); // room for the page's title and its fields
    auto* layout = new QVBoxLayout(this);
    pageArea = new QVBoxLayout;
    layout->addLayout(pageArea);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnFinish = new QPushButton(CoreText(99041), this);
    btnCancel = new QPushButton(CoreText(10111), this);
    buttons->addWidget(btnFinish);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnFinish, &QPushButton::clicked, this, [this] { btnFinishClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(ResultCancelled); });
}

void TWizardHostStandIn::reject()
{
    // Escape and the window's close button arrive here; QDialog's own reject would return 0
    // instead of 2.
    done(ResultCancelled);
}

sys::LResult TWizardHostStandIn::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message != TakePageMessage)
        return 0;
    // The sender must have put a QObject pointer into wParam: a page has two base classes, and a
    // pointer to the other one would be misread here.
    page = reinterpret_cast<QObject*>(wParam);
    if (auto* widget = qobject_cast<QWidget*>(page)) {
        // The host becomes the page's parent and so deletes the page with itself.
        widget->setParent(this);
        pageArea->addWidget(widget);
    }
    // A page that is only a stand-in has nothing to finish: only Cancel is offered.
    btnFinish->setVisible(!dynamic_cast<TPlaceholderFrame*>(page));
    SendFormMessage(page, PageControlMessage, PageControlCode, 0);
    SendFormMessage(page, PageControlMessage, StartPageCode, lParam);
    return 1;
}

void TWizardHostStandIn::btnFinishClick()
{
    switch (SendFormMessage(page, SelectionMessage, FinishCode, 0)) {
    case FinishAndConnect: done(ResultFinished); break;
    case FinishOnly: done(ResultStored); break;
    // StayOnPage, or an answer not listed here, leaves the dialog open.
    default: break;
    }
}

// ---- new-server page ----

TNewServerPageStandIn::TNewServerPageStandIn(QObject* owner)
    : QFrame(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    auto* form = new QFormLayout(this);
    txtName = new QLineEdit(this);
    txtHosts = new QLineEdit(this);
    txtPort = new QLineEdit(this);
    chkReadOnly = new QCheckBox(CoreText(2025), this);
    chkAutoConnect = new QCheckBox(CoreText(99039), this);
    chkConnectNow = new QCheckBox(CoreText(99040), this);
    // ShowSession does not touch this box, so starting the page again keeps the user's choice.
    chkConnectNow->setChecked(true);
    labProblem = new QLabel(this);
    labProblem->setStyleSheet(QStringLiteral("color: #c00000"));
    form->addRow(CoreText(99036), txtName);
    form->addRow(CoreText(99037), txtHosts);
    form->addRow(CoreText(99038), txtPort);
    form->addRow(chkReadOnly);
    form->addRow(chkAutoConnect);
    form->addRow(chkConnectNow);
    form->addRow(labProblem);
}

sys::LResult TNewServerPageStandIn::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    switch (message) {
    case SetFormClientMessage:
        // The session is borrowed: the page writes to it but never deletes it, so it must stay
        // alive while the page can still be started or finished.
        session = reinterpret_cast<TVuskClient*>(wParam);
        if (session)
            session->RegistryRoot = IVuskSessionHost::RootCurrentUser;
        ShowSession();
        return 1;
    case PageControlMessage:
        if (wParam == StartPageCode)
            ShowSession();
        // The cast to QObject comes first because this class has two bases, and whoever gets the
        // number can only turn it back into the pointer type it was made from.
        return wParam == PageControlCode ? reinterpret_cast<sys::LResult>(static_cast<QObject*>(this)) : 1;
    case SelectionMessage:
        return wParam == FinishCode ? Finish() : 0;
    default: return 0;
    }
}

void TNewServerPageStandIn::ShowSession()
{
    if (!session)
        return;
    txtName->setText(session->ServerInfo.ConnectionName);
    txtHosts->setText(JoinCommaText(session->Hosts));
    txtPort->setText(QString::number(session->Port));
    chkReadOnly->setChecked(session->ConnectReadOnly);
    chkAutoConnect->setChecked(session->AutoConnect);
}

sys::LResult TNewServerPageStandIn::Finish()
{
    bool isNumber = false;
    const int port = txtPort->text().trimmed().toInt(&isNumber, 10);
    const QStringList hosts = SplitCommaText(txtHosts->text().trimmed());
    // Everything is checked before the first assignment, so refused entries leave the session as
    // it was. The range test also guards the 16-bit cast below, which would turn 70000 into 4464.
    if (!session || hosts.isEmpty() || !isNumber || port < 1 || port > 65535) {
        labProblem->setText(CoreText(99042));
        return StayOnPage;
    }
    session->ServerInfo.ConnectionName = txtName->text().trimmed();
    session->Hosts = hosts;
    session->Port = static_cast<std::uint16_t>(port);
    session->ConnectReadOnly = chkReadOnly->isChecked();
    session->AutoConnect = chkAutoConnect->isChecked();
    return chkConnectNow->isChecked() ? FinishAndConnect : FinishOnly;
}

// Either factory also takes an owner that is not a widget; the new object then has no parent, and
// that owner will not delete it.
void RegisterNewServerWizardStandIns()
{
    RegisterViewerObject(WizardHostID, {[](QObject* owner) -> QObject* { return new TWizardHostStandIn(owner); }, true});
    RegisterViewerObject(NewServerPageID,
                         {[](QObject* owner) -> QObject* { return new TNewServerPageStandIn(owner); }, false});
}
