/*
 * Shows the current alarms of one client session as a sorted grid, filtered by rights, by site or
 * terminal and by display mode. SetSource ties the frame to a session's alarm replica; from then
 * on AlarmsChanged leads to RefreshRows, which refills the shared row list, sorts it and notes
 * which rows changed. The row list holds a counted reference to each alarm, so an alarm stays
 * alive while it is listed. The row change times let a press on a row that has just moved be told
 * from a press on a steady one. Session, rights and language events arrive through EventNotify,
 * and an empty list paints a message instead of the grid.
 */
#include "apps/alarms/FrameAlarms.h"

#include "app/core/EventChannels.h"
#include "app/core/MainWindowLink.h"
#include "app/core/SettingsRegistry.h"
#include "app/core/ViewRegistry.h"
#include "app/core/ViewOpenRecord.h"
#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmCodes.h"
#include "apps/alarms/AlarmListTexts.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/ScadaGroupDragObject.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "foundation/BrakvelTimers.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefApplication.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/Variant.h"
#include "platform/sys/TickCount.h"

#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QHash>
#include <QTimer>
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <functional>
#include <vector>

namespace {

// Sent to the parent when the first alarm data has come in, with this frame as the parameter.
// WM_ASK_FIRST_DATA makes the frame send it again if that has already happened.
constexpr unsigned WM_FIRST_DATA = sys::WM_APP + 532;
constexpr int DurationRepaintMs = 30000;
constexpr unsigned WM_ASK_FIRST_DATA = sys::WM_APP + 533;
// The alarm ID column needs a user level above this value, so it appears from level 50.
constexpr int AlarmIDLevel = 49;
constexpr int ActionsColumnWidth = 28;
const QString ShowColumnUntilName = QStringLiteral("ShowColumnUntil");

// Reduces a time difference to -1, 0 or 1. Casting the difference to int would be wrong, as times
// count in days: two alarms an hour apart differ by about 0.04, which would become 0 and look
// equal.
int Sign(double value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

// Last tie-break, by address. std::less is used because the plain < operator gives no guaranteed
// order for pointers to unrelated objects. The order has no meaning to the user but stays the same
// while the objects live, so equal rows do not swap places at each sort.
int ObjectOrder(const void* a, const void* b)
{
    return std::less<const void*>()(a, b) ? -1 : std::less<const void*>()(b, a) ? 1 : 0;
}

// Two alarms of the same message: by the whole code word, the info word, then a fixed order.
int CompareMessageTies(const TAlarmExItem* a, const TAlarmExItem* b)
{
    int result = a->CodeWord() - b->CodeWord();
    if (result == 0)
        result = a->Info - b->Info;
    return result != 0 ? result : ObjectOrder(a, b);
}

// The comparison of two alarms by a column id; 0 only for the same item.
int CompareAlarms(int columnId, const TAlarmExItem* a, const TAlarmExItem* b, double now)
{
    int result = 0;
    switch (columnId) {
    case TFrameAlarms::ColGlyph:
        result = a->Level - b->Level;
        if (result == 0)
            result = a->State - b->State;
        return result;
    case TFrameAlarms::ColCode:
        result = a->AlarmCode - b->AlarmCode;
        if (result == 0)
            result = a->Info - b->Info;
        break;
    case TFrameAlarms::ColMessage:
        result = a->AlarmText.compare(b->AlarmText, Qt::CaseInsensitive);
        return result != 0 ? result : CompareMessageTies(a, b);
    case TFrameAlarms::ColSince:
        // Alarms that started at the same moment are ordered by level, then by address. The change
        // time and duration columns below follow the same pattern.
        result = Sign(a->StartTimeUTC - b->StartTimeUTC);
        if (result == 0)
            result = a->Level - b->Level;
        break;
    case TFrameAlarms::ColTill:
        result = Sign(a->ChangeTime - b->ChangeTime);
        if (result == 0)
            result = a->Level - b->Level;
        break;
    case TFrameAlarms::ColAlarmID:
        result = a->AlarmID() < b->AlarmID() ? -1 : a->AlarmID() > b->AlarmID() ? 1 : 0;
        break;
    case TFrameAlarms::ColDuration:
        result = Sign(a->DurationAt(now) - b->DurationAt(now));
        if (result == 0)
            result = a->Level - b->Level;
        break;
    // A column without an order of its own makes its rows compare equal.
    default:
        return 0;
    }
    return result != 0 ? result : ObjectOrder(a, b);
}

// Gives every entry the rank of its message among the distinct messages of the rows, equal for
// messages that differ only in case. Many alarms share few texts: each distinct text is folded and
// compared once, and the rows then sort on whole numbers.
template <typename Entries>
void RankMessages(Entries& entries)
{
    QHash<QString, int> distinct;
    distinct.reserve(1024);
    std::vector<int> indexes(entries.size());
    std::vector<QString> texts;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const QString& text = entries[i].item->AlarmText;
        // The lookup uses the exact text, so spellings that differ in case get separate indexes
        // here; the loop that gives out ranks brings them together again.
        auto at = distinct.constFind(text);
        if (at == distinct.constEnd()) {
            at = distinct.insert(text, static_cast<int>(texts.size()));
            texts.push_back(text.toCaseFolded());
        }
        indexes[i] = at.value();
    }
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return texts[a] < texts[b]; });
    std::vector<int> ranks(texts.size());
    for (std::size_t i = 0, rank = 0; i < order.size(); ++i) {
        // The rank goes up only where the folded text differs from the one before it, which gives
        // case variants the same rank.
        if (i > 0 && texts[order[i]] != texts[order[i - 1]])
            ++rank;
        ranks[order[i]] = static_cast<int>(rank);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i].rank = ranks[indexes[i]];
}

} // namespace

