/*
 * Sets and moves the period shown on the graph's time axis and keeps the legend, the buttons, the
 * data requests and other graphs of the same form in step with it. The buttons, the resolution and
 * amount controls, the remembered period and the date panel work out PeriodStart and PeriodEnd in
 * Sync.ViewInfo, then call SetPeriodRange and PeriodChanged. That order is needed, because
 * PeriodChanged reads the period back from the axis. Period times are universal and counted in
 * days; the date panel alone works in local time. While the period's end is ahead of the present,
 * FollowNowStep can push it on, and UpdateCount keeps the controls from applying changes made by
 * code.
 */
#include "views/graph/FrameGraph.h"

#include "app/core/EventChannels.h"
#include "app/core/MessageDialogs.h"
#include "app/core/ModalHost.h"
#include "app/core/VuskCore.h"
#include "client/GraphsPerFormList.h"
#include "client/VuskClient.h"
#include "foundation/NaNCodes.h"
#include "foundation/SunTimes.h"
#include "foundation/TimeUtils.h"
#include "platform/chart/Chart.h"
#include "platform/rtl/DateTime.h"
#include "views/graph/AmountUpDown.h"
#include "views/graph/FastLineNullSeries.h"
#include "views/graph/GraphCodes.h"
#include "views/graph/GraphItem.h"
#include "views/graph/GraphViewInfo.h"
#include "views/graph/PanelSetDateRange.h"
#include "views/graph/ResolutionCombo.h"

#include <QLineEdit>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <cmath>
#include <iterator>

namespace {

constexpr double Minute = Hour / 60;
// About one hour: shorter periods are followed every 600 ms, longer ones every 6 s.
constexpr double FollowThreshold = 0.04167;
constexpr int FastFollowMs = 600;
constexpr int SlowFollowMs = 6000;
constexpr std::uint8_t PeriodCode = 13;
constexpr int MaxSunDays = 10;

// The combo box lists these in the same order, so an entry's index is its value here plus one.
enum TResolution { resCustom = -1, resHours = 0, resDays = 1, resWeeks = 2, resMonths = 3 };

} // namespace

TRememberedPeriod& RememberedPeriod()
{
    // One period shared by all graph frames, so what is saved in one can be loaded in another. It
    // lasts as long as the program runs.
    static TRememberedPeriod period;
    return period;
}

int TfrmGraph::FollowInterval() const
{
    const TGraphViewInfo* info = Sync.ViewInfo;
    // One hour is 0.041667 days, just within the threshold, so it is still followed at the fast
    // rate. Without view info the slow rate applies.
    return info && info->PeriodEnd - info->PeriodStart <= FollowThreshold ? FastFollowMs : SlowFollowMs;
}

double TfrmGraph::PlaceAtNow()
{
    // Restarts the running clock at the present; FollowedNow reads that clock without restarting
    // it.
    FollowPresent.Start(NowUniversal());
    return FollowPresent.Now();
}

double TfrmGraph::FollowedNow()
{
    return FollowPresent.Started() ? FollowPresent.Now() : NowUniversal();
}

int TfrmGraph::TimerInterval(int id) const
{
    // Timer ids must run on from LegendTimer in the order of the array; a smaller id would index
    // outside it.
    return timers[static_cast<std::size_t>(id - LegendTimer)]->interval();
}

// Works out the start from the end, the resolution and the amount. For hours and days an end too
// far ahead, or any end when forced, is first set just past now: 2 hours forced at 12:00 give
// 10:15 to 12:15. Weeks and months keep their end, and a custom period keeps both ends.
void TfrmGraph::ApplyResolution(bool force)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    const double now = PlaceAtNow();
    switch (info->Resolution) {
    case resHours:
        if (force || info->PeriodEnd > now + 15 * Minute)
            info->PeriodEnd = now + 15 * Minute;
        info->PeriodStart = info->PeriodEnd - info->Amount * Hour;
        break;
    case resDays:
        if (force || info->PeriodEnd > now + Hour)
            info->PeriodEnd = now + Hour;
        info->PeriodStart = info->PeriodEnd - info->Amount;
        break;
    case resWeeks:
        info->PeriodStart = info->PeriodEnd - 7.0 * info->Amount;
        break;
    case resMonths:
        info->PeriodStart = rtl::IncMonth(info->PeriodEnd, -info->Amount);
        break;
    default:
        break;
    }
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    PeriodChanged(true);
}

