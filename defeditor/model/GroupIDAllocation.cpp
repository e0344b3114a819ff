#include "defeditor/model/GroupIDAllocation.h"

#include "defeditor/model/DefinitionsEditor.h"
#include "localdb/SysDB.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Exceptions.h"

std::int32_t AllocateGroupID(IDefinitionsEditor* editor)
{
    if (editor->LastGroupID == 0) {
        db::TQuery query(SysDB->Database.get());
        query.SQL = QStringLiteral("SELECT Max(GroupID) FROM Groups WHERE GroupID >= ? AND GroupID <= ?");
        query.Params = {editor->GroupRangeBegin, editor->GroupRangeEnd};
        query.Open();
        if (!query.Eof())
            editor->LastGroupID = query.Fields(0).IsNull() ? 0 : query.Fields(0).AsInteger();
        query.Close();
    }
    if (editor->LastGroupID < editor->GroupRangeBegin)
        editor->LastGroupID = editor->GroupRangeBegin - 1;
    if (editor->LastGroupID < editor->GroupRangeEnd)
        return ++editor->LastGroupID;
    throw rtl::Exception("Out of free GROUP ID's!");
}
