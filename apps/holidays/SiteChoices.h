#pragma once
#include "controls/BrakvelComboBox.h"

#include <cstdint>

// The site choices of the holiday dialog carry the site's ID as their object; "All sites"
// (text 3659) carries 0.
inline constexpr std::int32_t AllSitesTextID = 3659;

inline rtl::TObject* SiteChoice(std::uint32_t siteID)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::uintptr_t>(siteID));
}

// The site ID of a choice; 0 for none.
inline std::uint32_t SiteIDOfChoice(bkv::controls::TBrakvelComboBox& box, int index)
{
    if (index < 0 || index >= box.GetItems().Count())
        return 0;
    return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(box.GetItems().Objects(index)));
}