void TfrmGraph::SetPeriodRange(double start, double end)
{
    Graph->BottomAxis().SetMinMax(start, end);
}

// Brings everything that depends on the period up to date after the axis has been set. With notify
// false other graphs are not told, which is how OtherGraphPeriod takes over a period without
// sending it round again.
void TfrmGraph::PeriodChanged(bool notify)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    UpdateSunMarks();
    if (!info)
        return;
    info->PeriodStart = Graph->BottomAxis().Minimum();
    info->PeriodEnd = Graph->BottomAxis().Maximum();
    // The legend's figures follow the shown period at once, from the samples at hand, and again
    // when the period's own data come. A value under the cursor or from a reply belongs to the
    // period before: the cursor takes it anew at the new place, a reply from the period's data.
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        line->LastValueValid = false;
        info->UpdateLineStatistics(line);
    }
    if (grdLegend)
        grdLegend->update();
    // One request per line after the last of a burst of changes.
    if (LegendConnected)
        StartTimer(RequestTimer, RequestDelayMs, true);
    // Once the end lies behind the present there is a later period to go to, and following stops.
    // The timer is only stopped here; StartFollowNow starts it again.
    const bool past = FollowedNow() > info->PeriodEnd;
    btnMoveBigNext->setEnabled(past);
    if (past)
        KillTimer(FollowTimer);
    if (notify && Sync.FormID != 0 && info->Connection)
        NotifyEvent(static_cast<std::uint32_t>(info->Connection->ServerID()), 1, PeriodCode,
                    reinterpret_cast<std::intptr_t>(&Sync));
}

void TfrmGraph::RequestVisibleLines()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info || !isVisible() || !LegendConnected)
        return;
    const double start = Graph->BottomAxis().Minimum();
    const double end = Graph->BottomAxis().Maximum();
    for (int i = 0; i < info->LineCount(); ++i) {
        TGraphItem* line = info->LineAt(i);
        if (!line->Record || !line->Record->Visible || !line->Series)
            continue;
        // The samples of the earlier period go before the new ones are requested, so the series is
        // empty until a reply comes.
        line->Series->Clear();
        info->RequestLineData(line, RequestPoints(), start, end);
    }
}

// Moves the period on, at unchanged length, only when the present has nearly reached its end. For
// a span of 2 hours the step is 15 minutes: nothing happens until the end is less than 3 minutes
// ahead, and then it is set to 15 minutes ahead. Spans up to an hour use a tenth of themselves,
// those of a day or more a full hour.
void TfrmGraph::FollowNowStep()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    const double span = info->PeriodEnd - info->PeriodStart;
    const double step = span <= Hour ? span / 10 : span < 1 ? 15 * Minute : Hour;
    const double now = FollowedNow();
    if (!(step / 5 > info->PeriodEnd - now))
        return;
    info->PeriodEnd = now + step;
    info->PeriodStart = info->PeriodEnd - span;
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    if (span < FollowThreshold) {
        btnMoveNext->setEnabled(false);
        btnMoveBigNext->setEnabled(false);
        StartTimer(FollowTimer, FollowInterval(), false);
    }
    PeriodChanged(true);
}

void TfrmGraph::OtherGraphPeriod(const TGraphSyncRecord& other)
{
    // A graph's own record comes back with the same ViewInfo and is ignored, as are graphs of
    // other forms.
    if (other.FormID != Sync.FormID || !other.ViewInfo || other.ViewInfo == Sync.ViewInfo)
        return;
    SetPeriodRange(other.ViewInfo->PeriodStart, other.ViewInfo->PeriodEnd);
    PeriodChanged(false);
}

