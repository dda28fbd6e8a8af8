/*
 * Checks a key-value store kept in an SQLite file: what a second store reads back from the same
 * path, what remains after a kill or an unfinished group of changes, and how an unusable file is
 * treated. Many tests write through one store and read through a new one, so that the values must
 * come from the file. Kills happen in a child process, while locks and foreign rows are made with
 * direct sqlite3 calls. When the file fails, the store must log an error naming the path, report
 * that it is not persistent, and carry on in memory.
 */
#include "platform/storage/Settings.hpp"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/core/Log.hpp"

namespace sv {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class SettingsFileTest : public testing::Test {
 protected:
  // The process id and test name keep runs side by side out of each other's folder. Clearing it
  // first removes what an earlier run with the same id may have left.
  void SetUp() override {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() /
           ("savanna-storage-" + std::to_string(::getpid()) + "-" + info->name());
    fs::remove_all(dir_);
    // Nested folders that do not exist yet: the store creates them.
    file_ = dir_ / "data" / "savanna" / "settings.db";
  }
  // Runs after the test body, when the stores declared there have been closed.
  void TearDown() override { fs::remove_all(dir_); }

  // Error lines the store wrote that name the given path.
  static bool loggedErrorNaming(const LogCapture& log, const fs::path& path) {
    // Level, tag and path must all match on one line, so an error about another file does not
    // count.
    for (const LogLine& line : log.lines())
      if (line.level == LogLevel::Error && line.tag == "storage" && line.text.find(path.string()) != std::string::npos)
        return true;
    return false;
  }

