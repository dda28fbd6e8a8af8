#include "platform/storage/Settings.hpp"

#include <sqlite3.h>

#include <cassert>
#include <cstdlib>
#include <limits>
#include <system_error>
#include <utility>

#include "platform/core/Log.hpp"

namespace sv {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view logTag = "storage";
constexpr std::string_view inMemoryOnly = "; settings are kept in memory only and progress will not be saved";

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbPtr = std::unique_ptr<sqlite3, DbCloser>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

std::string inQuotes(std::string_view text) {
  std::string s = "\"";
  s += text;
  s += '"';
  return s;
}

void logError(std::string& problem, std::string text) {
  Log::write(LogLevel::Error, logTag, text);
  problem = std::move(text);
}

// An absolute folder from the environment, or empty (the XDG rules ignore relative ones).
fs::path folderFromEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return {};
  fs::path folder(value);
  return folder.is_absolute() ? folder : fs::path{};
}

}  // namespace

std::string_view toString(SettingType type) {
  switch (type) {
    case SettingType::Int: return "int";
    case SettingType::String: return "string";
  }
  return "int";
}

// The SQLite side of a store: one table of (key, value) where the value column has no declared
// type, so SQLite keeps each value as the integer or text it was bound as.
class Settings::File {
 public:
  // Opens or creates the database and loads every row into values; on failure returns null and
  // sets error to SQLite's reason.
  static std::unique_ptr<File> open(const fs::path& path, std::chrono::milliseconds busyTimeout,
                                    std::map<std::string, Value, std::less<>>& values, std::string& error) {
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    DbPtr db(raw);  // a handle comes back even on failure and must be closed
    if (rc != SQLITE_OK) {
      error = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
      return nullptr;
    }
    sqlite3_busy_timeout(db.get(), static_cast<int>(busyTimeout.count()));

    // Opened read-only (a write-protected file): every change would be lost, so the store
    // says so now rather than at the first payment.
    if (sqlite3_db_readonly(db.get(), "main") == 1) {
      error = "the file is read-only";
      return nullptr;
    }
    // Checked before anything is written: a damaged file is left exactly as it is, for the
    // player or a tool to recover.
    if (!healthy(db.get(), error)) return nullptr;

    // FULL (a commit has reached the disk when the call returns) until the write-ahead log
    // takes over below, and wherever it cannot.
    const char* schema =
        "PRAGMA synchronous = FULL;"
        "CREATE TABLE IF NOT EXISTS settings (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;";
    if (sqlite3_exec(db.get(), schema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db.get());
      return nullptr;
    }

    auto file = std::unique_ptr<File>(new File(std::move(db), path));
    if (!file->prepare(error) || !file->load(values, error)) return nullptr;
    file->useWriteAheadLog();
    return file;
  }

  bool put(std::string_view key, const Value& value) {
    sqlite3_stmt* stmt = put_.get();
    bindText(stmt, 1, key);
    if (const int* i = std::get_if<int>(&value))
      sqlite3_bind_int(stmt, 2, *i);
    else
      bindText(stmt, 2, std::get<std::string>(value));
    return run(stmt);
  }

  bool erase(std::string_view key) {
    bindText(erase_.get(), 1, key);
    return run(erase_.get());
  }

  bool eraseAll() { return run(eraseAll_.get()); }

