#pragma once
#include <cstdint>

class TTableMemos;
class TTableStrings;

// What the editor's data side uses of the editor window: its five language columns, each with a
// text list and a memo list bound to the column's language, and how many of them are shown.
class IDefinitionsEditor {
public:
    static constexpr int LanguageSlots = 5;

    virtual ~IDefinitionsEditor() = default;

    // Slot 0..4; never null while the window lives.
    virtual TTableStrings* EditorTextList(int slot) const = 0;
    virtual TTableMemos* EditorMemoList(int slot) const = 0;
    // 1 to 5.
    virtual std::int32_t EditorLanguageCount() const = 0;
};
