#pragma once
#include "app/core/HostedPanel.h"
#include "platform/rtl/DateTime.h"

#include <QPointer>

class QLineEdit;
class TDateRangeCombo;
class TVuskCalendar;

// The first and last day of a graph's custom period, typed (separators are put in as the digits
// come) or picked in a calendar that drops down below each date. The owner sets both dates,
// hosts the panel in a dialog and reads the dates back when `DatesChanged` says so.
class TPanelSetDateRange : public THostedPanel {
public:
    explicit TPanelSetDateRange(QWidget* owner = nullptr);
    ~TPanelSetDateRange() override;

    void SetStartDate(rtl::TDateTime value);
    void SetEndDate(rtl::TDateTime value);

    rtl::TDateTime StartDate = 0;
    rtl::TDateTime EndDate = 0;
    bool DatesChanged = false;

    QPointer<TVuskCalendar> Calendar;
    TDateRangeCombo* cboStartDate = nullptr;
    TDateRangeCombo* cboEndDate = nullptr;
    QLineEdit* edtStartDate = nullptr;
    QLineEdit* edtEndDate = nullptr;

    // The drop-down of a date's combo box: the calendar in a pop-up below it.
    void DropDownCalendar(TDateRangeCombo* combo);
    // A change typed into a date's edit, and leaving that edit.
    void EditChanged(QLineEdit* edit);
    void EditExit(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CalendarClick(QWidget* sender);
    rtl::TDateTime& DateOf(const QObject* control);
    void StoreDate(rtl::TDateTime& stored, rtl::TDateTime value);
};
