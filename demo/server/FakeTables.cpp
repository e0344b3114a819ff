/*
 * Plays a server's table service in memory: takes subscriptions and writes from a FakeServer,
 * answers them and sends table content as an escaped binary tree. Subscribe picks records by
 * filter and sends them; Write checks refusals, rights and deleted IDs, then answers, and only
 * after that changes the records. Shared tables live in the FakeTableStore, others in the service
 * itself; TableOf, FindTable and DeletedOf make that choice. One mutex, owned by the store, guards
 * the services that use it; it is not recursive, so helpers called with it held must not lock it
 * again.
 */
#include "demo/server/FakeTables.h"

#include "platform/rtl/StringList.h"

#include <QStringList>

#include <algorithm>

namespace fake {

namespace {

// Puts 0x12 before a byte that equals one of the three control bytes, so the reader can tell data
// from structure: 01 10 goes out as 01 12 10.
void AppendEscaped(QByteArray& out, const QByteArray& bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        if (b == 0x10 || b == 0x11 || b == 0x12)
            out += char(0x12);
        out += c;
    }
}

// Writes 10 02, the escaped id, 11, the escaped payload, the children in the same form, and a
// closing 11. The id needs escaping too, since an id such as 0x10 contains a marker byte.
void AppendNode(QByteArray& out, std::uint16_t id, const QByteArray& payload, const std::vector<TreeNode>& children)
{
    out += char(0x10);
    out += char(0x02);
    AppendEscaped(out, U16(id));
    out += char(0x11);
    AppendEscaped(out, payload);
    for (const TreeNode& child : children)
        AppendNode(out, child.id, child.payload, child.children);
    out += char(0x11);
}

// Reads up to four bytes, lowest first; bytes past the end count as zero. So a two-byte table
// field 12 00 reads as 18, and an empty payload gives 0, which the write code takes as "new
// record".
std::uint32_t Word(const QByteArray& bytes, int at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && at + i < bytes.size(); ++i)
        value |= std::uint32_t(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    return value;
}

// The record IDs a delete request ('t'7) names.
std::vector<std::uint32_t> DeletedIDs(const QByteArray& request)
{
    std::vector<std::uint32_t> ids;
    const std::uint32_t count = request.size() >= 14 ? Word(request, 10) : 0;
    // The count comes from the request, so the size bounds it as well: a 22-byte request that
    // claims five IDs yields the two that fit, at 14 and 18.
    for (std::uint32_t i = 0; i < count && 14 + 4 * static_cast<int>(i) + 4 <= request.size(); ++i)
        ids.push_back(Word(request, 14 + 4 * static_cast<int>(i)));
    return ids;
}

// Reads escaped bytes up to the next unescaped marker (0x10 or 0x11).
bool ReadEscaped(const QByteArray& in, int& pos, QByteArray& out)
{
    // On true, pos rests on the marker and is inside the buffer, so callers may read in[pos] at
    // once. Running out of bytes gives false.
    while (pos < in.size()) {
        const auto b = static_cast<std::uint8_t>(in[pos]);
        if (b == 0x10 || b == 0x11)
            return true;
        // The byte after 0x12 is data whatever its value, so it is stepped to and copied without
        // the marker test.
        if (b == 0x12) {
            if (++pos >= in.size())
                return false;
        }
        out += in[pos++];
    }
    return false;
}

// Reads one node from pos and leaves pos just behind it, calling itself for the children. The
// bytes 10 02 01 00 11 11 give id 1, no payload and no children, with pos moved from 0 to 6. After
// false, node may be partly filled.
bool ReadNode(const QByteArray& in, int& pos, TreeNode& node)
{
    if (pos + 1 >= in.size() || in[pos] != char(0x10) || in[pos + 1] != char(0x02))
        return false;
    pos += 2;
    QByteArray id;
    if (!ReadEscaped(in, pos, id) || id.size() != 2 || in[pos] != char(0x11))
        return false;
    ++pos;
    node.id = static_cast<std::uint16_t>(static_cast<std::uint8_t>(id[0]) | (static_cast<std::uint8_t>(id[1]) << 8));
    if (!ReadEscaped(in, pos, node.payload))
        return false;
    while (in[pos] == char(0x10)) {
        TreeNode child;
        if (!ReadNode(in, pos, child))
            return false;
        node.children.push_back(std::move(child));
        // A child may have used up the last byte; the loop condition reads in[pos], so the end is
        // tested first.
        if (pos >= in.size())
            return false;
    }
    ++pos; // the 0x11 that ends the node
    return true;
}

} // namespace

