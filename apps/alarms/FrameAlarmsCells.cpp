// How the alarm list draws its rows, where its cell buttons lie, what they do, and the diagnostic
// hint with an alarm's internal numbers.
#include "apps/alarms/FrameAlarms.h"

#include "app/core/PopupMessages.h"
#include "app/core/VuskCore.h"
#include "apps/alarms/AlarmCodes.h"
#include "apps/alarms/AlarmListTexts.h"
#include "client/BaseDeviceData.h"
#include "client/ClientAlarmsEx.h"
#include "client/ExBaseDevice.h"
#include "client/ImplScadaGroupItem.h"
#include "client/TerminalsList.h"
#include "client/VuskClient.h"
#include "gfx/GdiText.h"
#include "gfx/PngImages.h"
#include "gfx/ResourceImages.h"
#include "localdb/DefAlarm.h"
#include "localdb/DefApplication.h"

#include <QPainter>

#include <algorithm>

namespace {

// Paints the cells of the alarm rows and turns mouse positions and clicks on them into commands.
// DoBoundDrawCell picks the drawing by column and leaves the message column to MessageCell, while
// RegisterCellButton works out the button places again for a mouse position, so a change to the
// geometry has to be made on both sides. Both also use the status widths in AlarmListTexts, which
// are measured during drawing. DoBtnClick then looks up the alarm noted at the press, makes it the
// current one and runs the command for the button kind.
constexpr int DiagnosticLevel = 50;
constexpr int ConfirmLevel = 10;
// The LastResult that StatusIndex reports as possibly failed (4); other nonzero results count as
// failed (3).
constexpr std::int32_t TimeoutResult = 80;

bool Has(const TAlarmExItem* alarm, int member)
{
    return alarm->HasFlag(member);
}

bool Resettable(const TAlarmExItem* alarm)
{
    return Has(alarm, TAlarmItem::FlagResettable) || Has(alarm, TAlarmItem::FlagActiveReset);
}

// The button sits in the middle of its cell: a column widened to its head ("Acties") keeps it
// under the head, as a 28-pixel column did.
rtl::TRect ButtonRect(const rtl::TRect& cell)
{
    // A 28-pixel cell gives (28 - 24) / 2 = 2 and a 60-pixel cell gives 18; narrower cells stay at
    // 2.
    const int left = cell.Left + std::max(2, (cell.Right - cell.Left - 24) / 2);
    return {left, cell.Top + 3, left + 24, cell.Top + 27};
}

// Lies 2 pixels inside ButtonRect on each side, which leaves 20 by 20 pixels for the glyph.
rtl::TRect GlyphRect(const rtl::TRect& cell)
{
    const rtl::TRect button = ButtonRect(cell);
    return {button.Left + 2, cell.Top + 5, button.Left + 22, cell.Top + 25};
}

} // namespace

// The order of the tests is the priority. A pending alarm shows 1 even when an earlier command
// left a result behind, and a cleared one shows 2 whatever its last result was. With neither set,
// LastResult 80 gives 4, another nonzero result gives 3, and only then does the new flag count.
int TFrameAlarms::StatusIndex(const TAlarmExItem* alarm)
{
    if (alarm->Pending)
        return 1;
    if (Has(alarm, TAlarmItem::FlagCleared))
        return 2;
    if (alarm->LastResult == TimeoutResult)
        return 4;
    if (alarm->LastResult != 0)
        return 3;
    if (Has(alarm, TAlarmItem::FlagNew))
        return 0;
    return -1;
}

int TFrameAlarms::StateGlyphX(const TAlarmExItem* alarm)
{
    switch (alarm->Level) {
    case 0:
    case 1: return 120;
    case 3:
    case 5: return 100;
    case 4: return 40;
    case 6:
    // Only these levels look at the state as well: level 6 in StateOldReset gives 120, in
    // StateOldAcknowledged 100, and in other states 80.
    case 7:
        if (alarm->State == TAlarmItem::StateOldAcknowledged)
            return 100;
        if (alarm->State == TAlarmItem::StateOldReset)
            return 120;
        return 80;
    case 8: return 380;
    default: return -1;
    }
}

