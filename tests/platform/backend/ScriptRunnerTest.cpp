// Headless scripts: what a malformed script says, what a run prints, and that a seeded run
// repeats exactly.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/scene/StateDump.hpp"

namespace sv::test {

// Wanders by random steps and counts what it is told.
class Walker : public Behaviour {
  SV_COMPONENT(Walker, Behaviour)
 public:
  // Changed only by Jump, so a script's expect can name an exact count whatever the seed.
  int jumps = 0;
  float speed = 1.f;
  std::string label;
  // Takes one random step per update and adds it to the position, so the final x depends on the
  // whole sequence of draws. That is what lets a test tell one seed from another.
  void update() override {
    auto& in = world().service<Input>();
    if (in.getKeyDown(Key::E)) Log::info("E pressed");
    Vec3 p = transform().position();
    p.x += random().range(-1.f, 1.f) * speed;
    transform().setPosition(p);
  }
  // Logs the running total and not its argument. The parameter is an int, which is the range a
  // script's number has to fit before the call is made.
  void Jump(int times) {
    jumps += times;
    Log::info("jumped " + std::to_string(jumps));
  }
  // These strings are the names scripts use, as in "Walker.speed" or "call ... Jump"; renaming one
  // breaks the scripts in the tests below.
  static void describe(Describe<Walker>& d) {
    d.field("jumps", &Walker::jumps)
        .field("speed", &Walker::speed)
        .field("label", &Walker::label)
        .method("Jump", &Walker::Jump);
  }
};
SV_REGISTER_COMPONENT(Walker)

namespace {

TEST(ScriptParse, ErrorsNameTheLineAndWhatWasExpected) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"key down E", "s.sim:1: expected \"at SECONDS COMMAND\" or \"frame N COMMAND\""},
      {"at soon key down E", "s.sim:1: \"soon\" is not a time"},
      {"at -1 key down E", "s.sim:1: \"-1\" is not a time"},
      {"frame 1.5 key down E", "s.sim:1: \"1.5\" is not a frame number"},
      {"# ok\nat 1 jump", "s.sim:2: unknown command \"jump\""},
      {"at 1 key down", "s.sim:1: usage: key down|up NAME"},
      {"at 1 echo \"open", "s.sim:1: a quote is not closed"},
      {"at 1 set A B.c [1, 2", "s.sim:1: a [ is not closed"},
      {"at 1 echo fine\nat 1 echo \"Lion\xff\"", "s.sim:2: byte 0xFF at column 16 is not UTF-8 text"},
      {"at 1 set A Text.text caf\xc3", "s.sim:1: byte 0xC3 at column 25 is not UTF-8 text"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(Script::parse("s.sim", c.text, error));
    // Only the start of the message is compared, so a parser message may go on after the expected
    // text.
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << c.text;
  }
  std::string error;
  auto ok = Script::parse("s.sim", "at 0.5 call \"My Walker\" Jump 2  # trailing comment\nframe 3 press E\n", error);
  ASSERT_TRUE(ok) << error;
  ASSERT_EQ(ok->commands.size(), 2u);
  // The quotes stay on the argument, the command word is not among the arguments, and the trailing
  // comment is gone.
  EXPECT_EQ(ok->commands[0].args, (std::vector<std::string>{"\"My Walker\"", "Jump", "2"}));
  EXPECT_TRUE(ok->commands[1].byFrame);
}

std::string runOnce(std::uint64_t seed, const std::string& scriptText, int& failures) {
  World world;
  // Seeded before the scene loads, so draws made while loading would follow the seed too.
  world.random().setSeed(seed);
  world.scenes().add("walk", [](World& w) {
    GameObject* walker = w.createObject("My Walker");
    walker->addComponent<Walker>();
    GameObject* pack = w.createObject("Pack", &walker->transform());
    pack->setTag("Player");
    pack->setActive(false);
  });
  world.scenes().load("walk");
  std::ostringstream out;
  {
    // The inner block destroys the runner before the collected text is returned.
    ScriptRunner runner(world, out);
    std::string error;
    auto script = Script::parse("t.sim", scriptText, error);
    EXPECT_TRUE(script) << error;
    runner.setScript(std::move(*script));
    RunLimits limits;
    limits.frames = 120;
    failures = runner.run(limits);
    // The walker's log messages carry no position, so this line is what brings the effect of the
    // seed into the compared text.
    out << "final x " << world.find("My Walker")->transform().position().x << "\n";
  }
  return out.str();
}

TEST(ScriptRunner, FeedsInputsCallsAndChecksAndReportsEveryFailure) {
  int failures = 0;
  std::string out = runOnce(7, R"(
at 0.5 press E
at 0.5 call "My Walker" Jump 2
at 1   set "My Walker" Walker.speed 0.5
at 1.2 expect "My Walker" Walker.jumps 2
at 1.2 expect "My Walker" Walker.speed 3
at 1.3 call Nobody Jump 1
at 1.3 set "My Walker" Walker.speed "fast"
at 1.4 print "My Walker" Walker.jumps
)",
                            failures);
  EXPECT_NE(out.find("] E pressed"), std::string::npos) << out;
  EXPECT_NE(out.find("] jumped 2"), std::string::npos);
  EXPECT_NE(out.find("] ok: My Walker Walker.jumps is 2"), std::string::npos);
  EXPECT_NE(out.find("t.sim:6: expected My Walker Walker.speed to be 3, but it is 0.5"), std::string::npos) << out;
  EXPECT_NE(out.find("t.sim:7: no active object \"Nobody\""), std::string::npos);
  EXPECT_NE(out.find("t.sim:8: expected a number"), std::string::npos);
  EXPECT_NE(out.find("My Walker Walker.jumps = 2"), std::string::npos);
  EXPECT_EQ(failures, 3);
}

