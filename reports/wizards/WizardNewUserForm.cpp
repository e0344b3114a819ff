/*
 * Lets the user choose groups and then parameters of those groups, and stores both choices for a
 * form. Bind hands the session to the picker, whose callback FillGroups offers a terminal's
 * groups; NextFromGroups turns the chosen groups into parameter rows; StoreChoice writes both
 * selections when the host asks for it. Items move between an offered and a chosen list by button,
 * double click or drag, all through the same few methods. The parameter lists hold bare pointers
 * to rows owned by the page, so the lists must be emptied before the rows. An idle callback keeps
 * the buttons in step.
 */
#include "reports/wizards/WizardNewUserForm.h"

#include "app/core/VuskCore.h"
#include "client/FormsList.h"
#include "client/GroupsPerFormList.h"
#include "client/ParsPerFormList.h"
#include "client/ScadaGroupsList.h"
#include "client/SessionUnitServices.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskListBox.h"
#include "localdb/DefAppGroup.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Color.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IdleEngine.h"
#include "reports/wizards/WizardPickListBox.h"
#include "reports/wizards/WizardMessages.h"
#include "reports/wizards/WizardPageControl.h"
#include "reports/wizards/WizardPicker.h"
#include "sessionui/TerminalListBox.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

constexpr std::int32_t NoGroupsTextID = 15022;
// Lower bound for the column width that StoreGroups derives from a caption.
constexpr int NarrowestColumn = 50;
// Access level from which the popup menu shows the item that adds child groups to the offer.
constexpr int ChildLevel = 30;
constexpr rtl::TColor HeaderColour = rtl::RGBColor(146, 192, 31);

TWizardPickListBox* AddPickList(QWidget* sheet, const char* name, const QRect& bounds, bool bordered)
{
    auto* list = new TWizardPickListBox(sheet);
    list->setObjectName(QString::fromLatin1(name));
    list->setGeometry(bounds);
    list->SetItemHeight(15);
    list->SetMultiSelect(true);
    list->AutoDrag = true;
    list->Font.Name = QStringLiteral("Arial");
    list->Font.Size = 8;
    // The lists without a border lie inside a frame made by AddListFrame, which they share with
    // their search box.
    if (!bordered)
        list->setFrameShape(QFrame::NoFrame);
    return list;
}

QPushButton* AddMoveButton(QWidget* sheet, const char* name, const char* caption, const QRect& bounds)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), sheet);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(bounds);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

QFrame* AddListFrame(QWidget* sheet, const char* name, const QRect& bounds)
{
    auto* frame = new QFrame(sheet);
    frame->setObjectName(QString::fromLatin1(name));
    frame->setGeometry(bounds);
    frame->setFrameShape(QFrame::StyledPanel);
    // The frame is only a backdrop for a list and its search box: disabled so that it takes no
    // input, and lowered so that it does not cover them.
    frame->setEnabled(false);
    frame->setAutoFillBackground(true);
    frame->lower();
    return frame;
}

QLineEdit* AddSearchBox(QWidget* sheet, const char* name, const QRect& bounds)
{
    QLineEdit* box = TWizardPage::AddEdit(sheet, name, bounds);
    box->setFrame(false);
    return box;
}

bool AnySelected(const TVuskListBox* list)
{
    // Goes over the items, not the shown lines, so a selected item that the search hides counts
    // too.
    for (int i = 0; i < list->Items().Count(); ++i)
        if (list->Selected(i))
            return true;
    return false;
}

void SelectAllShown(TVuskListBox* list)
{
    // Lines and items are numbered differently while a search is active, so each shown line is
    // mapped to its item. Items hidden by the search are left as they are, which makes the "add
    // all" buttons work on the search result.
    for (int shown = 0; shown < list->ShownCount(); ++shown)
        list->SetSelected(list->ShownToItemIndex(shown), true);
}

// Moves the selected items of `from` that `movable` lets go to `to`, in their order: inserted
// from `position` on, or appended when `position` lies outside `to`.
void MoveSelected(TVuskListBox& from, TVuskListBox& to, int position, const std::function<bool(int index)>& movable)
{
    rtl::TStringList& source = from.Items();
    rtl::TStringList& target = to.Items();
    // The indexes are gathered before either list changes, because the selection is read by index.
    std::vector<int> moved;
    source.BeginUpdate();
    target.BeginUpdate();
    for (int i = 0; i < source.Count(); ++i)
        if (from.Selected(i) && movable(i))
            moved.push_back(i);
    // With items 1 and 3 selected and position 2 in a target of four, they land at 2 and 3 in
    // their old order. A position of -1 fails the range test below each time, so every item is
    // appended.
    int at = position;
    for (int i : moved) {
        if (at < 0 || at > target.Count())
            target.AddObject(source.Strings(i), source.Objects(i));
        else
            target.InsertObject(at++, source.Strings(i), source.Objects(i));
    }
    // Deleted from the back, so the smaller indexes stay valid: removing 3 first leaves item 1
    // where it was. The objects themselves are not touched, as both lists only point at them.
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        source.Delete(*it);
    target.EndUpdate();
    source.EndUpdate();
}

} // namespace

