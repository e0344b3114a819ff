/*
 * Exports the logged data of one phytotron chamber group as a text table. CollectInfo508 fills a
 * ReportSelection with the fixed device list of F202, lets request turn it into groups and columns
 * of the GraphDataExporter, and sends the query for the report's period. The answer arrives later
 * in PhytotronDataDone, which asks for a file name and writes the table. GraphExporter is kept
 * between runs, so it is reset and its group index rebuilt before new groups are added.
 */
#include "reports/report/WizardReport.h"

#include "app/core/ExportFileDialog.h"
#include "app/core/FileDialogSettings.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/ScadaClientParameters.h"
#include "client/VuskClient.h"
#include "reports/logdata/GraphDataExporter.h"
#include "reports/logdata/ReportDeviceKinds.h"
#include "reports/logdata/ReportSelection.h"

#include <QLoggingCategory>

#include <exception>

// The threshold is info, so the qCDebug lines of this category stay silent until logging rules
// enable them.
Q_LOGGING_CATEGORY(lcPhytotron, "zur.reports.phytotron", QtInfoMsg)

namespace {

constexpr int ErrorPopup = 3;
constexpr std::int32_t MissingGroupText = 98550;
constexpr std::int32_t NotSentText = 98551;
constexpr std::int32_t NotProcessedText = 98552;
constexpr std::int32_t NotWrittenText = 98553;
const QString ChamberGroupSetting = QStringLiteral("PhytotronChamberGroup");
const QString DefaultChamberGroup = QStringLiteral("CG02");
const QString FolderSetting = QStringLiteral("PhytotronDataExportPath_");

using IdList = std::vector<std::int32_t>;

// Fills the text's placeholders in order and shows it as an error. A null argument is skipped, so
// a text without placeholders needs only its id; an empty but non-null one still fills its
// placeholder.
void Tell(std::int32_t textId, const QString& a = {}, const QString& b = {}, const QString& c = {})
{
    QString text = CoreText(textId);
    for (const QString& arg : {a, b, c})
        if (!arg.isNull())
            text = text.arg(arg);
    ShowPopupMessage(text, ErrorPopup);
}

QString MissingText(std::int32_t kind, std::int32_t instance, std::int32_t terminal)
{
    // The three-argument arg replaces in one pass, so a percent sign in the device name is not
    // taken for a placeholder.
    return CoreText(MissingGroupText)
        .arg(devicekind::Name(kind), QString::number(instance), QString::number(terminal));
}

void Diagnose(const char* step, const QString& name, std::int32_t kind, std::int32_t instance, std::int32_t count)
{
    qCDebug(lcPhytotron).noquote() << QStringLiteral("TwizReport::request - RequestBuilder::%1 - %2 - %3 : (Index = %4, %5)")
                                          .arg(QLatin1String(step), name, devicekind::Name(kind))
                                          .arg(instance)
                                          .arg(count);
}

// The groups of one kind; false at the first the exporter refuses.
bool AddKindGroups(const ReportSelection& selection, bkv::GraphDataExporter& exporter, std::int32_t kind,
                   QString* missing)
{
    const std::int32_t terminal = selection.GetTerminal(kind);
    const IdList instances = selection.GetInstances(kind);
    for (const std::int32_t k : instances) {
        std::int32_t n = 0;
        // n starts at 0 for each instance and is handed to the exporter; its value after the call
        // is used only for the log line.
        if (!exporter.AddGroupItems(kind, terminal, n, k)) {
            Diagnose("add_1d", selection.Name, kind, k, n);
            if (missing)
                *missing = MissingText(kind, k, terminal);
            // Groups accepted before the refusal are not taken back here; the Reset at the next
            // CollectInfo508 is what clears them.
            return false;
        }
    }
    return true;
}

// Adds a column per instance and parameter, keeping the parameters of one instance together. Kind
// 1 with instances 1 and 2 and seven parameters makes 14 calls; a kind without parameters makes
// none.
void AddKindColumns(const ReportSelection& selection, bkv::GraphDataExporter& exporter, std::int32_t kind)
{
    const std::int32_t terminal = selection.GetTerminal(kind);
    const IdList instances = selection.GetInstances(kind);
    const IdList parIds = selection.GetParIds(kind);
    for (const std::int32_t k : instances)
        for (const std::int32_t p : parIds)
            exporter.AddColumn(kind, terminal, static_cast<std::uint32_t>(p), k);
}

} // namespace

