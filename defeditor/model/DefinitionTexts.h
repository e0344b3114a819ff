#pragma once
#include "platform/rtl/DateTime.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TStatement;
class TTable;
}

struct sqlite3;

class IDefinitionsEditor;
class TTableMemos;
class TTableStrings;

// Definition records name their captions and descriptions by text id and memo id; the texts live
// once per language in "Texts" and "Memos" (memo type 0), stored as UTF-8. Text ids 1..49 are
// fixed texts and never rewritten in place.
//
// The copies below run in one savepoint of the definitions database: a failure leaves file and
// lists as they were and passes on. The database object's lists and the editor's language lists
// (`editor` may be null: no editor is open) take the copied records once the copy is committed,
// so a transaction of the caller that rolls back leaves nothing in memory the file lacks.

constexpr std::int32_t LastReservedTextID = 49;

// Copies every type-0 row of memo `sourceID` of `source` (an open table with the columns of
// "Memos", or a single "Stamp" column in place of "Created" and "Modified") under `target`,
// replacing the target's rows; target 0 takes a new memo id. The id used, or 0 when the source
// id is 0 or the source has no type-0 row of it (then nothing changes).
std::int32_t SaveMemos(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID);
std::int32_t SaveMemoAsNew(IDefinitionsEditor* editor, db::TTable& source, std::int32_t sourceID);

// Copies every row of text `sourceID` of `source` (an open table with the columns of "Texts")
// under `target`, replacing the target's rows in every language; target 0 takes a new text id.
// The id used, or 0 when the source has no row of it (then nothing changes).
std::int32_t SaveTexts(IDefinitionsEditor* editor, std::int32_t target, db::TTable& source, std::int32_t sourceID);
std::int32_t SaveTextAsNew(IDefinitionsEditor* editor, db::TTable& source, std::int32_t sourceID);

// The inserts a run of text copies writes with, each prepared once for the run rather than taken
// from the connection's kept statements for every text written.
class TTextInserts {
public:
    TTextInserts();
    ~TTextInserts();
    TTextInserts(const TTextInserts&) = delete;
    TTextInserts& operator=(const TTextInserts&) = delete;

    // The insert of `rows` rows of "Texts" (1 up to a row per language slot) on `database`, ready
    // to bind.
    db::TStatement& Insert(db::TDatabase& database, std::size_t rows);

private:
    sqlite3* madeOn = nullptr;
    std::vector<std::unique_ptr<db::TStatement>> made; // by row count
};

// Every text of a table as SaveTexts reads them (an open table with the columns of "Texts"),
// read in one pass when first asked for: a run that copies most texts of a file takes them from
// here rather than reading each text by itself. The table stays as it is while this is used.
class TTableTexts {
public:
    struct TRow {
        std::int32_t TextID = 0;
        std::int32_t Language = 0;
        rtl::TDateTime Stamp = 0.0;
        QByteArray Content;
    };

    explicit TTableTexts(db::TTable& table) : table(table) {}

    // The rows of one text in the table's order; empty when the table has none of it.
    std::vector<TRow> Rows(std::int32_t textID);
    // Where the copies of these texts are written with.
    TTextInserts& Inserts() { return inserts; }

private:
    db::TTable& table;
    bool read = false;
    // Whether the whole table was read: not where a key that is no integer might equal an id.
    bool wholeTable = false;
    std::vector<TRow> rows; // by TextID, each text's rows in the table's order
    TTextInserts inserts;
};

// SaveTexts taking the text's rows from `source`.
std::int32_t SaveTexts(IDefinitionsEditor* editor, std::int32_t target, TTableTexts& source, std::int32_t sourceID);

// A copy of a memo or text of the definitions database in every language under a new id, for
// records that are copied or split and must not share their texts; 0 gives 0.
std::int32_t CopyMemoAsNew(IDefinitionsEditor* editor, std::int32_t memoID);
std::int32_t CopyTextAsNew(IDefinitionsEditor* editor, std::int32_t textID);

// The decoded text of an id in one language's list and its stamp; an id of 0 or one the list
// lacks gives an empty text and stamp 0. A memo's stamp is Modified when its day is set, else
// Created.
QString LookupText(TTableStrings& list, std::int32_t textID, rtl::TDateTime* stamp = nullptr);
QString LookupMemo(TTableMemos& list, std::int32_t memoID, rtl::TDateTime* stamp = nullptr);

// Stores one language's edited text under `textID` (a fixed or unknown id takes a new one, given
// back), and gives the database object's texts list the same content when the list holds its
// language. False, with id and list unchanged, when the database refused the write.
bool SaveLanguageText(TTableStrings& list, std::int32_t& textID, const QString& text);
// Stores one language's edited memo under `memoID` (0 or unknown: added, a new id given back).
bool SaveLanguageMemo(TTableMemos& list, std::int32_t& memoID, const QString& memo);

// The text or memo as the file holds it now in the database object's language, decoded; for
// callers inside a transaction, whose copies reach the lists only once it is committed.
QString StoredText(std::int32_t textID);
QString StoredMemo(std::int32_t memoID);