// One line of the parameter lists: a header of a group definition (no parameter) or one of its
// parameters; `Order` is its place in the list as built, to which it returns.
struct TwizNewUserForm::TParameterRow : public rtl::TObject {
    // Counted from 1 over headers and parameters alike; ReturnParameter compares it to find a
    // row's old place.
    std::int32_t Order = 0;
    // Null marks a header, and the drawing, filtering, moving and storing code all tell the two
    // kinds of row apart by it.
    const TDefParameter* Parameter = nullptr;
    // The group definition the parameter is chosen for.
    std::uint32_t GroupDefinition = 0;
};

TwizNewUserForm::TwizNewUserForm(QObject* owner) : TWizardPage(owner)
{
    setObjectName(QStringLiteral("wizNewUserForm"));
    resize(578, 289);
    // The picker gets FillGroups as its callback and so decides when the groups are offered again.
    Picker = new TWizardPicker(this, [this] { FillGroups(); });
    tabGroups = WizardPages->AddSheet(14052, GroupsStep);
    tabParameters = WizardPages->AddSheet(14053, 0);
    // UpdateActions tests these two before it reaches for the sheets' controls, which can be gone
    // while the page still exists.
    ownGroupsSheet = tabGroups;
    ownParametersSheet = tabParameters;
    BuildGroupsSheet();
    BuildParametersSheet();
    mnuShowChildComponents = Picker->TntPopupMenu1->addAction(QString());
    mnuShowChildComponents->setObjectName(QStringLiteral("mnuShowChildComponents"));
    mnuShowChildComponents->setProperty("Tag", 4075);
    mnuShowChildComponents->setCheckable(true);
    // Visibility and tick are set each time the menu is about to open, so a changed access level
    // or flag needs no other update.
    connect(Picker->TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    connect(mnuShowChildComponents, &QAction::triggered, this, [this] { mnuShowChildComponentsClick(); });
    if (VuskCore) {
        VuskCore->TranslateComponents(this);
        mnuShowChildComponents->setText(VuskCore->GetText(4075));
    }
    Picker->AttachSearch(txtScadaGroupsSearch, lstScadaGroups);
    Picker->AttachSearch(txtParameterSearch, lstParameters);
    WizardPages->SetActivePageIndex(0);
    // Registered last, because UpdateActions touches controls on both sheets and they must exist
    // before the first idle call.
    ui::AddIdleActionClient(this, [this] { UpdateActions(); });
}

// The sheets, with the lists that point at the rows, may already have gone with the host's page
// control; the rows go with the page.
TwizNewUserForm::~TwizNewUserForm()
{
    // The callback holds a bare pointer to this page, so it has to be withdrawn before the page is
    // gone.
    ui::RemoveIdleActionClient(this);
}

void TwizNewUserForm::BuildGroupsSheet()
{
    lab15006 = AddLabel(tabGroups, "lab15006", 15006, {16, 8, 497, 33});
    lab15010 = AddLabel(tabGroups, "lab15010", 15010, {144, 40, 177, 16}, true);
    lab15011 = AddLabel(tabGroups, "lab15011", 15011, {360, 40, 177, 16}, true);
    lstTerminals = wizard::AddTerminalList(tabGroups, {8, 56, 121, 193}, [this] { lstTerminalsClick(); });
    ListBox1 = AddListFrame(tabGroups, "ListBox1", {144, 56, 177, 193});
    lstScadaGroups = AddPickList(tabGroups, "lstScadaGroups", {146, 58, 173, 169}, false);
    // Holds only until the first OfferGroups, which switches sorting off to keep the terminal's
    // order.
    lstScadaGroups->SetSorted(true);
    lstScadaGroups->SetDuplicates(rtl::dupAccept);
    txtScadaGroupsSearch = AddSearchBox(tabGroups, "txtScadaGroupsSearch", {146, 228, 173, 19});
    cmdAddGroup = AddMoveButton(tabGroups, "cmdAddGroup", ">", {328, 80, 25, 25});
    cmdAddAllGroups = AddMoveButton(tabGroups, "cmdAddAllGroups", ">>", {328, 112, 25, 25});
    cmdRemGroup = AddMoveButton(tabGroups, "cmdRemGroup", "<", {328, 164, 25, 25});
    cmdRemAllGroups = AddMoveButton(tabGroups, "cmdRemAllGroups", "<<", {328, 196, 25, 25});
    lstSelScadaGroups = AddPickList(tabGroups, "lstSelScadaGroups", {360, 56, 177, 193}, true);
    connect(cmdAddGroup, &QPushButton::clicked, this, [this] { actAddScadaGroupExecute(); });
    connect(cmdAddAllGroups, &QPushButton::clicked, this, [this] { actAddAllGroupsExecute(); });
    connect(cmdRemGroup, &QPushButton::clicked, this, [this] { actRemoveGroupExecute(); });
    connect(cmdRemAllGroups, &QPushButton::clicked, this, [this] { actRemoveAllGroupsExecute(); });
    for (TVuskListBox* list : {lstScadaGroups, lstSelScadaGroups}) {
        // Mouse events of a scrolling list go to its viewport, so eventFilter has to be installed
        // there and not on the list.
        list->viewport()->installEventFilter(this);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
    }
    // The offered list ignores where an item is dropped, since a returned group is simply
    // appended; the chosen list passes the point on, because there the user sets the order.
    lstScadaGroups->OnDragOver = [this](QObject* source, const QPoint&) { return lstScadaGroupsDragOver(source); };
    lstScadaGroups->OnDragDrop = [this](QObject* source, const QPoint&) { lstScadaGroupsDragDrop(source); };
    lstSelScadaGroups->OnDragOver = [this](QObject* source, const QPoint& at) { return lstSelScadaGroupsDragOver(source, at); };
    lstSelScadaGroups->OnDragDrop = [this](QObject* source, const QPoint& at) { lstSelScadaGroupsDragDrop(source, at); };
    connect(lstScadaGroups, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Picker->TntPopupMenu1->popup(lstScadaGroups->mapToGlobal(at)); });
}

