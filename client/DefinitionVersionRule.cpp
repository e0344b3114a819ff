#include "client/DefinitionVersionRule.h"

std::uint32_t ChooseDefinitionVersion(const TDefinitionVersionInput& in)
{
    if (in.SegmentFunction == 0)
        return in.HasAppGroup && in.AppGroupVersion > 2 ? in.AppGroupVersion : in.ApplicationVersion;

    const std::uint8_t t = static_cast<std::uint8_t>(in.SegmentFunction >> 8);
    const std::uint8_t l = static_cast<std::uint8_t>(in.SegmentFunction);
    const std::uint32_t k = in.SFVersion;
    const std::uint32_t w = in.ApplicationVersion;
    if (k == 101)
        return t == 1 ? VersionWord(425) : k << 16;
    if (k != 100)
        return k << 16;
    if (t == 1)
        return VersionWord(425);
    if (t == 5 && in.ApplicationType == 32) {
        if (in.GroupDefinitionID == 461)
            return w > VersionWord(276) ? VersionWord(276) : w;
        if (in.GroupDefinitionID == 460)
            return w >= VersionWord(272) ? VersionWord(271) : w;
        return w;
    }
    if (in.ApplicationType == 10 && t == 4 && (l == 0x3C || l == 0x3D))
        return w;
    if (in.ApplicationType == 41 && t == 5)
        return w;
    return VersionWord(100);
}
