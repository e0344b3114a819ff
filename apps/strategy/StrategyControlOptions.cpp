// The strategy control's options panel: a strategy's type, number of days, clock and behaviour at
// the end of its cycle, applied on Save and dropped on close.
#include "apps/strategy/GraphMinutesSerie.h"
#include "apps/strategy/Strategy.h"
#include "apps/strategy/StrategyControl.h"
#include "apps/strategy/StrategyGrid.h"
#include "apps/strategy/ZuzudEdirStrategy.h"
#include "client/ClientCore.h"
#include "client/ImplScadaGroupItem.h"
#include "client/ImplScadaGroupsList.h"
#include "controls/BrakvelButton.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelImage.h"
#include "controls/BrakvelLabel.h"
#include "controls/BrakvelWindow.h"
#include "controls/GridInplaceEdit.h"
#include "foundation/DefinitionsViews.h"
#include "localdb/DefParameter.h"
#include "localdb/EnumRecords.h"

#include <algorithm>

namespace {
constexpr std::int32_t OptionsTitleTextID = 3408;
constexpr std::int32_t UnknownGroupTextID = 2438;
constexpr std::uint32_t ClockDefinition = 257;
constexpr std::uint32_t RunModeParID = 92;

// Converts to the base class by type, so that the dynamic_cast in OptionsSaveClick can recover the
// group from the combo item.
rtl::TObject* GroupObject(TImplScadaGroupItem* group) { return group; }
} // namespace

void TStrategyControl::ShowMultiDayRows(bool shown)
{
    for (TBox* box : std::initializer_list<TBox*>{labDaysCaption, labDays, labEndCaption, cboRunMode})
        box->SetVisible(shown);
    Invalidate();
}

void TStrategyControl::OptionsClick(rtl::TObject*)
{
    if (imgOptions->Visible)
        return;
    // The editor is closed before the snapshot and the panel opened after it, so neither appears
    // in the picture.
    EndGridEdit();
    TakeSnapshot(0);
    imgOptions->SetImage(&snapshot);
    labDays->SetCaption(QString::number(DayCount));
    bool multiDay = false;
    if (TStrategy* strategy = CurrentStrategy()) {
        winOptions->Caption = ClientText(OptionsTitleTextID) + QStringLiteral(" - ") + strategy->Caption;
        // Types count from 1 and combo items from 0, so type 4 is item 3. The handlers below
        // convert the same way.
        cboType->SetItemIndex(strategy->Type - 1);
        if (strategy->Implementation) {
            FillClockCombo();
            FillRunModeCombo(strategy->Implementation->GetGroup());
        }
        multiDay = strategy->Type == TStrategy::DaysFromStart;
    }
    ShowConfirmPanel(false);
    ShowMultiDayRows(multiDay);
    ToggleOptionsPanel();
}

// Leaves Type alone until Save. DayCount and RunMode may be written into the strategy at once, and
// OptionsClose takes them back from the implementation if there is one.
void TStrategyControl::StrategyTypeChange(rtl::TObject*)
{
    TStrategy* strategy = CurrentStrategy();
    const int item = cboType->GetItemIndex();
    if (!strategy || item < 0)
        return;
    // Going back to the strategy's own type shows its rows again, and nothing else.
    if (item + 1 == strategy->Type) {
        ShowMultiDayRows(item == 3);
        return;
    }
    if (item == 3) {
        if (strategy->DayCount == 0)
            strategy->DayCount = 1;
        labDays->SetCaption(QString::number(strategy->DayCount));
    } else if (item == 2) {
        strategy->RunMode = 1;
    } else if (item == 0) {
        // Changing to one day asks first if a point begins on a day other than 0. ConfirmClick
        // receives the answer and Save acts on it.
        bool otherDays = false;
        for (int i = 0; i < strategy->GetPointCount(); ++i)
            otherDays = otherDays || strategy->GetPoint(i)->DayFrom != 0;
        if (otherDays) {
            ShowConfirmPanel(true);
            imgConfirm->SetImage(&snapshot);
            labQuestion->Invalidate();
        }
    }
    ShowMultiDayRows(item == 3);
}

