#pragma once
#include "apps/holidays/SiteWeekendEntries.h"
#include "gfx/BrakvelControl.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class THolidaysInfoList;
class THolidaysListEx;
class TNotificationList;
class TScadaAppBaseTR;
class TSitesList;
class TVuskClient;
namespace bkv::controls {
class TBrakvelCheckbox;
class TBrakvelComboBox;
class TBrakvelLabel;
} // namespace bkv::controls

// The holiday dialog's content for one server: the weekend days of each site above a separator,
// the server's holidays below it. Weekend days are kept per site until `ApplyWeekendDays`;
// holidays until the row model's commit.
class TAppHolidayControl : public BrakvelControls::TBrakvelControl {
public:
    static constexpr int SeparatorY = 95;
    static constexpr int GridTop = 127;

    TAppHolidayControl(TScadaAppBaseTR* application, TVuskClient* session);
    ~TAppHolidayControl() override;

    // Fired by Escape.
    std::function<void()> OnCloseRequest;

    void SiteChange(rtl::TObject* sender);
    void SitesChanged(TNotificationList* list);
    void WeekdayChange(rtl::TObject* sender);
    // Ticks the weekday boxes of the mask without taking it as the user's change.
    void SetWeekendDays(std::uint32_t mask);
    // The entry of the site selected; null for "All sites" and for a site that came later.
    const TSiteWeekendEntries::TEntry* GetSelectedSiteEntry() const;
    void UpdateTexts();
    void KeyPressed(std::uint16_t key);
    // Gives the changed weekend days to the sites still in the session.
    void ApplyWeekendDays();
    // The weekday boxes as a mask.
    std::uint32_t ShownWeekendDays() const;

    void Paint(QPainter& g, const ui::Region& clip) override;
    void DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp = false) override;

    bkv::controls::TBrakvelComboBox* SiteSelector = nullptr;
    std::array<bkv::controls::TBrakvelCheckbox*, 7> WeekdayBoxes{};
    std::unique_ptr<THolidaysListEx> Holidays;
    std::unique_ptr<THolidaysInfoList> Rows;
    std::unique_ptr<TSiteWeekendEntries> WeekendEntries;

private:
    std::uint32_t SelectedSiteID() const;
    void ChildKeyDown(rtl::TObject* sender, std::uint16_t& key, ui::TShiftState shift);

    TScadaAppBaseTR* application = nullptr;
    TVuskClient* session = nullptr;
    TSitesList* sites = nullptr;
    bool checkBoxEventsLive = true;
    std::uint32_t shownWeekendDays = 0; // the days the boxes stand for
    std::vector<std::pair<bkv::controls::TBrakvelLabel*, std::int32_t>> labels;
};
