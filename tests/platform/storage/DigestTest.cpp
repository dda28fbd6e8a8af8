#include "platform/storage/Digest.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "platform/storage/Base64.hpp"

namespace sv {
namespace {

TEST(DigestTest, Md5MatchesTheRfc1321Vectors) {
  struct Case {
    std::string_view input;
    std::string_view md5;
  };
  const std::array<Case, 8> cases = {{
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // UTF-8 bytes go in unchanged (not as one byte per character).
      {"L\xc3\xb6we", "ccba92c6f766f8d5d3ffb1518b79c8c0"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    EXPECT_EQ(md5Hex(c.input), c.md5);
  }
}

TEST(DigestTest, SaltIsTenMixedCaseLetters) {
  std::string_view salt = digestSalt();
  EXPECT_EQ(salt.size(), 10u);
  auto letter = [](char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); };
  auto upper = [](char ch) { return ch >= 'A' && ch <= 'Z'; };
  EXPECT_TRUE(std::all_of(salt.begin(), salt.end(), letter));
  EXPECT_TRUE(std::any_of(salt.begin(), salt.end(), upper));
  EXPECT_FALSE(std::all_of(salt.begin(), salt.end(), upper));
}

TEST(DigestTest, SaltedDigestAppendsTheSaltWithoutSeparator) {
  for (std::string_view text : {"0", "10000", "-2147483648", ""}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(saltedDigest(text), md5Hex(std::string(text) + std::string(digestSalt())));
  }
  EXPECT_NE(saltedDigest("0"), md5Hex("0"));
  EXPECT_NE(saltedDigest("0"), saltedDigest("00"));
}

TEST(Base64Test, EncodesAndDecodesTheRfc4648Vectors) {
  struct Case {
    std::string_view bytes;
    std::string_view text;
  };
  using namespace std::string_view_literals;
  const std::array<Case, 9> cases = {{
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {"\x00\xff\xfe"sv, "AP/+"},
      {"\x00\x00"sv, "AAA="},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(base64Encode(c.bytes), c.text);
    EXPECT_EQ(base64Decode(c.text), std::string(c.bytes));
  }
}

TEST(Base64Test, RoundTripsInputsLongerThanOneLibcryptoChunk) {
  // Long enough to cross the chunking inside both directions, with a padded tail.
  std::string bytes(3 * (1u << 20) * 2 + 5, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 131u) >> 3);
  std::string text = base64Encode(bytes);
  EXPECT_EQ(text.size(), (bytes.size() + 2) / 3 * 4);
  EXPECT_EQ(text.back(), '=');
  // Compared as a whole: printing megabytes on a failure helps nobody.
  EXPECT_TRUE(base64Decode(text) == bytes);
}

TEST(Base64Test, RejectsTextThatIsNotPaddedBase64) {
  const std::array<std::string_view, 13> invalid = {
      "Zg",        // padding missing
      "Zg=",       // length not a multiple of 4
      "Z===",      // three padding characters
      "====",      // padding only
      "Zm=v",      // padding inside a group
      "Zg==Zg==",  // padding before the end
      "Zm9v====",  // a whole group of padding
      "Zm9*",      // outside the alphabet
      "Zm9-",      // the URL-safe alphabet
      "Zm9v\n",    // trailing whitespace
      " Zm9v",     // leading whitespace
      "Zm 9",      // inner whitespace
      "Z",
  };
  for (std::string_view text : invalid) {
    SCOPED_TRACE(text);
    EXPECT_EQ(base64Decode(text), std::nullopt);
  }
}

}  // namespace
}  // namespace sv
