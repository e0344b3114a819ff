// The time editors: a time of day in a time box, a date in a box whose drop-down is a month
// calendar, and durations in fields of days, hours, minutes and (for seconds) seconds.
#include "views/editor/FrameParsValueEdit.h"

#include "app/core/LanguagesList.h"
#include "app/core/MessageDialogs.h"
#include "app/core/UserSettings.h"
#include "app/core/ValueUtilities.h"
#include "app/core/VuskCore.h"
#include "client/ClientCore.h"
#include "client/ParameterInfoList.h"
#include "client/VuskClient.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskComboBox.h"
#include "controls/VuskPopupHost.h"
#include "localdb/DefParameter.h"
#include "localdb/SysDB.h"
#include "platform/rtl/DateTimeFormat.h"
#include "views/editor/ChoiceListItems.h"
#include "views/editor/ValueEditConstants.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimeEdit>

#include <cmath>

using bkv::parvalue::TParValue3;

namespace {
constexpr std::uint8_t TimeClass = 3;
constexpr std::uint8_t DateClass = 4;
// A duration of this class counts in seconds; the duration editor treats other classes as counting
// in minutes.
constexpr std::uint8_t SecondsClass = 15;
// This is a complete serial date and goes into FDateTime as it is, whereas LastDay bounds a day
// count to which DayZero is still added.
constexpr double InvalidDate = 36526;      // 1 January 2000
constexpr double LastDay = 49673;          // 2 January 2136
constexpr std::int32_t TodayTextID = 2210;
// When none of these Typedef bits is set, a duration in seconds is edited without its day field.
constexpr std::uint16_t WidthBits = 0x0E;

void SetFieldColour(QLineEdit* field, bool rejected)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, rejected ? QColor(255, 128, 128) : QApplication::palette().color(QPalette::Base));
    field->setPalette(palette);
}

// Writes a field's text only when it differs, so the field's check runs as for a typed change.
void SetFieldText(QLineEdit* field, const QString& text)
{
    // Writing the same text again would still reset the modified flag and move the cursor.
    if (field->text() != text)
        field->setText(text);
}

// Gives 0 as long as there is no VuskCore to ask.
rtl::LCID InterfaceLocale()
{
    return VuskCore ? static_cast<rtl::LCID>(VuskCore->CurrentLCID()) : 0;
}
} // namespace

// Chooses between the time box and the date box by the parameter's type class; a missing parameter
// falls to the date box.
void TfrmParsValueEdit::SetupTimeDateEditor(const TParameterInfo& entry)
{
    const std::uint8_t typedefClass = entry.Parameter ? static_cast<std::uint8_t>(entry.Parameter->TypeClass()) : 0;
    if (typedefClass == TimeClass) {
        const std::int64_t n = TParValue3::as_int64(&FValue);
        // The time is stored as hours times 100 plus minutes: 1330 gives 13 * 60 + 30 = 810
        // minutes.
        const std::int64_t minutes = (n / 100) * 60 + n % 100;
        const QSignalBlocker quiet(txtTime);
        // The double remainder brings the minutes into 0 to 1439 for negative numbers too: 2400
        // gives 1440 and shows 0:00, while -30 gives 1410 and shows 23:30.
        txtTime->setTime(QTime(0, 0).addSecs(static_cast<int>(((minutes % 1440) + 1440) % 1440 * 60)));
        txtTime->show();
        FInputControl = txtTime;
        return;
    }
    // The validity test comes first, so that a special value does not reach the truncation and
    // clamp. A valid value loses its part of a day and is held between 0 and LastDay before
    // DayZero is added.
    if (TParValue3::is_valid(&FValue))
        FDateTime = std::clamp(std::trunc(TParValue3::as_double(&FValue)), 0.0, LastDay) + DayZero;
    else
        FDateTime = InvalidDate;
    cboDate->show();
    // The date is painted by DateBoxEvent from FDateTime, so a new date needs a repaint to show.
    cboDate->update();
    FInputControl = cboDate;
}

