#pragma once
#include <cstdint>

class IDefinitionsEditor;

// A new group id from the editor's range: upward from the highest id of the range already in the
// definitions (read once while the editor is open), gaps below it not reused. Raises
// rtl::Exception "Out of free GROUP ID's!" when the range is used up.
std::int32_t AllocateGroupID(IDefinitionsEditor* editor);
