/*
 * Keeps the process-wide registry of views and singletons and makes instances from it on request.
 * Entries lie in one list sorted by id, singletons shifted up by SingletonIdOffset, and
 * registration and lookup go through that list. ShowViewerForm first asks the open MDI children
 * for the id and only then has CreateViewerForm run the registered factory. Singletons are made on
 * first use and kept in their entry until freed. The wizard lines are read from the same entries,
 * so descriptions must be registered before they are asked for.
 */
#include "app/core/ViewRegistry.h"

#include "app/core/MainWindowLink.h"
#include "app/core/MessageDialogs.h"
#include "app/core/MessageForm.h"
#include "app/core/VuskCore.h"
#include "foundation/BaseListItem.h"

#include <QWidget>
#include <algorithm>

namespace {

// "The window ... is not part of this program" (with its number).
constexpr std::int32_t MissingViewTextID = 99100;

// The ordering for lower_bound in Find and FindOrAdd; both rely on the items being sorted by this
// same comparison.
bool IdBelow(const std::unique_ptr<TViewerObjectDef>& entry, std::int32_t id)
{
    return entry->ID < id;
}

// A known view or application asked for without its class: the user is told and the log keeps
// the number, so the command that asked is found; nothing opens.
void ReportMissingClass(std::int32_t id)
{
    qWarning("The view or application %d was asked for, but the program has no class for it", id);
    ShowMessageText(CoreText(MissingViewTextID).arg(id));
}

} // namespace

TViewerObjectDef* TDefinitionsList::Find(std::int32_t id) const
{
    // Gives the first entry not below the id, which may be a higher one: with 18 and 21 stored,
    // asking for 20 lands on 21, so the id is compared again.
    auto at = std::lower_bound(items.begin(), items.end(), id, IdBelow);
    return at != items.end() && (*at)->ID == id ? at->get() : nullptr;
}

TViewerObjectDef& TDefinitionsList::FindOrAdd(std::int32_t id)
{
    auto at = std::lower_bound(items.begin(), items.end(), id, IdBelow);
    if (at != items.end() && (*at)->ID == id)
        return **at;
    auto entry = std::make_unique<TViewerObjectDef>();
    entry->ID = id;
    // Inserting at the position found keeps the list sorted. The entries are held by pointer, so
    // references given out earlier stay valid when the vector grows.
    return **items.insert(at, std::move(entry));
}

std::vector<TViewerObjectDef*> TDefinitionsList::Entries() const
{
    // A separate list of pointers, so a caller's loop is not upset if an entry is added meanwhile.
    std::vector<TViewerObjectDef*> result;
    for (const auto& entry : items)
        result.push_back(entry.get());
    return result;
}

TDefinitionsList& GetDefinitionsList()
{
    static TDefinitionsList list;
    return list;
}

TViewerObjectDef& RegisterViewerObject(std::int32_t id, TViewClass viewClass)
{
    TViewerObjectDef& entry = GetDefinitionsList().FindOrAdd(id);
    entry.ViewClass = std::move(viewClass);
    return entry;
}

// Replaces only the factory. An instance already made stays in use until FreeViewerSingleton drops
// it.
TViewerObjectDef& RegisterViewerSingleton(std::int32_t id, TSingletonClass singletonClass)
{
    TViewerObjectDef& entry = GetDefinitionsList().FindOrAdd(id + SingletonIdOffset);
    entry.SingletonClass = std::move(singletonClass);
    return entry;
}

TViewerObjectDef* FindViewerObjectDef(std::int32_t id)
{
    return GetDefinitionsList().Find(id);
}

bool HasViewerClass(std::int32_t id)
{
    const TViewerObjectDef* entry = FindViewerObjectDef(id);
    return entry && entry->ViewClass;
}

QObject* CreateViewerForm(std::int32_t id, QObject* owner)
{
    TViewerObjectDef* entry = FindViewerObjectDef(id);
    if (!owner || !entry)
        return nullptr;
    if (!entry->ViewClass) {
        ReportMissingClass(id);
        return nullptr;
    }
    QObject* instance = entry->ViewClass.Create(owner);
    if (!instance)
        return nullptr;
    // Set only after the factory has returned an object, so a failed attempt keeps the former view
    // here.
    entry->Instance = instance;
    if (auto* widget = qobject_cast<QWidget*>(instance); widget && MainFormWidget())
        widget->setFont(MainFormWidget()->font());
    if (IsMdiChild(instance))
        MainWindowLink()->MaximizeMdiChild(static_cast<QWidget*>(instance));
    return instance;
}

