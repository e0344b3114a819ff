#include "app/mainwindow/ConnectionSettingsImport.h"

#include "app/mainwindow/ConnectionSettingsFile.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/explorer/ExplorerStructure.h"
#include "app/mainwindow/ImportExportFolder.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeServerFolder.h"
#include "app/core/PopupMessages.h"
#include "app/explorer/ServerList.h"
#include "app/explorer/ServerRegistryValues.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/VuskCore.h"
#include "app/explorer/VuskTreeView.h"
#include "client/CommaText.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelRegistry.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/rtl/StringList.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/OpenFileDialog.h"
#include "platform/sys/RegistrySaveHold.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// Problem codes: the index of their reason in the reasons list.
enum : std::uint16_t {
    NoProblem = 0xFFFF,
    HeaderWrong = 0,
    TooFewFields = 1,
    FieldsEmpty = 2,
    PortNotNumeric = 3,
    ConnectionExists = 4
};
constexpr std::int32_t ErrorsText = 196;
constexpr std::int32_t ReasonsText = 208;
constexpr std::int32_t LastReasonText = 209;
constexpr int StructureRecordSize = 10;
constexpr std::uint16_t StructureFormat = 1;
constexpr std::int32_t HighestPort = 65535;
const QString ExplorerKey = QStringLiteral("Explorer");

QString ReplaceFirst(QString text, const QString& placeholder, const QString& value)
{
    const qsizetype at = text.indexOf(placeholder);
    return at < 0 ? text : text.replace(at, placeholder.size(), value);
}

QString UserViewerKey()
{
    return GetRegKeyViewer(sys::HKEY_CURRENT_USER);
}

// One run of the import over the lines of a file.
class TConnectionImport {
public:
    explicit TConnectionImport(TVuskTreeView* tree) : tree(tree), next(tree->Root()->NumberChildren(true))
    {
        structure.resize(2);
        qToLittleEndian(StructureFormat, structure.data());
    }

    void Run(const QStringList& lines);
    // The problems met, in one error message; nothing when there were none.
    void ReportProblems() const;

private:
    void ReadLines(const QStringList& lines);
    void ReadFolder(TConnectionLineReader& reader);
    void ReadConnection(TConnectionLineReader& reader, int lineNumber);
    // The check a connection record fails, or NoProblem.
    std::uint16_t CheckConnection(bool lineShort, const QString& hosts, const QString& port,
                                  const QStringList& keys, std::int32_t& portNumber);
    // Whether the key could be written.
    bool WriteConnectionKey(const QString& name, const QString& hosts, std::int32_t port, const QString& keyConnect,
                            const QString& keyCanWrite, const QString& keyWrite, bool readOnly) const;
    void WriteFolderValue(const QString& name) const;
    void PlaceEntries();
    void AddStructureRecord(std::int32_t kind, std::int32_t parentId);
    std::int32_t ParentAtLevel(std::int32_t level) const;
    void RecordProblem(std::uint16_t code, int lineNumber);
    QString EntryNumber() const { return QString::number(next & 0xFFFF); }
    // An older file refuses a connection to an address the explorer has or the file gave before.
    QSet<std::pair<QString, std::int32_t>>& KnownAddresses();

    TVuskTreeView* tree;
    TConnectionFileVersion version = TConnectionFileVersion::None;
    // Entry n: the id of the last folder read at level n.
    std::vector<std::int32_t> levels{0};
    std::uint16_t status = NoProblem;
    QString errorLines;
    std::int32_t next;
    QByteArray structure;
    // First host and port of every connection shown or imported so far (older files only): read
    // from the explorer once, so each line is checked in constant time.
    std::optional<QSet<std::pair<QString, std::int32_t>>> knownAddresses;
};

void TConnectionImport::Run(const QStringList& lines)
{
    if (lines.isEmpty())
        return;
    version = ConnectionFileVersion(lines.constFirst());
    if (version == TConnectionFileVersion::None) {
        status = HeaderWrong;
        errorLines = QStringLiteral("0");
        return;
    }
    if (version == TConnectionFileVersion::V11) {
        ReadLines(lines);
        PlaceEntries();
        return;
    }
    // The connections of an older file join the explorer together once the file is read, also
    // when reading it failed part way.
    try {
        ReadLines(lines);
    } catch (...) {
        LoadServersFromRegistry(tree, sys::HKEY_CURRENT_USER, UserViewerKey());
        throw;
    }
    LoadServersFromRegistry(tree, sys::HKEY_CURRENT_USER, UserViewerKey());
}

