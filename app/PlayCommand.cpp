#include "app/PlayCommand.hpp"

#include <filesystem>
#include <iostream>

#include "app/ExitCodes.hpp"
#include "app/PlayNarrator.hpp"
#include "app/RunSetup.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/storage/StoredSettings.hpp"

#ifdef SAVANNA_HAVE_DESKTOP
#include "platform/backend/desktop/DesktopGame.hpp"
#endif

namespace sv {

namespace {

// A headless session is a show: the same every time unless a seed is given.
constexpr long long kShowSeed = 7;

// The runner's own lines (log, prints, expectations) are for `sim`; here they go nowhere.
class Discard : public std::streambuf {
 protected:
  int overflow(int c) override { return traits_type::not_eof(c); }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

}  // namespace

int playHeadless(const PlayOptions& o) {
  World world;
  RunSetup setup{o.seed >= 0 ? o.seed : kShowSeed, {}, o.settingsFile, o.contentDir};
  if (int code = prepareWorld(world, setup); code != exitcode::kOk) return code;

  std::string scriptPath = o.script;
  if (scriptPath.empty()) {
    // Each scene may ship the session it shows headless: content/scripts/SCENE.sim.
    std::filesystem::path own = world.service<SceneFiles>().contentDir() / "scripts" / (o.scene + ".sim");
    if (std::filesystem::is_regular_file(own)) scriptPath = own.string();
  }
  Discard discard;
  std::ostream quiet(&discard);
  ScriptRunner runner(world, quiet);
  if (!scriptPath.empty()) {
    std::optional<Script> script = loadScript(scriptPath);
    if (!script) return exitcode::kBadInput;
    runner.setScript(std::move(*script));
  }
  if (!requestScene(world, o.scene)) return exitcode::kBadInput;

  PlayNarrator& narrator = world.service<PlayNarrator>();
  narrator.tell(std::cout);
  RunLimits limits;
  limits.frames = o.frames;
  if (limits.frames != 0) {
    runner.frame(limits.frameSeconds);
    if (!sceneBuilt(world, o.scene, false)) return exitcode::kBadInput;
  }
  int failures = runner.run(limits);
  narrator.finish();
  return failures == 0 ? exitcode::kOk : exitcode::kFailed;
}

int runPlay(const PlayOptions& o) {
#ifdef SAVANNA_HAVE_DESKTOP
  {
    // A scene that cannot be read is reported here, once, before a window opens for it.
    World probe;
    if (int code = prepareWorld(probe, RunSetup{-1, {}, {}, o.contentDir}); code != exitcode::kOk) return code;
    if (!sceneReadable(probe, o.scene)) return exitcode::kBadInput;
  }
  desktop::DesktopOptions d;
  d.scene = o.scene;
  d.script = o.script;
  d.frames = o.frames;
  d.screenshot = o.screenshot;
  d.profileDir = o.profileDir;
  d.contentDir = o.contentDir;
  d.optionsFile = o.optionsFile;
  d.seed = o.seed;
  d.fullscreen = o.fullscreen;
  d.windowed = o.windowed;
  d.width = o.width;
  d.height = o.height;
  if (o.profileDir.empty()) d.settingsFile = o.settingsFile;
  d.adoptSettings = [](World& world, Settings&& store) -> Settings& {
    auto& stored = world.service<StoredSettings>();
    stored.use(std::move(store));
    return stored.settings();
  };
  desktop::DesktopRun run = desktop::runDesktop(d, std::cout);
  if (!run.noDisplay) return run.exitCode;
  if (!o.screenshot.empty()) return exitcode::kFailed;  // a picture was asked for and none can be made
#else
  if (!o.screenshot.empty()) {
    std::cerr << "savanna: this build has no desktop window; no screenshot\n";
    return exitcode::kFailed;
  }
  std::cout << "savanna: this build has no desktop window\n";
#endif
  std::cout << "savanna: no display; playing the \"" << o.scene << "\" scene headless instead\n";
  return playHeadless(o);
}

}  // namespace sv
