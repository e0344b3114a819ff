#include "defeditor/form/EditorSession.h"

#include "app/core/VuskCore.h"

namespace editorsession {

bool VersionMode = true;
bool DebugColumns = false;
std::int32_t ShownLanguageCount = 1;
std::array<TTableStrings*, LanguageSlots> LanguageTextLists{};
std::array<TTableMemos*, LanguageSlots> LanguageMemoLists{};
TEditorTextCache EditorTextCache;

bool TEditorTextCache::Refresh(std::int32_t languageID)
{
    if (languageID == LanguageID)
        return false;
    static constexpr std::array<std::int32_t, Size> textIDs{2847, 2848, 2849, 2850, 2851, 2852, 2853,
                                                            2854, 2855, 2856, 2880, 2881, 2903, 2906,
                                                            2907, 2919, 2929, 2930, 2935, 2975, 2976};
    LanguageID = languageID;
    for (int i = 0; i < Size; ++i)
        Texts[i] = CoreText(textIDs[i]);
    return true;
}

} // namespace editorsession
