/*
 * Gathers the current alarms of the watched chambers into one list and paints them in a green
 * tile. AddChamber and RemoveChamber keep WatchList and hold a session's observer while a record
 * names that session. Session notices, client events, Build and Refresh all end in
 * OnAlarmsChanged, which rebuilds the rows, the distinct sessions, the widest terminal name and
 * the no-alarm flag. The paint methods read just those results, so a new input has to go through
 * OnAlarmsChanged to become visible. The grid exists from Build on, and code that may run earlier
 * tests it for null.
 */
#include "apps/chambers/FytoScadaAlarmImpl.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/ChamberTileCodes.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/ClientAlarmsEx.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ScadaGroupImpl.h"
#include "client/ZuzudEdirDidevoru.h"
#include "controls/GridVariants.h"
#include "foundation/NotificationList.h"
#include "gfx/GdiUtils.h"
#include "gfx/ResourceImages.h"
#include "gfx/SharedFonts.h"
#include "gfx/StringFormat.h"

#include <QPainter>
#include <QFontMetricsF>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelListGrid;
using bkv::controls::grids::TGridDrawState2;
using bkv::parvalue::TParValue3;

namespace {

constexpr rtl::TColor TileColour = 0x1FC092;
constexpr std::int32_t AlarmsText = 101;
constexpr std::int32_t NoAlarmsText = 125004;
constexpr int ListTop = 20;  // the list lies under the title,
constexpr int ListLeft = 3;  // 3 pixels inside the other edges
constexpr double TerminalLeft = 2;
constexpr double TerminalRoom = 41; // the least: from x 2, a gap of 4 pixels before the alarm text at 47
constexpr double TerminalGap = 4;
// The 66 pixels are 48 for the time, 16 for the glyph and 2 at the edge. In a row 300 wide the
// time takes 234 to 282 and the glyph 282 to 298.
constexpr double TimeRoom = 66;     // the time and the check mark, from the right

QFont RowFont()
{
    return G_Font8 ? *G_Font8 : QFont();
}

// Registering and unregistering both take their callback from here, so the two calls name the same
// object and method.
TListNotifyMethod Observer(TFytoScadaAlarmImpl* panel)
{
    return TListNotifyMethod(panel, &TFytoScadaAlarmImpl::OnAlarmsChanged);
}

} // namespace

// The base gets no session because the panel spans the sessions of its watch records. Without a
// client core the panel still follows the session lists, but receives no summary events.
TFytoScadaAlarmImpl::TFytoScadaAlarmImpl(TScadaAppDidevoru* app) : TFytoBaseControl(app, nullptr)
{
    SetWidth(TileWidth);
    SetHeight(TileHeight);
    Options.Include(BrakvelControls::coTransparent);
    CheckGlyph = GetResourceImage(QStringLiteral("GLYPH_CHECKEDGREEN"), 16, 16);
    if (IClientCore* core = ClientCore())
        core->SubscribeEvent(TScadaClientAlarmsEx::TerminalAlarmsChannel, &TFytoScadaAlarmImpl::OnClientEvent, this);
}

TFytoScadaAlarmImpl::~TFytoScadaAlarmImpl()
{
    if (IClientCore* core = ClientCore())
        core->UnsubscribeEvents(this);
    for (auto record = WatchList.rbegin(); record != WatchList.rend(); ++record)
        UnregisterSessionNotify(App, record->Session, 0, Observer(this));
}

// The data pointer is the panel handed to SubscribeEvent. OnAlarmsChanged ignores its list
// argument, so null is enough here.
void TFytoScadaAlarmImpl::OnClientEvent(void* data, std::uint32_t, std::uint8_t channel, std::uint8_t code,
                                        std::intptr_t)
{
    if (channel == TScadaClientAlarmsEx::TerminalAlarmsChannel && code == TScadaClientAlarmsEx::TerminalAlarmsCode)
        static_cast<TFytoScadaAlarmImpl*>(data)->OnAlarmsChanged(nullptr);
}

// The answer depends on when it is asked: AddChamber asks before it adds the record, to see
// whether the session is new, and RemoveChamber asks after erasing, to see whether the session is
// still needed.
bool TFytoScadaAlarmImpl::Watches(TVuskClient* session) const
{
    return std::any_of(WatchList.begin(), WatchList.end(), [session](const TWatchRecord& r) { return r.Session == session; });
}

void TFytoScadaAlarmImpl::AddChamber(TZuzudEdirDidevoru* impl, TVuskClient* session, std::int32_t terminalId)
{
    if (!App)
        return;
    auto* key = static_cast<TScadaGroupImpl*>(impl);
    const bool known = std::any_of(WatchList.begin(), WatchList.end(), [&](const TWatchRecord& r) {
        return r.Implementation == key && r.TerminalID == terminalId && r.Session == session;
    });
    // A record is the same when implementation, terminal and session all match; adding it again
    // changes nothing. One implementation may still have several records with different terminals.
    if (known)
        return;
    const bool newSession = !Watches(session);
    // The record goes in first, so the rows made now already hold the new chamber's alarms.
    WatchList.push_back({-1, key, terminalId, session});
    if (newSession)
        RegisterSessionNotify(App, session, 0, Observer(this));
    else
        OnAlarmsChanged(nullptr);
}