bool DecodeTree(const QByteArray& bytes, std::vector<TreeNode>& topChildren)
{
    int pos = 0;
    TreeNode root;
    // Bytes left over behind the root make the whole input invalid. topChildren is assigned only
    // on success, so a failed decode leaves it as it was.
    if (!ReadNode(bytes, pos, root) || pos != bytes.size())
        return false;
    topChildren = std::move(root.children);
    return true;
}

QByteArray EncodeTree(const std::vector<TreeNode>& topChildren)
{
    QByteArray out;
    // The root is a mere wrapper with id 1 and an empty payload; DecodeTree drops it again.
    AppendNode(out, 1, {}, topChildren);
    return out;
}

FakeTableStore::FakeTableStore(std::set<std::uint16_t> sharedTables)
{
    // Indexing creates an empty entry, and having an entry is what marks a table as shared.
    // Nothing else adds one, so the set of shared tables is fixed from here on.
    for (const std::uint16_t table : sharedTables)
        shared[table];
}

std::vector<TreeNode> FakeTableStore::Records(std::uint16_t table)
{
    std::lock_guard lock(guard);
    const auto found = shared.find(table);
    return found == shared.end() ? std::vector<TreeNode>{} : found->second.first;
}

// The callback runs with the guard held, so it must not call a method that locks the same store or
// its services. No link is told of the change.
void FakeTableStore::Edit(std::uint16_t table, const std::function<void(std::vector<TreeNode>&)>& edit)
{
    std::lock_guard lock(guard);
    if (const auto found = shared.find(table); found != shared.end())
        edit(found->second.first);
}

// The guard member refers to the mutex inside the store, so store has to stay declared before
// guard in the class.
FakeTables::FakeTables(FakeServer& server, std::shared_ptr<FakeTableStore> given)
    : server(server), store(given ? std::move(given) : std::make_shared<FakeTableStore>()), guard(store->guard)
{
    // The handlers capture this and are registered under it as the key, which the destructor uses
    // to withdraw them.
    server.On('t', 4, [this](FakeServer& s, const Frame& f) { Subscribe(s, f); }, this);
    for (std::uint8_t code : {6, 7, 41, 44})
        server.On('t', code, [this](FakeServer& s, const Frame& f) { Write(s, f); }, this);
    std::lock_guard lock(guard);
    store->links.push_back(this);
}

FakeTables::~FakeTables()
{
    server.Withdraw(this);
    // Other links walk this list with the guard held and call into its entries, so the pointer has
    // to leave it under the same guard.
    std::lock_guard lock(guard);
    std::erase(store->links, this);
}

std::pair<std::vector<TreeNode>, FakeTables::Pick>& FakeTables::TableOf(std::uint16_t table)
{
    if (const auto found = store->shared.find(table); found != store->shared.end())
        return found->second;
    // Creates an empty table on first use, so writers can change it right away. Map entries do not
    // move, so the reference outlives later insertions.
    return tables[table];
}

const std::pair<std::vector<TreeNode>, FakeTables::Pick>* FakeTables::FindTable(std::uint16_t table) const
{
    if (const auto found = store->shared.find(table); found != store->shared.end())
        return &found->second;
    const auto found = tables.find(table);
    return found == tables.end() ? nullptr : &found->second;
}

void FakeTables::AnswerAsChatWindows(std::uint16_t table)
{
    std::lock_guard lock(guard);
    chatWindows[table] = true;
}

void FakeTables::SetRecords(std::uint16_t table, std::vector<TreeNode> records, Pick pick)
{
    std::lock_guard lock(guard);
    // Replaces records and pick together and sends nothing; clients see the new set with their
    // next content. For a shared table this replaces the set for all links.
    TableOf(table) = {std::move(records), std::move(pick)};
}

