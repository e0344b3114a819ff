#pragma once
#include "platform/sys/MessageTarget.h"

#include <QString>

#include <cstdint>

// The numbers the explorer's nodes share: record kinds, picture states, view ids, text ids and the
// messages the tree sends to the forms it opens.

constexpr std::int32_t SiteKind = 8;
constexpr std::int32_t TerminalKind = 50;
constexpr std::int32_t LampApplicationType = 21;

constexpr std::int32_t ClosedState = 120;
constexpr std::int32_t OpenState = 140;
constexpr std::int32_t FolderClosedState = 160;
constexpr std::int32_t FolderOpenState = 180;
constexpr std::int32_t NewFolderTextID = 2019;

constexpr std::int32_t DesktopViewID = 103;
// The wizard host and its pages.
constexpr std::int32_t WizardHostViewID = 3;
constexpr unsigned WizardPageMessage = sys::WM_APP + 414;
constexpr int WizardFinished = 1;
constexpr int WizardStored = 6;

// The right to change a node's entries.
constexpr int ChangeRight = 2;
constexpr std::uint8_t FormRemovedCode = 6;

// The explorer's request to a form: its selection changed, or the form may add commands.
constexpr unsigned WM_EXPLORER_REQUEST = sys::WM_APP + 402;

// The settings key below which the explorer keeps its state.
inline const QString& ExplorerKey()
{
    static const QString key = QStringLiteral("Explorer");
    return key;
}