void TfrmGraph::OtherGraphCursor(const TGraphSyncRecord& other)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (other.ViewInfo == info)
        return;
    CursorFollowsPointer = false;
    // A time of 0 means the other graph shows no cursor; drawing the column again at CursorX
    // removes it here too.
    if (other.CursorTime == 0) {
        if (CursorX != -1)
            DrawCursorLine(CursorX);
        CursorX = -1;
        return;
    }
    // A time outside this graph's period puts the cursor at the nearer edge. The inner max is
    // there because std::clamp needs an upper bound no smaller than the lower one.
    const double time =
        std::clamp(other.CursorTime, Graph->BottomAxis().Minimum(), std::max(Graph->BottomAxis().Minimum(),
                                                                              Graph->BottomAxis().Maximum()));
    bool placed = false;
    for (int s = 0; s < Graph->SeriesCount(); ++s) {
        chart::TChartSeries* series = Graph->Series(s);
        if (!series->Active)
            continue;
        for (int i = 0; i < info->LineCount(); ++i) {
            TGraphItem* line = info->LineAt(i);
            if (!placed) {
                placed = true;
                const int x = line->Series ? line->Series->CalcXPosValue(time) : series->CalcXPosValue(time);
                // Drawing toggles the column, so drawing it again at an unchanged x would erase
                // the cursor instead of keeping it.
                if (x != CursorX) {
                    if (CursorX != -1)
                        DrawCursorLine(CursorX);
                    DrawCursorLine(x);
                    CursorX = x;
                }
                KeepCursorAxis();
            }
            if (line->RecordID() == static_cast<std::int32_t>(series->Tag)) {
                UpdateLineCursorValue(line, s, series, time);
                break;
            }
        }
    }
}

void TfrmGraph::UpdateSunMarks()
{
    if (!ShowSunrise)
        return;
    const double minimum = Graph->BottomAxis().Minimum();
    const double maximum = Graph->BottomAxis().Maximum();
    const double first = std::trunc(minimum);
    const double last = std::trunc(maximum);
    // At most ten calendar days get marks. From 100.5 to 109.9 the difference is 9 and marks are
    // made; from 100.5 to 110.2 it is 10, and the old marks stay as they are.
    if (last - first > MaxSunDays - 1 || maximum < first)
        return;
    const TVuskClient* session = Connection();
    TSunTimes sun;
    sun.latitude = session ? session->Latitude : TVuskClient::DefaultLatitude;
    sun.longitude = session ? session->Longitude : TVuskClient::DefaultLongitude;
    for (double d = first; d <= maximum; d += 1) {
        const auto k = static_cast<std::size_t>(d - first);
        if (k >= SunMarks.size())
            break;
        sun.date = d;
        CalcSunTimes(sun);
        TSunMark& mark = SunMarks[k];
        mark.SunriseFraction = sun.sunrise;
        mark.SunsetFraction = sun.sunset;
        // For a day without a sunrise the fractions are stored, but the two times keep what they
        // held before. SunriseFraction must therefore be tested before the times are used.
        if (!IsNaN(sun.sunrise)) {
            mark.SunriseTime = UniversalToLocalTime(d + sun.sunrise);
            mark.SunsetTime = UniversalToLocalTime(d + sun.sunset);
        }
    }
}

// ---- navigation ----

void TfrmGraph::StartFollowNow()
{
    btnMoveNext->setEnabled(false);
    btnMoveBigNext->setEnabled(false);
    KillTimer(FollowTimer);
    StartTimer(FollowTimer, FollowInterval(), false);
}

void TfrmGraph::actGraphTodayExecute(bool fromAction)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    ++UpdateCount;
    // The two hours are added in local time, so at 14:00 on the wall clock the period ends at
    // 16:00.
    info->PeriodEnd = LocalToUniversalTime(UniversalToLocalTime(PlaceAtNow()) + 2 * Hour);
    switch (info->Resolution) {
    case resCustom:
    case resDays:
        info->PeriodStart = info->PeriodEnd - info->Amount;
        break;
    case resHours:
        info->PeriodStart = info->PeriodEnd - info->Amount * Hour;
        break;
    case resWeeks:
        info->PeriodStart = info->PeriodEnd - 7.0 * info->Amount;
        break;
    case resMonths:
        info->PeriodStart = rtl::IncMonth(info->PeriodEnd, -info->Amount);
        break;
    default:
        break;
    }
    StartFollowNow();
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    // With fromAction false the axis moves, but no data is requested and no other graph is told.
    if (fromAction)
        PeriodChanged(true);
    --UpdateCount;
}

