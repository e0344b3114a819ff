#include "app/core/XmlSettings.h"
#include "app/mainwindow/ConnectionSettingsFile.h"
#include "platform/sys/Registry.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <cstdlib>

// The files a station reads settings from, each given the input as its whole content: the
// settings registry ("registry.json", walked key by key and value by value, then written to),
// the installation's XML file (the keys the start-up reads) and a connection settings file (its
// lines, version and fields). The first byte picks the file. Whatever the input, nothing crashes,
// a damaged registry reads as empty and is kept aside on the next change, and a line gives no
// more fields than it has characters.
namespace {

struct FixedState {
    QTemporaryDir Folder;

    FixedState()
    {
        // Every damaged file warns; a run of millions of inputs does not need to read them.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
        sys::SetRegistryFolders(Folder.filePath(QStringLiteral("user")), Folder.filePath(QStringLiteral("machine")));
        SetXmlSettingsFolder(Folder.path());
        QDir(Folder.path()).mkpath(QStringLiteral("user"));
    }
};

FixedState& State()
{
    static FixedState* state = new FixedState; // lives for the whole run, never torn down
    return *state;
}

void WriteWhole(const QString& path, const QByteArray& bytes)
{
    // A new file each time: the registry reads a file again when it is another file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        std::abort();
}

void Walk(sys::HKEY key, int depth)
{
    if (depth > 64)
        return;
    for (const QString& name : sys::RegEnumValues(key)) {
        sys::RegValue value;
        sys::RegQueryValueEx(key, name, value);
    }
    for (const QString& name : sys::RegEnumKeys(key)) {
        sys::HKEY child = 0;
        if (sys::RegOpenKeyEx(key, name, sys::KEY_READ, child)) {
            Walk(child, depth + 1);
            sys::RegCloseKey(child);
        }
    }
}

void Registry(const QByteArray& bytes)
{
    WriteWhole(sys::RegistryFile(sys::HKEY_CURRENT_USER), bytes);
    Walk(sys::HKEY_CURRENT_USER, 0);
    const bool damaged = !sys::TakeDamagedRegistryFiles().isEmpty();
    sys::HKEY key = 0;
    if (!sys::RegCreateKeyEx(sys::HKEY_CURRENT_USER, QStringLiteral("Software\\Fuzz"), sys::KEY_ALL_ACCESS, key))
        std::abort();
    sys::RegValue value{sys::RegDataType::Integer, QByteArray(4, '\1')};
    if (!sys::RegSetValueEx(key, QStringLiteral("Written"), value))
        std::abort();
    sys::RegCloseKey(key);
    if (damaged && !QFile::exists(sys::RegistryFile(sys::HKEY_CURRENT_USER) + QStringLiteral(".corrupt")))
        std::abort();
    QFile::remove(sys::RegistryFile(sys::HKEY_CURRENT_USER) + QStringLiteral(".corrupt"));
}

void XmlFile(const QByteArray& bytes)
{
    WriteWhole(QDir(State().Folder.path()).filePath(QStringLiteral("ZurArovoViewer.xml")), bytes);
    ReadXmlSetting(QStringLiteral("Server"), QStringLiteral("Host"));
    ReadXmlInteger(QStringLiteral("Server"), QStringLiteral("Port"), 2685);
    ReadXmlBoolean(QStringLiteral("Server"), QStringLiteral("ReadOnly"));
    ReadXmlColor(QStringLiteral("TableView"), QStringLiteral("Color"));
    ReadXmlHatchStyle();
}

void ConnectionFile(const QByteArray& bytes)
{
    const QStringList lines = ConnectionFileLines(bytes);
    if (lines.isEmpty())
        return;
    ConnectionFileVersion(lines.constFirst());
    for (const QString& line : lines) {
        TConnectionLineReader reader(line);
        qsizetype fields = 0;
        while (!reader.Short()) {
            NameFromConnectionField(reader.Next());
            if (++fields > line.size() + 1)
                std::abort();
        }
    }
}

} // namespace

int FuzzSettingsFiles(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    State();
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] % 3) {
    case 0:
        Registry(bytes);
        break;
    case 1:
        XmlFile(bytes);
        break;
    default:
        ConnectionFile(bytes);
        break;
    }
    return 0;
}
