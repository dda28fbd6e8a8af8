/*
 * Packs a colour into a type byte and four floats under Base64, and unpacks it again with checks
 * on the way in.
 */
#include "game/vehicle/StoredColor.hpp"

#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/storage/Base64.hpp"

namespace sv::game {

namespace {

constexpr unsigned char kFloatArray = 0;

void putFloat(std::string& out, float v) {
  // Shifting the bits out, lowest byte first, fixes the order whatever the processor's own: 1.0f
  // (0x3F800000) becomes 00 00 80 3F.
  const auto bits = std::bit_cast<std::uint32_t>(v);
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xffu));
}

float getFloat(std::string_view bytes, std::size_t at) {
  std::uint32_t bits = 0;
  // Through unsigned char, or a byte of 0x80 and above could be sign-extended and set the higher
  // bits too.
  for (std::size_t i = 0; i < 4; ++i) bits |= std::uint32_t{static_cast<unsigned char>(bytes[at + i])} << (8 * i);
  const float v = std::bit_cast<float>(bits);
  return std::isfinite(v) ? v : 0.f;
}

}  // namespace

std::string encodeStoredColor(Color c) {
  std::string bytes(1, static_cast<char>(kFloatArray));
  putFloat(bytes, c.r);
  putFloat(bytes, c.g);
  putFloat(bytes, c.b);
  putFloat(bytes, c.a);
  return base64Encode(bytes);
}

std::optional<Color> tryDecodeStoredColor(std::string_view text) {
  const auto bytes = base64Decode(text);
  // 17 is the type byte plus four floats of 4 bytes; anything longer is accepted and its tail
  // ignored.
  if (!bytes || bytes->size() < 17 || static_cast<unsigned char>((*bytes)[0]) != kFloatArray) return std::nullopt;
  return Color(getFloat(*bytes, 1), getFloat(*bytes, 5), getFloat(*bytes, 9), getFloat(*bytes, 13));
}

Color decodeStoredColor(std::string_view text) { return tryDecodeStoredColor(text).value_or(Color::clear()); }

}  // namespace sv::game
