// The copy of a terminal's alarm settings from another terminal of the same session: lines are
// matched by target and code, and what differs goes to the server as one change set.
#include "app/core/HostedPanel.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmCfgControl.h"
#include "apps/alarms/AlarmCfgFile.h"
#include "client/BaseDeviceData.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "controls/GridVariants.h"
#include "protocol/ScadaUserInfo.h"

#include <QComboBox>
#include <QLabel>
#include <cmath>

using bkv::parvalue::TParValue3;

namespace {

// Copies level, delay, cycle count and cycle period onto the shown terminal's alarm lines.
// CopyFromTerminal gathers the eligible terminals, lets the user pick one in a modal dialog,
// builds temporary lines from the picked terminal's groups and looks up a counterpart for each
// line in Items. Values that differ join the set opened by BeginParChanges, which FinishChangeSet
// then sends or cancels. The early returns all come before that opening, so none of them leaves a
// set pending.
constexpr std::int32_t SelectTerminalTextID = 99307;
// Target and code are absent because they are the key by which lines are matched; the registered
// and reference settings keep the shown terminal's own values.
constexpr int CopiedParameters[] = {alarmcfgparameters::LevelParameter, alarmcfgparameters::DelayParameter,
                                    alarmcfgparameters::CycleCountParameter, alarmcfgparameters::CyclePeriodParameter};

// The pointer travels beside its name through the combo box, so two terminals with equal names
// stay distinct.
struct TCandidate {
    QString Name;
    TExTerminalDevice* Entry = nullptr;
};

// The other terminals of the session that the user may see and that have alarm lines.
std::vector<TCandidate> CopyCandidates(TVuskClient& session, std::int32_t shown)
{
    std::vector<TCandidate> candidates;
    TTerminalsList* terminals = session.Terminals.get();
    for (int i = 0; terminals && i < terminals->Count(); ++i) {
        TExTerminalDevice* entry = terminals->EntryAt(i);
        const TBaseDeviceData* data = entry ? entry->GetData() : nullptr;
        if (!data)
            continue;
        const std::uint32_t number = data->GetTerminalID();
        if (static_cast<std::int32_t>(number) == shown || !terminals->IsTerminalAllowed(number))
            continue;
        TScadaGroupsList* groups = session.ParametersClient->GetTerminalGroups(number);
        if (groups && groups->HasSegmentFunctionGroup(AlarmConfigSegmentFunction))
            candidates.push_back({data->Name, entry});
    }
    return candidates;
}

// The choice of the source terminal; null when the user chose none.
TExTerminalDevice* ChooseTerminal(QObject* owner, const std::vector<TCandidate>& candidates, QString& name)
{
    auto* panel = new THostedPanel;
    panel->resize(201, 57);
    auto* label = new QLabel(CoreText(SelectTerminalTextID), panel);
    label->setObjectName(QStringLiteral("lblSelectTerminal"));
    label->setGeometry(3, 5, 191, 28);
    label->setWordWrap(true);
    auto* box = new QComboBox(panel);
    box->setObjectName(QStringLiteral("cmbTerminals"));
    box->setGeometry(10, 35, 175, 21);
    for (const TCandidate& candidate : candidates)
        box->addItem(candidate.Name, QVariant::fromValue(static_cast<void*>(candidate.Entry)));
    // A combo box selects its first entry by itself when filled; clearing that makes OK without a
    // choice yield null instead of the first terminal.
    box->setCurrentIndex(-1);
    TExTerminalDevice* chosen = nullptr;
    {
        // The inner block ends the modal before the panel is deleted, and the choice is read while
        // the box, a child of that panel, still exists.
        TfrmModal modal(owner, panel, CoreText(1117), CoreText(10111));
        modal.setObjectName(QStringLiteral("frmCopyAlarmSettings"));
        modal.setWindowTitle(CoreText(26));
        if (ShowDialogModal(modal) == TfrmModal::mrOk && box->currentIndex() >= 0) {
            chosen = static_cast<TExTerminalDevice*>(box->currentData().value<void*>());
            name = box->currentText();
        }
    }
    delete panel;
    return chosen;
}

// Replaces one occurrence only, so a marker that happens to be part of the inserted value stays as
// it is; text without the marker comes back unchanged.
QString FirstReplaced(QString text, const QString& marker, const QString& value)
{
    const qsizetype at = text.indexOf(marker);
    if (at >= 0)
        text.replace(at, marker.size(), value);
    return text;
}

} // namespace

void TAlarmCfgControl::CopyFromTerminal()
{
    if (!Client || !SettingsWritable())
        return;
    const std::vector<TCandidate> candidates = CopyCandidates(*Client, TerminalID);
    if (candidates.empty()) {
        ShowPopupMessage(CoreText(1177), 1);
        return;
    }
    QString name;
    TExTerminalDevice* entry = ChooseTerminal(HostForm, candidates, name);
    const TBaseDeviceData* data = entry ? entry->GetData() : nullptr;
    if (!data)
        return;
    TScadaGroupsList* groups = Client->ParametersClient->GetTerminalGroups(data->GetTerminalID());
    if (!groups)
        return;
    TAlarmConfigItems source;
    // Filter 0 takes in every target, so a missing counterpart later means that the source
    // terminal has no such line.
    BuildAlarmConfigItems(source, groups, 0, entry, Client);
    TScadaClientParameters& handler = *Client->ParametersClient;
    handler.BeginParChanges();
    handler.SetChangeComment(FirstReplaced(CoreText(1179), QStringLiteral("%s1"), name));
    const std::uint32_t userId = Client->Session ? Client->Session->UserID : 0;
    bool changed = false;
    for (const auto& line : Items) {
        if (!line->Group)
            continue;
        // Brings the target to the whole number the lookup expects: 41.9 becomes 41. The finite
        // test must precede the cast, since converting NaN or infinity to an integer is undefined;
        // such targets become 0.
        const double target = std::trunc(TParValue3::as_double(&line->Target));
        const auto number = std::isfinite(target) ? static_cast<std::uint32_t>(static_cast<std::int64_t>(target)) : 0u;
        const TAlarmConfigItem* from =
            FindAlarmConfigItem(source, number, static_cast<std::uint16_t>(line->Code & 0xFFFF));
        if (!from || !from->Group)
            continue;
        // The |= evaluates its right side even when changed is already true, so an early
        // difference does not keep later parameters out of the set.
        for (int parameter : CopiedParameters)
            changed |= AddParValueIfDifferent(Client, line->Group, static_cast<std::uint32_t>(parameter), userId,
                                              from->Group->GetParValue(static_cast<std::uint32_t>(parameter)));
    }
    FinishChangeSet(changed);
}
