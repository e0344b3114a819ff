/*
 * Runs the terminal choice, the search boxes and the kernel component switch that wizard pages
 * share, and supplies helpers for naming, ordering and building their lists. A page fills its
 * terminal list first and then takes the initial terminal; each later change of terminal or switch
 * ends in the page's refill callback, which can read the new state through TerminalGroups and
 * Offered. The search boxes work apart from this, passing typed text straight to their list's
 * filter.
 */
#include "reports/wizards/WizardPicker.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/FormsList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/VuskButton.h"
#include "foundation/DefinitionsViews.h"
#include "foundation/GlobalDataList.h"
#include "localdb/DefAppGroup.h"
#include "localdb/DefGroup.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/Variant.h"
#include "sessionui/OwnerDrawBox.h"
#include "sessionui/TerminalDrawing.h"
#include "sessionui/TerminalListBox.h"

#include <QEvent>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr std::int32_t PlaceholderTextID = 202;
constexpr std::int32_t KernelLevel = 30;
const QString KernelSetting = QStringLiteral("ShowKernelComponents");
const QString LastTerminalValue = QStringLiteral("LastTerminal");

void SetTextColour(QLineEdit* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, colour);
    box->setPalette(palette);
}

// Drops the low 24 bits and tests what is left: 0x01000007 gives 1 and matches, 0x00000007 gives 0
// and does not.
bool IsKernelComponent(const TScadaGroupItem* group)
{
    return (group->IndexWord >> 24) == 1;
}

// The cast is unchecked, so the list may hold nothing but TExBaseDevice objects. An index outside
// the list gives null.
TExBaseDevice* EntryOf(const TTerminalListBox* list, int index)
{
    return index < 0 || index >= list->Count() ? nullptr : static_cast<TExBaseDevice*>(list->Object(index));
}

} // namespace

QColor WizardTypingColour()
{
    return QColor(40, 40, 33);
}

TWizardPicker::TWizardPicker(QWidget* page, std::function<void()> refill) : QObject(page), refill(std::move(refill))
{
    bool shown = false;
    // A setting that cannot be read counts as off, whatever is in the variable.
    ShowKernelComponents = GetGlobalBool(KernelSetting, shown) && shown;
    TntPopupMenu1 = new QMenu(page);
    TntPopupMenu1->setObjectName(QStringLiteral("TntPopupMenu1"));
    mnuShowKernelComponents = TntPopupMenu1->addAction(QString());
    mnuShowKernelComponents->setObjectName(QStringLiteral("mnuShowKernelComponents"));
    mnuShowKernelComponents->setProperty("Tag", 4005);
    mnuShowKernelComponents->setCheckable(true);
    if (VuskCore)
        mnuShowKernelComponents->setText(VuskCore->GetText(4005));
    connect(TntPopupMenu1, &QMenu::aboutToShow, this, [this] { TntPopupMenu1Popup(); });
    connect(mnuShowKernelComponents, &QAction::triggered, this, [this] { mnuShowKernelComponentsClick(); });
}

// Gives back the reference TakeTerminal added.
TWizardPicker::~TWizardPicker()
{
    if (Terminal)
        Terminal->Release();
}

// ---- terminals ----

int TWizardPicker::FillTerminals(TTerminalListBox* list) const
{
    if (Session && Session->Terminals)
        FillTerminalControl(*Session->Terminals, *list, ResourceGlyphs());
    return list->Items().Count();
}

// Needs a filled list and does nothing on an empty one. The first entry is the fallback; the
// remembered terminal is looked up only when there is a choice of two or more, and it wins only if
// the list holds that same object. It goes through TakeTerminal rather than SetTerminal, so the
// remembered value is not written again.
void TWizardPicker::TakeInitialTerminal(TTerminalListBox* list)
{
    if (list->Items().Count() == 0)
        return;
    int index = 0;
    std::int32_t last = 0;
    if (list->Items().Count() > 1 && Session && Session->GetSessionInt(LastTerminalValue, last) && Session->Terminals)
        if (TExBaseDevice* remembered = Session->Terminals->FindAllowedByID(static_cast<std::uint32_t>(last)))
            for (int i = 0; i < list->Items().Count(); ++i)
                if (EntryOf(list, i) == remembered)
                    index = i;
    list->SetItemIndex(index);
    TakeTerminal(EntryOf(list, index));
}

