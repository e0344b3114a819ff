#pragma once
#include "platform/ui/VclTypes.h"

#include <QString>

#include <cstdint>

class QKeyEvent;

// The platform's virtual key codes and the translation of Qt's keys to them.
namespace ui {

enum : std::uint16_t {
    VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
    VK_PAUSE = 0x13, VK_CAPITAL = 0x14, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22,
    VK_END = 0x23, VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28,
    VK_SNAPSHOT = 0x2C, VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_HELP = 0x2F,
    VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SEPARATOR = 0x6C, VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F, VK_F1 = 0x70, VK_F2 = 0x71, VK_F4 = 0x73, VK_F10 = 0x79, VK_F24 = 0x87, VK_NUMLOCK = 0x90,
    VK_SCROLL = 0x91, VK_APPS = 0x5D,
    VK_OEM_1 = 0xBA, VK_OEM_PLUS = 0xBB, VK_OEM_COMMA = 0xBC, VK_OEM_MINUS = 0xBD, VK_OEM_PERIOD = 0xBE,
    VK_OEM_2 = 0xBF, VK_OEM_3 = 0xC0, VK_OEM_4 = 0xDB, VK_OEM_5 = 0xDC, VK_OEM_6 = 0xDD, VK_OEM_7 = 0xDE,
};

// The virtual key of a Qt key (letters and digits are their capital ASCII codes; digits and
// operators of the numeric pad, told by the keypad modifier, are the pad's own codes); 0 for a key
// the platform has no code for.
std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers);
std::uint16_t VirtualKeyOf(const QKeyEvent& event);
TShiftState ShiftOf(const QKeyEvent& event);
// The characters a key press types, as the platform sends them after its key-down: the Delete key
// types none, though the X keyboard reports the DEL control character for it.
QString TypedText(const QKeyEvent& event);

} // namespace ui