// Uses the main window's active connection, which need not be the session this list shows. Without
// a main window or a connection the level is 0.
std::int32_t ViewerUserLevel()
{
    IMainWindowLink* link = MainWindowLink();
    TVuskClient* session = link ? link->ActiveConnection() : nullptr;
    return session ? session->GetEffectiveUserLevel() : 0;
}

// Ties the reference count to membership of the list: adding takes a reference and deleting gives
// it back, so code that fills or clears the rows need not count by itself.
void TFrameAlarms::TAlarmInfoList::Notify(void* item, rtl::TListNotification action)
{
    auto* alarm = static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(item));
    if (!alarm)
        return;
    if (action == rtl::lnAdded)
        alarm->AddRef();
    else if (action == rtl::lnDeleted)
        alarm->Release();
}

// The order of the steps matters. The stored column choice is read before BuildColumns uses it,
// the sort column exists only after BuildColumns, and the data list is attached before the rights
// are applied.
TFrameAlarms::TFrameAlarms(QObject* owner)
    : TVuskDrawGrid(qobject_cast<QWidget*>(owner)),
      messages([this](unsigned m, sys::WParam w, sys::LParam l) { return WndProc(m, w, l); })
{
    resize(800, height());
    SetFixedCols(0);
    SetDefaultRowHeight(30);
    setFrameShape(QFrame::NoFrame);
    ui::TGridOptions options = Options();
    options.Exclude(ui::goFixedVertLine);
    options.Exclude(ui::goVertLine);
    options.Exclude(ui::goRangeSelect);
    options.Include(ui::goRowSelect);
    options.Include(ui::goThumbTracking);
    SetOptions(options);

    alarmGlyphs = VuskCore ? VuskCore->GetPngImage(QStringLiteral("ALARM_GLYPS")) : nullptr;
    rtl::Variant stored;
    if (ReadFormSetting(FrameViewID, ShowColumnUntilName, stored)) {
        // The setting may be stored as a flag, a number or a text. A number other than 0 or the
        // text "True" in any case turns it on; a value of another type leaves the default.
        if (const bool* flag = stored.TryGet<bool>())
            ShowColumnUntil = *flag;
        else if (const std::int32_t* number = stored.TryGet<std::int32_t>())
            ShowColumnUntil = *number != 0;
        else if (const QString* text = stored.TryGet<QString>())
            ShowColumnUntil = text->compare(QStringLiteral("True"), Qt::CaseInsensitive) == 0;
    }
    BuildColumns();
    SetSortColumn(sinceColumn);
    SetSorted(bkv::controls::grids::csmDescending);
    SetRowHeights(0, 18);
    BuildPopupMenu();
    SetDataList(&rows);
    SetRowCount(2);
    RightsChanged();
    Retranslate();
    // Sizing waits until RightsChanged has set which columns are visible and Retranslate has
    // filled in the captions, because both affect the outcome.
    for (TVuskColumn* column : {alarmIDColumn, codeColumn, terminalColumn, sinceColumn, durationColumn, tillColumn})
        if (column->Visible())
            AutoSizeColumn(column);
    SubscribeEvent(1, &TFrameAlarms::EventNotify, this);
    SubscribeEvent(2, &TFrameAlarms::EventNotify, this);
    FirstDataPending = true;
    durationTicker = new QTimer(this);
    durationTicker->setInterval(DurationRepaintMs);
    // Durations are worked out while painting, so a repaint every 30 seconds is enough to let them
    // advance. With the column hidden there is nothing to update.
    connect(durationTicker, &QTimer::timeout, this, [this] {
        if (durationColumn->Visible())
            viewport()->update();
    });
    durationTicker->start();
}

