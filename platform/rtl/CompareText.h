#pragma once
#include <QString>

namespace rtl {

// Compares two texts with only the ASCII letters folded to one case: negative, zero or positive
// as `a` sorts before, with or after `b`. Other characters compare by their UTF-16 code.
int CompareText(const QString& a, const QString& b);

} // namespace rtl
