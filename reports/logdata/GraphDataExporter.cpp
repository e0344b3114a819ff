/*
 * Collects the groups and parameters to be fetched and lays out the table columns that are
 * computed from them. The order of calls matters: the group index has to be filled before items
 * are added, and the items have to be there before the columns that draw on them, because a source
 * stores its item's index and the parameter's position in it. The columns made here hold texts,
 * formats and sources but no values yet. An add that fails returns false and leaves the list of
 * columns as it was.
 */
#include "reports/logdata/GraphDataExporter.h"

#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientLogging.h"
#include "foundation/DefinitionsServices.h"
#include "foundation/ValueDisplayFormat.h"
#include "model/GroupModel.h"
#include "reports/logdata/LogDataRequestBuild.h"

#include <algorithm>

using namespace devicekind;

namespace bkv {

namespace {

// Light intensity (umol/m²/s) over a minute to a light sum (mol/m²).
constexpr double LightSumFactor = 6e-5;

QString GroupCaption(const IScadaGroupItem* group)
{
    // A null group or one of another class gives an empty caption, which the callers have to
    // expect.
    const auto* known = dynamic_cast<const TImplScadaGroupItem*>(group);
    return known ? known->GetCaption() : QString();
}

// The parameter's caption and unit from the definitions; both may stay empty.
void DefinitionTexts(const TDefParameter* def, QString& parameter, QString& unit)
{
    if (!def)
        return;
    parameter = DefParameterCaption(*def);
    unit = DisplayFormatForUnit(*def, ResolveUnitID(*def, 0)).UnitText;
}

// Replaces empty texts only. A missing caption of parameter 12 becomes "[ParId = 12]"; a missing
// unit is first sought by device kind, and the question marks appear only if that yields nothing
// either.
void FillFallbacks(std::int32_t kind, std::uint32_t parId, QString& parameter, QString& unit)
{
    if (parameter.isEmpty())
        parameter = QStringLiteral("[ParId = %1]").arg(parId);
    if (unit.isEmpty())
        unit = KindParameterUnit(kind, parId);
    if (unit.isEmpty())
        unit = QStringLiteral("[???]");
}

ReportGroupKey KeyOf(std::int32_t kind, std::int32_t terminal, std::int32_t instance)
{
    return {static_cast<std::uint32_t>(terminal), static_cast<std::uint32_t>(DeviceKindGroupId(kind)), instance};
}

// Group and parameter list come from the item, the indexes from the lookup, so both arguments must
// describe the same item. The parameter list is copied: parameters added to the item later do not
// reach a source made earlier.
ColumnSource SourceOf(const GraphDataExporter::ExporterItem& item, std::uint32_t parId,
                      const GraphDataExporter::ItemParameter& found, double factor)
{
    ColumnSource s;
    s.Terminal = static_cast<std::int32_t>(item.Key.TerminalID);
    s.GroupDefId = static_cast<std::int32_t>(item.Key.GroupDefID);
    s.Instance = item.Key.Instance;
    s.Group = item.Group;
    s.ItemParIds = item.ParIDs;
    s.ParId = static_cast<std::int32_t>(parId);
    s.ItemIndex = found.ItemIndex;
    s.ParameterPosition = found.ParameterPosition;
    s.Factor = factor;
    return s;
}

} // namespace

GraphDataExporter::GraphDataExporter(TScadaClientLogging* logging, const IScadaClientParameters* parameters)
    : Parameters(parameters), Logging(logging)
{
    Request.DefaultItem.Numbers[0] = 1.0;
}

GraphDataExporter::~GraphDataExporter()
{
    Withdraw();
}

// A key of 0 means that no request is pending, so a second call does nothing. The key is cleared
// even when there is no logging object to cancel through.
void GraphDataExporter::Withdraw()
{
    if (pendingKey != 0 && Logging)
        Logging->CancelRequest(pendingKey);
    pendingKey = 0;
}

void GraphDataExporter::Reset()
{
    // The open request is cancelled before the items it was made for are dropped.
    Withdraw();
    Items.clear();
    Columns.clear();
    Reply = GraphReplyData{};
    Request = TLogDataRequest{};
    // The fresh request above has lost the value the constructor set, so it is set again.
    Request.DefaultItem.Numbers[0] = 1.0;
    // The index is empty after a reset and has to be rebuilt before items can be added again.
    ClearReportGroupIndex(GroupIndex);
    Failure.clear();
}

// Items that were added earlier keep the group pointer they were given then; this call does not
// renew it.
void GraphDataExporter::RebuildGroupIndex()
{
    if (Parameters)
        BuildReportGroupIndex(GroupIndex, *Parameters);
    else
        ClearReportGroupIndex(GroupIndex);
}

// ---- items ----

GraphDataExporter::ExporterItem* GraphDataExporter::FindItem(const ReportGroupKey& key)
{
    for (ExporterItem& item : Items)
        if (item.Key == key)
            return &item;
    return nullptr;
}

std::int32_t GraphDataExporter::AddItemParameter(const ReportGroupKey& key, std::uint32_t parId)
{
    return AddItemParameters(key, {parId});
}

std::int32_t GraphDataExporter::AddItemParameters(const ReportGroupKey& key, const std::vector<std::uint32_t>& parIds)
{
    // A key that is not in the index adds nothing and returns 0.
    IScadaGroupItem* group = FindReportGroup(GroupIndex, key);
    if (!group)
        return 0;
    // A key that already has an item gets its further parameters there, which keeps one item per
    // group.
    if (ExporterItem* item = FindItem(key))
        return AddParIdsIfAbsent(*item, parIds);
    // New items go to the end, so the indexes stored in existing columns still point at the same
    // items.
    Items.push_back({key, group, parIds});
    return static_cast<std::int32_t>(parIds.size());
}

bool GraphDataExporter::AddGroupItems(std::int32_t kind, std::int32_t terminal, std::int32_t& count,
                                      std::int32_t instance)
{
    // A kind outside the known range is refused before any table is asked about it, and count is
    // left untouched.
    if (kind < First || kind > Last)
        return false;
    const std::vector<std::uint32_t>& requested = RequestedParIds(kind);
    const ReportGroupKey key = KeyOf(kind, terminal, instance);
    count = requested.size() == 1 ? AddItemParameter(key, requested.front()) : AddItemParameters(key, requested);
    // Success means that the full list was counted. For a kind with three requested parameters and
    // an unknown group, count is 0, not 3, and the result is false.
    return count == static_cast<std::int32_t>(requested.size());
}

// ---- lookups and texts ----

GraphDataExporter::ItemParameter GraphDataExporter::FindItemParameter(std::int32_t kind, std::int32_t terminal,
                                                                      std::uint32_t parId,
                                                                      std::int32_t instance) const
{
    // The position follows from kind and parameter alone; the item's own list is not searched. The
    // item therefore has to hold its parameters in the order that this lookup assumes.
    const ParameterPosition position = KindParameterPosition(kind, parId);
    if (!position.Known)
        return {};
    const ReportGroupKey key = KeyOf(kind, terminal, instance);
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (Items[i].Key == key)
            return {true,
                    terminal,
                    DeviceKindGroupId(kind),
                    instance,
                    static_cast<std::int32_t>(parId),
                    static_cast<std::int32_t>(i),
                    position.Position,
                    KindParameterFlags(kind, parId)};
    return {};
}

// Needs an item for the group, unlike ResolveColumnTexts, which is content with a group in the
// index. On failure labels is left untouched.
bool GraphDataExporter::GetColumnLabels(std::int32_t kind, std::int32_t terminal, std::uint32_t parId,
                                        std::int32_t instance, ColumnLabels& labels) const
{
    const ItemParameter found = FindItemParameter(kind, terminal, parId, instance);
    if (!found.Found)
        return false;
    labels.ItemIndex = found.ItemIndex;
    labels.ParameterPosition = found.ParameterPosition;
    labels.Flags = found.Flags;
    const ExporterItem& item = Items[static_cast<std::size_t>(found.ItemIndex)];
    ColumnTexts texts;
    if (item.Group) {
        texts.Category = GroupCaption(item.Group);
        DefinitionTexts(FindEntryDefParameter(item, parId), texts.Parameter, texts.Unit);
    }
    // The number shown counts from 1, so the item at index 2 appears as "[Category 3]".
    if (texts.Category.isEmpty())
        texts.Category = QStringLiteral("[Category %1]").arg(found.ItemIndex + 1);
    FillFallbacks(kind, parId, texts.Parameter, texts.Unit);
    labels.Texts = texts;
    return true;
}

// Gives texts for a parameter that need not be among the items, such as one that is computed from
// others. The category has no fallback here and may stay empty.
bool GraphDataExporter::ResolveColumnTexts(std::int32_t kind, const ReportGroupKey& key, std::uint32_t parId,
                                           ColumnTexts& texts) const
{
    const IScadaGroupItem* group = FindReportGroup(GroupIndex, key);
    if (!group)
        return false;
    texts = ColumnTexts{};
    texts.Category = GroupCaption(group);
    DefinitionTexts(group->GetDefParameter(parId), texts.Parameter, texts.Unit);
    FillFallbacks(kind, parId, texts.Parameter, texts.Unit);
    return true;
}

// ---- columns ----

void GraphDataExporter::AppendColumn(const ExportColumn& column)
{
    // The add functions come here only once their column is complete, so a failure on the way
    // leaves no half-filled column behind.
    Columns.push_back(column);
}

bool GraphDataExporter::AddColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t parId,
                                  std::int32_t instance)
{
    ColumnLabels labels;
    if (!GetColumnLabels(kind, terminal, parId, instance, labels))
        return false;
    const ExporterItem& item = Items[static_cast<std::size_t>(labels.ItemIndex)];
    ExportColumn column;
    column.Key = {static_cast<std::int32_t>(item.Key.TerminalID), static_cast<std::int32_t>(item.Key.GroupDefID),
                  item.Key.Instance, static_cast<std::int32_t>(parId)};
    column.CategoryText = labels.Texts.Category;
    column.ParameterText = labels.Texts.Parameter;
    column.UnitText = labels.Texts.Unit;
    // Only the item index and the parameter position are read from this record, so the remaining
    // numbers can be zero. The factor 1.0 passes the logged values through as they are.
    column.SumSources.push_back(
        SourceOf(item, parId, {true, 0, 0, 0, 0, labels.ItemIndex, labels.ParameterPosition, labels.Flags}, 1.0));
    column.Flags = labels.Flags;
    column.Format = KindParameterFormat(kind, parId);
    AppendColumn(column);
    return true;
}