  bool exec(const char* sql) { return sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

  std::string error() const { return sqlite3_errmsg(db_.get()); }

 private:
  File(DbPtr db, fs::path path) : db_(std::move(db)), path_(std::move(path)) {}

  // A file that is not a database fails here, when its header is first read.
  static bool healthy(sqlite3* db, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db);
      return false;
    }
    StmtPtr check(raw);
    int rc = sqlite3_step(raw);
    if (rc != SQLITE_ROW) {
      error = sqlite3_errmsg(db);
      return false;
    }
    std::string verdict = columnText(raw, 0);
    if (verdict != "ok") {
      error = "the file is damaged (" + verdict + ")";
      return false;
    }
    return true;
  }

  // A commit in write-ahead-log mode appends to the log and returns once the operating system
  // has the bytes: a killed process loses nothing it committed, and the file stays whole. The
  // sync to disk happens at checkpoints instead of on every commit, so a power cut may take
  // back the last changes (never half of a group). That keeps a payment off the frame's
  // critical path (a synced commit costs milliseconds). Where the log cannot be used (a file
  // system without shared memory), every commit stays synced as before.
  void useWriteAheadLog() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "PRAGMA journal_mode = WAL", -1, &raw, nullptr) != SQLITE_OK) return;
    StmtPtr mode(raw);
    if (sqlite3_step(raw) == SQLITE_ROW && columnText(raw, 0) == "wal") exec("PRAGMA synchronous = NORMAL");
  }

  bool prepare(std::string& error) {
    auto make = [&](const char* sql, StmtPtr& out) {
      sqlite3_stmt* stmt = nullptr;
      if (sqlite3_prepare_v2(db_.get(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_.get());
        return false;
      }
      out.reset(stmt);
      return true;
    };
    return make("INSERT OR REPLACE INTO settings (key, value) VALUES (?1, ?2)", put_) &&
           make("DELETE FROM settings WHERE key = ?1", erase_) && make("DELETE FROM settings", eraseAll_);
  }

  bool load(std::map<std::string, Value, std::less<>>& values, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_.get(), "SELECT key, value FROM settings", -1, &raw, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_.get());
      return false;
    }
    StmtPtr select(raw);
    int rc;
    while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
      std::string key = columnText(raw, 0);
      switch (sqlite3_column_type(raw, 1)) {
        case SQLITE_INTEGER: {
          sqlite3_int64 v = sqlite3_column_int64(raw, 1);
          if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            skip(key, "the integer is outside the 32-bit range");
          else
            values.insert_or_assign(std::move(key), Value{static_cast<int>(v)});
          break;
        }
        case SQLITE_TEXT: values.insert_or_assign(std::move(key), Value{columnText(raw, 1)}); break;
        default: skip(key, "the value is neither an integer nor a string"); break;
      }
    }
    if (rc != SQLITE_DONE) {
      error = sqlite3_errmsg(db_.get());
      return false;
    }
    return true;
  }

  // Written by hand or by another program; the row stays in the file until a change replaces it.
  void skip(const std::string& key, std::string_view reason) const {
    std::string text = "ignoring setting " + inQuotes(key) + " in " + inQuotes(path_.string()) + ": ";
    text += reason;
    Log::write(LogLevel::Warning, logTag, text);
  }

  static std::string columnText(sqlite3_stmt* stmt, int column) {
    auto text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
  }

  // SQLITE_TRANSIENT: SQLite copies the bytes, so the caller's text may go away after the call.
  static void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  }

  // Each statement commits on its own (autocommit): there is no batching to lose in a crash.
  static bool run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE;
  }

  // Declared before the statements so that they are finalized before the database closes.
  DbPtr db_;
  fs::path path_;
  StmtPtr put_, erase_, eraseAll_;
};

fs::path Settings::defaultPath() {
  fs::path data = folderFromEnv("XDG_DATA_HOME");
  if (data.empty()) {
    fs::path home = folderFromEnv("HOME");
    if (home.empty()) return {};
    data = home / ".local" / "share";
  }
  return data / "savanna" / "settings.db";
}

Settings::Settings() = default;

Settings::Settings(const fs::path& file, std::chrono::milliseconds busyTimeout) : path_(file) {
  if (file.empty()) {
    logError(problem_,
             std::string("no settings file (set XDG_DATA_HOME or HOME, or name a file)") + std::string(inMemoryOnly));
    return;
  }
  if (fs::path folder = file.parent_path(); !folder.empty()) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
      logError(problem_, "cannot create folder " + inQuotes(folder.string()) + " for settings file " +
                             inQuotes(file.string()) + ": " + ec.message() + std::string(inMemoryOnly));
      return;
    }
  }
  std::string error;
  file_ = File::open(file, busyTimeout, values_, error);
  if (!file_) {
    // Whatever was read before the failure is not to be trusted as a whole.
    values_.clear();
    logError(problem_,
             "cannot open settings file " + inQuotes(file.string()) + ": " + error + std::string(inMemoryOnly));
  }
}

