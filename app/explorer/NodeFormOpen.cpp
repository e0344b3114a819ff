/*
 * Gives a form node its picture, opens its view and toggles it as the user's default form. Open
 * looks up the viewer definition for the node's record, shows the window and then sends it an open
 * record by message. ToggleDefaultForm changes the stored settings together with
 * CurrentUserSettings and ends in Open when it sets a default. UpdateDefaultFormCommand compares
 * the same form and server IDs for its check mark.
 */
#include "app/core/ViewOpenRecord.h"
#include "app/core/MessageForm.h"
#include "app/core/UserSettings.h"
#include "app/core/ViewRegistry.h"
#include "app/explorer/ExplorerCodes.h"
#include "app/explorer/NodeHost.h"
#include "app/explorer/NodeRecordClasses.h"
#include "app/explorer/VuskTreeView.h"
#include "client/FormsList.h"
#include "client/VuskClient.h"
#include "gfx/ResourceImages.h"

#include <QAction>
#include <QWidget>

namespace {

constexpr std::int32_t SystemFormKind = 2;
const QString DefaultFormIDValue = QStringLiteral("DefaultFormID");
const QString DefaultFormServerIDValue = QStringLiteral("DefaultFormServerID");

void BringToFront(QObject* view)
{
    if (auto* widget = qobject_cast<QWidget*>(view))
        widget->show();
}

} // namespace

void TNodeForm::UpdateImage()
{
    if (!FormRecord)
        return;
    const TViewerObjectDef* definition = FindViewerObjectDef(FormRecord->ViewerID);
    // A viewer ID of 0, or one without a definition, leaves the present state and image as they
    // are.
    if (!definition || FormRecord->ViewerID == 0)
        return;
    SetState(definition->TreeImageIndex);
    const QString glyph = TreeImageGlyph(definition->TreeImageIndex);
    if (!glyph.isEmpty())
        Image = GetResourceImage(glyph, GlyphSize(), GlyphSize());
}

void TNodeForm::Open()
{
    TVuskClient* session = GetHostSession();
    if (!FormRecord || !session || !session->IsReady())
        return;
    const std::int32_t viewId = FormRecord->ViewerID;
    const TViewerObjectDef* definition = viewId != 0 ? FindViewerObjectDef(viewId) : nullptr;
    if (!definition)
        return;
    const bool frame = !definition->ViewClass.IsForm;
    QObject* target = ShowViewerForm(viewId);
    if (frame) {
        // A frame view may yield no window from ShowViewerForm. The desktop form then stands in
        // and becomes the target of both messages below.
        if (!target)
            target = ShowViewerForm(DesktopViewID);
        BringToFront(target);
    } else if (viewId == DesktopViewID) {
        BringToFront(target);
    }
    if (!target)
        return;
    FormRecord->FormKind = Host() && Host()->ID == TNodeHost::SystemForms ? SystemFormKind : 0;
    // The receiver gets the address of this local, which is valid only until Open returns. A frame
    // is sent form ID 0 and is told its view by the second message.
    TViewOpenRecord record;
    record.FormID = frame ? 0 : LinkValue;
    record.Session = session;
    record.Caption = Caption;
    record.FormRecord = FormRecord;
    SendFormMessage(target, WM_VIEW_OPEN_RECORD, reinterpret_cast<sys::WParam>(&record), ID);
    if (frame) {
        std::int32_t id = viewId;
        SendFormMessage(target, WM_VIEW_ID, reinterpret_cast<sys::WParam>(&id), ID);
    }
}

void TNodeForm::ToggleDefaultForm(QAction*)
{
    TVuskClient* session = GetHostSession();
    if (!FormRecord || !session)
        return;
    const QString& user = CurrentUserSettings.UserName;
    const auto server = static_cast<std::uint32_t>(session->ServerID());
    // The same form ID on another server is another form: it takes the default over.
    if (FormRecord->ID == CurrentUserSettings.DefaultFormID && server == CurrentUserSettings.DefaultFormServerID) {
        DeleteUserSettingValue(user, DefaultFormIDValue);
        DeleteUserSettingValue(user, DefaultFormServerIDValue);
        // The server ID in memory keeps its old value. The comparisons need the form ID to match
        // as well, so -1 is enough to clear the default.
        CurrentUserSettings.DefaultFormID = -1;
        return;
    }
    WriteUserSetting(user, DefaultFormIDValue, rtl::Variant(FormRecord->ID));
    WriteUserSetting(user, DefaultFormServerIDValue, rtl::Variant(static_cast<std::int32_t>(server)));
    CurrentUserSettings.DefaultFormServerID = server;
    CurrentUserSettings.DefaultFormID = FormRecord->ID;
    Open();
}

void TNodeForm::UpdateDefaultFormCommand(QAction* item)
{
    // One command is served here; an item with another tag is disabled and its check state is not
    // touched.
    if (item->property("Tag").toInt() != DefaultFormTextID) {
        item->setEnabled(false);
        return;
    }
    item->setCheckable(true);
    TVuskClient* session = GetHostSession();
    item->setChecked(FormRecord && session && FormRecord->ID == CurrentUserSettings.DefaultFormID &&
                     static_cast<std::uint32_t>(session->ServerID()) == CurrentUserSettings.DefaultFormServerID);
}
