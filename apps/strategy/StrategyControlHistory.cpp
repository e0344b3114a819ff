// The strategy control's history: the moments the strategy was changed, and the strategy of the
// current series rebuilt as it was at one of them from the server's parameter-change records.
#include "apps/strategy/StrategyControl.h"

#include "apps/strategy/StrategyCodes.h"
#include "client/ClientCore.h"
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/StrategyValueType.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "client/ParChangesList.h"
#include "client/UsersList.h"
#include "client/VuskClientTables.h"
#include "client/VuskSessionServices.h"
#include "controls/BrakvelComboBox.h"
#include "foundation/DecimalWords.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/RawValueFormat.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/rtl/DateTimeFormat.h"

#include <algorithm>
#include <cmath>
#include <utility>

using bkv::parvalue::TParValue3;

namespace {

constexpr int MaxHistoryEntries = 20;
// Times are counted in days, hence the division by 86400 seconds. Moving the moment back makes the
// chosen change itself later than the moment, so FindHistoryRecord can still return it, along with
// parameter records stamped up to five seconds earlier.
constexpr double MomentMargin = 5.0 / 86400.0; // five seconds before the chosen change
// The value parameter of a group's first slot, equal to HistoryParBase[3]; its definition serves
// for the values of all four slots.
constexpr std::uint32_t PointValuePar = 5;
constexpr int StepDone = 5;
constexpr unsigned DoubleContent = 22;
constexpr unsigned VariantContent = 23;
constexpr unsigned ReferenceContent = 38;

// The name of the user who made a change, from the session's users; the number without session.
QString HistoryUserName(const TStrategy& strategy, std::int32_t userId)
{
    // dynamic_cast turns a null session into a null result, so a strategy without session falls
    // through to the plain number.
    auto* services = dynamic_cast<IVuskSessionServices*>(strategy.GetSession());
    TVuskClientTables* tables = services ? services->GetClientTables() : nullptr;
    if (!tables || !tables->Users)
        return QString::number(userId);
    return tables->Users->GetUserName(userId);
}

} // namespace

// Dispatches each content of the change list by historyStep: 0 collects the entries for the combo
// box, 1 to 4 each continue a rebuild, and after StepDone contents are ignored. The awaiting flag
// is cleared before the step runs, because the step usually calls OpenHistory, which sets it again
// for the next answer.
void TStrategyControl::ParChangesNotify(TNotificationList*)
{
    // A rebuild step answers one content of the list for each request it made.
    if (historyStep >= 1 && historyStep <= 4 && !std::exchange(historyAwaiting, false))
        return;
    switch (historyStep) {
    case 0:
        break;
    case 1:
        ProcessChkOptions();
        return;
    case 2:
        ProcessPtsCount();
        return;
    case 3:
        ProcessPoints();
        return;
    case 4:
        ProcessNextIndex();
        return;
    default:
        return;
    }
    // While loading, each content answers the next strategy's request for its latest changes.
    if (nextHistoryStrategy >= Strategies.size())
        return;
    // Contents are matched to strategies purely by order, so the index advances even when the list
    // is empty.
    TStrategy* strategy = Strategies[nextHistoryStrategy++];
    const int count = std::min(MaxHistoryEntries, parChanges->Count());
    for (int i = 0; i < count; ++i) {
        const TParChangeRecord* record = parChanges->ChangeAt(i);
        strategy->AddChange(static_cast<std::int32_t>(record->UserID), record->Time);
    }
    if (strategy == CurrentStrategy())
        FillHistoryCombo(strategy);
}

// Item i of the combo box stands for entry i of Changes; HistoryChange relies on this to turn the
// selected index back into a change. The list is cleared first, so it can be filled again at any
// time.
void TStrategyControl::FillHistoryCombo(TStrategy* strategy)
{
    cboHistory->GetItems().Clear();
    const int count = strategy ? strategy->Changes.Count() : 0;
    for (int i = 0; i < count; ++i) {
        const TParMutaChange& change = strategy->Changes.Get(i);
        QString text = rtl::DateTimeToStr(UniversalToLocalTime(change.Value));
        if (i == 0)
            text += QStringLiteral(" Now, ");
        if (change.Code > 0)
            text += QLatin1Char(' ') + HistoryUserName(*strategy, change.Code);
        cboHistory->AddItem(text, nullptr);
    }
    cboHistory->SetItemIndex(count > 0 ? 0 : -1);
    // A single entry is only the present state, so there is nothing to choose and the box stays
    // hidden.
    cboHistory->SetVisible(count > 1);
}

