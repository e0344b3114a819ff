#pragma once
#include "platform/rtl/Exceptions.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

// The settings registry: two trees of keys (current user, local machine) holding typed values
// (text, 32-bit integer, binary). Key and value names compare without regard to case and keep the
// case they were made with; "\" separates key names in a path. Each tree lives in a file: the
// user's under the XDG config folder (mode 0600), the machine's under /etc/xdg; every change is
// written at once and atomically. A file changed by another process is read again before use.
namespace sys {

using HKEY = std::uintptr_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002;

inline constexpr std::uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr std::uint32_t KEY_SET_VALUE = 0x0002;
inline constexpr std::uint32_t KEY_CREATE_SUB_KEY = 0x0004;
inline constexpr std::uint32_t KEY_ENUMERATE_SUB_KEYS = 0x0008;
inline constexpr std::uint32_t KEY_WOW64_64KEY = 0x0100;
inline constexpr std::uint32_t KEY_WOW64_32KEY = 0x0200;
inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

enum class RegDataType : std::uint32_t { None = 0, String = 1, Binary = 3, Integer = 4 };

// A text is stored as UTF-16LE with a closing null character, an integer as 4 little-endian
// bytes, so a value's size is what the platform reports.
struct RegValue {
    RegDataType Type = RegDataType::None;
    QByteArray Data;
};

// Raised by TRegistry where a read or write of a value fails.
class ERegistryException : public rtl::Exception {
public:
    using rtl::Exception::Exception;
};

// Folders of the two files; tests point both at a temporary folder. Empty restores the default.
void SetRegistryFolders(const QString& userFolder, const QString& machineFolder);
QString RegistryFile(HKEY root);
// The settings files found damaged since the last call (each read as empty; the next change keeps
// the damaged file beside it as "<file>.corrupt").
QStringList TakeDamagedRegistryFiles();
// The settings files a change could not be written to since the last call, each only the first
// time it failed in this process (the change stays in memory until the file is read again).
QStringList TakeUnsavableRegistryFiles();
// Called, on the thread that saved, when a settings file joins that list; null to stop.
void SetRegistrySaveFailureNotifier(std::function<void()> notifier);

// Handle-level access. `parent` is a root or an open handle; handles belong to the caller and are
// closed with RegCloseKey. Values need KEY_QUERY_VALUE to read and KEY_SET_VALUE to change, new
// sub-keys KEY_CREATE_SUB_KEY. All report failure by their result.
bool RegOpenKeyEx(HKEY parent, const QString& subKey, std::uint32_t access, HKEY& result);
bool RegCreateKeyEx(HKEY parent, const QString& subKey, std::uint32_t access, HKEY& result);
void RegCloseKey(HKEY key);
bool RegQueryValueEx(HKEY key, const QString& name, RegValue& value);
bool RegSetValueEx(HKEY key, const QString& name, const RegValue& value);
bool RegDeleteValue(HKEY key, const QString& name);
// Removes the sub-key with everything below it.
bool RegDeleteTree(HKEY parent, const QString& subKey);
QStringList RegEnumKeys(HKEY key);
QStringList RegEnumValues(HKEY key);
// Copies every value and sub-key of `source` into `destination` (existing ones are replaced).
bool RegCopyTree(HKEY source, HKEY destination);

RegValue RegString(const QString& text);
RegValue RegInteger(std::int32_t value);
RegValue RegBinary(const QByteArray& bytes);

// The platform's registry object: a root key, a current key with its path, and an access mask.
// Paths with a leading "\" are absolute (below the root); others are relative to the current
// key when one is open.
class TRegistry {
public:
    TRegistry();
    explicit TRegistry(std::uint32_t access);
    virtual ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    HKEY RootKey() const { return rootKey; }
    void SetRootKey(HKEY root);
    HKEY CurrentKey() const { return currentKey; }
    const QString& CurrentPath() const { return currentPath; }
    std::uint32_t Access() const { return access; }
    void SetAccess(std::uint32_t value) { access = value; }

    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    void CloseKey();
    bool CreateKey(const QString& key);
    bool DeleteKey(const QString& key);
    bool KeyExists(const QString& key);
    bool HasSubKeys();
    QStringList GetKeyNames();
    QStringList GetValueNames();
    // Copies the key `oldName` to `newName` (both relative to the current key or absolute), and
    // deletes the old key when `deleteOld` is set.
    void MoveKey(const QString& oldName, const QString& newName, bool deleteOld);

    // True when `key` is empty or does not begin with a backslash.
    static bool IsRelativePath(const QString& key);

    bool ValueExists(const QString& name);
    bool DeleteValue(const QString& name);
    // -1 when the value does not exist.
    int GetDataSize(const QString& name);
    RegDataType GetDataType(const QString& name);

    // Reading a value of another type raises ERegistryException "Invalid data type for 'name'";
    // a missing value gives "" for texts and raises for integers. Writing to a key without write
    // access raises "Failed to set data for 'name'".
    QString ReadString(const QString& name);
    void WriteString(const QString& name, const QString& value);
    std::int32_t ReadInteger(const QString& name);
    void WriteInteger(const QString& name, std::int32_t value);
    bool ReadBool(const QString& name);
    void WriteBool(const QString& name, bool value);
    QByteArray ReadBinaryData(const QString& name);
    void WriteBinaryData(const QString& name, const QByteArray& data);

protected:
    // The current key for a relative path when one is open, else the root.
    HKEY GetBaseKey(bool relative) const;
    // Makes `key` the current key (closing the previous one) with `path`.
    void ChangeKey(HKEY key, const QString& path);
    // Creates the key with `createAccess` when asked and the key is not empty, else opens the
    // existing key with `openAccess`; on success it becomes the current key.
    bool OpenKeyWith(const QString& key, bool create, std::uint32_t createAccess, std::uint32_t openAccess);
    static QString WithoutLeadingBackslash(const QString& key);
    // Whether `key` opens (or is created) with `keyAccess`; the handle is closed again.
    bool OpenAndClose(const QString& key, bool create, std::uint32_t keyAccess);

    HKEY rootKey = HKEY_CURRENT_USER;
    HKEY currentKey = 0;
    QString currentPath;
    std::uint32_t access = KEY_ALL_ACCESS;

private:
    bool ReadValue(const QString& name, RegValue& value);
    void WriteValue(const QString& name, const RegValue& value);
};

} // namespace sys
