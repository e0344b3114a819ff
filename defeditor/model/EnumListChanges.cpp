#include "defeditor/model/EnumListChanges.h"

#include "defeditor/model/DefinitionTexts.h"
#include "defeditor/model/ParameterWrites.h"
#include "defeditor/model/RecordUndo.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"
#include "localdb/SysDB.h"
#include "localdb/TableParameters.h"
#include "localdb/TableStrings.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/rtl/DateTime.h"

#include <QString>

#include <memory>
#include <stdexcept>
#include <unordered_set>

namespace {

constexpr std::int32_t NoItemID = -1;

// Sets the list of every parameter definition pointing at `fromID` to `toID` and writes it.
int RepointParameters(TSysDB& sysDB, TRecordUndo& undo, std::int32_t fromID, std::int32_t toID)
{
    int count = 0;
    VisitParametersInBracket(*sysDB.Parameters, [&](TDefParameter* parameter) {
        if (parameter->EnumListID() != fromID)
            return;
        parameter->FK_EnumID = toID;
        undo.Add([parameter, fromID] { parameter->FK_EnumID = fromID; });
        SaveParameterOrRaise(*sysDB.Parameters, parameter);
        ++count;
    });
    return count;
}

} // namespace

int MergeEnumLists(TSysDB& sysDB, std::int32_t fromID, std::int32_t toID)
{
    int count = 0;
    TRecordUndo::Wholly(*sysDB.Database, [&](TRecordUndo& undo) { count = RepointParameters(sysDB, undo, fromID, toID); });
    return count;
}

int DeleteEnumList(TSysDB& sysDB, TEnumRecord* list)
{
    const std::int32_t enumID = list->ID;
    int count = 0;
    TRecordUndo::Wholly(*sysDB.Database, [&](TRecordUndo& undo) {
        if (!sysDB.Enums->DeleteItem(list))
            TRecordUndo::Refused(QStringLiteral("list %1 not deleted").arg(enumID));
        count = RepointParameters(sysDB, undo, enumID, 0);
    });
    return count;
}

QStringList EnumListUsers(TSysDB& sysDB, std::int32_t listID)
{
    QStringList users;
    const TTableParameters& parameters = *sysDB.Parameters;
    for (int i = 0; i < parameters.Count(); ++i)
        if (auto* parameter = static_cast<TDefParameter*>(parameters.Get(i)); parameter->EnumListID() == listID)
            users << parameter->GetCaption();
    return users;
}

std::vector<TEnumRecord*> UnusedEnumLists(const TSysDB& sysDB)
{
    // The ids in use gathered once: no scan of the parameters per list.
    std::unordered_set<std::int32_t> used;
    const TTableParameters& parameters = *sysDB.Parameters;
    used.reserve(static_cast<std::size_t>(parameters.Count()));
    for (int i = 0; i < parameters.Count(); ++i)
        used.insert(static_cast<const TDefParameter*>(parameters.Get(i))->EnumListID());
    std::vector<TEnumRecord*> unused;
    const TTableEnums& enums = *sysDB.Enums;
    for (int i = enums.Count() - 1; i >= 0; --i)
        if (auto* list = static_cast<TEnumRecord*>(enums.Get(i));
            static_cast<std::uint32_t>(list->ID) >= FirstCleanableEnumID && used.count(list->ID) == 0)
            unused.push_back(list);
    return unused;
}

void DeleteEnumLists(TSysDB& sysDB, const std::vector<TEnumRecord*>& lists)
{
    // The lists leave the table when the whole is committed: its observers are told once.
    const TTableUpdate update(*sysDB.Enums);
    TRecordUndo::Wholly(*sysDB.Database, [&](TRecordUndo&) {
        for (TEnumRecord* list : lists)
            if (const std::int32_t id = list->ID; !sysDB.Enums->DeleteItem(list))
                TRecordUndo::Refused(QStringLiteral("list %1 not deleted").arg(id));
    });
}

std::vector<TEnumRecord*> ImportMemoEnumLists(TSysDB& sysDB, TTableStrings& texts)
{
    std::vector<TEnumRecord*> lists;
    TRecordUndo::Wholly(*sysDB.Database, [&](TRecordUndo&) {
        db::TQuery query(sysDB.Database.get());
        query.SQL = QStringLiteral("SELECT * FROM Memos WHERE Type = 1 AND FK_LangID = 1 ORDER BY MemoID");
        query.Open();
        rtl::TStringList entries;
        for (; !query.Eof(); query.Next()) {
            TEnumRecord* list = sysDB.Enums->CreateEnum();
            if (!list)
                continue;
            lists.push_back(list);
            entries.SetCommaText(query.FieldByName(QStringLiteral("Memo")).AsString());
            for (int i = 0; i < entries.Count(); ++i) {
                const std::int32_t id = rtl::StrToIntDef(entries.Names(i), NoItemID);
                if (id == NoItemID)
                    continue;
                auto item = std::make_unique<TEnumItemRecord>();
                item->Created = rtl::Now();
                item->EnumID = list->ID;
                item->PendingItemID = id;
                item->ID = id;
                // Looked up under the id as written back, so "07=x" finds no text of its own.
                item->Text = entries.Values(QString::number(static_cast<std::uint32_t>(id)));
                item->Default = true;
                if (!SaveLanguageText(texts, item->FK_TextID, item->Text))
                    TRecordUndo::Refused(QStringLiteral("text of item %1 of list %2 not written").arg(id).arg(list->ID));
                if (!list->Items.AddItem(item.get()))
                    TRecordUndo::Refused(QStringLiteral("item %1 of list %2 not written").arg(id).arg(list->ID));
                item.release();
            }
            list->BuildItemsText();
        }
    });
    return lists;
}
