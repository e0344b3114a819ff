#include "localdb/DefinitionReferences.h"

#include "platform/db/Database.h"
#include "platform/db/Query.h"

namespace {

using enum TOnDelete;

} // namespace

const std::vector<TDefinitionReference>& DefinitionReferences()
{
    // Texts and memos stay while a record names them: an owner deleting its text asks TextInUse
    // first. Each entry names the code that reads the column so.
    static constexpr const char* Alarms = "TableAlarms.cpp LoadAlarmFromDataSet";
    static constexpr const char* Entries = "TableAppGroups.cpp LoadAppGroupFromDataSet, ResolveTexts";
    static constexpr const char* Applications = "TableApplications.cpp LoadApplicationFromDataSet";
    static constexpr const char* Colours = "TableColorValues.cpp LoadColorValueFromDataSet";
    static constexpr const char* Devices = "TableDevices.cpp LoadDeviceFromDataSet";
    static constexpr const char* Versions = "TableDeviceVersions.cpp LoadDeviceVersionFromDataSet";
    static constexpr const char* Enums = "TableEnums.cpp TTableEnums::Load";
    static constexpr const char* Groups = "TableGroups.cpp LoadGroupFromDataSet";
    static constexpr const char* NamedRefs = "DefNamedRef.cpp TDefNamedRef::LoadFromDataSet";
    static constexpr const char* Pars = "TableParameters.cpp ReadRow";
    static constexpr const char* ParCodes = "DefParCode.cpp TDefParCode::LoadFromDataSet";
    static constexpr const char* Quantities = "TableQuantities.cpp TTableQuantities::Load";
    static constexpr const char* Units = "TableUnits.cpp LoadUnitFromDataSet";
    static const std::vector<TDefinitionReference> references{
        {"Alarms", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong, Alarms},
        // The alarm of an application for one of the groups it shows (DefinitionViews.cpp's alarm
        // view): the group stays while another application's alarm names it.
        {"Alarms", "FK_GroupID", "FK_GroupID <> 0", "Groups", "GroupID", Refuse, Alarms},
        {"Alarms", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Alarms},
        {"Alarms", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Alarms},
        {"AppGroups", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong, Entries},
        // The entry drawn under another of the same application: the parent's OriginalID (its ID
        // where OriginalID is 0), as the tree places nodes (NodeDBApplication.cpp RebuildGroupNodes).
        // An entry's children go with the last entry of that OriginalID.
        {"AppGroups", "ParentID", "ParentID <> 0", "AppGroups", "OriginalID", TakeAlong, Entries},
        // Types 0 (group) and 5 (segment function) link a group definition, type 4 (sub-application)
        // names an application by its AT; other types' FK_GroupID is read as 0.
        {"AppGroups", "FK_GroupID", "Type IN (0, 5) AND FK_GroupID <> 0", "Groups", "GroupID", Refuse, Entries},
        // A sub-application is part of the structure of the application that holds it: that one
        // is not changed by a delete of another, so the sub-application stays while it is held.
        {"AppGroups", "FK_GroupID", "Type = 4 AND FK_GroupID <> 0", "Applications", "AT", Refuse, Entries},
        // Ids below 50 are codes, not texts.
        {"AppGroups", "FK_TextID", "FK_TextID >= 50", "Texts", "TextID", Refuse, Entries},
        {"AppGroups", "DefaultLabelTextID", "DefaultLabelTextID >= 50", "Texts", "TextID", Refuse, Entries},
        {"Applications", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Applications},
        {"Applications", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Applications},
        {"ColorValues", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Colours},
        {"Devices", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Devices},
        // The versions of a device are filed under it and mean nothing without it.
        {"DeviceVersions", "DeviceType", nullptr, "Devices", "DeviceType", TakeAlong, Versions},
        {"DeviceVersions", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Versions},
        // Items make their list: a list without a DefEnums row is read from its items alone.
        {"EnumItems", "EnumID", nullptr, "DefEnums", "EnumID", TakeAlong, Enums},
        {"EnumItems", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Enums},
        {"Groups", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong, Groups},
        {"Groups", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Groups},
        {"Groups", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Groups},
        {"DefNamedRefs", "FK_AppID", "FK_AppID <> 0", "Applications", "AppID", TakeAlong, NamedRefs},
        {"DefNamedRefs", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, NamedRefs},
        {"DefNamedRefs", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, NamedRefs},
        {"Pars", "FK", "FK <> 0", "Groups", "GroupID", TakeAlong, Pars},
        {"Pars", "SystemUnitID", "SystemUnitID <> 0", "Units", "UnitID", Refuse, Pars},
        {"Pars", "ViewUnitID", "ViewUnitID <> 0", "Units", "UnitID", Refuse, Pars},
        // Read only where SystemUnitID is null (older files), written as the system unit.
        {"Pars", "FK_UnitID", "FK_UnitID <> 0", "Units", "UnitID", Refuse, Pars},
        {"Pars", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Pars},
        {"Pars", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Pars},
        // FK_EnumID by the type class (Typedef's high byte): the referenced group for class 13, read
        // into RefGroupDefID and written back from it; a named reference for classes 19 and 21
        // (ParsInfoListCells.cpp ListSummary); an enumeration list for the others (TDefParameter::
        // EnumListID; GetEnumItemText names values by it whatever the class). A parameter that
        // loses its list is told so by the list's question and keeps no number; a group or named
        // reference stays while a parameter names it.
        {"Pars", "FK_EnumID", "(Typedef >> 8) NOT IN (13, 19, 21) AND FK_EnumID <> 0", "DefEnums", "EnumID", Clear, Pars},
        {"Pars", "FK_EnumID", "(Typedef >> 8) = 13 AND FK_EnumID <> 0", "Groups", "GroupID", Refuse, Pars},
        {"Pars", "FK_EnumID", "(Typedef >> 8) IN (19, 21) AND FK_EnumID <> 0", "DefNamedRefs", "NamedRefID", Refuse,
         Pars},
        {"DefParCodes", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, ParCodes},
        {"Quantities", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Quantities},
        {"Quantities", "FK_MemoID", "FK_MemoID <> 0", "Memos", "MemoID", Refuse, Quantities},
        {"Quantities", "FK_UnitID", "FK_UnitID <> 0", "Units", "UnitID", Refuse, Quantities},
        {"Quantities", "FK_ViewUnitID", "FK_ViewUnitID <> 0", "Units", "UnitID", Refuse, Quantities},
        {"Units", "FK_TextID", "FK_TextID <> 0", "Texts", "TextID", Refuse, Units},
        {"Units", "FK_QuantityID", "FK_QuantityID <> 0", "Quantities", "QuantityID", Refuse, Units},
        {"Units", "ImageID", "ImageID <> 0", "Images", "ImageID", Refuse, Units},
    };
    return references;
}

const std::vector<TNotAReference>& ColumnsNamingNoRecord()
{
    static const std::vector<TNotAReference> columns{
        {"Memos", "FK_LangID", "a language number; languages are no records of the file"},
        {"Texts", "FK_LangID", "a language number; languages are no records of the file"},
        {"AppGroups", "OriginalID", "the entry's own identity, shared by the parts of its version ranges (its ID where 0)"},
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
