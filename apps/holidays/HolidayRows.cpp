/*
 * Keeps the holiday editor's rows as a layer over the session's holiday list. Reading falls
 * through to the list record until the first edit, when Editable makes a working copy that then
 * hides it. Commit sends copies and deletions, and HolidaysChanged afterwards brings rows and list
 * back in line. BeginEdit and CancelEdit share one saved slot, so a single edit can be open at a
 * time.
 */
#include "apps/holidays/HolidayRows.h"

#include "apps/holidays/HolidayClipboard.h"
#include "client/HolidaysListEx.h"
#include "client/SitesList.h"

#include <algorithm>
#include <cmath>

// A row with a ListID and no Copy is unedited. A row with ListID 0 has no list record to fall back
// on, so it needs its Copy from the start. Rows are held by pointer, which keeps the address given
// out by RowObject valid while the vector is sorted or grows.
struct THolidayRows::TRow {
    std::int32_t ListID = 0; // 0: added in the editor
    std::unique_ptr<THolidayRecord> Copy;
    bool Deleted = false;
};

namespace {

// The ID is set after Assign, so that UpdateRecord in Commit gets a copy carrying its source's ID
// whatever Assign covers.
std::unique_ptr<THolidayRecord> CopyOf(const THolidayRecord& source)
{
    auto copy = std::make_unique<THolidayRecord>();
    copy->Assign(source);
    copy->ID = source.ID;
    return copy;
}

} // namespace

THolidayRows::THolidayRows(THolidaysListEx& list) : list(list) {}

// Defined here because destroying the rows needs the full TRow and THolidayRecord types, which the
// header only declares.
THolidayRows::~THolidayRows() = default;

THolidayRecord* THolidayRows::ListRecord(const TRow& row) const
{
    return row.ListID != 0 ? list.FindByID(row.ListID) : nullptr;
}

void THolidayRows::HolidaysChanged()
{
    std::erase_if(rows, [this](const auto& row) { return row->ListID != 0 && !ListRecord(*row); });
    // With rows for IDs 4 and 7 and a view of 4, 9 and 11, this appends 11 and then 9.
    for (int i = list.GetFilteredCount() - 1; i >= 0; --i) {
        const THolidayRecord* record = list.GetFilteredItem(i);
        const bool shown = std::any_of(rows.begin(), rows.end(),
                                       [record](const auto& row) { return row->ListID == record->ID; });
        if (!shown) {
            auto row = std::make_unique<TRow>();
            row->ListID = record->ID;
            rows.push_back(std::move(row));
        }
    }
}

const THolidayRecord* THolidayRows::Values(int row) const
{
    if (row < 0 || row >= Count())
        return nullptr;
    const TRow& r = *rows[static_cast<std::size_t>(row)];
    return r.Copy ? r.Copy.get() : ListRecord(r);
}

bool THolidayRows::IsNew(int row) const
{
    return row >= 0 && row < Count() && rows[static_cast<std::size_t>(row)]->ListID == 0;
}

bool THolidayRows::IsDeleted(int row) const
{
    return row >= 0 && row < Count() && rows[static_cast<std::size_t>(row)]->Deleted;
}

void* THolidayRows::RowObject(int row) const
{
    return row >= 0 && row < Count() ? rows[static_cast<std::size_t>(row)].get() : nullptr;
}

int THolidayRows::IndexOf(const void* rowObject) const
{
    for (int i = 0; i < Count(); ++i)
        if (rows[static_cast<std::size_t>(i)].get() == rowObject)
            return i;
    return -1;
}

THolidayRecord* THolidayRows::Editable(int row)
{
    if (row < 0 || row >= Count())
        return nullptr;
    TRow& r = *rows[static_cast<std::size_t>(row)];
    if (!r.Copy)
        if (const THolidayRecord* source = ListRecord(r))
            r.Copy = CopyOf(*source);
    return r.Copy.get();
}

void THolidayRows::SetName(int row, const QString& name)
{
    if (THolidayRecord* r = Editable(row))
        r->Name = name;
}

void THolidayRows::SetSite(int row, std::uint32_t siteID)
{
    if (THolidayRecord* r = Editable(row))
        r->SelectorID = siteID;
}

// With days 10 to 12, a first day of 15 gives 15 to 15, while 8 gives 8 to 12.
void THolidayRows::SetFirstDay(int row, rtl::TDateTime day)
{
    THolidayRecord* r = Editable(row);
    if (!r)
        return;
    r->Date = day;
    if (r->EndDate < r->Date)
        r->EndDate = r->Date;
}

