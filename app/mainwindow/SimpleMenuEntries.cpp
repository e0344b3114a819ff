/*
 * Fills a one-line menu from actions and finds the action behind an entry again, through a small
 * object attached to each entry.
 */
#include "app/mainwindow/SimpleMenuEntries.h"

#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/RtlObject.h"
#include "platform/rtl/StringList.h"

#include <QAction>
#include <QPointer>

namespace {

// Lives as a child of the menu, so the entries' objects go with it.
class TSimpleMenuEntry : public QObject, public rtl::TObject {
public:
    TSimpleMenuEntry(QObject* owner, QAction* item) : QObject(owner), Item(item) {}
    QPointer<QAction> Item;
};

} // namespace

void SetSimpleMenuEntries(TVuskSimpleMenu& menu, const QList<QAction*>& items)
{
    // Collected before the new objects become children of the same menu, and deleted only after
    // SetMenuItems has replaced the entries that carried them.
    const QList<TSimpleMenuEntry*> old = menu.findChildren<TSimpleMenuEntry*>(Qt::FindDirectChildrenOnly);
    rtl::TStringList entries;
    for (QAction* item : items)
        entries.AddObject(QString(item->text()).remove(QLatin1Char('&')), new TSimpleMenuEntry(&menu, item));
    menu.SetMenuItems(entries);
    qDeleteAll(old);
}

QAction* SimpleMenuEntryItem(TVuskSimpleMenu& menu, int index)
{
    rtl::TStringList& entries = menu.MenuItems();
    if (index < 0 || index >= entries.Count())
        return nullptr;
    // The cast gives null when the entry carries no object or one of another kind.
    auto* entry = dynamic_cast<TSimpleMenuEntry*>(entries.Objects(index));
    return entry ? entry->Item.data() : nullptr;
}
