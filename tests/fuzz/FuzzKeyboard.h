#pragma once
#include <QInputDevice>

// The keyboard a target's key events come from: Qt makes it on the first key event as a child of
// the application object, whose end, at the end of a fuzzing run, then crashes tearing it down.
// Taken out from under the application, it stays to the end of the process.
inline const QInputDevice* FuzzKeyboard()
{
    static const QInputDevice* keyboard = [] {
        auto* made = const_cast<QInputDevice*>(QInputDevice::primaryKeyboard());
        made->setParent(nullptr);
        return made;
    }();
    return keyboard;
}
