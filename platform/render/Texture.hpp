#pragma once
// Textures by name: a picture's name and size, and its pixels when code made it. A scene
// file names a texture; the library finds one registered by code first, else
// <content dir>/textures/<name>.png (only its size is read here; the desktop backend loads
// the pixels from path()). Textures never change once made.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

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
  // The file it came from; empty for one made by code.
  const std::filesystem::path& path() const { return path_; }

  // ---- the library
  // The texture of this name; nullptr with a reason when none is registered and no PNG of
  // that name exists. Names are plain ("logo", "ui/claw"): absolute paths and ".." are
  // refused.
  static TextureRef fromName(std::string_view name, std::string& why);
  // Adds or replaces the texture of the same name.
  static TextureRef registerTexture(Texture texture);
  // Drops the textures read from files (registered ones stay).
  static void forgetLoaded();
  // The folder that holds textures/: set here, else the scene files' content folder.
  static std::filesystem::path contentDir();
  static void setContentDir(std::filesystem::path dir);

 private:
  std::string name_;
  int width_ = 1, height_ = 1;
  std::vector<std::uint8_t> pixels_;
  std::filesystem::path path_;
};

}  // namespace sv