// Entry 0 is the present and is restored locally with RevertPoints. Any other entry starts a chain
// of requests: type, day count, point count, then the points group by group. Each answer arrives
// through ParChangesNotify and triggers the next request.
void TStrategyControl::HistoryChange(rtl::TObject*)
{
    TStrategy* strategy = CurrentStrategy();
    const int index = cboHistory->GetItemIndex();
    if (!strategy || index < 0 || index >= strategy->Changes.Count())
        return;
    if (index == 0) {
        strategy->RevertPoints();
        RebuildSeries(strategy);
        grid->Rebuild();
        InvalidateGraph();
        cboHistory->SetVisible(true);
        return;
    }
    const TImplScadaGroupItem* group = strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr;
    if (!group || !parChanges)
        return;
    // Hidden while the chain runs, so no second entry can be chosen in between;
    // BuildHistoryStrategy and ReportHistoryFailure show it again.
    cboHistory->SetVisible(false);
    historyMoment = strategy->Changes.Get(index).Value - MomentMargin;
    historyStep = 1;
    // During step 1 this field holds a parameter number; from step 3 on it is the field index 0 to
    // 3 within a point.
    historyParIndex = TZuzudEdirStrategy::ParType;
    historyTerminal = group->Terminal;
    historyGroup = group->ScadaGroupID();
    historySegmentFunction = strategy->Implementation->PointsSegmentFunction(strategy->ParDataType);
    OpenHistory(TZuzudEdirStrategy::ParType);
}

void TStrategyControl::OpenHistory(std::uint32_t parIndex)
{
    // Set before the request, so that an answer delivered during Open is not dropped by
    // ParChangesNotify.
    historyAwaiting = true;
    parChanges->Open(historyTerminal, historyGroup, parIndex);
}

// Relies on the list being ordered newest first: it walks back in time and keeps the last record
// still later than the moment. With changes at 12:00, 11:00 and 10:00 and a moment just before
// 11:00, it passes 12:00, keeps 11:00 and stops at 10:00. The result is null when no change is
// later than the moment.
const TParChangeRecord* TStrategyControl::FindHistoryRecord() const
{
    const TParChangeRecord* found = nullptr;
    for (int i = 0; i < parChanges->Count(); ++i) {
        const TParChangeRecord* record = parChanges->ChangeAt(i);
        if (!(record->Time > historyMoment))
            break;
        found = record;
    }
    return found;
}

std::uint32_t TStrategyControl::FindPointsGroupID(std::uint16_t number) const
{
    const TStrategy* strategy = CurrentStrategy();
    const TImplScadaGroupItem* group =
        strategy && strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr;
    TImplScadaGroupsList* list = group ? group->GetOwnerList() : nullptr;
    // The high word is the segment function and the low word the group's index. Group numbers
    // count from 1 and indexes from 0, so function 300 and number 3 give 300 * 65536 + 2 =
    // 19660802.
    const std::uint32_t indexWord =
        (std::uint32_t(historySegmentFunction) << 16) | static_cast<std::uint16_t>(number - 1);
    const TImplScadaGroupItem* points = list ? list->FindGroupByIndex(indexWord) : nullptr;
    return points ? points->GroupID() : 0xFFFFFFFFu;
}

// Runs twice within step 1, first for the type and then for the day count, told apart by
// historyParIndex. Only when both agree with the current strategy does the rebuild go on to the
// point count.
void TStrategyControl::ProcessChkOptions()
{
    const TParChangeRecord* record = FindHistoryRecord();
    if (!record) {
        ReportHistoryFailure(QStringLiteral("Process...ChkOptions: NULL when ParIdx=") + QString::number(historyParIndex));
        return;
    }
    if (historyParIndex == static_cast<int>(TZuzudEdirStrategy::ParType)) {
        // The recorded type counts from 0 and TStrategy's from 1, so a record of 0 becomes type 1
        // before the comparison.
        historyType = static_cast<std::int32_t>(std::trunc(record->SecondValue + 1));
        historyParIndex = TZuzudEdirStrategy::ParDays;
        OpenHistory(TZuzudEdirStrategy::ParDays);
        return;
    }
    if (historyParIndex != static_cast<int>(TZuzudEdirStrategy::ParDays)) {
        historyParIndex = -1;
        return;
    }
    // Going through a 64-bit integer keeps the low 16 bits of a value beyond the range of a word,
    // for example 65537 as 1; a direct cast from double would be undefined there.
    historyDays = static_cast<std::uint16_t>(static_cast<std::int64_t>(record->SecondValue));
    const TStrategy* strategy = CurrentStrategy();
    if (!strategy)
        return;
    if (strategy->Type != historyType || strategy->DayCount != historyDays) {
        ReportHistoryFailure(QStringLiteral("Changing number of days is not suppored, yet"));
        return;
    }
    // Points left from an earlier rebuild would count towards historyPointCount and end the
    // reading too soon.
    if (historyPoints)
        historyPoints->clear();
    historyStep = 2;
    const TImplScadaGroupItem* group = strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr;
    if (group) {
        historyTerminal = group->Terminal;
        historyGroup = group->ScadaGroupID();
    }
    OpenHistory(TZuzudEdirStrategy::ParPointCount);
}

