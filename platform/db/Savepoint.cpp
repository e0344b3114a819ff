#include "platform/db/Savepoint.h"

#include "platform/db/Database.h"

#include <sqlite3.h>

#include <array>

namespace db {

namespace {

enum class TCommand { Begin, Release, RollbackTo };

QString Command(TCommand command, int level)
{
    static const char* const verbs[] = {"SAVEPOINT ", "RELEASE ", "ROLLBACK TO "};
    return QString::fromLatin1(verbs[static_cast<int>(command)]) + QStringLiteral("zur_savepoint_%1").arg(level);
}

// The statements of the usual nesting depths, made once: savepoints are taken row after row.
QString Statement(TCommand command, int level)
{
    constexpr int Made = 16;
    static const auto made = [] {
        std::array<std::array<QString, 3>, Made> texts;
        for (int depth = 0; depth < Made; ++depth)
            for (const TCommand each : {TCommand::Begin, TCommand::Release, TCommand::RollbackTo})
                texts[depth][static_cast<int>(each)] = Command(each, depth);
        return texts;
    }();
    return level < Made ? made[level][static_cast<int>(command)] : Command(command, level);
}

// The outermost savepoint as a transaction: an open savepoint has SQLite copy aside, statement
// after statement, every page a statement changes until it is released.
const QString& TransactionStatement(TCommand command)
{
    static const std::array<QString, 3> texts{QStringLiteral("BEGIN"), QStringLiteral("COMMIT"),
                                             QStringLiteral("ROLLBACK")};
    return texts[static_cast<int>(command)];
}

} // namespace

TSavepoint::TSavepoint(TDatabase& database)
    : database(database), level(database.SavepointDepth() + 1),
      transaction(sqlite3_get_autocommit(database.Handle()) != 0)
{
    database.ExecuteKept(transaction ? TransactionStatement(TCommand::Begin) : Statement(TCommand::Begin, level));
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
    database.ExecuteKept(transaction ? TransactionStatement(TCommand::Release) : Statement(TCommand::Release, level));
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
    if (database.Connected() && transaction) {
        database.ExecuteKept(TransactionStatement(TCommand::RollbackTo));
    } else if (database.Connected()) {
        database.ExecuteKept(Statement(TCommand::RollbackTo, level));
        database.ExecuteKept(Statement(TCommand::Release, level));
    }
    // Told from the innermost change outward, as the changes are undone.
    for (auto it = actions.RolledBack.rbegin(); it != actions.RolledBack.rend(); ++it)
        (*it)();
}

} // namespace db
