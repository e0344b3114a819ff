#include "app/core/ViewPlaceholders.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr std::int32_t NotBuiltTextID = 99001;
// Compared with the event code on channel 1 only; OnCoreEvent ignores other codes.
constexpr std::uint8_t LanguageChangedCode = 1;
// The same number as WM_VIEW_OPEN_RECORD. Only its arrival matters here: the record itself is not
// read.
constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr unsigned WM_VIEW_MADE = sys::WM_APP + 532;
// A wizard page is handed the stored record it edits (word 0) or told to make a new one (1).
constexpr unsigned WM_WIZARD_PAGE = sys::WM_APP + 414;
constexpr sys::WParam EditRecord = 0;
// A wizard host asks its page whether it may finish; a page not built never may.
constexpr unsigned WM_PAGE_SELECTION = sys::WM_APP + 402;
constexpr sys::WParam FinishCode = 7;
constexpr sys::LResult PageCannotFinish = -1;

enum class TKind { Form, Frame, Component };

// One row of KnownViews. A row may stop early, and the fields left out keep their defaults: row 11
// gives just id and kind, so its caption text id is 0 and its caption stays empty.
struct TViewDescription {
    std::int32_t ID;
    TKind Kind;
    std::int32_t CaptionTextID = 0;
    const char* Glyph = "";
    std::int32_t TreeImageIndex = 0;
    std::int32_t WizardNameTextID = 0;
    std::int32_t WizardHintTextID = 0;
    const char* WizardGlyph = "";
    bool WizardPage = false;
};

// A row needs a wizard glyph to appear in WizardListLines: 103, 201, 202 and 204 have one, while
// 200 has a hint text but no glyph and is left out. Keep ids below SingletonIdOffset (20000),
// because singletons are stored in the same list from there on.
const TViewDescription KnownViews[] = {
    {5, TKind::Form, 1800},
    {11, TKind::Frame},
    {17, TKind::Form},
    {18, TKind::Form, 1500, "MENUGLYPH_SETUP"},
    {21, TKind::Form, 1103, "MENUGLYPH_ALARMS"},
    {22, TKind::Form, 1209, "MENUGLYPH_DATABASE"},
    {24, TKind::Form, 3200, "MENUGLYPH_USERS"},
    {25, TKind::Form, 1105, "MENUGLYPH_CHATMESSAGES"},
    {40, TKind::Frame},
    {103, TKind::Form, 3000, "MENUGLYPH_DESKTOP", 440, 3008, 3001, "TREEVIEW_DESKTOP"},
    {110, TKind::Frame},
    {111, TKind::Frame},
    {112, TKind::Frame},
    {114, TKind::Frame},
    {115, TKind::Frame},
    {116, TKind::Frame},
    {200, TKind::Frame, 3000, "MENUGLYPH_DESKTOP", 0, 0, 3001},
    {201, TKind::Frame, 2200, "", 220, 14100, 14101, "FORM_GRAPH", true},
    {202, TKind::Frame, 2400, "", 200, 14050, 14051, "TREEVIEW_TABLE", true},
    {203, TKind::Frame, 1103},
    {204, TKind::Frame, 11006, "", 420, 2601, 15042, "FORM_VISUAL"},
    {205, TKind::Frame},
    {207, TKind::Frame, 2400},
    {2004, TKind::Component},
    {2006, TKind::Component},
    {2008, TKind::Component},
    {2009, TKind::Component},
    {2010, TKind::Component},
    {2013, TKind::Component},
    {2017, TKind::Component},
    {2032, TKind::Component},
    {2035, TKind::Component},
    {2041, TKind::Component},
    {10000, TKind::Frame, 2403},
    {10002, TKind::Frame, 2407},
    {10010, TKind::Frame, 2228},
};

// ID is the plain number without SingletonIdOffset. Name is the literal window title, not a text
// id.
struct TSingletonDescription {
    std::int32_t ID;
    const char* Name;
};

const TSingletonDescription KnownSingletons[] = {
    {1, "Climate-chamber application"}, {2, "Holiday application"}, {100, "Alarm application"},
    {101, "Graph application"},         {102, "Floor-map application"},
};

