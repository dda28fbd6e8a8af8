// The analytics sink: one JSON line per event, in memory or appended to a file.
#include "platform/services/Analytics.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Unwraps the result at once, so the parts must form a real date and time.
DateTime at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
  return DateTime::fromParts(y, mo, d, h, mi, s, ms).value();
}

// Newlines are dropped, a last line without one still counts, and a file that cannot be opened
// gives an empty list.
std::vector<std::string> readLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(AnalyticsLine, TimeFirstThenTheEvent) {
  // Compared as text because a parsed object would not show the order of the keys. The
  // milliseconds are written even when zero, as the next test's ".000" shows.
  EXPECT_EQ(analyticsLine(at(2026, 12, 23, 10, 0, 0, 250), "OpenShop"),
            R"({"time":"2026-12-23T10:00:00.250","event":"OpenShop"})");
}

TEST(AnalyticsLine, NamesAreEscapedAndStayOnOneLine) {
  struct Case {
    const char* name;
    const char* escaped;  // as it appears between the quotes
  };
  // The name with braces would, if left unescaped, end its string early and add a second "event"
  // key. The accented letter is valid UTF-8 and passes through as its two bytes.
  constexpr std::array cases{
      Case{"say \"hi\"", R"(say \"hi\")"},
      Case{"back\\slash", R"(back\\slash)"},
      Case{"two\nlines", R"(two\nlines)"},
      Case{"cr\rtab\t", R"(cr\rtab\t)"},
      Case{"bell\x01", R"(bell\u0001)"},
      Case{"}{\"event\":\"forged", R"(}{\"event\":\"forged)"},
      Case{"caf\xc3\xa9", "caf\xc3\xa9"},
  };
  for (const Case& c : cases) {
    std::string line = analyticsLine(at(2026, 1, 1), c.name);
    // The exact text pins down the escaping; parsing it back then shows that the line holds two
    // keys and returns the original name.
    EXPECT_EQ(line, std::string(R"({"time":"2026-01-01T00:00:00.000","event":")") + c.escaped + "\"}") << c.name;
    auto parsed = nlohmann::json::parse(line);
    EXPECT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed["event"], c.name);
  }
}

TEST(AnalyticsLine, TextThatIsNotUtf8IsReplacedNotRefused) {
  std::string line;
  // The JSON library's dump() throws on invalid UTF-8 by default. Here each bad byte becomes the
  // replacement character, three bytes in UTF-8, so two bad bytes give two of them.
  ASSERT_NO_THROW(line = analyticsLine(at(2026, 1, 1), "bad\xff\xfe"));
  auto parsed = nlohmann::json::parse(line);
  EXPECT_EQ(parsed["event"], "bad\xef\xbf\xbd\xef\xbf\xbd");
}

