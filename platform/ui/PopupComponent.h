#pragma once

class QMenu;
class QWidget;

// The control a pop-up menu was opened on, kept with the menu until it is opened on another;
// null when it was never recorded or the control is gone.
void SetPopupComponent(QMenu& menu, QWidget* component);
QWidget* PopupComponent(const QMenu& menu);
