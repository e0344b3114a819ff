/*
 * Lets the user pick parameters of groups as the series of a graph form, order them, and post them
 * as records once the form exists. The client has to arrive by message first; terminal and group
 * choice then decide what lstParameters offers, and the buttons move series between it and
 * lstSelParameters. Both lists hold bare pointers to objects owned by `entries`, so a row has to
 * go before its entry is freed. Button states are refreshed on idle, not by the handlers. The
 * storing message carries the form's ID and writes the chosen rows from top to bottom.
 */
#include "reports/wizards/WizardNewGraphForm.h"

#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskButton.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskListBox.h"
#include "localdb/DefAppGroup.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "platform/ui/HintManager.h"
#include "platform/ui/IdleEngine.h"
#include "reports/wizards/WizardArrowButton.h"
#include "reports/wizards/WizardGroupChoices.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPickListBox.h"
#include "reports/wizards/WizardPicker.h"
#include "sessionui/TerminalListBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {

// 14102, the step's name elsewhere, is taken by another text here.
constexpr std::int32_t GraphsStepTextID = 99745;
constexpr std::int32_t AllGroupsTextID = 10430;
const QString SortOrderProperty = QStringLiteral("SortOrder");

TWizardPickListBox* AddList(QWidget* sheet, const char* name, const QRect& bounds, bool multiSelect)
{
    auto* list = new TWizardPickListBox(sheet);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(bounds);
    list->SetItemHeight(14);
    list->SetMultiSelect(multiSelect);
    // ShowRowHint measures row texts with this font to decide whether a row is too wide, so a
    // change here also moves that limit.
    list->Font.Name = QStringLiteral("Arial");
    list->Font.Size = 8;
    return list;
}

} // namespace

// A parameter of a group: an offered row, or a chosen series.
struct TwizNewGraphForm::TGraphParameterEntry : public rtl::TObject {
    // Neither pointer is owned. The parameter usually comes from the group's own DefParameters,
    // but AddRow may fall back to the offered group's definition, so only its ParID is sure to fit
    // `Group`.
    const TDefParameter* Parameter = nullptr;
    TScadaGroupItem* Group = nullptr;
};

TwizNewGraphForm::TwizNewGraphForm(QObject* owner) : TWizardPage(owner)
{
    setObjectName(QStringLiteral("wizNewGraphForm"));
    resize(578, 289);
    Picker = new TWizardPicker(this, [this] { FillGroupChoices(); });
    // The sheet has to exist before BuildControls, which parents every control to it. `ownSheet`
    // tracks the same sheet through a QPointer, so it turns null when the sheet is destroyed,
    // while the plain `tabGraphs` would dangle.
    tabGraphs = WizardPages->AddSheet(GraphsStepTextID, 0);
    ownSheet = tabGraphs;
    BuildControls();
    if (VuskCore)
        VuskCore->TranslateComponents(this);
    // Both controls are created in BuildControls, so the search can be attached only after it.
    Picker->AttachSearch(txtParameterSearch, lstParameters);
    WizardPages->SetActivePageIndex(0);
    ui::AddIdleActionClient(this, [this] { UpdateActions(); });
}

// The sheet, with the lists that point at the entries, may already have gone with the host's page
// control; the entries go with the page.
TwizNewGraphForm::~TwizNewGraphForm()
{
    // The idle client is a lambda over this page; left registered, it would run on a destroyed
    // object.
    ui::RemoveIdleActionClient(this);
}