// The timer is stopped first so it cannot call into a frame being taken apart. If the session is
// no longer alive the pointer is dropped before SetSource, which would otherwise work with a stale
// client.
TFrameAlarms::~TFrameAlarms()
{
    TBrakvelTimers::StopTimers(TTimerCallback(this, &TFrameAlarms::HideClearedTimer));
    if (SessionAlive())
        client->AlarmsClient->SetHideCleared(true);
    else
        client = nullptr;
    groupDragObject.reset();
    SetCurrentAlarm(nullptr);
    SetSource(nullptr, 0, 0);
    UnsubscribeEvents(this);
    // The grid base class outlives the rows member during destruction, so it must let go of the
    // list here.
    SetDataList(nullptr);
}

// Creates the columns from one table and keeps pointers to those that other methods show, hide or
// size. The till and duration columns have opposite visibility, so one of the two is shown at a
// time.
void TFrameAlarms::BuildColumns()
{
    struct ColumnSpec {
        int id;
        int textId;
        int width;
        bool sorting;
        bool autoSize;
        ui::TAlignment alignment;
    };
    // A text id of 0 marks a column without a caption, which Retranslate leaves alone. The order
    // of the entries is the order in which the columns are added.
    const ColumnSpec specs[] = {
        {ColGlyph, 0, 24, true, false, ui::taLeftJustify},
        {ColAlarmID, TAlarmListTexts::AlarmIDTextID, 64, true, true, ui::taLeftJustify},
        {ColCode, 1116, 44, true, true, ui::taRightJustify},
        {ColTerminal, 1114, 82, false, true, ui::taLeftJustify},
        {ColMessage, 1115, 64, true, false, ui::taLeftJustify},
        {ColSince, 1112, 102, true, true, ui::taRightJustify},
        {ColDuration, 1153, 102, true, true, ui::taRightJustify},
        {ColTill, 1113, 102, true, true, ui::taRightJustify},
        {ColActions, 1111, ActionsColumnWidth, false, false, ui::taLeftJustify},
        {ColRead, 1117, 28, false, false, ui::taLeftJustify},
    };
    BeginColumnsUpdate();
    for (const ColumnSpec& spec : specs) {
        TVuskColumn* column = Columns().Add();
        column->ColumnID = spec.id;
        column->TextID = spec.textId;
        column->SetWidth(spec.width);
        column->AllowSorting = spec.sorting;
        column->SetTextAlignment(spec.alignment);
        if (spec.autoSize)
            column->SetAutoSize(true);
        if (spec.id == ColMessage)
            column->SetAutoStretch(true);
        switch (spec.id) {
        case ColDuration: durationColumn = column; column->SetVisible(!ShowColumnUntil); break;
        case ColTill: tillColumn = column; column->SetVisible(ShowColumnUntil); break;
        case ColCode: codeColumn = column; break;
        case ColAlarmID: alarmIDColumn = column; break;
        case ColSince: sinceColumn = column; break;
        case ColTerminal: terminalColumn = column; break;
        default: break;
        }
    }
    EndColumnsUpdate();
    Loaded();
}

