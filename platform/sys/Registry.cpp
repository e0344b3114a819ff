/*
 * Keeps two in-memory trees of keys and values, each mirrored by a JSON file, and serves them
 * through handle functions and the TRegistry object built on those. A typical call locks the
 * single store, turns its handle into a root plus a path, reads the file again if its stamp
 * differs from the last one seen, and walks the path from the top. A change alters the tree first
 * and then saves the whole hive, or only notes the debt while saves are held. Names of damaged and
 * unsavable files are gathered under a second lock, so they can be collected without the store's.
 */
#include "platform/sys/Registry.h"
#include "platform/sys/RegistrySaveHold.h"

#include "platform/sys/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QtEndian>
#include <QtGlobal>

#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <sys/stat.h>

namespace sys {

namespace {

// A key with its values and the sub-keys it owns. Both maps are indexed by folded name, so "Size"
// and "SIZE" meet at the index "size" while the stored name keeps its spelling.
struct Node {
    QString name;
    std::map<QString, std::pair<QString, RegValue>> values; // by folded name: (name, value)
    std::map<QString, std::unique_ptr<Node>> keys;           // by folded name

    std::unique_ptr<Node> Clone() const
    {
        auto copy = std::make_unique<Node>();
        copy->name = name;
        copy->values = values;
        for (const auto& [folded, child] : keys)
            copy->keys.emplace(folded, child->Clone());
        return copy;
    }
};

QString Fold(const QString& name)
{
    return name.toCaseFolded();
}

// Empty parts are dropped, so `\A\\B\` gives A and B; an empty path gives no parts and so means
// the starting key itself.
QStringList SplitPath(const QString& path)
{
    return path.split('\\', Qt::SkipEmptyParts);
}

// ---- file form ----

QJsonObject ToJson(const Node& node)
{
    QJsonArray values;
    for (const auto& [folded, entry] : node.values) {
        const auto& [name, value] = entry;
        QJsonObject v{{"name", name}};
        switch (value.Type) {
        case RegDataType::String:
            v["type"] = "string";
            // The stored size counts the closing null, which the file form leaves out: "Hi" takes
            // 6 bytes, and 6 / 2 - 1 gives 2 characters. The lower bound of 0 covers data too
            // short to hold even the null.
            v["data"] = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.Data.constData()),
                                           std::max<qsizetype>(0, value.Data.size() / 2 - 1));
            break;
        case RegDataType::Integer:
            v["type"] = "integer";
            v["data"] = static_cast<qint64>(qFromLittleEndian<qint32>(value.Data.constData()));
            break;
        default:
            v["type"] = "binary";
            v["data"] = QString::fromLatin1(value.Data.toBase64());
        }
        values.append(v);
    }
    QJsonArray keys;
    for (const auto& [folded, child] : node.keys)
        keys.append(ToJson(*child));
    return QJsonObject{{"name", node.name}, {"values", values}, {"keys", keys}};
}

// Fills `node` recursively and gives up at the first value of unknown type or sub-key without a
// name. The node may then be partly filled, so the caller must discard it. Of names that fold
// alike, the last one stays.
bool FromJson(const QJsonObject& object, Node& node)
{
    node.name = object.value("name").toString();
    for (const QJsonValue& item : object.value("values").toArray()) {
        const QJsonObject v = item.toObject();
        const QString name = v.value("name").toString();
        const QString type = v.value("type").toString();
        RegValue value;
        if (type == "string")
            value = RegString(v.value("data").toString());
        else if (type == "integer")
            value = RegInteger(static_cast<std::int32_t>(v.value("data").toInteger()));
        else if (type == "binary")
            value = RegBinary(QByteArray::fromBase64(v.value("data").toString().toLatin1()));
        else
            return false;
        node.values[Fold(name)] = {name, value};
    }
    for (const QJsonValue& item : object.value("keys").toArray()) {
        auto child = std::make_unique<Node>();
        if (!item.isObject() || !FromJson(item.toObject(), *child) || child->name.isEmpty())
            return false;
        node.keys[Fold(child->name)] = std::move(child);
    }
    return true;
}

