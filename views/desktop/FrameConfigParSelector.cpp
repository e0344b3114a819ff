/*
 * Lets the user pick parameters by narrowing down from terminal to group to parameter. Choosing a
 * terminal runs LoadScadaGroups, which lists its groups and makes the first one current; a change
 * of the current group runs FillParameters, which lists what the client may read. FClient,
 * FTerminal and FScadaGroup hold the current choice, and groupRows keeps the listed groups
 * referenced while the rows point at them. SetClient starts this chain and ReleaseClient empties
 * it. Core events drive the same methods again when the language, the user or the data changes.
 * Both lists can also start a drag with their selected rows.
 */
#include "views/desktop/FrameConfigParSelector.h"

#include "app/core/ComponentTranslation.h"
#include "app/core/EventChannels.h"
#include "app/core/ViewRegistry.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ParameterDragObject.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupDragObject.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefParameter.h"
#include "localdb/DefParameterOrder.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/MainForm.h"
#include "sessionui/OwnerDrawBox.h"
#include "sessionui/TerminalComboBox.h"
#include "sessionui/TerminalDrawing.h"
#include "views/desktop/SelectorListBox.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <algorithm>

namespace {

constexpr std::int32_t HintTextID = 4011;
// "Parameters beheren", the caption the view registry gives the selector.
constexpr std::int32_t SelectorCaptionText = 2403;
const QString KernelSetting = QStringLiteral("ShowKernelComponents");
const QColor HintColour(0xC0, 0xC0, 0xC0);
const QColor TypingColour(0x28, 0x28, 0x21);

void SetTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

bool IsKernelComponent(const TScadaGroupItem* group)
{
    // The top byte of the index word marks the kind: 0x01000005 >> 24 is 1 and so a kernel
    // component, 0x02000005 is not.
    return (group->IndexWord >> 24) == 1;
}

using TDefParCompare = std::int32_t (*)(const TDefParameter*, const TDefParameter*);

// The order of a sort type: 1 by PN, 2 by ParID, 3 by internal name; none for the definition's own.
TDefParCompare OrderOf(int sortOrder)
{
    switch (sortOrder) {
    case 1: return CompareDefParsByPN;
    case 2: return CompareDefParsByParID;
    case 3: return CompareDefParsByName;
    default: return nullptr;
    }
}

// The number in front is the one the list is sorted by: with order 1, PN 12 and caption Speed the
// row reads "12 Speed". Order 3 shows the PN before the internal name and falls back to the
// caption when that name is empty.
QString RowText(int sortOrder, TDefParameter* parameter)
{
    const QString caption = parameter->GetCaption();
    switch (sortOrder) {
    case 1: return QString::number(parameter->PN) + QLatin1Char(' ') + caption;
    case 2: return QString::number(parameter->ParID) + QLatin1Char(' ') + caption;
    case 3:
        return QString::number(parameter->PN) + QLatin1Char(' ') +
               (parameter->InternalName.isEmpty() ? caption : parameter->InternalName);
    default: return caption;
    }
}

} // namespace

TfrmParSelector::TfrmParSelector(QObject* owner)
    : QFrame(qobject_cast<QWidget*>(owner)),
      messages([](unsigned, sys::WParam, sys::LParam) -> sys::LResult { return 0; })
{
    setObjectName(QStringLiteral("frmParSelector"));
    // The side panel takes its title from here when a view hands the selector over.
    setProperty("Tag", SelectorCaptionText);
    resize(201, 606);
    CreateComponents();
    SubscribeEvent(1, &TfrmParSelector::OnCoreEvent, this);
    SubscribeEvent(2, &TfrmParSelector::OnCoreEvent, this);
    // Read before any client is set, so the first list of groups already follows the stored
    // choice.
    GetGlobalBool(KernelSetting, FShowKernelComponents);
    TranslateTexts();
}

TfrmParSelector::~TfrmParSelector()
{
    UnsubscribeEvents(this);
    // The registry entry may point at another selector by now, so it is cleared only if it still
    // names this one.
    if (TViewerObjectDef* entry = FindViewerObjectDef(SelectorViewID); entry && entry->Instance == this)
        entry->Instance = nullptr;
}