// The index counts data rows, without the grid's fixed header row. Outside the list the result is
// null, so callers may pass a row worked out from a mouse position unchecked.
TAlarmExItem* TFrameAlarms::RowAlarm(int index) const
{
    if (index < 0 || index >= rows.Count())
        return nullptr;
    return static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(rows.Get(index)));
}

void TFrameAlarms::SetCurrentAlarm(TAlarmExItem* alarm)
{
    if (alarm == currentAlarm)
        return;
    // The new alarm is referenced before the old one is released, and the same alarm returns
    // early, so the count cannot reach zero halfway.
    if (alarm)
        alarm->AddRef();
    if (currentAlarm)
        currentAlarm->Release();
    currentAlarm = alarm;
}

bool TFrameAlarms::SessionReady() const
{
    return client && client->IsReady();
}

void TFrameAlarms::SetTerminalColumnVisible()
{
    // Filter kind 2 limits the list to one terminal, where a column naming it would repeat the
    // same text on each row.
    terminalColumn->SetVisible(filterKind != 2);
}

// Switches session, filter or both. With a new session the observer is taken off the old replica
// and put on the new one; the rows are then refilled when AlarmsChanged reports data. With the
// same session the registration stays and only the rows are rebuilt.
void TFrameAlarms::SetSource(TVuskClient* session, std::int32_t kind, std::int32_t key)
{
    if (session != client) {
        if (SessionAlive())
            client->AlarmsClient->UnregisterNotify(AlarmsObserver());
        client = session;
        replicaLife.reset();
        // The filter is set before registering, so a refresh started by the new replica already
        // uses it.
        filterKind = kind;
        filterKey = key;
        if (client) {
            SetConnected(client->IsReady());
            if (client->AlarmsClient) {
                // The life token is taken from the same replica the observer is registered with,
                // and the old token was dropped together with the old client.
                replicaLife = client->AlarmsClient->LifeToken();
                client->AlarmsClient->RegisterNotify(AlarmsObserver());
            } else {
                RefreshRows();
            }
        }
    } else {
        filterKind = kind;
        filterKey = key;
        if (client)
            RefreshRows();
    }
    SetTerminalColumnVisible();
}