// Shifts the period by a part of its length, smaller when the amount is 1: one day moves by 4
// hours, several days by a whole one. ViewInfo must not be null, which the callers check.
void TfrmGraph::ShiftPeriod(int direction)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    double startShift = 0;
    double endShift = 0;
    const bool one = info->Amount == 1;
    switch (info->Resolution) {
    case resCustom:
        startShift = endShift = 0.25 * (info->PeriodEnd - info->PeriodStart);
        break;
    case resHours:
        startShift = endShift = one ? 15 * Minute : Hour;
        break;
    case resDays:
        startShift = endShift = one ? 4 * Hour : 1;
        break;
    case resWeeks:
        startShift = endShift = one ? 1 : 7;
        break;
    case resMonths:
        if (one) {
            startShift = endShift = 7;
        } else {
            int year = 0, month = 0, day = 0;
            // The length of the month the start lies in sets the step, in both directions. From a
            // start in January the start moves 31 days and the end 31 days less 0.901 seconds.
            rtl::DecodeDate(info->PeriodStart, year, month, day);
            const int days = rtl::MonthDays(year, month);
            startShift = days;
            endShift = days - 1 + rtl::EncodeTime(23, 59, 59, 99);
        }
        break;
    default:
        break;
    }
    info->PeriodStart += direction * startShift;
    info->PeriodEnd += direction * endShift;
}

// Pulls back a period that reaches too far ahead, keeping its length, and returns true only if it
// did so. The allowed lead is the margin, or a fifth of the span if that is less: with a margin of
// 2 hours, a 5-hour period ends 1 hour after now.
bool TfrmGraph::CapAtNow(double& start, double& end, double margin)
{
    const double now = PlaceAtNow();
    if (!(end > now + margin))
        return false;
    const double span = end - start;
    end = now + (margin * 5 > span ? span / 5 : margin);
    start = end - span;
    return true;
}

void TfrmGraph::MovePeriodBack(bool whole)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    KillTimer(FollowTimer);
    if (whole)
        MoveWholePeriod(-1);
    else
        ShiftPeriod(-1);
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    // Only the single step is enabled here; PeriodChanged enables the big one once the period's
    // end is in the past.
    btnMoveNext->setEnabled(true);
    PeriodChanged(true);
}

void TfrmGraph::MovePeriodNext(bool whole)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    const double margin = info->Resolution == resHours ? 15 * Minute : 2 * Hour;
    if (whole)
        MoveWholePeriod(+1);
    else
        ShiftPeriod(+1);
    // Capped at now, the graph follows the clock again after a whole period, or a step of one day.
    const bool follows = whole || (info->Resolution == resDays && info->Amount == 1);
    // CapAtNow stands first in the condition, because it must limit the period even when following
    // is not to start.
    if (CapAtNow(info->PeriodStart, info->PeriodEnd, margin) && follows)
        StartFollowNow();
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    PeriodChanged(true);
}

void TfrmGraph::actMoveBackExecute()
{
    MovePeriodBack(false);
}

void TfrmGraph::actMoveNextExecute()
{
    MovePeriodNext(false);
}

void TfrmGraph::MoveWholePeriod(int direction)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    const double span = info->PeriodEnd - info->PeriodStart;
    double shift = 0;
    switch (info->Resolution) {
    case resCustom:
        shift = span;
        break;
    case resHours:
        shift = info->Amount * Hour;
        break;
    case resDays:
        shift = info->Amount;
        break;
    case resWeeks:
        shift = 7.0 * info->Amount;
        break;
    case resMonths:
        // The start moves by calendar months first, and the end is worked out from the new start.
        // Two months forward from 1 January give 1 March; March and April add up to 61 days, so
        // the end is 30 April, 23:59:59.099. Both ends are then final, hence the return before the
        // common shift.
        info->PeriodStart = rtl::IncMonth(info->PeriodStart, direction * info->Amount);
        if (direction < 0) {
            info->PeriodEnd = rtl::IncMonth(info->PeriodStart, info->Amount);
        } else {
            // The months that follow the new start, to their last millisecond but 900.
            double running = info->PeriodStart;
            double sum = 0;
            for (int i = 0; i < info->Amount; ++i) {
                int year = 0, month = 0, day = 0;
                rtl::DecodeDate(running, year, month, day);
                const int days = rtl::MonthDays(year, month);
                sum += days;
                running += days;
            }
            info->PeriodEnd = info->PeriodStart + sum - 1 + rtl::EncodeTime(23, 59, 59, 99);
        }
        return;
    default:
        return;
    }
    info->PeriodStart += direction * shift;
    info->PeriodEnd += direction * shift;
}

