/*
 * Turns the ID of a built-in group into the text an operator reads, by its offset from the
 * built-in base; the phrases come from the core texts, the level names from the client texts.
 */
#include "users/LevelGroupCaption.h"

#include "app/core/VuskCore.h"
#include "client/ClientCore.h"
#include "client/UserGroupsList.h"
#include "platform/rtl/StringList.h"
#include "users/UserFormCodes.h"

namespace {

constexpr std::int32_t EverybodyTextID = 28834;
constexpr std::int32_t LevelAndUpTextID = 28835;
constexpr std::int32_t RightHoldersTextID = 28836;
constexpr std::int32_t OtherLevelGroupTextID = 28837;
// The level names, 10 by 10 from level 0.
constexpr std::int32_t FirstLevelNameTextID = 124;

QString RightName(int bit)
{
    rtl::TStringList names;
    names.SetCommaText(CoreText(RightNamesTextID));
    return bit < names.Items().size() ? names.Items()[bit] : QString::number(bit);
}

} // namespace

QString LevelGroupCaption(std::uint32_t groupID)
{
    const std::uint32_t k = groupID - TUserGroupsList::BuiltInBase;
    if (k == 0)
        return CoreText(EverybodyTextID);
    // Offset 3 takes level text 127 (124 + 3). Offsets 6 to 19 and those above 21 fall through to
    // the last caption, which shows the whole ID, not the offset.
    if (k >= 1 && k <= 5)
        return CoreText(LevelAndUpTextID).arg(ClientText(FirstLevelNameTextID + static_cast<std::int32_t>(k)));
    // Membership by right: group 20 by bit 2, group 21 by bit 1.
    if (k == 20 || k == 21)
        return CoreText(RightHoldersTextID).arg(RightName(k == 20 ? 2 : 1));
    return CoreText(OtherLevelGroupTextID).arg(groupID);
}