// Keeps the time at whole minutes. Where setTime brings this method up again, the second run finds
// no seconds left and ends.
void TfrmParsValueEdit::txtTimeChange()
{
    if (!FParameters || FParameters->Count() == 0 || !FParameters->GetItem(0).Parameter ||
        FParameters->GetItem(0).Parameter->TypeClass() != TimeClass)
        return;
    const QTime time = txtTime->time();
    if (time.second() != 0 || time.msec() != 0)
        txtTime->setTime(QTime(time.hour(), time.minute()));
}

void TfrmParsValueEdit::DrawDateText(QPainter& painter, const QRect& itemRect) const
{
    painter.drawText(itemRect, Qt::AlignLeft | Qt::AlignTop, rtl::DateToStr(FDateTime));
}

// Takes over painting and opening of the date box. True means that the event was dealt with here;
// other events give false.
bool TfrmParsValueEdit::DateBoxEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        // The box holds no items: its face is the frame and the date.
        QStylePainter painter(cboDate);
        QStyleOptionComboBox option;
        option.initFrom(cboDate);
        option.editable = false;
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        // The style tells where the text area lies, so the date stays clear of the arrow.
        const QRect item = cboDate->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, cboDate);
        painter.setPen(cboDate->palette().color(QPalette::Text));
        DrawDateText(painter, item);
        return true;
    }
    case QEvent::MouseButtonPress:
        cboDateDropDown();
        return true;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // F4 and Alt+Down are the usual keys to open a combo box; other keys are left to the box.
        if (key->key() == Qt::Key_F4 || ((key->modifiers() & Qt::AltModifier) && key->key() == Qt::Key_Down)) {
            cboDateDropDown();
            return true;
        }
        return false;
    }
    default:
        return false;
    }
}

// Shows the month calendar in a modal pop-up under the date box and takes its date when the pop-up
// ends with mrOk. Any other end leaves FDateTime as it was.
void TfrmParsValueEdit::cboDateDropDown()
{
    // The pop-up frees the calendar with itself when it still hosts it; the pointer tells.
    QPointer<TVuskCalendar> calendar = new TVuskCalendar(this);
    // DateCalendarClick starts from this member to find the pop-up, so it must be set before the
    // pop-up runs.
    FDateCalendar = calendar;
    QCoreApplication::processEvents();
    cboDate->hidePopup(); // the box never shows a list of its own
    {
        // The inner block ends the pop-up's life before the calendar is deleted below. If the
        // pop-up took the calendar with it, the QPointer is null by then.
        TfrmVuskPopupHost popup(this);
        calendar->SetShowTodayButton(true);
        calendar->SetShowWeekNumbers(true);
        calendar->SetTodayCaption(ClientText(TodayTextID));
        calendar->SetLocaleID(InterfaceLocale());
        calendar->OnClick = TVuskNotifyEvent(this, &TfrmParsValueEdit::DateCalendarClick);
        popup.move(cboDate->mapToGlobal(QPoint(0, cboDate->height() + 1)));
        popup.SetShowOkButton(false);
        calendar->SetSelectedDate(FDateTime);
        popup.SetHostedControl(calendar);
        // The date is read while the pop-up still exists, as the calendar may go with it.
        if (ShowDialogModal(popup) == mrOk && calendar)
            FDateTime = calendar->SelectedDate();
    }
    FDateCalendar = nullptr;
    // Deletes a calendar that outlived the pop-up; on a null pointer this does nothing, so it is
    // not freed twice.
    delete calendar.data();
    if (QWidget* parent = cboDate->parentWidget())
        parent->setFocus();
    cboDate->update();
}

// A click on the calendar closes the pop-up with mrOk. The pop-up is searched upwards through the
// parents, so the calendar may be nested several widgets deep in it.
void TfrmParsValueEdit::DateCalendarClick(QWidget*)
{
    for (QWidget* up = FDateCalendar ? FDateCalendar->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* popup = dynamic_cast<TfrmVuskPopupHost*>(up)) {
            popup->done(mrOk);
            return;
        }
}

