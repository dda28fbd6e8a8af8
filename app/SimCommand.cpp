#include "app/SimCommand.hpp"

#include <iostream>
#include <memory>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/PrefsCommand.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv {

namespace {

// `clock`: the local date and time the run starts at ("YYYY-MM-DD HH:MM:SS"), from which the
// clock runs on with the run's frame time; empty to follow the system clock.
int runSimAt(const SimOptions& o, const std::string& clock) {
  World world;
  if (o.seed >= 0) world.random().setSeed(static_cast<std::uint64_t>(o.seed));
  if (!clock.empty()) {
    std::string error;
    if (!world.service<Services>().clock().startAt(clock, error)) {
      std::cerr << "--clock: " << error << "\n";
      return 2;
    }
  }
  if (!o.settingsFile.empty()) {
    Settings store{std::filesystem::path(o.settingsFile)};
    if (!store.persistent()) {
      std::cerr << "--settings: cannot use the settings file \"" << o.settingsFile << "\"\n";
      return 2;
    }
    world.service<StoredSettings>().use(std::move(store));
  }
  auto& files = world.service<SceneFiles>();
  if (!o.contentDir.empty()) files.setContentDir(o.contentDir);

  ScriptRunner runner(world, std::cout);
  if (!o.script.empty()) {
    std::string error;
    auto script = Script::load(o.script, error);
    if (!script) {
      std::cerr << error << "\n";
      return 2;
    }
    runner.setScript(std::move(*script));
  }
  if (!world.scenes().known(o.scene)) {
    world.scenes().load(o.scene);  // the log line says why
    std::cerr << world.scenes().lastError() << "\n";
    return 2;
  }
  world.scenes().load(o.scene);
  RunLimits limits;
  limits.frameSeconds = o.frameSeconds;
  limits.frames = o.frames;
  limits.seconds = o.seconds;
  int failures = runner.run(limits);
  if (o.dump) std::cout << dumpWorld(world).dump(2) << "\n";
  if (o.printSettings) printSettings(storedSettings(world), std::cout);
  std::cout << fmt::format("ran {} frames ({:.3f} s), scene \"{}\", {} failure{}\n", runner.frameIndex(),
                           runner.runTime(), world.scenes().current(), failures, failures == 1 ? "" : "s");
  return failures == 0 ? 0 : 1;
}

}  // namespace

int runSim(const SimOptions& o) { return runSimAt(o, {}); }

void addSimCommand(CLI::App& root, SimOptions& o, const std::string& settingsPath, int& exitCode) {
  CLI::App* sim = root.add_subcommand("sim", "Run a scene headless with a script of inputs and calls");
  sim->add_option("scene", o.scene, "Scene name (content/scenes/NAME.json)")->required();
  sim->add_option("--script", o.script, "Script of timed inputs and calls (see docs/sim-scripts.md)")
      ->check(CLI::ExistingFile);
  auto* secs = sim->add_option("--seconds", o.seconds, "Run this many seconds of real time")->check(CLI::NonNegativeNumber);
  sim->add_option("--frames", o.frames, "Run this many frames")->check(CLI::NonNegativeNumber)->excludes(secs);
  sim->add_option("--dt", o.frameSeconds, "Real seconds per frame")->check(CLI::Range(1e-4, 1.0));
  sim->add_option("--seed", o.seed, "Seed of the random generator (repeatable runs)")->check(CLI::NonNegativeNumber);
  sim->add_option("--content", o.contentDir, "The content folder")->check(CLI::ExistingDirectory);
  sim->add_flag("--dump", o.dump, "Print the state of every object at the end");
  sim->add_flag("--print-settings", o.printSettings, "Print every stored setting at the end");
  auto clock = std::make_shared<std::string>();
  sim->add_option("--clock", *clock,
                  "Local date and time the run starts at, \"YYYY-MM-DD HH:MM:SS\" (repeatable wall-clock timers)");
  sim->callback([&o, &settingsPath, &exitCode, clock] {
    o.settingsFile = settingsPath;
    exitCode = runSimAt(o, *clock);
  });
}

}  // namespace sv
