#pragma once
#include "platform/db/DbValue.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TDataSet;
class TTable;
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
    // A definitions table and its export twin, opened on first use.
    struct TCachePair {
        QString TableName;
        QString IndexName;
        QString KeyColumn;
        std::unique_ptr<db::TTable> Source;
        std::unique_ptr<db::TTable> Destination;
    };

    TCachePair& Open(TCachePair& pair);
    // False when the export has the id already; else copies the source rows of the id.
    bool CopyOnce(TCachePair& pair, std::int32_t id, const QString& textColumn);
    void ExportReferences(const QString& tableName, db::TDataSet& row);

    db::TDatabase& exportDatabase;
    TSubProgressLine progress;
    TCachePair memos;
    TCachePair texts;
    TCachePair enumItems;
    TCachePair units;
};
