// The graph view's lines: built from the stored line records and rebuilt whenever they change.
#include "views/graph/GraphViewInfo.h"

#include "app/core/EventChannels.h"
#include "client/FormsList.h"
#include "client/GraphsPerFormList.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaClientParameters.h"
#include "client/ScadaGroupImpl.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelTimers.h"
#include "foundation/TimeUtils.h"
#include "localdb/DefParameter.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/DateTime.h"
#include "platform/sys/TickCount.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphItem.h"

#include <algorithm>

namespace {

constexpr std::uint16_t ReferenceTypeClass = 0x0D;
constexpr std::uint16_t ReferenceClassBit = 0x02;
// Date-time values count in days, so two hours is 2/24, about 0.083.
constexpr double TwoHours = 2.0 / 24;
constexpr std::uint8_t GraphDataLetter = 'L';
constexpr std::uint8_t GraphDataReply = 15;

// Ends a refresh of the line list however the rebuild ends.
class TRefreshBracket {
public:
    // Holds the list by reference, so the list must outlive the bracket.
    explicit TRefreshBracket(TNotificationList& list) : list(list) { list.BeginRefresh(); }
    ~TRefreshBracket() { list.EndRefresh(); }
    TRefreshBracket(const TRefreshBracket&) = delete;
    TRefreshBracket& operator=(const TRefreshBracket&) = delete;

private:
    TNotificationList& list;
};

// Casts const away for the line setters, which are handed non-const pointers. Null passes through
// as null.
TDefParameter* Mutable(const TDefParameter* definition)
{
    return const_cast<TDefParameter*>(definition);
}

} // namespace

// An index out of range gives null instead of failing, which MoveLine and ReorderChartSeries rely
// on when the list is empty or an index is stale.
TGraphItem* TGraphItemsList::LineAt(int index) const
{
    return index >= 0 && index < Count() ? static_cast<TGraphItem*>(static_cast<rtl::TObject*>(Get(index))) : nullptr;
}

TGraphViewInfo::TGraphViewInfo(QObject* owner, TVuskClient* connection, TFormsRecord* form)
    : TBaseViewInfoItem(owner), Connection(connection)
{
    // Must come before IsLocalForm, which reads the form back through Item().
    SetItem(form);
    Now = [] { return rtl::Now(); };
    LastUpdate = sys::GetTickCount();
    Lines = std::make_unique<TGraphItemsList>();
    // A null form does not count as local, so it takes the second branch.
    if (IsLocalForm()) {
        LineRecords = std::make_unique<TGraphsPerFormList>(nullptr, form ? form->RecordID() : 0u);
        LineRecords->SetLocal(true);
    } else {
        LineRecords = std::make_unique<TGraphsPerFormList>(connection, form);
        LineRecords->Open();
    }
    // The first period shown is one day long and ends two hours ahead. Opened at 10:00 local time,
    // it runs from 12:00 yesterday to 12:00 today, held in universal time.
    PeriodEnd = LocalToUniversalTime(Now() + TwoHours);
    PeriodStart = PeriodEnd - 1;
    LineRecords->RegisterNotify(TListNotifyMethod(this, &TGraphViewInfo::OnGraphsChanged));
    if (connection)
        connection->RegisterMessageHandler(GraphDataLetter, GraphDataReply,
                                           TScadaMessageHandler(this, &TGraphViewInfo::OnGraphDataReply), this);
    SubscribeEvent(1, &TGraphViewInfo::OnCoreEvent, this);
    SubscribeEvent(2, &TGraphViewInfo::OnCoreEvent, this);
}

TGraphViewInfo::~TGraphViewInfo()
{
    // Timers, events, the reply handler and the notification all call back into this object, so
    // they are detached before the lists they work on are destroyed.
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TGraphViewInfo::OnLineTimer));
    UnsubscribeEvents(this);
    if (Connection)
        Connection->UnregisterTask(TScadaMessageHandler(this, &TGraphViewInfo::OnGraphDataReply));
    LineRecords->UnregisterNotify(TListNotifyMethod(this, &TGraphViewInfo::OnGraphsChanged));
    // Only points at a line that Lines owns, so it is cleared before that line goes.
    ReferenceLine = nullptr;
    // The lines first: each holds its record by reference.
    Lines.reset();
    LineRecords.reset();
}