void TfrmParSelector::CreateComponents()
{
    lab4002 = new QLabel(this);
    lab4002->setObjectName(QStringLiteral("lab4002"));
    SetComponentTag(lab4002, 4002);
    lab4002->setGeometry(8, 4, 138, 13);
    cboCanTerminals = new TTerminalComboBox(this);
    cboCanTerminals->setObjectName(QStringLiteral("cboCanTerminals"));
    cboCanTerminals->setGeometry(8, 20, 185, 22);
    QFont bold(QStringLiteral("Arial"));
    bold.setBold(true);
    bold.setPixelSize(11);
    cboCanTerminals->setFont(bold);
    cboCanTerminals->DroppedDownItemHeight = 22;
    // Qt emits activated only for a choice by the user. Code that sets the row itself has to call
    // LoadScadaGroups, as SelectTerminal does.
    QObject::connect(cboCanTerminals, &QComboBox::activated, this, [this] { cboCanTerminalsClick(); });

    lstScadaGroups = new TSelectorListBox(this);
    lstScadaGroups->setObjectName(QStringLiteral("lstScadaGroups"));
    lstScadaGroups->setGeometry(8, 48, 185, 121);
    lstScadaGroups->SetItemHeight(15);
    lstScadaGroups->SetMultiSelect(true);
    lstScadaGroups->OnClick = [this] { lstScadaGroupsClick(); };
    lstScadaGroups->OnStartDrag = [this] { return lstScadaGroupsStartDrag(); };
    lstScadaGroups->OnEndDrag = [this](QObject* target) { SharedEndDrag(target); };
    txtSearchScadaGroup = new QLineEdit(this);
    txtSearchScadaGroup->setObjectName(QStringLiteral("txtSearchScadaGroup"));
    txtSearchScadaGroup->setGeometry(8, 170, 185, 21);
    labParameters = new QLabel(this);
    labParameters->setObjectName(QStringLiteral("labParameters"));
    SetComponentTag(labParameters, 4003);
    labParameters->setGeometry(7, 192, 153, 13);
    lstParameters = new TSelectorListBox(this);
    lstParameters->setObjectName(QStringLiteral("lstParameters"));
    lstParameters->setGeometry(8, 208, 185, 258);
    lstParameters->SetItemHeight(15);
    lstParameters->SetMultiSelect(true);
    lstParameters->OnDblClick = [this] { lstParametersDblClick(); };
    lstParameters->OnStartDrag = [this] { return lstParametersStartDrag(); };
    lstParameters->OnEndDrag = [this](QObject* target) { SharedEndDrag(target); };
    labSearch = new QLabel(this);
    labSearch->setObjectName(QStringLiteral("labSearch"));
    SetComponentTag(labSearch, 4004);
    labSearch->setGeometry(7, 469, 65, 13);
    txtSearch = new QLineEdit(this);
    txtSearch->setObjectName(QStringLiteral("txtSearch"));
    txtSearch->setGeometry(8, 485, 185, 21);
    // The filter reports focus changes of both boxes, which put the hint in and take it out.
    for (QLineEdit* box : {txtSearch, txtSearchScadaGroup})
        box->installEventFilter(this);
    // textChanged also fires when code sets the text. Places that must not touch the list's filter
    // block the signals first.
    QObject::connect(txtSearch, &QLineEdit::textChanged, this, [this] { txtSearchChange(); });
    QObject::connect(txtSearchScadaGroup, &QLineEdit::textChanged, this, [this] { txtSearchScadaGroupChange(); });

    TntPopupMenu1 = new QMenu(this);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    mnuShowKernelComponents = TntPopupMenu1->addAction(QString());
    SetComponentTag(mnuShowKernelComponents, 4005);
    mnuShowKernelComponents->setCheckable(true);
    mnuSortOrder = TntPopupMenu1->addMenu(QString());
    SetComponentTag(mnuSortOrder->menuAction(), 4006);
    // The position in both arrays is the sort order itself: 0 for the definition's own order, and
    // 1 to 3 as in OrderOf and RowText. Changing the sequence in one place means changing it in
    // all of them, and in TntPopupMenu1Popup too.
    const std::int32_t sortTexts[] = {4007, 4008, 4009, 4010};
    QAction** sortItems[] = {&mnuSortOnText, &mnuSortOnPN, &mnuSortOnParID, &mnuSortOnInternalName};
    for (int order = 0; order < 4; ++order) {
        QAction* item = mnuSortOrder->addAction(QString());
        SetComponentTag(item, sortTexts[order]);
        item->setCheckable(true);
        // triggered fires on a user's click but not on setChecked, so TntPopupMenu1Popup can set
        // the check marks without starting a new fill. The order is captured by value because the
        // loop variable is gone by then.
        QObject::connect(item, &QAction::triggered, this, [this, order] { SetSortOrder(order); });
        *sortItems[order] = item;
    }
    QObject::connect(mnuShowKernelComponents, &QAction::triggered, this, [this] { mnuShowKernelComponentsClick(); });
    QObject::connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    for (QWidget* list : {static_cast<QWidget*>(lstScadaGroups), static_cast<QWidget*>(lstParameters)}) {
        // Qt sends customContextMenuRequested only under this policy. The point comes in the
        // list's coordinates and the menu wants screen coordinates.
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, this,
                         [this, list](const QPoint& at) { TntPopupMenu1->popup(list->mapToGlobal(at)); });
    }
}