QString TwizReport::ChamberGroupId()
{
    // The setting is read anew at each call: once for the request and again for the file name.
    return InitialFolderFromSetting(ChamberGroupSetting, DefaultChamberGroup, DefaultChamberGroup);
}

void TwizReport::SetupChamberF202(ReportSelection& selection, const QString& groupId)
{
    selection.Name = groupId + QStringLiteral(" - F202");
    // The common terminal is set before the single ones, so that kinds 14 and 12 end with their
    // own values, 18 and 0.
    selection.SetTerminalAll(21);
    selection.SetTerminal(13, 21);
    selection.SetTerminal(14, 18);
    selection.SetTerminal(12, 0);
    const std::pair<std::int32_t, IdList> instances[] = {
        {1, {1, 2}}, {2, {1, 2}}, {3, {1, 2}}, {4, {1}}, {5, {1}},  {6, {2}},  {7, {2, 6}},
        {8, {1}},    {9, {1}},    {10, {1}},   {11, {1}}, {12, {1}}, {13, {1, 2, 3, 4, 5}}, {14, {5, 11}},
    };
    for (const auto& [kind, list] : instances)
        for (const std::int32_t k : list)
            selection.AddInstance(kind, k);
    // Light control 1 gets channels 1 and 2, control 2 gets 3 and 4. request looks these lists up
    // by the instance numbers of kind 2 as well, so the numbers of both kinds must correspond.
    for (const std::int32_t s : {1, 2})
        selection.AddSubInstance(3, 1, s);
    for (const std::int32_t s : {3, 4})
        selection.AddSubInstance(3, 2, s);
    const std::pair<std::int32_t, IdList> parIds[] = {
        {1, {1, 2, 16, 21, 23, 3, 25}}, {4, {7}},  {5, {18}},   {6, {7}},  {7, {11}},    {8, {6}}, {9, {45, 50, 51, 34}},
        {10, {24}},                     {11, {8}}, {12, {2, 3}}, {13, {36}}, {14, {25}},
    };
    for (const auto& [kind, list] : parIds)
        for (const std::int32_t p : list)
            selection.AddParId(kind, p);
}

// Adds the groups of kinds 1 to 14 first and the columns only once every group was accepted. On
// false no column has been added, and missing, when given, holds the text for the user.
bool TwizReport::request(const ReportSelection& selection, bkv::GraphDataExporter& exporter, QString* missing)
{
    if (!AddKindGroups(selection, exporter, 1, missing) || !AddKindGroups(selection, exporter, 2, missing))
        return false;
    // The light channels are the sub-instances of the light controls listed under kind 3.
    const std::int32_t channelTerminal = selection.GetTerminal(3);
    for (const std::int32_t k : IdList(selection.GetInstances(3))) {
        for (const std::int32_t s : IdList(selection.GetSubInstances(3, k))) {
            std::int32_t n = 0;
            if (!exporter.AddGroupItems(3, channelTerminal, n, s)) {
                // The log names the light control k, while the user's message names the channel s
                // that was refused.
                Diagnose("add_2d", selection.Name, 3, k, n);
                if (missing)
                    *missing = MissingText(3, s, channelTerminal);
                return false;
            }
        }
    }
    for (std::int32_t kind = 4; kind <= 14; ++kind)
        if (!AddKindGroups(selection, exporter, kind, missing))
            return false;

    AddKindColumns(selection, exporter, 1);
    const std::int32_t t2 = selection.GetTerminal(2);
    // For k = 1 the channels are {1, 2} with weights {1.0, 1.0}: the on-time and sum columns come
    // first, then a column per channel, the group's light sum, and a light sum per channel.
    for (const std::int32_t k : IdList(selection.GetInstances(2))) {
        const IdList channels = selection.GetSubInstances(3, k);
        const std::vector<double> weights(channels.size(), 1.0);
        exporter.AddOnTimeColumn(2, t2, weights, 15, channels, 3, 140, k);
        exporter.AddSumColumn(2, t2, weights, 15, channels, 3, 142, k);
        // Single channels get their own columns only when the control has at least two; with one,
        // just the three columns of the group are added.
        if (channels.size() >= 2)
            for (const std::int32_t s : channels)
                exporter.AddColumn(3, t2, 15, s);
        exporter.AddGroupLightSumColumn(2, t2, 15, channels, 3, 135, k);
        if (channels.size() >= 2)
            for (const std::int32_t s : channels)
                exporter.AddLightSumColumn(3, t2, 15, 11, s);
    }
    for (std::int32_t kind = 4; kind <= 13; ++kind)
        AddKindColumns(selection, exporter, kind);
    const IdList& irrigationPars = selection.GetParIds(13);
    // The total is added only when parameter 36 is selected for kind 13. Here it spans instances 1
    // to 5, weighted 1.0 each, and is added after their single columns.
    if (std::find(irrigationPars.begin(), irrigationPars.end(), 36) != irrigationPars.end()) {
        const IdList irrigation = selection.GetInstances(13);
        exporter.AddTotalColumn(13, selection.GetTerminal(13), QStringLiteral("Irrigation sum"), false, 36,
                                std::vector<double>(irrigation.size(), 1.0), irrigation);
    }
    AddKindColumns(selection, exporter, 14);
    return true;
}