void TfrmGraph::actMoveBigBackExecute()
{
    MovePeriodBack(true);
}

void TfrmGraph::actMoveBigNextExecute()
{
    MovePeriodNext(true);
}

void TfrmGraph::cboResolutionChange()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (UpdateCount != 0 || !info)
        return;
    static constexpr int kinds[] = {resCustom, resHours, resDays, resWeeks, resMonths};
    // The starting amounts: 2 hours, 7 days, 4 weeks or 2 months. The first entry, or no selection
    // at all, means a custom period.
    static constexpr int amounts[] = {0, 2, 7, 4, 2};
    const int index = cboResolution->currentIndex();
    const bool listed = index >= 1 && index <= 4;
    const int kind = listed ? kinds[index] : resCustom;
    const int amount = listed ? amounts[index] : 0;
    if (kind == info->Resolution && amount == info->Amount)
        return;
    info->Resolution = kind;
    // The raised count keeps udAmountChangingEx from applying the amount by itself, so the period
    // is recalculated once, by the call below.
    ++UpdateCount;
    udAmount->SetPosition(amount);
    --UpdateCount;
    ApplyResolution(false);
}

void TfrmGraph::udAmountChangingEx(bool&, int newValue)
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info || newValue < udAmount->Min || newValue > udAmount->Max || newValue == info->Amount)
        return;
    info->Amount = newValue;
    // The combo box reads the amount through its callback, so it needs a repaint to show the new
    // one.
    cboResolution->update();
    if (UpdateCount == 0)
        ApplyResolution(false);
}

void TfrmGraph::mnuSavePeriodClick()
{
    if (const TGraphViewInfo* info = Sync.ViewInfo)
        RememberedPeriod() = {true, info->PeriodEnd, info->PeriodStart};
}

void TfrmGraph::mnuLoadPeriodClick()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    const TRememberedPeriod& remembered = RememberedPeriod();
    if (!info || !remembered.Set)
        return;
    // Only the two ends are restored; the resolution and the amount stay as they are.
    info->PeriodEnd = remembered.End;
    info->PeriodStart = remembered.Start;
    SetPeriodRange(info->PeriodStart, info->PeriodEnd);
    PeriodChanged(true);
}

void TfrmGraph::CreatePeriodBar(QHBoxLayout* bar)
{
    auto button = [&](QPushButton*& target, const char* name, const QString& text, auto handler) {
        target = new QPushButton(text, pnlGraph);
        target->setObjectName(QLatin1String(name));
        target->setFixedWidth(24);
        QObject::connect(target, &QPushButton::clicked, this, handler);
        bar->addWidget(target);
    };
    button(btnMoveBigBack, "btnMoveBigBack", QStringLiteral("<<"), [this] { actMoveBigBackExecute(); });
    button(btnMoveBack, "btnMoveBack", QStringLiteral("<"), [this] { actMoveBackExecute(); });
    VuskButton1 = new QPushButton(pnlGraph);
    VuskButton1->setObjectName(QStringLiteral("VuskButton1"));
    VuskButton1->setProperty("Tag", 2210);
    QObject::connect(VuskButton1, &QPushButton::clicked, this, [this] { actGraphTodayExecute(); });
    bar->addWidget(VuskButton1);
    button(btnMoveNext, "btnMoveNext", QStringLiteral(">"), [this] { actMoveNextExecute(); });
    button(btnMoveBigNext, "btnMoveBigNext", QStringLiteral(">>"), [this] { actMoveBigNextExecute(); });
    // MovePeriodBack enables the first of these, PeriodChanged the second.
    btnMoveNext->setEnabled(false);
    btnMoveBigNext->setEnabled(false);

    btnDateRange = new QPushButton(pnlGraph);
    btnDateRange->setObjectName(QStringLiteral("btnDateRange"));
    btnDateRange->setProperty("Tag", 2222);
    QObject::connect(btnDateRange, &QPushButton::clicked, this, [this] { btnDateRangeClick(); });
    bar->addWidget(btnDateRange);

    cboResolution = new TResolutionCombo(pnlGraph);
    cboResolution->setObjectName(QStringLiteral("cboResolution"));
    for (int id : {10036, 10057, 10058, 10059, 10060})
        cboResolution->addItem(QString::number(id), id);
    // udAmount is created a few lines further down, so this callback must not run before then
    // unless there is view info.
    cboResolution->Amount = [this] { return Sync.ViewInfo ? Sync.ViewInfo->Amount : udAmount->Position(); };
    bar->addWidget(cboResolution);
    udAmount = new TAmountUpDown(pnlGraph);
    udAmount->setObjectName(QStringLiteral("udAmount"));
    udAmount->OnChangingEx = [this](bool& allow, int value, int) { udAmountChangingEx(allow, value); };
    bar->addWidget(udAmount);
    // Loaded as Days x 1 without applying it.
    ++UpdateCount;
    udAmount->SetPosition(1);
    cboResolution->setCurrentIndex(2);
    --UpdateCount;
    // Connected only after the index has been set, so loading the default does not call the
    // handler.
    QObject::connect(cboResolution, &QComboBox::currentIndexChanged, this, [this] { cboResolutionChange(); });

    for (auto [label, name] : {std::pair{&labSampleDateTime, "labSampleDateTime"}, std::pair{&Label2, "Label2"},
                               std::pair{&labAge, "labAge"}}) {
        *label = new QLabel(pnlGraph);
        (*label)->setObjectName(QLatin1String(name));
        // Texts of the moment: they take the room the bar has left, not more.
        (*label)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        bar->addWidget(*label);
    }
}

