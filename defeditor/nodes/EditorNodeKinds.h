#pragma once
#include <cstdint>

// The node kinds of the definitions editor's tree.
namespace EditorNodeKind {
constexpr std::int32_t RootFolder = 60;
constexpr std::int32_t Device = 61;
constexpr std::int32_t Table = 62;
constexpr std::int32_t Application = 63;
constexpr std::int32_t Group = 64;
constexpr std::int32_t Folder = 65;
constexpr std::int32_t SubApplicationLink = 67;
constexpr std::int32_t Alarms = 68;
} // namespace EditorNodeKind

// The Export command every exportable node carries.
constexpr std::int32_t EditorExportCommand = 400;
constexpr std::int32_t EditorExportCaption = 2815;
