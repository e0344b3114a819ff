#pragma once
#include <cstdint>

// The numbers the main window's parts share: view and form ids, rights, features and tabs.

constexpr int AccountSettingsFeature = 4;
constexpr int AlarmRight = 0;
constexpr std::int32_t AlarmsViewID = 21;
constexpr std::int32_t DashboardViewID = 5;
constexpr std::int32_t DesktopViewID = 103;
constexpr std::int32_t FormNodeKind = 10;
constexpr std::int32_t MainFormID = 1;
constexpr std::int32_t MainFormSettings = 1;
// The station's level while management mode is on.
constexpr std::int32_t ManagementModeLevel = 50;
constexpr int MessagesTab = 2;
constexpr std::int32_t MessagesViewID = 25;
constexpr int PincodeFeature = 3;
constexpr int PincodeLength = 4;
constexpr int PopupError = 3;
constexpr int PopupInformation = 1;
// "Save changes failed": a change the server refused for another reason than a wrong proof.
constexpr int SaveFailedText = 2421;
constexpr int ServerManagedLevels = 1001;
