/*
 * Finds the log among the owner's direct children, or creates it there.
 */
#include "devices/SetupLog.h"

TSetupLog* TSetupLog::Of(QObject* owner)
{
    for (QObject* child : owner->children())
        if (auto* log = dynamic_cast<TSetupLog*>(child))
            return log;
    return new TSetupLog(owner);
}
