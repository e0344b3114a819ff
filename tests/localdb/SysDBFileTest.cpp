/*
 * Checks the definitions database file itself: its table layout, its sample rows and the KPT trees
 * stored in its blobs. The fixture opens the file read-only for each test, so the tests only
 * compare and never repair. Trees are checked in two ways: chosen blobs are built again by the
 * tree functions here and compared byte for byte, and the blobs found in five columns are loaded
 * and saved again. A change to the schema, the sample rows or the KPT writer therefore has to be
 * matched by the expected values here.
 */
#include "model/KPTObject.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Table.h"
#include "tests/localdb/VersionWords.h"

#include <QSet>
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

namespace {

// What the file must provide for one table; HoldsEveryTableWithItsColumnsIndexAndKeys compares it
// with the schema read from the file.
struct TableContract {
    const char* table;
    // Kept per table because the name is not uniform: some tables use idxPrimary, others
    // idxPrimaryKey.
    const char* index;
    // Compared as a list, so the order of the key columns in the index counts, as in MemoID, Type,
    // FK_LangID.
    QStringList keys;
    const char* assigned; // the AUTOINCREMENT key, or ""
    // Compared as a set, so the order is free, except for Texts.
    QStringList columns;
};

// Spliced into the column lists of the tables that carry both stamps; Texts, DefEnums and Images
// do without them.
const QStringList Stamps = {"Created", "Modified"};

// The list is also the complete set of tables: one that is in the file but not here fails the
// test. Texts must stay the sixth entry, because the check of its column order takes it as
// Contracts()[5].
QList<TableContract> Contracts()
{
    return {
        {"Alarms", "idxPrimaryKey", {"ID"}, "ID",
         QStringList{"ID"} + Stamps +
             QStringList{"FK_AppID", "FK_GroupID", "AlarmCode", "Level", "FK_TextID", "FK_MemoID", "AppVersionStart",
                         "AppVersionEnd", "Changed"}},
        {"AppGroups", "idxPrimaryKey", {"ID"}, "ID",
         QStringList{"ID"} + Stamps +
             QStringList{"OriginalID", "ParentID", "Type", "FK_AppID", "AppVersionStart", "AppVersionEnd",
                         "FK_GroupID", "GroupVersion", "Selected", "FK_TextID", "Offset", "ParCount", "MaxCount",
                         "DefaultLabelTextID", "KPT", "Changed"}},
        {"Applications", "idxPrimaryKey", {"AppID"}, "AppID",
         QStringList{"AppID"} + Stamps +
             QStringList{"Class", "AT", "FK_TextID", "FK_MemoID", "InternalName", "Manager", "AlarmIdent",
                         "ExportedDate", "Versions"}},
        {"ColorValues", "idxPrimaryKey", {"ColorValueID"}, "ColorValueID",
         QStringList{"ColorValueID"} + Stamps + QStringList{"FK_TextID", "ColorValue", "SortIndex", "CustomColor"}},
        {"Memos", "idxPrimaryKey", {"MemoID", "Type", "FK_LangID"}, "",
         QStringList{"MemoID", "Type", "FK_LangID"} + Stamps + QStringList{"Memo"}},
        {"Texts", "idxPrimaryKey", {"TextID", "FK_LangID"}, "", {"TextID", "FK_LangID", "Stamp", "Text"}},
        {"Devices", "idxPrimary", {"DeviceType"}, "",
         QStringList{"DeviceType"} + Stamps + QStringList{"Name", "FK_MemoID", "ExportedDate"}},
        {"DeviceVersions", "idxPrimary", {"ID"}, "ID",
         QStringList{"ID"} + Stamps + QStringList{"DeviceType", "Version", "KernelVersion", "FK_MemoID", "Config"}},
        {"DefEnums", "idxPrimary", {"EnumID"}, "EnumID", {"EnumID", "Name"}},
        {"EnumItems", "idxPrimaryKey", {"EnumID", "ItemID"}, "",
         QStringList{"EnumID", "ItemID"} + Stamps + QStringList{"FK_TextID", "InternalName", "Default"}},
        {"Groups", "idxPrimaryKey", {"GroupID"}, "GroupID",
         QStringList{"GroupID"} + Stamps +
             QStringList{"InternalName", "FK_AppID", "FK_TextID", "FK_MemoID", "LastParID", "Versions"}},
        {"DefNamedRefs", "idxPrimaryKey", {"NamedRefID"}, "NamedRefID",
         QStringList{"NamedRefID"} + Stamps +
             QStringList{"FK_AppID", "SystemName", "FK_TextID", "FK_MemoID", "Changed"}},
        {"Pars", "idxPrimaryKey", {"ID"}, "ID",
         QStringList{"ID"} + Stamps +
             QStringList{"DefStamp", "FK", "PN", "ParID", "SortOrder", "Mask", "Typedef", "Options", "SystemUnitID",
                         "ViewUnitID", "FK_UnitID", "VersionBegin", "VersionEnd", "FK_TextID", "InternalName",
                         "UserPrivilege", "Factor", "Min", "Max", "Increment", "FK_MemoID", "FK_EnumID", "Format",
                         "DefUserMin", "DefUserMax", "Class", "EnumSelection", "KPT", "Changed"}},
        {"DefParCodes", "idxPrimaryKey", {"ParCode"}, "",
         QStringList{"ParCode"} + Stamps + QStringList{"Name", "Enabled", "FK_TextID", "Changed"}},
        {"Quantities", "idxPrimaryKey", {"QuantityID"}, "",
         QStringList{"QuantityID", "Name"} + Stamps +
             QStringList{"FK_TextID", "FK_MemoID", "FK_UnitID", "FK_ViewUnitID", "Dimension", "Visible", "StdMin",
                         "StdMax", "Changed"}},
        {"Units", "idxPrimaryKey", {"UnitID"}, "UnitID",
         QStringList{"UnitID"} + Stamps +
             QStringList{"FK_TextID", "Factor", "Bias", "ImageID", "Prefixes", "Format", "FK_QuantityID", "Type",
                         "Unit", "Position", "Changed"}},
        {"Images", "idxPrimaryKey", {"ImageID"}, "ImageID", {"ImageID", "PNGImage", "RefCount"}},
    };
}

class SysDBFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        database.FileName = QStringLiteral(ZUR_SYSDB_FILE);
        // Has to be set before Open, so that a test run cannot alter the file it checks.
        database.ReadOnly = true;
        database.Open();
    }

    // Finds one row by a single key column and returns its blob, or an empty optional when the
    // field holds none. A missing row is reported with EXPECT_TRUE because ASSERT_TRUE cannot be
    // used in a function that returns a value.
    std::optional<QByteArray> Blob(const QString& table, const QString& key, int id, const QString& column)
    {
        db::TTable cursor(&database);
        cursor.TableName = table;
        cursor.Open();
        EXPECT_TRUE(cursor.Locate(key, {id})) << table.toStdString() << " " << id;
        return cursor.FieldByName(column).AsBlob();
    }

    db::TDatabase database;
};

