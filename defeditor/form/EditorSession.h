#pragma once
#include <QString>

#include <array>
#include <cstdint>

class TTableMemos;
class TTableStrings;

// What the definitions editor keeps for the whole program: the version mode and the debug
// columns survive closing the window; the language lists are those of the editor window that
// made them last and are null while no editor window exists.
namespace editorsession {

inline constexpr int LanguageSlots = 5;

extern bool VersionMode;
extern bool DebugColumns;
extern std::int32_t ShownLanguageCount;
extern std::array<TTableStrings*, LanguageSlots> LanguageTextLists;
extern std::array<TTableMemos*, LanguageSlots> LanguageMemoLists;

// The texts the grid handlers draw often, read once per user-interface language.
struct TEditorTextCache {
    static constexpr int Size = 21;
    std::int32_t LanguageID = -1;
    std::array<QString, Size> Texts;
    // Re-reads the texts when `languageID` is not the language they were read for; true when it
    // read them.
    bool Refresh(std::int32_t languageID);
    // The cached text of `textID`; a text the cache does not hold is read from the application's.
    QString Text(std::int32_t textID) const;
};
extern TEditorTextCache EditorTextCache;

inline TTableStrings* PrimaryTextList() { return LanguageTextLists[0]; }
inline TTableStrings* SecondaryTextList() { return LanguageTextLists[1]; }

} // namespace editorsession
