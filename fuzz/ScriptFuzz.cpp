// Sim scripts from anywhere: parsed, and when they parse, run for a few frames against a small
// world, so that what the commands do with their words (numbers, paths, values) is tried too.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sv::Log::setMinimumLevel(sv::LogLevel::Error);
  sv::Log::addSink([](const sv::LogLine&) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = sv::Script::parse("fuzz.sim", text, error);
  if (!script) return 0;
  sv::World world;
  world.random().setSeed(1);
  world.service<sv::SceneFiles>();
  world.scenes().add("fuzz", [](sv::World& w) {
    sv::GameObject* camp = w.createObject("Camp");
    w.createObject("Beacon", &camp->transform());
    w.createObject("Player");
  });
  world.scenes().load("fuzz");
  std::ostringstream out;
  sv::ScriptRunner runner(world, out);
  runner.setScript(std::move(*script));
  sv::RunLimits limits;
  limits.frames = 4;
  limits.frameSeconds = 0.25;  // commands due in the first second run
  runner.run(limits);
  return 0;
}