void FakeTables::StartRecords(std::uint16_t table, std::vector<TreeNode> records, Pick pick)
{
    std::lock_guard lock(guard);
    // The insert succeeds only for the first link that starts a shared table; later calls leave
    // its records and pick alone. SetRecords does not mark a table as started, so a first
    // StartRecords after it still overwrites.
    if (store->shared.contains(table) && !store->started.insert(table).second)
        return;
    TableOf(table) = {std::move(records), std::move(pick)};
}

std::vector<TreeNode> FakeTables::PrependRecord(std::uint16_t table, TreeNode record, Pick pick,
                                              const QByteArray& filter)
{
    std::lock_guard lock(guard);
    auto& [records, tablePick] = TableOf(table);
    records.insert(records.begin(), std::move(record));
    // Copied, not moved, because pick is still called below. It must hold a function, as there is
    // no test for an empty one here, and it runs with the guard held.
    tablePick = pick;
    std::vector<TreeNode> picked;
    for (const TreeNode& r : records)
        if (pick(r, filter))
            picked.push_back(r);
    return picked;
}

void FakeTables::Refuse(std::uint32_t code, std::uint32_t subCode)
{
    std::lock_guard lock(guard);
    // Refusals queue up and are used in order, one per write, whatever table the write names.
    refusals.emplace_back(code, subCode);
}

void FakeTables::SetSilent(bool value)
{
    std::lock_guard lock(guard);
    silent = value;
}

void FakeTables::DamageNextContent(std::uint16_t table, Damage damage)
{
    std::lock_guard lock(guard);
    // One entry per table: a second call before the next subscription replaces the first.
    damages[table] = damage;
}

void FakeTables::SetHoldContent(bool hold)
{
    std::lock_guard lock(guard);
    // Requests that arrive during a hold are not answered when it ends. For shared tables they are
    // still noted, so a change by another link does send content.
    holdContent = hold;
}

void FakeTables::KeepWrites(std::uint16_t table, std::uint16_t propertiesNode)
{
    std::lock_guard lock(guard);
    // Without this entry a write is still answered, but the records stay as they are. The entry
    // belongs to this link, even when the table is shared.
    keptTables[table] = true;
    propertiesNodes[table] = propertiesNode;
}

void FakeTables::KeepTextColumns(std::uint16_t table, std::vector<std::uint16_t> children)
{
    std::lock_guard lock(guard);
    textColumns[table] = std::move(children);
}

std::vector<TreeNode> FakeTables::Records(std::uint16_t table)
{
    std::lock_guard lock(guard);
    const auto* found = FindTable(table);
    return found ? found->first : std::vector<TreeNode>{};
}

void FakeTables::Serve(FakeServer& server, const Frame& request)
{
    if (request.is('t', 4))
        Subscribe(server, request);
    else
        Write(server, request);
}

Frame FakeTables::Content(std::uint32_t owner, std::uint16_t table, std::uint32_t headerA, std::uint32_t headerB,
                          const std::vector<TreeNode>& records)
{
    Frame frame;
    frame.payload = Message('t', 20, U32(owner) + U16(table) + U32(headerA) + U32(headerB));
    frame.hasStream = true;
    frame.stream = EncodeTree(records);
    return frame;
}

Frame FakeTables::LegacyAnswer(std::uint8_t code, std::uint16_t table, std::uint32_t number)
{
    Frame frame;
    frame.payload = Message('t', code, U32(0) + U16(table) + U32(number) + U32(0));
    return frame;
}