void TwizNewGraphForm::BuildControls()
{
    lab15106 = AddLabel(tabGraphs, "lab15106", 15106, {16, 8, 537, 41});
    lab10432 = AddLabel(tabGraphs, "lab10432", 10432, {144, 41, 177, 16}, true);
    lab15111 = AddLabel(tabGraphs, "lab15111", 15111, {360, 41, 177, 16}, true);
    Label1 = AddLabel(tabGraphs, "Label1", 15110, {144, 83, 177, 16}, true);
    lstTerminals = wizard::AddTerminalList(tabGraphs, {8, 41, 121, 216}, [this] { lstTerminalsClick(); });
    // The combo box has to exist before `groupChoices` is built around it. From then on the
    // handlers ask `groupChoices` for the current choice and its groups instead of reading the
    // combo's texts.
    cboScadaGroups = new TVuskComboBox(tabGraphs);
    groupChoices = std::make_unique<TWizardGroupChoices>(cboScadaGroups);
    cboScadaGroups->setObjectName(QStringLiteral("cboScadaGroups"));
    cboScadaGroups->setGeometry(144, 57, 177, 21);
    cboScadaGroups->setContextMenuPolicy(Qt::CustomContextMenu);
    // QComboBox emits `activated` only when the user picks an item, not when code changes the
    // index. OfferGroupChoices therefore calls the handler itself.
    connect(cboScadaGroups, &QComboBox::activated, this, [this] { cboScadaGroupsClick(); });
    connect(cboScadaGroups, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Picker->TntPopupMenu1->popup(cboScadaGroups->mapToGlobal(at)); });
    // A disabled frame that serves only as a border around the list and the search box, so that
    // they look like one control. It spans x 144 to 321 and y 99 to 257; the list (146 to 319,
    // from 101) and the edit (145 to 320, down to 255) lie inside. It is created first so that
    // these later siblings stack above it.
    ListBox1 = new QFrame(tabGraphs);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(144, 99, 177, 158);
    ListBox1->setFrameShape(QFrame::StyledPanel);
    ListBox1->setEnabled(false);
    // The offer allows several highlighted rows, which the add action walks with Selected(i). The
    // chosen list below is single-select, so removing and moving work on GetItemIndex alone.
    lstParameters = AddList(tabGraphs, "lstParameters", {146, 101, 173, 135}, true);
    lstParameters->setFrameShape(QFrame::NoFrame);
    txtParameterSearch = AddEdit(tabGraphs, "txtParameterSearch", {145, 234, 175, 21});
    cmdAddParameter = wizard::AddFlatButton(tabGraphs, "cmdAddParameter", QStringLiteral(">"), {328, 80, 25, 25});
    cmdAddAllParameters = wizard::AddFlatButton(tabGraphs, "cmdAddAllParameters", QStringLiteral(">>"), {328, 112, 25, 25});
    cmdRemParameter = wizard::AddFlatButton(tabGraphs, "cmdRemParameter", QStringLiteral("<"), {328, 164, 25, 25});
    cmdRemAllParameters = wizard::AddFlatButton(tabGraphs, "cmdRemAllParameters", QStringLiteral("<<"), {328, 196, 25, 25});
    lstSelParameters = AddList(tabGraphs, "lstSelParameters", {360, 57, 177, 200}, false);
    VuskButton1 = new TWizardArrowButton(TWizardArrowButton::Up, tabGraphs);
    VuskButton1->setObjectName(QStringLiteral("VuskButton1"));
    VuskButton1->setGeometry(544, 65, 25, 25);
    VuskButton2 = new TWizardArrowButton(TWizardArrowButton::Down, tabGraphs);
    VuskButton2->setObjectName(QStringLiteral("VuskButton2"));
    VuskButton2->setGeometry(544, 97, 25, 25);
    connect(cmdAddParameter, &QAbstractButton::clicked, this, [this] { actAddParameterExecute(); });
    connect(cmdAddAllParameters, &QAbstractButton::clicked, this, [this] { actAddAllParametersExecute(); });
    connect(cmdRemParameter, &QAbstractButton::clicked, this, [this] { actDelParameterExecute(); });
    connect(cmdRemAllParameters, &QAbstractButton::clicked, this, [this] { actDelAllParametersExecute(); });
    connect(VuskButton1, &QAbstractButton::clicked, this, [this] { actMoveUpExecute(); });
    connect(VuskButton2, &QAbstractButton::clicked, this, [this] { actMoveDownExecute(); });
    // Qt delivers the mouse events of a scroll area to its viewport, so the filter goes there and
    // eventFilter compares against the viewports, not the lists.
    for (TVuskListBox* list : {lstParameters, lstSelParameters})
        list->viewport()->installEventFilter(this);
    lstParameters->OnMouseMove = [this](const QPoint& at) { lstParametersMouseMove(at); };
    lstSelParameters->OnMouseMove = [this](const QPoint& at) { lstSelParametersMouseMove(at); };
}

