// Writing an edited strategy back to its controller: meta-data, settings, the chain of points
// groups, the points and the restart, in the order and with the waits the controller expects.
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyTimeout.h"
#include "apps/strategy/ZuzudEdirStrategy.h"

#include "app/core/ModalHost.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ParMetaDataList.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupsList.h"
#include "client/VuskClient.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "platform/sys/ModalWait.h"

#include <QDialog>

using bkv::parvalue::TParValue3;
using WriteStep = TZuzudEdirStrategy::WriteStep;

namespace {

constexpr std::uint16_t WordStopped = 26;
constexpr std::uint16_t WordFirstPoints = 4;
constexpr std::uint16_t VersionWithoutWaits = 426;
constexpr std::uint16_t VersionWithoutRestartWait = 101;
constexpr std::int32_t StateOff = 0;
constexpr std::int32_t StateRestart = 1;
constexpr std::int32_t StateRunFromStart = 2;
constexpr int PollMs = 100;
constexpr int WaitLimitMs = 15000;
constexpr int PointsPerGroup = 4;

// Texts of the refusals and failures of a write.
constexpr std::int32_t NotAllowedTextID = 3425;
constexpr std::int32_t NoPointsTextID = 3426;
constexpr std::int32_t NoFirstPointsTextID = 3427;
constexpr std::int32_t NoGroupListTextID = 3428;
constexpr std::int32_t FailedAtTextID = 3429;
constexpr std::int32_t SettingsStepTextID = 3430;
constexpr std::int32_t GroupsStepTextID = 3431;
constexpr std::int32_t PointsStepTextID = 3432;
constexpr std::int32_t SwitchOffStepTextID = 3433;
constexpr std::int32_t CountStepTextID = 3434;
constexpr std::int32_t RestartStepTextID = 3435;
constexpr std::int32_t LeftOffTextID = 3436;
constexpr std::int32_t NotLeftOffTextID = 3437;

// Gives the text for a step: a full message for the refusals found beforehand, a step name to be
// put into the general failure message for the others. Written has no text and gives 0.
std::int32_t StepTextID(WriteStep step)
{
    switch (step) {
    case WriteStep::NotWritable: return NotAllowedTextID;
    case WriteStep::NoGroupList: return NoGroupListTextID;
    case WriteStep::NoPoints: return NoPointsTextID;
    case WriteStep::NoFirstPointsPar: return NoFirstPointsTextID;
    case WriteStep::Settings: return SettingsStepTextID;
    case WriteStep::PointsGroups: return GroupsStepTextID;
    case WriteStep::Points: return PointsStepTextID;
    case WriteStep::SwitchOff: return SwitchOffStepTextID;
    case WriteStep::PointCount: return CountStepTextID;
    case WriteStep::Restart: return RestartStepTextID;
    case WriteStep::Written: break;
    }
    return 0;
}

// The number a points group is named by in the chain: its index plus 1.
std::int32_t GroupNumber(const TImplScadaGroupItem& group)
{
    return group.Index() + 1;
}

// Pauses one poll interval while the main thread keeps delivering the controller's answers.
void PausePoll()
{
    // The end of the pause is taken from the same ticks as the timeout, so a replaced tick source
    // governs both.
    const std::int64_t until = TStrategyTimeout::Ticks() + PollMs;
    sys::ModalWait::Run([until] { return TStrategyTimeout::Ticks() >= until; }, PollMs);
}

} // namespace

std::uint16_t TZuzudEdirStrategy::TypeToTypeCode(std::int32_t type)
{
    // The inverse of the mapping in ValuesChanged: types 2, 3 and 4 are stored as 1, 2 and 3, and
    // whatever else is stored as 0, which is read back as type 1.
    return type >= 2 && type <= 4 ? static_cast<std::uint16_t>(type - 1) : 0;
}

// Returns the first reason found against writing, or Written when there is none. The later steps
// lean on these checks: they use the session, its parameter client, the group and the terminal's
// group list without testing them again.
WriteStep TZuzudEdirStrategy::CheckWritable(const TStrategy& strategy) const
{
    TVuskClient* session = Session();
    const TImplScadaGroupItem* group = GetGroup();
    if (!session || session->GetSessionLevel() < 1 || !MayWriteTarget())
        return WriteStep::NotWritable;
    if (!group || !session->ParametersClient || !session->ParametersClient->GetTerminalGroups(group->Terminal))
        return WriteStep::NoGroupList;
    if (strategy.GetPointCount() == 0)
        return WriteStep::NoPoints;
    TParValue3 first{};
    // The parameter that names the first points group must already hold a valid value, because the
    // chain is hooked in through it near the end of the write.
    if (!group->TryGetParValue(ParFirstPoints, first) || !TParValue3::is_valid(&first))
        return WriteStep::NoFirstPointsPar;
    return WriteStep::Written;
}