TEST_F(SysDBFileTest, HoldsEveryTableWithItsColumnsIndexAndKeys)
{
    QStringList expectedTables;
    for (const TableContract& contract : Contracts()) {
        const QString table = QString::fromLatin1(contract.table);
        SCOPED_TRACE(contract.table);
        expectedTables << table;
        const auto schema = database.TableSchema(table);
        // Stops the test here, since the schema is dereferenced in the next checks.
        ASSERT_TRUE(schema);
        EXPECT_EQ(QSet<QString>(schema->Columns.begin(), schema->Columns.end()),
                  QSet<QString>(contract.columns.begin(), contract.columns.end()));
        EXPECT_EQ(schema->AutoIncrementColumn, QString::fromLatin1(contract.assigned));
        EXPECT_EQ(database.IndexColumns(table, QString::fromLatin1(contract.index)), contract.keys);
    }
    // Texts are read by position.
    EXPECT_EQ(database.TableSchema(QStringLiteral("Texts"))->Columns, Contracts()[5].columns);
    // Both lists get the same sort, so neither the order of the contracts nor that of the file
    // matters, while a missing or additional table still shows.
    expectedTables.sort(Qt::CaseInsensitive);
    QStringList tables = database.TableNames();
    tables.sort(Qt::CaseInsensitive);
    EXPECT_EQ(tables, expectedTables);
}

