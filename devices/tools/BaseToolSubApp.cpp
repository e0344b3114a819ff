/*
 * Runs a sub-application's dialog from the core's main tasks and keeps the table of factories that
 * make sub-applications by interface type. `ShowDialog` only enters the task; `DialogTask` then
 * opens the dialog in state 0 and copies its result in state 1. `CloseDialog` removes the task and
 * frees the dialog, also from the destructor, which may run while the modal loop is still on the
 * stack.
 */
#include "devices/tools/BaseToolSubApp.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "devices/tools/DeviceInterfaceItem.h"
#include "devices/tools/ToolApp_Tarn.h"

#include <QDialog>
#include <QPointer>

#include <map>

namespace {

std::map<std::uint16_t, TBaseToolSubApp::TFactory>& Factories()
{
    // Built on first use, so a `Register` call made during static initialisation already finds the
    // table.
    static std::map<std::uint16_t, TBaseToolSubApp::TFactory> factories;
    return factories;
}

} // namespace

TBaseToolSubApp::~TBaseToolSubApp()
{
    CloseDialog();
}

void TBaseToolSubApp::ShowDialog()
{
    DialogState = 0;
    DialogResult = 0;
    if (VuskCore)
        VuskCore->AddMainTask(TMainTaskEvent(this, &TBaseToolSubApp::DialogTask));
}

void TBaseToolSubApp::DialogTask(bool& done)
{
    if (!Dialog)
        return;
    switch (DialogState) {
    case 0: {
        DialogState = 1;
        DialogResult = 0;
        const std::weak_ptr<bool> life = alive;
        const QPointer<QDialog> opened = Dialog;
        // State 1 takes any result but 0 as closed, so an old result must go first.
        opened->setResult(0);
        dialogRunning = true;
        const int result = ShowDialogModal(*opened);
        // Inside the modal loop the tool may have freed this sub-application and its dialog.
        if (life.expired())
            return;
        dialogRunning = false;
        // Skipped when `CloseDialog` ran inside the loop and the dialog is gone or replaced.
        if (opened && opened == Dialog)
            opened->setResult(result);
        break;
    }
    case 1:
        if (Dialog->result() != 0) {
            DialogResult = Dialog->result();
            done = false;
        }
        break;
    default: done = false; break;
    }
}

void TBaseToolSubApp::CloseDialog()
{
    // The task goes first, so it cannot run on a dialog being freed.
    if (VuskCore)
        VuskCore->RemoveMainTask(TMainTaskEvent(this, &TBaseToolSubApp::DialogTask));
    if (!Dialog)
        return;
    if (Dialog->isVisible()) {
        Dialog->setResult(2);
        Dialog->hide();
    }
    // A dialog whose modal loop still unwinds goes once it has.
    if (dialogRunning)
        Dialog->deleteLater();
    else
        delete Dialog;
    Dialog = nullptr;
}

bool TBaseToolSubApp::InSight() const
{
    return ToolApp && ToolApp->InSight && !(Dialog && Dialog->isMinimized());
}

void TBaseToolSubApp::Register(std::uint16_t interfaceType, TFactory factory)
{
    Factories()[interfaceType] = std::move(factory);
}

std::unique_ptr<TBaseToolSubApp> TBaseToolSubApp::Create(TToolApp_Tarn* tool, TDeviceInterfaceItem* item)
{
    if (!item)
        return nullptr;
    const auto found = Factories().find(item->InterfaceType);
    return found == Factories().end() || !found->second ? nullptr : found->second(tool, item);
}