// An object's own state, which no designer field holds: shown or hidden (a hidden one found by
// its path under a shown parent), its tag, a behaviour's switch.
TEST(ScriptRunner, ExpectsTheObjectsActiveFlagTagAndABehavioursSwitch) {
  int failures = 0;
  std::string out = runOnce(7, R"(
at 0.1 expect "My Walker/Pack" active false
at 0.1 expect "My Walker/Pack" tag "Player"
at 0.1 expect "My Walker" Walker.enabled true
at 0.2 expect "My Walker/Pack" active true
at 0.2 expect "My Walker" tag "Enemy"
at 0.2 expect "My Walker/Nothing" active false
at 0.2 expect "My Walker" Input.enabled true
)",
                            failures);
  for (const char* message :
       {"ok: My Walker/Pack active is false", "ok: My Walker/Pack tag is \"Player\"",
        "ok: My Walker Walker.enabled is true", "t.sim:5: expected My Walker/Pack active to be true, but it is false",
        "t.sim:6: expected My Walker tag to be \"Enemy\", but it is \"Untagged\"",
        "t.sim:7: no object \"My Walker/Nothing\"", "t.sim:8: "})
    EXPECT_NE(out.find(message), std::string::npos) << message << "\n" << out;
  EXPECT_EQ(failures, 4);
}

// Numbers that would leave the range of what they become (a finger, a float, a time scale
// the fixed-step loop cannot follow) fail the command instead of reaching the engine.
TEST(ScriptRunner, NumbersOutOfRangeFailTheirCommand) {
  int failures = 0;
  // 1e39 is above the largest float, about 3.4e38. 4294967296 is 2 to the 32nd and would wrap to 0
  // in a 32-bit int, leaving jumps at 0 as expected, so only the error message shows that the call
  // was refused.
  std::string out = runOnce(7, R"(
at 0.1 touch begin 1e300 10 10
at 0.1 touch begin 1 1e300 10
at 0.1 mouse move 1e39 0
at 0.1 teleport "My Walker" 0 -1e300 0
at 0.1 call "My Walker" Jump 1e300
at 0.1 call "My Walker" Jump 4294967296
at 0.1 timescale 1e39
at 0.1 timescale 100000
at 0.2 timescale 100
at 0.2 expect "My Walker" Walker.jumps 0
)",
                            failures);
  for (const char* message :
       {"t.sim:2: a finger is a whole number from 0 to 1000", "t.sim:3: \"1e300\" is out of range (-1e+06 to 1e+06)",
        "t.sim:4: \"1e39\" is out of range", "t.sim:5: \"-1e300\" is out of range",
        "t.sim:6: \"1e300\" is out of range for an argument", "t.sim:7: \"4294967296\" is out of range for an argument",
        "t.sim:8: the time scale is from 0 to 100", "t.sim:9: the time scale is from 0 to 100"})
    EXPECT_NE(out.find(message), std::string::npos) << message << "\n" << out;
  EXPECT_EQ(failures, 8);
}

TEST(ScriptRunner, TextThatIsNotUtf8PrintsWithReplacementCharacters) {
  World world;
  GameObject* o = world.createObject("Walker\xff");
  // E2 80 are the first two bytes of a three-byte UTF-8 sequence.
  o->addComponent<Walker>()->label = "Lion \xe2\x80";  // a hand-edited setting, cut short
  std::ostringstream out;
  ScriptRunner runner(world, out);
  std::string error;
  auto script =
      Script::parse("t.sim", "at 0 print \"Walker\xef\xbf\xbd\"\nat 0 print Walker\xff Walker.label\n", error);
  ASSERT_FALSE(script);  // the script itself must be UTF-8
  script = Script::parse("t.sim", "at 0 echo start\n", error);
  ASSERT_TRUE(script) << error;
  runner.setScript(std::move(*script));
  runner.frame(1.0 / 60.0);
  nlohmann::json dump = dumpWorld(world);
  std::string text;
  // nlohmann::json throws by default when it serializes a string that is not UTF-8, so the bad
  // bytes must already have been replaced in the dump. EF BF BD is the replacement character
  // U+FFFD.
  ASSERT_NO_THROW(text = dump.dump());
  EXPECT_NE(text.find("Walker\xef\xbf\xbd"), std::string::npos) << text;
  EXPECT_NE(text.find("Lion \xef\xbf\xbd"), std::string::npos) << text;
}

TEST(ScriptRunner, SeededRunsRepeatExactlyAndOtherSeedsDiffer) {
  int f = 0;
  const char* script = "at 0.2 press E\nat 1 call \"My Walker\" Jump 1\n";
  std::string a = runOnce(42, script, f), b = runOnce(42, script, f), c = runOnce(43, script, f);
  // Compares the whole output, messages and final position alike, not just where the walker ends.
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

}  // namespace
}  // namespace sv::test