TEST_F(SysDBFileTest, SampleSetCoversEveryKindOfDefinition)
{
    struct Count {
        const char* sql;
        int expected;
    };
    // Each query gives one row with one number, which the loop reads from the first field. Typedef
    // carries a kind in its high byte: 257 >> 8 is 1, and 23 distinct values up to 22 mean that 0
    // to 22 all occur. The image query skips the first byte of the PNG signature and compares the
    // next three; the cast is needed because SQLite never treats a text as equal to a blob.
    const Count counts[] = {
        {"SELECT count(DISTINCT Typedef >> 8) FROM Pars WHERE Typedef >> 8 <= 22", 23},
        {"SELECT count(*) FROM Pars WHERE Class IN (130, 162)", 6}, // with the user strategy's own, the chamber's two strategies and the lamps' strategy
        {"SELECT count(*) FROM DefParCodes", 35},
        {"SELECT count(DISTINCT Type) FROM AppGroups WHERE Type IN (0, 4, 5)", 3},
        {"SELECT count(*) FROM Groups WHERE GroupID IN (269, 270)", 2},
        {"SELECT count(*) FROM DefEnums WHERE Name = 'PE_BOOL_T'", 1},
        {"SELECT count(*) FROM Devices", 13}, // with the dosing computer, the boards of the bus and the IO boards
        {"SELECT count(*) FROM (SELECT DeviceType FROM DeviceVersions GROUP BY DeviceType HAVING count(*) = 2)", 3},
        {"SELECT count(*) FROM Texts WHERE FK_LangID = 1 AND instr(Text, '%a') > 0 AND "
         "(instr(Text, '%l') > 0 OR instr(Text, '%h') > 0)",
         1},
        {"SELECT count(*) FROM Texts WHERE FK_LangID = 1 AND instr(Text, '%l') > 0 AND instr(Text, '%h') > 0", 3},
        {"SELECT FK_UnitID FROM Quantities WHERE QuantityID = 43", 6},
        {"SELECT FK_ViewUnitID FROM Quantities WHERE QuantityID = 43", -1},
        {"SELECT count(*) FROM Quantities WHERE QuantityID = 39", 1},
        {"SELECT count(*) FROM Texts WHERE FK_LangID = 3", 10},
        {"SELECT count(*) FROM Texts a WHERE FK_LangID = 1 AND NOT EXISTS "
         "(SELECT 1 FROM Texts b WHERE b.TextID = a.TextID AND b.FK_LangID = 2)",
         1},
        {"SELECT count(*) FROM Images WHERE substr(PNGImage, 2, 3) = CAST('PNG' AS BLOB)", 1},
    };
    for (const Count& count : counts) {
        SCOPED_TRACE(count.sql);
        db::TQuery query(&database);
        query.SQL = QString::fromLatin1(count.sql);
        query.Open();
        EXPECT_EQ(query.Fields(0).AsInteger(), count.expected);
    }
}

// --- the trees the sample set stores, made again with the program's own KPT writer -------------

constexpr double C0 = 45000.5;
// The modified stamp of the sample rows, as C0 is the created one. Both fractions, .5 and .25, are
// exact in binary, so the stamps can be compared byte for byte inside a tree.
constexpr double M0 = 45100.25;

// One version as VersionsTree writes it: the version number is the node's own data, the other
// fields become its children.
struct VersionEntry {
    std::uint32_t version;
    double created;
    std::int32_t memo;
    double modified;
    // Equal to version when the entry stands for itself. In application 1, V120 is mapped to V113.
    std::uint32_t mapped;
};

// Packs the numbers as four bytes each in the machine's byte order; {1, 2, 4} gives 12 bytes. The
// byte array makes its own copy, so a temporary vector may be passed.
QByteArray Words(const std::vector<std::int32_t>& words)
{
    return QByteArray(reinterpret_cast<const char*>(words.data()), static_cast<qsizetype>(words.size() * 4));
}

// Builds the Versions blob: the number of entries, one node for each entry and, if given, the
// order list. The nodes must be added in the sequence of the stored blob, because the result is
// compared byte by byte; this holds for the other tree functions too.
QByteArray VersionsTree(const std::vector<VersionEntry>& entries, const std::vector<std::int32_t>& order = {})
{
    TKPTObject tree;
    tree.AddInt32(1, static_cast<std::int32_t>(entries.size()));
    for (const VersionEntry& entry : entries) {
        TKPTNode* node = tree.AddData(2, &entry.version, 4);
        node->AddDouble(1, entry.created);
        node->AddInt32(2, entry.memo);
        node->AddDouble(5, entry.modified);
        // The node is left out when it would only repeat the version, so V100 mapped to V100 has
        // no node 6, while V120 mapped to V113 has one.
        if (entry.mapped != entry.version)
            node->AddInt32(6, static_cast<std::int32_t>(entry.mapped));
    }
    // An empty order leaves node 4 out altogether instead of writing an empty one.
    if (!order.empty())
        tree.AddRawString(4, Words(order));
    return tree.SaveToBytes();
}