// All or nothing: one instance without an item empties the list again and fails, so a total never
// silently lacks a source that was asked for.
bool GraphDataExporter::BuildSources(std::int32_t kind, std::int32_t terminal, std::uint32_t parId,
                                     const std::vector<std::int32_t>& instances, const std::vector<double>& factors,
                                     std::vector<ColumnSource>& sources) const
{
    sources.clear();
    sources.reserve(instances.size());
    for (std::size_t i = 0; i < instances.size(); ++i) {
        const ItemParameter found = FindItemParameter(kind, terminal, parId, instances[i]);
        if (!found.Found) {
            sources.clear();
            return false;
        }
        // Instances beyond the end of the factor list count with 1.0: three instances with the
        // single factor 0.5 get 0.5, 1.0 and 1.0.
        const double factor = i < factors.size() ? factors[i] : 1.0;
        sources.push_back(SourceOf(Items[static_cast<std::size_t>(found.ItemIndex)], parId, found, factor));
    }
    return true;
}

// Kind, parId and instance name what the column shows; sourceKind, sourceParId and instances name
// the logged values it is computed from. The two may belong to different device kinds, but they
// share the terminal.
bool GraphDataExporter::AddCombinedSumColumn(std::int32_t kind, std::int32_t terminal,
                                             const std::vector<double>& factors, std::uint32_t sourceParId,
                                             const std::vector<std::int32_t>& instances, std::int32_t sourceKind,
                                             std::uint32_t parId, std::int32_t instance, bool onTime)
{
    // Stricter than BuildSources: here each instance must bring its own factor.
    if (instances.empty() || instances.size() != factors.size())
        return false;
    ColumnTexts texts;
    std::int32_t flags = 0;
    // An on-time column needs only its group in the index for its texts. A plain sum takes them
    // through GetColumnLabels, so the shown parameter must itself have an item.
    if (onTime) {
        if (!ResolveColumnTexts(kind, KeyOf(kind, terminal, instance), parId, texts))
            return false;
        flags = KindParameterFlags(kind, parId);
    } else {
        ColumnLabels labels;
        if (!GetColumnLabels(kind, terminal, parId, instance, labels))
            return false;
        texts = labels.Texts;
        flags = labels.Flags;
    }
    ExportColumn column;
    if (!BuildSources(sourceKind, terminal, sourceParId, instances, factors, column.SumSources))
        return false;
    column.Key = {terminal, DeviceKindGroupId(kind), instance, static_cast<std::int32_t>(parId)};
    column.CategoryText = texts.Category;
    column.ParameterText = texts.Parameter;
    column.UnitText = texts.Unit;
    column.Flags = flags;
    column.Format = KindParameterFormat(kind, parId);
    // Makes EvaluateSum turn the combined series into a daily on-time at the end.
    column.OnTime = onTime;
    AppendColumn(column);
    return true;
}

