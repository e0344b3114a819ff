/*
 * Keeps one replaceable hook for the whole program; installing an empty one turns the additions
 * off.
 */
#include "app/core/AlarmConfigMenuHook.h"

namespace {

// A function-local static exists from its first use, whatever the start-up order.
TAlarmConfigMenuHook& InstalledHook()
{
    static TAlarmConfigMenuHook hook;
    return hook;
}

} // namespace

void SetAlarmConfigMenuHook(TAlarmConfigMenuHook hook)
{
    InstalledHook() = std::move(hook);
}

void AddAlarmConfigMenuItems(QMenu* parent, TScadaGroupItem* group)
{
    if (const TAlarmConfigMenuHook& hook = InstalledHook())
        hook(parent, group);
}
