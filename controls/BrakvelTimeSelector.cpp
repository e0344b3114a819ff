/*
 * Edits a time of day held in Time, the one value from which UpdateDisplay writes the fields. An
 * arrow click, an Up or Down key or a typed text decodes Time, changes the component of one field
 * and encodes it again, so Time loses its milliseconds with the first such change. FieldEntered
 * gives the arrows the range and value of the field that gains the focus. SetTime also stores the
 * time that Escape brings back.
 */
#include "controls/BrakvelTimeSelector.h"

#include "gfx/BrakvelUIHost.h"
#include "gfx/GdiUtils.h"
#include "platform/rtl/FloatFormat.h"
#include "platform/ui/KeyCodes.h"

#include <QPainter>

using bkv::controls::TBrakvelLabel;

namespace BrakvelControls {
namespace {

// The colons' labels are opaque and start at 18 and 40: a field reaching past them lost the
// digits under them (the right-aligned hours "18" showed as "1:").
constexpr int FieldWidth = 16;

QString TwoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

TBrakvelTimeSelector::TBrakvelTimeSelector(TBox* owner, bool withSeconds) : TBrakvelControl(owner)
{
    SetWidth(withSeconds ? 81 : 59);
    // Must come before the fields are made, as each takes its height from GetHeight(): 21 - 4 =
    // 17.
    SetHeight(21);
    HourField = AddDigitField(2, 3401);
    HourField->SetAlignment(2);
    AddSeparator(18);
    MinuteField = AddDigitField(24, 3402);
    if (withSeconds)
        AddSeparator(40);
    // Made even without seconds and then just hidden, so the code that fills and compares the
    // fields needs no null check.
    SecondField = AddDigitField(46, 3403);
    SecondField->SetVisible(withSeconds);
    UpDown = new TBrakvelUpDown(this);
    UpDown->SetTop(1);
    UpDown->SetRight(0);
    UpDown->OnChange = rtl::TNotifyEvent(this, &TBrakvelTimeSelector::ArrowClicked);
    // The range reaches one past each end of 0 to 59, which leaves the arrows room for the step
    // that wraps.
    UpDown->SetMin(-1);
    UpDown->SetMax(60);
    KindCode = 34;
}

TBrakvelLabel* TBrakvelTimeSelector::AddDigitField(int left, int kindCode)
{
    auto* field = new TBrakvelLabel(this);
    field->SetWidth(FieldWidth);
    field->SetTop(3);
    field->SetHeight(GetHeight() - 4);
    field->SetLeft(left);
    field->Editable = true;
    field->SetAlignment(0);
    field->OnChange = rtl::TNotifyEvent(this, &TBrakvelTimeSelector::FieldEdited);
    field->OnEnter = rtl::TNotifyEvent(this, &TBrakvelTimeSelector::FieldEntered);
    // Lets Tab, Escape and the arrow keys typed in a field reach DoKeyDown of the selector.
    field->PassKeysToOwner = true;
    field->KindCode = kindCode;
    return field;
}

void TBrakvelTimeSelector::AddSeparator(int left)
{
    auto* separator = new TBrakvelLabel(this);
    separator->SetCaption(":");
    separator->SetBounds(rtl::TRect(left, 2, left + 5, 2 + 18));
}

void TBrakvelTimeSelector::SetTime(rtl::TDateTime value)
{
    RevertTime = value;
    Time = value;
    UpdateDisplay();
}

void TBrakvelTimeSelector::UpdateDisplay()
{
    int h = 0, m = 0, s = 0, ms = 0;
    rtl::DecodeTime(Time, h, m, s, ms);
    HourField->SetCaption(QString::number(h));
    MinuteField->SetCaption(TwoDigits(m));
    SecondField->SetCaption(TwoDigits(s));
}

TBrakvelLabel* TBrakvelTimeSelector::FieldOf(rtl::TObject* object) const
{
    for (TBrakvelLabel* field : {HourField, MinuteField, SecondField})
        if (object == field)
            return field;
    return nullptr;
}

TBrakvelLabel* TBrakvelTimeSelector::FocusedField()
{
    TBrakvelUIHost* host = GetUIHost();
    return host ? FieldOf(host->FocusedControl) : nullptr;
}

void TBrakvelTimeSelector::StepField(int delta)
{
    int h = 0, m = 0, s = 0, ms = 0;
    rtl::DecodeTime(Time, h, m, s, ms);
    // Null when no field has the focus; hours, minutes and seconds then stay as they are.
    TBrakvelLabel* field = FocusedField();
    // Adding the full cycle keeps the left side of % from going negative: hour 0 stepped by -1
    // gives 23 % 24 = 23, and 23 stepped by 1 gives 48 % 24 = 0. A wrap carries nothing over, so
    // minute 59 goes to 0 in the same hour.
    if (field == HourField)
        h = (h + delta + 24) % 24;
    else if (field == MinuteField)
        m = (m + delta + 60) % 60;
    else if (field == SecondField)
        s = (s + delta + 60) % 60;
    Time = rtl::EncodeTime(h, m, s, 0);
    UpdateDisplay();
    if (field) {
        // The arrows follow the field, so that they keep working after a wrap.
        UpDown->Position = field == HourField ? h : field == MinuteField ? m : s;
    }
    if (TBrakvelUIHost* host = GetUIHost())
        host->SetFocusedControl(host->FocusedControl);
}

void TBrakvelTimeSelector::ArrowClicked(rtl::TObject*)
{
    StepField(UpDown->UpHalf ? 1 : -1);
}

void TBrakvelTimeSelector::FieldEntered(rtl::TObject* Sender)
{
    // The host names itself as the sender when its window regains the focus.
    TBrakvelLabel* field = FieldOf(Sender);
    if (!field)
        field = FocusedField();
    if (!field)
        return;
    UpDown->SetMax(field == HourField ? 24 : 60);
    // Unhooked while the position is set, so that loading the field's value can't be taken for an
    // arrow click and step the time.
    UpDown->OnChange = {};
    UpDown->SetPosition(rtl::StrToIntDef(field->Caption, UpDown->Position));
    UpDown->OnChange = rtl::TNotifyEvent(this, &TBrakvelTimeSelector::ArrowClicked);
}

void TBrakvelTimeSelector::FieldEdited(rtl::TObject* Sender)
{
    int h = 0, m = 0, s = 0, ms = 0;
    rtl::DecodeTime(Time, h, m, s, ms);
    TBrakvelLabel* field = FieldOf(Sender);
    // A text that is no number, or a number beyond the clock, keeps the old component.
    const auto typed = [&](int old, int limit) {
        const int value = rtl::StrToIntDef(field->Caption, old);
        // In the minutes, 75 keeps the old value, while 7 is taken and then shown as 07.
        return value >= 0 && value < limit ? value : old;
    };
    if (field == HourField)
        h = typed(h, 24);
    else if (field == MinuteField)
        m = typed(m, 60);
    else if (field == SecondField)
        s = typed(s, 60);
    Time = rtl::EncodeTime(h, m, s, 0);
    UpdateDisplay();
}

void TBrakvelTimeSelector::FocusField(TBrakvelLabel* field)
{
    field->SetFocus();
    field->BeginEdit();
    field->SelectAll();
}

void TBrakvelTimeSelector::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    const bool shift = Shift.Contains(ui::ssShift);
    const bool seconds = IsShowing(SecondField);
    switch (Key) {
    case ui::VK_TAB: {
        // Tab runs through hours, minutes, seconds and round again, and Shift reverses it; without
        // seconds both just swap hours and minutes.
        TBrakvelLabel* from = FocusedField();
        if (from == HourField)
            FocusField(seconds && shift ? SecondField : MinuteField);
        else if (from == MinuteField)
            FocusField(seconds && !shift ? SecondField : HourField);
        else if (from == SecondField)
            FocusField(shift ? MinuteField : HourField);
        break;
    }
    case ui::VK_ESCAPE:
        Time = RevertTime;
        UpdateDisplay();
        break;
    case ui::VK_UP:
    case ui::VK_DOWN:
        StepField(Key == ui::VK_UP ? 1 : -1);
        // The step has rewritten the caption, so editing is opened again on the field.
        if (TBrakvelLabel* field = FocusedField())
            field->BeginEdit();
        break;
    default: break;
    }
}

void TBrakvelTimeSelector::Paint(QPainter& g, const ui::Region&)
{
    g.fillRect(QRect(0, 0, GetWidth(), GetHeight()), Qt::white);
    const int w = GetWidth(), h = GetHeight();
    g.setPen(QPen(QColor::fromRgba(GdipColorFromTColor(0xBC9EA3, 255)), 1.0));
    // The first point is repeated at the end because drawPolyline doesn't close the shape.
    g.drawPolyline(QPolygon({QPoint(1, 1), QPoint(w - 1, 1), QPoint(w - 1, h - 1), QPoint(1, h - 1), QPoint(1, 1)}));
}

} // namespace BrakvelControls
