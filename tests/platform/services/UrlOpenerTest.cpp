// Opening web addresses: only http and https, never through a shell.
#include "platform/services/UrlOpener.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/Services.hpp"

namespace sv {
namespace {

namespace fs = std::filesystem;

// Shell syntax in every form a shell would act on; the opener must get it as one literal
// argument.
constexpr const char* shellyUrl = "https://example.com/a?b=1&c=$(touch${IFS}/tmp/x);d=`id`|e>f<g'h\"i\\j*k";

TEST(UrlOpener, RefusesEverythingButHttpAndHttps) {
  constexpr std::array refused{
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      " http://x",
      "http://x ",
      "\thttps://example.com",
      "ftp://example.com/file",
      "mailto:someone@example.com",
      "data:text/html,<script>alert(1)</script>",
      "xdg-open",
      "-https://example.com",
      "--help",
      "http:/example.com",
      "http//example.com",
      "http://",
      "https://",
      "https:///path",
      "http://exa mple.com",
      "http://example.com/\r\nX-Injected: 1",
      "https://example.com/\x7f",
      "http://user:secret@example.com/",
      "http://example.com:0/",
      "http://example.com:65536/",
      "http://example.com:/",
      "http://[::1/",
  };
  for (const char* url : refused) {
    World world;
    Services& services = world.service<Services>();
    LogCapture log;
    EXPECT_FALSE(services.openUrl(url)) << '"' << url << '"';
    EXPECT_TRUE(services.urls().opened().empty()) << '"' << url << '"';
    ASSERT_EQ(log.lines().size(), 1u) << '"' << url << '"';
    EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.lines()[0].tag, "services");
    // An address cannot end the log line and start a forged one.
    EXPECT_EQ(log.lines()[0].text.find_first_of("\r\n"), std::string::npos) << log.lines()[0].text;
  }
}

TEST(UrlOpener, HeadlessRunsRecordAndLogWhatWouldOpen) {
  constexpr std::array accepted{
      "http://example.com",
      "https://example.com/store/apps/details?id=com.example.game",
      "HTTPS://EXAMPLE.COM/",
      "http://[::1]:8080/x#top",
      shellyUrl,
  };
  World world;
  Services& services = world.service<Services>();
  LogCapture log;
  for (const char* url : accepted) EXPECT_TRUE(services.openUrl(url)) << url;
  ASSERT_EQ(services.urls().opened().size(), accepted.size());
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    EXPECT_EQ(services.urls().opened()[i], accepted[i]);
    EXPECT_TRUE(log.contains(std::string("open ") + accepted[i])) << accepted[i];
  }
  EXPECT_EQ(services.urls().mode(), UrlOpenMode::Record);
}

TEST(UrlOpener, TheDesktopOpenerGetsTheAddressAsOneArgument) {
  auto argv = openUrlArgv(shellyUrl);
  ASSERT_EQ(argv.size(), 2u);
  EXPECT_EQ(argv[0], "xdg-open");
  EXPECT_EQ(argv[1], shellyUrl);
  EXPECT_TRUE(isOpenableUrl(shellyUrl));
}

// A stand-in for the system opener in a folder of its own: it writes how many arguments it
// got and each of them, one per line, and exits with the status the test asks for.
class DesktopOpenerTest : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("savanna-opener-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    urls().setMode(UrlOpenMode::Desktop);
  }
  void TearDown() override { fs::remove_all(dir_); }
  UrlOpener& urls() { return services.urls(); }
  // The opener program's path.
  std::string opener(int exitStatus) {
    fs::path script = dir_ / "opener";
    std::ofstream(script) << "#!/bin/sh\n"
                          << "out='" << (dir_ / "args").string() << "'\n"
                          << "echo \"$#\" > \"$out\"\n"
                          << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                          << "exit " << exitStatus << "\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }
  // Steps frames (which collect ended openers) until none runs; false if one hangs.
  bool waitForOpeners() {
    for (int i = 0; i < 2000 && urls().running() > 0; ++i) {
      world.step(1.0 / 60.0);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return urls().running() == 0;
  }
  std::string argsFile() const {
    std::ifstream in(dir_ / "args");
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path dir_;
  World world;
  Services& services = world.service<Services>();
};

TEST_F(DesktopOpenerTest, TheOpenerGetsTheAddressAsOneArgumentWithoutAShell) {
  // Were the address handed to a shell, this would make the file "pwned".
  std::string url = "https://example.com/?a=$(touch${IFS}" + (dir_ / "pwned").string() + ")&b=`touch${IFS}" +
                    (dir_ / "pwned2").string() + "`;touch${IFS}" + (dir_ / "pwned3").string() + "|x>y*";
  ASSERT_TRUE(isOpenableUrl(url));
  urls().setProgram(opener(0));
  LogCapture log;
  ASSERT_TRUE(services.openUrl(url));
  ASSERT_TRUE(waitForOpeners());
  EXPECT_EQ(argsFile(), "1\n" + url + "\n");
  for (const char* name : {"pwned", "pwned2", "pwned3", "y"}) EXPECT_FALSE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(urls().opened(), std::vector<std::string>{url});
  EXPECT_TRUE(log.lines().empty()) << log.lines()[0].text;
}

TEST_F(DesktopOpenerTest, RefusedAddressesStartNothing) {
  urls().setProgram(opener(0));
  EXPECT_FALSE(services.openUrl("file:///etc/passwd"));
  EXPECT_FALSE(services.openUrl("javascript:alert(1)"));
  EXPECT_EQ(urls().running(), 0u);
  EXPECT_FALSE(fs::exists(dir_ / "args"));
}

TEST_F(DesktopOpenerTest, AnOpenerThatFailsOrIsMissingIsLogged) {
  urls().setProgram(opener(3));
  LogCapture log;
  EXPECT_TRUE(services.openUrl("https://example.com/"));
  ASSERT_TRUE(waitForOpeners());
  EXPECT_TRUE(log.contains("the system could not open https://example.com/"));

  log.clear();
  urls().setProgram((dir_ / "no-such-opener").string());
  EXPECT_FALSE(services.openUrl("https://example.com/"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  EXPECT_NE(log.lines()[0].text.find("no-such-opener"), std::string::npos) << log.lines()[0].text;
  EXPECT_EQ(urls().running(), 0u);
}

}  // namespace
}  // namespace sv
