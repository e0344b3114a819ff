#pragma once
namespace db {

class TDatabase;

// A nestable transaction: begins a savepoint on construction; `Commit` releases it, and
// destruction without `Commit` rolls everything since the construction back. An inner savepoint
// that is committed still goes when an outer one rolls back; the actions registered with
// TDatabase::WhenCommitted inside it then go too.
class TSavepoint {
public:
    explicit TSavepoint(TDatabase& database);
    ~TSavepoint();
    TSavepoint(const TSavepoint&) = delete;
    TSavepoint& operator=(const TSavepoint&) = delete;

    void Commit();
    void Rollback();

private:
    TDatabase& database;
    int level;
    // Outside a transaction the savepoint is one: begun and ended as a transaction, so that
    // SQLite keeps no savepoint journal of the whole run besides the file's own.
    bool transaction;
    bool open = true;
};

} // namespace db
