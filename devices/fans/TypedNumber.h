#pragma once
#include <QString>

// A number typed in a fan window: the whole text, blanks around it ignored; else `fallback`.
inline int TypedNumberOr(const QString& text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}