// Text that is not a whole number above 0 is ignored and the last good count stays: " 7 " sets 7,
// while "abc" and "0" change nothing. The strategy receives the count on Save.
void TStrategyControl::DaysTextChange(rtl::TObject*)
{
    bool ok = false;
    const int days = labDays->Caption.trimmed().toInt(&ok);
    if (ok && days > 0)
        DayCount = days;
}

// Cancel returns the combo to the strategy's own type and leaves RemoveOtherDays as it was.
// Otherwise the flag becomes true for the remove button and false for another sender.
void TStrategyControl::ConfirmClick(rtl::TObject* sender)
{
    if (TStrategy* strategy = CurrentStrategy()) {
        if (sender == btnCancel)
            cboType->SetItemIndex(strategy->Type - 1);
        else
            RemoveOtherDays = sender == btnRemove;
    }
    ShowConfirmPanel(false);
    imgConfirm->SetImage(nullptr);
}

void TStrategyControl::OptionsSaveClick(rtl::TObject*)
{
    btnPrevDays->SetEnabled(DayCount > 1);
    btnNextDays->SetEnabled(btnPrevDays->Enabled);
    if (TStrategy* s = CurrentStrategy()) {
        const int item = cboType->GetItemIndex();
        // Has to run before Type is overwritten below, since it asks whether the strategy is
        // turning into OneDay. Unless points of other days are to be removed, the points are moved
        // to day 0.
        if (item == 0 && s->Type != TStrategy::OneDay && !RemoveOtherDays) {
            for (int i = 0; i < s->GetPointCount(); ++i)
                s->GetPoint(i)->DayFrom = s->GetPoint(i)->DayTo = 0;
            s->Modified = true;
        }
        const std::uint16_t oldDays = s->DayCount;
        s->DayCount = static_cast<std::uint16_t>(DayCount);
        if (item >= 0 && s->Type != item + 1) {
            s->Type = item + 1;
            s->Modified = true;
            ApplyStrategyType(s->Type, s);
            winOptions->Invalidate();
        }
        if (s->DayCount != oldDays) {
            if (s->DayCount < oldDays && s->Type != TStrategy::Days) {
                // From 7 days down to 5, a point on days 3 to 6 is cut to 3 to 4, one on days 5 to
                // 6 is deleted, and one ending on day 4 stays. Counting down keeps the remaining
                // indexes valid during deletion.
                for (int i = s->GetPointCount() - 1; i >= 0; --i) {
                    TStrategyPoint* point = s->GetPoint(i);
                    if (point->DayTo < s->DayCount)
                        continue;
                    if (point->DayFrom < s->DayCount)
                        point->DayTo = static_cast<std::uint16_t>(s->DayCount - 1);
                    else
                        s->DeletePoint(point);
                }
                // A deleted point may have been selected or under the mouse, so both marks are
                // dropped before the series is rebuilt.
                hoverFlags &= static_cast<std::uint8_t>(~2);
                SelectedPoint = nullptr;
            }
            s->Modified = true;
        }
        const int clockItem = cboClock->GetItemIndex();
        if (clockItem >= 0)
            if (auto* group = dynamic_cast<TImplScadaGroupItem*>(cboClock->GetItems().Objects(clockItem))) {
                // Index counts from 0 and ClockIdx from 1, so index 0 is clock 1. An item stored
                // with a null object does not get here and leaves ClockIdx unchanged.
                const int number = static_cast<int>(group->Index()) + 1;
                if (number != s->ClockIdx) {
                    s->ClockIdx = number;
                    s->Modified = true;
                    ApplyClockSettings(number);
                }
            }
        if (cboRunMode->GetItemIndex() >= 0 && s->RunMode != cboRunMode->GetItemIndex()) {
            s->RunMode = cboRunMode->GetItemIndex();
            s->Modified = true;
        }
        RebuildSeries(s);
        InvalidateGraph();
        grid->Rebuild();
        // Reads the rebuilt series, so it must follow RebuildSeries. The view starts at the day of
        // the second display point, or at 0 with fewer than two points.
        FirstDay = CurrentSeries && CurrentSeries->Count() >= 2 ? CurrentSeries->GetPoint(1)->Day : 0;
        UpdateLegendHeight();
        legendBitmap = QImage();
    }
    ToggleOptionsPanel();
}