TFormsRecord* TGraphViewInfo::Form() const
{
    return static_cast<TFormsRecord*>(Item());
}

// Local means that the list owning the form is a TDBNotificationList with its Local flag set. With
// no form, no owner or an owner of another type the answer is false.
bool TGraphViewInfo::IsLocalForm() const
{
    const TFormsRecord* form = Form();
    const auto* list = form ? dynamic_cast<TDBNotificationList*>(static_cast<TNotificationList*>(form->Owner)) : nullptr;
    return list && list->Local;
}

int TGraphViewInfo::LineCount() const
{
    return Lines ? Lines->Count() : 0;
}

TGraphItem* TGraphViewInfo::LineAt(int index) const
{
    return Lines ? Lines->LineAt(index) : nullptr;
}

// Linear search for the line bound to a stored record; null when the list is null or no line has
// that ID.
TGraphItem* TGraphViewInfo::FindLineByRecordID(const TGraphItemsList* lines, std::int32_t recordID)
{
    if (!lines)
        return nullptr;
    for (int i = 0; i < lines->Count(); ++i) {
        TGraphItem* line = lines->LineAt(i);
        if (line && line->RecordID() == recordID)
            return line;
    }
    return nullptr;
}

// Walks the records in order and gives each readable one a line, reusing the line that already
// carries the record's ID. Pointers to lines held elsewhere thus stay usable across a rebuild for
// as long as the record remains readable.
void TGraphViewInfo::OnGraphsChanged(TNotificationList*)
{
    if (!Lines || !LineRecords)
        return;
    {
        // The bracket closes with this inner block, so the ReferenceLine check after it sees the
        // list as EndRefresh left it.
        TRefreshBracket refresh(*Lines);
        TScadaClientParameters* parameters = Connection ? Connection->ParametersClient.get() : nullptr;
        // Counts lines, not records: if the second of three records has no readable parameter, the
        // first gets place 0 and the third place 1.
        int place = 0;
        for (int r = 0; r < LineRecords->Count(); ++r) {
            TGraphPerFormRecord* record = LineRecords->LineAt(r);
            // Parameters exist only with a connection, so passing this test also makes the later
            // use of Connection valid. Without a connection no record yields a line.
            if (!record || !parameters)
                continue;
            TImplScadaGroupItem* group =
                parameters->FindGroup(static_cast<std::uint32_t>(record->TerminalID), record->ScadaGroupID);
            if (!group)
                continue;
            const TDefParameter* parameter = group->GetDefParameter(record->ParID);
            if (!parameter || !Connection->CanReadPar(group, parameter))
                continue;
            TGraphItem* line = FindLineByRecordID(Lines.get(), record->ID);
            const bool isNew = line == nullptr;
            if (line) {
                // The line still has its record, so it leaves the list of refresh candidates. This
                // and the placing happen before the Changed test, because an unchanged line needs
                // both as well.
                Lines->RefreshList.Remove(static_cast<rtl::TObject*>(line));
                PlaceLine(line, place++);
                if (!record->Changed)
                    continue;
            } else {
                line = new TGraphItem;
                // The top bit is set in each tag and the lower 31 bits count up, so the first line
                // gets 0x80000001 and the second 0x80000002.
                line->Tag = TagBit | (++nextTag & ~TagBit);
                // The line is not in the list yet, so the count is the next free index: with three
                // lines present the record gets position 3.
                record->Position = static_cast<std::uint16_t>(Lines->Count());
            }
            line->SetRecord(record);
            line->SetGroup(group);
            line->SetParameter(Mutable(parameter));
            // A reused line may still hold the implementation of its former parameter, so both
            // fields start empty before the lookup.
            line->Implementation = nullptr;
            line->ReferenceIndex = 0;
            TDefParameter* display = Mutable(parameter);
            // Such a parameter does not hold the value to draw. Its own value is an instance
            // number which, with FK_EnumID and the terminal, selects an implementation; the
            // parameter drawn is then number 1 of that implementation. If the lookup fails, the
            // parameter itself stays the display parameter.
            if ((parameter->Class & ReferenceClassBit) != 0 || parameter->TypeClass() == ReferenceTypeClass) {
                const std::int32_t instance = group->GetParValueAsInt(parameter->ParID, 0);
                TScadaGroupImpl* implementation = parameters->FindGroupImpl(
                    group->Terminal, static_cast<std::uint32_t>(parameter->FK_EnumID), static_cast<std::uint16_t>(instance));
                line->Implementation = implementation;
                if (implementation && implementation->GetParNumberCount() > 0 && implementation->GetGroup()) {
                    line->ReferenceIndex = 1;
                    display = Mutable(implementation->GetGroup()->GetDefParameter(
                        static_cast<std::uint32_t>(implementation->GetParNumber(1))));
                }
            }
            // Both kinds of line resolve to the same parameter. A strategy line is still displayed
            // as the parameter its record names, which only makes a difference when an
            // implementation was found.
            if (line->IsStrategyLine()) {
                line->SetResolvedParameter(display);
                line->SetDisplayParameter(Mutable(parameter), QuantitySlots());
            } else {
                line->SetResolvedParameter(display);
                line->SetDisplayParameter(display, QuantitySlots());
            }
            if (isNew) {
                // Added only once it is fully bound, and before PlaceLine, which has to find the
                // line in the list to move it.
                Lines->Add(static_cast<rtl::TObject*>(line));
                PlaceLine(line, place++);
            }
            Lines->SetChanged(true);
            UpdateLineStatistics(line);
        }
        // With no lines, the loop may never have set the flag, so the empty list is marked here.
        if (Lines->Count() == 0)
            Lines->SetChanged(true);
    }
    if (ReferenceLine && Lines->IndexOf(static_cast<rtl::TObject*>(ReferenceLine)) < 0)
        ReferenceLine = nullptr;
}

