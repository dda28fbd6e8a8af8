// The WAV reader: what it reads back from what it wrote and from other common layouts, and
// a clear refusal, never a read past the end, for each way a file can be malformed.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/Wav.hpp"
#include "platform/core/Content.hpp"

namespace sv::test {
namespace {

using Bytes = std::vector<std::uint8_t>;

// WAV numbers are stored low byte first: 0x4000 becomes 00 40. Shifting gives that order on any
// host.
void put16(Bytes& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
// Exactly four characters, without the terminating zero, so t must hold at least four.
void tag(Bytes& b, const char* t) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
}

// A file with the given format fields, an optional odd-sized chunk before the data, and
// the data bytes.
Bytes wav(std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, const Bytes& data,
          bool oddChunk = false) {
  // The RIFF header takes 12 bytes and the format chunk 24, so without the extra chunk the data
  // tag starts at byte 36 and the samples at 44. The malformed files below are cut and patched at
  // these offsets.
  Bytes b;
  tag(b, "RIFF");
  put32(b, 0);  // the reader does not trust this size anyway
  tag(b, "WAVE");
  tag(b, "fmt ");
  put32(b, 16);
  put16(b, format);
  put16(b, channels);
  put32(b, rate);
  // Bytes per second: 8000 Hz, one channel and 16 bits give 16000. The block align after it is the
  // bytes of one frame, here 2.
  put32(b, rate * channels * bits / 8);
  put16(b, static_cast<std::uint16_t>(channels * bits / 8));
  put16(b, bits);
  if (oddChunk) {
    tag(b, "LIST");
    // The size leaves out the pad byte, so a reader that skips just three bytes looks for the next
    // tag one byte too early.
    put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});  // three bytes and the pad byte
  }
  tag(b, "data");
  put32(b, static_cast<std::uint32_t>(data.size()));
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

TEST(Wav, WhatIsWrittenReadsBackWithItsChannelsAndRate) {
  // Six interleaved samples in two channels make three frames, and both ends of the range, 1 and
  // -1, are among them.
  AudioClip stereo("s", 22050, 2, {0.f, 1.f, -1.f, 0.5f, 0.25f, -0.25f});
  std::string why;
  auto back = decodeWav(encodeWav(stereo), "back", why);
  ASSERT_TRUE(back) << why;
  EXPECT_EQ(back->name(), "back");
  EXPECT_EQ(back->channels(), 2);
  EXPECT_EQ(back->sampleRate(), 22050);
  ASSERT_EQ(back->frames(), 3u);
  // The tolerance is a little over one 16-bit step, 1/32768, which allows for rounding but not for
  // swapped or shifted samples.
  for (std::size_t i = 0; i < 6; ++i) EXPECT_NEAR(back->samples()[i], stereo.samples()[i], 1.f / 32000.f) << i;
  EXPECT_NEAR(back->lengthSeconds(), 3.0 / 22050.0, 1e-12);
}

TEST(Wav, EightBitSixteenBitAndFloatSamplesAreRead) {
  // Eight-bit samples are unsigned around 128: 0 reads as -1, 128 as silence and 255 as 127/128.
  Bytes pcm8 = {0, 128, 255};
  Bytes pcm16;
  // Sixteen-bit samples are signed: 0x8000 is -32768 and reads as -1, while 0x4000 is 16384 and
  // reads as 0.5.
  put16(pcm16, 0x8000);
  put16(pcm16, 0);
  put16(pcm16, 0x4000);
  Bytes f32;
  for (float f : {-0.5f, 0.f, 0.75f}) {
    std::uint32_t raw;
    // Copies the float's bits unchanged, so put32 can write them in the file's byte order.
    std::memcpy(&raw, &f, 4);
    put32(f32, raw);
  }
  struct Case {
    Bytes file;
    std::array<float, 3> expect;
  };
  // Format 1 is integer samples and 3 is float. The 16-bit file also carries the odd-sized chunk,
  // so it checks the padding as well.
  for (const Case& c : {Case{wav(1, 1, 8000, 8, pcm8), {-1.f, 0.f, 127.f / 128.f}},
                        Case{wav(1, 1, 8000, 16, pcm16, true), {-1.f, 0.f, 0.5f}},
                        Case{wav(3, 1, 8000, 32, f32), {-0.5f, 0.f, 0.75f}}}) {
    std::string why;
    auto clip = decodeWav(c.file, "c", why);
    ASSERT_TRUE(clip) << why;
    ASSERT_EQ(clip->frames(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(clip->samples()[i], c.expect[i]) << i;
  }
}

TEST(Wav, MalformedFilesAreRefusedWithTheReason) {
  Bytes good = wav(1, 1, 8000, 16, Bytes(8, 0));
  // The data chunk still announces 8 bytes, but only 5 are left.
  Bytes truncated(good.begin(), good.end() - 3);
  // Ends right after the format chunk, before the data tag.
  Bytes noData(good.begin(), good.begin() + 36);
  Bytes noFormat = good;
  // Overwrites the format chunk's tag at byte 12 and keeps its size, so it reads as an unknown
  // chunk that can be stepped over.
  for (int i = 0; i < 4; ++i) noFormat.at(12 + i) = static_cast<std::uint8_t>("junk"[i]);
  Bytes badAlign = good;
  // The low byte of the block align, which should be 2 for one 16-bit channel.
  badAlign[32] = 3;
  Bytes shortHeader = good;
  shortHeader.resize(good.size() + 5);  // a few stray bytes after the data: not a whole chunk header
  struct Case {
    const char* what;
    Bytes file;
    const char* reason;
  };
  // Each reason is a fragment of the message, enough to show that the file was refused for its own
  // fault and not for another.
  for (const Case& c : {Case{"empty", {}, "RIFF/WAVE"},
                        Case{"truncated data", truncated, "truncated"},
                        Case{"no data chunk", noData, "no data"},
                        Case{"no format chunk", noFormat, "no format"},
                        Case{"24-bit", wav(1, 1, 8000, 24, Bytes(9, 0)), "24-bit"},
                        Case{"compressed", wav(2, 1, 8000, 16, Bytes(8, 0)), "format 2"},
                        Case{"no channels", wav(1, 0, 8000, 16, Bytes(8, 0)), "0 channels"},
                        Case{"block align", badAlign, "block align"},
                        Case{"rate 0", wav(1, 1, 0, 16, Bytes(8, 0)), "sample rate"},
                        Case{"stray bytes", shortHeader, "chunk header"}}) {
    SCOPED_TRACE(c.what);
    std::string why;
    EXPECT_FALSE(decodeWav(c.file, "x", why));
    EXPECT_NE(why.find(c.reason), std::string::npos) << why;
  }
}

TEST(Wav, APartialLastFrameIsDroppedAndBadSamplesAreCleared) {
  std::string why;
  // A frame of two 16-bit channels takes 4 bytes, so 10 bytes hold two frames and 2 bytes over.
  auto clip = decodeWav(wav(1, 2, 8000, 16, Bytes(10, 0)), "x", why);  // two frames and a half
  ASSERT_TRUE(clip) << why;
  EXPECT_EQ(clip->frames(), 2u);

  // The constructor repairs its input: rate 0 becomes 1, the value that is not a number becomes 0,
  // and the third sample goes because it is half a frame.
  AudioClip odd("o", 0, 2, {0.5f, std::numeric_limits<float>::quiet_NaN(), 3.f});
  EXPECT_EQ(odd.sampleRate(), 1);
  EXPECT_EQ(odd.samples(), (std::vector<float>{0.5f, 0.f}));
}

}  // namespace
}  // namespace sv::test

namespace sv::test {
namespace {

TEST(Wav, EveryShippedSoundReads) {
  const std::filesystem::path sounds = Content::defaultRoot() / "sounds";
  // An installation without the sounds folder skips the test instead of failing it.
  if (!std::filesystem::exists(sounds)) GTEST_SKIP() << "no " << sounds;
  for (const auto& entry : std::filesystem::directory_iterator(sounds)) {
    if (entry.path().extension() != ".wav") continue;
    SCOPED_TRACE(entry.path().string());
    std::ifstream in(entry.path(), std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = decodeWav(bytes, entry.path().stem().string(), why);
    ASSERT_TRUE(clip) << why;
    // A file can decode without error and still hold no sound, so the length is checked too.
    EXPECT_GT(clip->frames(), 0u);
  }
}

}  // namespace
}  // namespace sv::test
