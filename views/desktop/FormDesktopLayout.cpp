// Where panels stand and in which order, and turning a temporary desktop into a stored one.
#include "views/desktop/FormDesktop.h"

#include "views/desktop/DesktopIds.h"

#include "app/core/FloatPanel.h"
#include "client/FormsList.h"
#include "client/NodesList.h"
#include "client/ObjectsPerFormList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionHost.h"
#include "platform/rtl/Variant.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

using namespace desktop;

namespace {

// Keeps panel places and stacking order beyond the life of a panel, and turns a view held in
// memory into a desktop stored on the server. A panel's bounds go into the settings of its object
// record and, for views without a form, also into per-user registry values that are read back when
// the same form is opened again. The draw order is written from the front panel to the back one
// and replayed in reverse when the panels are rebuilt. Saving a desktop posts the form first,
// because the panel records need its ID, then the panels, and last switches the view's own list
// over to the new form.
constexpr unsigned WM_STORE_AS_FORM = sys::WM_APP + 421;
constexpr sys::WParam StoreItself = 3;
constexpr std::uint32_t SavedFormsNode = 105;
constexpr std::uint16_t FormNodeKind = 10;
const QString DrawOrderName = QStringLiteral("DrawOrder");
const QString DesktopLocName = QStringLiteral("DesktopLoc");
const QString DesktopSizeName = QStringLiteral("DesktopSize");

// Without a session host no places are remembered, so nothing is read from or written to the
// per-user values.
bool RemembersPlaces()
{
    IVuskSessionHost* host = VuskSessionHost();
    return host && host->RememberDesktopLocation();
}

// Settings the desktop writes are texts; anything else reads as none.
QString TextOf(const rtl::Variant& value)
{
    // The empty text has a different effect in each reader: ReadDesktopLoc finds no comma and
    // fails, while LoadDrawOrder returns an order that is present but has no IDs.
    const QString* text = value.TryGet<QString>();
    return text ? *text : QString();
}

// The panel's settings with its bounds, its explorer node and the form it shows.
QString PanelSettingsText(const TVuskFloatPanel* panel, std::int32_t nodeID, std::int32_t formID)
{
    // A 400 by 300 panel at (10, 40) with node 7 and form 12 gives
    // "Width=400,Height=300,Top=40,Left=10,FromTreeView=0,NodeID=7,FormType=0,FormIDFrame=12".
    // FromTreeView is 0 so that CreateViewPanel does not treat the reloaded panel as a fresh drop.
    return QStringLiteral("Width=%1,Height=%2,Top=%3,Left=%4,FromTreeView=0,NodeID=%5,FormType=0,FormIDFrame=%6")
        .arg(panel->width())
        .arg(panel->height())
        .arg(panel->y())
        .arg(panel->x())
        .arg(nodeID)
        .arg(formID);
}

} // namespace

// Changes the record in memory only; the caller still has to add or update it through an object
// list. The numbers are kept as decimal texts, which CreateViewPanel parses when it builds the
// panel.
void TfrmDesktop::WritePanelBounds(TObjectPerFormRecord* record, int left, int top, int width, int height)
{
    record->Properties.SetValue(QStringLiteral("Width"), QString::number(width));
    record->Properties.SetValue(QStringLiteral("Height"), QString::number(height));
    record->Properties.SetValue(QStringLiteral("Top"), QString::number(top));
    record->Properties.SetValue(QStringLiteral("Left"), QString::number(left));
}

// Called with the hosted frame, not the panel. The bounds go into the object record first, and the
// later steps apply only to a panel that shows a form.
void TfrmDesktop::StorePanelLayout(QObject* frame)
{
    TVuskFloatPanel* panel = PanelOfFrame(frame);
    TDTViewInfo* current = FViews->Current;
    if (!panel || !panel->ObjectRecord || !current)
        return;
    // The client scrolls as a whole: a panel's place on it already holds the scroll position.
    WritePanelBounds(panel->ObjectRecord, panel->x(), panel->y(), panel->width(), panel->height());
    if (panel->FormIDFrame == 0)
        return;
    if (RemembersPlaces() && current->Session) {
        // The scroll offset is taken off only to judge where the panel stands in the visible area.
        // The text written below keeps the place on the client.
        const int scrollX = ScrollBox->horizontalScrollBar()->value();
        const int scrollY = ScrollBox->verticalScrollBar()->value();
        const int left = panel->x() - scrollX;
        const int top = panel->y() - scrollY;
        if (left != top + 30 && (left > 1 || top >= 27) && current->FormID == 0) {
            const auto formID = static_cast<std::uint32_t>(panel->FormIDFrame);
            // The key is the form shown in the panel, not a desktop, so the form returns to this
            // place in whichever view without a form it is opened next.
            current->Session->WriteRegistrySubValue(
                formID, CurrentUser(), IVuskSessionHost::RootCurrentUser,
                rtl::Variant(QStringLiteral("%1,%2").arg(panel->x()).arg(panel->y())), DesktopLocName);
            current->Session->WriteRegistrySubValue(
                formID, CurrentUser(), IVuskSessionHost::RootCurrentUser,
                rtl::Variant(QStringLiteral("%1,%2").arg(panel->width()).arg(panel->height())), DesktopSizeName);
        }
    }
    // The record already holds the new bounds, so a local list needs nothing more.
    if (!current->Objects->Local)
        current->Objects->UpdateRecord(panel->ObjectRecord);
}

