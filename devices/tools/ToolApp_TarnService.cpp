// The controller tool's service dialog: the frame's mailbox and list dumps, for service engineers.
#include "devices/tools/ToolApp_Tarn.h"

#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "client/VuskClient.h"
#include "controls/TaskItems.h"
#include "devices/SetupOutcome.h"
#include "devices/tools/FrameToolTarn.h"

#include <QPointer>

namespace {

constexpr std::int32_t ServiceTaskText = 98155;
constexpr std::int32_t ServiceLevelText = 98158;
constexpr std::int32_t ServiceOkText = 1117;
constexpr std::int32_t ServiceCancelText = 10111;
} // namespace

void TToolApp_Tarn::AddServiceTask()
{
    TTaskItem* task = DeviceTasks->AddTask(TaskService);
    task->SetCaption(CoreText(ServiceTaskText));
    task->Tag = ServiceTaskText;
    task->SetVisible(false);
    task->OnUpdate = rtl::TNotifyEvent(this, &TToolApp_Tarn::ServiceTaskUpdate);
    task->OnExecute = rtl::TNotifyEvent(this, &TToolApp_Tarn::ServiceTaskExecute);
}

bool TToolApp_Tarn::MayUseService() const
{
    return Connection && Connection->GetEffectiveUserLevel() >= ServiceLevel;
}

void TToolApp_Tarn::ServiceTaskUpdate(rtl::TObject* sender)
{
    if (auto* task = dynamic_cast<TTaskItem*>(sender))
        task->SetVisible(MayUseService());
}

void TToolApp_Tarn::ServiceTaskExecute(rtl::TObject*)
{
    ShowServiceDialog();
}

void TToolApp_Tarn::ShowServiceDialog()
{
    if (!MayUseService()) {
        TellSetupBox(HostContainer, CoreText(ServiceLevelText), TSetupBox::Warning);
        return;
    }
    if (!ControllerFrame)
        return;
    // The tool may go with its device while the dialog shows; the dialog gives the area back.
    const QPointer<TfrmToolTarn> frame = ControllerFrame;
    TfrmModal host(nullptr, frame->panService, CoreText(ServiceOkText), CoreText(ServiceCancelText));
    host.setWindowTitle(CoreText(ServiceTaskText));
    frame->panService->show();
    ShowDialogModal(host);
}