// Without the core the hint is an empty string.
QString TfrmParSelector::HintText() const
{
    return VuskCore ? VuskCore->GetText(HintTextID) : QString();
}

// The signals are blocked, so the list's filter stays as it was. A caller that wants the filter
// gone has to clear it too, as LoadScadaGroups does.
void TfrmParSelector::ShowHint(QLineEdit* box)
{
    const QSignalBlocker quiet(box);
    box->setText(HintText());
    SetTextColour(box, HintColour);
}

void TfrmParSelector::TranslateTexts()
{
    if (VuskCore) {
        VuskCore->TranslateComponents(this);
        // The title of the sort submenu is itself an action of the outer menu, so these two lists
        // cover every item. Items without a positive tag keep their text.
        for (QAction* item : TntPopupMenu1->actions() + mnuSortOrder->actions())
            if (const int tag = item->property("Tag").toInt(); tag > 0)
                item->setText(VuskCore->GetText(tag));
    }
    txtSearch->setText(HintText());
    txtSearchScadaGroup->setText(HintText());
    rtl::TStringList& rows = lstParameters->Items();
    for (int i = 0; i < rows.Count(); ++i)
        if (auto* parameter = dynamic_cast<TDefParameter*>(rows.Objects(i)))
            rows.SetStrings(i, parameter->GetCaption());
}

// ---- binding ----

void TfrmParSelector::FillTerminals()
{
    if (FClient && FClient->Terminals)
        FillTerminalControl(*FClient->Terminals, *cboCanTerminals, ResourceGlyphs());
    // An empty box still gets a drop-down of one row.
    cboCanTerminals->SetDropDownCount(std::max(1, cboCanTerminals->Count()));
}

// Row -1, which stands for no choice, gives null like any other row out of range. The cast is
// unchecked, so the box's rows must hold nothing but TExBaseDevice objects.
TExBaseDevice* TfrmParSelector::TerminalOfRow(int row) const
{
    if (row < 0 || row >= cboCanTerminals->Count())
        return nullptr;
    return static_cast<TExBaseDevice*>(cboCanTerminals->Object(row));
}

