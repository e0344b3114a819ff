#pragma once
#include "platform/rtl/DateTime.h"

#include <memory>

namespace db {
class TSavepoint;
}

class TBaseRecordItem;
class TBaseTableList;

// The export date of an application or device, stamped now and saved before its file is written
// (so that the exported row carries it), and put back, in the row and in memory, unless the
// export keeps it: an export that failed or wrote nothing leaves no stamp.
class TExportedDateStamp {
public:
    TExportedDateStamp(TBaseTableList& table, TBaseRecordItem& record, rtl::TDateTime& exportedDate);
    ~TExportedDateStamp();
    TExportedDateStamp(const TExportedDateStamp&) = delete;
    TExportedDateStamp& operator=(const TExportedDateStamp&) = delete;

    // Stamps and saves; false when the definitions refused the write (nothing changed then).
    bool Stamp();
    void Keep();

private:
    void PutBack();

    TBaseTableList& table;
    TBaseRecordItem& record;
    rtl::TDateTime& exportedDate;
    rtl::TDateTime oldExportedDate;
    rtl::TDateTime oldCreated;
    rtl::TDateTime oldModified;
    std::unique_ptr<db::TSavepoint> savepoint;
};
