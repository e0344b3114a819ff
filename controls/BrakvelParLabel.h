#pragma once
#include "controls/BrakvelLabel.h"

namespace BrakvelControls {

// A label that names one parameter of a device; its owner fills in the parameter's value.
class TBrakvelParLabel : public bkv::controls::TBrakvelLabel {
public:
    TBrakvelParLabel(TBox* owner, std::int32_t groupType, std::int32_t groupIndex, std::int32_t parNumber);

    std::int32_t GroupType = 0;  // first key of the group that holds the parameter
    std::int32_t GroupIndex = 0; // second key: the owner's instance of the group
    std::int32_t ParNumber = 0;  // the parameter within the group
    bool Available = false;      // kept by the owner: the parameter exists
};

} // namespace BrakvelControls
