/*
 * Keeps the holidays of the server in date order and handles yearly ones as sets that share a day
 * and month. Loading moves a yearly holiday whose start has passed to another year before the list
 * is sorted in `BeforeNotify`. Deleting a yearly holiday also deletes the other yearly rows on its
 * day, whether the request is local or comes in through `OnResubscribe`.
 */
#include "client/HolidaysList.h"

#include "foundation/CompareOrdered.h"
#include "platform/rtl/Exceptions.h"

#include <cmath>

namespace {

// Record ID 4, selector 4, two dates of 8 each and the yearly flag 1 byte make 25; the name
// follows as a child string.
constexpr std::uint32_t HolidayRecordSize = 25;

// Dates less than 24 hours apart count as equal: 45000.9 and 45000.2 differ by 0.7, which
// truncates to 0.
std::int32_t CompareDates(THolidaysList*, void* a, void* b)
{
    const auto* x = static_cast<THolidayRecord*>(static_cast<rtl::TObject*>(a));
    const auto* y = static_cast<THolidayRecord*>(static_cast<rtl::TObject*>(b));
    // By whole days apart, told by sign: a server's date may be any double, far past what an
    // integer holds, or no number at all (those sort first).
    if (std::isnan(x->Date) || std::isnan(y->Date))
        return static_cast<std::int32_t>(std::isnan(y->Date)) - static_cast<std::int32_t>(std::isnan(x->Date));
    return CompareOrdered(std::trunc(x->Date - y->Date), 0.0);
}

// The month and day of a date; false for a value that is no calendar day.
bool DayOfYear(rtl::TDateTime date, int& month, int& day)
{
    // `DecodeDate` throws for a value outside the calendar; turning that into false lets
    // `DeleteHoliday` carry on past such a row.
    try {
        int year = 0;
        rtl::DecodeDate(date, year, month, day);
        return true;
    } catch (const rtl::EConvertError&) {
        return false;
    }
}

} // namespace

// Unlike the `Assign` of the group columns, this one copies `ID` as well; `Changed` is left alone.
void THolidayRecord::Assign(const THolidayRecord& source)
{
    ID = source.ID;
    SelectorID = source.SelectorID;
    Date = source.Date;
    EndDate = source.EndDate;
    Yearly = source.Yearly;
    Name = source.Name;
}

QString THolidayRecord::GetCaption() const
{
    // Yearly rows can share a name, so the year tells them apart: "New Year" dated in 2026 reads
    // "New Year 2026".
    if (!Yearly)
        return Name;
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(Date, year, month, day);
    return Name + QLatin1Char(' ') + QString::number(year);
}

rtl::TDateTime NextYearlyOccurrence(rtl::TDateTime date, rtl::TDateTime now)
{
    int year = 0, month = 0, day = 0;
    rtl::DecodeDate(date, year, month, day);
    int nowYear = 0, nowMonth = 0, nowDay = 0;
    rtl::DecodeDate(now, nowYear, nowMonth, nowDay);
    // The fraction of a date is its time of day; it is put back after encoding, so 45000.25 stays
    // at 6:00.
    const rtl::TDateTime timeOfDay = date - std::floor(date);
    if (!(month == 2 && day == 29))
        return rtl::EncodeDate(nowYear + 1, month, day) + timeOfDay;
    const bool beforeLeapDay = nowMonth == 1 || (nowMonth == 2 && nowDay < 29);
    const int target = beforeLeapDay ? nowYear - 1 : nowYear;
    // February 29 needs a leap year, hence steps of four from the holiday's own year, as from 2020
    // to 2024.
    while (year < target)
        year += 4;
    return rtl::EncodeDate(year, 2, 29) + timeOfDay;
}

THolidaysList::THolidaysList(TScadaConnection* connection) : TDBNotificationList(connection)
{
    TableID = HolidaysTableID;
    AttachToConnection();
}

void THolidaysList::BeforeNotify()
{
    Sort(TListCompareMethod(this, &CompareDates));
}

bool THolidaysList::WriteRecordToKPT(TKPTNode& node, TDBRecord* record)
{
    auto* holiday = static_cast<THolidayRecord*>(record);
    std::uint8_t bytes[HolidayRecordSize];
    PutU32(bytes, holiday->RecordID());
    PutU32(bytes + 4, holiday->SelectorID);
    PutF64(bytes + 8, holiday->Date);
    PutF64(bytes + 16, holiday->EndDate);
    bytes[24] = holiday->Yearly;
    TKPTNode* child = node.AddData(1, bytes, sizeof bytes);
    if (!child)
        return false;
    child->AddString(1, holiday->Name);
    return true;
}

void THolidaysList::LoadFromKPT(TKPTObject& tree, std::uint32_t, std::uint32_t headerB)
{
    // Read once, so that the whole message is judged against the same moment.
    const rtl::TDateTime now = rtl::Now();
    LoadRecords<THolidayRecord>(tree, headerB, HolidayRecordSize, false, [] { return new THolidayRecord(); },
                                [now](THolidayRecord& holiday, TKPTNode& node, bool) {
                                    const std::uint8_t* p = node.Data();
                                    holiday.SelectorID = GetU32(p + 4);
                                    holiday.Date = GetF64(p + 8);
                                    holiday.EndDate = GetF64(p + 16);
                                    holiday.Yearly = p[24];
                                    // A date that is not a number fails this comparison and so
                                    // never reaches `DecodeDate`, which couldn't take it.
                                    if (holiday.Yearly && holiday.Date < now) {
                                        holiday.Date = NextYearlyOccurrence(holiday.Date, now);
                                        // The end is moved by its own month and day, not by the
                                        // distance the start was moved.
                                        holiday.EndDate = NextYearlyOccurrence(holiday.EndDate, now);
                                    }
                                    node.GetChildString(1, holiday.Name);
                                    holiday.Changed = false; // updated in place, not told
                                });
}

bool THolidaysList::DeleteOne(THolidayRecord* holiday)
{
    if (!CanWrite())
        return false;
    // With a batch open, the ID is only queued and the row leaves the list at once; otherwise the
    // row goes only after the server call has succeeded.
    if (Batch)
        Batch->AddInt32(2, holiday->ID);
    else if (!DeleteOnServer(holiday->ID, true))
        return false;
    RemoveRecord(holiday);
    return true;
}

bool THolidaysList::DeleteHoliday(THolidayRecord* holiday)
{
    if (!holiday)
        return false;
    if (!holiday->Yearly)
        return DeleteOne(holiday);
    // Day and month are copied out because the loop also deletes `holiday` itself, which must not
    // be read after that.
    int month = 0, day = 0;
    // A date the server sent that is no calendar day shares its day with nothing.
    if (!DayOfYear(holiday->Date, month, day))
        return DeleteOne(holiday);
    bool result = false;
    // Runs backwards so that a removal doesn't shift rows still to be visited. The count is
    // checked again in each pass in case a deletion took out more than one row.
    for (int i = Count() - 1; i >= 0; --i) {
        if (i >= Count())
            continue;
        THolidayRecord* other = HolidayAt(i);
        int m = 0, d = 0;
        // Name and year don't matter: yearly rows on 2025-12-25 and 2026-12-25 go together, while
        // a row on that day that isn't yearly stays.
        if (other->Yearly && DayOfYear(other->Date, m, d) && m == month && d == day)
            result = DeleteOne(other);
    }
    return result;
}

void THolidaysList::OnResubscribe(TScadaConnection*, TScadaReply* reply)
{
    RemoteDeleteOrResubscribe(reply,
                                    [this](TDBRecord* record) { DeleteHoliday(static_cast<THolidayRecord*>(record)); });
}
