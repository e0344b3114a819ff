// The window's answer to a group dropped into another application of its tree.
#include "defeditor/form/FormAppSetup2.h"

#include <QAction>
#include <QMenu>

IDefinitionsEditor::TAfterDrop TfrmAppSetup::ChooseAfterDrop(const QPoint& at)
{
    const QAction* chosen = mnuAfterDrop->exec(at);
    if (!chosen)
        return TAfterDrop::None;
    if (chosen->objectName() == QLatin1String("mnuDropAppGroupAsLink"))
        return TAfterDrop::Link;
    if (chosen->objectName() == QLatin1String("mnuDropAppGroupAsMove"))
        return TAfterDrop::Move;
    return TAfterDrop::None;
}