// ---- the two trees ----

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};

    bool operator==(const FileStamp& o) const
    {
        // Device and inode count too, so a file replaced by another of the same size and time is
        // still seen as changed.
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size &&
               modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// A file that cannot be queried gives the default stamp; two of these are equal, so a file that
// stays missing is not loaded again.
FileStamp StampOf(const QString& path)
{
    FileStamp stamp;
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) == 0) {
        stamp.exists = true;
        stamp.device = st.st_dev;
        stamp.inode = st.st_ino;
        stamp.size = st.st_size;
        stamp.modified = st.st_mtim;
    }
    return stamp;
}

// Guards the lists and the notifier below. It may be taken while the store's lock is held, but not
// the other way round, so the two cannot deadlock.
std::mutex damagedGuard;
QStringList damagedFiles;
// Under damagedGuard as well: files that could not be saved, the new ones and all of them.
QStringList unsavableFiles;
QStringList unsavableEver;
std::function<void()> saveFailureNotifier;

// A failed save is said once per file: every later change would fail the same way.
void NoteUnsavable(const QString& file)
{
    std::function<void()> notify;
    {
        std::lock_guard lock(damagedGuard);
        if (unsavableEver.contains(file))
            return;
        unsavableEver.append(file);
        unsavableFiles.append(file);
        notify = saveFailureNotifier;
    }
    // Called after the lock is released, because a notifier that calls
    // `TakeUnsavableRegistryFiles` would otherwise block on the same non-recursive mutex.
    if (notify)
        notify();
}

// One tree with its file. `stamp` describes the file as last read or written, so a differing stamp
// means that something else has changed it.
struct Hive {
    QString file;
    mode_t mode = 0600;
    Node root;
    bool loaded = false;
    FileStamp stamp;
    bool corrupt = false;

    // Reads the file when it was never read or changed since.
    void Refresh()
    {
        // Taken before the file is read: a write that lands during the reading leaves a different
        // stamp behind, and the next call reads again.
        const FileStamp now = StampOf(file);
        if (loaded && now == stamp)
            return;
        root = Node();
        corrupt = false;
        loaded = true;
        stamp = now;
        if (!now.exists)
            return;
        QFile f(file);
        QJsonParseError parseError{};
        QJsonDocument document;
        if (f.open(QIODevice::ReadOnly))
            document = QJsonDocument::fromJson(f.readAll(), &parseError);
        // A file that exists but cannot be opened ends here too, since `document` is then still
        // null.
        if (document.isNull() || !document.isObject() || !FromJson(document.object(), root)) {
            qWarning("The settings file %s is damaged and reads as empty; the next change keeps it as %s.corrupt",
                     qPrintable(file), qPrintable(file));
            // Drops whatever `FromJson` had filled in before it failed.
            root = Node();
            corrupt = true;
            std::lock_guard lock(damagedGuard);
            if (!damagedFiles.contains(file))
                damagedFiles.append(file);
        }
    }

    bool Save()
    {
        if (corrupt) {
            // Keep the damaged file for inspection instead of overwriting it.
            QFile::remove(file + ".corrupt");
            // `QFile::rename` does not replace an existing file, so an earlier .corrupt copy has
            // to be removed first.
            QFile::rename(file, file + ".corrupt");
            corrupt = false;
        }
        QString error;
        const QByteArray data = QJsonDocument(ToJson(root)).toJson(QJsonDocument::Indented);
        if (!WriteFileAtomically(file, data, mode, &error)) {
            qWarning("%s", qPrintable(error));
            loaded = false; // read the file again: memory must not claim what the disk lacks
            NoteUnsavable(file);
            return false;
        }
        // Records the store's own write, so that the next `Refresh` does not take it for a foreign
        // change and parse the file again.
        stamp = StampOf(file);
        return true;
    }
};