void TwizNewUserForm::BuildParametersSheet()
{
    lab15007 = AddLabel(tabParameters, "lab15007", 15007, {16, 8, 497, 25});
    lab15012 = AddLabel(tabParameters, "lab15012", 15012, {40, 31, 225, 16}, true);
    lab15013 = AddLabel(tabParameters, "lab15013", 15013, {304, 31, 225, 16}, true);
    ListBox2 = AddListFrame(tabParameters, "ListBox2", {38, 45, 229, 204});
    lstParameters = AddPickList(tabParameters, "lstParameters", {40, 47, 225, 179}, false);
    // Only this list needs the two hooks for headers: AddParametersAt keeps header rows out of
    // lstSelParameters.
    lstParameters->OnDrawItem = {this, &TwizNewUserForm::lstParametersDrawItem};
    lstParameters->OnCanFilter = {this, &TwizNewUserForm::lstParametersCanFilter};
    txtParameterSearch = AddSearchBox(tabParameters, "txtParameterSearch", {40, 227, 225, 21});
    cmdAddParameter = AddMoveButton(tabParameters, "cmdAddParameter", ">", {272, 70, 25, 25});
    cmdAddAllParameters = AddMoveButton(tabParameters, "cmdAddAllParameters", ">>", {272, 102, 25, 25});
    cmdRemParameter = AddMoveButton(tabParameters, "cmdRemParameter", "<", {272, 154, 25, 25});
    cmdRemAllParameters = AddMoveButton(tabParameters, "cmdRemAllParameters", "<<", {272, 186, 25, 25});
    lstSelParameters = AddPickList(tabParameters, "lstSelParameters", {304, 47, 225, 202}, true);
    connect(cmdAddParameter, &QPushButton::clicked, this, [this] { actAddParExecute(); });
    connect(cmdAddAllParameters, &QPushButton::clicked, this, [this] { actAddAllParExecute(); });
    connect(cmdRemParameter, &QPushButton::clicked, this, [this] { actRemoveParExecute(); });
    connect(cmdRemAllParameters, &QPushButton::clicked, this, [this] { actRemoveAllParExecute(); });
    for (TVuskListBox* list : {lstParameters, lstSelParameters})
        list->viewport()->installEventFilter(this);
    lstParameters->OnDragOver = [this](QObject* source, const QPoint&) { return lstParametersDragOver(source); };
    lstParameters->OnDragDrop = [this](QObject* source, const QPoint&) { lstParametersDragDrop(source); };
    lstSelParameters->OnDragOver = [this](QObject* source, const QPoint& at) { return lstSelParametersDragOver(source, at); };
    lstSelParameters->OnDragDrop = [this](QObject* source, const QPoint& at) { lstSelParametersDragDrop(source, at); };
}

// ---- messages ----

sys::LResult TwizNewUserForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam lParam)
{
    if (message == SetFormClientMessage) {
        Bind(reinterpret_cast<TVuskClient*>(wParam));
        return 1;
    }
    // Next is the one command this page acts on; the others are answered with 0 here and do not
    // reach the base class.
    if (message == wizard::CommandMessage) {
        if (wParam == wizard::NextCode)
            NextFromGroups();
        return 0;
    }
    // The form's ID travels in lParam, and the answer is 1 only when all groups and parameters
    // were stored.
    if (message == wizard::StoreFormMessage)
        return StoreChoice(static_cast<std::int32_t>(lParam)) ? 1 : 0;
    return TWizardPage::WndProc(message, wParam, lParam);
}