void TZuzudEdirStrategy::OnStrategyEditorApply(rtl::TObject*)
{
    TStrategyControl* control = EditorControl;
    if (!control)
        return;
    // Ends a cell edit still in progress before the strategies are looked at, so that the edit can
    // count among the modifications.
    control->EndGridEdit();
    std::vector<TStrategy*> modified;
    for (TStrategy* strategy : control->Strategies)
        if (strategy->Modified && strategy->Implementation)
            modified.push_back(strategy);
    // Everything that keeps a strategy from being written is found before anything is sent.
    for (TStrategy* strategy : modified)
        if (const WriteStep refusal = strategy->Implementation->CheckWritable(*strategy); refusal != WriteStep::Written) {
            // LeftOff is false because nothing has been sent at this stage.
            ReportWriteFailure(*strategy, WriteOutcome{refusal, false});
            return;
        }
    control->ShowBusy();
    bool anyWritten = false;
    for (TStrategy* strategy : modified) {
        TZuzudEdirStrategy& m = *strategy->Implementation;
        // The implementation takes over the edited settings before the write; ValuesChanged reads
        // them anew from the group once the write has succeeded.
        m.Type = strategy->Type;
        m.ClockIdx = static_cast<std::uint16_t>(strategy->ClockIdx);
        m.DayCount = strategy->DayCount;
        m.RunMode = static_cast<std::uint16_t>(strategy->RunMode);
        const WriteOutcome outcome = m.ApplyStrategy(*strategy);
        if (!outcome.Written()) {
            // The editor stays open on what the user made, so it can be tried again.
            control->ToggleOptionsPanel();
            ReportWriteFailure(*strategy, outcome);
            return;
        }
        // Cleared as soon as this strategy is through, so when a later one fails, the next attempt
        // sends just those still marked as modified.
        strategy->Modified = 0;
        anyWritten = true;
    }
    // With nothing modified the dialog closes as cancelled, since no strategy was written.
    if (auto* form = dynamic_cast<QDialog*>(ModalForm))
        form->done(anyWritten ? TfrmModal::mrOk : TfrmModal::mrCancel);
}

void TZuzudEdirStrategy::ReportWriteFailure(const TStrategy& strategy, const WriteOutcome& outcome)
{
    const QString name = QLatin1Char('"') + strategy.Caption + QLatin1Char('"');
    QString text;
    // Relies on the order of WriteStep: the refusals come first, up to NoFirstPointsPar, and have
    // complete messages. The steps after it share one message that takes the strategy's name, the
    // failed step and whether the strategy was left switched off.
    if (outcome.Step <= WriteStep::NoFirstPointsPar) {
        text = ClientText(StepTextID(outcome.Step)).replace(QStringLiteral("%s1"), name);
    } else {
        text = ClientText(FailedAtTextID)
                   .replace(QStringLiteral("%s1"), name)
                   .replace(QStringLiteral("%s2"), ClientText(StepTextID(outcome.Step)))
                   .replace(QStringLiteral("%s3"), ClientText(outcome.LeftOff ? LeftOffTextID : NotLeftOffTextID));
    }
    ShowClientPopup(text, IClientCore::PopupError);
}