// Rebuilds the row list from the replica. Each way out updates the row change notes, sets a row
// count and calls OnRowsChanged, so the owner also hears of an empty list.
void TFrameAlarms::RefreshRows()
{
    rows.Clear();
    // Without a session (or without the alarm right) the list stays empty and says why.
    if (!client) {
        NoteRowChanges();
        SetRowCount(10);
        update();
        viewport()->update();
        if (OnRowsChanged)
            OnRowsChanged(this);
        return;
    }
    if (!client->HasRight(AlarmRight)) {
        SetCurrentAlarm(nullptr);
        NoteRowChanges();
        SetMessageText(TAlarmListTexts::NoAlarmRightTextID);
        SetRowCount(10);
        viewport()->update();
        if (OnRowsChanged)
            OnRowsChanged(this);
        return;
    }
    TScadaClientAlarmsEx* replica = client->AlarmsClient.get();
    TTerminalsList* terminals = client->Terminals.get();
    const std::int32_t userLevel = ViewerUserLevel();
    // Whether a terminal's alarms pass the rights and the filter, looked up once per terminal:
    // many alarms share few terminals.
    std::unordered_map<std::uint32_t, bool> terminalPasses;
    // Answers from the cache when the terminal was seen before. Otherwise the terminal must be
    // allowed, and kind 1 also needs its site to equal filterKey, kind 2 its own id. An unknown
    // kind passes nothing. Without a terminal list, kinds 0 and 2 can still pass but kind 1
    // cannot.
    const auto passes = [&](std::uint32_t terminal) {
        auto [at, added] = terminalPasses.try_emplace(terminal, false);
        if (!added)
            return at->second;
        bool pass = !terminals || terminals->IsTerminalAllowed(terminal);
        switch (filterKind) {
        case 0: break;
        case 1: pass = pass && terminals && static_cast<std::int32_t>(terminals->GetTerminalSiteID(terminal)) == filterKey; break;
        case 2: pass = pass && static_cast<std::int32_t>(terminal) == filterKey; break;
        default: pass = false; break;
        }
        return at->second = pass;
    };
    for (int i = 0; replica && i < replica->Count(); ++i) {
        TAlarmExItem* item = replica->AlarmExAt(i);
        if (!item || !passes(item->TerminalID))
            continue;
        // Mode 1 leaves out notifications. Mode 2 keeps notifications up to the viewer's level:
        // with user level 20, a definition of level 30 is skipped and one of level 20 stays. An
        // item without a definition is not held back in mode 2.
        if (DisplayMode == 1 && item->Level == TAlarmItem::NotificationLevel)
            continue;
        if (DisplayMode == 2) {
            const TDefAlarm* definition = item->Definition();
            if (definition && (item->Level != TAlarmItem::NotificationLevel || definition->Level > userLevel))
                continue;
        }
        rows.Add(static_cast<rtl::TObject*>(item));
    }
    rows.SetCapacity(rows.Count());
    if (rows.Count() > 0) {
        DoColumnSort();
        SetRowCount(rows.Count() + FixedRows());
    } else {
        // The empty list has a different message for a ready session than for one that is not.
        SetMessageText(client->IsReady() ? 1102 : 1101);
        SetRowCount(10);
    }
    // The sort above has usually noted the changes already, and a second call finds the same IDs
    // and stamps nothing new. It is needed where DoColumnSort returns early or the list is empty.
    NoteRowChanges();
    viewport()->update();
    if (OnRowsChanged)
        OnRowsChanged(this);
}

void TFrameAlarms::SetMessageText(std::int32_t textId)
{
    // The id is kept beside the text so that Retranslate can fetch the message again in another
    // language.
    messageTextID = textId;
    messageText = CoreText(textId);
    viewport()->update();
}

// Swaps the till and duration columns and stores the choice at once, so it holds for the next time
// the list is built.
void TFrameAlarms::ShowColumnUntilClick()
{
    ShowColumnUntil = !ShowColumnUntil;
    WriteFormSetting(SettingsFormID, ShowColumnUntilName, rtl::Variant(ShowColumnUntil));
    if (tillColumn && durationColumn) {
        tillColumn->SetVisible(ShowColumnUntil);
        durationColumn->SetVisible(!ShowColumnUntil);
    }
}

// Sorts a copy of the rows and then refills the list from it. Without a sortable column the rows
// stay in the order RefreshRows added them, which is the replica's.
void TFrameAlarms::DoColumnSort()
{
    TVuskColumn* column = SortColumn();
    if (!client || rows.Count() == 0 || !column)
        return;
    const int id = column->ColumnID;
    if (id == ColRead || id == ColActions || id == ColTerminal)
        return;
    const bool descending = Sorted() == bkv::controls::grids::csmDescending;
    struct Entry {
        TAlarmExItem* item;
        int rank; // the message's place among the distinct messages, case-insensitively
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(rows.Count()));
    for (int i = 0; i < rows.Count(); ++i)
        entries.push_back({RowAlarm(i), 0});
    if (id == ColMessage)
        RankMessages(entries);
    // One moment serves the whole sort. Reading the clock for each comparison could let the
    // duration of an open alarm change halfway and give std::sort contradictory answers.
    const double now = rtl::Now();
    std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        int result = 0;
        if (id == ColMessage) {
            result = a.rank - b.rank;
            if (result == 0)
                result = CompareMessageTies(a.item, b.item);
        } else {
            result = CompareAlarms(id, a.item, b.item, now);
        }
        // Descending order reverses the complete result, tie-breaks included. Equal entries give
        // false both ways, as std::sort requires.
        return descending ? result > 0 : result < 0;
    });
    // The same items in the new order; each keeps a reference of its own meanwhile.
    for (const Entry& entry : entries)
        entry.item->AddRef();
    rows.Clear();
    for (const Entry& entry : entries)
        rows.Add(static_cast<rtl::TObject*>(entry.item));
    for (const Entry& entry : entries)
        entry.item->Release();
    NoteRowChanges();
    viewport()->update();
}