bool TwizNewUserForm::eventFilter(QObject* watched, QEvent* event)
{
    // A double click does what the matching single-arrow button does. Only the first list asks its
    // button; the other handlers do nothing when nothing is selected, and a header row is not
    // moved. The event then goes on to the base class, so the list still gets it.
    if (event->type() == QEvent::MouseButtonDblClick) {
        if (watched == lstScadaGroups->viewport() && cmdAddGroup->isEnabled())
            actAddScadaGroupExecute();
        else if (watched == lstSelScadaGroups->viewport())
            actRemoveGroupExecute();
        else if (watched == lstParameters->viewport())
            actAddParExecute();
        else if (watched == lstSelParameters->viewport())
            actRemoveParExecute();
    }
    return TWizardPage::eventFilter(watched, event);
}

// ---- binding and the groups step ----

void TwizNewUserForm::Bind(TVuskClient* session)
{
    Session = session;
    // The picker needs the session before FillTerminals, which it is asked for on the next line.
    Picker->Session = session;
    const int terminals = Picker->FillTerminals(lstTerminals);
    if (terminals == 0)
        return;
    // The layout is fitted before the terminal is taken, while the terminal list, though hidden,
    // still supplies the item.
    if (terminals == 1)
        FitGroupsToOneTerminal();
    // One terminal: its item is the first, which the picker takes without a remembered choice.
    Picker->TakeInitialTerminal(lstTerminals);
}

void TwizNewUserForm::FitGroupsToOneTerminal()
{
    lstTerminals->hide();
    // Several controls move relative to where they stand, so a second call would shift them again.
    // ListBox1 goes from 144 to 39 and grows from 177 to 215, which keeps it around the list at 40
    // and the search box at 42, both 209 wide.
    lab15010->move(lab15010->x() - 104, lab15010->y());
    lab15011->move(304, lab15011->y());
    txtScadaGroupsSearch->setGeometry(txtScadaGroupsSearch->x() - 104, txtScadaGroupsSearch->y(),
                                      txtScadaGroupsSearch->width() + 36, txtScadaGroupsSearch->height());
    ListBox1->setGeometry(ListBox1->x() - 105, ListBox1->y(), ListBox1->width() + 38, ListBox1->height());
    lstScadaGroups->setGeometry(40, lstScadaGroups->y(), 209, lstScadaGroups->height());
    lstSelScadaGroups->setGeometry(304, lstSelScadaGroups->y(), 209, lstSelScadaGroups->height());
    for (QPushButton* button : {cmdAddGroup, cmdAddAllGroups, cmdRemGroup, cmdRemAllGroups})
        button->move(264, button->y());
}

void TwizNewUserForm::lstTerminalsClick()
{
    Picker->TakeListTerminal(lstTerminals);
}

void TwizNewUserForm::FillGroups()
{
    OfferGroups(Picker->TerminalGroups());
}

void TwizNewUserForm::OfferGroups(const std::vector<TScadaGroupItem*>& terminalGroups)
{
    rtl::TStringList& items = lstScadaGroups->Items();
    items.BeginUpdate();
    items.Clear();
    // The search is taken off while the list is refilled and put back after EndUpdate, so it is
    // applied to the finished list.
    lstScadaGroups->SetFilterText(QString());
    std::vector<TScadaGroupItem*> groups;
    // A group with a parent is offered only while ShowChildComponents is on.
    for (TScadaGroupItem* group : terminalGroups)
        if (ShowChildComponents || group->ParentGroupID == 0)
            groups.push_back(group);
    // Ordered by IndexWord, then by ParListOffset: (2,5), (1,9), (2,3) becomes (1,9), (2,3),
    // (2,5). Groups equal in both keep the order in which the picker gave them.
    std::stable_sort(groups.begin(), groups.end(), [](const TScadaGroupItem* a, const TScadaGroupItem* b) {
        return a->IndexWord != b->IndexWord ? a->IndexWord < b->IndexWord : a->ParListOffset < b->ParListOffset;
    });
    // Kept in the order of the terminal, not of the captions.
    lstScadaGroups->SetSorted(false);
    // A group that is already chosen is not offered a second time. The test compares the object
    // and not the caption, so a different group with the same caption still appears.
    for (TScadaGroupItem* group : groups)
        if (Picker->Offered(group) && lstSelScadaGroups->Items().IndexOfObject(group) < 0)
            items.AddObject(group->GetCaption(), group);
    items.EndUpdate();
    lstScadaGroups->SetFilterText(Picker->FilterOf(txtScadaGroupsSearch));
    // Gives the list a current item, without which lstSelScadaGroupsDragOver refuses a drag from
    // it.
    if (items.Count() > 0)
        lstScadaGroups->SetItemIndex(0);
}