// Without an implementation there is nothing to restore from: the strategy keeps its current
// settings and the panel is toggled all the same.
void TStrategyControl::OptionsClose(rtl::TObject*)
{
    if (TStrategy* s = CurrentStrategy())
        if (const TZuzudEdirStrategy* implementation = s->Implementation) {
            s->Type = implementation->Type;
            s->DayCount = implementation->DayCount;
            s->ClockIdx = implementation->ClockIdx;
            s->RunMode = implementation->RunMode;
        }
    ToggleOptionsPanel();
}

void TStrategyControl::FillClockCombo()
{
    cboClock->GetItems().Clear();
    TStrategy* strategy = CurrentStrategy();
    TImplScadaGroupItem* own = strategy && strategy->Implementation ? strategy->Implementation->GetGroup() : nullptr;
    TImplScadaGroupsList* list = own ? own->GetOwnerList() : nullptr;
    if (!strategy)
        return;
    // A strategy on clock 1 with sun-bound points is tied to that clock, so the entry without a
    // group and the other clocks are left out.
    const bool allowAll = strategy->ClockIdx != 1 || !strategy->HasSunBoundPoints();
    if (allowAll)
        cboClock->AddItem(ClientText(UnknownGroupTextID), nullptr);
    std::vector<TImplScadaGroupItem*> clocks;
    for (int i = 0; list && i < list->Count(); ++i) {
        TImplScadaGroupItem* group = list->GetGroup(i);
        if (group->GroupDefID == ClockDefinition && group->Kind != 0 && (allowAll || group->Index() + 1 == 1))
            clocks.push_back(group);
    }
    // The sort is stable, so clocks with equal IndexWord keep their order from the list.
    std::stable_sort(clocks.begin(), clocks.end(), [](const TImplScadaGroupItem* a, const TImplScadaGroupItem* b) {
        return a->IndexWord < b->IndexWord;
    });
    int selected = 0;
    for (TImplScadaGroupItem* group : clocks)
        if (static_cast<int>(group->Index()) + 1 == strategy->ClockIdx) {
            cboClock->AddItem(group->GetCaption(), GroupObject(group));
            selected = cboClock->GetItems().Count() - 1;
        }
    cboClock->SetItemIndex(cboClock->GetItems().Count() > 0 ? selected : -1);
}

void TStrategyControl::FillRunModeCombo(TImplScadaGroupItem* group)
{
    // Cleared before the checks, so an early return leaves no entries from another strategy
    // behind.
    cboRunMode->GetItems().Clear();
    if (!group || !group->DefParameters)
        return;
    const TDefParameter* definition = group->DefParameters->FindByParID(RunModeParID);
    // The ParID is compared again, so a lookup that answers with another parameter counts as
    // finding none.
    const TEnumRecord* enumeration = definition && definition->ParID == RunModeParID ? definition->FindEnum() : nullptr;
    if (!enumeration)
        return;
    const int current = CurrentStrategy() ? CurrentStrategy()->RunMode : -1;
    int selected = 0;
    const auto add = [&](const TEnumItemRecord* item) {
        // The count before adding is the index that the new item will get.
        if (item->ID == current)
            selected = cboRunMode->GetItems().Count();
        cboRunMode->AddItem(item->Text, nullptr);
    };
    if (definition->EnumSelection.empty()) {
        for (int i = 0; i < enumeration->Items.Count(); ++i)
            add(enumeration->Item(i));
    } else {
        for (const std::uint16_t id : definition->EnumSelection)
            if (const TEnumItemRecord* item = enumeration->FindItem(id); item && item->ID == current)
                add(item);
    }
    // An empty list gets -1, which Save skips, so RunMode stays as it is.
    cboRunMode->SetItemIndex(cboRunMode->GetItems().Count() > 0 ? selected : -1);
}
