#pragma once
#include <QString>

#include <cstdint>
#include <memory>

namespace db {
class TDatabase;
}
class TXmlElement;
class TXmlRowWriter;

// The text and memo groups of a definitions XML document: a referring element whose "Text" (or
// "Memo") children carry one text (memo) in several languages. Each group written gets the next
// id of a counter that lives as long as the program: while a counter is still 0, its table in
// the scratch database is emptied first.
//
// Appends the group's "Text" children to "Texts" under the next text id and returns it; 0 for a
// null group or one without "Text" child (the counter then stays).
std::int32_t ImportTextsFromXml(db::TDatabase& database, const TXmlElement* group);
// The same for "Memo" children and "Memos".
std::int32_t ImportMemosFromXml(db::TDatabase& database, const TXmlElement* group);
// The text of the first "Text" child of that language, or empty; writes nothing.
QString GetTextFromXml(const TXmlElement* group, std::int32_t language);

// The writers of the scratch database's "Texts" and "Memos" tables, held while one conversion
// writes its groups: each is made at its first group instead of once per group. The groups
// written while one lives go through it; without one a group makes a writer for itself.
class TXmlTextTables {
public:
    explicit TXmlTextTables(db::TDatabase& database);
    ~TXmlTextTables();
    TXmlTextTables(const TXmlTextTables&) = delete;
    TXmlTextTables& operator=(const TXmlTextTables&) = delete;

    // The held writer of the table of that name on `database`, made now when not yet; null when
    // none is held for that database.
    static TXmlRowWriter* Held(db::TDatabase& database, const QString& tableName);
    // Empties the table of that name on `database`, unless the tables held for it were emptied
    // already: a counter that stays 0 over many groups (a document without memos) asks each time.
    static void Empty(db::TDatabase& database, const QString& tableName);

private:
    db::TDatabase& database;
    TXmlTextTables* outer;
    std::unique_ptr<TXmlRowWriter> texts;
    std::unique_ptr<TXmlRowWriter> memos;
    bool textsEmptied = false;
    bool memosEmptied = false;
};

// The two counters as they stand when made; put back when destroyed unless `Keep` was called, so
// that a conversion that is undone hands its ids out again and no later one reuses an id the
// scratch file holds.
class TXmlIdCounters {
public:
    TXmlIdCounters();
    ~TXmlIdCounters();
    TXmlIdCounters(const TXmlIdCounters&) = delete;
    TXmlIdCounters& operator=(const TXmlIdCounters&) = delete;

    void Keep() { kept = true; }
    static std::int32_t LastTextID();
    static std::int32_t LastMemoID();

private:
    std::int32_t text;
    std::int32_t memo;
    bool kept = false;
};