void FakeTables::Subscribe(FakeServer& server, const Frame& request)
{
    // 28 bytes are two of message id, four of owner, two of table and twenty of filter.
    if (request.payload.size() != 28)
        return;
    const std::uint32_t owner = Word(request.payload, 2);
    // Word reads four bytes, and the upper two already belong to the filter, so they are masked
    // off.
    const auto table = static_cast<std::uint16_t>(Word(request.payload, 6) & 0xFFFF);
    const QByteArray filter = request.payload.mid(8, 20);
    std::vector<TreeNode> picked;
    std::uint32_t headerA = Word(filter, 0);
    std::uint32_t headerB = 0;
    {
        std::lock_guard lock(guard);
        if (chatWindows[table]) {
            headerA = 0;
            headerB = Word(filter, 8) == 0 ? 0 : 1;
        }
        if (store->shared.contains(table)) {
            auto& asked = subscriptions[table];
            // Asking again with the same owner and filter replaces the old entry; otherwise each
            // change would send that content twice. Only shared tables are noted, since other
            // links can change no others.
            std::erase_if(asked, [&](const auto& s) { return s.first == owner && s.second == filter; });
            asked.emplace_back(owner, filter);
        }
        if (holdContent)
            return;
        picked = Picked(table, filter);
    }
    // The records were copied under the guard, so encoding and sending happen without it.
    const Frame content = Content(owner, table, headerA, headerB, picked);
    std::optional<Damage> damage;
    {
        std::lock_guard lock(guard);
        // Looked up only once content is really going out, so a held subscription does not use up
        // the damage.
        if (const auto found = damages.find(table); found != damages.end()) {
            damage = found->second;
            damages.erase(found);
        }
    }
    if (damage)
        server.SendDamaged(content, *damage);
    else
        server.Send(content);
}

// Holds the guard from the first check to the last send, so no other write to the store comes
// between the answer, the change and the content. The checks precede the counters, so a refused
// write uses up no number.
void FakeTables::Write(FakeServer& server, const Frame& request)
{
    if (request.payload.size() < 8)
        return;
    const QByteArray table = request.payload.mid(6, 2);
    std::lock_guard lock(guard);
    // A silent write leaves no trace: no change, and queued refusals stay for later writes.
    if (silent)
        return;
    if (!refusals.empty()) {
        const auto [code, sub] = refusals.front();
        refusals.pop_front();
        server.Answer(request, Message('t', 11, U32(0) + table + U32(code) + U32(sub)));
        return;
    }
    const auto tableID = static_cast<std::uint16_t>(Word(table, 0));
    std::vector<TreeNode> batch;
    // Only 't'6 carries a tree; for the other writes batch stays empty. A 't'6 that does not
    // decode can still be answered with a new ID, but changes nothing.
    const bool decoded = request.is('t', 6) && DecodeTree(request.stream, batch);
    if (!WriterMay(tableID, request, batch)) {
        server.Answer(request, Message('t', 11, U32(0) + table + U32(AccessDeniedCode) + U32(0)));
        return;
    }
    // Another link may have deleted the record since this link read it: nothing comes back.
    if (keptTables[tableID] && NamesGoneRecord(request, batch, TableOf(tableID).first, DeletedOf(tableID))) {
        server.Answer(request, Message('t', 11, U32(0) + table + U32(RecordNotFoundCode) + U32(0)));
        return;
    }
    // A kept table answers the post of one stored record with that record's ID, as a server does;
    // any other batch gets the next new ID.
    std::uint32_t id = 0;
    // A lone post of record 1005 is answered 1005. Two records in one batch, or one with ID 0, get
    // the counter's value. Deletes and property changes keep 0.
    if (decoded && keptTables[tableID] && batch.size() == 1 && batch.front().id == 1 &&
        batch.front().payload.size() >= 4 && Word(batch.front().payload, 0) != 0)
        id = Word(batch.front().payload, 0);
    else if (request.is('t', 6))
        id = store->nextID++;
    // A first access-control entry of an object (ACL number 0) gets a fresh ACL number, answered
    // as the second word and kept in the entry.
    std::uint32_t second = 7;
    if (decoded && tableID == AclsTableID && batch.size() == 1 && batch.front().id == 1 &&
        batch.front().payload.size() >= 8 && Word(batch.front().payload, 4) == 0) {
        second = store->nextAclNumber++;
        // Written into the batch before Apply copies it, so the stored entry holds the number the
        // answer carries: 500 for the first, 501 for the next.
        batch.front().payload.replace(4, 4, U32(second));
    }
    // The first row of a new export definition (definition 0) makes the definition: its number
    // is answered as the second word and kept in the row.
    if (decoded && tableID == ExpDefsTableID && batch.size() == 1 && batch.front().id == 1 &&
        batch.front().payload.size() >= 8 && Word(batch.front().payload, 4) == 0) {
        second = store->nextExpDefID++;
        batch.front().payload.replace(4, 4, U32(second));
    }
    server.Answer(request, Message('t', 12, U32(0) + table + U32(id) + U32(second)));
    // The deleting link gets just the answer; only the other links receive the table again.
    if (request.is('t', 7) && keptTables[tableID]) {
        Delete(TableOf(tableID).first, request.payload, DeletedOf(tableID));
        TellOtherLinks(tableID);
        return;
    }
    if ((request.is('t', 41) || request.is('t', 44)) && keptTables[tableID]) {
        ChangeProperties(TableOf(tableID).first, request, propertiesNodes[tableID]);
        server.Send(Content(0, tableID, 0, 0, TableOf(tableID).first));
        TellOtherLinks(tableID);
        return;
    }
    if (!decoded || !keptTables[tableID])
        return;
    auto& [records, pick] = TableOf(tableID);
    // When the answered ID is already the first record's own, new records must not take it, so a
    // fresh number is passed. For a lone post of 1005 no record uses that number, yet the counter
    // moves on, so IDs may have gaps.
    Apply(tableID, records, batch, !batch.empty() && id == Word(batch.front().payload, 0) ? store->nextID++ : id);
    // A table asked for by parts (per form) sends each part to the list that asked for it: the
    // whole of it would reach lists of other parts.
    if (!pick)
        server.Send(Content(0, tableID, 0, 0, records));
    TellOtherLinks(tableID);
}