// ---- messages ----

sys::LResult TwizNewGraphForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    // Here wParam carries the client pointer; in the storing message below, lParam carries the
    // form's ID. The answer to that one is 0 as soon as any series or the order was not stored.
    if (message == SetFormClientMessage) {
        Bind(reinterpret_cast<TVuskClient*>(wParam));
        return 1;
    }
    if (message == wizard::StoreFormMessage)
        return StoreSeries(static_cast<std::int32_t>(lParam)) ? 1 : 0;
    return TWizardPage::WndProc(message, wParam, lParam);
}

// A double click acts like the ">" or "<" button. The event is still passed on afterwards, so the
// list gets its normal handling too.
bool TwizNewGraphForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lstParameters->viewport())
            actAddParameterExecute();
        else if (watched == lstSelParameters->viewport())
            actDelParameterExecute();
    }
    return TWizardPage::eventFilter(watched, event);
}

// ---- binding and the group choice ----

void TwizNewGraphForm::Bind(TVuskClient* session)
{
    Session = session;
    // The picker needs the session before it is asked to fill the terminals. With no terminal in
    // the list there is nothing to take, and the initial choice is skipped.
    Picker->Session = session;
    if (Picker->FillTerminals(lstTerminals) > 0)
        Picker->TakeInitialTerminal(lstTerminals);
}

void TwizNewGraphForm::lstTerminalsClick()
{
    Picker->TakeListTerminal(lstTerminals);
}

// Empties the offer and frees the entries that no chosen series uses. The rows go first because
// they point at the entries. An entry whose row was added under a single group is the very object
// in lstSelParameters, so the search there is what keeps it alive when the user changes group.
void TwizNewGraphForm::ClearOffer()
{
    lstParameters->Items().Clear();
    std::erase_if(entries, [this](const std::unique_ptr<TGraphParameterEntry>& entry) {
        return lstSelParameters->Items().IndexOfObject(entry.get()) < 0;
    });
}

void TwizNewGraphForm::FillGroupChoices()
{
    OfferGroupChoices(Picker->TerminalGroups());
}

void TwizNewGraphForm::OfferGroupChoices(const std::vector<TScadaGroupItem*>& terminalGroups)
{
    ClearOffer();
    if (groupChoices->Offer(*Picker, terminalGroups, MaxSelected, AllGroupsTextID))
        cboScadaGroupsClick();
}

// A series is identified by the group object and the ParID together. The parameter pointer is not
// compared, because the same ParID can come from different definition objects in different groups.
bool TwizNewGraphForm::IsSelected(const TScadaGroupItem* group, std::uint32_t parID) const
{
    const rtl::TStringList& chosen = lstSelParameters->Items();
    for (int i = 0; i < chosen.Count(); ++i) {
        const auto* entry = static_cast<const TGraphParameterEntry*>(chosen.Objects(i));
        if (entry->Group == group && entry->Parameter && entry->Parameter->ParID == parID)
            return true;
    }
    return false;
}

