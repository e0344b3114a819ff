#pragma once
#include <cstdint>

// The content type (0..48) of a parameter's values from its Typedef word: class in bits 8-15,
// size code in bits 1-3, signed in bit 0, NaN codes in bit 4. A link class (11, 12) with a size
// other than 0, 4 and 5 raises rtl::Exception "Unexpected ptdLinkOut.TypeSpecifier: <size>".
std::uint8_t TypedefToContentType(std::uint16_t typedefWord);
// The Typedef class of a content type; 0 outside 23..46.
std::uint16_t ContentTypeToTypedefClass(std::uint8_t contentType);
// The value kind 1..9 of a content type, for the terminal structure view.
std::uint8_t ContentTypeToValueKind(std::uint8_t contentType);
