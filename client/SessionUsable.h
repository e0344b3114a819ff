#pragma once
#include <cstdint>

class TVuskClient;

// Whether a view shows a session's values as current and lets the operator change them. A view
// opened on a session that is ready, or on its way to its first values, may, unless its values
// are unsure (a frame that may have carried them was lost); a closed link takes that away until
// the session says it is ready again, unsure values until they are proved again. Every view that
// shows live values follows this one rule, so none keeps the normal look of a value while another
// greys it.
bool SessionUsableAtOpen(TVuskClient& session);
// The usability after the session's server event `code`: ready (2), closed (3), values unsure (8)
// and proved (9); other events leave it as it was.
bool SessionUsableAfter(TVuskClient& session, std::uint8_t code, bool usable);
// Whether the event changes what `SessionUsableAfter` gives.
bool ChangesSessionUsable(std::uint8_t code);