// Moves a line to its place if it is not there already. Places are handed out in ascending order,
// so those before it are settled: for lines A, B, C and records C, A, B, moving C from 2 to 0
// leaves A and B already right.
void TGraphViewInfo::PlaceLine(TGraphItem* line, int place)
{
    const int at = Lines->IndexOf(static_cast<rtl::TObject*>(line));
    if (at == place)
        return;
    Lines->Move(at, place);
    Lines->SetChanged(true);
}

// Static callback; data is the object given to SubscribeEvent. Code 1 on channel 1 renews the
// captions and flags the legend. Code 1 on channel 2 carries a terminal number and counts only if
// it comes from this connection's server.
void TGraphViewInfo::OnCoreEvent(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                                 std::intptr_t parameter)
{
    auto* info = static_cast<TGraphViewInfo*>(data);
    if (channel == 1 && code == 1) {
        for (int i = 0; i < info->LineCount(); ++i)
            info->LineAt(i)->UpdateCaption();
        info->LegendChanged = true;
    } else if (channel == 2 && code == 1 && info->Connection &&
               source == static_cast<std::uint32_t>(info->Connection->ServerID())) {
        info->OnTerminalValues(static_cast<std::uint32_t>(parameter));
    }
}

// Takes ownership of the new list, which must not be null. The notification moves with it: it is
// removed while the old list still exists, since the assignment destroys that list.
void TGraphViewInfo::ReplaceLineRecords(std::unique_ptr<TGraphsPerFormList> records)
{
    LineRecords->UnregisterNotify(TListNotifyMethod(this, &TGraphViewInfo::OnGraphsChanged));
    LineRecords = std::move(records);
    LineRecords->RegisterNotify(TListNotifyMethod(this, &TGraphViewInfo::OnGraphsChanged));
    // The new records carry new IDs: every line is bound afresh at the next rebuild.
    for (int i = 0; i < LineRecords->Count(); ++i)
        LineRecords->LineAt(i)->Changed = true;
    CurrentLineID = 0;
    LeftAxisLineID = 0;
    RightAxisLineID = 0;
}