  // Reads in binary so that two results can be compared byte for byte. A file that cannot be
  // opened gives an empty string.
  static std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
  fs::path file_;
};

// The inner block closes the first store before the second opens. The values sit at the edges: the
// smallest and largest int, an empty string, multi-byte text and a deleted key.
TEST_F(SettingsFileTest, ValuesSurviveReopening) {
  {
    Settings settings(file_);
    ASSERT_TRUE(settings.persistent());
    settings.setInt("money", 1250);
    settings.setInt("lowest", std::numeric_limits<int>::min());
    settings.setInt("highest", std::numeric_limits<int>::max());
    settings.setString("CarColor20", "RGBA(1.000, 0.500, 0.000, 1.000)");
    settings.setString("empty", "");
    settings.setString("utf8", "Löwe \xe2\x80\x94 \xf0\x9f\xa6\x81");
    // The explicit length of 3 keeps the zero byte and the b after it; a plain literal would end
    // at the a.
    settings.setString("nul", std::string_view("a\0b", 3));
    settings.setInt("gone", 1);
    settings.deleteKey("gone");
  }
  Settings reopened(file_);
  EXPECT_EQ(reopened.getInt("money"), 1250);
  EXPECT_EQ(reopened.getInt("lowest"), std::numeric_limits<int>::min());
  EXPECT_EQ(reopened.getInt("highest"), std::numeric_limits<int>::max());
  EXPECT_EQ(reopened.getString("CarColor20"), "RGBA(1.000, 0.500, 0.000, 1.000)");
  // An empty string is a stored value, not a missing one, so its type is known and the fallback is
  // not returned.
  EXPECT_EQ(reopened.typeOf("empty"), SettingType::String);
  EXPECT_EQ(reopened.getString("empty", "fallback"), "");
  EXPECT_EQ(reopened.getString("utf8"), "Löwe \xe2\x80\x94 \xf0\x9f\xa6\x81");
  EXPECT_EQ(reopened.getString("nul"), std::string("a\0b", 3));
  EXPECT_FALSE(reopened.hasKey("gone"));
}

TEST_F(SettingsFileTest, ValuesSetBeforeACrashSurvive) {
  // The child is killed without unwinding: nothing may wait for a destructor or a flush.
  EXPECT_EXIT(
      {
        Settings settings(file_);
        settings.setInt("money", 40);
        settings.setString("2sQtVhi5L4", "digest");
        settings.setInt("money", 41);
        std::raise(SIGKILL);
      },
      testing::KilledBySignal(SIGKILL), "");
  Settings reopened(file_);
  // The second write to the key must have reached the file too, so 41 is expected and not 40.
  EXPECT_EQ(reopened.getInt("money"), 41);
  EXPECT_EQ(reopened.getString("2sQtVhi5L4"), "digest");
}

TEST_F(SettingsFileTest, AGroupOfChangesReachesTheFileWholeOrNotAtAll) {
  {
    // Leaves a matching pair in the file, so that a half-written group would show as a balance and
    // digest that disagree.
    Settings settings(file_);
    settings.setInt("money", 10);
    settings.setString("2sQtVhi5L4", "digest of 10");
  }
  // Killed in the middle of a group: the balance was set, its digest not yet.
  EXPECT_EXIT(
      {
        Settings settings(file_);
        settings.transaction([&] {
          // This change is made inside the open group, and the kill comes before the group can
          // commit, so it must not reach the file.
          settings.setInt("money", 20);
          std::raise(SIGKILL);
        });
      },
      testing::KilledBySignal(SIGKILL), "");
  {
    Settings settings(file_);
    EXPECT_EQ(settings.getInt("money"), 10);
    EXPECT_EQ(settings.getString("2sQtVhi5L4"), "digest of 10");
    // The inner group joins the outer one, and both values reach the file together when the outer
    // one ends.
    settings.transaction([&] {
      settings.setInt("money", 30);
      settings.transaction([&] { settings.setString("2sQtVhi5L4", "digest of 30"); });
      // The inner group does not commit on its own: another connection still sees 10.
      EXPECT_EQ(Settings(file_, 50ms).getString("2sQtVhi5L4"), "digest of 10");
    });
    EXPECT_TRUE(settings.persistent());
  }
  Settings reopened(file_);
  EXPECT_EQ(reopened.getInt("money"), 30);
  EXPECT_EQ(reopened.getString("2sQtVhi5L4"), "digest of 30");
}

TEST_F(SettingsFileTest, AGroupThatThrowsIsTakenBackWhole) {
  Settings settings(file_);
  settings.setInt("money", 10);
  // Counted after the first write, so the group that is taken back and the empty one must both
  // leave the number as it is.
  const auto commits = settings.commits();
  EXPECT_THROW(settings.transaction([&] {
    settings.setInt("money", 20);
    // This inner group ends normally, yet the later throw must undo it as well, because it is part
    // of the outer group.
    settings.transaction([&] { settings.setInt("Car3Open", 1); });
    // The key is set and then deleted before the throw, so taking the group back must restore the
    // 10 from before it, not the 20 set inside it.
    settings.deleteKey("money");
    throw std::runtime_error("the purchase failed");
  }),
               std::runtime_error);
  // Read through the same store, so what it holds in memory must go back as well as the file.
  EXPECT_EQ(settings.getInt("money"), 10);
  EXPECT_FALSE(settings.hasKey("Car3Open"));
  EXPECT_EQ(settings.commits(), commits);
  settings.transaction([] {});  // nothing changed: nothing committed
  EXPECT_EQ(settings.commits(), commits);
  EXPECT_TRUE(settings.persistent());

  Settings reopened(file_);
  EXPECT_EQ(reopened.getInt("money"), 10);
  EXPECT_FALSE(reopened.hasKey("Car3Open"));
}

TEST_F(SettingsFileTest, DamagedFileIsReportedAndLeftAsItWas) {
  {
    Settings settings(file_);
    settings.transaction([&] {
      // 400 values of 40 characters are 16,000 bytes before keys and overhead, more than the
      // 12,288 bytes of three 4096-byte pages, so the page to be damaged exists.
      for (int i = 0; i < 400; ++i) settings.setString("key" + std::to_string(i), std::string(40, 'x'));
    });
  }
  // Everything must be in the main file by now. Changes left in a side file would be missing from
  // the bytes read below and could hide the damage.
  for (const char* suffix : {"-wal", "-shm"}) ASSERT_FALSE(fs::exists(file_.string() + suffix)) << "checkpointed on close";
  std::string bytes = readAll(file_);
  ASSERT_GT(bytes.size(), 3 * 4096u);
  // Garbage over the whole third page: the header still says "SQLite format 3".
  for (std::size_t i = 2 * 4096; i < 3 * 4096; ++i) bytes[i] = static_cast<char>(i * 7);
  // The temporary stream closes at the end of this statement, so the damaged bytes are written out
  // before the store opens the file.
  std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes;

  // Capturing starts before the store is made, because the error is logged while it opens.
  LogCapture log;
  Settings settings(file_, 100ms);
  EXPECT_TRUE(loggedErrorNaming(log, file_));
  EXPECT_FALSE(settings.persistent());
  settings.setInt("money", 5);
  EXPECT_EQ(readAll(file_), bytes);
}

// Each key has one value of one type. Setting the other type replaces it, and reading with the old
// type gives the fallback.
TEST_F(SettingsFileTest, SettingOneTypeReplacesTheOtherAndStaysReplaced) {
  {
    Settings settings(file_);
    settings.setInt("a", 5);
    settings.setString("a", "five");
    settings.setString("b", "seven");
    settings.setInt("b", 7);
  }
  Settings reopened(file_);
  EXPECT_EQ(reopened.getString("a"), "five");
  EXPECT_EQ(reopened.getInt("a", -1), -1);
  EXPECT_EQ(reopened.getInt("b"), 7);
  EXPECT_EQ(reopened.getString("b", "none"), "none");
  auto keys = reopened.keys();
  // Two entries and not four: changing the type must not leave a second row under the same key.
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, "a");
  EXPECT_EQ(keys[0].type, SettingType::String);
  EXPECT_EQ(keys[1].key, "b");
  EXPECT_EQ(keys[1].type, SettingType::Int);
}

