#include "app/mainwindow/ConnectionSettingsExport.h"

#include "app/mainwindow/ConnectionSettingsFile.h"
#include "app/explorer/ExplorerSearches.h"
#include "app/mainwindow/ImportExportFolder.h"
#include "app/explorer/NodeServer.h"
#include "app/explorer/NodeServerFolder.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/CommaText.h"
#include "client/VuskClient.h"
#include "platform/rtl/AnsiString.h"
#include "platform/rtl/Exceptions.h"
#include "platform/sys/ErrorMessage.h"
#include "platform/sys/SaveFileDialog.h"

#include <QFile>

#include <typeinfo>

namespace {

constexpr std::int32_t ExportCreatedText = 195;

std::int32_t AncestorCount(const TBaseNode* node)
{
    std::int32_t count = 0;
    for (const TBaseNode* parent = node->Parent; parent; parent = parent->Parent)
        ++count;
    return count;
}

QStringList ServerFields(const TNodeServer& server, std::int32_t level)
{
    const TVuskClient& session = *server.Session();
    return {QStringLiteral("1"),
            QString::number(level),
            NameToConnectionField(session.ServerInfo.ConnectionName),
            JoinCommaText(session.Hosts),
            QString::number(session.Port),
            session.KeyConnect,
            session.KeyCanWrite,
            session.KeyWrite,
            session.ConnectReadOnly ? QStringLiteral("1") : QStringLiteral("0")};
}

QStringList FolderFields(const TBaseNode& folder, std::int32_t level)
{
    return {QStringLiteral("0"), QString::number(level), NameToConnectionField(folder.Caption)};
}

void WriteFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw rtl::Exception(QStringLiteral("Cannot create file \"%1\". %2").arg(path, file.errorString()).toStdString());
    if (file.write(content) != content.size() || !file.flush())
        throw rtl::Exception(QStringLiteral("Cannot write file \"%1\". %2").arg(path, file.errorString()).toStdString());
}

} // namespace

QByteArray ConnectionSettingsText(TBaseNode* root)
{
    TKindSet kinds;
    kinds.set(TNodeServer::NodeKind);
    kinds.set(TNodeServerFolder::NodeKind);
    TNodeList nodes;
    CollectNodesByKindSet(root, nodes, kinds, true);
    QByteArray text = rtl::StringToAnsi(ConnectionFileHeader()) + "\r\n";
    for (TBaseNode* node : nodes) {
        const std::int32_t level = AncestorCount(node);
        const TBaseNode& entry = *node;
        if (typeid(entry) == typeid(TNodeServer))
            text += ConnectionFileLine(ServerFields(static_cast<TNodeServer&>(*node), level));
        else if (typeid(entry) == typeid(TNodeServerFolder))
            text += ConnectionFileLine(FolderFields(*node, level));
    }
    return text;
}

void ExportConnectionSettings(TBaseNode* root)
{
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    sys::SaveFileRequest request;
    request.Filter = ConnectionFileFilter();
    request.DefaultExtension = ConnectionFileExtension();
    request.InitialFolder = ReadImportExportFolder();
    request.PromptOverwrite = true;
    QString path;
    if (!dialog || !dialog->Execute(request, path))
        return;
    try {
        StoreImportExportFolder(path);
        WriteFile(path, ConnectionSettingsText(root));
        ShowPopupMessage(CoreText(ExportCreatedText), 1);
    } catch (...) {
        sys::ShowEscapedException();
    }
}
