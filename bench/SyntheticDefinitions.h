/*
 * Supplies one fixed SQL script that fills a definition database with invented rows, together with
 * the sizes and the first text id a benchmark needs to address those rows. The script only
 * inserts: the tables must already exist, and its ids are fixed, so a second run on the same
 * tables brings the same ids again. Rows come from recursive counters, and ids are computed from
 * the counter, which is how parameters, groups, texts and enumerations refer to each other without
 * lookups.
 */
#pragma once
#include <QString>

// The synthetic definitions the benchmarks share: 200 device versions, 50,000 parameters in
// 2,000 groups of 20 applications, units, enumerations, alarms and texts in two languages.
namespace synthetic {

// The script doesn't read this constant; its own literal 2000 must change along with it. Group ids
// are 1000 + i for i from 1, so 1001 to 3000, and application 1 + i % 20 gets 100 of them: group
// 1001 belongs to application 2, group 1020 to application 1.
inline constexpr int GroupCount = 2000;
// Repeated in the script as the divisor that splits the parameter counter into group and ParID,
// and as the groups' LastParID, ParCount and MaxCount.
inline constexpr int ParametersPerGroup = 25;
// The parameter captions: text ids FirstTextID .. FirstTextID + TextCount - 1.
inline constexpr int FirstTextID = 100000;
// Equals GroupCount * ParametersPerGroup, one caption per parameter, so the last id is 149999.
// Enumeration items and alarms borrow captions from the same range.
inline constexpr int TextCount = 50000;

// Groups of 25 parameters (ParIDs 1..25), the even ones for versions 1.00 to 1.12, the odd ones
// from 1.13 on; every caption a text in two languages.
inline QString SyntheticDefinitionRows()
{
    // The parameter counter i starts at 0, so "even" and "odd" groups count from zero: group 1001
    // is even. Versions are the hundredfold number times 65536: 6553600 is 1.00, 7405568 is 1.13,
    // and an even group ends one below that; -1 leaves the end open. For i = 25 the row is ID 26,
    // group 1002, ParID 1, from 1.13 on, text 100025; as 25 divides by 5 it also gets Typedef 512
    // and enumeration 26. The raw string ends at the first closing parenthesis followed by a
    // double quote, so the SQL must not contain that pair.
    return QStringLiteral(R"(
        INSERT INTO Units (UnitID, Created, Modified, FK_TextID, Factor, Bias, ImageID, Prefixes, Format,
                           FK_QuantityID, Type, Unit, Position, Changed)
        VALUES (1, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 0, '', 1, 0, '-', 0, 0),
               (6, 45000.5, 45100.25, 0, 1.0, 0.0, 0, 0, '0.0', 43, 0, '°C', 1, 0);
        INSERT INTO Quantities (QuantityID, Name, Created, Modified, FK_TextID, FK_MemoID, FK_UnitID, FK_ViewUnitID,
                                Dimension, Visible, StdMin, StdMax, Changed)
        VALUES (1, 'Number', 45000.5, 45100.25, 0, 0, 1, 1, 0, 1, 0, 100, 0),
               (43, 'Temperature', 45000.5, 45100.25, 0, 0, 6, 6, 0, 1, -50, 150, 0);
        INSERT INTO Applications (AppID, Created, Modified, Class, AT, FK_TextID, FK_MemoID, InternalName, Manager,
                                  AlarmIdent, ExportedDate, Versions)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
        SELECT i, 45000.5, 45100.25, 0, 100 + i, 0, 0, 'APP_' || i, '', '', 0, NULL FROM n;
        INSERT INTO Groups (GroupID, Created, Modified, InternalName, FK_AppID, FK_TextID, FK_MemoID, LastParID, Versions)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT 1000 + i, 45000.5, 45100.25, 'G_' || i, 1 + i % 20, 0, 0, 25, NULL FROM n;
        INSERT INTO AppGroups (ID, Created, Modified, OriginalID, ParentID, Type, FK_AppID, AppVersionStart,
                               AppVersionEnd, FK_GroupID, GroupVersion, Selected, FK_TextID, "Offset", ParCount,
                               MaxCount, DefaultLabelTextID, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT i, 45000.5, 45100.25, i, 0, 0, 1 + i % 20, 6553600, -1, 1000 + i, 0, 1, 0, i, 25, 25, 0, NULL, 0 FROM n;
        INSERT INTO Pars (ID, Created, Modified, DefStamp, FK, PN, ParID, SortOrder, Mask, Typedef, Options,
                          SystemUnitID, ViewUnitID, FK_UnitID, VersionBegin, VersionEnd, FK_TextID, InternalName,
                          UserPrivilege, Factor, Min, Max, Increment, FK_MemoID, FK_EnumID, Format, DefUserMin,
                          DefUserMax, Class, EnumSelection, KPT, Changed)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
        SELECT 1 + i, 45000.5, 45100.25, 45100.25, 1001 + i / 25, 1 + i % 25, 1 + i % 25, i % 25,
               0, CASE WHEN i % 5 = 0 THEN 512 ELSE 0 END, 0, 1, 0, 1,
               CASE WHEN (i / 25) % 2 = 0 THEN 6553600 ELSE 7405568 END,
               CASE WHEN (i / 25) % 2 = 0 THEN 7405567 ELSE -1 END,
               100000 + i, 'PAR_' || i, 10, 1.0, 0.0, 100.0, 1.0, 0,
               CASE WHEN i % 5 = 0 THEN 1 + i % 200 ELSE 0 END, '0', 0.0, 100.0, 16, NULL, NULL, 0
        FROM n;
        INSERT INTO Texts (TextID, FK_LangID, Stamp, Text)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 49999)
        SELECT 100000 + i, lang, 45100.25, CASE lang WHEN 1 THEN 'Parameter ' ELSE 'Parametre ' END || i
        FROM n, (SELECT 1 AS lang UNION ALL SELECT 2);
        INSERT INTO DefEnums (EnumID, Name)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200) SELECT i, 'ENUM_' || i FROM n;
        INSERT INTO EnumItems (EnumID, ItemID, Created, Modified, FK_TextID, InternalName, "Default")
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999)
        SELECT 1 + i / 5, i % 5, 45000.5, 45100.25, 100000 + i, 'ITEM_' || i, 0 FROM n;
        INSERT INTO Alarms (ID, Created, Modified, FK_AppID, FK_GroupID, AlarmCode, Level, FK_TextID, FK_MemoID,
                            AppVersionStart, AppVersionEnd, Changed)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        SELECT i, 45000.5, 45100.25, 1 + i % 20, 1000 + i, i % 64, 0, 100000 + i, 0, 6553600, -1, 0 FROM n;
        INSERT INTO Devices (DeviceType, Created, Modified, Name, FK_MemoID, ExportedDate)
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20)
        SELECT i, 45000.5, 45100.25, 'Device ' || i, 0, 0 FROM n;
        INSERT INTO DeviceVersions (ID, Created, Modified, DeviceType, Version, KernelVersion, FK_MemoID, Config)
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 199)
        SELECT 1 + i, 45000.5, 45100.25, 1 + i / 10, 100 + i % 10, 0, 0, NULL FROM n;
    )");
}

} // namespace synthetic
