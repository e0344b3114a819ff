/*
 * Keeps plain numbers in the object slots of combo box items, so a pointer read from such a slot
 * must not be dereferenced. AddEnabledParCodes fills a box this way from the local parameter code
 * table.
 */
#include "views/editor/ChoiceListItems.h"

#include "controls/VuskComboBox.h"
#include "localdb/DefParCode.h"
#include "localdb/SysDB.h"

#include <cstdint>

namespace {
constexpr std::int32_t AllParCodes = 255;
}

std::int32_t ChoiceObject(const TVuskComboBox* box, int index)
{
    return static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(box->Items().Objects(index)));
}

rtl::TObject* ChoiceNumber(std::int32_t number)
{
    return reinterpret_cast<rtl::TObject*>(static_cast<std::intptr_t>(number));
}

void AddEnabledParCodes(TVuskComboBox* box, const std::vector<std::uint16_t>& selection, std::int32_t base)
{
    const TTableParCodes* codes = SysDB ? SysDB->ParCodes.get() : nullptr;
    if (!codes)
        return;
    // With base 1000, entry 1007 adds the code with ID 7, and entry 1255 adds the enabled codes in
    // table order and stops.
    for (const std::uint16_t entry : selection) {
        const std::int32_t wanted = static_cast<std::int32_t>(entry) - base;
        for (int i = 0; i < codes->Count(); ++i) {
            const auto* code = dynamic_cast<const TDefParCode*>(static_cast<rtl::TObject*>(codes->Get(i)));
            if (code && code->Enabled && (wanted == AllParCodes || code->ID == wanted))
                box->Items().AddObject(code->Name, ChoiceNumber(code->ID));
        }
        if (wanted == AllParCodes)
            break;
    }
}