// The count node is the parent of the packed words: {1, 2, 4} gives node 20 with the value 3 and,
// below it, node 1 with 12 bytes.
QByteArray SelectionTree(const std::vector<std::int32_t>& words)
{
    TKPTObject tree;
    tree.AddInt32(20, static_cast<std::int32_t>(words.size()))->AddRawString(1, Words(words));
    return tree.SaveToBytes();
}

struct QuantityEntry {
    std::int16_t quantity;
    std::int32_t unit;
    double low;
    double high;
};

// Writes up to three independent parts and skips those that are empty or 0. With {7}, {} and 0
// only node 10 and its child are written; with {}, {} and 5 only node 13.
QByteArray ParameterTree(const std::vector<std::int32_t>& numbers, const std::vector<QuantityEntry>& table,
                         std::uint8_t code)
{
    TKPTObject tree;
    if (!numbers.empty())
        tree.AddInt32(10, static_cast<std::int32_t>(numbers.size()))->AddRawString(11, Words(numbers));
    if (!table.empty()) {
        QByteArray bytes;
        for (const QuantityEntry& entry : table) {
            // One record takes 24 bytes: quantity at 0, unit at 4, low at 8 and high at 16. Bytes
            // 2 and 3 belong to no field and are cleared here, because the comparison covers them
            // too. Copying the whole struct would bring in padding bytes of unspecified value. Two
            // entries give a node of 48 bytes.
            char raw[24] = {};
            std::memcpy(raw, &entry.quantity, 2);
            std::memcpy(raw + 4, &entry.unit, 4);
            std::memcpy(raw + 8, &entry.low, 8);
            std::memcpy(raw + 16, &entry.high, 8);
            bytes.append(raw, 24);
        }
        tree.AddRawString(12, bytes);
    }
    if (code != 0)
        tree.AddByte(13, code);
    return tree.SaveToBytes();
}

// One page of a device configuration; the page number becomes the node's value, image and label
// its children.
struct Page {
    std::int32_t page;
    std::int32_t image;
    std::int32_t label;
};

// Builds the Config blob of a device version. Capabilities 0 and 3 have their own arguments, and
// the others written here come as numbers in the last one. The areas are written only with
// capability0; the pages do not depend on any capability, so the configuration of device version 5
// consists of its one page alone.
QByteArray ConfigTree(bool capability0, const std::vector<std::pair<std::int32_t, std::int32_t>>& areas,
                      bool capability3, const std::vector<Page>& pages, const std::vector<int>& capabilities)
{
    TKPTObject tree;
    if (capability0) {
        tree.AddByte(1, 1);
        // This count is 16 bits wide, unlike the page count below, and the width is part of the
        // stored bytes.
        tree.AddInt16(2, static_cast<std::int16_t>(areas.size()));
        for (std::size_t i = 0; i < areas.size(); ++i) {
            // The areas all share node number 3 and are told apart by the index stored as their
            // first child.
            TKPTNode* area = tree.AddChild(3);
            area->AddInt32(1, static_cast<std::int32_t>(i));
            area->AddInt32(2, areas[i].first);
            area->AddInt32(3, areas[i].second);
        }
    }
    // A capability that is off has no node at all; a node with the value 0 would change the bytes.
    if (capability3)
        tree.AddByte(4, 1);
    if (!pages.empty()) {
        TKPTNode* node = tree.AddInt32(5, static_cast<std::int32_t>(pages.size()));
        for (const Page& page : pages) {
            // The pages hang below the count node, not beside it: {1, 1, 85} is a child with the
            // value 1 that holds 1 and 85.
            TKPTNode* entry = node->AddInt32(1, page.page);
            entry->AddInt32(1, page.image);
            entry->AddInt32(2, page.label);
        }
    }
    // The two arrays run in parallel: capability 2 goes to node 6, 4 to 7, and so on up to 8 to
    // 11. The loop follows the node numbers, so the order of the argument does not matter; {2, 4,
    // 5, 8} writes nodes 6, 7, 8 and 11.
    const int flagNodes[] = {6, 7, 8, 9, 10, 11};
    const int flagCapabilities[] = {2, 4, 5, 6, 7, 8};
    for (int i = 0; i < 6; ++i)
        if (std::find(capabilities.begin(), capabilities.end(), flagCapabilities[i]) != capabilities.end())
            tree.AddByte(static_cast<std::uint16_t>(flagNodes[i]), 1);
    return tree.SaveToBytes();
}

