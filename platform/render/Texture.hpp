#pragma once
// Textures by name: a picture's name and size, and its pixels when code made it. A scene
// file names a texture; the world's content source finds one registered by code first, else
// textures/<name>.png (only its size is decoded here; the desktop backend decodes the
// pixels from encoded()). Textures never change once made.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

class Content;
class Texture;
using TextureRef = std::shared_ptr<const Texture>;

class Texture {
 public:
  Texture() = default;
  // A picture of this size; `rgba` holds width × height × 4 bytes from the top-left corner,
  // or is empty (a picture known only by its size). Sizes below 1 become 1; pixels of the
  // wrong count are dropped.
  Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba = {});

  const std::string& name() const { return name_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // Empty for a texture read from a file.
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  // The PNG file it came from, as read; empty for one made by code.
  const std::string& encoded() const { return encoded_; }

  // ---- as an asset kind of the content source (see Content.hpp)
  static constexpr const char* kKind = "texture";
  static constexpr const char* kFolder = "textures";
  static constexpr const char* kExtension = ".png";
  static TextureRef fromFile(Content& content, std::string name, std::string_view bytes, std::string& why);

 private:
  std::string name_;
  int width_ = 1, height_ = 1;
  std::vector<std::uint8_t> pixels_;
  std::string encoded_;
};

}  // namespace sv
