#include "apps/chambers/FytoScadaAlarmImpl.h"

#include "apps/base/AppLookups.h"
#include "apps/chambers/ChamberTileCodes.h"
#include "apps/chambers/FytoZuzudEdir.h"
#include "apps/chambers/ScadaAppDidevoru.h"
#include "client/ClientAlarmsEx.h"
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
#include <QPainterPath>
#include <algorithm>

using bkv::controls::grids::TBrakvelColumn;
using bkv::controls::grids::TBrakvelListGrid;
using bkv::controls::grids::TGridDrawState2;
using bkv::parvalue::TParValue3;

namespace {

constexpr rtl::TColor TileColour = 0x1FC092;
constexpr std::int32_t AlarmsText = 101;
constexpr double TerminalRoom = 41; // from x 2, a gap of 4 pixels before the alarm text at 47

TListNotifyMethod Observer(TFytoScadaAlarmImpl* panel)
{
    return TListNotifyMethod(panel, &TFytoScadaAlarmImpl::OnAlarmsChanged);
}

} // namespace

TFytoScadaAlarmImpl::TFytoScadaAlarmImpl(TScadaAppDidevoru* app) : TFytoBaseControl(app, nullptr)
{
    SetWidth(TileWidth);
    SetHeight(TileHeight);
    Options.Include(BrakvelControls::coTransparent);
    CheckGlyph = GetResourceImage(QStringLiteral("GLYPH_CHECKEDGREEN"), 16, 16);
}

TFytoScadaAlarmImpl::~TFytoScadaAlarmImpl()
{
    for (auto record = WatchList.rbegin(); record != WatchList.rend(); ++record)
        UnregisterSessionNotify(App, record->Session, 0, Observer(this));
}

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

void TFytoScadaAlarmImpl::RemoveChamber(TScadaGroupImpl* impl)
{
    std::vector<TVuskClient*> left;
    std::erase_if(WatchList, [&](const TWatchRecord& r) {
        if (r.Implementation != impl)
            return false;
        left.push_back(r.Session);
        return true;
    });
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
    g.restore();
    if (Grid)
        Grid->Invalidate();
}

void TFytoScadaAlarmImpl::Build(BrakvelControls::TBrakvelControl* parent)
{
    SetParent(parent);
    if (Grid)
        return;
    Grid = new TBrakvelListGrid(this);
    Grid->SetColCount(1);
    Grid->FixedRows = 0;
    Grid->SetFixedCols(0);
    Grid->SetVAlign(ui::alNone);
    Grid->SetHAlign(ui::alNone);
    Grid->SetTop(20);
    Grid->SetLeft(3);
    Grid->SetRight(3);
    Grid->SetBottom(3);
    Grid->SetRowList(&Alarms);
    Grid->OnBoundDrawCell = bkv::controls::grids::TBoundDrawCellEvent2(this, &TFytoScadaAlarmImpl::AlarmDrawCell);
    Grid->SetVisible(false);
    OnAlarmsChanged(nullptr);
}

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
}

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
    if (Grid) {
        Grid->SetVisible(!Alarms.empty());
        Grid->SetRowList(&Alarms);
        Grid->Invalidate();
    }
    Sessions.clear();
    for (TVuskClient* session : sessions)
        if (std::find(Sessions.begin(), Sessions.end(), session) == Sessions.end())
            Sessions.push_back(session);
    Invalidate();
}

void TFytoScadaAlarmImpl::AlarmDrawCell(rtl::TObject*, QPainter& g, TBrakvelColumn*, void* item, rtl::TRect& rect,
                                        QColor&, TGridDrawState2, bool& defaultDraw)
{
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
    if (G_Font8)
        g.setFont(*G_Font8);
    const QFontMetricsF metrics(g.font());
    // Each field keeps to its own room; a long terminal name ends in an ellipsis short of the
    // alarm text, which a clipped name would run into.
    g.drawText(QRectF(2, top, TerminalRoom, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               metrics.elidedText(fields.Terminal, Qt::ElideRight, TerminalRoom));
    g.drawText(QRectF(47, top, w - 113, 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
               metrics.elidedText(fields.Text, Qt::ElideRight, w - 113));
    g.drawText(QRectF(w - 66, top, 48, 20), Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, fields.Time);
    if (fields.Checked && CheckGlyph)
        g.drawImage(QRectF(w - 18, rect.Top, 16, 16), *CheckGlyph);
    g.restore();
}