void TwizNewGraphForm::cboScadaGroupsClick()
{
    const TWizardGroupChoice* choice = groupChoices->Current();
    if (!choice)
        return;
    // A choice may stand for several groups. The first one supplies the parameters on offer, and
    // the others only count in deciding whether a parameter is already chosen everywhere.
    const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(*choice);
    if (groups.empty() || !groups.front()->DefParameters)
        return;
    TScadaGroupItem* group = groups.front();
    rtl::TStringList& items = lstParameters->Items();
    items.BeginUpdate();
    ClearOffer();
    std::vector<const TDefParameter*> readable;
    for (int i = 0; i < group->DefParameters->Count(); ++i)
        if (const TDefParameter* parameter = group->DefParameters->Item(i); Picker->CanRead(group, parameter))
            readable.push_back(parameter);
    std::stable_sort(readable.begin(), readable.end(), wizard::ParameterBefore);
    // The rows are added in the order sorted above; a sorting list would rearrange them by text.
    lstParameters->SetSorted(false);
    for (const TDefParameter* parameter : readable) {
        // A parameter stays on offer while at least one group of the choice lacks it. With groups
        // A and B and parameter 7 chosen for A only, the row is still shown, and adding it brings
        // in B alone.
        const bool everywhere = std::all_of(groups.begin(), groups.end(), [&](const TScadaGroupItem* each) {
            return IsSelected(each, parameter->ParID);
        });
        if (everywhere)
            continue;
        auto entry = std::make_unique<TGraphParameterEntry>();
        entry->Parameter = parameter;
        entry->Group = group;
        // The list gets the bare pointer before `entries` takes ownership. Moving the unique_ptr
        // does not move the object, so the row's pointer stays valid.
        items.AddObject(const_cast<TDefParameter*>(parameter)->GetCaption(), entry.get());
        entries.push_back(std::move(entry));
    }
    items.EndUpdate();
}

// ---- choosing series ----

void TwizNewGraphForm::AddRow(int row, const TWizardGroupChoice& choice)
{
    auto* entry = static_cast<TGraphParameterEntry*>(lstParameters->Items().Objects(row));
    const QString text = lstParameters->Items().Strings(row);
    if (!entry->Parameter)
        return;
    // For a single group the offered entry itself becomes the chosen one. Both lists share it
    // until the caller deletes the offered row, and `entries` already owns it.
    if (choice.Group) {
        lstSelParameters->Items().AddObject(entry->Group->GetCaption() + QStringLiteral(" - ") + text, entry);
        return;
    }
    // For a choice of several groups, each group not yet holding the parameter gets an entry of
    // its own, since an entry names just one group. The offered entry is left where it is.
    for (TScadaGroupItem* group : groupChoices->GroupsOf(choice)) {
        if (IsSelected(group, entry->Parameter->ParID))
            continue;
        auto added = std::make_unique<TGraphParameterEntry>();
        added->Parameter = group->DefParameters ? group->DefParameters->FindByParID(entry->Parameter->ParID) : nullptr;
        if (!added->Parameter)
            added->Parameter = entry->Parameter;
        added->Group = group;
        lstSelParameters->Items().AddObject(group->GetCaption() + QStringLiteral(" - ") + text, added.get());
        entries.push_back(std::move(added));
    }
}

void TwizNewGraphForm::actAddParameterExecute()
{
    const TWizardGroupChoice* choice = groupChoices->Current();
    if (!choice)
        return;
    std::vector<int> processed;
    lstParameters->Items().BeginUpdate();
    lstSelParameters->Items().BeginUpdate();
    for (int i = 0; i < lstParameters->Items().Count(); ++i) {
        if (!lstParameters->Selected(i))
            continue;
        // Tested before each row, so the highlighted rows that no longer fit stay on offer. With a
        // single group, 14 series chosen and five rows highlighted, two go over and three remain.
        if (lstSelParameters->Items().Count() >= MaxSelected)
            break;
        AddRow(i, *choice);
        processed.push_back(i);
    }
    // A row leaves the offer once its parameter is chosen for every group of the choice.
    const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(*choice);
    // Rows are deleted from the highest index down so that the remaining indexes stay right: after
    // 5 is deleted, 2 still means the same row. Deleting inside the loop above would shift the
    // rows still to be visited. The entries are not freed here, because a chosen row may be using
    // them.
    for (auto it = processed.rbegin(); it != processed.rend(); ++it) {
        const auto* entry = static_cast<const TGraphParameterEntry*>(lstParameters->Items().Objects(*it));
        const bool everywhere = std::all_of(groups.begin(), groups.end(), [&](const TScadaGroupItem* group) {
            return IsSelected(group, entry->Parameter->ParID);
        });
        if (everywhere)
            lstParameters->Items().Delete(*it);
    }
    lstSelParameters->Items().EndUpdate();
    lstParameters->Items().EndUpdate();
}