// On false the position is left untouched, and OpenFormNode then falls back on CascadePosition.
// The form ID and user must match those StorePanelLayout wrote with.
bool TfrmDesktop::ReadDesktopLoc(std::int32_t formID, QPoint& position) const
{
    const TDTViewInfo* current = FViews->Current;
    if (formID == 0 || !RemembersPlaces() || !current || !current->Session)
        return false;
    rtl::Variant value;
    if (!current->Session->ReadRegistrySubValue(static_cast<std::uint32_t>(formID), CurrentUser(),
                                                IVuskSessionHost::RootCurrentUser, value, DesktopLocName))
        return false;
    const QString text = TextOf(value);
    const int comma = text.indexOf(QLatin1Char(','));
    if (comma < 0)
        return false;
    bool leftOk = false;
    bool topOk = false;
    const int left = text.left(comma).trimmed().toInt(&leftOk);
    // At most nine characters after the comma are looked at; a longer remainder is cut before it
    // is parsed.
    const int top = text.mid(comma + 1, 9).trimmed().toInt(&topOk);
    // Both coordinates must be above 20: "21,21" is accepted, "20,300" is refused and the panel
    // goes to the cascade instead.
    if (!leftOk || !topOk || left <= 20 || top <= 20)
        return false;
    position = QPoint(left, top);
    return true;
}

// No value and an empty vector are different answers. With no value SyncPanels simply focuses the
// last panel; with a vector it replays the order and counts records missing from it as new.
std::optional<std::vector<std::int32_t>> TfrmDesktop::LoadDrawOrder(const TDTViewInfo* view) const
{
    if (!view || view->FormID == 0 || !view->Session)
        return std::nullopt;
    rtl::Variant value;
    if (!view->Session->ReadRegistryValue(static_cast<std::uint32_t>(view->FormID), DrawOrderName,
                                          IVuskSessionHost::RootCurrentUser, value))
        return std::nullopt;
    std::vector<std::int32_t> ids;
    // Pieces that are no decimal number are passed over.
    for (const QString& piece : TextOf(value).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // SaveDrawOrder ends its text with a semicolon, and the empty piece after it is skipped.
        // "12;x;7;" gives 12 and 7.
        bool ok = false;
        const int id = piece.trimmed().toInt(&ok);
        if (ok)
            ids.push_back(id);
    }
    return ids;
}

// The view must not be null, and its form ID is used as the key without a check; RemoveView calls
// this only for a view with a form.
void TfrmDesktop::SaveDrawOrder(const TDTViewInfo* view)
{
    if (!view->Session)
        return;
    QString text;
    // The last panel in the list is the front one, so the text starts at the front: panels with
    // IDs 3, 5 and 9, where 9 is on top, give "9;5;3;". Panels without a record have no ID to
    // write and are left out.
    for (auto panel = view->Panels->rbegin(); panel != view->Panels->rend(); ++panel)
        if ((*panel)->ObjectRecord)
            text += QString::number((*panel)->ObjectRecord->ID) + QLatin1Char(';');
    view->Session->WriteRegistryValue(static_cast<std::uint32_t>(view->FormID), DrawOrderName,
                                      IVuskSessionHost::RootCurrentUser, rtl::Variant(text));
}

