// Every component the game registers has a place in the shipped content: a scene or a
// template under content/ names it by type. A component no scene names is code a player
// never meets; this lists each one that has lost (or never had) its place. Abstract types
// are registered for their identity only and no scene can name them, so they are left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/core/TypeInfo.hpp"

namespace sv::game {
namespace {

namespace fs = std::filesystem;

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Class names given to SV_REGISTER_COMPONENT in the sources under `root`.
std::set<std::string> registeredIn(const fs::path& root) {
  static const std::regex reg(R"(SV_REGISTER_COMPONENT\(\s*([A-Za-z_][A-Za-z0-9_]*)\s*\))");
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".cpp") continue;
    const std::string text = readAll(e.path());
    for (std::sregex_iterator it(text.begin(), text.end(), reg), end; it != end; ++it) out.insert((*it)[1]);
  }
  return out;
}

// Type names that scene and template files under `root` give their components.
std::set<std::string> namedIn(const fs::path& root) {
  static const std::regex type(R"re("type"\s*:\s*"([A-Za-z_][A-Za-z0-9_]*)")re");
  std::set<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    if (!e.is_regular_file() || e.path().extension() != ".json") continue;
    const std::string text = readAll(e.path());
    for (std::sregex_iterator it(text.begin(), text.end(), type), end; it != end; ++it) out.insert((*it)[1]);
  }
  return out;
}

TEST(ContentPlacement, EveryRegisteredGameComponentIsNamedByTheContent) {
  const fs::path source = SAVANNA_SOURCE_DIR;
  const std::set<std::string> registered = registeredIn(source / "game");
  std::set<std::string> namedAnywhere = namedIn(source / "content" / "scenes");
  namedAnywhere.merge(namedIn(source / "content" / "templates"));
  // The scan must have found the game's modules and the content, or the check proves nothing.
  ASSERT_GT(registered.size(), 40u);
  ASSERT_GT(namedAnywhere.size(), 40u);

  std::string unplaced;
  for (const std::string& name : registered) {
    const TypeInfo* t = TypeRegistry::find(name);
    ASSERT_NE(t, nullptr) << name << " is registered in game/ but not linked into this test";
    if (t->isAbstract() || namedAnywhere.count(name)) continue;
    unplaced += " " + name;
  }
  EXPECT_TRUE(unplaced.empty()) << "registered in game/ but named by no scene or template under content/:" << unplaced;
}

}  // namespace
}  // namespace sv::game
