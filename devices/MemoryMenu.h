#pragma once

class QWidget;
class TVuskSimpleMenu;

// The side menu of the debug and configuration pages on `panel`, filled by `SetMemoryMenuItems`,
// nothing selected yet; the selection stays shown.
TVuskSimpleMenu* NewMemoryMenu(QWidget* panel);

// The menu the debug and configuration pages share: the memory manager (object 1) and a test
// entry (object 2), captioned in the user's language.
void SetMemoryMenuItems(TVuskSimpleMenu& menu);

// Puts the entries of a menu filled by `SetMemoryMenuItems` in the current language.
void CaptionMemoryMenu(TVuskSimpleMenu& menu);