// Picking the current terminal again stops here, so it neither stores the number nor refills the
// lists. A new one is remembered in the session for the next TakeInitialTerminal.
void TWizardPicker::SetTerminal(TExBaseDevice* entry)
{
    if (!entry || entry == Terminal)
        return;
    if (Session && entry->GetData())
        Session->SetSessionValue(LastTerminalValue, rtl::Variant(static_cast<std::int32_t>(entry->GetData()->GetTerminalID())));
    TakeTerminal(entry);
}

void TWizardPicker::TakeListTerminal(const TTerminalListBox* list)
{
    if (const int index = list->GetItemIndex(); index >= 0)
        SetTerminal(static_cast<TExBaseDevice*>(list->Object(index)));
}

// Terminal holds one counted reference, exchanged here. The refill comes last because the page
// reads the groups of the new terminal in it.
void TWizardPicker::TakeTerminal(TExBaseDevice* entry)
{
    if (Terminal)
        Terminal->Release();
    Terminal = entry;
    if (Terminal)
        Terminal->AddRef();
    if (refill)
        refill();
}

// 0 stands for no terminal, or for one without data.
std::uint16_t TWizardPicker::TerminalNumber() const
{
    return Terminal && Terminal->GetData() ? Terminal->GetData()->GetTerminalID() : 0;
}

// Keeps the order of the terminal's list and skips empty entries. The result holds plain pointers
// and takes no reference to the groups.
std::vector<TScadaGroupItem*> TWizardPicker::TerminalGroups() const
{
    std::vector<TScadaGroupItem*> groups;
    if (!Terminal || !Session || !Session->ParametersClient)
        return groups;
    TScadaGroupsList* list = Session->ParametersClient->GetTerminalGroups(TerminalNumber());
    for (int i = 0; list && i < list->Count(); ++i)
        if (TScadaGroupItem* group = list->GetGroup(i))
            groups.push_back(group);
    return groups;
}

// Kind 1 passes by itself and other kinds need ShowAllComponents; parameter definitions are
// required in both cases. A kernel component must also have its own switch on, so one of kind 2
// needs both switches.
bool TWizardPicker::Offered(const TScadaGroupItem* group) const
{
    return group && (group->Kind == 1 || ShowAllComponents) && group->DefParameters && (!IsKernelComponent(group) || ShowKernelComponents);
}

bool TWizardPicker::CanRead(TScadaGroupItem* group, const TDefParameter* parameter) const
{
    return Session && group && parameter && Session->CanReadPar(group, parameter);
}

// ---- search boxes ----

void TWizardPicker::AttachSearch(QLineEdit* box, TVuskListBox* list)
{
    box->setText(Placeholder());
    box->installEventFilter(this);
    // The list is captured as a plain pointer, so it must live as long as the box can report
    // changes.
    connect(box, &QLineEdit::textChanged, this, [this, box, list] { SearchChange(box, list); });
}

QString TWizardPicker::Placeholder() const
{
    return VuskCore ? VuskCore->GetText(PlaceholderTextID) : QString();
}

// Recognised by text alone, ignoring case, so a user who types the placeholder's words gets no
// filter from them.
bool TWizardPicker::ShowsPlaceholder(const QLineEdit* box) const
{
    return box->text().compare(Placeholder(), Qt::CaseInsensitive) == 0;
}

QString TWizardPicker::FilterOf(const QLineEdit* box) const
{
    return ShowsPlaceholder(box) ? QString() : box->text();
}

void TWizardPicker::SearchEnter(QLineEdit* box)
{
    if (!ShowsPlaceholder(box))
        return;
    // Clearing also fires textChanged, which takes the empty text through SearchChange.
    box->clear();
    SetTextColour(box, WizardTypingColour());
}

// Typed text stays when the focus leaves, and its filter with it; only an empty box gets the
// placeholder back.
void TWizardPicker::SearchExit(QLineEdit* box)
{
    if (!box->text().isEmpty())
        return;
    box->setText(Placeholder());
    SetTextColour(box, QColor(0xC0, 0xC0, 0xC0)); // silver
}

