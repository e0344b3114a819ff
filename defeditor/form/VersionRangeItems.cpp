/*
 * Fills the drop-down lists for the start and the end of a version range from an application's
 * version list, giving each text its word as object.
 */
#include "defeditor/form/VersionRangeItems.h"

#include "defeditor/form/AppSetupCodes.h"
#include "foundation/VersionText.h"
#include "localdb/VersionsList.h"
#include "platform/rtl/StringList.h"

#include <cstdint>

void AddVersionStartItems(rtl::TStringList& items, const TVersionsList& versions)
{
    for (int i = 0; i < versions.Count(); ++i) {
        const std::uint32_t word = versions.Entry(i)->Version;
        items.AddObject(FormatVersionText(word), WordObject(word));
    }
}

void AddVersionEndItems(rtl::TStringList& items, const TVersionsList& versions, std::uint32_t begin)
{
    for (int i = 1; i < versions.Count(); ++i) {
        const std::uint32_t word = versions.Entry(i)->Version;
        // With versions 100, 200 and 300 and a begin of 200, only 299 is added before the open
        // end.
        if (word > begin)
            items.AddObject(FormatVersionText(word - 1), WordObject(word - 1));
    }
    items.AddObject(FormatVersionText(OpenEnd), WordObject(0));
}
