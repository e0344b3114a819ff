/*
 * Sets up the alarms node and copies alarms dropped on it through CopyAlarmRows. Dragging over it
 * only checks that an alarm is carried; the drop itself may still refuse.
 */
#include "defeditor/nodes/NodeDBAlarms.h"

#include "defeditor/nodes/AlarmDropCopies.h"
#include "defeditor/nodes/EditorNodeKinds.h"
#include "defeditor/nodes/EditorOfTree.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAlarm.h"

namespace {
constexpr std::int32_t AlarmsCaption = 2837;
}

TNodeDBAlarms::TNodeDBAlarms(TBaseNode* parent) : TBaseNode(parent)
{
    Kind = EditorNodeKind::Alarms;
    Image = GetResourceImage(QStringLiteral("ALARM_RED"), 20, 20);
    SetState(300);
    SetCaptionTextID(AlarmsCaption);
}

bool TNodeDBAlarms::DropObject(void* dragObject)
{
    const TDefAlarm* dragged = DraggedAlarm(dragObject);
    // Without an application there is no target, and copying within one application would double
    // its alarms.
    if (!dragged || AppID == 0 || dragged->FK_AppID == AppID)
        return false;
    const std::int32_t appID = dragged->FK_AppID;
    const std::uint16_t code = dragged->AlarmCode;
    // Takes every row of the source application with this code, whatever its group; the copies get
    // group 0.
    return CopyAlarmRows(
        FindDefinitionsEditor(), [&](const TDefAlarm& a) { return a.FK_AppID == appID && a.AlarmCode == code; },
        AppID, 0);
}

void TNodeDBAlarms::DragOverObject(void* dragObject, bool& accept)
{
    accept = DraggedAlarm(dragObject) != nullptr;
}