// Placeholder text is skipped here, otherwise putting it back in SearchExit would filter the list
// by its words.
void TWizardPicker::SearchChange(QLineEdit* box, TVuskListBox* list)
{
    if (!ShowsPlaceholder(box))
        list->SetFilterText(box->text());
}

bool TWizardPicker::eventFilter(QObject* watched, QEvent* event)
{
    if (auto* box = qobject_cast<QLineEdit*>(watched)) {
        if (event->type() == QEvent::FocusIn)
            SearchEnter(box);
        else if (event->type() == QEvent::FocusOut)
            SearchExit(box);
    }
    // The base answer lets the event go on, so the box still handles its own focus change.
    return QObject::eventFilter(watched, event);
}

// ---- the kernel switch ----

void TWizardPicker::TntPopupMenu1Popup()
{
    // Worked out at each opening, so the entry follows the session's current access level; without
    // a session it is disabled.
    mnuShowKernelComponents->setEnabled(Session && Session->GetAccessLevel() >= KernelLevel);
    mnuShowKernelComponents->setChecked(ShowKernelComponents);
}

// The field decides and the check mark follows it. Setting the mark does not emit triggered, so
// this does not call itself again. The setting is stored before the refill.
void TWizardPicker::mnuShowKernelComponentsClick()
{
    ShowKernelComponents = !ShowKernelComponents;
    SetGlobalValue(KernelSetting, rtl::Variant(ShowKernelComponents));
    mnuShowKernelComponents->setChecked(ShowKernelComponents);
    if (refill)
        refill();
}

bool wizard::HasGroupDefinition(const TScadaGroupItem* group)
{
    return group->AppGroup || (group->DefParameters && group->DefParameters->Count() > 0);
}

// Tries the application's definition, then the group of the first parameter, then the group's own
// caption. An empty caption is passed over only in the second case; the application's definition
// is used as it stands.
QString wizard::GroupDefinitionName(const TScadaGroupItem* group)
{
    if (const auto* definition = dynamic_cast<const TDefAppGroup*>(group->AppGroup))
        return definition->Caption;
    // A group its application does not list still has the definition its parameters belong to.
    if (group->DefParameters && group->DefParameters->Count() > 0)
        if (const TDefGroup* definition = group->DefParameters->Item(0)->Group; definition && !definition->Caption.isEmpty())
            return definition->Caption;
    return group->GetCaption();
}

// Equal sort orders are settled by number compared as decimal text, not by value: 10 comes before
// 9 because "1" sorts before "9".
bool wizard::ParameterBefore(const TDefParameter* a, const TDefParameter* b)
{
    if (a->SortOrder != b->SortOrder)
        return a->SortOrder < b->SortOrder;
    return QString::number(a->PN) < QString::number(b->PN);
}

TVuskButton* wizard::AddFlatButton(QWidget* sheet, const char* name, const QString& caption, const QRect& bounds)
{
    auto* button = new TVuskButton(sheet);
    button->setObjectName(QString::fromLatin1(name));
    button->SetCaption(caption);
    button->setGeometry(bounds);
    QFont bold = button->font();
    bold.setBold(true);
    button->setFont(bold);
    return button;
}

TTerminalListBox* wizard::AddTerminalList(QWidget* sheet, const QRect& bounds, std::function<void()> click)
{
    auto* list = new TTerminalListBox(sheet);
    list->setObjectName(QStringLiteral("lstTerminals"));
    list->setGeometry(bounds);
    list->setFrameShape(QFrame::NoFrame);
    list->SetItemHeight(48);
    list->OnClick = std::move(click);
    return list;
}

// Returns null after showing the error box, so callers must stop there. A missing session or table
// ends the same way as an unknown id.
TFormsRecord* wizard::StoredForm(TVuskClient* session, std::int32_t formID)
{
    TFormsList* forms = session && session->Tables ? session->Tables->Forms.get() : nullptr;
    TFormsRecord* form = forms ? forms->FindByID(formID) : nullptr;
    // No row can belong to a form the server does not list.
    if (!form)
        ShowErrorBox(CoreText(FormMissingTextID));
    return form;
}

void wizard::ShowRowsLost(const QString& formCaption)
{
    // Each %s in the text is replaced by the caption, not just the first.
    ShowErrorBox(CoreText(RowsLostTextID).replace(QStringLiteral("%s"), formCaption));
}