// Works on the current view, which must already have a desktop form record. Success shows only in
// the panel's FormIDFrame becoming non-zero, which is what SaveAsDesktop tests afterwards.
void TfrmDesktop::SavePanelAsForm(TVuskFloatPanel* panel)
{
    TDTViewInfo* current = FViews->Current;
    if (!current || !current->FormRecord || current->FormRecord->FormType != DesktopFormType || !panel ||
        !panel->HostedView() || !current->Session)
        return;
    // Storing and sending wait for the server, and a table update meanwhile may free the records
    // held: what is needed of them is read before each wait.
    const auto desktopFormID = static_cast<std::uint32_t>(current->FormID);
    // The hosted view stores itself and answers with the ID of its new form. Zero or less means
    // nothing was stored, and the panel stays as it was.
    const sys::LResult stored = SendFormMessage(panel->HostedView(), WM_STORE_AS_FORM, StoreItself, 0);
    if (stored <= 0)
        return;
    TFormsRecord* form = current->Session->Tables->Forms->FindByID(static_cast<std::int32_t>(stored));
    if (!form)
        return;
    // Copied out because SendProperty below waits, after which the form record may be gone.
    const QString caption = form->Caption;
    const std::int32_t formID = form->ID;
    const auto viewerID = static_cast<std::uint16_t>(form->ViewerID);
    form->SendProperty(QStringLiteral("Caption"), caption);
    panel->SetCaption(caption);
    // RemoveView deletes the stored records of panels still marked Temporary, so the mark has to
    // go for the panel to last.
    panel->Temporary = false;
    panel->SetEditMode(false);
    // Fetched only after the waits, since SyncPanels may have exchanged the panel's record in the
    // meantime.
    TObjectPerFormRecord* record = panel->ObjectRecord;
    if (record) {
        // An ID of 0 marks the record as new, as in NewObjectRecord.
        record->ID = 0;
        record->FormID = desktopFormID;
        record->ObjectNo = viewerID;
        record->SetPropertiesText(PanelSettingsText(panel, 0, formID));
        // Posted as a new record of the desktop form, whatever mode the view's own list is in.
        TObjectsPerFormList poster(current->Session, record->FormID);
        poster.AddRecord(record);
    }
    panel->FormIDFrame = formID;
}

// Ties a panel to the form its frame now shows, and updates the caption, the stored setting and
// the panel's own field together.
void TfrmDesktop::FrameReportsForm(std::int32_t formID, std::int32_t nodeID, QObject* frame)
{
    TDTViewInfo* current = FViews->Current;
    TFormsRecord* form = current && current->Session ? current->Session->Tables->Forms->FindByID(formID) : nullptr;
    // Set before the panel is looked up: when no panel holds the frame yet, the caption stays
    // pending and CreateViewPanel uses it. An unknown form leaves it empty.
    FPendingCaption = form ? form->Caption : QString();
    TVuskFloatPanel* panel = PanelOfFrame(frame);
    if (!panel)
        return;
    panel->SetCaption(QStringLiteral("[") + DisplayName(current ? current->Session : nullptr) +
                      QStringLiteral("] ") + FPendingCaption);
    if (panel->ObjectRecord) {
        panel->ObjectRecord->Properties.SetValue(QStringLiteral("FormIDFrame"), QString::number(formID));
        panel->FormIDFrame = formID;
        // A node ID of 0 or less keeps the node already recorded.
        if (nodeID > 0)
            panel->ObjectRecord->Properties.SetValue(QStringLiteral("NodeID"), QString::number(nodeID));
    }
    panel->update();
}

// ---- save as desktop ----

void TfrmDesktop::ShowSaveDesktopPanel(bool show)
{
    // Raised because a sibling widget could otherwise cover it.
    pnlSaveDesktop->setVisible(show);
    if (show)
        pnlSaveDesktop->raise();
}

void TfrmDesktop::mnuSaveAsDesktopClick()
{
    ShowSaveDesktopPanel(true);
    btnPnlSave->setVisible(true);
    // Disabled until txtNameChange sees a name that is not empty.
    btnPnlSave->setEnabled(false);
    labMessage->clear();
    txtName->setFocus();
}

void TfrmDesktop::txtNameChange()
{
    btnPnlSave->setEnabled(!txtName->text().isEmpty());
}

void TfrmDesktop::btnPnlSaveClick()
{
    if (!txtName->text().isEmpty())
        SaveAsDesktop();
    ShowSaveDesktopPanel(false);
}

void TfrmDesktop::btnCancelClick()
{
    ShowSaveDesktopPanel(false);
    btnPnlSave->setVisible(true);
}