void TwizNewUserForm::AddGroupsAt(int position)
{
    // Groups have no headers, so every selected one may go. The buttons pass -1 to append; a drop
    // passes the line under the mouse.
    MoveSelected(*lstScadaGroups, *lstSelScadaGroups, position, [](int) { return true; });
}

void TwizNewUserForm::actAddScadaGroupExecute()
{
    AddGroupsAt(-1);
}

void TwizNewUserForm::actAddAllGroupsExecute()
{
    // Works on the search result: with a search active, the shown groups are the ones that get
    // selected here.
    SelectAllShown(lstScadaGroups);
    AddGroupsAt(-1);
}

void TwizNewUserForm::actRemoveGroupExecute()
{
    rtl::TStringList& from = lstSelScadaGroups->Items();
    rtl::TStringList& to = lstScadaGroups->Items();
    from.BeginUpdate();
    to.BeginUpdate();
    // MoveSelected does not fit here, because a removed group goes back to the offer only if it
    // belongs to the terminal on show. One that returns is appended, and stands in its sorted
    // place again after the next OfferGroups.
    std::vector<int> removed;
    for (int i = 0; i < from.Count(); ++i)
        if (lstSelScadaGroups->Selected(i)) {
            removed.push_back(i);
            // A group of another terminal leaves the choice; it is offered again with its terminal.
            const auto* group = static_cast<const TScadaGroupItem*>(from.Objects(i));
            if (group && group->Terminal == Picker->TerminalNumber())
                to.AddObject(from.Strings(i), from.Objects(i));
        }
    // From the back, so that the indexes still to be deleted do not shift.
    for (auto it = removed.rbegin(); it != removed.rend(); ++it)
        from.Delete(*it);
    to.EndUpdate();
    from.EndUpdate();
}

void TwizNewUserForm::actRemoveAllGroupsExecute()
{
    // Selects every chosen group and leaves the rest to the single removal, so the rule about
    // other terminals holds here too.
    for (int i = 0; i < lstSelScadaGroups->Items().Count(); ++i)
        lstSelScadaGroups->SetSelected(i, true);
    actRemoveGroupExecute();
}

void TwizNewUserForm::TntPopupMenu1Popup()
{
    mnuShowChildComponents->setVisible(Session && Session->GetAccessLevel() >= ChildLevel);
    mnuShowChildComponents->setChecked(ShowChildComponents);
}

void TwizNewUserForm::mnuShowChildComponentsClick()
{
    // The page's own flag is what counts; the tick in the menu is set from it the next time the
    // menu opens. Groups already chosen stay chosen, whichever way the flag goes.
    ShowChildComponents = !ShowChildComponents;
    FillGroups();
}

// ---- the parameters step ----

void TwizNewUserForm::NextFromGroups()
{
    // Next does nothing unless the groups sheet is the active one, which also covers a sheet that
    // has no page control.
    if (!tabGroups->PageControl() || tabGroups->PageControl()->ActiveSheet() != tabGroups)
        return;
    if (lstSelScadaGroups->Items().Count() == 0) {
        ShowMessageText(CoreText(NoGroupsTextID));
        return;
    }
    // The rows are built anew on each pass, so a user who goes back and presses Next again loses
    // the parameters chosen before. The old rows have to go first, as FillParameters only appends.
    ClearParameterRows();
    FillParameters();
    tabGroups->PageControl()->SetActiveSheet(tabParameters);
    txtParameterSearch->setFocus();
}

void TwizNewUserForm::ClearParameterRows()
{
    // Both lists point into `rows` without owning anything, so they are emptied first; the other
    // order would leave them with pointers to freed rows.
    lstParameters->Items().Clear();
    lstSelParameters->Items().Clear();
    rows.clear();
}

void TwizNewUserForm::FillParameters()
{
    rtl::TStringList& items = lstParameters->Items();
    items.BeginUpdate();
    const rtl::TStringList& chosen = lstSelScadaGroups->Items();
    // Each function and each definition gets one block, however many chosen groups share it. With
    // G1 of definition 7, G2 with a segment function and G3 of definition 7, the first pass lists
    // G2, the second lists G1 and skips G3.
    std::vector<std::uint32_t> seenFunctions;
    std::vector<std::uint32_t> seenDefinitions;
    // Runs on through both passes, so the rows of all blocks can be compared with one another.
    int order = 1;
    // Segment functions first, by their function word; then the groups by their definition.
    for (bool functions : {true, false})
        for (int i = 0; i < chosen.Count(); ++i) {
            auto* group = static_cast<TScadaGroupItem*>(chosen.Objects(i));
            // A group without a definition has no parameters to offer and is left out; the last
            // test sorts the others into one of the two passes.
            if (!group || !wizard::HasGroupDefinition(group) || (group->SegmentFunction() != 0) != functions)
                continue;
            if (functions) {
                if (std::find(seenFunctions.begin(), seenFunctions.end(), group->SegmentFunction()) != seenFunctions.end())
                    continue;
                seenFunctions.push_back(group->SegmentFunction());
            } else {
                if (std::find(seenDefinitions.begin(), seenDefinitions.end(), group->GroupDefID) != seenDefinitions.end())
                    continue;
                seenDefinitions.push_back(group->GroupDefID);
            }
            AppendRowsOf(group, order);
        }
    items.EndUpdate();
}

