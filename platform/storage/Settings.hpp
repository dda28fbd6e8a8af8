#pragma once
// Stored settings: 32-bit integers and strings by key, kept in an SQLite file. Every change is
// committed before the call returns (or, inside a transaction, when the outermost group ends),
// so a crash loses nothing that was set. Reads come from an
// in-process copy loaded on open; another process writing the same file while it is open is
// not seen until it is reopened.
#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace sv {

enum class SettingType { Int, String };

// "int" or "string".
std::string_view toString(SettingType type);

struct SettingKey {
  std::string key;
  SettingType type = SettingType::Int;
};

class Settings {
 public:
  // How long a write waits for another process that holds the file's lock.
  static constexpr std::chrono::milliseconds defaultBusyTimeout{2000};

  // $XDG_DATA_HOME/savanna/settings.db, else $HOME/.local/share/savanna/settings.db;
  // empty when neither variable gives an absolute folder.
  static std::filesystem::path defaultPath();

  // A store in memory only, for tests: nothing is read or written anywhere.
  Settings();
  // A store backed by file (folders and file are created as needed). When the file cannot be
  // opened or is not a settings database, an error naming it is logged, the file is left as it
  // was and the store works in memory only.
  explicit Settings(const std::filesystem::path& file,
                    std::chrono::milliseconds busyTimeout = defaultBusyTimeout);
  ~Settings();
  Settings(Settings&&) noexcept;
  Settings& operator=(Settings&&) noexcept;
  Settings(const Settings&) = delete;
  Settings& operator=(const Settings&) = delete;

  // Whether changes still reach the file: false for an in-memory store, after a failed open
  // and after the first failed write.
  bool persistent() const { return file_ != nullptr; }
  // The file asked for at construction; empty for an in-memory store.
  const std::filesystem::path& path() const { return path_; }
  // Why a store that was given a file no longer reaches it (what was logged); empty while it does
  // and for an in-memory store.
  const std::string& problem() const { return problem_; }

  bool hasKey(std::string_view key) const;
  // The type the key holds; nullopt when it is absent.
  std::optional<SettingType> typeOf(std::string_view key) const;
  // The stored integer, or fallback when the key is absent or holds a string.
  int getInt(std::string_view key, int fallback = 0) const;
  // The stored string, or fallback when the key is absent or holds an integer.
  std::string getString(std::string_view key, std::string_view fallback = {}) const;
  // Setting either type replaces whatever the key held.
  void setInt(std::string_view key, int value);
  void setString(std::string_view key, std::string_view value);
  void deleteKey(std::string_view key);
  void deleteAll();
  // Every key with its type, sorted by key (byte order).
  std::vector<SettingKey> keys() const;

  // Changes that must agree (a balance and its digest, a purchase and its price) made inside
  // `changes` reach the file in one commit: after a crash the file holds all of them or none.
  // Groups nest; the outermost one commits. When `changes` throws, the outermost group's
  // changes are taken back, in the file and in memory, and the exception goes on.
  template <class F>
  void transaction(F&& changes) {
    struct Group {
      Settings& s;
      int exceptions = std::uncaught_exceptions();
      explicit Group(Settings& settings) : s(settings) { s.beginGroup(); }
      ~Group() { s.endGroup(std::uncaught_exceptions() > exceptions); }
    } group(*this);
    changes();
  }

  // Commits that reached the file since it was opened (each one a write to the file's log);
  // what a benchmark or a test counts to see that a group of changes was one commit.
  std::uint64_t commits() const { return commits_; }

 private:
  using Value = std::variant<int, std::string>;
  class File;

  void write(std::string_view key, Value value);
  void beginGroup();
  void endGroup(bool failed);
  // Begins the file's transaction at the group's first change; false when there is no file.
  bool openGroup();
  // Remembers what a key held before the first change to it in the open group.
  void remember(std::string_view key);
  // After a failed write the file keeps the changes made before it, in order, and no later
  // ones: it never holds a later value next to a lost earlier one (a balance without its
  // digest, say).
  void detach(std::string_view what);

  std::filesystem::path path_;
  std::string problem_;
  std::map<std::string, Value, std::less<>> values_;
  std::unique_ptr<File> file_;
  int groupDepth_ = 0;
  bool groupFailed_ = false;
  bool groupOpen_ = false;
  std::map<std::string, std::optional<Value>, std::less<>> undo_;
  std::uint64_t commits_ = 0;
};

}  // namespace sv
