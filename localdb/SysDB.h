#pragma once
#include "platform/db/DbValue.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace db {
class TDatabase;
class TQuery;
} // namespace db

class TTableMemos;
class TTableStrings;

// The definitions database object: the one connection to the definitions file, the table lists
// that hold its rows in memory, the current language with its texts and memos, and the numbering
// of new text and memo ids. Construct it once, then `SetLanguage` loads everything.
class TSysDB {
public:
    // Opens `fileName` exclusively (read-only when asked); a missing file shows
    // "sysDB niet gevonden!" and raises db::EDatabaseError.
    TSysDB(bool readOnly, const QString& fileName);
    ~TSysDB();
    TSysDB(const TSysDB&) = delete;
    TSysDB& operator=(const TSysDB&) = delete;

    std::unique_ptr<db::TDatabase> Database;
    std::int32_t LanguageID = 0;
    std::int32_t PressureUnitID = 0;
    std::array<std::int32_t, 5> LastMemoIDs{};
    std::int32_t LastTextID = 0;
    bool ReadOnly;
    std::unique_ptr<db::TQuery> Query;
    std::unique_ptr<TTableMemos> Memos;
    std::unique_ptr<TTableStrings> Texts;
    bool KeepStamps = false;
    std::int32_t LastError = 0;

    void SetLanguage(std::int32_t language);
    // The text in the current language, decoded; empty when the loaded texts lack the id.
    QString GetText(std::int32_t textID) const;
    // The memo (type 0) in the current language, decoded; empty when none.
    QString GetMemoText(std::int32_t memoID) const;
    // Loads every list, then reopens the file shared.
    void LoadTables();

    // The next free memo id of memo type 0..4: one query for the highest id per run, then
    // counted on in memory. Another type raises rtl::Exception.
    std::int32_t NextMemoID(std::int32_t memoType);
    // The next free text id: from the highest id below 100000 (49 when none), counted on in memory.
    std::int32_t NextTextID();

    // Runs one statement with bound values on a fresh query.
    void ExecSQL(const QString& sql, const std::vector<db::TDbValue>& params = {});

    // The definitions file "sysDB/sysDB.sqlite" below `folder`, with folder and file found
    // without regard to case; the spelling above when there is none.
    static QString FindDatabaseFile(const QString& folder);

private:
    // The first column of the first row of a statement with bound values; 0 when null or no row.
    std::int64_t QueryNumber(const QString& sql, const std::vector<db::TDbValue>& params);
};

// The one definitions database object, set while it is constructed; null when there is none.
extern TSysDB* SysDB;