// Moves a line to another's place and shifts those between by one. Moving position 3 to 1 turns 3
// into 1, 1 into 2 and 2 into 3. Nothing happens unless both indexes have a line with a record.
void TGraphViewInfo::MoveLine(int from, int to)
{
    TGraphItem* moving = LineAt(from);
    TGraphItem* target = LineAt(to);
    if (!moving || !target || !moving->Record || !target->Record)
        return;
    const int a = moving->Record->Position;
    const int b = target->Record->Position;
    for (int i = 0; i < LineRecords->Count(); ++i) {
        TGraphPerFormRecord* r = LineRecords->LineAt(i);
        // Read once before any change, so each record is renumbered from its old position and at
        // most once.
        const int p = r->Position;
        if (p == a)
            r->Position = static_cast<std::uint16_t>(b);
        else if (b < a && p >= b && p < a)
            r->Position = static_cast<std::uint16_t>(p + 1);
        else if (a < b && p > a && p <= b)
            r->Position = static_cast<std::uint16_t>(p - 1);
    }
    // The records take the same order, so that the next rebuild keeps the legend as it is now.
    const int recordFrom = LineRecords->IndexOf(static_cast<rtl::TObject*>(moving->Record));
    // Records without a readable line make record indexes differ from line indexes, so both are
    // looked up by pointer, and before either list is moved.
    const int recordTo = LineRecords->IndexOf(static_cast<rtl::TObject*>(target->Record));
    Lines->Move(from, to);
    if (recordFrom >= 0 && recordTo >= 0)
        LineRecords->Move(recordFrom, recordTo);
    SaveSortOrder();
    ReorderChartSeries();
}

// Sends the record IDs in line order, each followed by a comma, such as "12,7,30,". Local forms,
// forms with ID 0 and empty views send nothing.
void TGraphViewInfo::SaveSortOrder()
{
    TFormsRecord* form = Form();
    if (!form || IsLocalForm())
        return;
    QString text;
    for (int i = 0; i < LineCount(); ++i)
        text += QString::number(LineAt(i)->RecordID()) + QLatin1Char(',');
    if (LineCount() > 0 && form->ID != 0)
        form->SendProperty(QStringLiteral("SortOrder"), text);
}

void TGraphViewInfo::SaveAxisRight()
{
    TFormsRecord* form = Form();
    if (!form || IsLocalForm())
        return;
    QString text;
    for (int i = 0; i < LineCount(); ++i) {
        const TGraphItem* line = LineAt(i);
        if (line->Series && line->Series->CustomVertAxis && line->Series->CustomVertAxis->OtherSide)
            text += QString::number(line->RecordID()) + QLatin1Char(',');
    }
    // An empty text is sent too, unlike in SaveSortOrder: it tells that no line is on the right
    // axis any more.
    if (form->ID != 0)
        form->SendProperty(QStringLiteral("AxisRight"), text);
}

// Hands the chart its series from the last line to the first, each band owner followed by its
// edges. With a band line A above a plain line B the order is B, A, A's first edge, A's second
// edge. The chart is found through the first line's series; without one nothing is reordered.
void TGraphViewInfo::ReorderChartSeries()
{
    TGraphItem* first = LineAt(0);
    chart::TChart* owner = first && first->Series ? first->Series->ParentChart() : nullptr;
    if (!owner)
        return;
    std::vector<chart::TChartSeries*> order;
    for (int i = LineCount() - 1; i >= 0; --i) {
        TFastLineNullSeriesGDIPlus* series = LineAt(i)->Series.get();
        if (!series)
            continue;
        order.push_back(series);
        if (series->BandKind == TFastLineNullSeriesGDIPlus::KindBandOwner) {
            if (series->BandEdge1)
                order.push_back(series->BandEdge1.get());
            if (series->BandEdge2)
                order.push_back(series->BandEdge2.get());
        }
    }
    owner->ReorderSeries(order);
    owner->Invalidate();
}
