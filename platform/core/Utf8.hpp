#pragma once
// Text from outside (a script, a hand-edited setting) may hold bytes that are not UTF-8; the
// JSON library refuses to print such text, so it is checked where it is read and mended where
// it is printed.
#include <cstddef>
#include <string>
#include <string_view>

namespace sv {

// The offset of the first byte that does not start or continue a well-formed UTF-8 sequence
// (overlong forms and surrogates count as ill-formed); npos for well-formed text.
std::size_t invalidUtf8At(std::string_view text);
// The text with every ill-formed sequence replaced by U+FFFD.
std::string withValidUtf8(std::string_view text);

}  // namespace sv