void TwizReport::CollectInfo508()
{
    // Without a session or its parameters client the command ends without a message.
    if (!Session || !Session->ParametersClient)
        return;
    const QString groupId = ChamberGroupId();
    qCDebug(lcPhytotron).noquote() << QStringLiteral("TwizReport::CollectInfo508 - ") + groupId + QStringLiteral(" - F202");
    if (GraphExporter)
        GraphExporter->Reset();
    else
        GraphExporter =
            std::make_unique<bkv::GraphDataExporter>(Session->GetLoggingClient(), Session->ParametersClient.get());
    GraphExporter->RebuildGroupIndex();
    const rtl::TDateTime end = PeriodEnd;
    const rtl::TDateTime start = PeriodStart;
    ReportSelection selection;
    SetupChamberF202(selection, groupId);
    QString missing;
    if (!request(selection, *GraphExporter, &missing)) {
        ShowPopupMessage(missing, ErrorPopup);
        return;
    }
    // The end is passed before the start. PeriodEnd is the last day wanted, so one day is added to
    // include it. The callback captures this, so the report must still exist when the answer
    // comes.
    GraphExporter->RequestData(
        1, 60, [this](bkv::GraphDataExporter* exporter, std::int32_t* mode) { PhytotronDataDone(exporter, mode); },
        end + 1.0, start);
    // A request id of 0 means that nothing was sent, so no answer will come.
    if (GraphExporter->RequestId == 0)
        Tell(NotSentText);
}

void TwizReport::PhytotronDataDone(bkv::GraphDataExporter* exporter, std::int32_t* /*mode*/)
{
    if (!exporter)
        return;
    // A failed answer is reported before any dialog opens, and the exporter is left as it is until
    // the next run resets it.
    if (!exporter->Failure.isEmpty()) {
        Tell(NotProcessedText, exporter->Failure);
        return;
    }
    ExportFileDialog dialog(ExportFileDialog::TextOnly);
    dialog.SetInitialDirFromSetting(FolderSetting, QString());
    const QString prefix = QStringLiteral("PhytotronExport_") + ChamberGroupId() + QStringLiteral("_F202");
    // Takes back the day added in the request, so that the file name carries the last day of the
    // period: a query up to 1 April is named 31 March.
    dialog.SetDefaultFileNameForPeriod(prefix, exporter->Reply.From, exporter->Reply.To - 1.0);
    if (!dialog.Execute())
        return;
    QString text;
    exporter->WriteTable(text);
    text += QLatin1Char('\n');
    try {
        dialog.SaveText(text);
    } catch (const std::exception&) {
        // The exporter keeps its data, so nothing is lost but the file.
        Tell(NotWrittenText, dialog.GetFileName());
        return;
    }
    qCDebug(lcPhytotron).noquote() << QStringLiteral("Phytotron data saved to ") + dialog.GetFileName();
    // Reached only after a successful save; a cancelled dialog or a failed write leaves the data
    // in the exporter.
    exporter->Reset();
}
