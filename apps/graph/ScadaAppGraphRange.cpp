// The range window over a darkened picture of the graph: two dates for the time window, or two
// numbers that fix the value axis of one series (kept with the server's settings).
#include "apps/base/AppLookups.h"
#include "apps/graph/AppGraphArea.h"
#include "apps/graph/ScadaAppGraph.h"
#include "apps/graph/ScadaAxisDateTime.h"
#include "apps/graph/ScadaSerie.h"
#include "controls/BrakvelCalendar.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridVariants.h"
#include "foundation/TimeUtils.h"
#include "platform/rtl/FloatFormat.h"

#include <QPainter>

#include <cmath>

namespace {

constexpr QRgb Darkening = qRgba(0, 0, 0, 100);

// Captions of the two modes: the window's, the first and the second input's.
struct RangeTexts {
    std::int32_t window, first, second;
};
constexpr RangeTexts DateTexts{2211, 2207, 2208};
constexpr RangeTexts ValueTexts{3664, 10397, 10398};

QString ValueText(double v) { return rtl::FloatToStr(v); }

// The typed number, or `current` when the text is not one or still shows it (its text need not
// read back as the very same number).
double TypedValue(const QString& text, double current)
{
    double v = 0;
    if (text == ValueText(current) || !rtl::TryStrToFloat(text.trimmed(), v))
        return current;
    return v;
}

} // namespace

void TScadaAppGraph::TakeSnapshot(bool dark)
{
    Snapshot = QImage(std::max(GetWidth(), 1), std::max(GetHeight(), 1), QImage::Format_ARGB32_Premultiplied);
    Snapshot.fill(Qt::white);
    QPainter g(&Snapshot);
    // Drawn anew as it shows: a control with child controls (the graph, its legend) keeps no
    // picture of its own to compose from.
    const rtl::TRect r = GetRectInControl();
    g.translate(-r.Left, -r.Top);
    PaintTo(g, ui::Region(QRect(r.Left, r.Top, GetWidth(), GetHeight())));
    g.resetTransform();
    if (dark)
        g.fillRect(Snapshot.rect(), QColor::fromRgba(Darkening));
}

void TScadaAppGraph::ShowRangeWindow()
{
    TakeSnapshot(true);
    Overlay->SetImage(&Snapshot);
    Overlay->SetVisible(true);
    RangeWindow->SetVisible(true);
    RangeWindow->SetFocus();
    Content->SetVisible(false);
    Invalidate();
}

void TScadaAppGraph::OpenDateRangeWindow(rtl::TObject*)
{
    StartCalendar->SetDate(TimeAxis->WindowStart);
    EndCalendar->SetDate(TimeAxis->WindowEnd);
    StartCalendar->SetVisible(true);
    EndCalendar->SetVisible(true);
    StartValue->SetVisible(false);
    EndValue->SetVisible(false);
    RangeWindow->Caption = Text(DateTexts.window);
    StartCaption->SetCaption(Text(DateTexts.first));
    EndCaption->SetCaption(Text(DateTexts.second));
    ShowRangeWindow();
}

void TScadaAppGraph::SelectRangeClick()
{
    StartCalendar->SetVisible(false);
    EndCalendar->SetVisible(false);
    StartValue->SetVisible(true);
    EndValue->SetVisible(true);
    const TScadaSerie* s = MenuSerie();
    if (!s || !s->Axis)
        return;
    RangeWindow->Caption = Text(ValueTexts.window);
    StartCaption->SetCaption(Text(ValueTexts.first));
    EndCaption->SetCaption(Text(ValueTexts.second));
    StartValue->SetCaption(ValueText(s->Axis->DataMin));
    EndValue->SetCaption(ValueText(s->Axis->DataMax));
    ShowRangeWindow();
}

void TScadaAppGraph::RangeCalendarChanged(rtl::TObject* sender)
{
    // The start date is never after the end date: the other calendar follows.
    if (sender == StartCalendar && StartCalendar->Date > EndCalendar->Date)
        EndCalendar->SetDate(StartCalendar->Date);
    else if (sender == EndCalendar && StartCalendar->Date > EndCalendar->Date)
        StartCalendar->SetDate(EndCalendar->Date);
}

void TScadaAppGraph::RangeValueEdited(rtl::TObject* sender)
{
    if (sender != StartValue)
        return;
    EndValue->SetFocus();
    EndValue->BeginEdit();
}

void TScadaAppGraph::RangeOkClick(rtl::TObject*)
{
    if (IsShowing(StartCalendar))
        ApplyDateRange();
    else
        ApplyValueRange();
    CloseRangeWindow();
}

void TScadaAppGraph::ApplyDateRange()
{
    const double startDate = std::floor(StartCalendar->Date);
    const double endDate = std::floor(EndCalendar->Date);
    if (endDate < startDate)
        return;
    // Local midnight to local midnight, also over a day of 23 or 25 hours.
    SetTimeWindow(LocalToUniversalTime(endDate + 1), LocalToUniversalTime(startDate));
    RequestAllSeries();
}

void TScadaAppGraph::ApplyValueRange()
{
    TScadaSerie* s = MenuSerie();
    if (!s || !s->Axis)
        return;
    TScadaAxis& a = *s->Axis;
    const double low = TypedValue(StartValue->Caption, a.DataMin);
    const double high = TypedValue(EndValue->Caption, a.DataMax);
    if (!(high > low) || (low == a.DataMin && high == a.DataMax))
        return;
    const QString prefix = RangeKeyPrefix(a.RangeKeyIndex);
    SetSettingNumber(App, session, SettingsObject, low, prefix + QStringLiteral("Fr"));
    SetSettingNumber(App, session, SettingsObject, high, prefix + QStringLiteral("To"));
    a.ManualRange = 0;
    s->SetValueRange(high, low);
    a.ManualRange = 1;
}

void TScadaAppGraph::CloseRangeWindow(rtl::TObject*)
{
    Overlay->SetVisible(false);
    RangeWindow->SetVisible(false);
    StartCalendar->CloseDropDown();
    EndCalendar->CloseDropDown();
    StartValue->EndEdit(false);
    EndValue->EndEdit(false);
    Content->SetVisible(true);
    Invalidate();
}