// Writes one strategy in a fixed order. Settings and points go out first, then the strategy is
// switched off, the point count and the first points group are set, and it is started again. Up to
// the switch-off a failure reports LeftOff as false; after it the strategy is off, so a failure
// reports true.
TZuzudEdirStrategy::WriteOutcome TZuzudEdirStrategy::ApplyStrategy(TStrategy& strategy)
{
    // Checked again although the editor has checked already, because writing the strategies before
    // this one lets the main thread run and the session or group may have changed meanwhile.
    if (const WriteStep refusal = CheckWritable(strategy); refusal != WriteStep::Written)
        return {refusal, false};
    TVuskClient* session = Session();
    TServerHandlerParameters& handler = *session->ParametersClient;
    // Has no result, so meta-data that could not be stored does not stop the write.
    WriteMetaData(strategy);
    if (!WriteSettings(handler, strategy))
        return {WriteStep::Settings, false};
    const int n = strategy.GetPointCount();
    // Rounds up to whole groups: 4 points need 1 group, 9 points need (9 + 3) / 4 = 3. The point
    // count is at least 1 here, so an empty result means that preparing the groups failed.
    const std::vector<TImplScadaGroupItem*> groups = PreparePointsGroups(handler, (n + PointsPerGroup - 1) / PointsPerGroup);
    if (groups.empty())
        return {WriteStep::PointsGroups, false};
    if (!WritePoints(handler, strategy, groups))
        return {WriteStep::Points, false};
    if (!SetState(handler, StateOff))
        return {WriteStep::SwitchOff, false};
    // Function versions below 426 are given time to report word 26 as 0 before the point count and
    // the chain are changed.
    if (FunctionVersion() < VersionWithoutWaits)
        WaitForDeviceWord(WordStopped, [](std::uint16_t word) { return word == 0; });
    TImplScadaGroupItem* group = GetGroup();
    PointCount = static_cast<std::uint16_t>(n);
    const std::int32_t first = GroupNumber(*groups.front());
    // Count and first group travel in one set, so they are sent together and not as two separate
    // changes.
    const bool counted = handler.BeginParChanges() && handler.AddParChangeInt(group, ParPointCount, 0, n) &&
                         handler.AddParChangeInt(group, ParFirstPoints, 0, first) && handler.SendParChanges();
    // A failure in adding or sending drops the set, so its changes do not linger in the handler
    // for the next one.
    if (!counted) {
        handler.CancelParChanges();
        return {WriteStep::PointCount, true};
    }
    std::int32_t state = StateRunFromStart;
    // Versions below 101 must first show the new first group number in word 4 and are then started
    // with state 1; version 101 and above are started with state 2 without that wait.
    if (FunctionVersion() < VersionWithoutRestartWait) {
        WaitForDeviceWord(WordFirstPoints, [first](std::uint16_t word) { return word == first; });
        state = StateRestart;
    }
    if (!SetState(handler, state))
        return {WriteStep::Restart, true};
    // Refreshes the members and status flags from the group's values, replacing what the editor
    // had put there.
    ValuesChanged();
    return {};
}

void TZuzudEdirStrategy::WriteMetaData(const TStrategy& strategy)
{
    TVuskClient* session = Session();
    TParMetaDataList* meta = session ? session->GetParMetaData() : nullptr;
    // Does nothing unless the unit type was changed in the editor and there are a meta-data list,
    // a group to key it by and a target parameter.
    if (!strategy.UnitTypeChanged || !MetaGroup || !meta || !strategy.TargetParameter)
        return;
    // Keyed as the value editor and the strategy read them, so what is written is found again.
    const std::uint32_t parId = strategy.TargetParameter->ParID;
    meta->SetProperty(MetaGroup->Terminal, MetaGroup->GroupDefID, parId, MetaGroup->InstanceNumber,
                      QStringLiteral("UnitType"), QString::number(strategy.UnitType));
    meta->SetProperty(MetaGroup->Terminal, MetaGroup->GroupDefID, parId, MetaGroup->InstanceNumber,
                      QStringLiteral("EnumName"), strategy.EnumName);
}

bool TZuzudEdirStrategy::WriteSettings(TServerHandlerParameters& handler, const TStrategy& strategy)
{
    TImplScadaGroupItem* group = GetGroup();
    // The chain stops at the first call that fails, so an incomplete set is never sent; it is
    // cancelled below. The type goes out as its stored code, the other settings as they are.
    const bool sent = handler.BeginParChanges() &&
                      handler.AddParChangeInt(group, ParType, 0, TypeToTypeCode(strategy.Type)) &&
                      handler.AddParChangeInt(group, ParClockIdx, 0, strategy.ClockIdx) &&
                      handler.AddParChangeInt(group, ParDays, 0, strategy.DayCount) &&
                      handler.AddParChangeInt(group, ParRunMode, 0, strategy.RunMode) && handler.SendParChanges();
    if (!sent)
        handler.CancelParChanges();
    return sent;
}

