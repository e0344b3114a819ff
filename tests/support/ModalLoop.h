#pragma once
#include <QThread>
#include <QWidget>

// The event loop depth of the caller, taken before it shows a modal dialog.
inline int EventLoopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// True once `dialog` shows and runs its own modal loop, one deeper than `outerLevel`. Showing a
// dialog may run events before its loop starts (a splash-type window does): a dialog closed then
// would enter its loop afterwards and never leave it.
inline bool RunsItsModalLoop(const QWidget* dialog, int outerLevel)
{
    return dialog && dialog->isVisible() && EventLoopLevel() > outerLevel;
}
