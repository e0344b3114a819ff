/*
 * Lets a user set a start and an end date, by typing or from a calendar, and keeps the result in
 * StartDate and EndDate. Typed text goes through EditChanged, which puts in separators and stores
 * a date once it is complete. Leaving an edit reaches EditExit by way of eventFilter, which
 * rewrites the text from the stored date and moves the other date if the two are out of order.
 * Opening a combo box calls DropDownCalendar, which runs a modal pop-up round the one shared
 * calendar until CalendarClick closes it. Both ways work on the same two members, found through
 * DateOf.
 */
#include "views/graph/PanelSetDateRange.h"

#include "app/core/MessageDialogs.h"
#include "app/core/VuskCore.h"
#include "controls/VuskCalendar.h"
#include "controls/VuskPopupHost.h"
#include "platform/rtl/DateTimeFormat.h"
#include "platform/ui/ComboBoxControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>

#include <functional>

// A date's combo box: its face shows its date and its drop-down opens the owner's calendar
// instead of a list.
class TDateRangeCombo : public ui::TComboBox {
public:
    using ui::TComboBox::TComboBox;
    // Asked for the date at each paint, so the face follows the stored date after a plain
    // update(); while unset, just the base class's face is drawn.
    std::function<QString()> FaceText;
    std::function<void()> OnDropDown;

protected:
    // The base method is not called, so no list opens; without a handler a click on the arrow does
    // nothing.
    void showPopup() override
    {
        if (OnDropDown)
            OnDropDown();
    }
    void paintEvent(QPaintEvent* event) override
    {
        // The base class paints first, since the date is drawn on top of its face.
        ui::TComboBox::paintEvent(event);
        if (!FaceText)
            return;
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(rect().adjusted(3, 2, -20, -2), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, FaceText());
    }
};

namespace {

constexpr int StartTextID = 2207;
constexpr int EndTextID = 2208;
constexpr int TodayTextID = 2210;
// The least year that EditChanged and EditExit accept from typed text; an earlier date is not
// stored.
constexpr int FirstYear = 1991;

// Whether the year of a typed date has all the digits the short date format gives it: a year
// typed half-way ("01-01-19" on the way to 1990) would otherwise be read as a two-digit year
// and stored.
bool YearComplete(const QString& text, const rtl::FormatSettings& fs)
{
    // The format is cut at anything but d, m and y, the text at the date separator, and the parts
    // are matched by place. With "dd-MM-yyyy" the third part must have four characters, so
    // "01-01-201" is not complete and "01-01-2019" is.
    const QStringList formatParts =
        fs.ShortDateFormat.toLower().split(QRegularExpression(QStringLiteral("[^dmy]+")), Qt::SkipEmptyParts);
    const QStringList parts = text.split(fs.DateSeparator);
    for (qsizetype i = 0; i < formatParts.size() && i < parts.size(); ++i)
        if (formatParts[i].startsWith(QLatin1Char('y')))
            return parts[i].trimmed().size() >= formatParts[i].size();
    // Reached when the text ends before the place where the format has its year; EditChanged asks
    // for two separators before it calls this.
    return true;
}

int YearOf(rtl::TDateTime value)
{
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(value, year, month, day);
    return year;
}

} // namespace