// Stamps each row position whose alarm differs from the last time. If the IDs 7, 9 become 5, 7, 9,
// all three positions are stamped: the first two hold another alarm and the third is new.
// Positions with the same alarm keep their older stamp, and positions past the end are dropped.
void TFrameAlarms::NoteRowChanges()
{
    const std::uint32_t now = sys::GetTickCount();
    const auto count = static_cast<std::size_t>(rows.Count());
    rowChangedAt.resize(count, now);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t id = RowAlarm(static_cast<int>(i))->AlarmID();
        if (i >= rowAlarmIDs.size() || rowAlarmIDs[i] != id)
            rowChangedAt[i] = now;
    }
    rowAlarmIDs.resize(count);
    for (std::size_t i = 0; i < count; ++i)
        rowAlarmIDs[i] = RowAlarm(static_cast<int>(i))->AlarmID();
}

// Gives the alarm only if it has stood on this row for at least SteadyRowMs, so a click aimed at
// one alarm does not hit another that has just slid under the pointer.
TAlarmExItem* TFrameAlarms::SteadyRowAlarm(int index) const
{
    TAlarmExItem* alarm = RowAlarm(index);
    if (!alarm || static_cast<std::size_t>(index) >= rowChangedAt.size())
        return nullptr;
    // Unsigned subtraction stays right when the tick counter wraps: changed at 0xFFFFFFF0 and
    // asked at 0x10 gives 0x20, or 32 ms.
    return sys::GetTickCount() - rowChangedAt[static_cast<std::size_t>(index)] >= SteadyRowMs ? alarm : nullptr;
}

// Finds an alarm again after the rows have moved, by its ID and not by its place. The entries need
// no null check, because RefreshRows skips null items.
TAlarmExItem* TFrameAlarms::RowAlarmByID(std::uint32_t alarmID) const
{
    for (int i = 0; i < rows.Count(); ++i)
        if (TAlarmExItem* alarm = RowAlarm(i); alarm->AlarmID() == alarmID)
            return alarm;
    return nullptr;
}

// Supplies the cell text while the grid draws. Columns without text, such as the glyph and button
// columns, leave the value as it was passed in.
void TFrameAlarms::DoGetBoundText(TVuskColumn* column, void* ptr, QString& value)
{
    auto* alarm = static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(ptr));
    if (!column || !alarm)
        return;
    switch (column->ColumnID) {
    case ColAlarmID:
        // Alarm 40 at position 3 reads "40 (3)".
        value = QStringLiteral("%1 (%2)").arg(alarm->AlarmID()).arg(alarm->PosID);
        break;
    case ColCode:
        value = QString::number(alarm->AlarmCode);
        // The application's prefix is put before the code when it has one: prefix SYS and code 12
        // give "SYS-12", otherwise just "12".
        if (alarm->Application && !alarm->Application->AlarmIdent.isEmpty())
            value = alarm->Application->AlarmIdent + QLatin1Char('-') + value;
        break;
    case ColTerminal:
        // A terminal missing from the list, or one without data, leaves the cell as it was.
        if (client && client->Terminals)
            if (const TExTerminalDevice* entry = client->Terminals->FindByID(alarm->TerminalID))
                if (const TBaseDeviceData* data = entry->GetData())
                    value = data->Name;
        break;
    case ColMessage: value = alarm->AlarmText; break;
    case ColSince: value = alarm->StartText; break;
    // Measured at the moment of drawing, which is why a plain repaint is enough to bring this cell
    // up to date.
    case ColDuration: value = AlarmDurationText(alarm->DurationAt(rtl::Now())); break;
    case ColTill: value = alarm->EndText; break;
    default: break;
    }
}

