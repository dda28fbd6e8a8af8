#include "platform/render/Texture.hpp"

#include <array>
#include <fstream>
#include <map>
#include <optional>

#include "platform/render/AssetName.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv {
namespace {

struct Library {
  std::map<std::string, TextureRef, std::less<>> registered;
  std::map<std::string, TextureRef, std::less<>> loaded;
  std::optional<std::filesystem::path> contentDir;
};

Library& library() {
  static Library l;
  return l;
}

// Width and height from a PNG's signature and IHDR chunk, the first 24 bytes of the file.
bool pngSize(const std::filesystem::path& path, int& w, int& h, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "no file " + path.string(), false;
  std::array<unsigned char, 24> b{};
  in.read(reinterpret_cast<char*>(b.data()), b.size());
  static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (in.gcount() != static_cast<std::streamsize>(b.size()) || !std::equal(kSig, kSig + 8, b.begin()) ||
      b[12] != 'I' || b[13] != 'H' || b[14] != 'D' || b[15] != 'R')
    return why = path.string() + ": not a PNG file", false;
  auto be32 = [&](int at) {
    return (std::uint32_t{b[at]} << 24) | (std::uint32_t{b[at + 1]} << 16) | (std::uint32_t{b[at + 2]} << 8) | b[at + 3];
  };
  std::uint32_t uw = be32(16), uh = be32(20);
  if (uw == 0 || uh == 0 || uw > 0x7fffffffu || uh > 0x7fffffffu) return why = path.string() + ": bad PNG size", false;
  w = static_cast<int>(uw);
  h = static_cast<int>(uh);
  return true;
}

}  // namespace

Texture::Texture(std::string name, int width, int height, std::vector<std::uint8_t> rgba)
    : name_(std::move(name)), width_(width < 1 ? 1 : width), height_(height < 1 ? 1 : height) {
  if (rgba.size() == static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4u) pixels_ = std::move(rgba);
}

std::filesystem::path Texture::contentDir() {
  Library& l = library();
  return l.contentDir ? *l.contentDir : SceneFiles::defaultContentDir();
}

void Texture::setContentDir(std::filesystem::path dir) { library().contentDir = std::move(dir); }

TextureRef Texture::registerTexture(Texture texture) {
  auto t = std::make_shared<const Texture>(std::move(texture));
  library().registered[t->name()] = t;
  return t;
}

void Texture::forgetLoaded() { library().loaded.clear(); }

TextureRef Texture::fromName(std::string_view name, std::string& why) {
  Library& l = library();
  if (auto it = l.registered.find(name); it != l.registered.end()) return it->second;
  if (auto it = l.loaded.find(name); it != l.loaded.end()) return it->second;
  if (!detail::isPlainAssetName(name)) return why = "a plain texture name (no absolute path, no \"..\")", nullptr;
  std::filesystem::path path = contentDir() / "textures" / (std::string(name) + ".png");
  int w = 0, h = 0;
  std::string reason;
  if (!pngSize(path, w, h, reason)) {
    why = "the name of a texture (none registered as \"" + std::string(name) + "\"; " + reason + ")";
    return nullptr;
  }
  Texture t(std::string(name), w, h);
  t.path_ = path;
  auto ref = std::make_shared<const Texture>(std::move(t));
  l.loaded[ref->name()] = ref;
  return ref;
}

}  // namespace sv