void TConnectionImport::ReadLines(const QStringList& lines)
{
    for (int n = 2; n <= lines.size(); ++n) {
        const QString& line = lines[n - 1];
        if (line.isEmpty())
            continue;
        TConnectionLineReader reader(line);
        if (version == TConnectionFileVersion::V10) {
            ReadConnection(reader, n);
            continue;
        }
        const std::int32_t type = rtl::StrToIntDef(reader.Next(), 1);
        if (type == 0)
            ReadFolder(reader);
        else if (type == 1)
            ReadConnection(reader, n);
    }
}

void TConnectionImport::ReadFolder(TConnectionLineReader& reader)
{
    const QString levelText = reader.Next();
    const QString name = NameFromConnectionField(reader.Next());
    if (reader.Short())
        return;
    const std::int32_t level = rtl::StrToIntDef(levelText, 1);
    WriteFolderValue(name);
    if (level == static_cast<std::int32_t>(levels.size()))
        levels.push_back(0);
    if (level >= 0 && level < static_cast<std::int32_t>(levels.size()))
        levels[static_cast<std::size_t>(level)] = next;
    AddStructureRecord(TNodeServerFolder::NodeKind, ParentAtLevel(level));
    ++next;
}

void TConnectionImport::ReadConnection(TConnectionLineReader& reader, int lineNumber)
{
    const std::int32_t level = version == TConnectionFileVersion::V11 ? rtl::StrToIntDef(reader.Next(), 1) : 1;
    const QString name = NameFromConnectionField(reader.Next());
    const QString hosts = reader.Next();
    const QString port = reader.Next();
    const QString keyConnect = reader.Next();
    const QString keyCanWrite = reader.Next();
    const QString keyWrite = reader.Next();
    const bool readOnly = reader.Next() == QLatin1String("1");

    std::int32_t portNumber = 0;
    const std::uint16_t problem =
        CheckConnection(reader.Short(), hosts, port, {keyConnect, keyCanWrite, keyWrite}, portNumber);
    if (problem != NoProblem) {
        RecordProblem(problem, lineNumber);
        return;
    }
    const bool written = WriteConnectionKey(name, hosts, portNumber, keyConnect, keyCanWrite, keyWrite, readOnly);
    if (version == TConnectionFileVersion::V10) {
        const QStringList hostList = SplitCommaText(hosts);
        if (written && !hostList.isEmpty())
            KnownAddresses().insert({hostList.constFirst(), portNumber});
    } else {
        AddStructureRecord(TNodeServer::NodeKind, ParentAtLevel(level));
    }
    ++next;
}

QSet<std::pair<QString, std::int32_t>>& TConnectionImport::KnownAddresses()
{
    if (!knownAddresses)
        knownAddresses = ServerAddresses(tree->Root());
    return *knownAddresses;
}

std::uint16_t TConnectionImport::CheckConnection(bool lineShort, const QString& hosts, const QString& port,
                                                 const QStringList& keys, std::int32_t& portNumber)
{
    if (lineShort)
        return TooFewFields;
    if (port.isEmpty() || std::any_of(keys.begin(), keys.end(), [](const QString& key) { return key.isEmpty(); }))
        return FieldsEmpty;
    // A port the connection could never use is refused like one that is no number.
    if (!rtl::TryStrToInt(port, portNumber) || portNumber < 1 || portNumber > HighestPort)
        return PortNotNumeric;
    if (version == TConnectionFileVersion::V10) {
        const QStringList hostList = SplitCommaText(hosts);
        if (!hostList.isEmpty() && KnownAddresses().contains({hostList.constFirst(), portNumber}))
            return ConnectionExists;
    }
    return NoProblem;
}

bool TConnectionImport::WriteConnectionKey(const QString& name, const QString& hosts, std::int32_t port,
                                           const QString& keyConnect, const QString& keyCanWrite,
                                           const QString& keyWrite, bool readOnly) const
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    registry->SetRootKey(sys::HKEY_CURRENT_USER);
    if (!registry->OpenKey(UserViewerKey() + QLatin1Char('\\') + EntryNumber(), true))
        return false;
    TRegistryKeyCloser closer(registry);
    WriteRegistryValue(registry, QString(), TOleString{name});
    registry->WriteString(QStringLiteral("Host"), hosts);
    registry->WriteInteger(QStringLiteral("Port"), port);
    registry->WriteString(QStringLiteral("KeyConnect"), keyConnect);
    registry->WriteString(QStringLiteral("KeyWrite"), keyWrite);
    registry->WriteString(QStringLiteral("KeyCanWrite"), keyCanWrite);
    registry->WriteBool(QStringLiteral("ConnectReadOnly"), readOnly);
    registry->WriteBool(QStringLiteral("AutoConnect"), false);
    return true;
}

