#pragma once
#include <QHash>
#include <QString>

#include <cstdint>
#include <mutex>

namespace db {
class TDatabase;
}

// The texts of one language of table "AppTexts", held in memory while open: the database is
// read-only, and every caption of every window asks here first.
class TAppTextTable {
public:
    explicit TAppTextTable(db::TDatabase& database) : database(database) {}

    // Reads the rows of the language; an open table is closed first.
    void Open(std::int32_t langId);
    void Close();
    bool Active() const { return active; }
    std::int32_t LanguageID() const { return language; }

    // The stored text of the id (possibly empty), or null when the language has no row for it.
    const QString* Find(std::int32_t textId) const;
    // The text of an id in exactly that language, read from the database whether or not the table
    // is open and kept until the table is opened or closed again; empty when there is none or the
    // database is closed.
    QString ReadInLanguage(std::int32_t textId, std::int32_t langId) const;
    // Whether the database holds any text in the language.
    bool HasLanguage(std::int32_t langId) const;

private:
    db::TDatabase& database;
    QHash<std::int32_t, QString> texts;
    // Texts the current language lacks are read in a fallback language for every caption that asks
    // (the same node caption thousands of times in a tree): the read-only database answers once.
    mutable std::mutex readLock;
    mutable QHash<std::int64_t, QString> readTexts;
    std::int32_t language = 0;
    bool active = false;
};
