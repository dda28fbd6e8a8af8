#pragma once
// Base64 (RFC 4648, standard alphabet, padded, no line breaks) of arbitrary bytes.
#include <optional>
#include <string>
#include <string_view>

namespace sv {

std::string base64Encode(std::string_view bytes);

// The bytes, or nullopt unless text is padded base64 of the standard alphabet: a length that
// is a multiple of 4, "=" only as the last one or two characters, no whitespace.
std::optional<std::string> base64Decode(std::string_view text);

}  // namespace sv
