#include "platform/db/Savepoint.h"

#include "platform/db/Database.h"

namespace db {

namespace {

QString SavepointName(int level)
{
    return QStringLiteral("zur_savepoint_%1").arg(level);
}

} // namespace

TSavepoint::TSavepoint(TDatabase& database) : database(database), level(database.SavepointDepth() + 1)
{
    database.ExecuteKept("SAVEPOINT " + SavepointName(level));
    database.savepointDepth = level;
    database.pendingActions.emplace_back();
}

TSavepoint::~TSavepoint()
{
    if (!open)
        return;
    try {
        Rollback();
    } catch (...) {
        // The connection may be gone already (closed database); nothing is left to undo then.
    }
}

void TSavepoint::Commit()
{
    if (!open)
        return;
    open = false;
    database.savepointDepth = level - 1;
    TDatabase::TSavepointActions actions;
    if (!database.pendingActions.empty()) {
        actions = std::move(database.pendingActions.back());
        database.pendingActions.pop_back();
    }
    database.ExecuteKept("RELEASE " + SavepointName(level));
    if (!database.pendingActions.empty()) {
        // An outer savepoint may still undo this one's work: both kinds wait on it.
        auto& outer = database.pendingActions.back();
        for (auto& action : actions.Committed)
            outer.Committed.push_back(std::move(action));
        for (auto& action : actions.RolledBack)
            outer.RolledBack.push_back(std::move(action));
        return;
    }
    for (auto& action : actions.Committed)
        action();
}

void TSavepoint::Rollback()
{
    if (!open)
        return;
    open = false;
    database.savepointDepth = level - 1;
    TDatabase::TSavepointActions actions;
    if (!database.pendingActions.empty()) {
        actions = std::move(database.pendingActions.back());
        database.pendingActions.pop_back();
    }
    if (database.Connected()) {
        database.ExecuteKept("ROLLBACK TO " + SavepointName(level));
        database.ExecuteKept("RELEASE " + SavepointName(level));
    }
    // Told from the innermost change outward, as the changes are undone.
    for (auto it = actions.RolledBack.rbegin(); it != actions.RolledBack.rend(); ++it)
        (*it)();
}

} // namespace db