void TConnectionImport::WriteFolderValue(const QString& name) const
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (!OpenGeneralSettingsKey(registry, ExplorerKey, true))
        return;
    TRegistryKeyCloser closer(registry);
    // Kept in the 8-bit form of names, as the folder node reads it.
    WriteRegistryValue(registry, QStringLiteral("ServerFolder") + EntryNumber(), TOleString{name});
}

// The imported entries go into their folders; then the explorer keeps its whole arrangement, so
// the folders it showed before the import stay in place after a restart.
void TConnectionImport::PlaceEntries()
{
    TBrakvelRegistry* registry = GetSettingsRegistry();
    if (OpenGeneralSettingsKey(registry, ExplorerKey, true)) {
        TRegistryKeyCloser closer(registry);
        registry->WriteBinaryData(QStringLiteral("TreeStructure"), structure);
    }
    tree->LoadStructure();
    LoadServersFromRegistry(tree, sys::HKEY_CURRENT_USER, UserViewerKey());
    tree->SaveStructure();
}

void TConnectionImport::AddStructureRecord(std::int32_t kind, std::int32_t parentId)
{
    const std::int32_t index = static_cast<std::int32_t>((structure.size() - 2) / StructureRecordSize);
    structure.resize(structure.size() + StructureRecordSize);
    SetStructureEntry(structure.data() + 2, index, kind, parentId, next);
}

std::int32_t TConnectionImport::ParentAtLevel(std::int32_t level) const
{
    if (level <= 0 || level > static_cast<std::int32_t>(levels.size()))
        return 0;
    return levels[static_cast<std::size_t>(level - 1)];
}

void TConnectionImport::RecordProblem(std::uint16_t code, int lineNumber)
{
    status = code;
    if (!errorLines.isEmpty())
        errorLines += QLatin1Char(',');
    errorLines += QString::number(lineNumber);
}

void TConnectionImport::ReportProblems() const
{
    if (status == NoProblem)
        return;
    rtl::TStringList reasons;
    reasons.SetCommaText(CoreText(ReasonsText) + CoreText(LastReasonText));
    const QString reason = status < reasons.Count() ? reasons[status] : QStringLiteral("Error code =") + QString::number(status);
    const QString message = ReplaceFirst(ReplaceFirst(CoreText(ErrorsText), QStringLiteral("%s1"), errorLines),
                                         QStringLiteral("%s2"), reason);
    ShowPopupMessage(message, 3);
}

QStringList ReadFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw rtl::Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw rtl::Exception(QStringLiteral("Cannot read file \"%1\". %2").arg(path, file.errorString()).toStdString());
    return ConnectionFileLines(bytes);
}

} // namespace

QSet<std::pair<QString, std::int32_t>> ServerAddresses(TBaseNode* root)
{
    QSet<std::pair<QString, std::int32_t>> addresses;
    TNodeList servers;
    FindNodesOfKind(root, servers, TNodeServer::NodeKind, true);
    for (TBaseNode* node : servers) {
        auto* server = dynamic_cast<TNodeServer*>(node);
        const TVuskClient* session = server ? server->Session() : nullptr;
        if (session && !session->Hosts.isEmpty())
            addresses.insert({session->Hosts.constFirst(), session->Port});
    }
    return addresses;
}

void ImportConnectionSettingsFile(TVuskTreeView* tree, const QString& path)
{
    const QStringList lines = ReadFileLines(path);
    TConnectionImport import(tree);
    // Each connection writes several values: the settings file is written once, at the end.
    sys::HoldRegistrySaves();
    try {
        import.Run(lines);
    } catch (...) {
        sys::ReleaseRegistrySaves();
        import.ReportProblems();
        throw;
    }
    sys::ReleaseRegistrySaves();
    import.ReportProblems();
}

void ImportConnectionSettings(TVuskTreeView* tree)
{
    sys::IOpenFileDialog* dialog = sys::OpenFileDialog();
    sys::OpenFileRequest request;
    request.Filter = ConnectionFileFilter();
    request.DefaultExtension = ConnectionFileExtension();
    request.InitialFolder = ReadImportExportFolder();
    request.FileMustExist = true;
    QString path;
    if (!dialog || !dialog->Execute(request, path))
        return;
    try {
        ImportConnectionSettingsFile(tree, path);
    } catch (...) {
        sys::ShowEscapedException();
    }
}
