#pragma once
#include "platform/db/DbValue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

namespace db {
class TDatabase;
class TDataSet;
class TStatement;
} // namespace db

// The sub-line of the exporter's progress panel, as the copies report on it; any may be empty.
struct TSubProgressLine {
    std::function<void(const QString& caption)> SetCaption;
    std::function<void(int position, int maximum)> SetProgress;
    std::function<void()> Step;
};

// Copies definitions-database rows into one export database, with what they refer to: their
// texts, memos, units and enumerations, each copied once per export however many rows name it.
// Export tables are made like the definitions tables (same columns in the same order, same
// indexes), so rows are copied column by position. One copier serves one export: its cache
// tables stay open from first use to its end.
class TExportCopier {
public:
    // `progress` shows each copied table and its rows.
    explicit TExportCopier(db::TDatabase& exportDatabase, TSubProgressLine progress = {});
    ~TExportCopier();
    TExportCopier(const TExportCopier&) = delete;
    TExportCopier& operator=(const TExportCopier&) = delete;

    // Makes the table like the definitions table of that name when the export lacks it.
    void CreateTableLike(const QString& tableName);
    // Copies the rows of "SELECT * FROM <table> WHERE <condition>" (values bound to the "?" of
    // the condition) and, after each row, its texts, memo, unit and, for parameters whose type
    // takes its values from an enumeration, the enumeration.
    void CopyRows(const QString& tableName, const QString& condition, const std::vector<db::TDbValue>& params = {});

    // Each copies its rows unless the export has the id already; id 0 copies nothing.
    void ExportMemo(std::int32_t memoID);
    void ExportText(std::int32_t textID);
    void ExportUnit(std::int32_t unitID);
    // The enumeration's cache row (id and items text) and its items with their texts. An
    // enumeration the definitions lack exports nothing.
    void ExportEnum(std::int32_t enumID);

private:
    // A definitions table and its export twin: the statements that read the rows of one id and
    // write one row, prepared on first use, and the ids the export holds (read from it once, then
    // kept in step), so that every row of a large table asks no more than a set.
    struct TCachePair {
        QString TableName;
        QString KeyColumn;
        std::unique_ptr<db::TStatement> Rows;
        std::unique_ptr<db::TStatement> Insert;
        std::unordered_set<std::int32_t> Exported;
        int TextColumn = -1; // the position of "FK_TextID", or -1
    };

    void Open(TCachePair& pair);
    // The statement that appends a row of the export table, all columns by position.
    std::unique_ptr<db::TStatement> InsertStatement(const QString& tableName);
    // False when the export has the id already; else copies the definitions rows of the id (with
    // the texts they name when `withTexts`).
    bool CopyOnce(TCachePair& pair, std::int32_t id, bool withTexts);
    // Where a copied table keeps the ids its rows refer to (-1: it has no such column).
    struct TReferenceColumns {
        int Text = -1;
        int DefaultLabel = -1;
        int Memo = -1;
        int Unit = -1;
        int Enumeration = -1; // parameters only
        int ID = -1;
    };
    void ExportReferences(const TReferenceColumns& columns, const std::vector<db::TDbValue>& row);

    db::TDatabase& exportDatabase;
    TSubProgressLine progress;
    TCachePair memos;
    TCachePair texts;
    TCachePair enumItems;
    TCachePair units;
};