// Splits a duration over the fields and puts the focus on the largest one in use. The limits are
// set before the fields are filled, because a changed field starts a check that reads FMaximum and
// FRelTimeLimit. entry.Parameter must not be null.
void TfrmParsValueEdit::SetupRelTimeEditor(const TParameterInfo& entry)
{
    const TDefParameter* def = entry.Parameter;
    const bool inSeconds = def->TypeClass() == SecondsClass;
    FRelTimeEntry = true;
    FMaximum = FSession ? FSession->GetParLevelLimit(1, entry.Group.get(), 0, def) : def->Max;
    for (QWidget* control : std::initializer_list<QWidget*>{labMessage, txtValue, txtValueHours, txtValueMinutes,
                                                             labDay, labHour, labMinute})
        control->show();
    for (QLabel* label : {labDay, labHour, labMinute, labSeconds})
        label->adjustSize();
    txtValueSeconds->setVisible(inSeconds);
    labSeconds->setVisible(inSeconds);
    txtValue->setFrame(true);
    txtValue->setGeometry(txtValue->x(), txtValueHours->y(), 30, txtValue->height());
    // Without a seconds field the day box is wider and grows to the left: 15 to the left and 45
    // wide ends at the same right edge as 30 wide before.
    if (!inSeconds)
        txtValue->setGeometry(txtValue->x() - 15, txtValue->y(), 45, txtValue->height());
    // Follows the changes to the day box, so the message lines up with its final left edge.
    labMessage->move(txtValue->x(), txtValue->y() + 30);
    if (inSeconds)
        FRelTimeLimit = GetSecondsPart(static_cast<std::uint32_t>(static_cast<std::int64_t>(FMaximum)), 0);
    else
        FRelTimeLimit = GetMinutesPart(0, FMaximum) - 1;

    std::int64_t days = 0;
    std::int64_t hours = 0;
    std::int64_t minutes = 0;
    std::int64_t seconds = 0;
    const bool valid = TParValue3::is_valid(&FValue);
    if (valid) {
        // The sum is done in seconds for both classes. A value of 1500 minutes gives 90000
        // seconds: 1 day, 1 hour, 0 minutes. A fraction in the value is dropped before the
        // multiplication.
        const std::int64_t total = static_cast<std::int64_t>(TParValue3::as_double(&FValue)) * (inSeconds ? 1 : 60);
        days = total / 86400;
        hours = total % 86400 / 3600;
        minutes = total % 3600 / 60;
        seconds = total % 60;
        SetFieldText(txtValue, QString::number(days));
        SetFieldText(txtValueHours, QString::number(hours));
        SetFieldText(txtValueMinutes, QString::number(minutes));
        SetFieldText(txtValueSeconds, QString::number(seconds));
    } else {
        // A special value has no duration, so the fields start at zero and the choice box below
        // names the value.
        for (QLineEdit* field : {txtValue, txtValueHours, txtValueMinutes, txtValueSeconds})
            SetFieldText(field, QStringLiteral("0"));
        const int right = txtValueSeconds->x() + txtValueSeconds->width();
        cboValue->setGeometry(txtValue->x(), txtValueSeconds->y() + 20, right - txtValue->x(), 18);
        cboValue->show();
        FValueChoiceChange = [this] { RelTimeChoiceClick(); };
        cboValue->Items().Clear();
        AddEnabledParCodes(cboValue, def->EnumSelection, 0);
        const QString current = GetValueText(FValue, entry);
        int found = -1;
        for (int i = 0; i < cboValue->Items().Count() && found < 0; ++i)
            if (cboValue->Items()[i].compare(current, Qt::CaseInsensitive) == 0)
                found = i;
        // A name missing from the list is added at the end with the number -1.
        // txtValueTimeRelChange knows it by that number and removes it once a duration is
        // accepted.
        if (found < 0)
            found = cboValue->Items().AddObject(current, ChoiceNumber(-1));
        cboValue->SetItemIndex(found);
    }
    if (inSeconds && (def->Typedef & WidthBits) == 0) {
        // The hidden field is set to zero because GetRelTimeTotal adds it up whether it is shown
        // or not.
        SetFieldText(txtValue, QStringLiteral("0"));
        txtValue->hide();
        labDay->hide();
    }
    QLineEdit* smallest = inSeconds ? txtValueSeconds : txtValueMinutes;
    // The first part above zero, from days down, gets the focus: 0 days, 2 hours and 5 minutes
    // starts in the hours. Zero and special values start in the smallest field.
    if (valid && days > 0 && txtValue->isVisibleTo(panValue))
        FInputControl = txtValue;
    else if (valid && hours > 0)
        FInputControl = txtValueHours;
    else if (valid && minutes > 0)
        FInputControl = txtValueMinutes;
    else
        FInputControl = smallest;
}