bool GraphDataExporter::AddSumColumn(std::int32_t kind, std::int32_t terminal, const std::vector<double>& factors,
                                     std::uint32_t sourceParId, const std::vector<std::int32_t>& instances,
                                     std::int32_t sourceKind, std::uint32_t parId, std::int32_t instance)
{
    return AddCombinedSumColumn(kind, terminal, factors, sourceParId, instances, sourceKind, parId, instance, false);
}

bool GraphDataExporter::AddOnTimeColumn(std::int32_t kind, std::int32_t terminal, const std::vector<double>& factors,
                                        std::uint32_t sourceParId, const std::vector<std::int32_t>& instances,
                                        std::int32_t sourceKind, std::uint32_t parId, std::int32_t instance)
{
    return AddCombinedSumColumn(kind, terminal, factors, sourceParId, instances, sourceKind, parId, instance, true);
}

// The sources go into SeriesSources instead of SumSources, so the column is evaluated as daily
// running sums by EvaluateSeries.
bool GraphDataExporter::AddGroupLightSumColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t sourceParId,
                                               const std::vector<std::int32_t>& instances, std::int32_t sourceKind,
                                               std::uint32_t parId, std::int32_t instance)
{
    ColumnTexts texts;
    if (!ResolveColumnTexts(kind, KeyOf(kind, terminal, instance), parId, texts))
        return false;
    ExportColumn column;
    // All instances get the same conversion: an intensity of 500 over one minute gives 500 * 6e-5
    // = 0.03 mol/m². The light sums are added up, not averaged.
    const std::vector<double> factors(instances.size(), LightSumFactor);
    if (!BuildSources(sourceKind, terminal, sourceParId, instances, factors, column.SeriesSources))
        return false;
    column.Key = {terminal, DeviceKindGroupId(kind), instance, static_cast<std::int32_t>(parId)};
    column.CategoryText = texts.Category;
    column.ParameterText = texts.Parameter;
    column.UnitText = texts.Unit;
    column.Flags = KindParameterFlags(kind, parId);
    column.Format = KindParameterFormat(kind, parId);
    AppendColumn(column);
    return true;
}