// Sessions are collected while their records are erased, because afterwards the records can no
// longer tell them. With A and B on one session, removing A keeps the observer and removing B ends
// it.
void TFytoScadaAlarmImpl::RemoveChamber(TScadaGroupImpl* impl)
{
    std::vector<TVuskClient*> left;
    std::erase_if(WatchList, [&](const TWatchRecord& r) {
        if (r.Implementation != impl)
            return false;
        left.push_back(r.Session);
        return true;
    });
    // An implementation that was never watched causes neither an unregistration nor a rebuild.
    if (left.empty())
        return;
    for (TVuskClient* session : left)
        if (!Watches(session))
            UnregisterSessionNotify(App, session, 0, Observer(this));
    OnAlarmsChanged(nullptr);
}

void TFytoScadaAlarmImpl::Realign()
{
    if (Grid) {
        Grid->Invalidate();
        Grid->SetColWidth(0, GetWidth());
    }
    TBrakvelControl::Realign();
}

// The tile is painted back to front: rounded background, title, then the empty page when there are
// no rows. The font and pens set here, and the pen set by PaintNoAlarms, are undone by the
// restore.
void TFytoScadaAlarmImpl::PaintContent(QPainter& g, const rtl::TRect&)
{
    QPainterPath path;
    BuildRoundRectPath(path, QRectF(0, 0, GetWidth(), GetHeight()), TileRadius);
    g.fillPath(path, QColor::fromRgba(GdipColorFromTColor(TileColour, 255)));
    QString title;
    GetAppText(App, AlarmsText, title);
    g.save();
    g.setPen(Qt::white);
    if (G_Font8)
        g.setFont(*G_Font8);
    g.drawText(QRectF(5, 2, GetWidth(), 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, title);
    // Without rows the list's place stays a white page, which says there are no alarms when that
    // is known: a bare green tile reads as a panel that shows nothing.
    if (Alarms.empty())
        PaintNoAlarms(g);
    g.restore();
    // The fill covers the whole tile, the grid's area included, so the grid is asked to repaint as
    // well.
    if (Grid)
        Grid->Invalidate();
}

void TFytoScadaAlarmImpl::Build(BrakvelControls::TBrakvelControl* parent)
{
    SetParent(parent);
    // A second call just moves the panel to another parent; the grid and its handlers are made
    // once.
    if (Grid)
        return;
    Grid = new TBrakvelListGrid(this);
    Grid->SetColCount(1);
    Grid->FixedRows = 0;
    Grid->SetFixedCols(0);
    Grid->SetVAlign(ui::alNone);
    Grid->SetHAlign(ui::alNone);
    Grid->SetTop(ListTop);
    Grid->SetLeft(ListLeft);
    Grid->SetRight(ListLeft);
    Grid->SetBottom(ListLeft);
    // The grid is given the address of the member vector, so Alarms has to stay at its place for
    // as long as the grid uses it.
    Grid->SetRowList(&Alarms);
    Grid->OnBoundDrawCell = bkv::controls::grids::TBoundDrawCellEvent2(this, &TFytoScadaAlarmImpl::AlarmDrawCell);
    Grid->SetVisible(false);
    OnAlarmsChanged(nullptr);
}

// Fills in chamber numbers still at -1. The record's own group is used when it is of the chamber
// definition, otherwise instance 1 of that definition on the terminal. A missing group or an
// invalid or negative value leaves -1, so the next call tries again; a number once found is not
// read again.
void TFytoScadaAlarmImpl::Refresh()
{
    for (TWatchRecord& record : WatchList) {
        if (record.ChamberNumber != -1)
            continue;
        TImplScadaGroupItem* own = GroupOf(App, TGroupRef(record.Implementation));
        TImplScadaGroupItem* group =
            own && own->GroupDefID == TFytoZuzudEdir::ChamberDefinition
                ? own
                : FindTerminalGroup(App, record.Session, static_cast<std::uint32_t>(record.TerminalID), 1,
                                    TFytoZuzudEdir::ChamberDefinition);
        if (!group)
            continue;
        const TParValue3 value = group->GetParValue(ChamberNumberPar);
        if (TParValue3::is_valid(&value) && TParValue3::as_int64(&value) >= 0)
            record.ChamberNumber = static_cast<std::int32_t>(TParValue3::as_int64(&value));
    }
    // A session that came online since the last change of its alarm list brings its rows now.
    OnAlarmsChanged(nullptr);
}

// The two local vectors run in parallel: entry i of one belongs to entry i of the other. Two
// chambers on one session therefore repeat it there, while Sessions keeps its first occurrence.
void TFytoScadaAlarmImpl::OnAlarmsChanged(TNotificationList*)
{
    std::vector<TVuskClient*> sessions;
    std::vector<std::uint32_t> terminals;
    for (const TWatchRecord& record : WatchList) {
        sessions.push_back(record.Session);
        terminals.push_back(static_cast<std::uint32_t>(record.TerminalID));
    }
    Alarms.clear();
    for (TAlarmItem* alarm : CollectTerminalAlarms(App, sessions, terminals))
        Alarms.push_back(alarm);
    KnownWithoutAlarms = TerminalsKnownWithoutAlarms(App, sessions, terminals);
    if (Grid) {
        Grid->SetVisible(!Alarms.empty());
        Grid->SetRowList(&Alarms);
        Grid->Invalidate();
    }
    Sessions.clear();
    for (TVuskClient* session : sessions)
        if (std::find(Sessions.begin(), Sessions.end(), session) == Sessions.end())
            Sessions.push_back(session);
    // Names are measured in the font AlarmDrawCell uses, and after Sessions is filled, because
    // GetAlarmRowFields needs it. Rounding up keeps a name of 52.3 pixels from being cut in a room
    // of 52.
    const QFontMetricsF metrics(RowFont());
    TerminalNamesWidth = 0;
    TAlarmRowFields fields;
    for (void* alarm : Alarms)
        if (GetAlarmRowFields(App, Sessions, static_cast<const TAlarmItem*>(alarm), fields))
            TerminalNamesWidth = std::max(TerminalNamesWidth, std::ceil(metrics.horizontalAdvance(fields.Terminal)));
    Invalidate();
}

void TFytoScadaAlarmImpl::PaintNoAlarms(QPainter& g) const
{
    // The page has the same margins as the grid: a tile of 200 by 100 gives 194 by 77 at (3, 20).
    // A tile too small for the margins paints nothing.
    const QRectF page(ListLeft, ListTop, GetWidth() - 2 * ListLeft, GetHeight() - ListTop - ListLeft);
    if (page.width() <= 0 || page.height() <= 0)
        return;
    g.fillRect(page, Qt::white);
    // A list left empty by a session not ready yet, a terminal the user may not see or alarms
    // that are never listed says nothing of the chambers' alarms.
    if (!KnownWithoutAlarms)
        return;
    QString text;
    GetAppText(App, NoAlarmsText, text);
    g.setPen(Qt::gray);
    g.drawText(page.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
}

double TFytoScadaAlarmImpl::AlarmTextLeft(double width) const
{
    // The inner maximum keeps the upper bound from falling below the lower one, which std::clamp
    // does not allow. At width 300, names of 10, 60 and 150 pixels get 41, 60 and 100, so the text
    // begins at 47, 66 and 106. At width 90 a third is 30, and the bound stays 41.
    const double room = std::clamp(TerminalNamesWidth, TerminalRoom, std::max(TerminalRoom, width / 3));
    return TerminalLeft + room + TerminalGap;
}

void TFytoScadaAlarmImpl::AlarmDrawCell(rtl::TObject*, QPainter& g, TBrakvelColumn*, void* item, rtl::TRect& rect,
                                        QColor&, TGridDrawState2, bool& defaultDraw)
{
    // A null item leaves defaultDraw as it came, so the grid's own drawing is not switched off.
    if (!item)
        return;
    defaultDraw = false;
    // The fields are taken as they are: a text holding ";" or quotes cannot shift the others.
    TAlarmRowFields fields;
    GetAlarmRowFields(App, Sessions, static_cast<const TAlarmItem*>(item), fields);
    const double top = rect.Top + 2;
    const double w = Grid ? Grid->GetWidth() : GetWidth();
    g.save();
    g.setPen(Qt::black);
    g.setFont(RowFont());
    const QFontMetricsF metrics(g.font());
    // Each field keeps to its own room; only a terminal name longer than a third of the row ends
    // in an ellipsis, short of the alarm text, which a clipped name would run into.
    const double textLeft = AlarmTextLeft(w);
    // This takes the two margins off again to get the room AlarmTextLeft chose: 66 gives 60. At
    // width 300 the alarm text then has 300 - 66 - 66 = 168 pixels; in a very narrow row the
    // maximum stops its room from going negative.
    const double terminalRoom = textLeft - TerminalGap - TerminalLeft;
    const double textRoom = std::max(0.0, w - TimeRoom - textLeft);
    g.drawText(QRectF(TerminalLeft, top, terminalRoom, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               metrics.elidedText(fields.Terminal, Qt::ElideRight, terminalRoom));
    g.drawText(QRectF(textLeft, top, textRoom, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               metrics.elidedText(fields.Text, Qt::ElideRight, textRoom));
    g.drawText(QRectF(w - TimeRoom, top, 48, 20), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, fields.Time);
    if (fields.Checked && CheckGlyph)
        g.drawImage(QRectF(w - 18, rect.Top, 16, 16), *CheckGlyph);
    g.restore();
}