// Null releases the current client. The user ID is compared along with the client because the same
// client object can come back with another user, and the readable parameters may then differ.
void TfrmParSelector::SetClient(TVuskClient* session)
{
    if (!session) {
        ReleaseClient();
        return;
    }
    const std::uint32_t user = session->Session ? session->Session->UserID : 0;
    if (session == FClient && user == FUserID)
        return;
    ShowHint(txtSearch);
    ShowHint(txtSearchScadaGroup);
    FClient = session;
    FUserID = user;
    FillTerminals();
    // With a single terminal there is nothing to choose, so the box is disabled.
    cboCanTerminals->setEnabled(cboCanTerminals->Count() != 1);
    if (cboCanTerminals->Count() > 0) {
        FTerminal = TerminalOfRow(0);
        // Selecting by ID rather than by row uses the same path as other callers and loads the
        // groups as well.
        if (FTerminal && FTerminal->GetData())
            SelectTerminal(FTerminal->GetData()->GetTerminalID());
    }
    cboCanTerminals->SetDropDownCount(cboCanTerminals->Count());
}

// Returns false without touching the selection or the lists when no row has that ID; OnCoreEvent
// relies on this to fall back to the first row. Rows without device data cannot match.
bool TfrmParSelector::SelectTerminal(std::uint16_t terminal)
{
    for (int row = 0; row < cboCanTerminals->Count(); ++row) {
        TExBaseDevice* entry = TerminalOfRow(row);
        if (!entry || !entry->GetData() || entry->GetData()->GetTerminalID() != terminal)
            continue;
        cboCanTerminals->SetItemIndex(row);
        LoadScadaGroups();
        return true;
    }
    return false;
}

// Searches only the rows now listed, so a group that the kernel setting leaves out is not found
// and the result is false.
bool TfrmParSelector::SelectScadaGroup(std::int32_t scadaGroupID)
{
    rtl::TStringList& rows = lstScadaGroups->Items();
    bool found = false;
    for (int row = 0; row < rows.Count() && !found; ++row) {
        auto* group = dynamic_cast<TScadaGroupItem*>(rows.Objects(row));
        if (!group || group->ID != scadaGroupID)
            continue;
        lstScadaGroups->SetItemIndex(row);
        // The list allows several selected rows, so making a row current and marking it selected
        // are separate steps.
        lstScadaGroups->SetSelected(row, true);
        FScadaGroup = TListItemRef<TScadaGroupItem>(group);
        // The parameters are filled even if the group was already the current one.
        FillParameters();
        found = true;
    }
    update();
    return found;
}

void TfrmParSelector::ReleaseClient()
{
    ShowHint(txtSearch);
    ShowHint(txtSearchScadaGroup);
    FClient = nullptr;
    FUserID = 0;
    FTerminal = nullptr;
    FScadaGroup.reset();
    // Nothing of the session stays: its terminals, groups and parameters leave the lists.
    cboCanTerminals->Clear();
    lstScadaGroups->Clear();
    lstParameters->Clear();
    // Let go only after the list is empty, because its rows hold bare pointers to these groups.
    groupRows.clear();
}

// ---- filling ----

