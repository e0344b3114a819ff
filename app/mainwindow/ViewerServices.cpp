/*
 * Installs the program's own users client factory, wait hooks and beep hook, keeping each previous
 * one in a member so that the destructor can put it back. DisableWaitingForm is the form hook: it
 * disables a form and hands back the function that undoes it.
 */
#include "app/mainwindow/ViewerServices.h"

#include "app/mainwindow/DesktopBell.h"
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

} // namespace

TViewerServices::TViewerServices()
    : previousUsersClient(SetUsersClientFactory(&MakeUsersClientEx)),
      previousFormHook(sys::ModalWait::SetFormHook(&TViewerServices::DisableWaitingForm)),
      previousPanelHook(sys::ModalWait::SetPanelHook(&TWaitPanel::Show)),
      // The hook shares the bell: a worker may still hold the hook after these services are gone.
      previousBeep(sys::SetBeepHook([bell = std::make_shared<TDesktopBell>(&QApplication::beep)](unsigned, unsigned) {
          bell->Ask();
      }))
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
    // In a nested wait the outer one has already disabled the form; the empty result leaves
    // enabling it to the outer wait.
    if (!form || !form->isEnabled())
        return {};
    // Read before disabling, because Qt takes the focus away from a widget that becomes disabled.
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
