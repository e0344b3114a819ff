#pragma once
#include <cstdint>

// What decides the definition version of a group's parameters.
struct TDefinitionVersionInput {
    std::uint16_t SegmentFunction = 0;   // N
    std::uint16_t SFVersion = 0;         // K: the segment function's version times 100
    std::uint16_t ApplicationType = 0;   // A
    std::uint32_t ApplicationVersion = 0; // W
    std::uint32_t GroupDefinitionID = 0;
    bool HasAppGroup = false;
    std::uint32_t AppGroupVersion = 0;   // GroupVersion of the application group
};

// A version word: version times 100 in the high half, build in the low half.
constexpr std::uint32_t VersionWord(std::uint32_t versionTimes100, std::uint16_t build = 0)
{
    return (versionTimes100 << 16) | build;
}

// The version word of the definition parameters a group takes.
std::uint32_t ChooseDefinitionVersion(const TDefinitionVersionInput& in);
