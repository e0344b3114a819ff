/*
 * Turns Qt key events into virtual key codes, a shift state and typed characters. The translation
 * tries the numeric pad first, then the key ranges that can be computed, and last a lookup table,
 * so a result of 0 means that no step knew the key. The table is the one thing kept between calls,
 * and it does not change once built.
 */
#include "platform/ui/KeyCodes.h"

#include <QKeyEvent>

#include <unordered_map>

namespace ui {

namespace {

// Built on the first call and shared from then on. Several Qt keys may lead to one code, because
// Qt names the character and the code names the key: Key_Semicolon and Key_Colon both give
// VK_OEM_1.
const std::unordered_map<int, std::uint16_t>& KeyTable()
{
    static const std::unordered_map<int, std::uint16_t> table{
        {Qt::Key_Backspace, VK_BACK}, {Qt::Key_Tab, VK_TAB}, {Qt::Key_Backtab, VK_TAB},
        {Qt::Key_Return, VK_RETURN}, {Qt::Key_Enter, VK_RETURN}, {Qt::Key_Shift, VK_SHIFT},
        {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU}, {Qt::Key_Pause, VK_PAUSE},
        {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE}, {Qt::Key_Space, VK_SPACE},
        {Qt::Key_PageUp, VK_PRIOR}, {Qt::Key_PageDown, VK_NEXT}, {Qt::Key_End, VK_END},
        {Qt::Key_Home, VK_HOME}, {Qt::Key_Left, VK_LEFT}, {Qt::Key_Up, VK_UP}, {Qt::Key_Right, VK_RIGHT},
        {Qt::Key_Down, VK_DOWN}, {Qt::Key_Print, VK_SNAPSHOT}, {Qt::Key_Insert, VK_INSERT},
        {Qt::Key_Delete, VK_DELETE}, {Qt::Key_Help, VK_HELP}, {Qt::Key_NumLock, VK_NUMLOCK},
        {Qt::Key_ScrollLock, VK_SCROLL}, {Qt::Key_Menu, VK_APPS},
        {Qt::Key_Semicolon, VK_OEM_1}, {Qt::Key_Colon, VK_OEM_1}, {Qt::Key_Equal, VK_OEM_PLUS},
        {Qt::Key_Plus, VK_OEM_PLUS}, {Qt::Key_Comma, VK_OEM_COMMA}, {Qt::Key_Less, VK_OEM_COMMA},
        {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
        {Qt::Key_Greater, VK_OEM_PERIOD}, {Qt::Key_Slash, VK_OEM_2}, {Qt::Key_Question, VK_OEM_2},
        {Qt::Key_QuoteLeft, VK_OEM_3}, {Qt::Key_AsciiTilde, VK_OEM_3}, {Qt::Key_BracketLeft, VK_OEM_4},
        {Qt::Key_BraceLeft, VK_OEM_4}, {Qt::Key_Backslash, VK_OEM_5}, {Qt::Key_Bar, VK_OEM_5},
        {Qt::Key_BracketRight, VK_OEM_6}, {Qt::Key_BraceRight, VK_OEM_6}, {Qt::Key_Apostrophe, VK_OEM_7},
        {Qt::Key_QuoteDbl, VK_OEM_7}, {Qt::Key_Asterisk, VK_MULTIPLY},
    };
    return table;
}

// Answers 0 for a key without a pad code, which sends the caller on to its general rules: Key_Home
// from the pad still becomes VK_HOME through the table.
std::uint16_t KeypadKey(int qtKey)
{
    // Key_7 gives 0x60 + 7 = 0x67.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return static_cast<std::uint16_t>(VK_NUMPAD0 + (qtKey - Qt::Key_0));
    switch (qtKey) {
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Period: case Qt::Key_Comma: return VK_DECIMAL;
    case Qt::Key_Slash: return VK_DIVIDE;
    case Qt::Key_Enter: return VK_RETURN;
    default: return 0;
    }
}

} // namespace

std::uint16_t VirtualKeyFromQt(int qtKey, Qt::KeyboardModifiers modifiers)
{
    // Has to precede the digit test below, which would turn a 7 from the pad into 0x37.
    if (modifiers & Qt::KeypadModifier)
        if (const std::uint16_t pad = KeypadKey(qtKey))
            return pad;
    if ((qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) || (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9))
        return static_cast<std::uint16_t>(qtKey);
    // Both ranges run without gaps, so F5 gives 0x70 + 4 = 0x74.
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return static_cast<std::uint16_t>(VK_F1 + (qtKey - Qt::Key_F1));
    const auto found = KeyTable().find(qtKey);
    return found == KeyTable().end() ? 0 : found->second;
}

std::uint16_t VirtualKeyOf(const QKeyEvent& event)
{
    return VirtualKeyFromQt(event.key(), event.modifiers());
}

TShiftState ShiftOf(const QKeyEvent& event)
{
    return ShiftFromQt(event.modifiers());
}

QString TypedText(const QKeyEvent& event)
{
    return event.key() == Qt::Key_Delete ? QString() : event.text();
}

} // namespace ui
