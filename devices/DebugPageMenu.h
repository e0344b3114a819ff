#pragma once

class QWidget;
class TVuskSimpleMenu;

// The side menu of a device's debug pages ("Memory manager", "Test") on `panel`, nothing selected
// yet; the selection stays shown.
TVuskSimpleMenu* NewDebugPageMenu(QWidget* panel);
