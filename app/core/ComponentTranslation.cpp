/*
 * Puts texts of the current language into components, choosing a translator function by the
 * component's Qt meta-object. Simple widgets carry one text id in a dynamic property, while bars,
 * grids and calendars keep ids of their own that their translators read. A tree walk applies this
 * to a root and everything below it, stopping at objects that translate themselves. Built-in and
 * added translators share one table, created on first use.
 */
#include "app/core/ComponentTranslation.h"

#include "app/core/VuskCore.h"
#include "app/core/UserSettings.h"
#include "controls/VuskButton.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskColumn.h"
#include "controls/VuskDrawGrid.h"
#include "controls/VuskSimpleMenu.h"
#include "controls/VuskStatusBar.h"
#include "controls/VuskToolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMetaClassInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <vector>

namespace {

struct Registration {
    const QMetaObject* MetaObject;
    TComponentTranslator Translator;
};

// Two ways to match a class. `Exact` serves only objects whose meta-object is that very one, so a
// subclass with its own Q_OBJECT is not covered by its base's entry. `WithDescendants` also serves
// subclasses.
struct TranslatorTable {
    QHash<const QMetaObject*, TComponentTranslator> Exact;
    std::vector<Registration> WithDescendants;

    const TComponentTranslator* Find(const QMetaObject* metaObject) const
    {
        if (const auto it = Exact.constFind(metaObject); it != Exact.constEnd())
            return &*it;
        // The order of the list matters: the first entry the class inherits from wins, even if a
        // later one is closer to it.
        for (const Registration& registration : WithDescendants)
            if (metaObject->inherits(registration.MetaObject))
                return &registration.Translator;
        return nullptr;
    }
};

// Sets a caption through `apply` when the component has a text id.
template <typename Widget>
TComponentTranslator ByTag(void (*apply)(Widget*, const QString&))
{
    // The cast is unchecked, so `Widget` must be the registered class or one of its bases. A
    // component without an id has tag 0 and keeps its caption.
    return [apply](QObject* component, const TVuskCore& core) {
        if (const std::int32_t tag = ComponentTag(component); tag > 0)
            apply(static_cast<Widget*>(component), core.GetText(tag));
    };
}

template <typename Widget>
void SetText(Widget* widget, const QString& text)
{
    widget->setText(text);
}

// A page of a tab control is a plain widget inside the control's stack; its caption is the tab.
void TranslateTabSheet(QObject* component, const TVuskCore& core)
{
    // Qt nests a page as tab widget, stack, page, so the tab control is the grandparent. Plain
    // widgets elsewhere fail one of the casts and are left alone.
    auto* page = static_cast<QWidget*>(component);
    auto* stack = qobject_cast<QStackedWidget*>(page->parentWidget());
    auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
    const std::int32_t tag = ComponentTag(component);
    if (tabs && tag > 0 && tabs->indexOf(page) >= 0)
        tabs->setTabText(tabs->indexOf(page), core.GetText(tag));
}

// The bars keep a text id per panel or button; 0 is none.
void TranslateStatusBar(QObject* component, const TVuskCore& core)
{
    TVuskStatusBarItems& panels = static_cast<TVuskStatusBar*>(component)->Panels();
    for (int i = 0; i < panels.Count(); ++i)
        if (TVuskStatusBarPanel* panel = panels.GetItem(i); panel->TextID != 0)
            panel->SetCaption(core.GetText(panel->TextID));
}

void TranslateToolbar(QObject* component, const TVuskCore& core)
{
    TVuskToolbarItems& buttons = static_cast<TVuskToolbar*>(component)->Buttons();
    for (int i = 0; i < buttons.Count(); ++i)
        if (TVuskToolbarItem* button = buttons.GetItem(i); button->TextID != 0)
            button->Caption = core.GetText(button->TextID);
}

void TranslateSimpleMenu(QObject* component, const TVuskCore& core)
{
    auto* menu = static_cast<TVuskSimpleMenu*>(component);
    if (menu->CaptionTextID != 0)
        menu->SetCaption(core.GetText(static_cast<std::int32_t>(menu->CaptionTextID)));
}

// The calendar names its days in the user's language whether or not it has a text id.
void TranslateCalendar(QObject* component, const TVuskCore& core)
{
    auto* calendar = static_cast<TVuskCalendar*>(component);
    if (calendar->TodayTextID != 0)
        calendar->SetTodayCaption(core.GetText(calendar->TodayTextID));
    // The locale comes from the user settings, not from the core passed in.
    calendar->SetLocaleID(static_cast<rtl::LCID>(CurrentUserSettings.LocaleID));
}

// The data grid's columns carry their text ids; a column without one keeps its caption.
void TranslateDrawGrid(QObject* component, const TVuskCore& core)
{
    TVuskGridColumns& columns = static_cast<TVuskDrawGrid*>(component)->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        if (TVuskColumn* column = columns.GetItem(i); column->TextID != 0)
            column->SetCaption(core.GetText(column->TextID));
}

TranslatorTable& Table()
{
    // Built once, on the first lookup or registration, so other units can add translators without
    // caring about start-up order.
    static TranslatorTable table = [] {
        TranslatorTable t;
        t.Exact.insert(&QAction::staticMetaObject, ByTag<QAction>(&SetText<QAction>));
        // The four button classes share one translator, because their `setText` is that of
        // QAbstractButton. Each still needs its own entry, since lookup here does not consider
        // base classes.
        t.Exact.insert(&QPushButton::staticMetaObject, ByTag<QAbstractButton>(&SetText<QAbstractButton>));
        t.Exact.insert(&QCheckBox::staticMetaObject, ByTag<QAbstractButton>(&SetText<QAbstractButton>));
        t.Exact.insert(&QRadioButton::staticMetaObject, ByTag<QAbstractButton>(&SetText<QAbstractButton>));
        t.Exact.insert(&QToolButton::staticMetaObject, ByTag<QAbstractButton>(&SetText<QAbstractButton>));
        t.Exact.insert(&QLabel::staticMetaObject, ByTag<QLabel>(&SetText<QLabel>));
        // The plus sign turns the captureless lambda into the plain function pointer that `ByTag`
        // takes.
        t.Exact.insert(&QMenu::staticMetaObject, ByTag<QMenu>(+[](QMenu* menu, const QString& text) {
                           menu->setTitle(text);
                       }));
        t.Exact.insert(&QGroupBox::staticMetaObject, ByTag<QGroupBox>(+[](QGroupBox* box, const QString& text) {
                           // A blank on each side keeps the frame line off the title: "Lamps"
                           // becomes " Lamps ".
                           box->setTitle(QLatin1Char(' ') + text + QLatin1Char(' '));
                       }));
        // Catches tab pages that are bare QWidgets; a page of a subclass with its own meta-object
        // needs its own registration.
        t.Exact.insert(&QWidget::staticMetaObject, &TranslateTabSheet);
        t.Exact.insert(&TVuskButton::staticMetaObject, ByTag<TVuskButton>(+[](TVuskButton* button, const QString& text) {
                           button->SetCaption(text);
                       }));
        t.Exact.insert(&TVuskStatusBar::staticMetaObject, &TranslateStatusBar);
        t.Exact.insert(&TVuskToolbar::staticMetaObject, &TranslateToolbar);
        t.Exact.insert(&TVuskCalendar::staticMetaObject, &TranslateCalendar);
        // Registered with descendants so that specialised menus and grids are translated like
        // their base class.
        t.WithDescendants.push_back({&TVuskSimpleMenu::staticMetaObject, &TranslateSimpleMenu});
        t.WithDescendants.push_back({&TVuskDrawGrid::staticMetaObject, &TranslateDrawGrid});
        return t;
    }();
    return table;
}

bool TranslatesItself(const QObject* object)
{
    const auto* widget = qobject_cast<const QWidget*>(object);
    // A separate window is left to its own translation. Menus are windows to Qt as well, but they
    // belong to the form that owns them and so are not skipped.
    if (widget && widget->isWindow() && !qobject_cast<const QMenu*>(widget))
        return true;
    const QMetaObject* metaObject = object->metaObject();
    // Other classes opt out with a Q_CLASSINFO entry of this name set to "true"; the lookup
    // includes base classes, so subclasses inherit the choice.
    const int index = metaObject->indexOfClassInfo("TranslatesItself");
    return index >= 0 && qstrcmp(metaObject->classInfo(index).value(), "true") == 0;
}

void TranslateChildren(QObject* parent, const TVuskCore& core)
{
    // A copy: a translator may add or remove children.
    const QObjectList children = parent->children();
    for (QObject* child : children) {
        // Skipping the object also skips everything below it.
        if (TranslatesItself(child))
            continue;
        TranslateOneComponent(child, core);
        TranslateChildren(child, core);
    }
}

} // namespace

