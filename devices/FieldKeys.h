#pragma once
#include <QKeyEvent>

// Tab and Shift+Tab move the focus through the form: a field's filter of typed characters lets
// them by, as the platform never handed them to one.
inline bool MovesTheFocus(const QKeyEvent& key)
{
    return key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
}
