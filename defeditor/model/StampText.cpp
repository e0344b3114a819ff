/*
 * Formats stamps for display, where any value strictly between -1 and 1 counts as unset.
 */
#include "defeditor/model/StampText.h"

#include "platform/rtl/DateTimeFormat.h"

#include <cmath>

bool StampNeverSet(rtl::TDateTime stamp)
{
    return std::trunc(stamp) == 0;
}

QString StampText(rtl::TDateTime stamp)
{
    return StampNeverSet(stamp) ? QString() : rtl::DateTimeToStr(stamp);
}
