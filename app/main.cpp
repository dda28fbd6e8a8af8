// The savanna executable: play the game, run a scene headless, edit the stored settings.
#include <filesystem>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/PrefsCommand.hpp"
#include "app/SimCommand.hpp"
#include "platform/scene/SceneFiles.hpp"

#ifdef SAVANNA_HAVE_DESKTOP
#include "platform/backend/desktop/DesktopGame.hpp"
#endif
#include "platform/core/World.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace {

// The seed the shipped scripts are written for.
constexpr long long kScriptSeed = 7;

// Without a window, playing means watching a scripted session headless: a scene that has a
// script of its own (scripts/<scene>.sim) plays it, with the shipped scripts' seed unless
// --seed gives one, for --frames frames when given, and the run prints what happened.
int playHeadless(const std::string& scene, const std::string& script, const std::string& contentDir,
                 long long seed, long long frames, const std::string& settingsPath) {
  sv::SimOptions run;
  run.scene = scene;
  run.script = script;
  run.contentDir = contentDir;
  run.seed = seed >= 0 ? seed : kScriptSeed;
  run.frames = frames;
  run.settingsFile = settingsPath;
  const std::filesystem::path own =
      (contentDir.empty() ? sv::SceneFiles::defaultContentDir() : std::filesystem::path(contentDir)) / "scripts" /
      (scene + ".sim");
  if (run.script.empty() && std::filesystem::is_regular_file(own)) run.script = own.string();
  return sv::runSim(run);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Savanna: a safari hunting game"};
  app.require_subcommand(1);
  std::string settingsPath;
  app.add_option("--settings", settingsPath, "The stored-settings file (default: in the user's data folder)");

  int exitCode = 0;
  sv::SimOptions sim;
  sv::addSimCommand(app, sim, settingsPath, exitCode);
  sv::addPrefsCommand(app, settingsPath);

  std::string scene = "hunt", script, screenshot, size, profile, contentDir;
  long long frames = -1, seed = -1;
  bool fullscreen = false, windowed = false;
  CLI::App* play = app.add_subcommand("play", "Play the game in a window (a headless hunt when there is no display)");
  play->add_option("--scene", scene, "Scene to start in (default: the hunting level)");
  play->add_option("--script", script, "Script of inputs and calls for a scripted session")->check(CLI::ExistingFile);
  play->add_option("--frames", frames, "Stop after this many frames")->check(CLI::NonNegativeNumber);
  play->add_option("--screenshot", screenshot, "Save the last frame as this PNG (with --frames)");
  play->add_option("--size", size, "Window size, WIDTHxHEIGHT");
  play->add_option("--profile", profile, "Folder of the stored settings (default: the user's data folder)");
  play->add_option("--content", contentDir, "The content folder")->check(CLI::ExistingDirectory);
  play->add_option("--seed", seed, "Seed of the random generator")->check(CLI::NonNegativeNumber);
  auto* full = play->add_flag("--fullscreen", fullscreen, "Fill the screen");
  play->add_flag("--windowed", windowed, "Play in a window")->excludes(full);
  play->callback([&] {
#ifdef SAVANNA_HAVE_DESKTOP
    sv::desktop::DesktopOptions o;
    o.scene = scene;
    o.script = script;
    o.frames = frames;
    o.screenshot = screenshot;
    o.profileDir = profile;
    o.contentDir = contentDir;
    o.seed = seed;
    o.fullscreen = fullscreen;
    o.windowed = windowed;
    if (profile.empty()) o.settingsFile = settingsPath;
    if (!size.empty() && !sv::desktop::parseWindowSize(size, o.width, o.height))
      throw CLI::ValidationError("--size", "expected WIDTHxHEIGHT, each from 160 to 16384, e.g. 1280x720");
    if (!screenshot.empty() && frames < 0)
      throw CLI::ValidationError("--screenshot", "needs --frames N: the picture is the last frame");
    o.adoptSettings = [](sv::World& world, sv::Settings&& store) -> sv::Settings& {
      auto& stored = world.service<sv::StoredSettings>();
      stored.use(std::move(store));
      return stored.settings();
    };
    sv::desktop::DesktopRun run = sv::desktop::runDesktop(o, std::cout);
    if (!run.noDisplay) {
      exitCode = run.exitCode;
      return;
    }
    if (!screenshot.empty()) {  // a picture was asked for and none can be made
      exitCode = 1;
      return;
    }
#else
    if (!screenshot.empty()) {
      std::cout << "savanna: this build has no desktop window; no screenshot\n";
      exitCode = 1;
      return;
    }
    std::cout << "savanna: this build has no desktop window\n";
#endif
    std::cout << "savanna: no display; running the \"" << scene << "\" scene headless instead\n";
    exitCode = playHeadless(scene, script, contentDir, seed, frames, settingsPath);
  });

  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return app.exit(e);
  }
  return exitCode;
}