void TwizNewGraphForm::actAddAllParametersExecute()
{
    if (!groupChoices->Current())
        return;
    // Walks only the rows currently shown and maps each to its item index, then leaves the limit
    // and the moving to the ordinary add action. Rows highlighted earlier stay highlighted and are
    // added as well.
    for (int shown = 0; shown < lstParameters->ShownCount(); ++shown)
        lstParameters->SetSelected(lstParameters->ShownToItemIndex(shown), true);
    actAddParameterExecute();
}

// Takes a series out of the chosen list. It returns to the offer only if its group is the first of
// the current choice, the one whose parameters are on offer; otherwise it shows up again when its
// group is next chosen.
void TwizNewGraphForm::RemoveEntry(int index)
{
    const TWizardGroupChoice* choice = groupChoices->Current();
    if (!choice)
        return;
    auto* entry = static_cast<TGraphParameterEntry*>(lstSelParameters->Items().Objects(index));
    const std::vector<TScadaGroupItem*> groups = groupChoices->GroupsOf(*choice);
    if (!groups.empty() && entry->Group == groups.front() && entry->Parameter)
        lstParameters->Items().AddObject(const_cast<TDefParameter*>(entry->Parameter)->GetCaption(), entry);
    lstSelParameters->Items().Delete(index);
    // Runs after the row is deleted, so no list points at the entry when it is freed. An entry
    // that went back to the offer is found there and kept.
    std::erase_if(entries, [this, entry](const std::unique_ptr<TGraphParameterEntry>& held) {
        return held.get() == entry && lstParameters->Items().IndexOfObject(entry) < 0;
    });
}

void TwizNewGraphForm::actDelParameterExecute()
{
    if (const int index = lstSelParameters->GetItemIndex(); index >= 0)
        RemoveEntry(index);
}

void TwizNewGraphForm::actDelAllParametersExecute()
{
    if (!groupChoices->Current())
        return;
    // Each call deletes row i, so counting down keeps the lower indexes valid.
    for (int i = lstSelParameters->Items().Count() - 1; i >= 0; --i)
        RemoveEntry(i);
}

void TwizNewGraphForm::MoveCurrent(int step)
{
    rtl::TStringList& items = lstSelParameters->Items();
    const int from = lstSelParameters->GetItemIndex();
    const int to = from + step;
    // The test on `from` is needed as well as that on `to`: with nothing selected, `from` is -1
    // and a step of 1 would give the valid target 0.
    if (from < 0 || to < 0 || to >= items.Count())
        return;
    const QString text = items.Strings(from);
    rtl::TObject* entry = items.Objects(from);
    items.BeginUpdate();
    items.Delete(from);
    // `to` needs no correction after the deletion. Moving row 1 down in A, B, C gives A, C after
    // the delete, and inserting at 2 yields A, C, B. The same entry pointer is put back, so
    // ownership is untouched.
    items.InsertObject(to, text, entry);
    items.EndUpdate();
    lstSelParameters->SetItemIndex(to);
}

void TwizNewGraphForm::actMoveUpExecute()
{
    MoveCurrent(-1);
}

void TwizNewGraphForm::actMoveDownExecute()
{
    MoveCurrent(1);
}

void TwizNewGraphForm::UpdateActions()
{
    if (!ownSheet)
        return; // freed with the host's page control
    const int chosen = lstSelParameters->Items().Count();
    const int current = lstSelParameters->GetItemIndex();
    cmdAddParameter->setEnabled(lstParameters->GetItemIndex() >= 0 && chosen < MaxSelected);
    cmdRemParameter->setEnabled(current >= 0);
    cmdRemAllParameters->setEnabled(chosen > 0);
    VuskButton1->setEnabled(current > 0);
    VuskButton2->setEnabled(current >= 0 && current < chosen - 1);
}

