#pragma once
// The integrity digest of stored values: MD5 (RFC 1321) of a text followed by a fixed salt.
// MD5 guards against casual edits of the settings file, not against an attacker.
#include <string>
#include <string_view>

namespace sv {

// MD5 of the bytes as given, as 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view bytes);

// The salt of this build (the SAVANNA_DIGEST_SALT build setting). Every digest of one
// installation must use the same salt, so changing it invalidates every stored digest.
std::string_view digestSalt();

// md5Hex(text + digestSalt()); text is taken as UTF-8 bytes, unchanged.
std::string saltedDigest(std::string_view text);

}  // namespace sv