// Callback for both subscriptions; data is the frame that subscribed. Channel 1 brings language
// (code 1) and rights (code 2) changes, channel 2 the state of sessions.
void TFrameAlarms::EventNotify(void* data, std::uint32_t source, std::uint8_t channel, std::uint8_t code,
                               std::intptr_t)
{
    auto* self = static_cast<TFrameAlarms*>(data);
    if (channel == 1) {
        if (code == 1)
            self->Retranslate();
        else if (code == 2)
            self->RightsChanged();
        return;
    }
    // Events of other servers' sessions are passed over by comparing the source with this client's
    // server ID.
    if (channel != 2 || !self->client || source != static_cast<std::uint32_t>(self->client->ServerID()))
        return;
    if (code == TVuskClient::SessionOnlineCode || code == TVuskClient::SessionClosedCode) {
        self->SetConnected(self->client->IsReady());
        self->SetMessageText(self->client->IsReady() ? 1102 : 1101);
    } else if (code == TVuskClient::SessionDestroyedCode) {
        // The observer is taken off while the client can still be reached; after that the pointer
        // is cleared so later calls see no session.
        if (self->client->AlarmsClient)
            self->client->AlarmsClient->UnregisterNotify(self->AlarmsObserver());
        self->client = nullptr;
        self->filterKind = 0;
        self->filterKey = 0;
        self->SetTerminalColumnVisible();
    }
}

// Called for a rights event and once while the frame is built, when there is no client yet and
// only the ID column is set.
void TFrameAlarms::RightsChanged()
{
    if (client) {
        if (!client->HasRight(AlarmRight)) {
            // The rows go at once: a user without the alarm right reads no alarms.
            RefreshRows();
            if (QWidget* main = MainFormWidget())
                PostFormMessage(main, WM_CLOSE_VIEW, AlarmViewID, 0);
        } else if (client->Terminals) {
            RefreshRows();
        }
    }
    alarmIDColumn->SetVisible(ViewerUserLevel() > AlarmIDLevel);
}

// Fetches the texts again for the current language: captions, empty-list message, shared list
// texts and menu.
void TFrameAlarms::Retranslate()
{
    for (int i = 0; i < Columns().Count(); ++i)
        if (TVuskColumn* column = Columns().GetItem(i); column->TextID > 0)
            column->SetCaption(CoreText(column->TextID));
    // The button column's head ("Acties") is wider than its button.
    if (TVuskColumn* actions = FindColumnById(ColActions)) {
        // The head is measured in the header font with 8 pixels to spare. A caption of 33 pixels
        // needs 41 and widens the column; one of 15 needs 23, so the width stays at 28.
        const int head = QFontMetrics(HeaderFont().ToQFont()).horizontalAdvance(actions->Caption()) + 8;
        actions->SetWidth(std::max(ActionsColumnWidth, head));
    }
    messageText = CoreText(messageTextID);
    AlarmListTexts().RebuildWhenLanguageChanged();
    // Menu actions carry their text id in the Tag property. An action without one reads as 0 and
    // keeps its text, and submenus are handled by calling the function again.
    std::function<void(QMenu*)> translate = [&](QMenu* menu) {
        for (QAction* action : menu->actions()) {
            const int tag = action->property("Tag").toInt();
            if (tag > 0)
                action->setText(CoreText(tag));
            if (action->menu())
                translate(action->menu());
        }
    };
    if (popupMenu)
        translate(popupMenu);
    viewport()->update();
}

