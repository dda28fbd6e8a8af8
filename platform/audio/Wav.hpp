#pragma once
// RIFF/WAVE files: 8-bit and 16-bit PCM and 32-bit float, 1 to 8 channels (kept
// interleaved). The reader checks every size against the bytes it has, so a truncated or
// malformed file gives a message, never a read past the end.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.hpp"

namespace sv {

// The clip in these bytes, or nullopt with a reason.
std::optional<AudioClip> decodeWav(std::span<const std::uint8_t> bytes, std::string name, std::string& why);
// The clip as 16-bit PCM with its channels (what tools write into content/sounds).
std::vector<std::uint8_t> encodeWav(const AudioClip& clip);

}  // namespace sv