// Holds a path instead of a node pointer, so a handle survives a reload that rebuilds the tree; if
// its key is gone, `Find` returns null.
struct Handle {
    HKEY root;
    QStringList path;
    std::uint32_t access;
};

// Holds both hives, the open handles and the held saves. Its methods do not lock: callers hold
// `guard` for as long as they use a returned node, since a lookup on another thread could reload
// the hive and free it.
class Store {
public:
    std::recursive_mutex guard;

    Hive* HiveOf(HKEY root)
    {
        Hive* hive = root == HKEY_CURRENT_USER ? &user : root == HKEY_LOCAL_MACHINE ? &machine : nullptr;
        if (hive) {
            if (hive->file.isEmpty())
                hive->file = DefaultFile(root);
            // Set on each lookup because `SetFolders` puts fresh hives in place, whose mode is
            // 0600 for either root.
            hive->mode = root == HKEY_CURRENT_USER ? 0600 : 0644;
            hive->Refresh();
        }
        return hive;
    }

    void SetFolders(const QString& userFolder, const QString& machineFolder)
    {
        // Fresh hives have `loaded` false, so the next lookup reads the new files. Open handles
        // stay in the map and from then on refer to the new trees.
        user = Hive();
        machine = Hive();
        user.file = userFolder.isEmpty() ? DefaultFile(HKEY_CURRENT_USER) : userFolder + "/registry.json";
        machine.file = machineFolder.isEmpty() ? DefaultFile(HKEY_LOCAL_MACHINE) : machineFolder + "/registry.json";
    }

    QString FileOf(HKEY root)
    {
        Hive* hive = HiveOf(root);
        return hive ? hive->file : QString();
    }

    // Resolves a root or handle plus a relative path into a handle record.
    bool Resolve(HKEY parent, const QString& subKey, Handle& out)
    {
        if (parent == HKEY_CURRENT_USER || parent == HKEY_LOCAL_MACHINE) {
            out = {parent, {}, KEY_ALL_ACCESS};
        } else {
            const auto it = handles.find(parent);
            if (it == handles.end())
                return false;
            out = it->second;
        }
        // A handle for A with the sub-key `B\C` becomes the path A, B, C. The parent's access
        // comes along; callers that open a key replace it with the access asked for.
        out.path += SplitPath(subKey);
        return true;
    }

    Node* Find(const Handle& h)
    {
        Hive* hive = HiveOf(h.root);
        if (!hive)
            return nullptr;
        Node* node = &hive->root;
        for (const QString& part : h.path) {
            const auto it = node->keys.find(Fold(part));
            if (it == node->keys.end())
                return nullptr;
            node = it->second.get();
        }
        return node;
    }

    // Like `Find`, but adds what is missing: with A present, `A\B\C` makes B and C and sets
    // `changed`. Existing keys keep their spelling, and saving is left to the caller.
    Node* Create(const Handle& h, bool& changed)
    {
        Hive* hive = HiveOf(h.root);
        if (!hive)
            return nullptr;
        Node* node = &hive->root;
        for (const QString& part : h.path) {
            auto& slot = node->keys[Fold(part)];
            if (!slot) {
                slot = std::make_unique<Node>();
                slot->name = part;
                changed = true;
            }
            node = slot.get();
        }
        return node;
    }

    // Numbers start at 1, which leaves 0 free to mean "no open key" in `TRegistry`.
    HKEY NewHandle(const Handle& h)
    {
        const HKEY key = nextHandle++;
        handles[key] = h;
        return key;
    }

    const Handle* HandleOf(HKEY key)
    {
        const auto it = handles.find(key);
        return it == handles.end() ? nullptr : &it->second;
    }

    void Close(HKEY key) { handles.erase(key); }

    // While saves are held this returns true without writing; the result of the write then comes
    // from `Release`.
    bool Save(HKEY root)
    {
        Hive* hive = root == HKEY_CURRENT_USER ? &user : &machine;
        if (holds > 0) {
            (hive == &user ? userHeld : machineHeld) = true;
            return true;
        }
        return hive->Save();
    }

