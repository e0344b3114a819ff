#pragma once
#include "platform/db/Savepoint.h"

#include <QString>

#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

// The steps that put records in memory back as they were before a change that the database
// then rolled back; run from the last step to the first.
class TRecordUndo {
public:
    void Add(std::function<void()> step) { steps.push_back(std::move(step)); }
    void Run()
    {
        for (auto it = steps.rbegin(); it != steps.rend(); ++it)
            (*it)();
        steps.clear();
    }

    // Runs `change(undo)` in one savepoint: on any error the file is rolled back, the records are
    // put back by the steps `change` noted, and the error goes on.
    template <typename Change>
    static void Wholly(db::TDatabase& database, Change change)
    {
        TRecordUndo undo;
        db::TSavepoint savepoint(database);
        try {
            change(undo);
            savepoint.Commit();
        } catch (...) {
            savepoint.Rollback();
            undo.Run();
            throw;
        }
    }

    // Ends a change whose write the database refused.
    [[noreturn]] static void Refused(const QString& what) { throw std::runtime_error(what.toStdString()); }

private:
    std::vector<std::function<void()>> steps;
};