// A missing session, terminal list, list entry or device record counts as offline, so callers need
// no null checks of their own.
bool TFrameAlarms::TerminalOnline(const TAlarmExItem* alarm) const
{
    if (!client || !client->Terminals)
        return false;
    TExTerminalDevice* entry = client->Terminals->FindByID(alarm->TerminalID);
    const TBaseDeviceData* data = entry ? entry->GetData() : nullptr;
    return data && data->Online;
}

int TFrameAlarms::MessageGroupWidth(const TAlarmExItem* alarm, const ui::TCanvas* canvas) const
{
    if (!alarm->Group)
        return 0;
    // The hit test has no canvas, so the font is derived from the flags by the rule
    // DoBoundDrawCell uses: bold for an acknowledge alarm unless it is cleared. If the two rules
    // differed, the group button would react beside the place where it is drawn.
    const bool bold = canvas ? (canvas->Font.Style & ui::fsBold) != 0 : Has(alarm, TAlarmItem::FlagAcknowledge) &&
                                                                             !Has(alarm, TAlarmItem::FlagCleared);
    return MeasureTextWidth(alarm->Group->GetCaption(), bold);
}

void TFrameAlarms::DoBoundDrawCell(TVuskColumn* column, void* ptr, ui::TCanvas& canvas, rtl::TRect& rect,
                                   TVuskGridDrawState, bool& defaultDraw)
{
    TAlarmListTexts& texts = AlarmListTexts();
    texts.RebuildWhenLanguageChanged();
    // A first width of 0 means nothing has been measured yet. Measuring comes before the row's
    // bold or strikeout is set below, because MessageCell draws these labels with style 0.
    if (texts.StatusWidths[0] == 0)
        for (std::size_t i = 0; i < texts.StatusTexts.size(); ++i)
            texts.StatusWidths[i] = canvas.TextWidth(texts.StatusTexts[i]);
    // The pointer goes back to rtl::TObject before the downcast, because a cast straight from
    // void* would not adjust the address if that base did not start the object.
    auto* alarm = static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(ptr));
    if (!alarm || !column)
        return;
    // Cleared wins over acknowledge, so an alarm with both flags is struck out and not bold.
    if (Has(alarm, TAlarmItem::FlagCleared))
        canvas.Font.Style = ui::fsStrikeOut;
    else if (Has(alarm, TAlarmItem::FlagAcknowledge))
        canvas.Font.Style = ui::fsBold;
    QPainter& painter = canvas.Painter();

    switch (column->ColumnID) {
    case ColGlyph: {
        const int x = StateGlyphX(alarm);
        if (x < 0)
            return;
        const rtl::TRect glyph{rect.Left + 2, rect.Top + 5, rect.Left + 22, rect.Top + 25};
        DrawPngImage(alarmGlyphs, x, 0, painter, glyph, 255);
        // The marker is painted over the state glyph and only one is drawn; state 3, which ticks
        // the suspend item in the menu, hides the first-form mark.
        if (alarm->State == 3)
            DrawPngImage(alarmGlyphs, 200, 0, painter, glyph, 255);
        else if (Has(alarm, TAlarmItem::FlagFirstFormReset))
            DrawPngImage(alarmGlyphs, 360, 0, painter, glyph, 255);
        return;
    }
    case ColMessage:
        MessageCell(alarm, canvas, rect, defaultDraw);
        return;
    case ColRead: {
        defaultDraw = false;
        rtl::TRect button = ButtonRect(rect);
        if (Has(alarm, TAlarmItem::FlagUnacknowledged)) {
            // While a command is pending the button frame is left out and the glyph is drawn with
            // 128 instead of 255.
            if (!alarm->Pending)
                DrawCellButton(button);
            DrawPngImage(alarmGlyphs, 320, 0, painter, GlyphRect(rect), alarm->Pending ? 128 : 255);
        } else {
            DrawPngImage(alarmGlyphs, 340, 0, painter, GlyphRect(rect), 255);
        }
        return;
    }
    case ColActions: {
        defaultDraw = false;
        // defaultDraw is already off here, so a row without an available reset does not fall back
        // to default cell text.
        if (!Connected() || !TerminalOnline(alarm) || !Resettable(alarm))
            return;
        rtl::TRect button = ButtonRect(rect);
        if (!alarm->Pending)
            DrawCellButton(button);
        DrawPngImage(alarmGlyphs, 180, 0, painter, GlyphRect(rect), alarm->Pending ? 128 : 255);
        return;
    }
    default:
        return;
    }
}