// An empty field passes here and counts as zero in the total; that all four are empty is tested by
// the caller. Text that is no whole number, such as 1.5, is rejected.
bool TfrmParsValueEdit::CheckRelTimeField(QLineEdit* field, std::int64_t minimum, std::int64_t maximum)
{
    if (field->text().isEmpty()) {
        SetFieldColour(field, false);
        return true;
    }
    bool whole = false;
    const qlonglong number = field->text().trimmed().toLongLong(&whole);
    const bool accepted = whole && number >= minimum && number <= maximum;
    SetFieldColour(field, !accepted);
    return accepted;
}

// Returns the duration in the parameter's own unit. One day, 2 hours and 5 minutes gives 1440 +
// 120 + 5 = 1565 in minutes and 93900 in seconds.
std::int64_t TfrmParsValueEdit::GetRelTimeTotal(bool inSeconds) const
{
    const std::int64_t d = inSeconds ? 1 : 60;
    const auto part = [](const QLineEdit* field) -> std::int64_t {
        bool whole = false;
        const qlonglong number = field->text().trimmed().toLongLong(&whole);
        return whole ? number : 0;
    };
    // The seconds field is added undivided; for a parameter in minutes the setup leaves it at 0.
    return part(txtValue) * (86400 / d) + part(txtValueHours) * (3600 / d) + part(txtValueMinutes) * (60 / d) +
           part(txtValueSeconds);
}

// Judges the four fields singly and then as a total, since fields that are in range can still add
// up to too much.
void TfrmParsValueEdit::txtValueTimeRelChange()
{
    if (!FParameters || FParameters->Count() == 0 || !FParameters->GetItem(0).Parameter)
        return;
    const auto dayLimit = static_cast<std::int64_t>(FRelTimeLimit);
    bool accepted = CheckRelTimeField(txtValue, 0, dayLimit);
    // The call stands before &&, so this field is checked and coloured even when an earlier one
    // was rejected.
    accepted = CheckRelTimeField(txtValueHours, 0, 23) && accepted;
    accepted = CheckRelTimeField(txtValueMinutes, 0, 59) && accepted;
    accepted = CheckRelTimeField(txtValueSeconds, 0, 59) && accepted;
    const bool allEmpty = txtValue->text().isEmpty() && txtValueHours->text().isEmpty() &&
                          txtValueMinutes->text().isEmpty() && txtValueSeconds->text().isEmpty();
    // With a maximum of 1500 minutes, 1 day and 2 hours give 1560: both fields are in range, yet
    // the total is too long and the day field turns red.
    const bool tooLong =
        static_cast<double>(GetRelTimeTotal(FParameters->GetItem(0).Parameter->TypeClass() == SecondsClass)) > FMaximum;
    if (tooLong)
        SetFieldColour(txtValue, true);
    // A rejected entry returns here, before the choice box is touched, so a special value stays
    // selected.
    if (!accepted || allEmpty || tooLong) {
        labMessage->setText(FOutOfRangeText);
        labMessage->adjustSize();
        return;
    }
    SetFieldColour(txtValue, false);
    if (cboValue->isVisibleTo(panValue) && cboValue->Items().Count() > 0) {
        // An accepted duration takes the place of the special value, so the choice loses its
        // selection.
        cboValue->SetItemIndex(-1);
        const int last = cboValue->Items().Count() - 1;
        // The added entry can only be the last one, because the setup appends it after the regular
        // names.
        if (ChoiceObject(cboValue, last) == -1)
            cboValue->Items().Delete(last);
    }
    labMessage->setText(QString());
}