    void Hold() { ++holds; }

    // Holds nest: after two calls of `Hold` the first `Release` writes nothing and the second
    // writes the hives that owe a save. A release without a hold does nothing and returns true.
    bool Release()
    {
        if (holds == 0 || --holds > 0)
            return true;
        bool saved = true;
        if (std::exchange(userHeld, false))
            saved = user.Save() && saved;
        // The save stands before `&& saved`, so a failure of the user's file does not keep the
        // machine's from being written.
        if (std::exchange(machineHeld, false))
            saved = machine.Save() && saved;
        return saved;
    }

private:
    static QString DefaultFile(HKEY root)
    {
        if (root == HKEY_CURRENT_USER)
            return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/Brakvel/registry.json";
        return QStringLiteral("/etc/xdg/Brakvel/registry.json");
    }

    Hive user;
    Hive machine;
    std::map<HKEY, Handle> handles;
    // Saves held back by `HoldRegistrySaves`, and the files they owe a save.
    int holds = 0;
    bool userHeld = false;
    bool machineHeld = false;
    HKEY nextHandle = 1;
};

Store& TheStore()
{
    static Store store;
    return store;
}

// Runs `work` on the node of an open handle, under the store's lock.
template <typename F>
auto WithNode(HKEY key, std::uint32_t needed, F&& work) -> decltype(work(std::declval<Node&>(), HKEY{}))
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    Handle h;
    // All `needed` bits must be granted: a KEY_READ handle (0x20019) passes KEY_QUERY_VALUE (0x1)
    // but fails KEY_SET_VALUE (0x2). A closed handle, a lacking right or a vanished key gives
    // false or an empty list without running `work`.
    if (!store.Resolve(key, QString(), h) || (h.access & needed) != needed)
        return {};
    Node* node = store.Find(h);
    if (!node)
        return {};
    return work(*node, h.root);
}

} // namespace

void SetRegistryFolders(const QString& userFolder, const QString& machineFolder)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    store.SetFolders(userFolder, machineFolder);
}

QStringList TakeDamagedRegistryFiles()
{
    std::lock_guard lock(damagedGuard);
    return std::exchange(damagedFiles, {});
}

QStringList TakeUnsavableRegistryFiles()
{
    std::lock_guard lock(damagedGuard);
    return std::exchange(unsavableFiles, {});
}

void HoldRegistrySaves()
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    store.Hold();
}

bool ReleaseRegistrySaves()
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    return store.Release();
}

void SetRegistrySaveFailureNotifier(std::function<void()> notifier)
{
    std::lock_guard lock(damagedGuard);
    saveFailureNotifier = std::move(notifier);
}

QString RegistryFile(HKEY root)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    return store.FileOf(root);
}

RegValue RegString(const QString& text)
{
    QByteArray data(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    data.append(2, '\0');
    return {RegDataType::String, data};
}

RegValue RegInteger(std::int32_t value)
{
    QByteArray data(4, '\0');
    qToLittleEndian<qint32>(value, data.data());
    return {RegDataType::Integer, data};
}

RegValue RegBinary(const QByteArray& bytes)
{
    return {RegDataType::Binary, bytes};
}

bool RegOpenKeyEx(HKEY parent, const QString& subKey, std::uint32_t access, HKEY& result)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    Handle h;
    if (!store.Resolve(parent, subKey, h) || !store.Find(h))
        return false;
    h.access = access;
    result = store.NewHandle(h);
    return true;
}

bool RegCreateKeyEx(HKEY parent, const QString& subKey, std::uint32_t access, HKEY& result)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    Handle h;
    if (!store.Resolve(parent, subKey, h))
        return false;
    if (!store.Find(h)) {
        Handle parentHandle;
        store.Resolve(parent, QString(), parentHandle);
        if (!(parentHandle.access & KEY_CREATE_SUB_KEY))
            return false;
        bool changed = false;
        // A reported save failure fails the whole call, so the caller gets no handle for a key
        // that was not written.
        if (!store.Create(h, changed) || (changed && !store.Save(h.root)))
            return false;
    }
    h.access = access;
    result = store.NewHandle(h);
    return true;
}

