#pragma once
#include "demo/server/FakeServer.h"
#include "demo/server/UserTableRights.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

namespace fake {

// A tree node as the server writes it: id, payload and children.
struct TreeNode {
    std::uint16_t id = 1;
    QByteArray payload;
    std::vector<TreeNode> children;
};

// The binary tree form, written from the wire description (no client code).
QByteArray EncodeTree(const std::vector<TreeNode>& topChildren);
// The children of the root of a tree in that form; false for bytes that are not one.
bool DecodeTree(const QByteArray& bytes, std::vector<TreeNode>& topChildren);

class FakeTables;

// Which records of a table a subscription's filter takes; none: every record.
using TablePick = std::function<bool(const TreeNode& record, const QByteArray& filter)>;

// What the table services of a server's links keep as one, as a server keeps one database: the
// record sets of the tables named when it is made, and the counters that number new records,
// ACLs and export definitions of every table of those services. A service that is given none
// keeps all of that to itself. Its guard is the guard of every service that uses it. A change
// one link writes to a shared table is told to every other link that asked for that table.
class FakeTableStore {
public:
    explicit FakeTableStore(std::set<std::uint16_t> sharedTables = {});
    FakeTableStore(const FakeTableStore&) = delete;
    FakeTableStore& operator=(const FakeTableStore&) = delete;

    // A shared table's records now; none for a table it does not share.
    std::vector<TreeNode> Records(std::uint16_t table);
    // Changes a shared table's records in place, under the guard (nothing for a table it does
    // not share).
    void Edit(std::uint16_t table, const std::function<void(std::vector<TreeNode>& records)>& edit);

private:
    friend class FakeTables;

    std::mutex guard;
    std::map<std::uint16_t, std::pair<std::vector<TreeNode>, TablePick>> shared;
    // The shared tables a link has filled already (`FakeTables::StartRecords`).
    std::set<std::uint16_t> started;
    // The IDs of the records deleted from each shared table.
    std::map<std::uint16_t, std::set<std::uint32_t>> deleted;
    std::uint32_t nextID = 1000;
    std::uint32_t nextAclNumber = 500;
    std::uint32_t nextExpDefID = 100;
    // The services of the links that use the store, each told what the others change.
    std::vector<FakeTables*> links;
};

// The table service of the fake server: per table ID a record set that answers subscriptions
// ('t'4) with table content ('t'20, the owner word echoed, header word A the first four filter
// bytes, the records the table's filter picks), and writes ('t'6, 't'7, 't'41, 't'44) with 't'12
// (a new record ID counted from 1000) or a scripted 't'11. Every frame is recorded by the server.
// A write to a kept table that names a record deleted from it (a post, a delete, a property
// change) is refused with "record not found" (102), as a server refuses it, and changes nothing.
class FakeTables {
public:
    using Pick = TablePick;

    // `store`: where the records of the tables it shares and the counters of new IDs live, one
    // for the links of a server; none: a store of its own.
    explicit FakeTables(FakeServer& server, std::shared_ptr<FakeTableStore> store = nullptr);
    ~FakeTables();
    FakeTables(const FakeTables&) = delete;
    FakeTables& operator=(const FakeTables&) = delete;

    void SetRecords(std::uint16_t table, std::vector<TreeNode> records, Pick pick = {});
    // The records a table starts with: a table the store shares takes them from its first link
    // only, and keeps for every later link what the links wrote to it since.
    void StartRecords(std::uint16_t table, std::vector<TreeNode> records, Pick pick = {});
    // Puts a record before the table's others, in place (a log that grows by thousands); the
    // table's pick becomes `pick`. Returns the records `pick` takes for `filter`, the new first.
    std::vector<TreeNode> PrependRecord(std::uint16_t table, TreeNode record, Pick pick, const QByteArray& filter);
    // The next write is refused with `code` and `subCode`.
    void Refuse(std::uint32_t code, std::uint32_t subCode = 0);
    // Writes get no answer while set.
    void SetSilent(bool silent);
    // The logged-in user: writes to the users and user groups tables are checked against his
    // rights and level (UserTableWriteAllowed) and refused with access denied (100) as a server
    // does. None (the start): every write is taken.
    void SetWriter(std::optional<TableWriter> writer);
    // Subscriptions get no answer while set.
    void SetHoldContent(bool hold);
    using Damage = FakeServer::Damage;
    // The next content of that table a subscription brings goes out damaged, once.
    void DamageNextContent(std::uint16_t table, Damage damage);
    // Batches ('t'6) change that table as a server's do: a record node with ID 0 is stored under
    // a new ID, one with another ID replaces the record of that ID (or is stored under it), a
    // node 2 deletes the record it names; then the whole table goes out as content (owner 0).
    // The post of one stored record is answered with its ID (a first entry of table 18 with
    // ACL number 0 also with a fresh ACL number, which the stored entry takes, and a first row of table 22
    // with definition 0 likewise with a fresh definition number); deletes ('t'7) take the records
    // they name out of that table; property sets ('t'41) and removals ('t'44) change the record
    // they name, and the whole table goes out again. A table with a pick sends no content after a
    // batch: its lists get their part when they ask. Every other link of the store that asked for
    // a shared table gets it again after each change, as complete content for each of its
    // subscriptions (the records its filter picks, under its owner word).
    // `propertiesNode`: the id of the record's child that holds its Name=Value properties.
    void KeepWrites(std::uint16_t table, std::uint16_t propertiesNode = 1);
    std::vector<TreeNode> Records(std::uint16_t table);
    // A record of that table a batch stores holds each of these text children, empty where the
    // post left it out, as a server's table has a column for each: what a station cleared goes
    // out cleared, not as a record without the text, which a list reads as "unchanged".
    void KeepTextColumns(std::uint16_t table, std::vector<std::uint16_t> children);
    // Content of that table answers as the chat table's windows do: header word A 0 (a word A
    // there names a replaced message), word B 0 for the first window (kind 0, the whole set)
    // and 1 for a further page (kinds 1 to 3), which the client adds to what it holds.
    void AnswerAsChatWindows(std::uint16_t table);
    // Answers a table request ('t'4, 6, 7, 41 or 44) as the handlers the constructor installs do,
    // for a script that takes those ids over.
    void Serve(FakeServer& server, const Frame& request);