std::vector<TreeNode> FakeTables::Picked(std::uint16_t table, const QByteArray& filter) const
{
    std::vector<TreeNode> picked;
    if (const auto* found = FindTable(table))
        for (const TreeNode& record : found->first)
            if (!found->second || found->second(record, filter))
                picked.push_back(record);
    return picked;
}

// Called by the link that made the change, which already holds the common guard. It sends through
// this link's own server and does not look at holdContent or waiting damage.
void FakeTables::SendSubscribed(std::uint16_t table)
{
    const auto found = subscriptions.find(table);
    if (found == subscriptions.end())
        return;
    for (const auto& [owner, filter] : found->second)
        server.Send(Content(owner, table, Word(filter, 0), 0, Picked(table, filter)));
}

void FakeTables::TellOtherLinks(std::uint16_t table)
{
    if (!store->shared.contains(table))
        return;
    for (FakeTables* link : store->links)
        if (link != this)
            link->SendSubscribed(table);
}

std::set<std::uint32_t>& FakeTables::DeletedOf(std::uint16_t table)
{
    return store->shared.contains(table) ? store->deleted[table] : deleted[table];
}

bool FakeTables::NamesGoneRecord(const Frame& request, const std::vector<TreeNode>& batch,
                                 const std::vector<TreeNode>& records, const std::set<std::uint32_t>& deleted)
{
    // A record of an ID the table never held is stored under it by a post; one deleted is gone.
    const auto gone = [&](std::uint32_t id) {
        // An ID noted as deleted counts as gone only while no record carries it, so one put back
        // by SetRecords can be written again.
        return deleted.contains(id) &&
               std::none_of(records.begin(), records.end(), [id](const TreeNode& r) { return Word(r.payload, 0) == id; });
    };
    if (request.is('t', 7)) {
        const std::vector<std::uint32_t> ids = DeletedIDs(request.payload);
        // One gone ID refuses the whole request: if 1001 is deleted already, a delete of 1001 and
        // 1002 leaves 1002 in place.
        return std::any_of(ids.begin(), ids.end(), gone);
    }
    if (request.is('t', 41) || request.is('t', 44))
        return request.payload.size() >= 12 && gone(Word(request.payload, 8));
    return std::any_of(batch.begin(), batch.end(), [&](const TreeNode& node) {
        const std::uint32_t id = Word(node.payload, 0);
        return (node.id == 2 || (node.id == 1 && node.payload.size() >= 4)) && id != 0 && gone(id);
    });
}

void FakeTables::SetWriter(std::optional<TableWriter> user)
{
    std::lock_guard lock(guard);
    writer = user;
}

bool FakeTables::WriterMay(std::uint16_t table, const Frame& request, const std::vector<TreeNode>& batch)
{
    if (!writer)
        return true;
    const std::vector<std::uint32_t> deleted = request.is('t', 7) ? DeletedIDs(request.payload) : std::vector<std::uint32_t>{};
    // The records as they stand before the write are passed along with the batch and the IDs to
    // delete.
    return UserTableWriteAllowed(*writer, table, TableOf(table).first, batch, deleted);
}