void RegCloseKey(HKEY key)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    store.Close(key);
}

bool RegQueryValueEx(HKEY key, const QString& name, RegValue& value)
{
    return WithNode(key, KEY_QUERY_VALUE, [&](Node& node, HKEY) {
        const auto it = node.values.find(Fold(name));
        if (it == node.values.end())
            return false;
        value = it->second.second;
        return true;
    });
}

bool RegSetValueEx(HKEY key, const QString& name, const RegValue& value)
{
    return WithNode(key, KEY_SET_VALUE, [&](Node& node, HKEY root) {
        // A failed save makes the store read the file again, dropping this change.
        auto& slot = node.values[Fold(name)];
        // Only a new value takes the given spelling: writing "SIZE" over "Size" changes the data
        // and keeps the name "Size".
        if (slot.first.isEmpty())
            slot.first = name;
        slot.second = value;
        return TheStore().Save(root);
    });
}

bool RegDeleteValue(HKEY key, const QString& name)
{
    return WithNode(key, KEY_SET_VALUE, [&](Node& node, HKEY root) {
        const auto it = node.values.find(Fold(name));
        if (it == node.values.end())
            return false;
        node.values.erase(it);
        return TheStore().Save(root);
    });
}

// Finds the parent of the last path part and erases that part there: for `A\B\C` it looks up `A\B`
// and removes C. An empty path is refused, so neither a root nor the open key itself can be
// removed this way. Handles to deleted keys stay open but find nothing.
bool RegDeleteTree(HKEY parent, const QString& subKey)
{
    const QStringList parts = SplitPath(subKey);
    if (parts.isEmpty())
        return false;
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    Handle h;
    if (!store.Resolve(parent, parts.mid(0, parts.size() - 1).join('\\'), h) || !(h.access & KEY_SET_VALUE))
        return false;
    Node* node = store.Find(h);
    if (!node || node->keys.erase(Fold(parts.last())) == 0)
        return false;
    return store.Save(h.root);
}

QStringList RegEnumKeys(HKEY key)
{
    return WithNode(key, KEY_ENUMERATE_SUB_KEYS, [](Node& node, HKEY) {
        QStringList names;
        for (const auto& [folded, child] : node.keys)
            names << child->name;
        return names;
    });
}

QStringList RegEnumValues(HKEY key)
{
    return WithNode(key, KEY_QUERY_VALUE, [](Node& node, HKEY) {
        QStringList names;
        for (const auto& [folded, entry] : node.values)
            names << entry.first;
        return names;
    });
}

bool RegCopyTree(HKEY source, HKEY destination)
{
    Store& store = TheStore();
    std::lock_guard lock(store.guard);
    Handle from, to;
    if (!store.Resolve(source, QString(), from) || !store.Resolve(destination, QString(), to) ||
        !(from.access & KEY_QUERY_VALUE) || !(to.access & KEY_SET_VALUE))
        return false;
    Node* src = store.Find(from);
    Node* dst = store.Find(to);
    if (!src || !dst)
        return false;
    // Copy first: the destination may lie inside the source.
    const std::unique_ptr<Node> copy = src->Clone();
    for (const auto& [folded, entry] : copy->values)
        dst->values[folded] = entry;
    // A sub-key of the same name is replaced as a whole, not merged: if both sides have X,
    // whatever only the destination's X held is gone.
    for (auto& [folded, child] : copy->keys)
        dst->keys[folded] = child->Clone();
    return store.Save(to.root);
}

// ---- TRegistry ----

TRegistry::TRegistry() = default;

TRegistry::TRegistry(std::uint32_t access) : access(access) {}

