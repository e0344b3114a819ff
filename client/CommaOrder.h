#pragma once
#include "foundation/NotificationList.h"

#include <QString>
#include <cstdint>
#include <functional>

// Orders kept in form properties: decimal numbers, each followed by a comma ("12,7,9,"); text
// after the last comma is not used and a part that is no number counts as 0.

// Moves the entries that `key` matches, in the order of `value`, to the front of `list`
// (positions 0, 1, ...), each at most once per number read; `onNumber` sees every number read.
// Returns whether `value` held a comma at all.
bool ApplyCommaOrder(TNotificationList& list, const QString& value,
                     const std::function<std::int64_t(void* entry)>& key,
                     const std::function<void()>& onNumber = {});

// The numbers of `value`, in order.
std::vector<std::int32_t> CommaOrderNumbers(const QString& value);

// The IDs of `list` in list order, each followed by a comma.
QString CommaOrderText(const TNotificationList& list);
