#include "devices/DebugPageMenu.h"

#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/StringList.h"

TVuskSimpleMenu* NewDebugPageMenu(QWidget* panel)
{
    auto* menu = new TVuskSimpleMenu(panel);
    menu->setObjectName(QStringLiteral("mnuMenu"));
    menu->SetHoldSelected(true);
    rtl::TStringList items;
    items.Add(QStringLiteral("Memory manager"));
    items.Add(QStringLiteral("Test"));
    menu->SetMenuItems(items);
    menu->SetSelectedIndex(-1);
    return menu;
}
