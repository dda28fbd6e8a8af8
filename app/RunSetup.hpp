#pragma once
// What `sim` and a headless `play` share before their first frame: the world's seed, clock,
// stored settings and content folder, the script, and the first scene, each refused with one
// clear message on standard error.
#include <optional>
#include <string>

#include "platform/backend/headless/Script.hpp"

namespace sv {

class World;

struct RunSetup {
  long long seed = -1;       // < 0: unseeded
  std::string clock;         // "YYYY-MM-DD HH:MM:SS"; empty follows the system clock
  std::string settingsFile;  // empty keeps the stored settings in memory
  std::string contentDir;    // empty: the default content folder
};

// Applies the set-up; an exit code other than exitcode::kOk when it cannot be used.
int prepareWorld(World& world, const RunSetup& setup);
// The script at this path, or nullopt after printing why (file and line).
std::optional<Script> loadScript(const std::string& path);
// Whether a scene of that name can be read; false after printing why.
bool sceneReadable(World& world, const std::string& scene);
// Asks for the scene to be loaded at the end of the next frame; false after printing why
// when no scene of that name can be read.
bool requestScene(World& world, const std::string& scene);
// After the first frame: whether the scene asked for was built, else false after printing
// that the run stops, and why unless `reasonLogged` (the run prints its log already).
bool sceneBuilt(World& world, const std::string& scene, bool reasonLogged);

}  // namespace sv
