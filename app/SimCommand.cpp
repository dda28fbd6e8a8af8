#include "app/SimCommand.hpp"

#include <iostream>

#include <fmt/format.h>

#include "app/ExitCodes.hpp"
#include "app/PrefsCommand.hpp"
#include "app/RunSetup.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/StateDump.hpp"
#include "platform/storage/StoredSettings.hpp"

namespace sv {

int runSim(const SimOptions& o) {
  World world;
  RunSetup setup{o.seed, o.clock, o.settingsFile, o.contentDir};
  if (int code = prepareWorld(world, setup); code != exitcode::kOk) return code;

  ScriptRunner runner(world, std::cout);
  if (!o.script.empty()) {
    std::optional<Script> script = loadScript(o.script);
    if (!script) return exitcode::kBadInput;
    runner.setScript(std::move(*script));
  }
  if (!requestScene(world, o.scene)) return exitcode::kBadInput;

  RunLimits limits;
  limits.frameSeconds = o.frameSeconds;
  limits.frames = o.frames;
  limits.seconds = o.seconds;
  // The scene is built at the end of the first frame; one that fails to build (a wrong
  // type, an unknown component) has already said why in the log and must not pass for an
  // empty world that ran cleanly.
  if (limits.frames != 0 && limits.seconds != 0.0) {
    runner.frame(limits.frameSeconds);
    if (!sceneBuilt(world, o.scene, true)) return exitcode::kBadInput;
  }
  int failures = runner.run(limits);
  if (o.dump) std::cout << dumpWorld(world).dump(2) << "\n";
  if (o.printSettings) printSettings(storedSettings(world), std::cout);
  std::cout << fmt::format("ran {} frames ({:.3f} s), scene \"{}\", {} failure{}\n", runner.frameIndex(),
                           runner.runTime(), world.scenes().current(), failures, failures == 1 ? "" : "s");
  return failures == 0 ? exitcode::kOk : exitcode::kFailed;
}

}  // namespace sv
