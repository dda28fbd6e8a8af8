/*
 * Converts between WAV bytes and clips. Decoding first walks the chunks, noting the format values
 * and where the sample data lies, and converts samples only after both are found and checked
 * against each other; so the two chunks may come in either order, and a repeated one replaces the
 * earlier. Each failure leaves its reason in why and returns no clip. Encoding writes one fixed
 * layout, a 44-byte header followed by 16-bit samples.
 */
#include "platform/audio/Wav.hpp"

#include <cmath>
#include <cstring>

#include "platform/math/Scalar.hpp"

namespace sv {
namespace {

std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
// Assembled byte by byte, so the result is the same on any host byte order and p needs no
// alignment. Each byte is widened to unsigned before its shift, because a top byte of 0x80 or more
// shifted by 24 would not fit a signed int.
std::uint32_t u32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
bool tag(const std::uint8_t* p, const char* t) { return std::memcmp(p, t, 4) == 0; }

void put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xff));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xff));
}
void putTag(std::vector<std::uint8_t>& out, const char* t) {
  // Byte by byte: GCC's overflow check misreads a range insert into a reserved vector.
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
}

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
constexpr std::uint16_t kMaxChannels = 8;

// Expects a format and bit depth that decodeWav has accepted: whatever is neither float nor 8-bit
// is read as 16-bit PCM.
float sampleAt(const std::uint8_t* p, std::uint16_t format, std::uint16_t bits) {
  if (format == kFormatFloat) {
    std::uint32_t raw = u32(p);
    float f;
    std::memcpy(&f, &raw, sizeof f);
    return f;  // non-finite values are cleared by the clip
  }
  // 0 gives -1, 128 gives 0 and 255 gives about 0.992.
  if (bits == 8) return (static_cast<float>(p[0]) - 128.f) / 128.f;  // 8-bit PCM is unsigned
  // The cast to a signed type restores the sign: 0x8000 is -32768 and gives -1.
  return static_cast<float>(static_cast<std::int16_t>(u16(p))) / 32768.f;
}

}  // namespace

std::optional<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string name, std::string& why) {
  const std::size_t size = bytes.size();
  const std::uint8_t* b = bytes.data();
  // The size test comes first, so the tags are compared only when all 12 bytes exist.
  if (size < 12 || !tag(b, "RIFF") || !tag(b + 8, "WAVE")) return why = "not a RIFF/WAVE file", std::nullopt;

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  std::size_t dataSize = 0;

  // Chunks are walked by the bytes the file really has, whatever the RIFF header claims.
  std::size_t at = 12;
  while (at < size) {
    if (size - at < 8) return why = "truncated chunk header at byte " + std::to_string(at), std::nullopt;
    const std::uint8_t* id = b + at;
    const std::size_t chunk = u32(b + at + 4);
    const std::size_t body = at + 8;
    // Compared by subtraction, which cannot wrap because body is at most size here; body + chunk
    // could wrap where size_t has 32 bits.
    if (chunk > size - body)
      return why = "chunk \"" + std::string(reinterpret_cast<const char*>(id), 4) + "\" declares " + std::to_string(chunk) +
                   " bytes but the file holds only " + std::to_string(size - body) + " after it (truncated?)",
             std::nullopt;
    if (tag(id, "fmt ")) {
      if (chunk < 16) return why = "format chunk of " + std::to_string(chunk) + " bytes (at least 16 expected)", std::nullopt;
      format = u16(b + body);
      channels = u16(b + body + 2);
      rate = u32(b + body + 4);
      blockAlign = u16(b + body + 12);
      bits = u16(b + body + 14);
      // The extensible form keeps the real format code further on, at byte 24 of the chunk, hence
      // the larger minimum size before it is read.
      if (format == kFormatExtensible) {
        if (chunk < 40) return why = "extensible format chunk of " + std::to_string(chunk) + " bytes (40 expected)", std::nullopt;
        format = u16(b + body + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (tag(id, "data")) {
      data = b + body;
      dataSize = chunk;
    }
    // Chunks are padded to an even size; a missing pad byte at the very end is tolerated.
    at = body + chunk + (chunk & 1);
  }
  if (!haveFormat) return why = "no format chunk", std::nullopt;
  if (!data) return why = "no data chunk", std::nullopt;
  const bool pcm = format == kFormatPcm && (bits == 8 || bits == 16);
  const bool flt = format == kFormatFloat && bits == 32;
  if (!pcm && !flt)
    return why = "format " + std::to_string(format) + " with " + std::to_string(bits) +
                 "-bit samples (8- or 16-bit PCM or 32-bit float expected)",
           std::nullopt;
  if (channels == 0 || channels > kMaxChannels)
    return why = std::to_string(channels) + " channels (1 to " + std::to_string(kMaxChannels) + " expected)", std::nullopt;
  const std::size_t bytesPerSample = bits / 8u;
  // Guarantees the stride used below: 16-bit stereo must say 4. As channels and sample size are
  // nonzero by now, it also rules out a division by zero.
  if (blockAlign != channels * bytesPerSample)
    return why = "block align " + std::to_string(blockAlign) + " does not match " + std::to_string(channels) + " channels of " +
                 std::to_string(bits) + " bits",
           std::nullopt;
  if (rate == 0 || rate > 1'000'000) return why = "sample rate " + std::to_string(rate) + " out of range", std::nullopt;

  // A trailing partial frame is dropped rather than read past.
  const std::size_t values = dataSize / blockAlign * channels;
  // Ten data bytes of 16-bit stereo hold 2 whole frames, so 4 values; the last 2 bytes are
  // ignored.
  std::vector<float> samples(values);
  for (std::size_t i = 0; i < values; ++i) samples[i] = sampleAt(data + i * bytesPerSample, format, bits);
  return AudioClip(std::move(name), static_cast<int>(rate), channels, std::move(samples));
}

std::vector<std::uint8_t> encodeWav(const AudioClip& clip) {
  const auto channels = static_cast<std::uint16_t>(clip.channels());
  const auto dataBytes = static_cast<std::uint32_t>(clip.samples().size() * 2);
  const auto rate = static_cast<std::uint32_t>(clip.sampleRate());
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 4 bytes for WAVE, 24 for the format chunk
  // and 8 for the data chunk's header make 36.
  put32(out, 36 + dataBytes);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put32(out, 16);
  put16(out, kFormatPcm);
  put16(out, channels);
  put32(out, rate);
  // Bytes per second, then bytes per frame; decodeWav checks only the second.
  put32(out, rate * channels * 2u);
  put16(out, static_cast<std::uint16_t>(channels * 2u));
  put16(out, 16);
  putTag(out, "data");
  put32(out, dataBytes);
  for (float s : clip.samples()) {
    // Scaling by 32767 keeps 1.0 inside 16 bits, where 32768 would not fit. Halves round away from
    // zero, so 0.5 (16383.5) becomes 16384.
    long v = std::lround(static_cast<double>(clamp(s, -1.f, 1.f)) * 32767.0);
    put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

}  // namespace sv
