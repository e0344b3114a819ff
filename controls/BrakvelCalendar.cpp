/*
 * Keeps one date and shows it as editable text beside a button that opens a month calendar. Text
 * typed into the label comes back through its change event, is expanded and parsed, and goes to
 * SetDate, which updates the label, hides and synchronises the drop-down and then tells the
 * listener. Mouse moves record the part under the pointer in HitPart, and presses, clicks and
 * painting go by that record instead of testing the position again. The drop-down is made lazily
 * and calls SetDate in turn when a day is picked there.
 */
#include "controls/BrakvelCalendar.h"

#include "controls/BrakvelCalendarSelector.h"
#include "controls/BrakvelLabel.h"
#include "foundation/TimeUtils.h"
#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiImages.h"
#include "gfx/GdiUtils.h"
#include "gfx/InputRouting.h"
#include "gfx/ResourceImages.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/QtRect.h"
#include "platform/sys/TickCount.h"
#include "platform/ui/KeyCodes.h"

#include <QPainter>
#include <QPainterPath>

#include <typeinfo>

namespace bkv::controls {

using namespace BrakvelControls;

namespace {

constexpr rtl::TColor FramePen = 0xBC9EA3;
constexpr rtl::TColor HotButton = 0x637277;
constexpr rtl::TColor GlyphKey = 0x800080;
constexpr std::uint32_t ToggleDelay = 100; // ms: a press on the drop-down this recent keeps it as it is

} // namespace

// With '-' as separator, "123" becomes "12-3", "2512" becomes "25-12" and "251222" becomes
// "25-12-22". Text of another length, or not ending in a digit, comes back unchanged and is left
// to the date parser.
QString ExpandDateDigits(const QString& text, QChar separator)
{
    const int n = static_cast<int>(text.size());
    // One-based position of the first separator, so 0 means there is none.
    const int p = static_cast<int>(text.indexOf(separator)) + 1;
    const bool second = p > 0 && p < n && text.mid(p, 99).contains(separator);
    const bool digitLast = n > 0 && text.back() >= u'0' && text.back() <= u'9';
    if (!digitLast || !((p == 0 && (n == 3 || n == 4)) || (n == 6 && !second)))
        return text;
    const QString sep(separator);
    if (n == 3)
        return text.left(2) + sep + text.mid(2, 1);
    if (n == 4)
        return text.left(2) + sep + text.mid(2, 2);
    return text.left(2) + sep + text.mid(2, 2) + sep + text.mid(4, 2);
}

TBrakvelCalendar::TBrakvelCalendar(TBox* owner) : TBrakvelControl(owner)
{
    Options.Include(coTransparent);
    EditLabel = new TBrakvelLabel(this);
    // The field itself hears the mouse over its text: a press there starts the edit.
    EditLabel->Options.Exclude(coEnabled);
    EditLabel->Editable = true;
    EditLabel->PassKeysToOwner = true;
    EditLabel->OnChange = rtl::TNotifyEvent(this, &TBrakvelCalendar::TextEdited);
    EditLabel->SetLineAlignment(1);
    OnEnter = rtl::TNotifyEvent(this, &TBrakvelCalendar::Activated);
    OnExit = rtl::TNotifyEvent(this, &TBrakvelCalendar::Deactivated);
    SetWidth(100);
    SetHeight(27);
    // Date starts at 0, so this call also fills the label. OnChange is still empty here, so nobody
    // is notified during construction.
    SetDate(rtl::Now());
    CalcLayout();
    KindCode = 25;
}

TBrakvelCalendar::~TBrakvelCalendar()
{
    // Cleared first, so that losing the focus during destruction cannot call Deactivated.
    OnExit = {};
    // The drop-down lies under the host's root, not under the field, and points back at it.
    if (DropDown) {
        // The selector's destructor sets its owner's DropDown to null. Without the back pointer it
        // leaves this half-destroyed field alone.
        DropDown->OwnerCalendar = nullptr;
        delete DropDown;
    }
}

bool TBrakvelCalendar::startsEditOnFocus() const
{
    // True for exactly this class; a derived class gets false unless it overrides the method.
    return typeid(*this) == typeid(TBrakvelCalendar);
}

// ---- value ----

void TBrakvelCalendar::SetDate(rtl::TDateTime date)
{
    if (date != Date) {
        Date = date;
        EditLabel->SetCaption(rtl::DateToStr(Date));
    }
    // Runs for an unchanged date too, so picking the day that is already selected still closes the
    // drop-down.
    if (DropDown) {
        DropDown->SetVisible(false);
        DropDown->SetDate(Date);
    }
    if (!OnChange.IsEmpty())
        OnChange(this);
}

void TBrakvelCalendar::TextEdited(rtl::TObject*)
{
    const QString typed = EditLabel->Caption;
    const QString text = ExpandDateDigits(typed, rtl::ThreadFormatSettings().DateSeparator);
    rtl::TDateTime d = 0;
    if (rtl::TryStrToDate(text, d)) {
        SetDate(d);
    } else if (typed.startsWith(QStringLiteral("31")) &&
               rtl::TryStrToDate(QStringLiteral("01") + typed.mid(2, 12), d)) {
        // A 31st in a shorter month is that month's last day.
        int year = 0, month = 0, day = 0;
        // "31-2-2023" does not parse, but with the day replaced "01-2-2023" does, in a day-first
        // format; the result is 28-2-2023.
        rtl::DecodeDate(d, year, month, day);
        SetDate(rtl::EncodeDate(year, month, DaysInMonthOf(year, month)));
    }
    // Text that could not be read is replaced by the date still held, without OnChange; readable
    // text ends up in the standard notation.
    EditLabel->SetCaption(rtl::DateToStr(Date));
}

// ---- editing and the drop-down ----

void TBrakvelCalendar::BeginEdit()
{
    EditLabel->BeginEdit();
}

void TBrakvelCalendar::Activated(rtl::TObject*)
{
    EditLabel->BeginEdit();
}

void TBrakvelCalendar::Deactivated(rtl::TObject*)
{
    EditLabel->Deactivated();
}

bool TBrakvelCalendar::DropDownShowing() const
{
    return DropDown && IsShowing(DropDown);
}

void TBrakvelCalendar::HideDropDown()
{
    if (DropDown)
        DropDown->SetVisible(false);
}

void TBrakvelCalendar::CloseDropDown()
{
    // The edit ends first, since its text may still set the date. The explicit hide covers the
    // case where no new date came out of it.
    EditLabel->EndEdit(true);
    HideDropDown();
}

void TBrakvelCalendar::SetFont(const QFont& font)
{
    EditLabel->SetFont(font);
    Invalidate();
}

void TBrakvelCalendar::SetTodayCaption(const QString& text)
{
    TodayCaption = text;
}

void TBrakvelCalendar::SetShown(bool shown)
{
    // The drop-down is a child of the host's root control, so hiding the field would not hide it.
    if (!shown)
        CloseDropDown();
    SetVisible(shown);
}

void TBrakvelCalendar::Notify(int kind)
{
    if (kind == 5)
        CloseDropDown();
    TBrakvelControl::Notify(kind);
}

void TBrakvelCalendar::MakeDropDown()
{
    TBrakvelUIHost* host = GetUIHost();
    // Without a host DropDown stays null, and the next click on the button tries again.
    if (!host || !host->RootControl)
        return;
    DropDown = new TBrakvelCalendarSelector(host->RootControl);
    DropDown->SetShowTodayButton(ShowTodayButton);
    DropDown->SetShowWeekNumbers(ShowWeekNumbers);
    DropDown->SetTodayCaption(TodayCaption);
    rtl::TRect r;
    GetHostRect(this, r);
    // The selector's ButtonExemptRect relies on these two offsets of 20 to find the field's
    // button. A field at (200, 100) gets its drop-down at (180, 120).
    DropDown->SetTop(r.Top + 20);
    DropDown->SetLeft(r.Left - 20);
    DropDown->OwnerCalendar = this;
    DropDown->ShownInCell = ShownInCell;
}

void TBrakvelCalendar::Click()
{
    if (HitPart != ButtonPart)
        return;
    if (!DropDown)
        MakeDropDown();
    else if (sys::GetTickCount() - DropDown->DownTime > ToggleDelay)
        DropDown->SetVisible(!IsShowing(DropDown));
    if (DropDownShowing())
        DropDown->SetDate(Date);
    EditLabel->EndEdit(false);
    Invalidate();
}

// ---- layout ----

void TBrakvelCalendar::UpdateLayout()
{
    DoLayout();
}

void TBrakvelCalendar::DoLayout()
{
    if (GetHeight() > 0 && GetWidth() > 0)
        CalcLayout();
}

void TBrakvelCalendar::Realign()
{
    DoLayout();
    TBrakvelControl::Realign();
}

void TBrakvelCalendar::CalcLayout()
{
    // Guards against a layout being asked for before the label exists.
    if (!EditLabel)
        return;
    const int w = GetWidth();
    const int h = GetHeight();
    EditLabel->SetBounds({5, 3, 5 + w - 25, 3 + h - 4});
    const int labelRight = EditLabel->GetRightEdge();
    TextRect = {2, 1, labelRight + 2, h - 2};
    // At 100 x 27 this is {76, 1, 99, 24}. TextRect runs two pixels past the label and overlaps
    // the button's left edge, which is why HitTest tries the button first.
    ButtonRect = {w - 24, 1, w - 1, h - 3};
}

// ---- mouse and keys ----

int TBrakvelCalendar::HitTest(const QPoint& p) const
{
    if (rtl::PtInRect(ButtonRect, p.x(), p.y()))
        return ButtonPart;
    if (rtl::PtInRect(TextRect, p.x(), p.y()))
        return TextPart;
    return NoPart;
}

void TBrakvelCalendar::SetHitPart(int part)
{
    if (part == HitPart)
        return;
    const int old = HitPart;
    HitPart = part;
    // Only the button has a hot look, so moving between the text and the empty area needs no
    // repaint.
    if ((old == ButtonPart || part == ButtonPart) && IsShowing(this))
        InvalidateRect(this, ButtonRect);
}

void TBrakvelCalendar::DoMouseMove(ui::TShiftState, int X, int Y)
{
    SetHitPart(HitTest(QPoint(X, Y)));
}

void TBrakvelCalendar::DoMouseDown(ui::TMouseButton, ui::TShiftState, int, int)
{
    // The button is left to Click; hiding the drop-down here as well would make Click open it
    // again.
    if (HitPart != TextPart)
        return;
    HideDropDown();
    EditLabel->BeginEdit();
}

void TBrakvelCalendar::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    switch (Key) {
    case ui::VK_ESCAPE:
    case ui::VK_BACK:
        // One press undoes one layer: first the drop-down, then the edit, and only then does the
        // key go to the owner of a field shown in a cell.
        if (DropDownShowing())
            HideDropDown();
        else if (EditLabel->Editing)
            EditLabel->EndEdit(false);
        else if (ShownInCell && OwnerControl)
            PassKey(OwnerControl, Key, Shift, true);
        break;
    case ui::VK_TAB:
    case ui::VK_RETURN:
        if (!OwnerControl)
            break;
        if (ShownInCell)
            PassKey(OwnerControl, Key, Shift, true);
        // Shift reverses the direction. A field in a cell hands the key to its owner first and
        // then still moves the focus.
        FocusNextControl(OwnerControl, TabOrder, !Shift.Contains(ui::ssShift));
        break;
    default: break;
    }
}