void TfrmParSelector::LoadScadaGroups()
{
    const int row = cboCanTerminals->GetItemIndex();
    if (row >= 0 && FClient) {
        FTerminal = TerminalOfRow(row);
        TScadaGroupsList* groups = FTerminal && FTerminal->GetData() && FClient->ParametersClient
                                       ? FClient->ParametersClient->GetTerminalGroups(FTerminal->GetData()->GetTerminalID())
                                       : nullptr;
        rtl::TStringList& rows = lstScadaGroups->Items();
        rows.BeginUpdate();
        rows.Clear();
        // The rows are added in the order worked out below, which a sorting list would undo.
        lstScadaGroups->SetSorted(false);
        std::vector<TListItemRef<TScadaGroupItem>> held;
        std::vector<TScadaGroupItem*> ordered;
        for (int i = 0; groups && i < groups->Count(); ++i)
            if (TScadaGroupItem* group = groups->GetGroup(i))
                ordered.push_back(group);
        // Sorted by index word, then by list offset: (5, 2), (3, 9), (5, 1) becomes (3, 9), (5,
        // 1), (5, 2). Full ties keep the order of the source list.
        std::stable_sort(ordered.begin(), ordered.end(), [](const TScadaGroupItem* a, const TScadaGroupItem* b) {
            return a->IndexWord != b->IndexWord ? a->IndexWord < b->IndexWord : a->ParListOffset < b->ParListOffset;
        });
        for (TScadaGroupItem* group : ordered)
            if ((!IsKernelComponent(group) || FShowKernelComponents) && group->Kind == 1 && group->DefParameters) {
                rows.AddObject(group->GetCaption(), group);
                held.emplace_back(group);
            }
        // The old references go only now, after the new ones have been taken. A group that is in
        // both the old and the new list therefore stays referenced throughout.
        groupRows = std::move(held);
        rows.EndUpdate();
        if (rows.Count() == 0) {
            // With no group listed, parameters left from the previous terminal would belong to
            // nothing on screen.
            lstParameters->Clear();
        } else {
            lstScadaGroups->SetItemIndex(0);
            // The index is read back, so if the list did not take row 0 no group is chosen.
            const int current = lstScadaGroups->GetItemIndex();
            auto* group = current >= 0 ? dynamic_cast<TScadaGroupItem*>(rows.Objects(current)) : nullptr;
            // The parameters are filled only when the group changes. A caller that needs fresh
            // rows for the same group has to call FillParameters itself, as OnCoreEvent does.
            if (group && group != FScadaGroup.get()) {
                FScadaGroup = TListItemRef<TScadaGroupItem>(group);
                FillParameters();
            }
        }
    }
    // isVisible is also false while a parent is hidden, so the second branch runs before the frame
    // is first shown. A visible box with text in it matches neither branch and keeps both its text
    // and its filter.
    if (txtSearchScadaGroup->isVisible() && txtSearchScadaGroup->text().isEmpty()) {
        ShowHint(txtSearchScadaGroup);
        lstScadaGroups->SetFilterText(QString());
    } else if (!txtSearchScadaGroup->isVisible()) {
        const QSignalBlocker quiet(txtSearchScadaGroup);
        txtSearchScadaGroup->clear();
    }
}

// Leaves the old rows standing when there is no usable group. The check comes before BeginUpdate,
// so no return skips the matching EndUpdate.
void TfrmParSelector::FillParameters()
{
    TScadaGroupItem* group = FScadaGroup.get();
    if (!group || !group->DefParameters || !IsGroupListed(group))
        return;
    rtl::TStringList& rows = lstParameters->Items();
    rows.BeginUpdate();
    rows.Clear();
    std::vector<TDefParameter*> readable;
    IParameterList& definitions = *group->DefParameters;
    for (int i = 0; i < definitions.Count(); ++i) {
        // The definitions are handed out as const, but the rows and the caption call need a plain
        // pointer.
        auto* parameter = const_cast<TDefParameter*>(definitions.Item(i));
        // Without a client nothing counts as readable and the list ends up empty.
        if (parameter && FClient && FClient->CanReadPar(group, parameter))
            readable.push_back(parameter);
    }
    // Order 0 has no compare function and keeps the definition's sequence. The test for below zero
    // makes equal parameters compare as not less, which std::sort requires; their order among
    // themselves is not fixed.
    if (const TDefParCompare compare = OrderOf(FSortOrder))
        std::sort(readable.begin(), readable.end(),
                  [compare](const TDefParameter* a, const TDefParameter* b) { return compare(a, b) < 0; });
    lstParameters->SetSorted(false);
    for (TDefParameter* parameter : readable)
        rows.AddObject(RowText(FSortOrder, parameter), parameter);
    rows.EndUpdate();
}

// ---- the frame's own controls ----

void TfrmParSelector::cboCanTerminalsClick()
{
    LoadScadaGroups();
}

// A click on the group that is already current does nothing, so the parameter rows and their
// selection survive it.
void TfrmParSelector::lstScadaGroupsClick()
{
    const int row = lstScadaGroups->GetItemIndex();
    if (row < 0)
        return;
    auto* group = dynamic_cast<TScadaGroupItem*>(lstScadaGroups->Items().Objects(row));
    if (group && group != FScadaGroup.get()) {
        FScadaGroup = TListItemRef<TScadaGroupItem>(group);
        FillParameters();
    }
}