void FakeTables::Delete(std::vector<TreeNode>& records, const QByteArray& request, std::set<std::uint32_t>& deleted)
{
    for (const std::uint32_t id : DeletedIDs(request)) {
        // Noted even if the table never held the ID: a first delete of it is answered as done, a
        // second one is refused as not found.
        deleted.insert(id);
        records.erase(std::remove_if(records.begin(), records.end(),
                                     [id](const TreeNode& r) { return Word(r.payload, 0) == id; }),
                      records.end());
    }
}

void FakeTables::ChangeProperties(std::vector<TreeNode>& records, const Frame& request, std::uint16_t propertiesNode)
{
    // Header: id, owner, table, record ID, a byte, the text's length; then "Name=Value" lines as
    // comma text (41) or the names to remove (44). A value with a comma or a blank comes quoted.
    constexpr int HeaderSize = 15;
    if (request.payload.size() < HeaderSize)
        return;
    const std::uint32_t id = Word(request.payload, 8);
    const auto found = std::find_if(records.begin(), records.end(), [id](const TreeNode& r) { return Word(r.payload, 0) == id; });
    if (found == records.end())
        return;
    auto child = std::find_if(found->children.begin(), found->children.end(),
                              [propertiesNode](const TreeNode& c) { return c.id == propertiesNode; });
    // insert returns an iterator to the new element, so child stays usable even if the vector has
    // moved its storage.
    if (child == found->children.end())
        child = found->children.insert(found->children.end(), TreeNode{propertiesNode, {}, {}});
    rtl::TStringList properties;
    properties.SetCommaText(QString::fromUtf8(child->payload));
    rtl::TStringList lines;
    // The text ends at the first zero byte or at the end of the payload; the length field in the
    // header is not read.
    lines.SetCommaText(QString::fromUtf8(request.payload.mid(HeaderSize).split('\0').front()));
    for (const QString& line : lines.Items()) {
        // Splits at the first equals sign, so "A=b=c" sets A to "b=c". In a removal a value after
        // the name is ignored.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? line : line.left(equals);
        // An empty value, and every name of a removal, takes the line away.
        properties.SetValue(name, request.is('t', 41) && equals >= 0 ? line.mid(equals + 1) : QString());
    }
    child->payload = properties.CommaText().toUtf8();
}

// Takes the nodes in order, so a later node sees what earlier ones did. Nodes with other ids, and
// records too short for an ID word, are skipped.
void FakeTables::Apply(std::uint16_t table, std::vector<TreeNode>& records, const std::vector<TreeNode>& batch,
                       std::uint32_t firstID)
{
    const std::vector<std::uint16_t>& columns = textColumns[table];
    const auto withID = [&records](std::uint32_t id) {
        return std::find_if(records.begin(), records.end(), [id](const TreeNode& r) { return Word(r.payload, 0) == id; });
    };
    bool firstTaken = false;
    for (const TreeNode& node : batch) {
        const std::uint32_t id = Word(node.payload, 0);
        if (node.id == 2) {
            DeletedOf(table).insert(id);
            if (const auto found = withID(id); found != records.end())
                records.erase(found);
        } else if (node.id == 1 && node.payload.size() >= 4) {
            // A replaced record is overwritten whole: children the post leaves out are lost,
            // except the text columns, which come back empty.
            TreeNode record = node;
            for (const std::uint16_t column : columns)
                if (std::none_of(record.children.begin(), record.children.end(),
                                 [column](const TreeNode& c) { return c.id == column; }))
                    record.children.push_back(TreeNode{column, {}, {}});
            if (id == 0) {
                // The first new record must get the ID the client was told. With the counter at
                // 1000, two new records are answered 1000 and stored as 1000 and 1001.
                record.payload.replace(0, 4, U32(firstTaken ? store->nextID++ : firstID));
                firstTaken = true;
                records.push_back(std::move(record));
            } else if (const auto found = withID(id); found != records.end()) {
                *found = std::move(record);
            } else {
                records.push_back(std::move(record));
            }
        }
    }
}

} // namespace fake