// Gives an empty text for id 0 and while no core exists, so callers need no check of their own.
QString Text(std::int32_t id)
{
    return VuskCore && id != 0 ? VuskCore->GetText(id) : QString();
}

QString CaptionOf(std::int32_t id)
{
    const TViewerObjectDef* entry = FindViewerObjectDef(id);
    return entry ? Text(entry->CaptionTextID) : QString();
}

// The factories capture only the id and call CaptionOf when they run, so a view made after a
// change of language gets the new caption. A component has nothing to show and becomes a bare
// QObject owned by its owner.
TViewClass PlaceholderClass(std::int32_t id, TKind kind)
{
    switch (kind) {
    case TKind::Form:
        return {[id](QObject* owner) -> QObject* { return new TPlaceholderForm(owner, id, CaptionOf(id)); }, true,
                true};
    case TKind::Frame:
        return {[id](QObject* owner) -> QObject* { return new TPlaceholderFrame(owner, id, CaptionOf(id)); }, false,
                true};
    case TKind::Component:
        return {[](QObject* owner) -> QObject* { return new QObject(owner); }, false, true};
    }
    return {};
}

// A stand-in widget joins its owner as Qt parent when the owner is a widget.
QWidget* ParentWidgetOf(QObject* owner)
{
    return qobject_cast<QWidget*>(owner);
}

// Hands both labels back through the reference parameters, since the form must set their texts
// again later. The labels and the layout are children of the view and are deleted with it.
void AddTexts(QWidget* view, const QString& caption, QLabel*& captionLabel, QLabel*& notBuiltLabel)
{
    auto* layout = new QVBoxLayout(view);
    captionLabel = new QLabel(caption, view);
    QFont bold = captionLabel->font();
    bold.setBold(true);
    captionLabel->setFont(bold);
    notBuiltLabel = new QLabel(Text(NotBuiltTextID), view);
    layout->addWidget(captionLabel);
    layout->addWidget(notBuiltLabel);
    layout->addStretch();
}

// Answers the view query with the view's id and its menu-bar entry shown.
sys::LResult AnswerQuery(sys::WParam wParam, std::int32_t viewId)
{
    auto* info = reinterpret_cast<TViewQueryInfo*>(wParam);
    if (!info)
        return 0;
    // Only these two fields are filled; the others keep what the asker put there.
    info->ViewID = viewId;
    info->ShowMenuBarItem = true;
    return 1;
}

} // namespace

TPlaceholderForm::TPlaceholderForm(QObject* owner, std::int32_t viewId, const QString& caption)
    : QWidget(nullptr), viewId(viewId),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    AddTexts(this, caption, captionLabel, notBuiltLabel);
    // The main window's MDI area comes first. Without a main window link the form becomes a
    // separate window of its owner, when that owner is a widget.
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (QWidget* parent = ParentWidgetOf(owner))
        setParent(parent, Qt::Window);
    // With no parent widget Qt would not delete the form along with its owner, so the owner's
    // destroyed signal does it. Having the form as context drops the connection if the form is
    // closed first.
    if (owner && !parentWidget())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    // Comes after AddTexts because OnCoreEvent uses both labels without a null check.
    SubscribeEvent(1, &TPlaceholderForm::OnCoreEvent, this);
}

TPlaceholderForm::~TPlaceholderForm()
{
    // The subscription holds a raw pointer to this form, so it must end before the form is gone.
    UnsubscribeEvents(this);
}

void TPlaceholderForm::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t)
{
    if (channel != 1 || code != LanguageChangedCode)
        return;
    // The data pointer is the one given to SubscribeEvent, so it must be a TPlaceholderForm.
    auto* form = static_cast<TPlaceholderForm*>(data);
    const QString caption = CaptionOf(form->viewId);
    form->setWindowTitle(caption);
    form->captionLabel->setText(caption);
    form->notBuiltLabel->setText(Text(NotBuiltTextID));
}

sys::LResult TPlaceholderForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    if (message == WM_VIEW_QUERY)
        return AnswerQuery(wParam, viewId);
    return 0;
}