// Registering a class again in the same way replaces its translator. The address of the
// meta-object is the key and is kept, so it must stay valid as long as the table, as a class's
// static one does.
void RegisterComponentTranslator(const QMetaObject& metaObject, bool withDescendants, TComponentTranslator translator)
{
    TranslatorTable& table = Table();
    if (!withDescendants) {
        table.Exact.insert(&metaObject, std::move(translator));
        return;
    }
    for (Registration& registration : table.WithDescendants)
        if (registration.MetaObject == &metaObject) {
            // Replacing in place keeps the entry's rank in the search.
            registration.Translator = std::move(translator);
            return;
        }
    // New entries go last, so one for a subclass of a class already listed is never reached; such
    // a class needs an exact registration.
    table.WithDescendants.push_back({&metaObject, std::move(translator)});
}

std::int32_t ComponentTag(const QObject* component)
{
    // A component that was never given the property yields 0, which counts as no text id.
    return component->property("Tag").toInt();
}

void SetComponentTag(QObject* component, std::int32_t textId)
{
    component->setProperty("Tag", textId);
}

void TranslateOneComponent(QObject* component, const TVuskCore& core)
{
    if (!component)
        return;
    // The pointer leads into the table, so a translator must not register others while it runs. A
    // class without a translator is simply left as it is.
    if (const TComponentTranslator* translator = Table().Find(component->metaObject()))
        (*translator)(component, core);
}

void TranslateComponentTree(QObject* root, const TVuskCore& core)
{
    if (!root)
        return;
    // The root is translated even when it is a window or marked as translating itself; that test
    // applies only to the objects below it. This lets a window pass itself in.
    TranslateOneComponent(root, core);
    TranslateChildren(root, core);
}
