// The export page's run: the chosen columns handed to the export task, and the presets menu.
#include "reports/wizards/WizardNewExportForm.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "client/LogExportDataExTask.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/GlobalDataList.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "reports/wizards/ExportParEntry.h"
#include "reports/wizards/WizardPicker.h"

#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QMenu>

namespace {

constexpr std::int32_t ExportFailedTextID = 4065;
// Times here count in days, so minutes are divided by this to get a fraction of a day.
constexpr std::int32_t MinutesPerDay = 1440;
constexpr std::uint32_t PresetTerminal = 1;

struct TPresetPair {
    std::uint32_t ScadaGroupID;
    std::uint32_t ParID;
};

// "Export all energy values", in the order the columns come.
constexpr TPresetPair EnergyValues[] = {
    {27, 20}, {28, 20}, {29, 23}, {27, 8},  {28, 8},  {29, 8},  {27, 63}, {28, 63}, {29, 63}, {27, 5},  {28, 5},  {29, 5},
    {39, 4},  {39, 6},  {39, 7},  {39, 8},  {39, 9},  {60, 20}, {60, 21}, {60, 22}, {60, 23}, {60, 24}, {60, 42}, {83, 2},
    {84, 2},  {85, 2},  {86, 2},  {79, 48}, {80, 48}, {81, 48}, {53, 7},  {53, 9},  {53, 15}, {53, 19}};

// Gives an empty string when the global value is missing or holds something other than text;
// TntPopupMenu1Popup then adds no preset.
QString PresetsInstallation()
{
    rtl::Variant value;
    if (!GetGlobalValue(TwizNewExportForm::PresetsInstallationValue, value))
        return {};
    const QString* text = value.TryGet<QString>();
    return text ? *text : QString();
}

} // namespace

void TwizNewExportForm::StartExport()
{
    // Nothing is started while a definition is being made, when the filter fails its check, or
    // without a chosen parameter and a session.
    if (NewDefinitionMode || !ValidateFilter() || SelectedEntries.empty() || !Session)
        return;
    labMsgDuration->setText(CoreText(TakesTimeTextID));
    auto* task = new TLogExportDataExTask(Session);
    FillExportTask(*task);
    // A running task is listed among the server's tasks and frees itself when done.
    if (!task->Start()) {
        // A task that did not start will not free itself, so it is deleted here. After a
        // successful start this method no longer owns the task and must not touch the pointer.
        delete task;
        ShowPopupMessage(CoreText(ExportFailedTextID), ErrorPopup);
    }
}

void TwizNewExportForm::FillExportTask(TLogExportDataExTask& task) const
{
    task.FromTime = rtl::FromDateAndTime(dateFrom->date(), QTime(0, 0));
    // Runs to the last second of the end day, so equal from and to dates still cover that whole
    // day.
    task.ToTime = rtl::FromDateAndTime(dateTo->date(), QTime(23, 59, 59));
    // 15 minutes become 15 / 1440, about 0.0104 of a day; the cast keeps the division from being
    // done in integers.
    task.Interval = static_cast<double>(IntervalMinutes) / MinutesPerDay;
    for (int i = 0; i < EntryCount(); ++i) {
        const TExpParEntry* entry = Entry(i);
        // Columns come entry by entry in the grid's order, and by kind within an entry, so moving
        // a row also moves its columns in the export.
        for (int kind = ckAvg; kind <= ckMax; ++kind)
            if (entry->Has(kind))
                task.AddColumnOfKind(entry->Group, entry->ParDef, static_cast<std::uint8_t>(kind));
        // Points as they are make an export of their own: of the first entry only, and nothing after.
        if (entry->Has(ckPtsAsIs)) {
            // Ticking points as they are clears the entry's other kinds in GridCheckboxToggle, so
            // the loop above has added no column for such an entry.
            if (i == 0)
                task.AddColumnOfKind(entry->Group, entry->ParDef, ckPtsAsIs);
            break;
        }
    }
}

void TwizNewExportForm::TntPopupMenu1Popup()
{
    mnuShowAllComponents->setEnabled(Session && Session->GetAccessLevel() > 29);
    mnuShowAllComponents->setChecked(ShowAllComponents);
    mnuShowHints->setChecked(HintsOn);
    const QString installation = PresetsInstallation();
    // The menu is refreshed each time it opens, but the preset is added only while the submenu is
    // empty, so reopening does not repeat it. The server's name must equal the stored installation
    // name.
    if (mnuPresets->actions().isEmpty() && Session && !installation.isEmpty() &&
        Session->ServerInfo.ServerName == installation) {
        QAction* item = mnuPresets->addAction(QStringLiteral("Export all energy values"));
        item->setProperty("Tag", PresetTag);
        connect(item, &QAction::triggered, this, [this, item] { PresetClick(item); });
    }
    mnuPresets->menuAction()->setVisible(!mnuPresets->actions().isEmpty());
}

void TwizNewExportForm::PresetClick(QAction* item)
{
    // The preset only fills an empty selection, so it cannot duplicate or mix with parameters
    // already chosen.
    if (!SelectedEntries.empty() || !item || item->property("Tag").toInt() != PresetTag || !Session ||
        !Session->ParametersClient)
        return;
    for (const TPresetPair& pair : EnergyValues) {
        TScadaGroupItem* group = Session->ParametersClient->FindGroup(PresetTerminal, pair.ScadaGroupID);
        // A group this server does not have is skipped; the remaining pairs keep their order.
        if (!group)
            continue;
        auto* entry = new TExpParEntry;
        entry->ParDef = group->GetDefParameter(pair.ParID);
        entry->Group = group;
        entry->Flags = ExpKindBit(ckSample);
        SelectedEntries.push_back(entry);
    }
    RefreshGrid();
}
