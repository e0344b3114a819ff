#pragma once
#include "platform/sys/MessageTarget.h"

#include <cstdint>

// The messages, popups and numbers the user manager's forms and frames share.

constexpr int AllUsersPosition = 5;
constexpr std::int16_t ConfirmCaptionTextID = 10113;
constexpr int DeleteState = 4;
constexpr int EditState = 1;
constexpr int ErrorPopup = 3;
constexpr int WarningPopup = 2;
constexpr std::uint32_t FixedColor = 2080914;
constexpr int GlyphIndent = 34;
constexpr int InsertState = 2;
constexpr int MembersPosition = 4;
constexpr unsigned WM_BIND_SESSION = sys::WM_APP + 407;
constexpr unsigned WM_CLOSE_VIEW = sys::WM_APP + 504;
constexpr unsigned WM_PANEL_COMMAND = sys::WM_APP + 402;
constexpr unsigned WM_REBIND_SESSION = sys::WM_APP + 410;
// Neither Allow nor Deny is ticked for any item of an access list.
constexpr std::int32_t NoRightTextID = 3261;
// The user is out of the operator's reach: a higher level or a right he lacks.
constexpr std::int32_t OutOfReachTextID = 28755;
constexpr std::int32_t DeleteOutOfReachTextID = 28721;
constexpr std::int32_t OwnAccountDeleteTextID = 28722;
constexpr std::int32_t LastManagerDeleteTextID = 28723;
constexpr std::int32_t LastManagerDisableTextID = 28724;
constexpr std::int32_t LastManagerChangeTextID = 28725;
// A group holds a user out of the operator's reach: the group's name and the user's.
constexpr std::int32_t GroupHoldsOutOfReachTextID = 28790;
// The server did not confirm a write: a user's (his full name), a group's (its name), or the
// change of a user's membership (his full name and the groups' names).
constexpr std::int32_t UserNotConfirmedTextID = 28784;
constexpr std::int32_t GroupNotConfirmedTextID = 28785;
constexpr std::int32_t MembershipNotConfirmedTextID = 28786;
constexpr std::int32_t GroupHeldNowTextID = 28787;
constexpr std::int32_t NoMembersTextID = 28788;
constexpr std::int32_t GroupGoneAfterWriteTextID = 28789;
// Another station changed or deleted the record an edit began from before it was posted: the
// user's full name or the group's name.
constexpr std::int32_t UserChangedElsewhereTextID = 28830;
constexpr std::int32_t UserGoneElsewhereTextID = 28831;
constexpr std::int32_t GroupChangedElsewhereTextID = 28832;
constexpr std::int32_t GroupGoneElsewhereTextID = 28833;
// The users' rights by name, as comma text in bit order.
constexpr std::int32_t RightNamesTextID = 3219;
// The members grid's name column: "Naam".
constexpr std::int32_t MemberNameTextID = 3209;
