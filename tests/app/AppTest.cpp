// The savanna executable as a user runs it: its exit status and what it prints.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Starts the built executable as a child process for each check and compares its exit status and
// output with what a user should see. The tests go through savanna(), which builds the argument
// and environment arrays, spawns the child, drains its output and then waits for it. The fixture
// gives each test a temporary folder for settings, scripts and content. The statuses expected are
// 0 for success, 1 for a run that failed and 2 for input that cannot be used.
extern char** environ;

namespace {

struct Outcome {
  // Stays -1 when the child could not be started or did not exit normally, which matches none of
  // the statuses the tests expect.
  int status = -1;
  std::string out;
};

// Runs the executable with these arguments (no shell) and collects stdout and stderr.
Outcome savanna(std::vector<std::string> args) {
  // The executable's path goes first: it serves both as argv[0] and as the file to spawn.
  args.insert(args.begin(), SAVANNA_EXECUTABLE);
  std::vector<char*> argv;
  // These pointers reach into the strings of args, so args must not change from here until the
  // spawn. It is taken by value, which gives posix_spawn writable strings of this call's own.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  // Both streams share one pipe, so a test finds a message whichever stream carried it.
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  // The child only writes, so it drops its copy of the read end.
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  // The executable as it runs without a display: `play` then plays headless.
  std::vector<char*> env;
  // The names are compared with their "=", so a variable that merely starts with DISPLAY is kept.
  for (char** e = environ; *e; ++e)
    if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "WAYLAND_DISPLAY=", 16) != 0) env.push_back(*e);
  env.push_back(nullptr);
  pid_t pid = 0;
  Outcome run;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // Must come before the read loop: while the parent holds a write end open, read never reports
  // the end of the output.
  close(fds[1]);
  // No child exists in this case, so there is nothing to wait for.
  if (rc != 0) {
    close(fds[0]);
    return run;
  }
  char buf[4096];
  // Read to the end before waiting: a child that fills the pipe blocks until someone reads, and
  // waitpid first would then hang both sides.
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal has no exit status and is reported as -1.
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time in separate folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("savanna-app-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier process with the same id may have left behind.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string settings() const { return (dir_ / "settings.db").string(); }
  // A content folder holding one scene file with this text.
  std::string contentWith(const std::string& scene, const std::string& text) const {
    std::filesystem::create_directories(dir_ / "content" / "scenes");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // executable is started.
    std::ofstream(dir_ / "content" / "scenes" / (scene + ".json")) << text;
    return (dir_ / "content").string();
  }
  std::filesystem::path dir_;
};

TEST_F(AppTest, PrefsSetGetListAndDelete) {
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "set", "Coins", "250"}).status, 0);
  // The same text as Coins but forced to a string; the type column of the list below tells the two
  // apart.
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "set", "Name", "250", "--string"}).status, 0);
  Outcome get = savanna({"--settings", settings(), "prefs", "get", "Coins"});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "250\n");
  Outcome list = savanna({"--settings", settings(), "prefs", "list"});
  // Each call is a new process, so these values have been through the settings file. The match is
  // exact, tabs and order included.
  EXPECT_EQ(list.out, "Coins\tint\t250\nName\tstring\t250\n");
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "delete", "Coins"}).status, 0);
  Outcome gone = savanna({"--settings", settings(), "prefs", "get", "Coins"});
  EXPECT_EQ(gone.status, 1);  // the run failed: the key is not there
  EXPECT_NE(gone.out.find("no setting \"Coins\""), std::string::npos) << gone.out;
}

TEST_F(AppTest, PrefsRefusesAFileItCannotUse) {
  // A folder stands where the settings file should be, so it exists but cannot be opened as one.
  std::filesystem::create_directories(dir_ / "a-folder.db");
  Outcome run = savanna({"--settings", (dir_ / "a-folder.db").string(), "prefs", "set", "Coins", "1"});
  EXPECT_EQ(run.status, 2);  // input that cannot be used
  EXPECT_NE(run.out.find("cannot use the settings file"), std::string::npos) << run.out;
}

TEST_F(AppTest, SimRunsTheDemoScriptAndReportsFailuresInItsStatus) {
  Outcome ok = savanna({"sim", "demo", "--script", SAVANNA_SOURCE_DIR "/content/scripts/demo.sim", "--seconds", "10"});
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("0 failures"), std::string::npos) << ok.out;

  std::filesystem::path bad = dir_ / "bad.sim";
  {
    std::FILE* f = std::fopen(bad.c_str(), "w");
    // This script is well formed but expects a count the demo does not reach, so the run ends with
    // 1, not 2.
    std::fputs("at 0.5 expect Camp/Beacon Beacon.flashed 99\nat 1 quit\n", f);
    std::fclose(f);
  }
  Outcome failed = savanna({"sim", "demo", "--script", bad.string()});
  EXPECT_EQ(failed.status, 1) << failed.out;

  Outcome unknown = savanna({"sim", "no-such-scene"});
  EXPECT_EQ(unknown.status, 2) << unknown.out;
}

// Counts matches that do not overlap, since each search resumes after the whole word: "aa" is
// found twice in "aaaa". The word must not be empty, or the search would never move on.
std::size_t occurrences(const std::string& text, const std::string& word) {
  std::size_t n = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
  return n;
}

