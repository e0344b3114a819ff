/*
 * Reads an order kept as comma-ended numbers, applies it to a list by moving the matching entries
 * to the front, and writes a list's IDs in the same form.
 */
#include "client/CommaOrder.h"

#include <unordered_map>

std::vector<std::int32_t> CommaOrderNumbers(const QString& value)
{
    std::vector<std::int32_t> numbers;
    qsizetype from = 0;
    // Each pass needs a comma to end its part, so "12,7,9" yields 12 and 7 and the 9 is not read.
    for (qsizetype comma = value.indexOf(QLatin1Char(',')); comma >= 0;
         from = comma + 1, comma = value.indexOf(QLatin1Char(','), from)) {
        bool ok = false;
        const std::int32_t number = value.mid(from, comma - from).trimmed().toInt(&ok);
        numbers.push_back(ok ? number : 0);
    }
    return numbers;
}

bool ApplyCommaOrder(TNotificationList& list, const QString& value,
                     const std::function<std::int64_t(void* entry)>& key, const std::function<void()>& onNumber)
{
    const std::vector<std::int32_t> numbers = CommaOrderNumbers(value);
    if (numbers.empty())
        return false;
    // Entries by key, first in list order; moving entries does not change their keys.
    std::unordered_map<std::int64_t, void*> byKey;
    byKey.reserve(static_cast<std::size_t>(list.Count()));
    for (int i = 0; i < list.Count(); ++i)
        byKey.try_emplace(key(list.Get(i)), list.Get(i));
    int target = 0;
    for (std::int32_t number : numbers) {
        if (onNumber)
            onNumber();
        const auto found = byKey.find(number);
        // A number without an entry leaves the target where it is, so the placed entries stay
        // together without gaps.
        if (found == byKey.end() || target >= list.Count())
            continue;
        // The position is looked up anew because earlier moves shift the entries: with keys 1, 2,
        // 3 and "3,1,", moving 3 to the front already puts 1 at position 1.
        const int at = list.IndexOf(found->second);
        if (at >= 0 && at != target)
            list.Move(at, target);
        ++target;
    }
    return true;
}

QString CommaOrderText(const TNotificationList& list)
{
    QString text;
    for (int i = 0; i < list.Count(); ++i)
        if (const TBaseListItem* item = dynamic_cast<const TBaseListItem*>(static_cast<rtl::TObject*>(list.Get(i))))
            text += QString::number(item->ID) + QLatin1Char(',');
    return text;
}
