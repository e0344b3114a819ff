/*
 * Lets the user pick a site, tick its weekend days and see its holidays in a grid. A site choice
 * filters the holiday list, refreshes the rows and loads that site's weekend mask into the seven
 * boxes. Ticks go into WeekendEntries and stay there until ApplyWeekendDays is called.
 * shownWeekendDays remembers the mask last accepted, so that a tick with no site chosen can be
 * taken back. The site selector is refilled whenever the site list reports a change.
 */
#include "apps/holidays/AppHolidayControl.h"

#include "app/core/PopupMessages.h"
#include "apps/base/AppLookups.h"
#include "apps/holidays/HolidaysInfoList.h"
#include "apps/holidays/SiteChoices.h"
#include "client/HolidaysListEx.h"
#include "client/SitesList.h"
#include "client/VuskClient.h"
#include "client/VuskClientTables.h"
#include "controls/BrakvelCheckbox.h"
#include "controls/BrakvelComboBox.h"
#include "controls/BrakvelLabel.h"
#include "platform/ui/KeyCodes.h"

#include <QPainter>

using bkv::controls::TBrakvelCheckbox;
using bkv::controls::TBrakvelComboBox;
using bkv::controls::TBrakvelLabel;

namespace {

constexpr std::int32_t WeekendDaysText = 3651;
constexpr std::int32_t HolidaysText = 3652;
constexpr std::int32_t PickASiteText = 3658;
// Left to right from Sunday; the bit of box i is 1 << i.
constexpr std::int32_t WeekdayTexts[7] = {10075, 10076, 10077, 10078, 10079, 10080, 10074};
// Slots of a weekday box's OwnerData: the text id read by UpdateTexts and the bit number read by
// SetWeekendDays.
constexpr int TextIDData = 0;
constexpr int BitData = 1;

} // namespace

TAppHolidayControl::TAppHolidayControl(TScadaAppBaseTR* application, TVuskClient* session)
    : TBrakvelControl(nullptr), application(application), session(session),
      sites(session && session->Tables ? session->Tables->Sites.get() : nullptr)
{
    SiteSelector = new TBrakvelComboBox(this);
    SiteSelector->SetLayout(10, 3, BoxSizeAuto, BoxSizeAuto, 200, 20, ui::alNone, ui::alNone);
    SiteSelector->OnChange = rtl::TNotifyEvent(this, &TAppHolidayControl::SiteChange);
    SiteSelector->OnKeyDown = BrakvelControls::TKeyEvent(this, &TAppHolidayControl::ChildKeyDown);
    if (sites)
        sites->RegisterNotify(TListNotifyMethod(this, &TAppHolidayControl::SitesChanged));
    else
        SitesChanged(nullptr);

    const auto addLabel = [this](std::int32_t textID, int top) {
        auto* label = new TBrakvelLabel(this);
        label->SetLayout(10, top, BoxSizeAuto, BoxSizeAuto, 300, 18, ui::alNone, ui::alNone);
        label->SetNoWrap(true);
        labels.emplace_back(label, textID);
    };
    addLabel(WeekendDaysText, 25);
    // Boxes stand 80 pixels apart, from 10 for box 0 to 490 for box 6. Their position in
    // WeekdayBoxes equals their bit number, which ShownWeekendDays depends on.
    for (int i = 0; i < 7; ++i) {
        auto* box = new TBrakvelCheckbox(this);
        box->SetCaptionPosition(3);
        box->SetLayout(10 + 80 * i, 45, BoxSizeAuto, BoxSizeAuto, 70, 40, ui::alNone, ui::alNone);
        box->OwnerData[TextIDData] = WeekdayTexts[i];
        box->OwnerData[BitData] = i;
        box->OnClick = rtl::TNotifyEvent(this, &TAppHolidayControl::WeekdayChange);
        box->OnKeyDown = BrakvelControls::TKeyEvent(this, &TAppHolidayControl::ChildKeyDown);
        WeekdayBoxes[static_cast<std::size_t>(i)] = box;
    }
    // SetWeekendDays goes through all seven boxes, so they must exist by now.
    SetWeekendDays(GetWeekendDays(application, session));
    addLabel(HolidaysText, 107);

    WeekendEntries = std::make_unique<TSiteWeekendEntries>(sites);
    Holidays = std::make_unique<THolidaysListEx>(session);
    // The rows are given the holiday list before it is opened, so they already observe it by then.
    // UpdateTexts comes last because it also needs the rows.
    Rows = std::make_unique<THolidaysInfoList>(this, GridTop, application, Holidays.get(), sites);
    Holidays->Open();
    UpdateTexts();
}

TAppHolidayControl::~TAppHolidayControl()
{
    // Without this the site list would keep a method of a destroyed control and call it at the
    // next change.
    if (sites)
        sites->UnregisterNotify(TListNotifyMethod(this, &TAppHolidayControl::SitesChanged));
    // The rows observe the holiday list: they go first.
    Rows.reset();
    Holidays.reset();
    WeekendEntries.reset();
}

// 0 stands for all sites, the value SitesChanged stores with the first entry.
std::uint32_t TAppHolidayControl::SelectedSiteID() const
{
    return SiteIDOfChoice(*SiteSelector, SiteSelector->GetItemIndex());
}