// Keys and values hold quotes, semicolons and comment marks that would change a statement if they
// were pasted into its text. They must come back unchanged.
TEST_F(SettingsFileTest, KeysAndValuesThatLookLikeSqlAreStoredLiterally) {
  const std::array<std::string, 5> keys = {
      "x'); DROP TABLE settings; --",
      "\"quoted\" key",
      "key = 'a' OR 1=1",
      "%_wildcards_%",
      "semi;colon",
  };
  {
    Settings settings(file_);
    settings.setInt("plain", 3);
    for (const std::string& key : keys) settings.setString(key, key + "'\"");
    settings.deleteKey("%_wildcards_%");
  }
  Settings reopened(file_);
  // Still readable only if the table outlived the key that spells out a DROP TABLE.
  EXPECT_EQ(reopened.getInt("plain"), 3);
  for (const std::string& key : keys) {
    SCOPED_TRACE(key);
    if (key == "%_wildcards_%") {
      EXPECT_FALSE(reopened.hasKey(key));
    } else {
      EXPECT_EQ(reopened.getString(key), key + "'\"");
    }
  }
  // Five keys were stored, one was deleted and "plain" was added, which makes five again.
  EXPECT_EQ(reopened.keys().size(), keys.size());
}

TEST_F(SettingsFileTest, DeleteAllEmptiesTheFile) {
  {
    Settings settings(file_);
    settings.setInt("a", 1);
    settings.setString("b", "2");
    settings.deleteAll();
    EXPECT_TRUE(settings.keys().empty());
    // The store has to stay usable after being emptied, so the one key left in the file is this
    // one.
    settings.setInt("after", 3);
  }
  Settings reopened(file_);
  ASSERT_EQ(reopened.keys().size(), 1u);
  EXPECT_EQ(reopened.getInt("after"), 3);
}

