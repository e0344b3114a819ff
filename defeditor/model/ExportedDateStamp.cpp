#include "defeditor/model/ExportedDateStamp.h"

#include "localdb/BaseRecordItem.h"
#include "localdb/BaseTableList.h"
#include "platform/db/Savepoint.h"


TExportedDateStamp::TExportedDateStamp(TBaseTableList& table, TBaseRecordItem& record, rtl::TDateTime& exportedDate)
    : table(table), record(record), exportedDate(exportedDate), oldExportedDate(exportedDate),
      oldCreated(record.Created), oldModified(record.Modified)
{
}

TExportedDateStamp::~TExportedDateStamp()
{
    if (savepoint)
        PutBack();
}

bool TExportedDateStamp::Stamp()
{
    // The stamp's row goes back with this savepoint; the export only reads the definitions.
    savepoint = std::make_unique<db::TSavepoint>(*table.Database);
    exportedDate = rtl::Now();
    if (table.SaveItem(&record))
        return true;
    PutBack();
    return false;
}

void TExportedDateStamp::Keep()
{
    if (!savepoint)
        return;
    savepoint->Commit();
    savepoint.reset();
}

void TExportedDateStamp::PutBack()
{
    savepoint.reset();
    exportedDate = oldExportedDate;
    record.Created = oldCreated;
    record.Modified = oldModified;
    record.Changed();
}
