// Scene and template files from anywhere: parsed, built into a world of every registered
// component (the shipped templates on hand), and run for a few frames. A failure to load is
// fine; a crash, a sanitizer report or an escaped exception is a bug.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  sv::Log::setMinimumLevel(sv::LogLevel::Error);
  sv::Log::addSink([](const sv::LogLine&) {});  // quiet: millions of load errors are expected
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto doc = sv::SceneDocument::parse("fuzz.json", text, error);
  if (!doc) return 0;
  sv::World world;
  world.random().setSeed(1);
  world.service<sv::SceneFiles>();  // the shipped content folder, for templates named inside
  const bool isScene = doc->json.is_object() && doc->json.contains("objects");
  if (isScene) {
    world.scenes().add("fuzz", [&](sv::World& w) {
      std::string why;
      sv::buildObjects(w, *doc, why);
    });
    world.scenes().load("fuzz");
  } else {
    sv::FileTemplate tpl("fuzz", std::move(*doc));
    tpl.build(world, nullptr, error);
  }
  for (int frame = 0; frame < 3; ++frame) world.step(1.0 / 30.0);
  (void)sv::dumpWorld(world).dump();
  return 0;
}
