#pragma once
#include "defeditor/model/LanguageTexts.h"

#include <array>
#include <cstdint>

// A grid row with the marks the editor draws on it: `Flags` are computed after every refresh and
// post, then copied into `ShownFlags`, which the cell drawing reads.
struct TFlaggedRow : TRecordRow {
    // First byte.
    static constexpr std::uint8_t EmptyTextFlag = 0x01; // no caption in the first language
    static constexpr std::uint8_t DuplicateFlag = 0x02; // the same record stands in another row
    static constexpr std::uint8_t ConflictFlag = 0x08;  // the version range overlaps a conflicting row
    // Second byte.
    static constexpr std::uint8_t ForeignGroupFlag = 0x08; // owns a group of another application

    std::array<std::uint8_t, 2> ShownFlags{};
    std::array<std::uint8_t, 2> Flags{};
};