TPlaceholderFrame::TPlaceholderFrame(QObject* owner, std::int32_t viewId, const QString& caption)
    : QFrame(ParentWidgetOf(owner)), viewId(viewId),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
          // Tested before the other messages so that the refusal is returned at once; other words
          // of this message fall through and get 0.
          if (m == WM_PAGE_SELECTION && w == FinishCode)
              return PageCannotFinish;
          // Handed its record, a stand-in is made at once: its desktop panel may end the opening.
          if (m == WM_VIEW_RECORD)
              SendFormMessage(parent(), WM_VIEW_MADE, reinterpret_cast<sys::WParam>(this), 0);
          if (m == WM_WIZARD_PAGE && w == EditRecord && l != 0)
              ShowRecordName(*reinterpret_cast<const TNodeRecord*>(l));
          return m == WM_VIEW_QUERY ? AnswerQuery(w, this->viewId) : 0;
      })
{
    // A frame has no Qt parent when its owner is a plain QObject; its lifetime is then tied to the
    // owner by signal.
    if (!parent() && owner)
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    // Kept local: unlike the form, a frame does not follow a change of language, so only the
    // caption label is needed later.
    QLabel* notBuiltLabel = nullptr;
    AddTexts(this, caption, captionLabel, notBuiltLabel);
}

void TPlaceholderFrame::ShowRecordName(const TNodeRecord& record)
{
    // The operator sees which definition the page that is not built would have shown.
    captionLabel->setText(record.Name);
    // Retitles the window around the page. A frame that is itself the top-level window is left
    // alone.
    if (QWidget* host = window(); host && host != this)
        host->setWindowTitle(record.Name);
}

void TPlaceholderSingleton::Execute(TVuskClient* session)
{
    // Each call makes a new form, which deletes itself on closing. View id 0 is no row of
    // KnownViews, so the form is not mistaken for a known view when it answers a query.
    auto* form = new TPlaceholderForm(MainFormWidget(), 0, name);
    // The editor works on the server it was opened for, as a view is bound to its session.
    if (session)
        SetFormClient(session, &form->Messages());
    form->show();
}

void RegisterViewDescriptions()
{
    for (const TViewDescription& view : KnownViews) {
        // The reference stays good while later rows are added, because the list holds its entries
        // by pointer. ViewClass is not touched, so a class already registered survives.
        TViewerObjectDef& entry = GetDefinitionsList().FindOrAdd(view.ID);
        entry.CaptionTextID = view.CaptionTextID;
        entry.Glyph = QLatin1String(view.Glyph);
        entry.TreeImageIndex = view.TreeImageIndex;
        entry.WizardNameTextID = view.WizardNameTextID;
        entry.WizardHintTextID = view.WizardHintTextID;
        entry.WizardGlyph = QLatin1String(view.WizardGlyph);
        if (view.WizardPage)
            entry.WizardPage = PlaceholderClass(view.ID, TKind::Frame);
    }
}

void RegisterPlaceholderViews()
{
    for (const TViewDescription& view : KnownViews) {
        TViewerObjectDef* entry = FindViewerObjectDef(view.ID);
        // Must run after the real classes are registered: an id that already has one is skipped
        // here.
        if (!entry || !entry->ViewClass)
            RegisterViewerObject(view.ID, PlaceholderClass(view.ID, view.Kind));
    }
    for (const TSingletonDescription& singleton : KnownSingletons) {
        // The lookup needs the offset added by hand, while RegisterViewerSingleton adds it itself:
        // application 101 is looked up as 20101 but registered as 101.
        const TViewerObjectDef* entry = FindViewerObjectDef(singleton.ID + SingletonIdOffset);
        if (!entry || !entry->SingletonClass) {
            const QString name = QLatin1String(singleton.Name);
            RegisterViewerSingleton(singleton.ID, [name] { return std::make_unique<TPlaceholderSingleton>(name); });
        }
    }
}

// False for an unknown id, for an entry that has only its description, and for a class marked
// StandIn.
bool IsViewBuilt(std::int32_t viewId)
{
    const TViewerObjectDef* entry = FindViewerObjectDef(viewId);
    return entry && entry->ViewClass && !entry->ViewClass.StandIn;
}

void RegisterAllViews()
{
    RegisterViewDescriptions();
    RegisterPlaceholderViews();
}