// Reports from a replica other than the current client's are ignored. A changed list is rebuilt in
// full; otherwise the same alarms are just drawn again.
void TFrameAlarms::AlarmsChanged(TNotificationList* list)
{
    if (!client || list != client->AlarmsClient.get())
        return;
    if (list->Changed) {
        if (FirstDataPending) {
            // Cleared before the message is sent, so the parent is told once, and a
            // WM_ASK_FIRST_DATA sent from its handler is already answered. The parent hears this
            // before the rows are refilled.
            FirstDataPending = false;
            if (QWidget* parent = parentWidget())
                SendFormMessage(parent, WM_FIRST_DATA, reinterpret_cast<sys::WParam>(this), 0);
        }
        RefreshRows();
    } else {
        viewport()->update();
    }
}

// With no rows the grid is not drawn at all, header included; the message is centred on the plain
// background. The row count of 10 set for an empty list therefore shows no blank lines.
void TFrameAlarms::paintEvent(QPaintEvent* event)
{
    if (rows.Count() > 0) {
        TVuskDrawGrid::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    painter.setFont(Font.ToQFont());
    painter.fillRect(viewport()->rect(), ui::ToQColor(Color));
    painter.setPen(Qt::black);
    painter.drawText(viewport()->rect(), Qt::AlignCenter | Qt::TextSingleLine, messageText);
}

// Remembers what was pressed before the base class handles the press, and tells the parent
// afterwards.
void TFrameAlarms::MouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y)
{
    if (button == ui::mbLeft) {
        const int row = MouseCoord(x, y).Y - FixedRows();
        const TAlarmExItem* pressed = SteadyRowAlarm(row);
        // The ID is kept and not the pointer, so a refresh between press and release cannot leave
        // it pointing at a released alarm.
        pressedAlarmID = pressed ? std::optional(pressed->AlarmID()) : std::nullopt;
        // True when the row does hold an alarm but changed too recently to count, which sets it
        // apart from a press on no row.
        pressedRowChanging = !pressed && RowAlarm(row);
        // A tap lands without a move before it: the button under it counts as pressed all the same.
        RegisterCellButton(x, y);
    }
    TVuskDrawGrid::MouseDown(button, shift, x, y);
    if (button == ui::mbLeft)
        if (QWidget* parent = parentWidget())
            SendFormMessage(parent, WM_FRAME_CLICK, 0, reinterpret_cast<sys::LParam>(this));
}

// The alarm under the pointer becomes the current one, with a reference of its own, so it stays
// alive if a refresh removes its row while the menu is open. The menu items are updated after
// that.
void TFrameAlarms::DoContextPopup(QPoint mousePos, bool& handled)
{
    TVuskDrawGrid::DoContextPopup(mousePos, handled);
    if (handled && rows.Count() == 0)
        return;
    handled = false;
    SetCurrentAlarm(static_cast<TAlarmExItem*>(
        static_cast<rtl::TObject*>(GetRowObject(MouseCoord(mousePos.x(), mousePos.y()).Y))));
    UpdateMenuItems(popupMenu);
}

// Handles the messages the frame gets from its host; each one answers 0.
sys::LResult TFrameAlarms::WndProc(unsigned message, sys::WParam wParam, sys::LParam)
{
    switch (message) {
    case WM_VIEW_QUERY:
        return 0;
    case WM_VIEW_OPEN_RECORD:
        // The settings ID and the session are taken over within this call. The new source starts
        // without a filter.
        if (const auto* record = reinterpret_cast<const TViewOpenRecord*>(wParam)) {
            SettingsFormID = record->FormID;
            SetSource(record->Session, 0, 0);
            if (client)
                SetConnected(client->IsReady());
        }
        return 0;
    case WM_ASK_FIRST_DATA:
        // Serves a parent that was not listening when the first data came. While data is still
        // awaited nothing is sent, as AlarmsChanged will do so.
        if (!FirstDataPending)
            if (QWidget* parent = parentWidget())
                SendFormMessage(parent, WM_FIRST_DATA, reinterpret_cast<sys::WParam>(this), 0);
        return 0;
    default:
        return 0;
    }
}
