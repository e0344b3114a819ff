/*
 * Defines the editor's program-wide state and a small text cache, which Refresh fills per language
 * and Text searches.
 */
#include "defeditor/form/EditorSession.h"

#include "app/core/VuskCore.h"

namespace editorsession {

bool VersionMode = true;
bool DebugColumns = false;
std::int32_t ShownLanguageCount = 1;
std::array<TTableStrings*, LanguageSlots> LanguageTextLists{};
std::array<TTableMemos*, LanguageSlots> LanguageMemoLists{};
TEditorTextCache EditorTextCache;

namespace {

// Entry i belongs to Texts[i], and the count must equal Size, now 21.
constexpr std::array<std::int32_t, TEditorTextCache::Size> CachedTextIDs{
    2847, 2848, 2849, 2850, 2851, 2852, 2853, 2854, 2855, 2856, 2880,
    2881, 2903, 2906, 2907, 2919, 2929, 2930, 2935, 2975, 2976};

} // namespace

bool TEditorTextCache::Refresh(std::int32_t languageID)
{
    if (languageID == LanguageID)
        return false;
    LanguageID = languageID;
    for (int i = 0; i < Size; ++i)
        Texts[i] = CoreText(CachedTextIDs[i]);
    return true;
}

QString TEditorTextCache::Text(std::int32_t textID) const
{
    // LanguageID is -1 until the first Refresh; the test keeps the still empty entries from being
    // returned.
    for (int i = 0; i < Size; ++i)
        if (CachedTextIDs[i] == textID && LanguageID >= 0)
            return Texts[i];
    return CoreText(textID);
}

} // namespace editorsession
