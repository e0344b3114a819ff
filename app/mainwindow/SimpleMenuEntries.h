#pragma once
#include <QList>

class QAction;
class TVuskSimpleMenu;

// The one-line menu's entries stand for menu items: each entry carries its item, whose caption it
// shows. Replaces all entries; an item that is later freed leaves its entry without an item.
void SetSimpleMenuEntries(TVuskSimpleMenu& menu, const QList<QAction*>& items);
// The item an entry carries; null for an index out of range or an entry without one.
QAction* SimpleMenuEntryItem(TVuskSimpleMenu& menu, int index);
