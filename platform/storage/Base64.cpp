#include "platform/storage/Base64.hpp"

#include <openssl/evp.h>

#include <algorithm>
#include <cstddef>

namespace sv {
namespace {

// libcrypto counts in int; whole groups keep each chunk independent of the next.
constexpr std::size_t encodeChunk = 3 * (std::size_t{1} << 20);
constexpr std::size_t decodeChunk = 4 * (std::size_t{1} << 20);

bool isAlphabet(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

const unsigned char* bytesOf(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

}  // namespace

std::string base64Encode(std::string_view bytes) {
  std::string out;
  // EVP_EncodeBlock writes a terminating NUL after the 4 * ceil(n / 3) characters.
  out.resize((bytes.size() + 2) / 3 * 4 + 1);
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  std::size_t written = 0;
  for (std::size_t at = 0; at < bytes.size(); at += encodeChunk) {
    std::string_view chunk = bytes.substr(at, encodeChunk);
    written += static_cast<std::size_t>(EVP_EncodeBlock(dst + written, bytesOf(chunk), static_cast<int>(chunk.size())));
  }
  out.resize(written);
  return out;
}

std::optional<std::string> base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  if (!std::all_of(text.begin(), text.end() - static_cast<std::ptrdiff_t>(padding), isAlphabet)) return std::nullopt;

  // EVP_DecodeBlock ignores surrounding whitespace, accepts "=" anywhere and always yields three
  // bytes per group, so the checks above and the padding arithmetic below are ours. The last
  // group goes through a copy with its padding as "A" (zero bits) so that libcrypto never sees "=".
  std::string_view body = text.substr(0, padding ? text.size() - 4 : text.size());
  std::string out(text.size() / 4 * 3, '\0');
  auto* dst = reinterpret_cast<unsigned char*>(out.data());
  std::size_t written = 0;
  for (std::size_t at = 0; at < body.size(); at += decodeChunk) {
    std::string_view chunk = body.substr(at, decodeChunk);
    int n = EVP_DecodeBlock(dst + written, bytesOf(chunk), static_cast<int>(chunk.size()));
    if (n < 0) return std::nullopt;
    written += static_cast<std::size_t>(n);
  }
  if (padding) {
    char last[4];
    std::copy_n(text.end() - 4, 4, last);
    std::fill(last + 4 - padding, last + 4, 'A');
    if (EVP_DecodeBlock(dst + written, reinterpret_cast<unsigned char*>(last), 4) != 3) return std::nullopt;
    written += 3 - padding;
  }
  out.resize(written);
  return out;
}

}  // namespace sv