TRegistry::~TRegistry()
{
    CloseKey();
}

void TRegistry::SetRootKey(HKEY root)
{
    // The current key belongs to the old root, so a real change closes it; setting the same root
    // again keeps it open.
    if (root != rootKey) {
        CloseKey();
        rootKey = root;
    }
}

bool TRegistry::IsRelativePath(const QString& key)
{
    return key.isEmpty() || key[0] != '\\';
}

QString TRegistry::WithoutLeadingBackslash(const QString& key)
{
    return IsRelativePath(key) ? key : key.mid(1);
}

HKEY TRegistry::GetBaseKey(bool relative) const
{
    return relative && currentKey ? currentKey : rootKey;
}

void TRegistry::ChangeKey(HKEY key, const QString& path)
{
    CloseKey();
    currentKey = key;
    currentPath = path;
}

bool TRegistry::OpenKeyWith(const QString& key, bool create, std::uint32_t createAccess, std::uint32_t openAccess)
{
    const bool relative = IsRelativePath(key);
    const QString sub = WithoutLeadingBackslash(key);
    HKEY opened = 0;
    // The new key is opened before `ChangeKey` closes the old one, which may be the base of this
    // very lookup. On failure the old key stays current.
    const bool ok = create && !sub.isEmpty() ? RegCreateKeyEx(GetBaseKey(relative), sub, createAccess, opened)
                                             : RegOpenKeyEx(GetBaseKey(relative), sub, openAccess, opened);
    // With `A` current, the key `B` gives the path `A\B`, `\B` gives `B`, and an empty key reopens
    // `A` under a new handle with the path unchanged.
    if (ok)
        ChangeKey(opened, !relative || !currentKey ? sub : sub.isEmpty() ? currentPath : currentPath + '\\' + sub);
    return ok;
}

bool TRegistry::OpenKey(const QString& key, bool canCreate)
{
    return OpenKeyWith(key, canCreate, access, access);
}

bool TRegistry::OpenKeyReadOnly(const QString& key)
{
    return OpenKeyWith(key, false, KEY_READ, KEY_READ);
}

void TRegistry::CloseKey()
{
    if (currentKey) {
        RegCloseKey(currentKey);
        currentKey = 0;
        currentPath.clear();
    }
}

bool TRegistry::OpenAndClose(const QString& key, bool create, std::uint32_t keyAccess)
{
    const HKEY base = GetBaseKey(IsRelativePath(key));
    const QString sub = WithoutLeadingBackslash(key);
    HKEY handle = 0;
    if (!(create ? RegCreateKeyEx(base, sub, keyAccess, handle) : RegOpenKeyEx(base, sub, keyAccess, handle)))
        return false;
    RegCloseKey(handle);
    return true;
}

bool TRegistry::CreateKey(const QString& key)
{
    return OpenAndClose(key, true, access);
}

bool TRegistry::DeleteKey(const QString& key)
{
    // The root handle carries full access; an open current key deletes with its own access.
    return RegDeleteTree(GetBaseKey(IsRelativePath(key)), WithoutLeadingBackslash(key));
}

bool TRegistry::KeyExists(const QString& key)
{
    return OpenAndClose(key, false, KEY_READ);
}

bool TRegistry::HasSubKeys()
{
    return !GetKeyNames().isEmpty();
}

// Falls back to the root when no key is open, whereas `GetValueNames` then gives an empty list.
QStringList TRegistry::GetKeyNames()
{
    return RegEnumKeys(currentKey ? currentKey : rootKey);
}

QStringList TRegistry::GetValueNames()
{
    return currentKey ? RegEnumValues(currentKey) : QStringList();
}