// ---- painting ----

void TBrakvelCalendar::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    g.save();
    const QPen pen(QColor::fromRgba(GdipColorFromTColor(FramePen, 255)), 1.0);
    QPainterPath path;
    // The frame takes its height from TextRect but spans the whole field, so that the button lies
    // inside it.
    BuildRoundRectPath(path, QRectF(TextRect.Left, TextRect.Top, GetWidth() - 2, TextRect.Height()), 10);
    g.fillPath(path, Qt::white);
    g.strokePath(path, pen);
    if (HitPart == ButtonPart) {
        QPainterPath button;
        RoundRectPathRight(button, ToQRectF(ButtonRect), 10);
        g.fillPath(button, QColor::fromRgba(GdipColorFromTColor(HotButton, 255)));
    }
    g.setPen(pen);
    g.drawLine(ButtonRect.Left + 1, 2, ButtonRect.Left + 1, TextRect.Bottom - 2);
    if (const QImage* glyphs = GetResourceImage(QStringLiteral("GLYPHS_GRIDEDIT"), 71, 15)) {
        const int cx = ButtonRect.Left + (ButtonRect.Right - ButtonRect.Left) / 2;
        const int cy = ButtonRect.Top + (ButtonRect.Bottom - ButtonRect.Top) / 2;
        // Copies a 9 x 5 piece at x = 27 of the glyph strip, leaving out pixels in the key colour.
        DrawImageTransparent(g, glyphs, QRectF(cx - 3, cy - 2, 9, 5), 27, 0, 9, 5, GlyphKey);
    }
    g.restore();
}

} // namespace bkv::controls
