#include "apps/holidays/HolidayClipboard.h"
#include "client/HolidaysList.h"
#include "model/KPTClipboard.h"
#include "model/KPTObject.h"
#include "platform/rtl/DateTime.h"

#include <QStringList>

#include <cstdlib>

// Holidays pasted from the clipboard: the clipboard block (under the holiday list's name) read into
// a tree, and the tree's rows read for a server with sites 1 and 2 that already holds a holiday on
// day 46381. Whatever the input, nothing crashes; a refusal returns no row, and every row returned
// is a new one of a known site whose days the calendar shows, the first not after the last.
int FuzzHolidayTree(const std::uint8_t* data, std::size_t size)
{
    const QByteArray block(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TKPTObject tree;
    try {
        if (!ReadKPTClipboardBlock(block, HolidayClipboardName, tree))
            return 0;
    } catch (const EKPTError&) {
        return 0;
    }
    const THolidayPasteTarget target{{1, 2}, {46381}};
    QStringList refused;
    const std::vector<THolidayRecord> rows = ReadHolidayTree(tree, target, refused);
    if (!refused.isEmpty() && !rows.empty())
        std::abort();
    const double lastDay = rtl::EncodeDate(9999, 12, 31);
    for (const THolidayRecord& row : rows)
        if (row.ID != 0 || row.SelectorID > 2 || row.Date < 1 || row.EndDate > lastDay || row.Date > row.EndDate ||
            row.Date == 46381)
            std::abort();
    return 0;
}