// Returns `count` points groups in chain order, taking those already linked to the strategy first
// and creating the rest. An empty result means failure. Groups are merely collected here;
// WritePoints links them to one another.
std::vector<TImplScadaGroupItem*> TZuzudEdirStrategy::PreparePointsGroups(TServerHandlerParameters& handler, int count)
{
    TImplScadaGroupItem* group = GetGroup();
    TImplScadaGroupsList* list = handler.GetTerminalGroups(group->Terminal);
    auto* typed = dynamic_cast<TScadaGroupsList*>(list);
    const std::uint16_t segmentFunction = PointsSegmentFunction(ParDataType);
    std::vector<TImplScadaGroupItem*> groups;
    TScadaGroupImpl* existing = FindFirstPointsGroup();
    for (int p = 0; p < count; ++p) {
        // Follows the existing chain as far as it goes. With 2 linked groups and a count of 3, the
        // first two rounds reuse and the third creates.
        if (existing && existing->GetGroup()) {
            groups.push_back(existing->GetGroup());
            existing = FindNextPointsGroup(*existing);
            continue;
        }
        // Once the chain breaks off, the remaining rounds create groups and do not return to it.
        existing = nullptr;
        // A list of another class leaves `typed` null and so finds no application group, which
        // ends the method before `typed` is used below.
        const TBaseListItem* appGroup =
            typed && typed->AppGroups ? typed->AppGroups->FindAppGroup(0, segmentFunction) : nullptr;
        const TDefinitionsServices* services = DefinitionsServices();
        if (!appGroup || !services)
            return {};
        TScadaGroupItem* created = typed->AddGroupFromDefinition(0, services->AppGroupFields(*appGroup).FK_GroupID);
        if (!created)
            return {};
        // Puts the segment function in the upper half of the word and keeps the lower half:
        // function 287 gives 0x011F in the upper half.
        created->IndexWord = (std::uint32_t(segmentFunction) << 16) | (created->IndexWord & 0xFFFF);
        groups.push_back(created);
    }
    // Groups made here have their numbers once the server has created them.
    if (!list->CreatePendingGroups())
        return {};
    // A group whose id is still 0 was not created on the server and cannot be written to.
    for (TImplScadaGroupItem* g : groups)
        if (g->GroupID() == 0)
            return {};
    return groups;
}

bool TZuzudEdirStrategy::WritePoints(TServerHandlerParameters& handler, const TStrategy& strategy,
                                     const std::vector<TImplScadaGroupItem*>& groups)
{
    if (!handler.BeginParChanges())
        return false;
    bool added = true;
    // Links each group to its successor by number: of three groups, the first names the second and
    // the second names the third. A single group needs no link.
    if (strategy.GetPointCount() > PointsPerGroup)
        for (std::size_t p = 0; p + 1 < groups.size(); ++p)
            added = added && handler.AddParChangeInt(groups[p], PointsParNext, 0, GroupNumber(*groups[p + 1]));
    for (int k = 0; k < strategy.GetPointCount() && added; ++k) {
        const TStrategyPoint& point = *strategy.GetPoint(k);
        TImplScadaGroupItem* g = groups[static_cast<std::size_t>(k / PointsPerGroup)];
        // A group holds 4 points of 4 parameters, starting at 2. Point 6 goes to the second group,
        // slot 2, so base is 8 and it fills parameters 10 to 13. ReadPoint uses the same layout,
        // so the two must change together.
        const auto base = static_cast<std::uint32_t>(PointsPerGroup * (k % PointsPerGroup));
        const std::uint64_t raw = strategy.TargetParameter ? strategy.TargetParameter->ValueToRaw(point.Value) : 0;
        added = handler.AddParChangeInt(g, base + 2, 0, IndexToStoredDay(strategy.Type, point.DayFrom)) &&
                handler.AddParChangeInt(g, base + 3, 0, IndexToStoredDay(strategy.Type, point.DayTo)) &&
                handler.AddParChangeInt(g, base + 4, 0, point.Minutes) &&
                ((point.Value.flags & bkv::parvalue::pvf_set_integer)
                     ? handler.AddParChangeInt64(g, base + 5, 0, static_cast<std::int64_t>(raw))
                     : handler.AddParChangeFloat(g, base + 5, 0, static_cast<double>(raw)));
    }
    // Links and points are sent as one set; when one addition fails the loop has already ended and
    // nothing of the set goes out.
    if (!added || !handler.SendParChanges()) {
        handler.CancelParChanges();
        return false;
    }
    return true;
}

bool TZuzudEdirStrategy::SetState(TServerHandlerParameters& handler, std::int32_t state)
{
    // Sent on its own, not within a set.
    return handler.AddParChangeInt(GetGroup(), ParState, 0, state);
}

// Polls a word of the device until `done` accepts it. A failed read or the 15 second limit ends
// the wait as well, and the caller is not told which it was, so the write goes on in each case.
void TZuzudEdirStrategy::WaitForDeviceWord(std::uint16_t reg, const std::function<bool(std::uint16_t)>& done)
{
    TVuskClient* session = Session();
    TImplScadaGroupItem* group = GetGroup();
    TStrategyTimeout timeout;
    timeout.Start(WaitLimitMs);
    while (session && group && !timeout.Expired()) {
        std::uint16_t word = 0;
        if (!session->ReadDeviceWord(group, reg, word) || done(word))
            return;
        // Pausing through the modal wait keeps answers arriving and spaces the reads 100 ms apart.
        PausePoll();
    }
}