TEST_F(SysDBFileTest, KptBlobsAreTheWritersTrees)
{
    struct Case {
        const char* table;
        const char* key;
        int id;
        const char* column;
        QByteArray tree;
    };
    // The rows are chosen to reach the optional parts of the trees: versions with and without an
    // order list or a different mapping, parameters with all parts or only one, and configurations
    // with and without areas, pages and flags.
    const Case cases[] = {
        {"Applications", "AppID", 1, "Versions",
         VersionsTree({{V100, C0, 2, M0, V100}, {V113, C0, 8, M0, V113}, {V120, M0, 0, M0, V113}}, {1, 2, 3})},
        {"Applications", "AppID", 2, "Versions", VersionsTree({{V100, C0, 0, M0, V100}})},
        {"Groups", "GroupID", 269, "Versions", VersionsTree({{V100, C0, 0, M0, V100}, {V110, C0, 0, M0, V110}})},
        {"Groups", "GroupID", 270, "Versions", VersionsTree({{V100, C0, 0, M0, V100}, {V113, C0, 8, M0, V113}})},
        {"AppGroups", "ID", 3, "KPT", SelectionTree({1, 2, 4})},
        {"Pars", "ID", 23, "KPT", ParameterTree({43, 39}, {{43, 6, -50.0, 150.0}, {39, 1, 0.0, 25.0}}, 3)},
        {"Pars", "ID", 31, "KPT", ParameterTree({7}, {}, 0)},
        {"Pars", "ID", 37, "KPT", ParameterTree({}, {}, 5)},
        {"DeviceVersions", "ID", 1, "Config", ConfigTree(true, {{0, 4095}, {4096, 8191}}, true, {{1, 1, 85}}, {2, 4})},
        {"DeviceVersions", "ID", 2, "Config",
         ConfigTree(true, {{0, 8191}}, true, {{1, 1, 85}, {2, 0, 82}}, {2, 4, 5, 8})},
        {"DeviceVersions", "ID", 4, "Config", ConfigTree(true, {{0, 2047}}, false, {}, {6, 7})},
        {"DeviceVersions", "ID", 5, "Config", ConfigTree(false, {}, false, {{7, 1, 52}}, {})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + " " + std::to_string(c.id));
        const auto blob = Blob(QString::fromLatin1(c.table), QString::fromLatin1(c.key), c.id,
                               QString::fromLatin1(c.column));
        ASSERT_TRUE(blob);
        // Compared as hex so that a failure prints readable bytes.
        EXPECT_EQ(blob->toHex(), c.tree.toHex());
    }
}

TEST_F(SysDBFileTest, EveryStoredTreeReadsBack)
{
    // The columns that are searched for trees; a further column holding trees has to be added here
    // to be covered.
    const char* const columns[][2] = {{"Applications", "Versions"}, {"Groups", "Versions"}, {"AppGroups", "KPT"},
                                      {"Pars", "KPT"}, {"DeviceVersions", "Config"}};
    int trees = 0;
    for (const auto& [table, column] : columns) {
        db::TTable cursor(&database);
        cursor.TableName = QString::fromLatin1(table);
        cursor.Open();
        for (; !cursor.Eof(); cursor.Next()) {
            const auto blob = cursor.FieldByName(QString::fromLatin1(column)).AsBlob();
            // A row without a tree is allowed and is not counted.
            if (!blob)
                continue;
            TKPTObject tree;
            EXPECT_NO_THROW(tree.LoadFromBytes(*blob)) << table;
            // Loading without an error is not enough: saving must give back the same bytes, which
            // shows that the reader dropped or changed nothing.
            EXPECT_EQ(tree.SaveToBytes(), *blob) << table;
            ++trees;
        }
    }
    // Without this the test would also pass if the columns held no trees at all, since the loop
    // would then check nothing.
    EXPECT_GT(trees, 15);
}

} // namespace