void TwizNewUserForm::AppendRowsOf(TScadaGroupItem* group, int& order)
{
    rtl::TStringList& items = lstParameters->Items();
    // The list gets the bare pointer and `rows` the ownership. Moving the unique_ptr does not move
    // the row itself, so the list's pointer stays good even when `rows` grows.
    auto header = std::make_unique<TParameterRow>();
    header->Order = order++;
    items.AddObject(wizard::GroupDefinitionName(group), header.get());
    rows.push_back(std::move(header));
    // The header stays even when no parameter follows it.
    if (!group->DefParameters)
        return;
    // Sorted in a copy, so the definition's own list keeps its order.
    std::vector<const TDefParameter*> parameters;
    for (int i = 0; i < group->DefParameters->Count(); ++i)
        parameters.push_back(group->DefParameters->Item(i));
    std::stable_sort(parameters.begin(), parameters.end(),
                     [](const TDefParameter* a, const TDefParameter* b) { return a->SortOrder < b->SortOrder; });
    for (const TDefParameter* parameter : parameters) {
        // Parameters the user may not read are skipped before they take a number. A header with
        // two readable parameters uses 1 to 3, and the next header gets 4.
        if (!Picker->CanRead(group, parameter))
            continue;
        auto row = std::make_unique<TParameterRow>();
        row->Order = order++;
        row->Parameter = parameter;
        row->GroupDefinition = group->GroupDefID;
        items.AddObject(const_cast<TDefParameter*>(parameter)->GetCaption(), row.get());
        rows.push_back(std::move(row));
    }
}

const TwizNewUserForm::TParameterRow* TwizNewUserForm::RowAt(const TVuskListBox* list, int index)
{
    // The cast holds for both parameter lists, because AppendRowsOf puts nothing but TParameterRow
    // objects into them and the moves carry those same objects across. The index must be that of
    // an item, not of a shown line.
    return static_cast<const TParameterRow*>(list->Items().Objects(index));
}

void TwizNewUserForm::AddParametersAt(int position)
{
    // Headers stay behind even when selected, so the block structure of the offered list survives.
    MoveSelected(*lstParameters, *lstSelParameters, position, [this](int i) { return RowAt(lstParameters, i)->Parameter != nullptr; });
}

void TwizNewUserForm::actAddParExecute()
{
    AddParametersAt(-1);
}

void TwizNewUserForm::actAddAllParExecute()
{
    // This selects header lines as well; AddParametersAt sorts them out.
    SelectAllShown(lstParameters);
    AddParametersAt(-1);
}

void TwizNewUserForm::ReturnParameter(int index)
{
    rtl::TStringList& from = lstSelParameters->Items();
    rtl::TStringList& to = lstParameters->Items();
    const TParameterRow* row = RowAt(lstSelParameters, index);
    // The offered rows stand in rising Order, and the place wanted is just behind the last smaller
    // one. With 1, 2, 4 and 5 in the list, row 3 goes in at index 2, between 2 and 4. This keeps
    // the list rising for the next return.
    int at = 0;
    for (int i = 0; i < to.Count(); ++i)
        if (RowAt(lstParameters, i)->Order < row->Order)
            at = i + 1;
    // Inserted before it is deleted, because text and object are still read from the chosen list.
    to.InsertObject(at, from.Strings(index), from.Objects(index));
    from.Delete(index);
}

void TwizNewUserForm::actRemoveParExecute()
{
    lstParameters->Items().BeginUpdate();
    lstSelParameters->Items().BeginUpdate();
    // Backwards, since ReturnParameter deletes the item at the index it is given and would shift
    // those after it.
    for (int i = lstSelParameters->Items().Count() - 1; i >= 0; --i)
        if (lstSelParameters->Selected(i))
            ReturnParameter(i);
    lstSelParameters->Items().EndUpdate();
    lstParameters->Items().EndUpdate();
}

void TwizNewUserForm::actRemoveAllParExecute()
{
    lstParameters->Items().BeginUpdate();
    lstSelParameters->Items().BeginUpdate();
    // Takes the parameters whether selected or not, and each finds its own old place, so the order
    // of the loop does not affect the result.
    for (int i = lstSelParameters->Items().Count() - 1; i >= 0; --i)
        ReturnParameter(i);
    lstSelParameters->Items().Clear();
    lstSelParameters->Items().EndUpdate();
    lstParameters->Items().EndUpdate();
}

