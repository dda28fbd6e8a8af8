#include "platform/storage/Digest.hpp"

#include <openssl/evp.h>

#include <cassert>

#include "platform/core/Log.hpp"

#ifndef SAVANNA_DIGEST_SALT
#error "SAVANNA_DIGEST_SALT must be defined by the build (see the top-level CMakeLists.txt)"
#endif

namespace sv {

std::string md5Hex(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1 || size != 16) {
    // Only a libcrypto without MD5 (a FIPS-only configuration) gets here. An empty digest
    // matches no stored one, so guarded values read as tampered rather than as trusted.
    assert(false && "MD5 is not available from libcrypto");
    Log::write(LogLevel::Error, "storage", "MD5 is not available from libcrypto");
    return {};
  }
  constexpr char hex[] = "0123456789abcdef";
  std::string out(2 * std::size_t{size}, '0');
  for (std::size_t i = 0; i < size; ++i) {
    out[2 * i] = hex[digest[i] >> 4];
    out[2 * i + 1] = hex[digest[i] & 0x0f];
  }
  return out;
}

std::string_view digestSalt() { return SAVANNA_DIGEST_SALT; }

std::string saltedDigest(std::string_view text) {
  std::string salted;
  salted.reserve(text.size() + digestSalt().size());
  salted += text;
  salted += digestSalt();
  return md5Hex(salted);
}

}  // namespace sv