// The path is in turn a folder, a plain text file and a file with only the first 15 bytes of an
// SQLite header. Each must be reported and left alone, while the store works in memory.
TEST_F(SettingsFileTest, UnusableFileIsReportedByPathAndLeftAsItWas) {
  struct Case {
    const char* name;
    const char* content;  // written to the path first; nullptr: the path is a folder
  };
  const std::array<Case, 3> cases = {{
      {"folder", nullptr},
      {"text", "money=100000\n"},
      {"truncated header", "SQLite format 3"},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path path = dir_ / c.name;
    // SetUp() only chooses the folder's name, so it has to be made before a file can be written
    // into it.
    fs::create_directories(dir_);
    if (c.content)
      std::ofstream(path, std::ios::binary) << c.content;
    else
      fs::create_directories(path);

    LogCapture log;
    Settings settings(path, 100ms);
    EXPECT_TRUE(loggedErrorNaming(log, path));
    EXPECT_FALSE(settings.persistent());
    settings.setInt("money", 7);
    EXPECT_EQ(settings.getInt("money"), 7);
    if (c.content) {
      EXPECT_EQ(readAll(path), c.content);
    }
  }
}

// An ordinary file stands where a folder is needed, so the folders below it cannot be made. The
// error must name the settings file that was asked for.
TEST_F(SettingsFileTest, FolderThatCannotBeCreatedKeepsTheStoreInMemory) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "plain-file") << "x";
  fs::path path = dir_ / "plain-file" / "savanna" / "settings.db";

  LogCapture log;
  Settings settings(path);
  EXPECT_TRUE(loggedErrorNaming(log, path));
  EXPECT_FALSE(settings.persistent());
  settings.setString("k", "v");
  EXPECT_EQ(settings.getString("k"), "v");
}

