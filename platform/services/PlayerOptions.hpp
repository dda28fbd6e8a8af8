#pragma once
// The player's options: volumes, mouse look, window. They are not game state and live apart
// from the stored settings, in a small JSON file in the user's config folder
// (userConfigFolder()/options.json) once useFile() names one; until then (tests, headless
// runs) they are kept in memory only and no file is read or written.
//
// Remapped key bindings are kept as binding texts ("Space", "A/D") and put into the world's
// action table whenever they are read or changed.
//
// Every change is clamped, written to the file at once (when there is one) and counted in
// revision(), so whoever applies an option (the audio mix, the desktop window and pointer)
// sees it in the same frame.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/input/Actions.hpp"

#include "platform/core/System.hpp"

namespace sv {

class World;

struct OptionValues {
  float musicVolume = 1.f;       // 0..1
  float effectsVolume = 1.f;     // 0..1
  float mouseSensitivity = 1.f;  // 0.1..5, a factor on the pointer's travel
  bool invertLook = false;       // the pointer's vertical travel turns the other way
  bool fullscreen = false;
  int windowWidth = 1280;  // 160..16384, the windowed size
  int windowHeight = 720;
  // The actions the player remapped, by their stable names, with all their bindings; the
  // others keep the table's defaults.
  std::map<std::string, std::vector<Binding>> keyBindings;
  bool operator==(const OptionValues&) const = default;
};

class PlayerOptions final : public System {
 public:
  explicit PlayerOptions(World& world) : world_(world) {}

  static constexpr float kMinSensitivity = 0.1f, kMaxSensitivity = 5.f;
  static constexpr int kMinWindow = 160, kMaxWindow = 16384;

  // userConfigFolder()/options.json; empty when there is no config folder.
  static std::filesystem::path defaultFile();

  // Reads the options from this file and writes every later change to it. A missing file
  // gives the defaults (it is written at the first change); an unreadable or malformed one
  // gives the defaults with a warning and is only replaced at the next change. Values out
  // of range are clamped, unknown keys ignored.
  void useFile(std::filesystem::path file);
  const std::filesystem::path& file() const { return file_; }

  const OptionValues& values() const { return values_; }
  // Replaces every value (clamped); writes and counts only a real change.
  void set(OptionValues v);
  void setMusicVolume(float v);
  void setEffectsVolume(float v);
  void setMouseSensitivity(float v);
  void setInvertLook(bool on);
  void setFullscreen(bool on);
  void setWindowSize(int width, int height);
  // All the bindings of one action, kept and put in the world's action table at once.
  void setBindings(const std::string& action, std::vector<Binding> bindings);
  // Forgets every remapped binding and puts the table back to its defaults.
  void resetBindings();

  // Changes since the world started (loading a file counts as one).
  std::uint64_t revision() const { return revision_; }

  // The JSON text of the file, and back (clamped; false on a syntax error).
  static std::string toJson(const OptionValues& v);
  static bool fromJson(std::string_view text, OptionValues& out, std::string& error);
  static OptionValues clamped(OptionValues v);

 private:
  void save() const;
  // The remapped actions into the world's action table.
  void applyBindings() const;

  World& world_;
  OptionValues values_;
  std::filesystem::path file_;
  std::uint64_t revision_ = 0;
};

}  // namespace sv
