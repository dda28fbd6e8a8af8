#pragma once
// The content source: the one way every asset kind is read (scenes, templates, materials,
// textures, sounds, meshes, clips). A world owns one; the program points it at a content
// folder (`--content DIR`) or replaces how a file is read (an archive, a test's files in
// memory), and every kind follows. Names are checked here and nowhere else, so no name can
// reach outside the content folder.
//
// Assets made from files are kept per kind, by name, for as long as the source lives (or
// until forgetLoaded); assets registered by code are found first. An asset kind A joins by
// declaring
//   static constexpr const char* kKind;            "texture", for messages
//   static constexpr const char* kFolder, *kExtension;  "textures", ".png"
//   static std::shared_ptr<A> fromFile(Content&, std::string name, std::string_view bytes,
//                                      std::string& why);
// and, for names that need no file (the primitive meshes), optionally
//   static std::shared_ptr<A> builtIn(std::string_view name);
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

namespace sv {

class Content {
 public:
  // Reads the whole file at `path` (under root()); nullopt with a reason.
  using LoadFile = std::function<std::optional<std::string>(const std::filesystem::path& path, std::string& why)>;

  // Starts at defaultRoot(), reading files from disk.
  Content();
  ~Content();
  Content(const Content&) = delete;
  Content& operator=(const Content&) = delete;

  // SAVANNA_CONTENT_DIR when set; else share/savanna/content beside an installed executable
  // (<prefix>/bin/savanna); else the source tree the build was made from.
  static std::filesystem::path defaultRoot();

  const std::filesystem::path& root() const { return root_; }
  // Both forget every asset read so far, so the next look-up reads from the new source.
  void setRoot(std::filesystem::path root);
  void setLoadFile(LoadFile load);

  // A name that stays inside its folder: parts separated by '/', each of letters, digits,
  // '_', '-', '.' and spaces, none empty, none starting with '.'; at most 128 characters.
  // `folders` false allows no '/'.
  static bool validName(std::string_view name, bool folders = true);
  // <root>/<folder>/<name><extension> through the load function; false with a reason.
  bool read(std::string_view folder, std::string_view name, std::string_view extension, std::string& bytes,
            std::string& why) const;
  std::filesystem::path pathOf(std::string_view folder, std::string_view name, std::string_view extension) const;

  // The asset of kind A with this name: built in, registered, else read once and kept;
  // nullptr with what was expected.
  template <class A>
  std::shared_ptr<A> find(std::string_view name, std::string& why);
  // Adds or replaces the asset of its name (made by code); returns it.
  template <class A>
  std::shared_ptr<A> add(std::shared_ptr<A> asset);
  // Drops every asset read from a file (registered ones stay).
  void forgetLoaded();

 private:
  struct LibraryBase {
    virtual ~LibraryBase() = default;
    virtual void forgetLoaded() = 0;
  };
  template <class A>
  struct Library final : LibraryBase {
    std::map<std::string, std::shared_ptr<A>, std::less<>> registered, loaded;
    void forgetLoaded() override { loaded.clear(); }
  };
  template <class A>
  Library<A>& library() {
    auto& slot = libraries_[std::type_index(typeid(A))];
    if (!slot) slot = std::make_unique<Library<A>>();
    return static_cast<Library<A>&>(*slot);
  }

  std::filesystem::path root_;
  LoadFile load_;
  std::unordered_map<std::type_index, std::unique_ptr<LibraryBase>> libraries_;
};

template <class A>
std::shared_ptr<A> Content::find(std::string_view name, std::string& why) {
  if constexpr (requires { A::builtIn(name); }) {
    if (auto b = A::builtIn(name)) return b;  // what is built in stays what it is
  }
  Library<A>& lib = library<A>();
  if (auto it = lib.registered.find(name); it != lib.registered.end()) return it->second;
  if (auto it = lib.loaded.find(name); it != lib.loaded.end()) return it->second;
  const std::string kind = A::kKind;
  if (!validName(name)) {
    why = "the name of a " + kind + " (\"" + std::string(name) + "\" is not a content name)";
    return nullptr;
  }
  std::string bytes, reason;
  if (!read(A::kFolder, name, A::kExtension, bytes, reason)) {
    why = "the name of a " + kind + " (none registered as \"" + std::string(name) + "\"; " + reason + ")";
    return nullptr;
  }
  std::shared_ptr<A> asset = A::fromFile(*this, std::string(name), bytes, reason);
  if (!asset) {
    why = "a well-formed " + kind + " (" + pathOf(A::kFolder, name, A::kExtension).string() + ": " + reason + ")";
    return nullptr;
  }
  lib.loaded.emplace(std::string(name), asset);
  return asset;
}

template <class A>
std::shared_ptr<A> Content::add(std::shared_ptr<A> asset) {
  if (asset) library<A>().registered[std::string(asset->name())] = asset;
  return asset;
}

}  // namespace sv
