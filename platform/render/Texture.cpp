/*
 * Makes textures from raw pixels or from PNG bytes. For a file only the header is examined, to get
 * the size; the bytes are then kept whole and the rest of the PNG is not checked here.
 */
#include "platform/render/Texture.hpp"

#include <algorithm>
#include <array>

namespace sv {
namespace {

// Width and height from a PNG's signature and IHDR chunk, its first 24 bytes.
bool pngSize(std::string_view bytes, int& w, int& h, std::string& why) {
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (bytes.size() < 24) return why = "not a PNG file", false;
  std::array<unsigned char, 24> b{};
  std::copy_n(bytes.begin(), b.size(), b.begin());
  // After the 8-byte signature come the chunk's length (8-11), its type (12-15), the width (16-19)
  // and the height (20-23).
  if (!std::equal(kSig, kSig + 8, b.begin()) || b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return why = "not a PNG file", false;
  auto be32 = [&](int at) {
    // Most significant byte first: 0, 0, 1, 0 gives 256.
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  std::uint32_t uw = be32(16), uh = be32(20);
  if (uw == 0 || uh == 0 || uw > 0x7fffffffu || uh > 0x7fffffffu) return why = "bad PNG size", false;
  w = static_cast<int>(uw);
  h = static_cast<int>(uh);
  return true;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {
  // The count is checked against the sizes after clamping: 2 x 3 needs 24 bytes.
  if (rgba.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u) pixels_ = std::move(rgba);
}

TextureRef Texture::fromFile(Content&, std::string name, std::string_view bytes, std::string& why) {
  int w = 0, h = 0;
  if (!pngSize(bytes, w, h, why)) return nullptr;
  Texture t(std::move(name), w, h);
  t.encoded_ = std::string(bytes);
  return std::make_shared<const Texture>(std::move(t));
}

}  // namespace sv