// Takes all selected groups, not just the current row. The returned object is only remembered in
// FDragObject, not owned.
sys::TDragObject* TfrmParSelector::lstScadaGroupsStartDrag()
{
    auto* dragObject = new TScadaGroupDragObject(lstScadaGroups);
    dragObject->Session = FClient;
    const rtl::TStringList& rows = lstScadaGroups->Items();
    for (int row = 0; row < rows.Count(); ++row)
        if (lstScadaGroups->Selected(row))
            if (auto* group = dynamic_cast<TScadaGroupItem*>(rows.Objects(row)))
                dragObject->Groups.emplace_back(group);
    FDragObject = dragObject;
    return dragObject;
}

sys::TDragObject* TfrmParSelector::lstParametersStartDrag()
{
    // A parameter is dragged together with its group, so without a current row or a group there is
    // no drag object.
    if (lstParameters->GetItemIndex() < 0 || !FScadaGroup)
        return nullptr;
    auto* dragObject = new TParameterDragObject(lstParameters);
    dragObject->Client = FClient;
    const rtl::TStringList& rows = lstParameters->Items();
    for (int row = 0; row < rows.Count(); ++row)
        if (lstParameters->Selected(row))
            if (auto* parameter = dynamic_cast<TDefParameter*>(rows.Objects(row)))
                dragObject->Parameters.Add(FScadaGroup.get(), parameter, dragObject->Parameters.Count());
    FDragObject = dragObject;
    return dragObject;
}

// Serves both lists. The pointer is dropped and not deleted, because deleting it here would free
// the object twice.
void TfrmParSelector::SharedEndDrag(QObject* target)
{
    if (!FDragObject)
        return;
    if (auto* control = qobject_cast<QWidget*>(target))
        control->update();
    // The drag manager frees the object.
    FDragObject = nullptr;
}

void TfrmParSelector::lstParametersDblClick()
{
    // The main form is only told that a double click happened; the message carries no parameter.
    if (sys::MessageTarget* main = sys::MainFormTarget())
        main->SendMessage(sys::WM_APP + 525, 0, 0);
}

// A click on a checkable item flips its mark by itself, so the marks are set again from the real
// state at each opening. With FSortOrder 2 only mnuSortOnParID is checked.
void TfrmParSelector::TntPopupMenu1Popup()
{
    // The kernel item needs a client with an access level of at least 30.
    mnuShowKernelComponents->setEnabled(FClient && FClient->GetAccessLevel() >= 30);
    mnuShowKernelComponents->setChecked(FShowKernelComponents);
    const QAction* items[] = {mnuSortOnText, mnuSortOnPN, mnuSortOnParID, mnuSortOnInternalName};
    for (int order = 0; order < 4; ++order)
        const_cast<QAction*>(items[order])->setChecked(FSortOrder == order);
}

void TfrmParSelector::mnuShowKernelComponentsClick()
{
    FShowKernelComponents = !FShowKernelComponents;
    // Stored under the name the constructor reads, so the next selector starts with the same
    // choice.
    SetGlobalValue(KernelSetting, rtl::Variant(FShowKernelComponents));
    LoadScadaGroups();
}

// Orders 0 to 3 are in use. Any other value would sort and show rows like 0 but leave every menu
// item unchecked.
void TfrmParSelector::SetSortOrder(int order)
{
    FSortOrder = order;
    FillParameters();
}

void TfrmParSelector::txtSearchChange()
{
    // The hint shares the box with typed text, so text equal to it, in any case, is not taken as a
    // filter. An emptied box sets an empty filter as long as the hint itself is not empty.
    if (txtSearch->text().compare(HintText(), Qt::CaseInsensitive) != 0)
        lstParameters->SetFilterText(txtSearch->text());
}

void TfrmParSelector::txtSearchScadaGroupChange()
{
    // Same rule as for the parameter box, applied to the filter of the group list.
    if (txtSearchScadaGroup->text().compare(HintText(), Qt::CaseInsensitive) != 0)
        lstScadaGroups->SetFilterText(txtSearchScadaGroup->text());
}

