#pragma once
#include <cstdint>

// The editor's views that show versions, and what the version commands say when the database
// refuses them.
namespace versionviews {

constexpr std::int32_t ApplicationView = 3;
constexpr std::int32_t DeviceView = 5;
constexpr std::int32_t GroupView = 7;
constexpr std::int32_t AlarmsView = 8;

constexpr std::int32_t CompatibleVersionLabel = 98900;
constexpr std::int32_t VersionNotStoredText = 98901;
constexpr std::int32_t VersionNotRemovedText = 98902;
constexpr std::int32_t MemoNotStoredText = 98903;
constexpr std::int32_t RowNotSplitText = 98904;

} // namespace versionviews