QObject* ShowViewerForm(std::int32_t id)
{
    TViewerObjectDef* entry = FindViewerObjectDef(id);
    if (!entry)
        return nullptr;
    // Open children are asked before the class is checked, so a view that is already open is
    // returned even if its entry has no class.
    if (IMainWindowLink* link = MainWindowLink()) {
        for (QWidget* child : link->MdiChildren()) {
            TViewQueryInfo info;
            if (SendFormMessage(child, WM_VIEW_QUERY, reinterpret_cast<sys::WParam>(&info), 0) != 0 &&
                info.ViewID == id)
                return child;
        }
    }
    if (!entry->ViewClass) {
        ReportMissingClass(id);
        return nullptr;
    }
    // Frames need a host, so they are refused without a message.
    if (!entry->ViewClass.IsForm)
        return nullptr;
    // Without a main window the owner is null and CreateViewerForm returns null.
    QObject* form = CreateViewerForm(id, MainFormWidget());
    if (!form)
        return nullptr;
    // A local copy whose address is good only during the call: the view must copy the number, not
    // keep the pointer.
    std::int32_t viewId = id;
    SendFormMessage(form, WM_VIEW_ID, reinterpret_cast<sys::WParam>(&viewId), 0);
    if (IsMdiChild(form))
        MainWindowLink()->MaximizeMdiChild(static_cast<QWidget*>(form));
    return form;
}

IViewerSingleton* GetViewerSingleton(std::int32_t id)
{
    TViewerObjectDef* entry = FindViewerObjectDef(id + SingletonIdOffset);
    if (!entry)
        return nullptr;
    if (!entry->SingletonClass) {
        ReportMissingClass(id);
        return nullptr;
    }
    // If the factory returns null nothing is stored, and the next request tries again.
    if (!entry->singleton)
        entry->singleton = entry->SingletonClass();
    return entry->singleton.get();
}

void FreeViewerSingleton(std::int32_t id)
{
    TViewerObjectDef* entry = FindViewerObjectDef(id + SingletonIdOffset);
    if (!entry)
        return;
    // Forgotten before it goes: whatever its destructor reaches asks for a new one.
    const std::unique_ptr<IViewerSingleton> gone = std::move(entry->singleton);
}

void FreeViewerSingletons()
{
    // The offset is taken off because FreeViewerSingleton adds it back: entry 20102 is freed as
    // 102.
    for (TViewerObjectDef* entry : GetDefinitionsList().Entries())
        if (entry->ID >= SingletonIdOffset)
            FreeViewerSingleton(entry->ID - SingletonIdOffset);
}

std::vector<TWizardListLine> WizardListLines()
{
    std::vector<TWizardListLine> lines;
    for (TViewerObjectDef* entry : GetDefinitionsList().Entries()) {
        // The wizard glyph decides whether an entry gets a line; entries without one, singletons
        // among them unless given a glyph, are passed over.
        if (entry->WizardGlyph.isEmpty())
            continue;
        TWizardListLine line;
        line.ViewID = entry->ID;
        line.Caption = CoreText(entry->WizardNameTextID);
        line.Glyph = entry->WizardGlyph;
        if (entry->WizardHintTextID != 0)
            line.Description = CoreText(entry->WizardHintTextID);
        // Empty when the entry has no wizard page, so a caller must test it before creating one.
        line.Page = entry->WizardPage;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The indexes are those used as TreeImageIndex in the registered descriptions. A new index needs
// its own case here, or its glyph is empty.
QString TreeImageGlyph(std::int32_t treeImageIndex)
{
    switch (treeImageIndex) {
    case 200: return QStringLiteral("TREEVIEW_TABLE");
    case 220: return QStringLiteral("TREEVIEW_GRAPH");
    case 420: return QStringLiteral("TREEVIEW_VISUAL");
    case 440: return QStringLiteral("TREEVIEW_DESKTOP");
    default: return {};
    }
}

TBaseViewInfoItem::~TBaseViewInfoItem()
{
    if (FItem)
        FItem->Release();
}

void TBaseViewInfoItem::SetItem(TBaseListItem* item)
{
    if (item == FItem)
        return;
    // The new reference is taken before the old one is released, in case the old item was all that
    // kept the new one alive.
    if (item)
        item->AddRef();
    if (FItem)
        FItem->Release();
    // Stored before ItemChanged, so that an override already reads the new item through Item().
    // Setting null only releases the old item.
    FItem = item;
    if (item)
        ItemChanged();
}