TPanelSetDateRange::TPanelSetDateRange(QWidget* owner) : THostedPanel(owner)
{
    setObjectName(QStringLiteral("PanelSetDateRange"));
    setFixedSize(169, 105);
    setFocusPolicy(Qt::TabFocus);
    // Builds one date's label, combo box and edit. The edit is created after the combo box and so
    // lies on top of it; it ends 17 pixels before the box's right side, which leaves the arrow
    // free to click.
    auto makeDate = [this](int textID, int top, TDateRangeCombo*& combo, QLineEdit*& edit, const char* name) {
        auto* label = new QLabel(CoreText(textID), this);
        label->setGeometry(12, top, 96, 13);
        combo = new TDateRangeCombo(this);
        combo->setObjectName(QStringLiteral("cbo%1").arg(QLatin1String(name)));
        combo->setGeometry(12, top + 16, 145, 25);
        combo->SetItemHeight(17);
        // The box takes no focus, so that Tab goes from one edit to the other.
        combo->setFocusPolicy(Qt::NoFocus);
        edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("edt%1").arg(QLatin1String(name)));
        edit->setGeometry(13, top + 19, 127, 19);
        edit->setFrame(false);
        QPalette colours = edit->palette();
        colours.setColor(QPalette::Text, Qt::black);
        edit->setPalette(colours);
        // The handlers outlive this call, so they capture copies of the pointers and not the
        // reference parameters.
        TDateRangeCombo* c = combo;
        QLineEdit* e = edit;
        combo->FaceText = [this, c] { return DateOf(c) != 0 ? rtl::DateToStr(DateOf(c)) : QString(); };
        combo->OnDropDown = [this, c] { DropDownCalendar(c); };
        // textEdited is emitted for the user's typing and not for setText, so the text that
        // EditChanged writes itself does not call it again.
        QObject::connect(edit, &QLineEdit::textEdited, this, [this, e] { EditChanged(e); });
        edit->installEventFilter(this);
    };
    makeDate(StartTextID, 8, cboStartDate, edtStartDate, "StartDate");
    makeDate(EndTextID, 56, cboEndDate, edtEndDate, "EndDate");
    setTabOrder(edtStartDate, edtEndDate);

    // Created without a parent because it moves in and out of a pop-up; the destructor deletes it,
    // and the QPointer turns null if something else did so first.
    Calendar = new TVuskCalendar(nullptr);
    Calendar->SetShowTodayButton(true);
    Calendar->SetShowWeekNumbers(true);
    Calendar->SetTodayCaption(CoreText(TodayTextID));
    if (VuskCore)
        Calendar->SetLocaleID(static_cast<rtl::LCID>(VuskCore->CurrentLCID()));
    Calendar->OnClick = TVuskNotifyEvent(this, &TPanelSetDateRange::CalendarClick);
}

TPanelSetDateRange::~TPanelSetDateRange()
{
    delete Calendar.data();
}

// Whatever is not one of the start date's two controls counts as the end date. The reference lets
// StoreDate write to the member itself.
rtl::TDateTime& TPanelSetDateRange::DateOf(const QObject* control)
{
    return control == cboStartDate || control == edtStartDate ? StartDate : EndDate;
}

// Shows and keeps the date without touching DatesChanged, so the owner can fill the panel without
// marking it as changed.
void TPanelSetDateRange::SetStartDate(rtl::TDateTime value)
{
    StartDate = value;
    edtStartDate->setText(rtl::DateToStr(value));
    cboStartDate->update();
}

void TPanelSetDateRange::SetEndDate(rtl::TDateTime value)
{
    EndDate = value;
    edtEndDate->setText(rtl::DateToStr(value));
    cboEndDate->update();
}

// Raises DatesChanged on a difference and leaves it as it was otherwise, so storing the same date
// again does not take back an earlier change.
void TPanelSetDateRange::StoreDate(rtl::TDateTime& stored, rtl::TDateTime value)
{
    if (value != stored)
        DatesChanged = true;
    stored = value;
}

void TPanelSetDateRange::DropDownCalendar(TDateRangeCombo* combo)
{
    QCoreApplication::processEvents();
    // The box never shows a list of its own.
    const bool start = combo == cboStartDate;
    {
        TfrmVuskPopupHost popup(this);
        popup.move(combo->mapToGlobal(QPoint(0, combo->height() + 1)));
        popup.SetShowOkButton(false);
        Calendar->SetSelectedDate(start ? StartDate : EndDate);
        popup.SetHostedControl(Calendar);
        const int result = ShowDialogModal(popup);
        if (Calendar) {
            // The panel keeps its calendar for the next drop-down.
            Calendar->hide();
            // The pop-up is destroyed at the end of this block and, as a Qt parent, would take a
            // calendar that is still its child with it.
            Calendar->setParent(nullptr);
        }
        if (result == mrOk && Calendar) {
            const rtl::TDateTime picked = Calendar->SelectedDate();
            DatesChanged = picked != (start ? StartDate : EndDate);
            if (start)
                SetStartDate(picked);
            else
                SetEndDate(picked);
        }
    }
    combo->SetDroppedWidth(0);
    setFocus();
    combo->update();
}

