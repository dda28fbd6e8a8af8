#pragma once
// Where a text sits against its box or point, and how many lines and characters it spans,
// shared by every text of the interface.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "platform/core/EnumNames.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

enum class TextAnchor : std::uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

// The anchor as fractions of a box from its bottom-left corner: UpperLeft is (0, 1),
// MiddleCenter (0.5, 0.5), LowerRight (1, 0).
inline Vec2 anchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  return {static_cast<float>(i % 3) * 0.5f, 1.f - static_cast<float>(i / 3) * 0.5f};
}

struct TextExtent {
  int lines = 1;    // '\n' separates lines
  int longest = 0;  // characters in the longest line
};

// Characters, not bytes: UTF-8 continuation bytes do not start a character.
inline TextExtent textExtent(std::string_view text) {
  TextExtent e;
  int current = 0;
  for (unsigned char c : text) {
    if (c == '\n') {
      ++e.lines;
      current = 0;
    } else if ((c & 0xC0u) != 0x80u) {
      e.longest = std::max(e.longest, ++current);
    }
  }
  return e;
}

}  // namespace sv

SV_ENUM_NAMES(sv::TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight");
