#pragma once
// The engine's textures on the GPU: pictures made by code upload their pixels, pictures
// read from content/textures/ are decoded from their PNG (stb_image) when first drawn. Each
// is kept while it is drawn and let go a while after the last time. A picture that cannot be
// read draws as its plain tint, with one log line. Needs a current GL context.
#include <cstdint>
#include <unordered_map>

#include "platform/render/Texture.hpp"

namespace sv::desktop {

class TextureCache {
 public:
  TextureCache() = default;
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture of the picture (its first row at the top), uploading it when needed; 0
  // for an empty reference or a picture that cannot be read.
  unsigned get(const TextureRef& texture);
  // Call once a frame: textures not drawn for some seconds are released.
  void endFrame();
  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    TextureRef keep;  // holds the picture, so its address is not reused while cached
    unsigned gl = 0;
    std::uint64_t lastUsed = 0;
  };
  std::unordered_map<const Texture*, Entry> entries_;
  std::uint64_t frame_ = 0;
};

}  // namespace sv::desktop
