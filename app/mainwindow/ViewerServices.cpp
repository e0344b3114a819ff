#include "app/mainwindow/ViewerServices.h"

#include "app/core/MainWindowLink.h"
#include "app/core/ScadaClientUsersEx.h"
#include "app/core/WaitPanel.h"
#include "client/VuskClient.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace {

std::unique_ptr<TScadaClientUsers> MakeUsersClientEx(TVuskClient& session)
{
    return std::make_unique<TScadaClientUsersEx>(&session);
}

// The tone may be asked for on a connection's worker; the bell rings on the main thread.
void RingBell(unsigned /*frequency*/, unsigned /*durationMs*/)
{
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

} // namespace

TViewerServices::TViewerServices()
    : previousUsersClient(SetUsersClientFactory(&MakeUsersClientEx)),
      previousFormHook(sys::ModalWait::SetFormHook(&TViewerServices::DisableWaitingForm)),
      previousPanelHook(sys::ModalWait::SetPanelHook(&TWaitPanel::Show)),
      previousBeep(sys::SetBeepHook(&RingBell))
{
}

TViewerServices::~TViewerServices()
{
    sys::SetBeepHook(std::move(previousBeep));
    sys::ModalWait::SetPanelHook(std::move(previousPanelHook));
    sys::ModalWait::SetFormHook(std::move(previousFormHook));
    SetUsersClientFactory(std::move(previousUsersClient));
}

std::function<void()> TViewerServices::DisableWaitingForm()
{
    QWidget* form = QApplication::activeWindow();
    if (!form)
        form = MainFormWidget();
    if (!form || !form->isEnabled())
        return {};
    QPointer<QWidget> focus = QApplication::focusWidget();
    form->setEnabled(false);
    return [guarded = QPointer<QWidget>(form), focus] {
        if (!guarded)
            return;
        guarded->setEnabled(true);
        if (focus && focus->window() == guarded)
            focus->setFocus();
    };
}
