#pragma once
#include "gfx/BrakvelControl.h"
#include "platform/rtl/DateTime.h"

#include <QString>

class QFont;

namespace bkv::controls {

class TBrakvelLabel;
class TBrakvelCalendarSelector;

// A one-line date field: the date as text in a rounded frame, typed over in place as soon as the
// field becomes the focused control, with a button that opens the drop-down month calendar. Short
// digit strings expand to dates ("2512" is the 25th of December) and a 31st beyond the month's end
// reads as its last day.
class TBrakvelCalendar : public BrakvelControls::TBrakvelControl {
public:
    // 0 none, 3 the text, 6 the button.
    enum Part { NoPart = 0, TextPart = 3, ButtonPart = 6 };

    explicit TBrakvelCalendar(TBox* owner = nullptr);
    ~TBrakvelCalendar() override;

    rtl::TDateTime Date = 0;
    // A child control: shows the date text and runs the in-place edit.
    TBrakvelLabel* EditLabel = nullptr;
    // Made at the first click on the button as a child of the host's root control, so that it
    // lies over the other controls; it goes with the date field.
    TBrakvelCalendarSelector* DropDown = nullptr;
    int HitPart = NoPart;
    rtl::TRect TextRect;
    rtl::TRect ButtonRect;
    // Copied into the drop-down when it is made.
    bool ShowTodayButton = true;
    bool ShowWeekNumbers = true;
    QString TodayCaption = QStringLiteral("*Today");
    // Fired by every SetDate, also when the date stays.
    rtl::TNotifyEvent OnChange;

    void SetDate(rtl::TDateTime date);
    // Takes a running edit's text and hides the drop-down.
    void CloseDropDown();
    void SetFont(const QFont& font);
    void SetTodayCaption(const QString& text);
    virtual void UpdateLayout();
    virtual void SetShown(bool shown);
    virtual void DoLayout();
    int HitTest(const QPoint& point) const;
    void SetHitPart(int part);

    bool startsEditOnFocus() const override;
    void BeginEdit() override;
    void Realign() override;
    void Click() override;
    void Paint(QPainter& g, const ui::Region& clip) override;
    void Notify(int kind) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;
    void DoMouseDown(ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y) override;
    void DoMouseMove(ui::TShiftState Shift, int X, int Y) override;

private:
    void CalcLayout();
    void MakeDropDown();
    void Activated(rtl::TObject* Sender);
    void Deactivated(rtl::TObject* Sender);
    // The label's edit changed its text: read it as a date.
    void TextEdited(rtl::TObject* Sender);
    bool DropDownShowing() const;
    void HideDropDown();
};

// The typed text with its date separators filled in: three or four characters without one
// ("123", "2512") and six characters without a second one ("251222") are cut into pairs.
QString ExpandDateDigits(const QString& text, QChar separator);

} // namespace bkv::controls
