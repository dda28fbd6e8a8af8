// The end state of every shipped script, pinned across commits: each entry of
// tests/determinism-hashes.txt is run headless as `savanna sim` runs it and the MD5 of its
// state dump must be the one committed. Two runs in one process agree even when a change
// drifts both; this catches the drift.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"
#include "platform/storage/Digest.hpp"

namespace sv::game {
namespace {

struct Entry {
  std::string scene, script, hash;
  long long seed = 0;
};

std::vector<Entry> pinnedEntries() {
  std::ifstream in(SAVANNA_DETERMINISM_HASHES);
  std::vector<Entry> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Entry e;
    if (fields >> e.scene >> e.script >> e.seed >> e.hash)
      out.push_back(e);
    else
      ADD_FAILURE() << "malformed line in " << SAVANNA_DETERMINISM_HASHES << ": " << line;
  }
  return out;
}

// The MD5 of the dump text `savanna sim --dump` prints (indented by two, one newline).
std::string dumpHash(const Entry& e, int& failures) {
  World world;
  world.random().setSeed(static_cast<std::uint64_t>(e.seed));
  auto& files = world.service<SceneFiles>();
  std::string error;
  auto script = Script::load((files.contentDir() / "scripts" / e.script).string(), error);
  if (!script) {
    ADD_FAILURE() << error;
    return {};
  }
  std::ostringstream log;
  ScriptRunner runner(world, log);
  runner.setScript(std::move(*script));
  world.scenes().load(e.scene);
  failures = runner.run({});
  return md5Hex(dumpWorld(world).dump(2) + "\n");
}

TEST(DeterminismHashes, EveryShippedScriptEndsInItsCommittedState) {
  const std::vector<Entry> entries = pinnedEntries();
  ASSERT_FALSE(entries.empty()) << "no entries in " << SAVANNA_DETERMINISM_HASHES;
  for (const Entry& e : entries) {
    int failures = 0;
    const std::string hash = dumpHash(e, failures);
    EXPECT_EQ(failures, 0) << e.scene << " " << e.script;
    EXPECT_EQ(hash, e.hash) << "the end state of " << e.scene << " with " << e.script << " (seed " << e.seed
                            << ") changed; if that is meant, commit the new line\n  " << e.scene << " " << e.script
                            << " " << e.seed << " " << hash
                            << "\nand say why in the commit (fresh lines for every entry: "
                               "tools/determinism-hashes build/ci/app/savanna)";
  }
}

}  // namespace
}  // namespace sv::game