// Every early exit goes through hidePanel, so the list's local mode again fits the view's kind and
// the name panel is closed.
void TfrmDesktop::SaveAsDesktop()
{
    TDTViewInfo* view = FViews->Current;
    TVuskClient* session = view ? view->Session : nullptr;
    auto hidePanel = [this, view] {
        if (view)
            view->Objects->SetLocal(view->Kind == TDTViewInfo::TemporaryKind ||
                                    view->Kind == TDTViewInfo::HiddenPanelsKind);
        ShowSaveDesktopPanel(false);
    };
    if (!session) {
        hidePanel();
        return;
    }
    const QString name = txtName->text();
    // A view that already has a form record posts that one again; otherwise the new record belongs
    // to this method until the list takes it.
    TFormsRecord* form = view->FormRecord ? view->FormRecord : new TFormsRecord();
    form->Caption = name;
    form->ViewerID = DesktopViewID;
    form->SetFormType(DesktopFormType);
    form->FormKind = 0;
    const std::int32_t formID = session->Tables->Forms->AddRecord(form);
    if (formID == 0) {
        // Only a record made here may be deleted; the other is still used by the view.
        if (form != view->FormRecord)
            delete form;
        hidePanel();
        return;
    }
    // The server's own copy of the new record may have reached the list during the wait and
    // taken the place of the one posted: go on with the record the list holds.
    form = session->Tables->Forms->FindByID(formID);
    if (!form) {
        hidePanel();
        return;
    }
    TListItemRef<TNodeRecord> node =
        session->Tables->Nodes->AddNode(SavedFormsNode, FormNodeKind, name, static_cast<std::uint32_t>(formID));
    // The stored panels go to the server under the new form; the list they come from stays as it is.
    TObjectsPerFormList stored(session, static_cast<std::uint32_t>(formID));
    stored.BeginRefresh();
    TObjectsPerFormList& objects = *view->Objects;
    // Counting down keeps the indexes still to be visited valid if the current record leaves the
    // list.
    for (int i = objects.Count() - 1; i >= 0; --i) {
        TObjectPerFormRecord* old = objects.ObjectAt(i);
        TVuskFloatPanel* panel = old ? view->PanelOfRecord(old->ID) : nullptr;
        // Only records that have a panel and no form yet are moved; the rest are already stored or
        // show nothing.
        if (!panel || old->FormID != 0)
            continue;
        if (panel->FormIDFrame != 0) {
            panel->Temporary = false;
            const std::int32_t nodeID = PanelSetting(old, "NodeID");
            auto* record = new TObjectPerFormRecord();
            record->FormID = static_cast<std::uint32_t>(formID);
            record->ObjectNo = old->ObjectNo;
            // The settings come from the panel's present bounds, not from the old record's texts.
            record->SetPropertiesText(PanelSettingsText(panel, nodeID, panel->FormIDFrame));
            if (stored.AddRecord(record) == 0) {
                delete record;
                continue;
            }
            // The old record takes over the new form and ID. If the copy got ID 57, SyncPanels
            // later finds this panel under 57 and swaps its record instead of building a second
            // panel.
            old->FormID = static_cast<std::uint32_t>(formID);
            old->ID = record->ID;
        } else {
            // SavePanelAsForm returns at once unless the view has a desktop form record, and it
            // files the panel under the view's FormID. Both must therefore be set before the call.
            view->FormRecord = session->Tables->Forms->FindByID(formID);
            view->FormID = formID;
            SavePanelAsForm(panel);
            if (panel->FormIDFrame != 0)
                if (TFormsRecord* shown = session->Tables->Forms->FindByID(panel->FormIDFrame)) {
                    panel->SetCaption(shown->Caption);
                    panel->update();
                }
        }
    }
    stored.EndRefresh();
    // The view's own list now shows the stored desktop: the server's records take the places of
    // the ones held in memory (same IDs).
    FViews->KeepPanels = true;
    // The form must be set and local mode ended before Open, which then loads the stored records.
    // KeepPanels spares the panels without a match in the next SyncPanels run, which also resets
    // it.
    objects.SetFormID(static_cast<std::uint32_t>(formID));
    objects.SetLocal(false);
    objects.Open();
    // Looked up once more, since the record may have been replaced during the waits above.
    view->FormRecord = session->Tables->Forms->FindByID(formID);
    view->FormID = formID;
    view->NodeID = node ? node->ID : 0;
    view->Kind = view->FormRecord ? view->FormRecord->FormKind : 0;
    view->Caption = name;
    RebuildViewsMenu();
    // Must follow the change of Kind, from which hidePanel derives the list's local mode.
    hidePanel();
}