    // A 't'20 with a tree, sent of the server's own accord.
    static Frame Content(std::uint32_t owner, std::uint16_t table, std::uint32_t headerA, std::uint32_t headerB,
                         const std::vector<TreeNode>& records);

    // A 16-byte answer of a server of protocol 140 or lower to a write on `table` ('t'12 with
    // the new record's ID, 't'13/'t'15/'t'43 refused, 't'14/'t'42 done), sent of its own accord.
    static Frame LegacyAnswer(std::uint8_t code, std::uint16_t table, std::uint32_t number = 0);

private:
    FakeServer& server;
    void Subscribe(FakeServer& server, const Frame& request);
    void Write(FakeServer& server, const Frame& request);
    // Whether the writer may make that write to the table.
    bool WriterMay(std::uint16_t table, const Frame& request, const std::vector<TreeNode>& batch);
    // Takes the records a delete request names out of a kept table, noting their IDs in `deleted`.
    static void Delete(std::vector<TreeNode>& records, const QByteArray& request, std::set<std::uint32_t>& deleted);
    // Sets or removes the properties a 't'41 or 't'44 names on the record it names.
    static void ChangeProperties(std::vector<TreeNode>& records, const Frame& request, std::uint16_t propertiesNode);
    // Applies a batch to a kept table; the first new record takes `firstID`.
    void Apply(std::uint16_t table, std::vector<TreeNode>& records, const std::vector<TreeNode>& batch,
               std::uint32_t firstID);
    // Whether a write names a record deleted from the table and not stored again; `deleted`: the
    // IDs of the records deleted from it.
    static bool NamesGoneRecord(const Frame& request, const std::vector<TreeNode>& batch,
                                const std::vector<TreeNode>& records, const std::set<std::uint32_t>& deleted);
    // With the guard held: the IDs of the records deleted from the table, in the store when it
    // shares the table.
    std::set<std::uint32_t>& DeletedOf(std::uint16_t table);
    // With the guard held: the records of the table that a subscription with `filter` takes.
    std::vector<TreeNode> Picked(std::uint16_t table, const QByteArray& filter) const;
    // With the guard held: the table as each of this link's subscriptions to it picks it.
    void SendSubscribed(std::uint16_t table);
    // With the guard held: a shared table changed at this link; every other link learns it.
    void TellOtherLinks(std::uint16_t table);

    // With the guard held: the table's records and pick, in the store when it shares the table;
    // FindTable gives none for a table not set yet.
    std::pair<std::vector<TreeNode>, Pick>& TableOf(std::uint16_t table);
    const std::pair<std::vector<TreeNode>, Pick>* FindTable(std::uint16_t table) const;

    const std::shared_ptr<FakeTableStore> store;
    std::mutex& guard;
    std::map<std::uint16_t, std::pair<std::vector<TreeNode>, Pick>> tables;
    std::deque<std::pair<std::uint32_t, std::uint32_t>> refusals;
    static constexpr std::uint16_t AclsTableID = 18;
    static constexpr std::uint16_t ExpDefsTableID = 22;
    static constexpr std::uint32_t AccessDeniedCode = 100;
    static constexpr std::uint32_t RecordNotFoundCode = 102;
    bool silent = false;
    std::optional<TableWriter> writer;
    bool holdContent = false;
    std::map<std::uint16_t, Damage> damages;
    std::map<std::uint16_t, bool> keptTables;
    std::map<std::uint16_t, std::uint16_t> propertiesNodes;
    std::map<std::uint16_t, std::vector<std::uint16_t>> textColumns;
    std::map<std::uint16_t, bool> chatWindows;
    std::map<std::uint16_t, std::set<std::uint32_t>> deleted;
    // The owner word and filter of each subscription this link's client made, by table.
    std::map<std::uint16_t, std::vector<std::pair<std::uint32_t, QByteArray>>> subscriptions;
};

} // namespace fake
