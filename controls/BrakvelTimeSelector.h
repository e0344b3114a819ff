#pragma once
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelUpDown.h"
#include "platform/rtl/DateTime.h"

namespace BrakvelControls {

// A time of day in two or three number fields typed over in place, with arrows that step the
// focused field (wrapping round), Tab between the fields and Escape back to the time last set.
class TBrakvelTimeSelector : public TBrakvelControl {
public:
    TBrakvelTimeSelector(TBox* owner, bool withSeconds);

    rtl::TDateTime RevertTime = 0; // the time of the last SetTime
    rtl::TDateTime Time = 0;       // the time shown; owners read it
    bkv::controls::TBrakvelLabel* HourField = nullptr;
    bkv::controls::TBrakvelLabel* MinuteField = nullptr;
    bkv::controls::TBrakvelLabel* SecondField = nullptr;
    TBrakvelUpDown* UpDown = nullptr;

    void SetTime(rtl::TDateTime value);

    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;

private:
    bkv::controls::TBrakvelLabel* AddDigitField(int left, int kindCode);
    void AddSeparator(int left);
    void UpdateDisplay();
    bkv::controls::TBrakvelLabel* FieldOf(rtl::TObject* object) const;
    bkv::controls::TBrakvelLabel* FocusedField();
    void StepField(int delta);
    void FocusField(bkv::controls::TBrakvelLabel* field);
    void ArrowClicked(rtl::TObject* Sender);
    void FieldEntered(rtl::TObject* Sender);
    void FieldEdited(rtl::TObject* Sender);
};

} // namespace BrakvelControls