// A second connection that holds the write lock, as `savanna prefs` or a backup tool might.
class LockHolder {
 public:
  // ok_ records whether the lock was really taken. Tests check it first, since without the lock
  // they would prove nothing.
  explicit LockHolder(const fs::path& file) {
    sqlite3_open(file.c_str(), &db_);
    ok_ = sqlite3_exec(db_, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  ~LockHolder() {
    release();
    sqlite3_close(db_);
  }
  bool ok() const { return ok_; }
  // Clearing ok_ makes a second call do nothing, so a test can release early and the destructor
  // can call it again.
  void release() {
    if (ok_) sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    ok_ = false;
  }

 private:
  sqlite3* db_ = nullptr;
  bool ok_ = false;
};

TEST_F(SettingsFileTest, WriteWaitsForALockThatIsReleasedInTime) {
  // Opened before the lock is taken, so the write is what has to wait and not the opening.
  Settings settings(file_, 5s);
  ASSERT_TRUE(settings.persistent());
  LockHolder lock(file_);
  ASSERT_TRUE(lock.ok());
  // The write below blocks this thread, so another one must release the lock. 200 ms is far below
  // the 5 s the store may wait.
  std::thread releaser([&] {
    std::this_thread::sleep_for(200ms);
    lock.release();
  });
  LogCapture log;
  settings.setInt("money", 9);
  releaser.join();
  EXPECT_TRUE(settings.persistent());
  // Waiting for a lock that comes free in time is normal and must not be logged.
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Settings(file_).getInt("money"), 9);
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheFileConsistentAndTheStoreInMemory) {
  // The short wait makes the write below give up while the lock is still held.
  Settings settings(file_, 50ms);
  settings.setInt("money", 10);
  settings.setString("2sQtVhi5L4", "digest of 10");
  {
    LockHolder lock(file_);
    ASSERT_TRUE(lock.ok());
    LogCapture log;
    settings.setInt("money", 20);
    EXPECT_TRUE(loggedErrorNaming(log, file_));
    EXPECT_FALSE(settings.persistent());
  }
  // The lock is gone, but a digest written now would sit next to the lost balance.
  settings.setString("2sQtVhi5L4", "digest of 20");
  EXPECT_EQ(settings.getInt("money"), 20);
  EXPECT_EQ(settings.getString("2sQtVhi5L4"), "digest of 20");

  // The file must keep the last pair that belonged together, 10 and its digest, although the store
  // in memory has moved on to 20.
  Settings reopened(file_);
  EXPECT_EQ(reopened.getInt("money"), 10);
  EXPECT_EQ(reopened.getString("2sQtVhi5L4"), "digest of 10");
}

// The rows are added behind the store's back: a fraction, the number 4294967296, which is 2^32 and
// too large for a 32-bit int, and a blob. Each is skipped with one log line, and the store stays
// persistent.
TEST_F(SettingsFileTest, RowsThatAreNotSettingsAreSkippedWithAWarning) {
  {
    Settings settings(file_);
    settings.setInt("good", 1);
  }
  {
    sqlite3* db = nullptr;
    sqlite3_open(file_.c_str(), &db);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO settings VALUES ('real', 1.5), ('big', 4294967296), ('blob', x'00ff')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
  LogCapture log;
  Settings settings(file_);
  EXPECT_TRUE(settings.persistent());
  EXPECT_EQ(settings.getInt("good"), 1);
  for (const char* key : {"real", "big", "blob"}) {
    SCOPED_TRACE(key);
    EXPECT_FALSE(settings.hasKey(key));
  }
  EXPECT_EQ(log.lines().size(), 3u);
  // Replacing a skipped row works like any other write.
  settings.setInt("big", 2);
  EXPECT_EQ(Settings(file_).getInt("big"), 2);
}

// A store made without a path lives in memory only. Types are not converted, so the text "12" does
// not read as a number, nor the number 12 as text.
TEST(SettingsTest, ReadsOfAbsentOrOtherTypedKeysGiveTheFallback) {
  Settings settings;
  EXPECT_FALSE(settings.persistent());
  settings.setInt("number", 12);
  settings.setString("text", "12");
  EXPECT_EQ(settings.getInt("missing", -1), -1);
  EXPECT_EQ(settings.getString("missing", "none"), "none");
  EXPECT_EQ(settings.getString("number", "none"), "none");
  EXPECT_EQ(settings.getInt("text", -1), -1);
  EXPECT_EQ(settings.typeOf("missing"), std::nullopt);
  settings.deleteKey("missing");  // absent: nothing happens
  settings.deleteKey("number");
  EXPECT_FALSE(settings.hasKey("number"));
  EXPECT_EQ(settings.getInt("number", -1), -1);
  EXPECT_TRUE(settings.hasKey("text"));
}

// An absolute XDG_DATA_HOME wins. Unset, empty or relative, it gives way to .local/share under
// HOME, and with neither variable set the path is empty.
TEST(SettingsTest, DefaultPathFollowsTheDataFolderRules) {
  struct Case {
    const char* xdg;   // nullptr: unset
    const char* home;  // nullptr: unset
    const char* expected;
  };
  const std::array<Case, 5> cases = {{
      {"/data", "/home/p", "/data/savanna/settings.db"},
      {nullptr, "/home/p", "/home/p/.local/share/savanna/settings.db"},
      {"", "/home/p", "/home/p/.local/share/savanna/settings.db"},
      {"relative/data", "/home/p", "/home/p/.local/share/savanna/settings.db"},
      {nullptr, nullptr, ""},
  }};
  // Copies the value into a string, because the pointer from getenv() may not survive the later
  // setenv() calls.
  auto saved = [](const char* name) -> std::optional<std::string> {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
  };
  auto put = [](const char* name, const char* value) {
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  };
  std::optional<std::string> xdg = saved("XDG_DATA_HOME"), home = saved("HOME");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    put("XDG_DATA_HOME", c.xdg);
    put("HOME", c.home);
    EXPECT_EQ(Settings::defaultPath(), fs::path(c.expected));
  }
  // Puts the real environment back for later tests, unsetting what was unset before. The loop uses
  // EXPECT and not ASSERT, so a failed case does not skip this.
  put("XDG_DATA_HOME", xdg ? xdg->c_str() : nullptr);
  put("HOME", home ? home->c_str() : nullptr);
}

}  // namespace
}  // namespace sv
