#include "localdb/DefinitionReferences.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

using enum TOnDelete;

} // namespace

const std::vector<TDefinitionReference>& DefinitionReferences()
{
    // Texts and memos stay while a record names them: an owner deleting its text asks TextInUse
    // first. Ids of AppGroups below 50 are codes, not texts.
    static const std::vector<TDefinitionReference> references{
        {"Alarms", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong},
        {"Alarms", "FK_GroupID", "FK_GroupID <> 0", "Groups", "GroupID", TakeAlong},
        {"Alarms", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Alarms", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"AppGroups", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong},
        {"AppGroups", "ParentID", "ParentID <> 0", "AppGroups", "ID", TakeAlong},
        {"AppGroups", "FK_GroupID", "Type = 0 AND FK_GroupID <> 0", "Groups", "GroupID", Refuse},
        // A sub-application is part of the structure of the application that holds it: that one
        // is not changed by a delete of another, so the sub-application stays while it is held.
        {"AppGroups", "FK_GroupID", "Type = 4 AND FK_GroupID <> 0", "Applications", "AT", Refuse},
        {"AppGroups", "FK_TextID", "FK_TextID >= 50", "Texts", "TextID", Refuse},
        {"AppGroups", "DefaultLabelTextID", "DefaultLabelTextID >= 50", "Texts", "TextID", Refuse},
        {"Applications", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Applications", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"ColorValues", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Devices", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        // The versions of a device are filed under it and mean nothing without it.
        {"DeviceVersions", "DeviceType", nullptr, "Devices", "DeviceType", TakeAlong},
        {"DeviceVersions", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"EnumItems", "EnumID", nullptr, "DefEnums", "EnumID", TakeAlong},
        {"EnumItems", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Groups", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong},
        {"Groups", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Groups", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"DefNamedRefs", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong},
        {"DefNamedRefs", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"DefNamedRefs", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"Pars", "FK", "FK <> 0", "Groups", "GroupID", TakeAlong},
        {"Pars", "SystemUnitID", "SystemUnitID <> 0", "Units", "UnitID", Refuse},
        {"Pars", "ViewUnitID", "ViewUnitID <> 0", "Units", "UnitID", Refuse},
        {"Pars", "FK_UnitID", "FK_UnitID <> 0", "Units", "UnitID", Refuse},
        {"Pars", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Pars", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        // A parameter that loses its list is told so by the list's question and keeps no number.
        {"Pars", "FK_EnumID", "FK_EnumID <> 0", "DefEnums", "EnumID", Clear},
        {"DefParCodes", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Quantities", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Quantities", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse},
        {"Quantities", "FK_UnitID", "FK_UnitID <> 0", "Units", "UnitID", Refuse},
        {"Quantities", "FK_ViewUnitID", "FK_ViewUnitID <> 0", "Units", "UnitID", Refuse},
        {"Units", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse},
        {"Units", "FK_QuantityID", "FK_QuantityID <> 0", "Quantities", "QuantityID", Refuse},
        {"Units", "ImageID", "ImageID <> 0", "Images", "ImageID", Refuse},
    };
    return references;
}

const std::vector<TNotAReference>& ColumnsNamingNoRecord()
{
    static const std::vector<TNotAReference> columns{
        {"Memos", "FK_LangID", "a language number; languages are no records of the file"},
        {"Texts", "FK_LangID", "a language number; languages are no records of the file"},
        {"AppGroups", "OriginalID", "the id the entry had where it was copied from, kept for the import"},
        {"Groups", "LastParID", "the last parameter number given out in the group, a counter"},
        {"Pars", "ParID", "the parameter's own number within its group"},
    };
    return columns;
}

std::vector<std::int64_t> NamingRows(db::TDatabase& database, const TDefinitionReference& reference,
                                     std::int64_t value)
{
    std::vector<std::int64_t> rows;
    if (!database.TableExists(QString::fromLatin1(reference.Table)))
        return rows;
    db::TQuery query(&database);
    // The names come from the declared map, the value is a number: nothing typed reaches the text.
    query.SQL = QStringLiteral("SELECT * FROM %1 WHERE %2 = %3")
                    .arg(QString::fromLatin1(reference.Table), QString::fromLatin1(reference.Column))
                    .arg(value);
    if (reference.Where)
        query.SQL += QStringLiteral(" AND (%1)").arg(QString::fromLatin1(reference.Where));
    query.Open();
    for (; !query.Eof(); query.Next())
        rows.push_back(query.Fields(0).AsLargeInt());
    return rows;
}

std::vector<TReferenceUse> UsesOf(db::TDatabase& database, const QString& namedTable, const QString& namedColumn,
                                  std::int64_t value, TOnDelete onDelete)
{
    std::vector<TReferenceUse> uses;
    for (const TDefinitionReference& reference : DefinitionReferences())
        if (reference.OnDelete == onDelete && namedTable == QLatin1String(reference.NamedTable) &&
            namedColumn == QLatin1String(reference.NamedColumn))
            if (std::vector<std::int64_t> rows = NamingRows(database, reference, value); !rows.empty())
                uses.push_back({&reference, std::move(rows)});
    return uses;
}
