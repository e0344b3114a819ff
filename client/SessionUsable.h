#pragma once
#include <cstdint>

class TVuskClient;

// Whether a view shows a session's values as current and lets the operator change them. A view
// opened on a session that is ready, or on its way to its first values, may; a closed link takes
// that away until the session says it is ready again. Every view that shows live values follows
// this one rule, so none keeps the normal look of a value while another greys it.
bool SessionUsableAtOpen(TVuskClient& session);
// The usability after the session's server event `code`; events other than ready (2) and closed
// (3) leave it as it was.
bool SessionUsableAfter(std::uint8_t code, bool usable);