bool GraphDataExporter::AddLightSumColumn(std::int32_t kind, std::int32_t terminal, std::uint32_t sourceParId,
                                          std::uint32_t parId, std::int32_t instance)
{
    // The group's own intensity is the only source, so the shown group and the source group are
    // the same.
    return AddGroupLightSumColumn(kind, terminal, sourceParId, {instance}, kind, parId, instance);
}

bool GraphDataExporter::AddTotalColumn(std::int32_t kind, std::int32_t terminal, const QString& title, bool onTime,
                                       std::uint32_t parId, const std::vector<double>& factors,
                                       const std::vector<std::int32_t>& instances)
{
    // Also guards the call of front() below.
    if (instances.empty())
        return false;
    ColumnTexts texts;
    // The first instance stands for all of them when parameter and unit texts are looked up; its
    // caption is dropped in favour of the title.
    if (!ResolveColumnTexts(kind, KeyOf(kind, terminal, instances.front()), parId, texts))
        return false;
    ExportColumn column;
    if (!BuildSources(kind, terminal, parId, instances, factors, column.SumSources))
        return false;
    // The column covers several instances, so its key carries 0 instead of one of them.
    column.Key = {terminal, DeviceKindGroupId(kind), 0, static_cast<std::int32_t>(parId)};
    column.CategoryText = title;
    column.ParameterText = texts.Parameter;
    column.UnitText = texts.Unit;
    column.Flags = KindParameterFlags(kind, parId);
    column.Format = KindParameterFormat(kind, parId);
    column.OnTime = onTime;
    AppendColumn(column);
    return true;
}

} // namespace bkv
