#include "client/LogExportDataExTask.h"

#include "client/ClientCore.h"
#include "client/LogExportToCsv.h"
#include "client/LogExportToExcel.h"
#include "client/ScadaClientLogging.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskSessionServices.h"
#include "foundation/DefinitionsServices.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/sys/SaveFileDialog.h"
#include "protocol/PayloadBytes.h"

#include <QDir>

#include <exception>

namespace {
constexpr std::uint32_t ExtendedExportFeature = 4;
constexpr std::int32_t SaveExportTitleText = 4082;
constexpr std::int32_t FileSavedText = 139921;
const QString ExportDataPathSetting = QStringLiteral("ExportDataPath");
const QString WorkbookExtension = QStringLiteral(".xlsx");
// A folder shorter than this is a bare root and not worth remembering.
constexpr qsizetype MinRememberedFolder = 4;
} // namespace

TLogExportDataExTask::TLogExportDataExTask(TScadaConnection* connection) : TLogExportDataTask(connection)
{
    IVuskSessionServices* session = SessionServicesOf(connection);
    TScadaClientLogging* logging = session ? session->GetLoggingClient() : nullptr;
    if (logging && logging->GetSupport(ExtendedExportFeature) == ExtendedExportFeature) {
        ReplyMode = 1;
        Probe = false;
    }
}

bool TLogExportDataExTask::AddColumn(TScadaGroupItem* group, const TDefParameter* definition)
{
    return AddColumnOfKind(group, definition, KindSample);
}

bool TLogExportDataExTask::AddColumnOfKind(TScadaGroupItem* group, const TDefParameter* definition,
                                           std::uint8_t kind)
{
    AllItemsKind2 = AllItemsKind2 && kind == KindSample;
    if (!group || !definition)
        return false;
    const TScadaGroupsList* groups = group->GetGroupsList();
    const std::uint32_t terminal = groups ? groups->TerminalID() : 0;
    auto* column = static_cast<TLogExportColumn*>(
        AddParameter(terminal, group->ScadaGroupID(), kind, DefParameterFields(*definition).ParID));
    if (!column)
        return false;
    column->GroupItem = group;
    column->Definition = definition;
    return true;
}

void TLogExportDataExTask::FillLegacyDescriptor(const TLogParameterItem& item, std::uint8_t* destination)
{
    const auto& column = static_cast<const TLogExportColumn&>(item);
    if (!column.Definition)
        return;
    const TDefParameterFields fields = DefParameterFields(*column.Definition);
    const std::uint16_t offset = column.GroupItem ? column.GroupItem->ParListOffset : 0;
    PutU16(destination, static_cast<std::uint16_t>(fields.PN + offset));
    PutF64(destination + 2, fields.Factor);
    destination[50] = (fields.Options >> 1) & 1;
    destination[51] = fields.Typedef & 1;
    destination[53] = column.Kind;
}

void TLogExportDataExTask::Completed()
{
    // Runs from the connection's message handling: nothing may escape it.
    try {
        ExportToFile();
    } catch (const std::exception& error) {
        ShowClientPopup(QString::fromLocal8Bit(error.what()), IClientCore::PopupError);
    }
}

bool TLogExportDataExTask::WriteChosenFile(const QString& fileName)
{
    QString reason;
    const bool workbook = fileName.endsWith(WorkbookExtension, Qt::CaseSensitive);
    const bool written = workbook ? ExportToExcel(*this, fileName, true, &reason) : ExportToCsv(*this, fileName, &reason);
    if (!written)
        ShowClientPopup(reason, IClientCore::PopupError);
    else
        ShowClientPopup(ClientText(FileSavedText).arg(QDir::toNativeSeparators(fileName)),
                        IClientCore::PopupInformation);
    return written;
}

bool TLogExportDataExTask::ExportToFile()
{
    sys::SaveFileRequest request;
    request.Title = ClientText(SaveExportTitleText);
    request.Filter = QStringLiteral("xlsx |*.xlsx | csv |*.csv");
    request.DefaultExtension = WorkbookExtension;
    request.FileName = QStringLiteral("Export_") + rtl::FormatDateTime(QStringLiteral("yyyy mm dd hh nn ss"), rtl::Now()) +
                       request.DefaultExtension;
    request.PromptOverwrite = true;
    if (IClientCore* core = ClientCore()) {
        QString folder;
        if (core->ReadFormSetting(0, ExportDataPathSetting, folder))
            request.InitialFolder = folder;
    }

    QString chosen;
    sys::ISaveFileDialog* dialog = sys::SaveFileDialog();
    bool outcome = false;
    if (dialog && dialog->Execute(request, chosen)) {
        const QString folder = chosen.left(chosen.lastIndexOf(QLatin1Char('/')) + 1);
        if (folder.size() >= MinRememberedFolder)
            if (IClientCore* core = ClientCore())
                core->WriteFormSetting(0, ExportDataPathSetting, folder);
        outcome = WriteChosenFile(chosen);
    }
    if (!outcome) {
        // After a cancel the workbook is only an offer: where nothing can show it, the cancel
        // ends quietly. After a failed write the user asked for the data and is told.
        QString reason;
        outcome = ExportToExcel(*this, chosen, false, &reason);
        if (!outcome && !chosen.isEmpty())
            ShowClientPopup(reason, IClientCore::PopupError);
    }
    return outcome;
}