// The rect parameter is also a result: the group takes space from its left, the status and the
// memo button from its right, and what remains is for the alarm text. The copy in cell keeps the
// full bounds, from which the fixed parts are placed.
void TFrameAlarms::MessageCell(TAlarmExItem* alarm, ui::TCanvas& canvas, rtl::TRect& rect, bool& defaultDraw)
{
    TAlarmListTexts& texts = AlarmListTexts();
    QPainter& painter = canvas.Painter();
    const rtl::TRect cell = rect;
    if (alarm->Group) {
        rtl::TRect captionRect = cell;
        canvas.DrawText(alarm->Group->GetCaption(), captionRect, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
        // With cell.Left 100 and a caption 50 pixels wide, the button spans 150 to 168, rect.Left
        // becomes 166 and the text below starts 3 pixels further, at 169.
        const int w = MessageGroupWidth(alarm, &canvas);
        rtl::TRect button{cell.Left + w, cell.Top + 3, cell.Left + w + 18, cell.Top + 29};
        DrawCellButton(button);
        if (const QImage* arrow = GetResourceImage(QStringLiteral("TREEVIEW_ARROW"), 20, 20))
            painter.drawImage(QRect(cell.Left + w + 3, cell.Top + 1, 21, 20), *arrow);
        rect.Left = cell.Left + w + 16;
    }
    if (const int status = StatusIndex(alarm); status >= 0) {
        // The label must not inherit the row's bold or strikeout; the saved style is put back
        // afterwards for the alarm text.
        const unsigned style = canvas.Font.Style;
        canvas.Font.Style = 0;
        canvas.Pen.Color = SeparatorColor;
        // For a right edge of 400 and a text width of 60 the separator stands at 308, and the
        // alarm text has to end before it.
        const int x = cell.Right - 32 - texts.StatusWidths[static_cast<std::size_t>(status)];
        canvas.MoveTo(x, cell.Top);
        canvas.LineTo(x, cell.Bottom);
        rtl::TRect label{x, cell.Top, cell.Right, cell.Bottom};
        canvas.DrawText(texts.StatusTexts[static_cast<std::size_t>(status)], label,
                        ui::DT_CENTER | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
        if (status == 3 || status == 4) {
            rtl::TRect button{cell.Right - 26, cell.Top + 5, cell.Right - 6, cell.Top + 25};
            DrawCellButton(button);
            DrawPngImage(alarmGlyphs, 120, 20, painter,
                         {button.Left + 2, button.Top + 2, button.Right - 2, button.Bottom - 2}, 255);
        }
        rect.Right = x;
        canvas.Font.Style = style;
    }
    const TDefAlarm* definition = alarm->Definition();
    if (definition && !definition->MemoText.isEmpty())
        if (const QImage* dots = GetResourceImage(QStringLiteral("GLYPH_THREEDOTS"), 14, 14)) {
            const rtl::TRect line{rect.Left + 3, cell.Top + 2, rect.Right - 3, cell.Top + 16};
            // The right edge is rect.Right - 3. In the example with the separator at 308 that is
            // 305, the same value RegisterCellButton gets from 400 - 35 - 60.
            rtl::TRect button{line.Right - 20, line.Top + 3, line.Right, line.Top + 23};
            DrawCellButton(button);
            painter.drawImage(QRect(button.Left + 2, button.Top + 2, button.Width() - 4, button.Height() - 4), *dots);
            // The button and its margin take 23 pixels, so 24 plus the text's own margin of 3
            // leaves a gap of 4 before it.
            rect.Right -= 24;
        }
    // Without an address in the low byte there is no second line; defaultDraw stays as it came in,
    // with rect already narrowed.
    if ((alarm->Address & 0xFF) == 0xFF)
        return;
    defaultDraw = false;
    rtl::TRect line{rect.Left + 3, cell.Top + 2, rect.Right - 3, cell.Top + 16};
    rtl::TRect first = line;
    canvas.DrawText(alarm->AlarmText, first, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
    line.Top += 14;
    line.Bottom += 14;
    if (const QImage* board = GetResourceImage(QStringLiteral("TREEVIEW_BOARD"), 20, 20))
        painter.drawImage(QRect(line.Left, line.Top - 1, 20, 16), *board);
    QString address = texts.AddressPrefix + QString::number(alarm->Address & 0xFF);
    // The low byte comes first and the part above it follows a dot, unless that part is 0xFF:
    // 0x0305 shows as 5.3 and 0xFF05 as 5.
    if ((alarm->Address >> 8) != 0xFF)
        address += QLatin1Char('.') + QString::number(alarm->Address >> 8);
    rtl::TRect second{line.Left + 23, line.Top, line.Right, line.Bottom};
    canvas.DrawText(address, second, ui::DT_LEFT | ui::DT_VCENTER | ui::DT_SINGLELINE | ui::DT_NOPREFIX);
}

void TFrameAlarms::MouseMove(ui::TShiftState shift, int x, int y)
{
    if (!RegisterCellButton(x, y))
        HideCellHint();
    TVuskDrawGrid::MouseMove(shift, x, y);
    DetailHint();
}

bool TFrameAlarms::RegisterCellButton(int x, int y)
{
    const ui::TGridCoord cell = MouseCoord(x, y);
    auto* alarm = static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(GetRowObject(cell.Y)));
    TVuskColumn* column = cell.X >= 0 ? GetGridColumn(cell.X) : nullptr;
    bool shown = false;
    if (alarm && column) {
        const rtl::TRect r = CellRect(cell.X, cell.Y);
        const TAlarmListTexts& texts = AlarmListTexts();
        // The first hit wins: once shown is set, later offers are skipped, so the order of the
        // calls decides where button areas overlap.
        const auto offer = [&](const rtl::TRect& button, int kind, const QString& hint) {
            if (!shown && ShowCellHint(x, y, button, kind, hint))
                shown = true;
        };
        switch (column->ColumnID) {
        case ColActions:
            if (!alarm->Pending && Resettable(alarm))
                offer(ButtonRect(r), ButtonReset, texts.ResetHint);
            break;
        case ColRead:
            // In state 2 an alarm of level 6 can be confirmed and one of level 5 cannot, and not
            // while a command is pending. StateOldActive qualifies at any level.
            if (Connected() && client && client->GetSessionLevel() >= ConfirmLevel && TerminalOnline(alarm) &&
                ((!alarm->Pending && alarm->State == 2 && alarm->Level > 5) || alarm->State == TAlarmItem::StateOldActive))
                offer(ButtonRect(r), ButtonConfirm, texts.ConfirmHint);
            break;
        case ColMessage: {
            if (alarm->LastResult != 0)
                offer({r.Right - 26, r.Top + 5, r.Right - 6, r.Top + 25}, ButtonFailure, QString());
            if (alarm->Group) {
                const int w = MessageGroupWidth(alarm, nullptr);
                offer({r.Left + w, r.Top + 3, r.Left + w + 18, r.Top + 29}, ButtonGroup, QString());
            }
            const TDefAlarm* definition = alarm->Definition();
            if (!shown && definition && !definition->MemoText.isEmpty()) {
                const int status = StatusIndex(alarm);
                // Repeats the narrowing done in MessageCell: 3 pixels of margin alone, or 32 for
                // the status area plus that margin and the label width.
                const int right = status < 0 ? r.Right - 3
                                             : r.Right - 35 - texts.StatusWidths[static_cast<std::size_t>(status)];
                offer({right - 20, r.Top + 5, right, r.Top + 25}, ButtonMemo, QString());
            }
            break;
        }
        default:
            break;
        }
    }
    return shown;
}

void TFrameAlarms::DoBtnClick(void* ptr, int hitAction)
{
    // The button acts on the alarm the operator pressed on, not on the one the row holds now.
    TAlarmExItem* alarm = ptr && pressedAlarmID ? RowAlarmByID(*pressedAlarmID) : nullptr;
    // One press serves one click; a further click needs a new press that notes an alarm again.
    pressedAlarmID.reset();
    if (!alarm) {
        // The row changed under the operator's eyes (rebuilt, sorted, an alarm moved in): say why the click did nothing.
        if (ptr && pressedRowChanging)
            ShowPopupMessage(CoreText(TAlarmListTexts::RowChangedTextID), 1);
        pressedRowChanging = false;
        return;
    }
    pressedRowChanging = false;
    // The commands below take no alarm but work on currentAlarm, so it has to be set before the
    // switch.
    SetCurrentAlarm(alarm);
    switch (hitAction) {
    case ButtonReset: RemoveOrResetClick(); break;
    case ButtonConfirm:
        if (SessionReady())
            ConfirmCurrentAlarm();
        break;
    case ButtonGroup:
        if (alarm->Group)
            ShowScadaGroupClick();
        break;
    case ButtonMemo:
        // OnShowAlarmInfo is tested too, because calling an empty std::function throws.
        if (const TDefAlarm* definition = alarm->Definition();
            definition && !definition->MemoText.isEmpty() && OnShowAlarmInfo)
            OnShowAlarmInfo(definition);
        break;
    default:
        break;
    }
}

void TFrameAlarms::DetailHint()
{
    // The parent is told of the movement before the level test, so this happens for viewers of
    // every level.
    if (QWidget* parent = parentWidget())
        SendFormMessage(parent, WM_FRAME_MOUSE_MOVE, reinterpret_cast<sys::WParam>(this), 0);
    if (ViewerUserLevel() < DiagnosticLevel)
        return;
    // No coordinates are passed in, so the pointer position is read again and mapped to the
    // viewport, which MouseCoord works in.
    const QPoint at = viewport()->mapFromGlobal(QCursor::pos());
    auto* alarm = static_cast<TAlarmExItem*>(static_cast<rtl::TObject*>(GetRowObject(MouseCoord(at.x(), at.y()).Y)));
    if (!alarm)
        return;
    QString lines;
    const auto line = [&](const QString& text) { lines += text + QLatin1Char('\n'); };
    line(QStringLiteral("AlarmID = %1").arg(alarm->AlarmID()));
    line(QStringLiteral("PosID   = %1").arg(alarm->PosID));
    line(QStringLiteral("Alarm Code, Class = %1, %2").arg(alarm->AlarmCode).arg(alarm->Class));
    line(QStringLiteral("Info    = %1").arg(alarm->Info));
    line(QStringLiteral("State   = %1").arg(alarm->State));
    line(QStringLiteral("Level   = %1").arg(alarm->Level));
    line(QStringLiteral("ParListID = ") + IOAddressToText(alarm->ParListID));
    line(QStringLiteral("ScadaGroupID = %1").arg(alarm->ScadaGroupID));
    line(QStringLiteral("TerminalID = %1").arg(alarm->TerminalID));
    line(QStringLiteral("Address = %1").arg(alarm->Address));
    line(QStringLiteral("ApplicationType = %1").arg(alarm->DeviceType));
    if (alarm->Application)
        line(QStringLiteral("App.AT = %1").arg(alarm->Application->AT));
    SetHintText(lines);
}
