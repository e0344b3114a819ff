#pragma once
#include <QtContainerFwd>

#include <cstdint>
#include <vector>

#include "platform/rtl/DateTime.h"

class THolidayRecord;
class TKPTObject;

namespace sys {
class Clipboard;
}

// Holiday rows travel between the holiday editors of one or two servers as a tree under the
// block name "BrkHoliday" (the strategies share the clipboard format and differ by that name):
// a header node with the format version, then one node per row with its record ID, site, first
// and last whole day, yearly flag and name.
inline constexpr char HolidayClipboardName[] = "BrkHoliday";

// The header and one node per record, in the order given.
void WriteHolidayTree(const std::vector<const THolidayRecord*>& rows, TKPTObject& tree);

// What a pasted row must meet besides a sound day range: its site (0 for all sites is always
// accepted) among the receiving server's, and its first day not that of a row already loaded.
struct THolidayPasteTarget {
    std::vector<std::uint32_t> SiteIDs;
    std::vector<rtl::TDateTime> LoadedFirstDays;
};

// The rows of a tree as new records (ID 0, whole days). Nothing when the header is missing or of
// another version; a row lacking one of its fields, of an unknown site or on a loaded row's first
// day is skipped. A row whose days the calendar cannot show (before its first day or after its
// last, or a first day after the last) is named in `refused`, and then no row is returned.
std::vector<THolidayRecord> ReadHolidayTree(const TKPTObject& tree, const THolidayPasteTarget& target,
                                            QStringList& refused);

// Puts the rows on the clipboard; an empty list leaves the clipboard as it is. True when placed.
bool CopyHolidaysToClipboard(const std::vector<const THolidayRecord*>& rows, sys::Clipboard& clipboard);

// The rows the clipboard offers; none for another program's data, a strategy or a block whose
// tree does not fit it.
std::vector<THolidayRecord> PasteHolidaysFromClipboard(sys::Clipboard& clipboard, const THolidayPasteTarget& target,
                                                      QStringList& refused);
