// The printed alarm list: a header band with the column captions and an 8 mm band per alarm with
// its glyph, code, terminal, start and duration, and message.
#include "apps/alarms/FrameAlarms.h"

#include "app/core/PrintEngine.h"
#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmPrintPage.h"
#include "client/ClientAlarmsEx.h"
#include "client/VuskClient.h"
#include "controls/VuskColumn.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/Canvas.h"

#include <QPainter>

int TFrameAlarms::GetLevelGlyphX(const TAlarmExItem* alarm)
{
    return std::max(StateGlyphX(alarm), 0);
}

void TFrameAlarms::PreparePrint()
{
    IPrintEngine* engine = VuskPrinter();
    if (!engine)
        return;
    engine->CoverPage = false;
    QString caption = CoreText(1119);
    if (const qsizetype at = caption.indexOf(QStringLiteral("%s1")); at >= 0)
        caption.replace(at, 3, client ? client->GetServerInfo().ServerName : QString());
    engine->Title = caption;
    engine->SubTitle = rtl::FormatDateTime(QStringLiteral("ddddd t"), rtl::Now());
}

void TFrameAlarms::PrintPage(int page, QPainter& painter)
{
    ui::TCanvas canvas(painter);
    TAlarmPrintPage sheet(canvas);
    const rtl::TRect& c = sheet.Content();
    const int L = c.Left;
    const int R = c.Right;
    const bool terminal = terminalColumn && terminalColumn->Visible();
    const auto caption = [&](int id) {
        TVuskColumn* column = FindColumnById(id);
        return column ? column->Caption() : QString();
    };
    const auto text = [&](int id, TAlarmExItem* alarm) {
        QString value;
        DoGetBoundText(FindColumnById(id), alarm, value);
        return value;
    };
    sheet.BeginHeader();
    const int headerBottom = c.Top + TAlarmPrintPage::HeaderHeight;
    sheet.Line(caption(ColCode), L + 60, L + 160, c.Top, headerBottom, PrintRight);
    int X = L + 180;
    if (terminal) {
        sheet.Line(caption(ColTerminal), L + 180, L + 430, c.Top, headerBottom, PrintLeft);
        X = L + 450;
    }
    sheet.Line(caption(ColSince) + QStringLiteral(" / ") + caption(ColDuration), X, X + 300, c.Top, headerBottom, PrintLeft);
    sheet.Line(caption(ColMessage), X + 320, R, c.Top, headerBottom, PrintLeft);

    sheet.BeginRows();
    sheet.PrintBands(page, rows.Count(), [&](int i, int top, int bottom) {
        TAlarmExItem* alarm = RowAlarm(i);
        if (const int x = GetLevelGlyphX(alarm))
            sheet.Glyph(alarmGlyphs, x, alarm->HasFlag(TAlarmItem::FlagFirstFormReset), L, top + 10);
        sheet.Line(text(ColCode, alarm), L + 60, L + 160, top, bottom, PrintRight);
        if (terminal)
            sheet.Line(text(ColTerminal, alarm), L + 180, L + 430, top, bottom, PrintLeft);
        sheet.Line(text(ColSince, alarm), X, X + 300, top + 5, top + 40, PrintRight);
        // The duration also while the list shows its Till column.
        sheet.Line(text(ColDuration, alarm), X, X + 300, top + 40, bottom - 5, PrintRight);
        sheet.Line(text(ColMessage, alarm), X + 320, R, top, bottom, PrintLeft | ui::DT_END_ELLIPSIS);
    });
}