bool TPanelSetDateRange::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && (watched == edtStartDate || watched == edtEndDate))
        EditExit(static_cast<QLineEdit*>(watched));
    // The event is passed on, so the edit still handles its own loss of focus.
    return THostedPanel::eventFilter(watched, event);
}

// Climbs from the calendar to the pop-up that holds it and ends that with mrOk, the result for
// which DropDownCalendar takes over the date. A calendar outside a pop-up does nothing.
void TPanelSetDateRange::CalendarClick(QWidget*)
{
    for (QWidget* up = Calendar ? Calendar->parentWidget() : nullptr; up; up = up->parentWidget())
        if (auto* popup = dynamic_cast<TfrmVuskPopupHost*>(up)) {
            popup->done(mrOk);
            return;
        }
}

void TPanelSetDateRange::EditChanged(QLineEdit* edit)
{
    const rtl::FormatSettings& fs = rtl::DefaultFormatSettings();
    const QChar sep = fs.DateSeparator;
    const QString read = edit->text();
    // The place of the first separator counted from one; zero means there is none.
    const int p = static_cast<int>(read.indexOf(sep)) + 1;
    const int length = static_cast<int>(read.size());
    auto insertAt = [&](int keep) {
        // Puts the separator before the character just typed and the cursor behind that character:
        // "012" with keep 2 becomes "01-2" with the cursor at 4.
        edit->setText(read.left(keep) + sep + read.mid(keep, 1));
        edit->setCursorPosition(keep + 2);
    };
    const bool sixthIsDigit = length == 6 && read[5].isDigit();
    if (p >= 1 && p < length) {
        // One separator so far and a digit in sixth place: "01-012" becomes "01-01-2".
        if (read.indexOf(sep, p) < 0 && sixthIsDigit)
            insertAt(5);
    } else if (length == 3 && read[2].isDigit()) {
        insertAt(2);
    } else if (sixthIsDigit) {
        insertAt(5);
    }
    // This looks at the text as it was before insertAt. Where a separator was put in, that text
    // had fewer than two, so the date is not read until a later key.
    if (read.count(sep) < 2 || !YearComplete(read, fs))
        return;
    rtl::TDateTime value = 0;
    // The date is stored while typing goes on, but the text is left alone and the order of the two
    // dates waits for EditExit.
    if (rtl::TryStrToDateTime(read, value, fs) && YearOf(value) >= FirstYear)
        StoreDate(DateOf(edit), value);
}

void TPanelSetDateRange::EditExit(QLineEdit* edit)
{
    const QString text = edit->text();
    rtl::TDateTime value = 0;
    bool have = rtl::TryVariantTextToDateTime(text, value);
    if (!have && text.startsWith(QLatin1String("31"))) {
        // The 31st of a shorter month means its last day.
        rtl::TDateTime first = 0;
        // "31-04-2024" is no date, so "01-04-2024" is tried instead; it gives April 2024, whose 30
        // days make it 30-04-2024.
        if (rtl::TryStrToDateTime(QStringLiteral("01") + text.mid(2, 12), first)) {
            int year = 0, month = 0, day = 0;
            rtl::DecodeDate(first, year, month, day);
            value = rtl::EncodeDate(year, month, rtl::MonthDays(year, month));
            edit->setText(rtl::DateToStr(value));
            have = true;
        }
    }
    if (have && YearOf(value) >= FirstYear)
        StoreDate(DateOf(edit), value);
    if (edit == edtStartDate) {
        // Writes the stored date back into the edit. After unreadable text or too early a year
        // this brings back the last accepted date.
        SetStartDate(StartDate);
        // The date just left wins: a start after the end moves the end to the same day, and below
        // an end before the start moves the start.
        if (StartDate > EndDate)
            SetEndDate(StartDate);
    } else {
        SetEndDate(EndDate);
        if (EndDate < StartDate)
            SetStartDate(EndDate);
    }
}