void TStrategyControl::ProcessPtsCount()
{
    const TParChangeRecord* record = FindHistoryRecord();
    if (!record) {
        ReportHistoryFailure(QStringLiteral("Process...PtsCount: NULL"));
        return;
    }
    historyPointCount = static_cast<int>(std::trunc(record->SecondValue));
    historyStep = 3;
    historySlot = 0;
    historyParIndex = 0;
    if (!historyPoints)
        historyPoints = std::make_unique<std::vector<THistoryPoint>>();
    const TStrategy* strategy = CurrentStrategy();
    const std::uint16_t first = strategy && strategy->Implementation ? strategy->Implementation->FirstPointsGroup : 0;
    historyGroup = FindPointsGroupID(first);
    OpenHistory(HistoryParBase[0]);
}

// Reads one field per answer: day from, day to, minutes, value. A group holds four slots of four
// parameters, so the number asked for is HistoryParBase[field] + 4 * slot; the day-to field of
// slot 2 is 3 + 8 = 11. The fourth field completes a point. After slot 3 the group's next-index
// parameter leads to the following group.
void TStrategyControl::ProcessPoints()
{
    const TParChangeRecord* record = FindHistoryRecord();
    if (!record) {
        ReportHistoryFailure(QStringLiteral("Process...Points: NULL when ") + QString::number(historyParIndex));
        return;
    }
    const auto word = static_cast<std::uint16_t>(static_cast<std::int64_t>(record->SecondValue));
    switch (historyParIndex) {
    case 0:
        historyCurrent.DayFrom = word;
        break;
    case 1:
        historyCurrent.DayTo = word;
        break;
    case 2:
        historyCurrent.Minutes = word;
        break;
    default: {
        // Without a definition of the point value nothing tells how to read it.
        std::int32_t found = 0;
        const TDefParameter* definition = FindDefParameter(StrategyGroupDef, PointValuePar, &found);
        if (!definition || found == 0) {
            ReportHistoryFailure(QStringLiteral("Process...Points: NULL when ") + QString::number(historyParIndex));
            return;
        }
        const unsigned type = DefParameterContentType(*definition);
        TParValue3 value{};
        if (type != ReferenceContent) {
            // A factor of 0 in the definition means none is set, so 1 is used.
            const double factor = definition->Factor == 0 ? 1.0 : definition->Factor;
            TParValue3::create_from_double(type, definition->ResolveUnitID(0),
                                           static_cast<std::uint16_t>(definition->FK_EnumID), &value,
                                           bkv::parvalue::CurrentParStamp(), factor, record->SecondValue);
        } else {
            TParValue3::create_reference(static_cast<std::uint16_t>(static_cast<std::int64_t>(record->SecondValue)),
                                         bkv::parvalue::CurrentParStamp(), &value, false);
        }
        historyCurrent.Value = value;
        historyPoints->push_back(historyCurrent);
        break;
    }
    }
    // Tested after every field, but the size grows only with the fourth, so a positive count is
    // reached on a complete point. A count of 0 is met by the first answer, and the strategy is
    // then rebuilt without points.
    if (static_cast<int>(historyPoints->size()) == historyPointCount) {
        historyStep = StepDone;
        BuildHistoryStrategy();
        return;
    }
    if (historyParIndex < 3) {
        ++historyParIndex;
        OpenHistory(HistoryParBase[historyParIndex] + 4 * historySlot);
        return;
    }
    historyParIndex = 0;
    if (historySlot == 3) {
        // Slot and field are both back at 0 before the step changes, so ProcessNextIndex resumes
        // at the first field of the next group.
        historySlot = 0;
        historyStep = 4;
        OpenHistory(TZuzudEdirStrategy::PointsParNext);
        return;
    }
    ++historySlot;
    OpenHistory(HistoryParBase[0] + 4 * historySlot);
}

void TStrategyControl::ProcessNextIndex()
{
    const TParChangeRecord* record = FindHistoryRecord();
    if (!record) {
        ReportHistoryFailure(QStringLiteral("Process...NextIndex: NULL with SG.ID=") +
                             QString::number(static_cast<std::int32_t>(historyGroup)));
        return;
    }
    const auto next = static_cast<std::uint16_t>(static_cast<std::int64_t>(record->SecondValue));
    // Only the group changes; the terminal stays the same. Step 3 then goes on appending to the
    // same historyPoints.
    historyGroup = FindPointsGroupID(next);
    historyStep = 3;
    OpenHistory(HistoryParBase[historyParIndex]);
}