// Gives each test its own folder path and puts back the environment variables it may change.
class AnalyticsFileTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("savanna-analytics-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears leftovers but does not create the folder, because some tests check who creates it, or
    // that nobody does.
    fs::remove_all(dir_);
    // The values are copied into strings since a later setenv may invalidate what getenv returned.
    // An empty optional records "not set", which differs from set but empty.
    for (const char* name : {"XDG_STATE_HOME", "HOME"})
      if (const char* v = std::getenv(name)) saved_.push_back({name, v});
      else saved_.push_back({name, std::nullopt});
  }
  void TearDown() override {
    // The environment belongs to the whole process, so without this a later test would see this
    // one's folders.
    for (auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
    fs::remove_all(dir_);
  }
  fs::path dir_;
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(AnalyticsFileTest, EventsAreAppendedToTheFileMakingItsFolders) {
  fs::path file = dir_ / "state" / "savanna" / "analytics.jsonl";
  {
    // The inner scope destroys the first sink before the second opens the same file, so the second
    // must append to what it finds instead of starting over.
    Analytics analytics;
    analytics.useFile(file);
    analytics.event(at(2026, 12, 23, 10), "OpenShop");
  }
  Analytics again;
  again.useFile(file);
  again.event(at(2026, 12, 23, 10, 0, 5), "Rate\nUs");
  auto lines = readLines(file);
  // The second name contains a newline, yet the file has two lines and not three.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], analyticsLine(at(2026, 12, 23, 10), "OpenShop"));
  EXPECT_EQ(nlohmann::json::parse(lines[1])["event"], "Rate\nUs");
  // Events that went to the file are not kept in memory as well.
  EXPECT_TRUE(again.lines().empty());
}

TEST_F(AnalyticsFileTest, AFileThatCannotBeWrittenIsLoggedAndTheGameGoesOn) {
  fs::create_directories(dir_);
  // A plain file stands where a folder is needed, so creating the path fails whatever rights the
  // user has.
  std::ofstream(dir_ / "not-a-folder") << "x";
  Analytics analytics;
  analytics.useFile(dir_ / "not-a-folder" / "analytics.jsonl");
  // Capturing starts after useFile, so the two lines counted below belong to the two events, one
  // warning for each.
  LogCapture log;
  ASSERT_NO_THROW(analytics.event(at(2026, 1, 1), "A"));
  ASSERT_NO_THROW(analytics.event(at(2026, 1, 1), "B"));
  ASSERT_EQ(log.lines().size(), 2u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_EQ(log.lines()[0].tag, "services");
  EXPECT_NE(log.lines()[0].text.find("not-a-folder"), std::string::npos) << log.lines()[0].text;

  // A folder where the file should be.
  fs::create_directories(dir_ / "taken.jsonl");
  analytics.useFile(dir_ / "taken.jsonl");
  // Cleared after useFile so that the count covers the event alone.
  log.clear();
  ASSERT_NO_THROW(analytics.event(at(2026, 1, 1), "C"));
  EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(AnalyticsFileTest, DefaultFileFollowsTheXdgStateFolder) {
  setenv("XDG_STATE_HOME", "/srv/state", 1);
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(Analytics::defaultPath(), fs::path("/srv/state/savanna/analytics.jsonl"));
  setenv("XDG_STATE_HOME", "relative/state", 1);  // ignored, as the XDG rules say
  EXPECT_EQ(Analytics::defaultPath(), fs::path("/home/someone/.local/state/savanna/analytics.jsonl"));
  unsetenv("XDG_STATE_HOME");
  EXPECT_EQ(Analytics::defaultPath(), fs::path("/home/someone/.local/state/savanna/analytics.jsonl"));
  // With neither variable usable there is no place to offer, and the path comes back empty.
  unsetenv("HOME");
  EXPECT_TRUE(Analytics::defaultPath().empty());

  Analytics analytics;
  LogCapture log;
  analytics.useFile(Analytics::defaultPath());
  // The empty path is reported once, when it is set, and events then stay in memory.
  EXPECT_EQ(log.lines().size(), 1u);
  analytics.event(at(2026, 1, 1), "Kept");
  EXPECT_EQ(analytics.lines().size(), 1u);
}

TEST_F(AnalyticsFileTest, TheDesktopWritesToTheStateFolderAndHeadlessRunsKeepEventsInMemory) {
  // The folder is an absolute path, as this variable requires.
  setenv("XDG_STATE_HOME", dir_.c_str(), 1);
  World world;
  Services& services = world.service<Services>();
  // A frozen clock makes the time known to the millisecond, so whole lines can be compared.
  services.clock().freeze(at(2026, 12, 23, 10, 0, 0, 125));

  services.analyticsEvent("Headless");
  ASSERT_EQ(services.analytics().lines().size(), 1u);
  EXPECT_EQ(services.analytics().lines()[0], analyticsLine(at(2026, 12, 23, 10, 0, 0, 125), "Headless"));
  // The folder was never created, so the first event left nothing on disk.
  EXPECT_FALSE(fs::exists(dir_));

  services.setMode(ServiceMode::Desktop);
  services.analyticsEvent("Desktop");
  auto lines = readLines(dir_ / "savanna" / "analytics.jsonl");
  // One line: the event recorded before the switch stays in memory and is not written out
  // afterwards.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], analyticsLine(at(2026, 12, 23, 10, 0, 0, 125), "Desktop"));
}

}  // namespace
}  // namespace sv