void TfrmGraph::TranslateResolutions()
{
    // The names of one hour, day, week and month, in the order of the resolutions after "Custom".
    static constexpr int SingularTextIds[] = {0, 125000, 125001, 125002, 125003};
    for (int i = 0; i < cboResolution->count(); ++i) {
        const int id = cboResolution->itemData(i).toInt();
        cboResolution->setItemText(i, VuskCore ? VuskCore->GetText(id) : QString::number(id));
        // The first entry, and any beyond the table, has no singular name.
        const int singular = i < static_cast<int>(std::size(SingularTextIds)) ? SingularTextIds[i] : 0;
        if (singular != 0 && VuskCore)
            cboResolution->SetSingularText(i, VuskCore->GetText(singular));
    }
    cboResolution->updateGeometry();
    // The text buttons are as wide as their captions.
    for (QPushButton* button : {VuskButton1, btnDateRange})
        button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 14);
}

void TfrmGraph::btnDateRangeClick()
{
    TGraphViewInfo* info = Sync.ViewInfo;
    if (!info)
        return;
    // The focused widget may be destroyed while the dialog is open; the QPointer is then null and
    // the focus is left alone.
    const QPointer<QWidget> focused = QApplication::focusWidget();
    if (CursorX != -1) {
        DrawCursorLine(CursorX);
        CursorX = -1;
    }
    auto* panel = new TPanelSetDateRange(this);
    panel->SetStartDate(UniversalToLocalTime(info->PeriodStart));
    panel->SetEndDate(UniversalToLocalTime(info->PeriodEnd));
    {
        // The block ends the host's life before the panel it shows is deleted.
        TfrmModal host(this, panel, VuskCore ? VuskCore->GetText(1117) : QString(),
                       VuskCore ? VuskCore->GetText(10111) : QString());
        host.FFocusControl = panel->edtStartDate;
        host.setWindowTitle(VuskCore ? VuskCore->GetText(2211) : QString());
        if (ShowDialogModal(host) == TfrmModal::mrOk && panel->DatesChanged) {
            KillTimer(FollowTimer);
            btnMoveNext->setEnabled(true);
            info->PeriodStart = LocalToUniversalTime(panel->StartDate);
            // Takes in the whole last day: an end date of 5 March at midnight becomes 23:59:59.999
            // on that day. The time is added in local time, before the conversion.
            info->PeriodEnd = LocalToUniversalTime(panel->EndDate + rtl::EncodeTime(23, 59, 59, 999));
            SetPeriodRange(info->PeriodStart, info->PeriodEnd);
            PeriodChanged(true);
        }
    }
    delete panel;
    Graph->Invalidate();
    if (focused)
        focused->setFocus();
}