// Only the hint is removed; text typed earlier stays when the focus comes back. The clearing is
// silent, so entering the box does not change the filter.
void TfrmParSelector::txtSearchEnter(QLineEdit* box)
{
    if (box->text().compare(HintText(), Qt::CaseInsensitive) == 0) {
        const QSignalBlocker quiet(box);
        box->clear();
        SetTextColour(box, TypingColour);
    }
}

void TfrmParSelector::txtSearchExit(QLineEdit* box)
{
    // The filter needs no care here: emptying the box by hand has already passed through the
    // change handler.
    if (box->text().isEmpty())
        ShowHint(box);
}

bool TfrmParSelector::eventFilter(QObject* watched, QEvent* event)
{
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (box && event->type() == QEvent::FocusIn)
        txtSearchEnter(box);
    else if (box && event->type() == QEvent::FocusOut)
        txtSearchExit(box);
    // The event goes on in every case, because the line edit still needs its own focus handling.
    return QFrame::eventFilter(watched, event);
}

// ---- events ----

void TfrmParSelector::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                  std::intptr_t)
{
    auto* selector = static_cast<TfrmParSelector*>(data);
    TVuskClient* client = selector->FClient;
    // Code 1 on channel 1 renews the texts, code 2 reloads the data. On channel 2 code 4 counts
    // only if its source is the server of the current client; for other servers the selection
    // stays.
    if (channel == 1 && code == 1) {
        selector->TranslateTexts();
    } else if (channel == 1 && code == 2 && client) {
        // Another user on the same client may have other rights, so everything is built again from
        // the first terminal.
        if (client->Session && client->Session->UserID != selector->FUserID) {
            selector->FClient = nullptr; // a full reload
            selector->SetClient(client);
            return;
        }
        const int row = selector->cboCanTerminals->GetItemIndex();
        TExBaseDevice* entry = selector->TerminalOfRow(row);
        // The terminal's ID is noted before FillTerminals rebuilds the rows, as the row number may
        // mean another terminal afterwards. Without a chosen terminal 65535 is searched for, and
        // if no row has that ID the first row is taken.
        const std::uint16_t terminal = entry && entry->GetData() ? entry->GetData()->GetTerminalID() : 65535;
        selector->FillTerminals();
        if (selector->SelectTerminal(terminal)) {
            // LoadScadaGroups skips the parameters if the group is the same as before, but their
            // definitions or rights may have changed, so they are filled here.
            selector->FillParameters();
        } else {
            if (selector->cboCanTerminals->Count() > 0)
                selector->cboCanTerminals->SetItemIndex(0);
            selector->LoadScadaGroups();
        }
    } else if (channel == 2 && code == 4 && client && static_cast<std::int32_t>(source) == client->ServerID()) {
        selector->ReleaseClient();
    }
}

// ---- what the views read ----

TScadaGroupItem* TfrmParSelector::CurrentScadaGroup() const
{
    const int row = lstScadaGroups->GetItemIndex();
    return row >= 0 ? dynamic_cast<TScadaGroupItem*>(lstScadaGroups->Items().Objects(row)) : nullptr;
}

const TDefParameter* TfrmParSelector::CurrentParameter() const
{
    const int row = lstParameters->GetItemIndex();
    return row >= 0 ? dynamic_cast<TDefParameter*>(lstParameters->Items().Objects(row)) : nullptr;
}

// Returns the selected rows from top to bottom, or an empty vector. The pointers are borrowed from
// the rows, so use them before the list is filled again.
std::vector<const TDefParameter*> TfrmParSelector::SelectedParameters() const
{
    std::vector<const TDefParameter*> selected;
    const rtl::TStringList& rows = lstParameters->Items();
    for (int row = 0; row < rows.Count(); ++row)
        if (lstParameters->Selected(row))
            if (auto* parameter = dynamic_cast<TDefParameter*>(rows.Objects(row)))
                selected.push_back(parameter);
    return selected;
}

void RegisterParSelectorView()
{
    // As in the constructor, an owner that is not a widget gives a selector without a parent,
    // which its creator then has to free.
    RegisterViewerObject(IParameterSelector::SelectorViewID,
                         {[](QObject* owner) -> QObject* { return new TfrmParSelector(owner); }, false});
}