void TwizNewUserForm::lstParametersDrawItem(QWidget*, int index, const rtl::TRect& rect, unsigned state)
{
    // Drawing counts the shown lines, RowAt counts items; while a search hides rows the two
    // differ, and a line without an item is left to the default drawing.
    const int item = lstParameters->ShownToItemIndex(index);
    ui::TCanvas* canvas = lstParameters->Canvas();
    if (canvas && item >= 0 && !RowAt(lstParameters, item)->Parameter) {
        // Set before DefaultDrawItem, which draws the line afterwards.
        canvas->Brush.Color = HeaderColour;
        canvas->Font.Color = rtl::clWhite;
    }
    lstParameters->DefaultDrawItem(index, rect, state);
}

// For a parameter `visible` keeps the value the list passed in; the index is checked before RowAt
// reads the item.
void TwizNewUserForm::lstParametersCanFilter(int index, bool& visible)
{
    // A search narrows the parameters and keeps their headers.
    if (index >= 0 && index < lstParameters->Items().Count() && !RowAt(lstParameters, index)->Parameter)
        visible = true;
}

void TwizNewUserForm::UpdateActions()
{
    if (!ownGroupsSheet || !ownParametersSheet)
        return; // freed with the host's page control
    // Runs whenever the program is idle, so no handler that changes a list or a selection has to
    // update the buttons itself.
    cmdAddGroup->setEnabled(AnySelected(lstScadaGroups));
    cmdRemGroup->setEnabled(AnySelected(lstSelScadaGroups));
    cmdAddAllGroups->setEnabled(lstScadaGroups->Items().Count() > 0);
    cmdRemAllGroups->setEnabled(lstSelScadaGroups->Items().Count() > 0);
    bool parameterSelected = false;
    bool parameterOffered = false;
    // Headers can be selected too but cannot be moved, so AnySelected and a plain count would
    // enable the buttons for nothing; only rows with a parameter count here.
    for (int i = 0; i < lstParameters->Items().Count(); ++i)
        if (RowAt(lstParameters, i)->Parameter) {
            parameterOffered = true;
            parameterSelected = parameterSelected || lstParameters->Selected(i);
        }
    cmdAddParameter->setEnabled(parameterSelected);
    cmdAddAllParameters->setEnabled(parameterOffered);
    cmdRemParameter->setEnabled(AnySelected(lstSelParameters));
    cmdRemAllParameters->setEnabled(lstSelParameters->Items().Count() > 0);
}

// ---- dragging between the lists ----

void TwizNewUserForm::MoveCurrentTo(TWizardPickListBox* list, const QPoint& at)
{
    rtl::TStringList& items = list->Items();
    // A reorder moves the one current item, even though the list allows several to be selected.
    const int current = list->GetItemIndex();
    if (current < 0)
        return;
    int target = list->DropIndex(at);
    // A drop on no item means the end. The item is taken out before it is put back, so Count - 1
    // is the last place that then exists.
    if (target < 0)
        target = items.Count() - 1;
    if (target == current)
        return;
    // Text and object are kept aside, because the item is deleted before it is inserted again.
    const QString text = items.Strings(current);
    rtl::TObject* object = items.Objects(current);
    items.BeginUpdate();
    items.Delete(current);
    // The target is the final index in both directions. In A B C D, moving A to 2 gives B C A D,
    // and moving D to 1 gives A D B C.
    items.InsertObject(target, text, object);
    items.EndUpdate();
    // The moved item stays current, so it can be dragged on from its new place.
    list->SetItemIndex(target);
}

bool TwizNewUserForm::lstScadaGroupsDragOver(QObject* source)
{
    // Only chosen groups may be dropped here; the offered list cannot be reordered by hand.
    return source == lstSelScadaGroups;
}

void TwizNewUserForm::lstScadaGroupsDragDrop(QObject* source)
{
    if (source == lstSelScadaGroups)
        actRemoveGroupExecute();
}

// Above the list (over its border) a reorder has no place to go.
bool TwizNewUserForm::lstSelScadaGroupsDragOver(QObject* source, const QPoint& at)
{
    if (source == lstScadaGroups)
        return lstScadaGroups->GetItemIndex() >= 0;
    return source == lstSelScadaGroups && lstSelScadaGroups->GetItemIndex() >= 0 && at.y() >= 0;
}

void TwizNewUserForm::lstSelScadaGroupsDragDrop(QObject* source, const QPoint& at)
{
    // A drop from the other list moves all its selected groups to this place, or to the end if the
    // point gives no valid index; a drop from the list itself moves only the current one.
    if (source == lstScadaGroups)
        AddGroupsAt(lstSelScadaGroups->DropIndex(at));
    else if (source == lstSelScadaGroups)
        MoveCurrentTo(lstSelScadaGroups, at);
}