Settings::~Settings() = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(Settings&&) noexcept = default;

bool Settings::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<SettingType> Settings::typeOf(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return std::holds_alternative<int>(it->second) ? SettingType::Int : SettingType::String;
}

int Settings::getInt(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* value = std::get_if<int>(&it->second);
  return value ? *value : fallback;
}

std::string Settings::getString(std::string_view key, std::string_view fallback) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(fallback);
}

void Settings::setInt(std::string_view key, int value) { write(key, Value{value}); }

void Settings::setString(std::string_view key, std::string_view value) { write(key, Value{std::string(value)}); }

void Settings::write(std::string_view key, Value value) {
  auto it = values_.find(key);
  // An unchanged value is already in the file; skipping it spares a commit.
  if (it != values_.end() && it->second == value) return;
  remember(key);
  if (openGroup()) {
    if (!file_->put(key, value))
      detach("save setting " + inQuotes(key));
    else if (groupDepth_ == 0)
      ++commits_;
  }
  if (it == values_.end())
    values_.emplace(std::string(key), std::move(value));
  else
    it->second = std::move(value);
}

void Settings::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  remember(key);
  if (openGroup()) {
    if (!file_->erase(key))
      detach("delete setting " + inQuotes(key));
    else if (groupDepth_ == 0)
      ++commits_;
  }
  values_.erase(it);
}

void Settings::deleteAll() {
  // Runs even when nothing is loaded: the file may hold rows that were skipped on load.
  for (const auto& entry : values_) remember(entry.first);
  if (openGroup()) {
    if (!file_->eraseAll())
      detach("delete all settings");
    else if (groupDepth_ == 0)
      ++commits_;
  }
  values_.clear();
}

std::vector<SettingKey> Settings::keys() const {
  std::vector<SettingKey> out;
  out.reserve(values_.size());
  for (const auto& [key, value] : values_)
    out.push_back({key, std::holds_alternative<int>(value) ? SettingType::Int : SettingType::String});
  return out;
}

void Settings::remember(std::string_view key) {
  if (groupDepth_ == 0 || undo_.find(key) != undo_.end()) return;
  auto it = values_.find(key);
  undo_.emplace(std::string(key), it == values_.end() ? std::nullopt : std::optional<Value>(it->second));
}

void Settings::beginGroup() {
  if (groupDepth_++ > 0) return;
  groupFailed_ = false;
  groupOpen_ = false;
  undo_.clear();
}

bool Settings::openGroup() {
  if (groupDepth_ == 0 || groupOpen_ || !file_) return file_ != nullptr;
  // Begun at the first change, so a group that changes nothing costs nothing; IMMEDIATE takes
  // the write lock before that change, so a group never fails halfway on another writer.
  if (!file_->exec("BEGIN IMMEDIATE")) {
    detach("begin a group of changes");
    return false;
  }
  groupOpen_ = true;
  return true;
}

void Settings::endGroup(bool failed) {
  groupFailed_ |= failed;
  if (--groupDepth_ > 0) return;
  if (groupFailed_) {
    // Thrown out of: none of the group happened, in memory as in the file.
    if (file_ && groupOpen_ && !file_->exec("ROLLBACK")) detach("take back a group of changes");
    for (auto& [key, before] : undo_) {
      if (before)
        values_.insert_or_assign(key, std::move(*before));
      else
        values_.erase(key);
    }
  } else if (file_ && groupOpen_) {
    // Closing the connection on detach rolls the open group back, so the file keeps none of it.
    if (!file_->exec("COMMIT"))
      detach("save a group of changes");
    else
      ++commits_;
  }
  undo_.clear();
  groupFailed_ = groupOpen_ = false;
}

void Settings::detach(std::string_view what) {
  assert(file_);
  std::string text = "cannot " + std::string(what) + " in " + inQuotes(path_.string()) + ": " + file_->error() +
                     "; this and later changes are kept in memory only";
  file_.reset();
  logError(problem_, std::move(text));
}

}  // namespace sv
