#pragma once
#include "platform/rtl/Method.h"
#include "platform/ui/VclTypes.h"

class QObject;
class QWidget;

// Events shared by the bars: a click on one of their parts, and the mouse events they pass on
// after their own handling.
// The plain event of a control (the same type as the list box's).
using TVuskNotifyEvent = rtl::TMethod<void(QWidget* Sender)>;
using TVuskPanelClickEvent = rtl::TMethod<void(QObject* Sender, int Index)>;
using TVuskMouseEvent = rtl::TMethod<void(QWidget* Sender, ui::TMouseButton Button, ui::TShiftState Shift, int X, int Y)>;
using TVuskMouseMoveEvent = rtl::TMethod<void(QWidget* Sender, ui::TShiftState Shift, int X, int Y)>;
// Asks whether the item at AIndex may go; AAllow comes in false (the menu bar's close event has
// the grid's move-permission shape, with a widget as sender).
using TVuskCanCloseEvent = rtl::TMethod<void(QObject* ASender, int AIndex, bool& AAllow)>;