// Every mistake on the command line exits 2 and says what was wrong in plain words.
TEST_F(AppTest, CommandLineMistakesAreNamedAndExitTwo) {
  struct Case {
    std::vector<std::string> args;
    // Every one of these pieces must appear in the output; their order is not checked.
    std::vector<std::string> said;
  };
  // Several levels of folder are missing, so the check after the loop can tell whether the run
  // created even the first.
  const std::string missingFolder = (dir_ / "no" / "such" / "x.db").string();
  const Case cases[] = {
      {{"bogus"}, {"\"bogus\" is not a command", "sim, prefs, play"}},
      {{}, {"a command is needed", "sim, prefs, play"}},
      {{"prefs", "bogus"}, {"savanna prefs: \"bogus\" is not a command", "list, get, set, delete"}},
      {{"sim", "demo", "--seconds", "abc"}, {"--seconds: \"abc\" is not a number"}},
      {{"sim", "demo", "--seconds", "-1"}, {"must be 0 or more"}},
      {{"sim", "demo", "--dt", "5"}, {"must be from 0.0001 to 1"}},
      {{"sim", "demo", "--seconds", "inf"}, {"too large or too small", "0 or more"}},
      {{"sim", "demo", "--frames", "1.5"}, {"\"1.5\" is not a whole number"}},
      {{"sim", "demo", "--script", "/no/such/file.sim"}, {"no such file \"/no/such/file.sim\""}},
      {{"sim", "demo", "stray"}, {"\"stray\" is not an option or argument"}},
      {{"play", "--size", "12"}, {"--size: \"12\" is not WIDTHxHEIGHT"}},
      {{"--settings", missingFolder, "prefs", "list"}, {"does not exist", "never given new folders"}},
  };
  for (const Case& c : cases) {
    Outcome run = savanna(c.args);
    // front() is undefined on an empty list, so the case without arguments gets a label of its
    // own.
    std::string shown = c.args.empty() ? "(nothing)" : c.args.front() + " ...";
    EXPECT_EQ(run.status, 2) << shown << "\n" << run.out;
    for (const std::string& s : c.said) EXPECT_NE(run.out.find(s), std::string::npos) << shown << "\n" << run.out;
    EXPECT_EQ(run.out.find("1797693"), std::string::npos) << run.out;
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "no")) << "a settings path named on the command line made folders";
}

TEST_F(AppTest, VersionAndHelpExitZero) {
  Outcome version = savanna({"--version"});
  EXPECT_EQ(version.status, 0);
  // An exact match, so any extra output, on stderr too, fails the test.
  EXPECT_EQ(version.out, "savanna " SAVANNA_VERSION "\n");
  for (const char* word : {"help", "--help"}) {
    Outcome help = savanna({word});
    EXPECT_EQ(help.status, 0) << word;
    EXPECT_NE(help.out.find("Exit codes"), std::string::npos) << word << "\n" << help.out;
  }
}

// A scene that is not there, or parses and then fails to build, stops the run with 2 and
// one message, from sim and from a headless play alike.
TEST_F(AppTest, ASceneThatCannotBeLoadedOrBuiltExitsTwoWithOneMessage) {
  Outcome nosuch = savanna({"play", "--scene", "nosuch"});
  EXPECT_EQ(nosuch.status, 2) << nosuch.out;
  // Counted, not just found, so that a message reported twice fails.
  EXPECT_EQ(occurrences(nosuch.out, "no scene named \"nosuch\""), 1u) << nosuch.out;

  // Valid JSON with an unknown component type, so the scene parses and the failure comes while it
  // is built.
  const std::string content =
      contentWith("broken", R"({"objects": [{"name": "A", "components": [{"type": "NoSuchComponent"}]}]})");
  for (std::vector<std::string> args : {std::vector<std::string>{"sim", "broken", "--content", content},
                                        std::vector<std::string>{"play", "--scene", "broken", "--content", content}}) {
    Outcome run = savanna(args);
    EXPECT_EQ(run.status, 2) << args.front() << "\n" << run.out;
    EXPECT_NE(run.out.find("unknown component type \"NoSuchComponent\""), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("could not be built"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("ran "), std::string::npos) << "an empty world ran: " << run.out;
  }
}

// Headless play tells the session as the game saw it, not as the test log reads: from the
// splash through the menu into a short hunt.
TEST_F(AppTest, HeadlessPlayTellsTheSessionInTheGamesTerms) {
  Outcome hunt = savanna({"play"});
  EXPECT_EQ(hunt.status, 0) << hunt.out;
  // Each event must be present somewhere; the loop does not check their order.
  for (const char* event : {"you left the car", "you shot a zebra dead", "you collected the zebra",
                            "+2000 coins (2000 in the wallet)", "score 25", "a zebra came back",
                            "played 34.0 s: 1 kill"})
    EXPECT_NE(hunt.out.find(event), std::string::npos) << event << "\n" << hunt.out;
  EXPECT_EQ(hunt.out.find("ok: "), std::string::npos) << hunt.out;
  // Enemy2 is a component's type name; the player should read "zebra" instead.
  EXPECT_EQ(hunt.out.find("Enemy2"), std::string::npos) << hunt.out;

  Outcome lion = savanna({"play", "--scene", "hunt", "--script", SAVANNA_SOURCE_DIR "/content/scripts/lion-attack.sim"});
  EXPECT_EQ(lion.status, 0) << lion.out;
  // The strike must be told before the end. If it is missing, find gives npos, the largest value,
  // and the comparison fails.
  EXPECT_LT(lion.out.find("a lion struck you"), lion.out.find("game over")) << lion.out;

  // The game's own log lines are part of the story; the script's checks are not.
  Outcome demo = savanna({"play", "--scene", "demo"});
  EXPECT_NE(demo.out.find("The beacon is lit"), std::string::npos) << demo.out;
  EXPECT_EQ(demo.out.find("Beacon.flashed"), std::string::npos) << demo.out;

  Outcome short_ = savanna({"play", "--frames", "30"});
  // 30 frames make 0.5 s, so headless play steps 60 frames a second.
  EXPECT_NE(short_.out.find("played 0.5 s"), std::string::npos) << short_.out;
}

}  // namespace
