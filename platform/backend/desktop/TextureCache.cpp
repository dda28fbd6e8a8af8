/*
 * Turns pictures into mipmapped GL textures on first request and remembers them by the picture's
 * address. Raw pixels and decoded PNGs go through the same upload. A failure is stored as 0, so it
 * is not decoded or logged again while its entry lives. Each request stamps its entry with the
 * frame counter, which endFrame advances and compares to drop idle entries.
 */
#include "platform/backend/desktop/TextureCache.hpp"

#include <cstring>
#include <vector>

#include <stb_image.h>

#include "platform/backend/desktop/Gl.hpp"
#include "platform/core/Log.hpp"

namespace sv::desktop {

namespace {

constexpr std::uint64_t kKeepFrames = 600;

unsigned upload(const std::uint8_t* rgba, int w, int h) {
  unsigned id = 0;
  glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // GL's first row is the bottom one (v = 0): rows go up in reverse so that v = 1 is the
  // picture's top, as the quads' and the interface's coordinates expect.
  std::vector<std::uint8_t> flipped(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
  const std::size_t row = static_cast<std::size_t>(w) * 4u;
  for (int y = 0; y < h; ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(h - 1 - y) * row], rgba + static_cast<std::size_t>(y) * row, row);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  return id;
}

unsigned load(const Texture& t) {
  if (!t.pixels().empty()) return upload(t.pixels().data(), t.width(), t.height());
  const std::string& png = t.encoded();
  if (png.empty()) return 0;  // known by its size only: nothing to show
  int w = 0, h = 0, channels = 0;
  // The last argument asks for four channels whatever the PNG holds, since upload reads w * 4
  // bytes a row.
  stbi_uc* data = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), static_cast<int>(png.size()), &w,
                                        &h, &channels, 4);
  if (!data) {
    Log::write(LogLevel::Warning, "desktop",
               "texture \"" + t.name() + "\": cannot decode its PNG (" + stbi_failure_reason() + ")");
    return 0;
  }
  unsigned id = upload(data, w, h);
  stbi_image_free(data);
  return id;
}

}  // namespace

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.gl) glDeleteTextures(1, &e.gl);
}

unsigned TextureCache::get(const TextureRef& texture) {
  if (!texture) return 0;
  auto [it, added] = entries_.try_emplace(texture.get());
  Entry& e = it->second;
  if (added) {
    e.keep = texture;
    e.gl = load(*texture);
  }
  e.lastUsed = frame_;
  return e.gl;
}

void TextureCache::endFrame() {
  ++frame_;
  // Sweeps on each 120th frame only, so release comes a little late: an entry last used at frame
  // 10 survives the sweep at 600 (590 idle) and goes at 720 (710 idle).
  if (frame_ % 120 != 0) return;
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.gl) glDeleteTextures(1, &it->second.gl);
      // Erasing also drops `keep`; the returned iterator continues the walk, as the old one is no
      // longer valid.
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace sv::desktop
