#pragma once
#include <functional>

class QMenu;
class TScadaGroupItem;

// What the alarm configuration adds to the popup menu of a group row in the parameter table: its
// items under `parent` for `group` (null allowed). The alarm application installs it at start-up;
// the table calls it while it builds the menu. Without one nothing is added.
using TAlarmConfigMenuHook = std::function<void(QMenu* parent, TScadaGroupItem* group)>;

void SetAlarmConfigMenuHook(TAlarmConfigMenuHook hook);
// Runs the installed hook, if any.
void AddAlarmConfigMenuItems(QMenu* parent, TScadaGroupItem* group);
