#include "localdb/KPTBlob.h"

#include "model/KPTObject.h"
#include "platform/db/BlobStream.h"
#include "platform/db/Table.h"

bool LoadKPTFromBlob(TKPTObject& tree, db::TTable& table, db::TField& field)
{
    auto stream = table.CreateBlobStream(field, db::TBlobMode::Read);
    if (!stream || stream->size() == 0)
        return false;
    tree.LoadFromStream(stream.get());
    return true;
}

void SaveKPTToBlob(const TKPTObject& tree, db::TTable& table, db::TField& field)
{
    auto stream = table.CreateBlobStream(field, db::TBlobMode::Write);
    tree.SaveToStream(stream.get());
    stream->close();
}
