// The savanna executable as a user runs it: its exit status and what it prints.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Outcome {
  int status = -1;
  std::string out;
};

// Runs the executable with these arguments (no shell) and collects stdout and stderr.
Outcome savanna(std::vector<std::string> args) {
  args.insert(args.begin(), SAVANNA_EXECUTABLE);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
  posix_spawn_file_actions_adddup2(&actions, fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  Outcome run;
  int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  if (rc != 0) {
    close(fds[0]);
    return run;
  }
  char buf[4096];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) run.out.append(buf, static_cast<std::size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

class AppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("savanna-app-" + std::to_string(getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string settings() const { return (dir_ / "settings.db").string(); }
  std::filesystem::path dir_;
};

TEST_F(AppTest, PrefsSetGetListAndDelete) {
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "set", "Coins", "250"}).status, 0);
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "set", "Name", "250", "--string"}).status, 0);
  Outcome get = savanna({"--settings", settings(), "prefs", "get", "Coins"});
  EXPECT_EQ(get.status, 0);
  EXPECT_EQ(get.out, "250\n");
  Outcome list = savanna({"--settings", settings(), "prefs", "list"});
  EXPECT_EQ(list.out, "Coins\tint\t250\nName\tstring\t250\n");
  EXPECT_EQ(savanna({"--settings", settings(), "prefs", "delete", "Coins"}).status, 0);
  Outcome gone = savanna({"--settings", settings(), "prefs", "get", "Coins"});
  EXPECT_NE(gone.status, 0);
  EXPECT_NE(gone.out.find("no setting \"Coins\""), std::string::npos) << gone.out;
}

TEST_F(AppTest, PrefsRefusesAFileItCannotUse) {
  std::filesystem::create_directories(dir_ / "a-folder.db");
  Outcome run = savanna({"--settings", (dir_ / "a-folder.db").string(), "prefs", "set", "Coins", "1"});
  EXPECT_NE(run.status, 0);
  EXPECT_NE(run.out.find("cannot use the settings file"), std::string::npos) << run.out;
}

TEST_F(AppTest, SimRunsTheDemoScriptAndReportsFailuresInItsStatus) {
  Outcome ok = savanna({"sim", "demo", "--script", SAVANNA_SOURCE_DIR "/content/scripts/demo.sim", "--seconds", "10"});
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("0 failures"), std::string::npos) << ok.out;

  std::filesystem::path bad = dir_ / "bad.sim";
  {
    std::FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("at 0.5 expect Camp/Beacon Beacon.flashed 99\nat 1 quit\n", f);
    std::fclose(f);
  }
  Outcome failed = savanna({"sim", "demo", "--script", bad.string()});
  EXPECT_EQ(failed.status, 1) << failed.out;

  Outcome unknown = savanna({"sim", "no-such-scene"});
  EXPECT_EQ(unknown.status, 2) << unknown.out;
}

}  // namespace
