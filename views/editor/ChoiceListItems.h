#pragma once
#include <cstdint>
#include <vector>

class TVuskComboBox;
namespace rtl {
class TObject;
}

// The value choice lists carry a number in each item's object slot (an item number, a colour
// word, a parameter code, -1 for the item that only shows the current value).
std::int32_t ChoiceObject(const TVuskComboBox* box, int index);
rtl::TObject* ChoiceNumber(std::int32_t number);
// Appends the enabled parameter codes that the selection names, in its order, each with its
// name and its code; an entry of 255 (after taking off `base`) names every code and ends the list.
void AddEnabledParCodes(TVuskComboBox* box, const std::vector<std::uint16_t>& selection, std::int32_t base);