// ---- hints ----

void TwizNewGraphForm::ShowRowHint(TWizardPickListBox* list, const QPoint& at, int& hintIndex,
                                   const std::function<QString(int row)>& hintOf)
{
    const int row = list->ObjectAtPos(at, true);
    if (row < 0) {
        // Leaving the rows resets the index to -1 below, so coming back to the same row decides
        // its hint anew. While the pointer stays on one row nothing is done, which spares
        // measuring the text on every move.
        ui::HintManager::HideHint();
    } else if (row != hintIndex) {
        const int width = QFontMetrics(list->Font.ToQFont()).horizontalAdvance(list->Items().Strings(row));
        if (width > list->viewport()->width())
            ui::HintManager::ActivateHint(list, list->viewport()->mapToGlobal(at), hintOf(row));
        else
            ui::HintManager::HideHint();
    }
    hintIndex = row;
}

void TwizNewGraphForm::lstParametersMouseMove(const QPoint& at)
{
    ShowRowHint(lstParameters, at, ParametersHintIndex, [this](int row) { return lstParameters->Items().Strings(row); });
}

void TwizNewGraphForm::lstSelParametersMouseMove(const QPoint& at)
{
    // Whether a hint appears depends on the width of the row's own text, though the hint shown
    // puts the parameter's caption in front of it.
    ShowRowHint(lstSelParameters, at, SelParametersHintIndex, [this](int row) {
        const auto* entry = static_cast<const TGraphParameterEntry*>(lstSelParameters->Items().Objects(row));
        const QString caption = entry && entry->Parameter ? const_cast<TDefParameter*>(entry->Parameter)->GetCaption() : QString();
        return caption + QStringLiteral(" - ") + lstSelParameters->Items().Strings(row);
    });
}

// ---- storing ----

bool TwizNewGraphForm::StoreSeries(std::int32_t formID)
{
    const TFormsRecord* form = wizard::StoredForm(Session, formID);
    if (!form)
        return false;
    // Copied now for the message at the end, so that it does not depend on the form record after
    // the posts.
    const QString caption = form->Caption;
    TGraphsPerFormList list(Session, static_cast<std::uint32_t>(formID));
    list.BeginRefresh();
    QString order;
    bool allStored = true;
    const rtl::TStringList& chosen = lstSelParameters->Items();
    for (int i = 0; i < chosen.Count(); ++i) {
        const auto* entry = static_cast<const TGraphParameterEntry*>(chosen.Objects(i));
        // An incomplete entry is passed over without counting as a failure.
        if (!entry->Parameter || !entry->Group)
            continue;
        auto record = std::make_unique<TGraphPerFormRecord>();
        record->FormID = static_cast<std::uint16_t>(formID);
        record->TerminalID = static_cast<std::int32_t>(entry->Group->Terminal);
        record->ScadaGroupID = entry->Group->GroupID();
        record->ParID = entry->Parameter->ParID;
        record->Visible = 1;
        record->Color = 0xFFFFFFFFu; // the graph view picks a free colour
        record->LineStyle = 0;
        record->LineWidth = 1;
        // A refused record has no ID: it stays out of the order, which never names record 0.
        if (!list.UpdateRecord(record.get()) || record->ID <= 0) {
            allStored = false;
            continue;
        }
        // The IDs are gathered in list order, each followed by a comma: if the records get 31 and
        // 33 and one between them is refused, the order is "31,33,". `record` is released to the
        // list only after its ID has been read.
        order += QString::number(record->ID) + QLatin1Char(',');
        list.Add(record.release());
    }
    list.EndRefresh();
    // With nothing stored the property is not written at all. An empty choice thus returns true
    // without a message, while a refused order counts as a loss even if every record went through.
    if (!order.isEmpty() && !Session->Tables->Forms->SetRecordProperty(formID, SortOrderProperty, order))
        allStored = false;
    if (!allStored)
        wizard::ShowRowsLost(caption);
    return allStored;
}
