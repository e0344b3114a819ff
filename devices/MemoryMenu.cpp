/*
 * Builds the side menu and gives its entries their captions. The numbers 1 and 2 are stored as the
 * entries' object pointers, so filling the menu and captioning it again both find the text through
 * EntryCaption.
 */
#include "devices/MemoryMenu.h"

#include "app/core/VuskCore.h"
#include "controls/VuskSimpleMenu.h"
#include "platform/rtl/StringList.h"

#include <cstdint>

namespace {

constexpr std::int32_t MemoryManagerText = 139420;
constexpr std::int32_t TestText = 139421;

rtl::TObject* EntryObject(std::intptr_t id)
{
    // Only carries the id; the pointer must not be dereferenced.
    return reinterpret_cast<rtl::TObject*>(id);
}

QString EntryCaption(const rtl::TObject* object)
{
    return CoreText(object == EntryObject(1) ? MemoryManagerText : TestText);
}

} // namespace

void SetMemoryMenuItems(TVuskSimpleMenu& menu)
{
    rtl::TStringList items;
    for (const std::intptr_t id : {1, 2})
        items.AddObject(EntryCaption(EntryObject(id)), EntryObject(id));
    menu.SetMenuItems(items);
}

TVuskSimpleMenu* NewMemoryMenu(QWidget* panel)
{
    auto* menu = new TVuskSimpleMenu(panel);
    menu->setObjectName(QStringLiteral("mnuMenu"));
    menu->SetHoldSelected(true);
    SetMemoryMenuItems(*menu);
    menu->SetSelectedIndex(-1);
    return menu;
}

void CaptionMemoryMenu(TVuskSimpleMenu& menu)
{
    rtl::TStringList& items = menu.MenuItems();
    for (int i = 0; i < items.Count(); ++i)
        items.SetStrings(i, EntryCaption(items.Objects(i)));
    // The captions were changed in place, so the menu is asked to repaint.
    menu.update();
}
