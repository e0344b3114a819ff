/*
 * Turns holiday records into a KPT tree for the clipboard and back into new records. Copying goes
 * through WriteHolidayTree and pasting through ReadHolidayTree, so the node and field IDs below
 * are the contract between the two. Reading passes over rows that do not fit the receiving server,
 * but a single row with impossible days empties the whole result and is reported through
 * `refused`.
 */
#include "apps/holidays/HolidayClipboard.h"

#include "client/HolidaysList.h"
#include "model/KPTClipboard.h"
#include "platform/rtl/DateTimeFormat.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace {

// These numbers are part of the copied data, so renumbering one breaks pasting between programs
// built before and after the change.
enum : std::uint16_t { HeaderNode = 1, RowNode = 2 };
enum : std::uint16_t { HeaderVersion = 1 };
enum : std::uint16_t { RowID = 1, RowSite, RowFirstDay, RowLastDay, RowYearly, RowName };

// Drops the time of day by cutting towards zero, so 45000.75 becomes 45000.
std::int32_t WholeDay(rtl::TDateTime value)
{
    return static_cast<std::int32_t>(std::trunc(value));
}

// The days the holiday calendar shows: from the day after the date origin to the last day of
// year 9999.
bool CalendarDay(std::int32_t day)
{
    static const std::int32_t lastDay = WholeDay(rtl::EncodeDate(9999, 12, 31));
    return day >= 1 && day <= lastDay;
}

// Days outside the calendar are given as plain numbers, such as 0, since the refused rows it
// describes may hold exactly those.
QString DayText(std::int32_t day)
{
    return CalendarDay(day) ? rtl::DateToStr(day) : QString::number(day);
}

bool Contains(const auto& values, const auto& value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

} // namespace

void WriteHolidayTree(const std::vector<const THolidayRecord*>& rows, TKPTObject& tree)
{
    tree.AddChild(HeaderNode)->AddInt16(HeaderVersion, 0);
    for (const THolidayRecord* row : rows) {
        TKPTNode* node = tree.AddChild(RowNode);
        node->AddInt32(RowID, row->ID);
        node->AddInt32(RowSite, static_cast<std::int32_t>(row->SelectorID));
        node->AddInt32(RowFirstDay, WholeDay(row->Date));
        node->AddInt32(RowLastDay, WholeDay(row->EndDate));
        node->AddByte(RowYearly, row->Yearly);
        node->AddString(RowName, row->Name);
    }
}

std::vector<THolidayRecord> ReadHolidayTree(const TKPTObject& tree, const THolidayPasteTarget& target,
                                            QStringList& refused)
{
    std::vector<THolidayRecord> rows;
    const TKPTNode* header = tree.FindChild(HeaderNode);
    std::int16_t version = -1;
    if (!header || !header->GetChildInt16(HeaderVersion, version) || version != 0)
        return rows;
    for (const TKPTNode* node : tree.Children()) {
        if (node->ID != RowNode)
            continue;
        std::int32_t id = 0;
        std::int32_t site = 0;
        std::int32_t first = 0;
        std::int32_t last = 0;
        std::uint8_t yearly = 0;
        QString name;
        if (!node->GetChildInt32(RowID, id) || !node->GetChildInt32(RowSite, site) ||
            !node->GetChildInt32(RowFirstDay, first) || !node->GetChildInt32(RowLastDay, last) ||
            !node->GetChildByte(RowYearly, yearly) || !node->GetChildString(RowName, name))
            continue;
        // Comes before the site and duplicate checks, so a row that would be skipped anyway still
        // stops the paste when its days are bad, for instance first day 12 and last day 10.
        if (!CalendarDay(first) || !CalendarDay(last) || first > last) {
            refused << QStringLiteral("%1: %2 - %3").arg(name, DayText(first), DayText(last));
            continue;
        }
        const auto siteID = static_cast<std::uint32_t>(site);
        // Pasted rows are compared with loaded ones only, so two of them sharing a first day both
        // pass.
        if ((siteID != 0 && !Contains(target.SiteIDs, siteID)) ||
            Contains(target.LoadedFirstDays, rtl::TDateTime(first)))
            continue;
        THolidayRecord& row = rows.emplace_back();
        row.ID = 0;
        row.SelectorID = siteID;
        row.Date = first;
        row.EndDate = last;
        row.Yearly = yearly;
        row.Name = name;
    }
    // Rows accepted before or after the bad one go too, so bad days never lead to a partial paste.
    if (!refused.isEmpty())
        rows.clear();
    return rows;
}

bool CopyHolidaysToClipboard(const std::vector<const THolidayRecord*>& rows, sys::Clipboard& clipboard)
{
    if (rows.empty())
        return false;
    TKPTObject tree;
    WriteHolidayTree(rows, tree);
    return CopyTreeToClipboard(tree, clipboard, QString::fromLatin1(KPTClipboardFormat), HolidayClipboardName);
}

std::vector<THolidayRecord> PasteHolidaysFromClipboard(sys::Clipboard& clipboard, const THolidayPasteTarget& target,
                                                      QStringList& refused)
{
    TKPTObject tree;
    try {
        if (!PasteTreeFromClipboard(clipboard, QString::fromLatin1(KPTClipboardFormat), HolidayClipboardName, tree))
            return {};
    } catch (const EKPTError&) {
        // A block whose length runs past its end, or a tree that cannot be read: nothing pasted.
        return {};
    }
    return ReadHolidayTree(tree, target, refused);
}
