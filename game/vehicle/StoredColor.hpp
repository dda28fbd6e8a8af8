#pragma once
// The stored form of a car's painted colour ("CarColor2" + car number): standard, padded
// Base64 of 17 bytes, byte 0 the array type (0, floats), then red, green, blue and alpha as
// 32-bit IEEE floats, little-endian on every device. The garage writes it, the levels read it.
#include <optional>
#include <string>
#include <string_view>

#include "platform/math/Color.hpp"

namespace sv::game {

std::string encodeStoredColor(Color c);

// The first four values of a stored colour. Text that is not Base64 of a float array with at
// least four values reads as (0, 0, 0, 0); a value that is not a finite number reads as 0,
// so an edited setting cannot put NaN into a material.
Color decodeStoredColor(std::string_view text);

// The same, but nullopt for text that does not decode (the garage rewrites such an entry).
std::optional<Color> tryDecodeStoredColor(std::string_view text);

}  // namespace sv::game
