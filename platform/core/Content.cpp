/*
 * Turns a content name into the bytes of a file: read() checks the name, builds a path under the
 * root and hands it to the load function, which reads from disk unless it was replaced. Changing
 * the root or the load function drops the assets already read, since they came from the old
 * source.
 */
#include "platform/core/Content.hpp"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace sv {
namespace {

std::optional<std::string> readFromDisk(const std::filesystem::path& path, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return why = "no file " + path.string(), std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (in.bad()) return why = path.string() + ": cannot be read", std::nullopt;
  return std::move(bytes).str();
}

bool validPart(std::string_view part) {
  if (part.empty() || part.front() == '.') return false;
  for (char c : part)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ' || c == '.')) return false;
  // The first test already refuses "." and ".."; this one refuses two dots in a row anywhere, so
  // "a.b" passes and "a..b" does not.
  return part.find("..") == std::string_view::npos;
}

// <prefix>/share/savanna/content for an executable installed as <prefix>/bin/savanna.
std::optional<std::filesystem::path> installedRoot() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // The link exists only where /proc is provided, as on Linux; elsewhere the caller moves on to
  // its next default.
  if (ec) return std::nullopt;
  std::filesystem::path dir = exe.parent_path().parent_path() / "share" / "savanna" / "content";
  if (std::filesystem::is_directory(dir / "scenes", ec)) return dir;
  return std::nullopt;
}

}  // namespace

Content::Content() : root_(defaultRoot()), load_(readFromDisk) {}
Content::~Content() = default;

std::filesystem::path Content::defaultRoot() {
  // A variable that is set but empty counts as unset.
  if (const char* env = std::getenv("SAVANNA_CONTENT_DIR"); env && *env) return env;
  if (auto installed = installedRoot()) return *installed;
#ifdef SAVANNA_SOURCE_CONTENT_DIR
  return SAVANNA_SOURCE_CONTENT_DIR;
#else
  return "content";
#endif
}

void Content::setRoot(std::filesystem::path root) {
  root_ = std::move(root);
  forgetLoaded();
}

void Content::setLoadFile(LoadFile load) {
  // An empty function restores the disk reader, so read() has something to call.
  load_ = load ? std::move(load) : LoadFile(readFromDisk);
  forgetLoaded();
}

void Content::forgetLoaded() {
  for (auto& [type, lib] : libraries_) lib->forgetLoaded();
}

bool Content::validName(std::string_view name, bool folders) {
  if (name.empty() || name.size() > 128) return false;
  std::size_t start = 0;
  for (;;) {
    // Checks one part per turn: "a/b" gives "a", then "b" from start 2, and ends there as no slash
    // is left. "a/" leaves an empty last part and is refused.
    std::size_t slash = name.find('/', start);
    if (!validPart(name.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start)))
      return false;
    if (slash == std::string_view::npos) return true;
    if (!folders) return false;
    start = slash + 1;
  }
}

std::filesystem::path Content::pathOf(std::string_view folder, std::string_view name,
                                      std::string_view extension) const {
  // The extension is appended as text, so a dot in the name survives: "tree.v2" with ".png"
  // becomes "tree.v2.png".
  return root_ / std::string(folder) / (std::string(name) + std::string(extension));
}

bool Content::read(std::string_view folder, std::string_view name, std::string_view extension, std::string& bytes,
                   std::string& why) const {
  if (!validName(name)) return why = "\"" + std::string(name) + "\" is not a content name", false;
  std::optional<std::string> got = load_(pathOf(folder, name, extension), why);
  if (!got) return false;
  bytes = std::move(*got);
  return true;
}

}  // namespace sv