// Converts a recorded value to the type of the strategy's own parameter. For a double the record
// holds the raw 64-bit pattern as an integer, for a variant a packed 32-bit word that includes the
// quantity. Other types, or a strategy without a definition, keep the value as it was read.
TParValue3 TStrategyControl::HistoryPointValue(const TStrategy& strategy, const THistoryPoint& point) const
{
    const TDefParameter* definition = strategy.TargetParameter;
    const unsigned type = static_cast<unsigned>(StrategyValueType(strategy));
    if (!definition || (type != DoubleContent && type != VariantContent))
        return point.Value;
    TParValue3 value{};
    if (type == DoubleContent) {
        TRawValueFormat format;
        definition->GetDefaultDisplayFormat(format);
        TParValue3::create_from_raw(definition->GetContentType(), format, bkv::parvalue::CurrentParStamp(), &value,
                                    static_cast<std::uint64_t>(TParValue3::as_int64(&point.Value)));
        return value;
    }
    // The step through a signed 64-bit integer lets a negative record keep its bit pattern: -1
    // becomes 4294967295.
    const auto word = static_cast<std::uint32_t>(static_cast<std::int64_t>(TParValue3::as_double(&point.Value)));
    TParValue3::create_from_variant_word(VariantContent, definition->ResolveUnitID(TVariant32::QuantityOf(word)),
                                         bkv::parvalue::CurrentParStamp(), &value, 1.0, word);
    return value;
}

void TStrategyControl::BuildHistoryStrategy()
{
    TStrategy* strategy = CurrentStrategy();
    if (!strategy || !historyPoints)
        return;
    std::vector<THistoryPoint>& points = *historyPoints;
    // Keeps the first point read for each combination of day range and minute and drops later
    // ones, whatever their value: 480 minutes with 20 and then 480 with 22 on the same days leaves
    // 20.
    for (std::size_t i = 0; i < points.size(); ++i) {
        const THistoryPoint first = points[i];
        points.erase(std::remove_if(points.begin() + static_cast<std::ptrdiff_t>(i) + 1, points.end(),
                                    [&first](const THistoryPoint& p) {
                                        return p.DayFrom == first.DayFrom && p.DayTo == first.DayTo &&
                                               p.Minutes == first.Minutes;
                                    }),
                     points.end());
    }
    // Deletes from the end, so the indexes still to be visited do not shift.
    for (int i = strategy->GetPointCount() - 1; i >= 0; --i)
        strategy->DeletePoint(strategy->GetPoint(i));
    bool haveRange = false;
    double low = 0;
    double high = 0;
    for (const THistoryPoint& p : points) {
        const TParValue3 value = HistoryPointValue(*strategy, p);
        // An invalid value also becomes the strategy's default and stays out of the range, but its
        // point is still added below.
        if (!TParValue3::is_valid(&value)) {
            strategy->DefaultValue = value;
        } else {
            const double x = TParValue3::as_double(&value);
            low = haveRange ? std::min(low, x) : x;
            high = haveRange ? std::max(high, x) : x;
            haveRange = true;
        }
        if (strategy->Type == TStrategy::OneDay)
            strategy->AddPoint(p.Minutes, value);
        else
            strategy->AddPointWithDays(p.DayFrom, p.DayTo, false, value, p.Minutes);
    }
    if (haveRange) {
        // A flat strategy needs some height on the axis: points all at 20 give a range from 19 to
        // 21.
        if (low == high) {
            low -= 1;
            high += 1;
        }
        // Still equal only when the numbers are so large that a double cannot register a change of
        // 1, such as 1e17. Widening by five percent then gives 0.95e17 to 1.05e17.
        if (low == high) {
            low -= 0.05 * std::abs(low);
            high += 0.05 * std::abs(high);
        }
        const double factor = strategy->TargetParameter ? strategy->TargetParameter->GetFactor() : 1.0;
        strategy->SetRange(factor, high, low);
        UpdateValueAxis(strategy);
    }
    strategy->Modified = 1;
    RebuildSeries(strategy);
    grid->Rebuild();
    InvalidateGraph();
    cboHistory->SetVisible(true);
}

// The steps call this before any point of the strategy was replaced, so the shown strategy stays
// as it was. historyStep is left unchanged, but with no request outstanding further contents are
// dropped until HistoryChange starts again at step 1.
void TStrategyControl::ReportHistoryFailure(const QString& text)
{
    ShowClientPopup(QStringLiteral("*Building history data failed in step ") + text, IClientCore::PopupError);
    cboHistory->SetVisible(true);
}
