#include "platform/rtl/CompareText.h"

#include <algorithm>

namespace rtl {

namespace {

int Folded(QChar c)
{
    const char16_t code = c.unicode();
    return (code >= u'a' && code <= u'z') ? code - (u'a' - u'A') : code;
}

} // namespace

int CompareText(const QString& a, const QString& b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const int difference = Folded(a[i]) - Folded(b[i]);
        if (difference != 0)
            return difference;
    }
    return static_cast<int>(a.size() - b.size());
}

} // namespace rtl
