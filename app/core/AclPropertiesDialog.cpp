/*
 * Assembles a modal dialog from two registered views by sending messages: first the page to show,
 * then the object it is about. Both views are held by local owners, so they live until the modal
 * loop has returned.
 */
#include "app/core/AclPropertiesDialog.h"

#include "app/core/MessageForm.h"
#include "app/core/ModalViews.h"
#include "app/core/ViewRegistry.h"
#include "client/SessionUnitServices.h"

namespace {

constexpr std::int32_t PropertiesViewID = 17;
constexpr std::int32_t AclFrameViewID = 205;
constexpr unsigned PropertiesPageMessage = sys::WM_APP + 415;
constexpr unsigned PropertiesObjectMessage = sys::WM_APP + 417;

} // namespace

void ShowAclPropertiesDialog(TVuskClient* session, sys::WParam objectKind, sys::LParam object)
{
    TViewOwner dialog(ShowViewerForm(PropertiesViewID));
    if (!dialog.get())
        return;
    TViewOwner frame(CreateViewerForm(AclFrameViewID, dialog.get()));
    // The session is bound before the dialog receives the frame. If no frame could be made, the
    // page message carries null and the dialog still runs.
    if (frame.get())
        if (sys::MessageTarget* target = MessageTargetOf(frame.get()))
            SetFormClient(session, target);
    SendFormMessage(dialog.get(), PropertiesPageMessage, reinterpret_cast<sys::WParam>(frame.get()), 0);
    SendFormMessage(dialog.get(), PropertiesObjectMessage, objectKind, object);
    ShowViewModal(dialog.get());
}