void TAppHolidayControl::SitesChanged(TNotificationList*)
{
    // The choice is read before the list is cleared and looked up again by site ID, because its
    // position may have changed.
    const std::uint32_t selected = SelectedSiteID();
    SiteSelector->GetItems().Clear();
    QString allSites;
    GetAppText(application, AllSitesTextID, allSites);
    SiteSelector->AddItem(allSites, SiteChoice(0));
    for (int i = 0; sites && i < sites->Count(); ++i) {
        const TSiteRecord* site = sites->SiteAt(i);
        SiteSelector->AddItem(site->Name, SiteChoice(static_cast<std::uint32_t>(site->ID)));
    }
    int index = SiteSelector->GetItems().IndexOfObject(SiteChoice(selected));
    // When the chosen site is gone, the first real site is taken; index 0 is the entry for all
    // sites.
    if (index < 0 && SiteSelector->GetItems().Count() >= 2)
        index = 1;
    SiteSelector->SetItemIndex(index);
    SiteSelector->Invalidate();
}

// For all sites there is no entry, so the boxes keep the days they show.
void TAppHolidayControl::SiteChange(rtl::TObject*)
{
    const std::uint32_t siteID = SelectedSiteID();
    Holidays->SetFilter(siteID);
    Rows->HolidaysChanged();
    if (const TSiteWeekendEntries::TEntry* entry = GetSelectedSiteEntry())
        SetWeekendDays(entry->WeekendDays);
}

const TSiteWeekendEntries::TEntry* TAppHolidayControl::GetSelectedSiteEntry() const
{
    const std::uint32_t siteID = SelectedSiteID();
    // Also null while the constructor has not yet made WeekendEntries.
    return siteID != 0 && WeekendEntries ? WeekendEntries->Find(static_cast<std::int32_t>(siteID)) : nullptr;
}

// Reads the boxes in order from Sunday: Sunday and Saturday ticked give 1 + 64 = 65.
std::uint32_t TAppHolidayControl::ShownWeekendDays() const
{
    std::vector<bool> ticked;
    for (const TBrakvelCheckbox* box : WeekdayBoxes)
        ticked.push_back(box->State == bkv::controls::cbChecked);
    return WeekendMaskOf(ticked);
}

// Keeps the new mask for the chosen site. Without a site, a shown mask of 65 returns to 65
// whichever box was clicked.
void TAppHolidayControl::WeekdayChange(rtl::TObject*)
{
    if (!checkBoxEventsLive)
        return;
    if (const TSiteWeekendEntries::TEntry* entry = GetSelectedSiteEntry()) {
        shownWeekendDays = ShownWeekendDays();
        WeekendEntries->SetWeekendDays(entry->SiteID, shownWeekendDays);
        return;
    }
    // Weekend days belong to one site: a tick with none chosen would reach no site, so it is
    // taken back and the user told why.
    SetWeekendDays(shownWeekendDays);
    QString text;
    GetAppText(application, PickASiteText, text);
    ShowPopupMessage(text, 1);
}

void TAppHolidayControl::SetWeekendDays(std::uint32_t mask)
{
    // While the boxes are set one by one, WeekdayChange returns at once; otherwise a half-set row
    // could be stored as the site's mask.
    checkBoxEventsLive = false;
    shownWeekendDays = mask;
    for (TBrakvelCheckbox* box : WeekdayBoxes)
        box->SetChecked(IsWeekendDay(mask, box->OwnerData[BitData]));
    checkBoxEventsLive = true;
}

void TAppHolidayControl::ApplyWeekendDays()
{
    WeekendEntries->Apply(sites);
}

// Fetches every text anew from the stored ids, so it can be called again at any time after
// construction.
void TAppHolidayControl::UpdateTexts()
{
    QString text;
    for (TBrakvelCheckbox* box : WeekdayBoxes) {
        GetAppText(application, box->OwnerData[TextIDData], text);
        box->SetCaption(text);
    }
    for (const auto& [label, textID] : labels) {
        GetAppText(application, textID, text);
        label->SetCaption(text);
    }
    Rows->UpdateColumnCaptions();
}

void TAppHolidayControl::KeyPressed(std::uint16_t key)
{
    if (key == ui::VK_ESCAPE && OnCloseRequest)
        OnCloseRequest();
}

// The selector and the boxes get their own key events while focused; this passes them on so that
// Escape works there too.
void TAppHolidayControl::ChildKeyDown(rtl::TObject*, std::uint16_t& key, ui::TShiftState)
{
    KeyPressed(key);
}

void TAppHolidayControl::DoKeyDown(std::uint16_t& Key, ui::TShiftState Shift, bool passedUp)
{
    // The base class goes first and gets the key by reference, so KeyPressed sees whatever value
    // it leaves.
    TBrakvelControl::DoKeyDown(Key, Shift, passedUp);
    KeyPressed(Key);
}

void TAppHolidayControl::Paint(QPainter& g, const ui::Region& clip)
{
    TBrakvelControl::Paint(g, clip);
    // Saving and restoring keeps the pen change from reaching whatever is painted next with the
    // same painter.
    g.save();
    g.setPen(QPen(Qt::black, 1));
    g.drawLine(QPointF(1, SeparatorY), QPointF(GetWidth() - 1, SeparatorY));
    g.restore();
}
