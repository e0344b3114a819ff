/*
 * Offers a menu entry for a group that an alarm-configuration line targets, and opens the
 * configuration when it is chosen. AddMenuItems stores the group's pointer on the action and
 * ConfigureAlarmsClick reads it back, so the group must still exist when the entry is clicked.
 */
#include "apps/alarms/AlarmCfgApp.h"

#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"

#include <QAction>
#include <QMenu>

using bkv::parvalue::TParValue3;

namespace {

const char* const GroupProperty = "AlarmCfgGroup";

} // namespace

void TAlarmCfgApp::AddMenuItems(QMenu* parent, TScadaGroupItem* group)
{
    TScadaGroupsList* list = group ? group->GetGroupsList() : nullptr;
    // Leaves early when the terminal has no alarm-configuration group at all, which spares the
    // loop below.
    if (!parent || !list || !list->HasSegmentFunction(AlarmConfigSegmentFunction))
        return;
    for (int i = 0; i < list->Count(); ++i) {
        TScadaGroupItem* line = list->GetGroup(i);
        if (!line || line->SegmentFunction() != AlarmConfigSegmentFunction || line->Kind != 1)
            continue;
        const TParValue3 target = line->GetParValue(alarmcfgparameters::TargetParameter);
        if (TParValue3::ref_word4(&target) != group->SegmentFunction())
            continue;
        QAction* item = parent->addAction(CoreText(CaptionTextID));
        item->setProperty(GroupProperty, QVariant::fromValue(static_cast<void*>(group)));
        QObject::connect(item, &QAction::triggered, item, [item] { ConfigureAlarmsClick(item); });
        // One matching line is enough; further lines with the same target would only repeat the
        // entry.
        return;
    }
}

void TAlarmCfgApp::ConfigureAlarmsClick(QAction* sender)
{
    auto* group = sender ? static_cast<TScadaGroupItem*>(sender->property(GroupProperty).value<void*>()) : nullptr;
    TScadaGroupsList* list = group ? group->GetGroupsList() : nullptr;
    // Any missing link from group to session, or a connection of another class, ends in null and
    // the click does nothing.
    auto* session = list && list->Handler ? dynamic_cast<TVuskClient*>(list->Handler->Connection) : nullptr;
    if (!session)
        return;
    ShowAlarmConfiguration(session, static_cast<std::int32_t>(list->Terminal), group->SegmentFunction());
}