bool TwizNewUserForm::lstParametersDragOver(QObject* source)
{
    return source == lstSelParameters;
}

void TwizNewUserForm::lstParametersDragDrop(QObject* source)
{
    // The drop point is not needed, as each parameter returns to the place its Order gives.
    if (source == lstSelParameters)
        actRemoveParExecute();
}

bool TwizNewUserForm::lstSelParametersDragOver(QObject* source, const QPoint& at)
{
    // A drag of headers alone is accepted here as well, but the drop then moves nothing, because
    // AddParametersAt holds them back.
    return source == lstParameters || (source == lstSelParameters && at.y() >= 0);
}

void TwizNewUserForm::lstSelParametersDragDrop(QObject* source, const QPoint& at)
{
    if (source == lstParameters)
        AddParametersAt(lstSelParameters->DropIndex(at));
    else if (source == lstSelParameters)
        MoveCurrentTo(lstSelParameters, at);
}

// ---- storing ----

bool TwizNewUserForm::StoreChoice(std::int32_t formID)
{
    // Without a stored form there is nothing to attach the rows to; this case returns false
    // without a message from here.
    const TFormsRecord* form = wizard::StoredForm(Session, formID);
    if (!form)
        return false;
    // Copied before anything is stored, so the message at the end does not have to go back to the
    // form's record.
    const QString caption = form->Caption;
    // Both results are taken before they are combined, so the parameters are still stored when
    // some of the groups were not.
    const bool groupsStored = StoreGroups(formID);
    const bool parametersStored = StoreParameters(formID);
    if (groupsStored && parametersStored)
        return true;
    wizard::ShowRowsLost(caption);
    return false;
}

bool TwizNewUserForm::StoreGroups(std::int32_t formID)
{
    TGroupsPerFormList list(Session, false, static_cast<std::uint32_t>(formID));
    QFont bold = WizardPages->font();
    bold.setBold(true);
    // Column widths are measured in the bold form of the page control's font.
    const QFontMetrics measure(bold);
    bool stored = true;
    list.BeginBatch();
    const rtl::TStringList& chosen = lstSelScadaGroups->Items();
    for (int i = 0; i < chosen.Count(); ++i) {
        const auto* group = static_cast<const TScadaGroupItem*>(chosen.Objects(i));
        auto record = std::make_unique<TGroupPerFormRecord>();
        record->FormID = static_cast<std::uint32_t>(formID);
        record->ScadaGroupID = group->GroupID();
        record->TerminalID = static_cast<std::int32_t>(group->Terminal);
        // The order in the chosen list becomes the order in the form, counted from 1.
        record->SortIndex = static_cast<std::uint16_t>(i + 1);
        // A caption of 32 pixels gets the minimum of 50, one of 120 keeps its 120.
        record->Width = static_cast<std::uint16_t>(std::max(NarrowestColumn, measure.horizontalAdvance(group->GetCaption())));
        // Whether the list took the record is seen from its count. If it grew, ownership passes to
        // it; if not, the unique_ptr frees the record and the result turns false, while the loop
        // goes on with the other groups.
        const int before = list.Count();
        list.AddRecord(record.get());
        if (list.Count() > before)
            record.release(); // the list holds it now
        else
            stored = false;
    }
    // CommitBatch stands first so that it runs even after a refused record; the other way round
    // the && would skip it and the accepted ones would not be committed.
    return list.CommitBatch() && stored;
}

bool TwizNewUserForm::StoreParameters(std::int32_t formID)
{
    TParsPerFormList list(Session, false, static_cast<std::uint32_t>(formID));
    bool stored = true;
    list.BeginBatch();
    const rtl::TStringList& chosen = lstSelParameters->Items();
    // A counter of its own rather than the loop index, so that a skipped row leaves no gap in the
    // numbering.
    std::uint16_t sortIndex = 0;
    for (int j = 0; j < chosen.Count(); ++j) {
        const TParameterRow* row = RowAt(lstSelParameters, j);
        if (!row->Parameter)
            continue;
        auto record = std::make_unique<TParPerFormRecord>();
        record->FormID = static_cast<std::uint16_t>(formID);
        // This receives the group definition, not the ID of a chosen group, because FillParameters
        // offers a definition's parameters once for all the groups that share it.
        record->SetScadaGroupID(row->GroupDefinition);
        record->ParID = row->Parameter->ParID;
        record->SortIndex = ++sortIndex;
        // The same handover as in StoreGroups: a count that has not grown means the record still
        // belongs to this loop.
        const int before = list.Count();
        list.AddRecord(record.get());
        if (list.Count() > before)
            record.release();
        else
            stored = false;
    }
    return list.CommitBatch() && stored;
}