bool THolidayRows::SetLastDay(int row, rtl::TDateTime day)
{
    // Checked on the read-only values, so a refused day does not leave an unedited row with a copy
    // that Commit would send.
    const THolidayRecord* values = Values(row);
    if (!values || day < values->Date)
        return false;
    Editable(row)->EndDate = day;
    return true;
}

bool THolidayRows::ToggleYearly(int row)
{
    if (IsDeleted(row))
        return false;
    THolidayRecord* r = Editable(row);
    if (!r)
        return false;
    r->Yearly = r->Yearly ? 0 : 1;
    return true;
}

void THolidayRows::ToggleDeleted(int row)
{
    if (row >= 0 && row < Count())
        rows[static_cast<std::size_t>(row)]->Deleted = !rows[static_cast<std::size_t>(row)]->Deleted;
}

int THolidayRows::Insert(int at, rtl::TDateTime now)
{
    auto row = std::make_unique<TRow>();
    row->Copy = std::make_unique<THolidayRecord>();
    row->Copy->Date = now;
    row->Copy->EndDate = now;
    if (at < 0 || at >= Count()) {
        rows.push_back(std::move(row));
        return Count() - 1;
    }
    rows.insert(rows.begin() + at, std::move(row));
    return at;
}

void THolidayRows::Append(const THolidayRecord& record)
{
    auto row = std::make_unique<TRow>();
    row->Copy = CopyOf(record);
    row->Copy->ID = 0;
    rows.push_back(std::move(row));
}

THolidayPasteTarget THolidayRows::PasteTarget(const TSitesList* sites) const
{
    THolidayPasteTarget target;
    for (int i = 0; sites && i < sites->Count(); ++i)
        target.SiteIDs.push_back(static_cast<std::uint32_t>(sites->RecordAt(i)->ID));
    // Takes the date of the list record, not that of an edited copy.
    for (const auto& row : rows)
        if (const THolidayRecord* record = ListRecord(*row))
            target.LoadedFirstDays.push_back(record->Date);
    return target;
}

void THolidayRows::BeginEdit(int row)
{
    saved.reset();
    savedHadCopy = false;
    if (row < 0 || row >= Count())
        return;
    const TRow& r = *rows[static_cast<std::size_t>(row)];
    savedHadCopy = r.Copy != nullptr;
    if (r.Copy)
        saved = CopyOf(*r.Copy);
}

void THolidayRows::CancelEdit(int row, bool inserting)
{
    if (row < 0 || row >= Count())
        return;
    if (inserting) {
        rows.erase(rows.begin() + row);
        return;
    }
    TRow& r = *rows[static_cast<std::size_t>(row)];
    // The row was unedited when the edit began, so dropping the copy uncovers the list record
    // again.
    if (!savedHadCopy)
        r.Copy.reset();
    else if (saved && r.Copy)
        r.Copy = CopyOf(*saved);
}

void THolidayRows::SortByFirstDay()
{
    const auto firstDay = [this](const auto& row) {
        const THolidayRecord* values = row->Copy ? row->Copy.get() : ListRecord(*row);
        return values ? values->Date : 0.0;
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
        return std::trunc(firstDay(a) - firstDay(b)) < 0;
    });
}

int THolidayRows::Commit(std::int32_t sessionLevel)
{
    if (sessionLevel < CommitLevel)
        return -1;
    int refused = 0;
    list.BeginUpdate();
    // HolidaysChanged alters this same vector, so it must not run while the loop holds its
    // iterator.
    for (auto row = rows.begin(); row != rows.end();) {
        TRow& r = **row;
        bool sent = true;
        bool done = true;
        // The mark outranks the copy: edits of a marked row are not sent.
        if (r.Deleted) {
            THolidayRecord* record = ListRecord(r);
            sent = record != nullptr;
            done = !sent || list.DeleteHoliday(record);
        } else if (r.Copy) {
            done = list.UpdateRecord(r.Copy.get());
        } else {
            sent = false;
        }
        if (!done) {
            ++refused;
            ++row;
        } else if (sent && r.ListID == 0) {
            row = rows.erase(row); // the server's copy comes back through the list
        } else {
            // With the copy gone, Values reads the list record again. The row of a deleted record
            // goes at the next HolidaysChanged, once the list has dropped that record.
            if (sent)
                r.Copy.reset();
            ++row;
        }
    }
    list.EndUpdate();
    return refused;
}