void TRegistry::MoveKey(const QString& oldName, const QString& newName, bool deleteOld)
{
    // A missing source or an existing target ends the call silently, so a move does not merge into
    // a key that is already there.
    if (!KeyExists(oldName) || KeyExists(newName))
        return;
    HKEY source = 0, destination = 0;
    if (!RegOpenKeyEx(GetBaseKey(IsRelativePath(oldName)), WithoutLeadingBackslash(oldName), KEY_READ, source))
        return;
    const bool created = RegCreateKeyEx(GetBaseKey(IsRelativePath(newName)), WithoutLeadingBackslash(newName),
                                        KEY_ALL_ACCESS, destination);
    const bool copied = created && RegCopyTree(source, destination);
    RegCloseKey(source);
    if (created)
        RegCloseKey(destination);
    // The old key goes only after the copy has reported success, so an earlier failure leaves it
    // in place.
    if (copied && deleteOld)
        DeleteKey(oldName);
}

bool TRegistry::ReadValue(const QString& name, RegValue& value)
{
    return currentKey && RegQueryValueEx(currentKey, name, value);
}

// Raises the same error for no open key, a handle without KEY_SET_VALUE, a key deleted meanwhile
// and a failed save.
void TRegistry::WriteValue(const QString& name, const RegValue& value)
{
    if (!currentKey || !RegSetValueEx(currentKey, name, value))
        throw ERegistryException("Failed to set data for '" + name.toStdString() + "'");
}

bool TRegistry::ValueExists(const QString& name)
{
    RegValue value;
    return ReadValue(name, value);
}

bool TRegistry::DeleteValue(const QString& name)
{
    return currentKey && RegDeleteValue(currentKey, name);
}

int TRegistry::GetDataSize(const QString& name)
{
    RegValue value;
    return ReadValue(name, value) ? static_cast<int>(value.Data.size()) : -1;
}

RegDataType TRegistry::GetDataType(const QString& name)
{
    RegValue value;
    return ReadValue(name, value) ? value.Type : RegDataType::None;
}

namespace {

[[noreturn]] void InvalidType(const QString& name)
{
    throw ERegistryException("Invalid data type for '" + name.toStdString() + "'");
}

} // namespace

QString TRegistry::ReadString(const QString& name)
{
    RegValue value;
    if (!ReadValue(name, value))
        return QString();
    if (value.Type != RegDataType::String)
        InvalidType(name);
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(value.Data.constData()), value.Data.size() / 2);
    // The closing null is part of the data: "Hi" arrives as 3 units and is cut at index 2. Text
    // stored without a null is kept whole.
    const qsizetype end = text.indexOf(QChar(0));
    return end < 0 ? text : text.left(end);
}

void TRegistry::WriteString(const QString& name, const QString& value)
{
    WriteValue(name, RegString(value));
}

std::int32_t TRegistry::ReadInteger(const QString& name)
{
    RegValue value;
    if (!ReadValue(name, value))
        throw ERegistryException("Failed to get data for '" + name.toStdString() + "'");
    // The size is checked too, because `RegSetValueEx` accepts any bytes under the integer type
    // and the conversion below reads 4.
    if (value.Type != RegDataType::Integer || value.Data.size() != 4)
        InvalidType(name);
    return qFromLittleEndian<qint32>(value.Data.constData());
}

void TRegistry::WriteInteger(const QString& name, std::int32_t value)
{
    WriteValue(name, RegInteger(value));
}

// Any nonzero integer reads as true; a missing value raises through `ReadInteger` instead of
// giving false.
bool TRegistry::ReadBool(const QString& name)
{
    return ReadInteger(name) != 0;
}

void TRegistry::WriteBool(const QString& name, bool value)
{
    WriteInteger(name, value ? 1 : 0);
}

// A missing value and a stored empty one both give an empty array; `ValueExists` tells them apart.
QByteArray TRegistry::ReadBinaryData(const QString& name)
{
    RegValue value;
    if (!ReadValue(name, value))
        return QByteArray();
    if (value.Type != RegDataType::Binary)
        InvalidType(name);
    return value.Data;
}

void TRegistry::WriteBinaryData(const QString& name, const QByteArray& data)
{
    WriteValue(name, RegBinary(data));
}

} // namespace sys
