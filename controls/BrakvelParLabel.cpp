/*
 * Stores the three keys of a parameter as given, without checking them; Available stays false
 * until the owner sets it.
 */
#include "controls/BrakvelParLabel.h"

namespace BrakvelControls {

TBrakvelParLabel::TBrakvelParLabel(TBox* owner, std::int32_t groupType, std::int32_t groupIndex,
                                   std::int32_t parNumber)
    : TBrakvelLabel(owner), GroupType(groupType), GroupIndex(groupIndex), ParNumber(parNumber)
{
    KindCode = 22;
}

} // namespace BrakvelControls
