#include "tests/support/TestViews.h"
#include "tests/support/FixtureViews.h"

#include "app/core/ViewDescriptions.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/VuskCore.h"
#include "client/NodesList.h"
#include "client/SessionUnitServices.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr std::uint8_t LanguageChangedCode = 1;
constexpr unsigned WM_VIEW_RECORD = sys::WM_APP + 505;
constexpr unsigned WM_VIEW_MADE = sys::WM_APP + 532;
// A wizard page is handed the stored record it edits (word 0) or told to make a new one (1).
constexpr unsigned WM_WIZARD_PAGE = sys::WM_APP + 414;
constexpr sys::WParam EditRecord = 0;
// A wizard host asks its page whether it may finish; a test page never may.
constexpr unsigned WM_PAGE_SELECTION = sys::WM_APP + 402;
constexpr sys::WParam FinishCode = 7;
constexpr sys::LResult PageCannotFinish = -1;

// Empty when there is no core yet or the id is 0, so a view can be built without a text table.
QString Text(std::int32_t id)
{
    return VuskCore && id != 0 ? VuskCore->GetText(id) : QString();
}

QString CaptionOf(std::int32_t id)
{
    const TViewerObjectDef* entry = FindViewerObjectDef(id);
    return entry ? Text(entry->CaptionTextID) : QString();
}

// The factories capture the id and look the caption up when the view is made, not when it is
// registered, so it comes in the language of that moment.
TViewClass TestClass(std::int32_t id, TViewKind kind)
{
    switch (kind) {
    case TViewKind::Form:
        return {[id](QObject* owner) -> QObject* { return new TTestForm(owner, id, CaptionOf(id)); }, true};
    case TViewKind::Frame:
        return {[id](QObject* owner) -> QObject* { return new TTestFrame(owner, id, CaptionOf(id)); }, false};
    case TViewKind::Component:
        return {[](QObject* owner) -> QObject* { return new QObject(owner); }, false};
    }
    return {};
}

// A test application does nothing when run.
class TTestApplication : public IViewerSingleton {
public:
    void Execute(TVuskClient*) override {}
};

// A test widget joins its owner as Qt parent when the owner is a widget.
QWidget* ParentWidgetOf(QObject* owner)
{
    return qobject_cast<QWidget*>(owner);
}

// The caption label goes back through the reference because its text changes later; the view, as
// Qt parent, frees both labels.
void AddTexts(QWidget* view, const QString& caption, QLabel*& captionLabel)
{
    auto* layout = new QVBoxLayout(view);
    captionLabel = new QLabel(caption, view);
    QFont bold = captionLabel->font();
    bold.setBold(true);
    captionLabel->setFont(bold);
    layout->addWidget(captionLabel);
    layout->addWidget(new QLabel(TestViewText(), view));
    layout->addStretch();
}

// Answers the view query with the view's id and its menu-bar entry shown.
sys::LResult AnswerQuery(sys::WParam wParam, std::int32_t viewId)
{
    // The word carries the address of the caller's info, which is filled in place; 1 says it was
    // filled, 0 that there was none.
    auto* info = reinterpret_cast<TViewQueryInfo*>(wParam);
    if (!info)
        return 0;
    info->ViewID = viewId;
    info->ShowMenuBarItem = true;
    return 1;
}

} // namespace

TTestForm::TTestForm(QObject* owner, std::int32_t viewId, const QString& caption)
    : QWidget(nullptr), viewId(viewId),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    setWindowTitle(caption);
    setAttribute(Qt::WA_DeleteOnClose);
    AddTexts(this, caption, captionLabel);
    if (IMainWindowLink* link = MainWindowLink())
        link->AddMdiChild(this);
    else if (QWidget* parent = ParentWidgetOf(owner))
        setParent(parent, Qt::Window);
    // Without a Qt parent nobody would delete the form along with its owner. The form is the
    // connection's context, so closing it first drops the connection and it is not deleted twice.
    if (owner && !parentWidget())
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    SubscribeEvent(1, &TTestForm::OnCoreEvent, this);
}

TTestForm::~TTestForm()
{
    // The subscription holds a bare pointer to this form, so it must end before the form does.
    UnsubscribeEvents(this);
}

void TTestForm::OnCoreEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                   std::intptr_t)
{
    if (channel != 1 || code != LanguageChangedCode)
        return;
    auto* form = static_cast<TTestForm*>(data);
    const QString caption = CaptionOf(form->viewId);
    form->setWindowTitle(caption);
    form->captionLabel->setText(caption);
}

sys::LResult TTestForm::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    if (message == WM_VIEW_QUERY)
        return AnswerQuery(wParam, viewId);
    return 0;
}

TTestFrame::TTestFrame(QObject* owner, std::int32_t viewId, const QString& caption)
    : QFrame(ParentWidgetOf(owner)), viewId(viewId),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) -> sys::LResult {
          if (m == WM_PAGE_SELECTION && w == FinishCode)
              return PageCannotFinish;
          // Handed its record, a test view is made at once: its desktop panel may end the opening.
          if (m == WM_VIEW_RECORD)
              SendFormMessage(parent(), WM_VIEW_MADE, reinterpret_cast<sys::WParam>(this), 0);
          // Word 1, a new record, or a null address leaves the caption in place.
          if (m == WM_WIZARD_PAGE && w == EditRecord && l != 0)
              ShowRecordName(*reinterpret_cast<const TNodeRecord*>(l));
          // Inside this lambda a plain viewId would name the constructor's parameter, which is not
          // captured; this-> picks the member.
          return m == WM_VIEW_QUERY ? AnswerQuery(w, this->viewId) : 0;
      })
{
    if (!parent() && owner)
        QObject::connect(owner, &QObject::destroyed, this, [this] { delete this; });
    AddTexts(this, caption, captionLabel);
}

void TTestFrame::ShowRecordName(const TNodeRecord& record)
{
    // The test sees which definition the page was handed.
    captionLabel->setText(record.Name);
    // A frame that is its own window has no host to retitle.
    if (QWidget* host = window(); host && host != this)
        host->setWindowTitle(record.Name);
}

QString TestViewText()
{
    return QStringLiteral("Test view");
}

void RegisterTestViews()
{
    // The descriptions come first: the loops below look entries up and give a test class just to
    // those without one, so a view registered earlier keeps its own.
    RegisterViewDescriptions();
    for (const TDescribedView& view : DescribedViews()) {
        TViewerObjectDef* entry = FindViewerObjectDef(view.ID);
        if (!entry || !entry->ViewClass)
            RegisterViewerObject(view.ID, TestClass(view.ID, view.Kind));
    }
    for (const std::int32_t id : DescribedApplications()) {
        // Singletons are looked up at their id plus the offset but registered under the plain id.
        const TViewerObjectDef* entry = FindViewerObjectDef(id + SingletonIdOffset);
        if (!entry || !entry->SingletonClass)
            RegisterViewerSingleton(id, [] { return std::make_unique<TTestApplication>(); });
    }
}

void RegisterFixtureViews()
{
    RegisterTestViews();
}
