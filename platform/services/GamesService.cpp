/*
 * Plays a games service on the local machine: sign-in, leaderboards, achievements and their
 * screens, with a record that may be kept in a JSON file. Sign-ins and score loads are only
 * queued, and deliver() later runs their callbacks. Reports take effect at once, but only while
 * signed in, and then go through save(), which rewrites the whole record. Nothing reaches the disk
 * until useFile has accepted a path; an empty path_ means memory only.
 */
#include "platform/services/GamesService.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/services/Printable.hpp"
#include "platform/services/UserFolders.hpp"

namespace sv {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

void note(LogLevel level, const std::string& text) { Log::write(level, "services", text); }

// Call this straight after the failed call, before anything else can change errno.
std::string errnoText() { return std::error_code(errno, std::generic_category()).message(); }

std::string quoted(const fs::path& file) { return "\"" + printable(file.string()) + "\""; }

// The record as written:
//   {"leaderboards": {"board": 120},
//    "achievements": {"id": {"progress": 50.0, "steps": 2, "unlocked": false}}}
Json toJson(const std::map<std::string, std::int64_t, std::less<>>& best,
            const std::map<std::string, Achievement, std::less<>>& achievements) {
  // Made an object explicitly, since a default JSON value would print as null when there are no
  // boards.
  Json boards = Json::object();
  for (const auto& [board, score] : best) boards[board] = score;
  Json achieved = Json::object();
  for (const auto& [id, a] : achievements)
    achieved[id] = {{"progress", a.progress}, {"steps", a.steps}, {"unlocked", a.unlocked}};
  return {{"leaderboards", std::move(boards)}, {"achievements", std::move(achieved)}};
}

// Reads a record; false with the place and what was expected there.
bool fromJson(const Json& j, std::map<std::string, std::int64_t, std::less<>>& best,
              std::map<std::string, Achievement, std::less<>>& achievements, std::string& error) {
  // The comma expression stores the message and then returns false; the other failures here use
  // the same form.
  if (!j.is_object()) return error = "expected an object", false;
  for (const auto& [key, value] : j.items())
    if (key != "leaderboards" && key != "achievements") return error = "unknown entry \"" + printable(key) + "\"", false;
  if (auto it = j.find("leaderboards"); it != j.end()) {
    if (!it->is_object()) return error = "leaderboards: expected an object", false;
    for (const auto& [board, score] : it->items()) {
      // A score written as 120.0 counts as a floating-point number and is refused.
      if (!score.is_number_integer())
        return error = "leaderboards/" + printable(board) + ": expected a whole number", false;
      best[board] = score.get<std::int64_t>();
    }
  }
  if (auto it = j.find("achievements"); it != j.end()) {
    if (!it->is_object()) return error = "achievements: expected an object", false;
    for (const auto& [id, entry] : it->items()) {
      std::string place = "achievements/" + printable(id);
      if (!entry.is_object()) return error = place + ": expected an object", false;
      Achievement a;
      for (const auto& [key, value] : entry.items()) {
        if (key == "progress" && value.is_number() && value.get<double>() >= 0.0 && value.get<double>() <= 100.0) {
          a.progress = value.get<double>();
        } else if (key == "steps" && value.is_number_integer() && value.get<std::int64_t>() >= 0 &&
                   value.get<std::int64_t>() <= std::numeric_limits<int>::max()) {
          a.steps = value.get<int>();
        } else if (key == "unlocked" && value.is_boolean()) {
          a.unlocked = value.get<bool>();
        } else {
          // Reached by an unknown key and also by a known one whose value failed its test above; a
          // null `expected` tells the first from the second.
          const char* expected = key == "progress" ? "a number from 0 to 100"
                                 : key == "steps"  ? "a whole number of 0 or more"
                                 : key == "unlocked" ? "true or false"
                                                     : nullptr;
          return error = expected ? place + "/" + key + ": expected " + expected
                                  : place + ": unknown entry \"" + printable(key) + "\"",
                 false;
        }
      }
      achievements[id] = a;
    }
  }
  return true;
}

// Writes `text` to `file` so that the file holds either its old or its new content after a
// crash: a temporary file beside it, flushed to the disk, then renamed over it.
bool replaceFile(const fs::path& file, const std::string& text, std::string& error) {
  std::error_code ec;
  if (fs::path folder = file.parent_path(); !folder.empty()) {
    fs::create_directories(folder, ec);
    if (ec) return error = "cannot make its folder: " + ec.message(), false;
  }
  // Kept in the same folder because a rename cannot cross file systems. The suffix is added to the
  // full name: games-service.json becomes games-service.json.tmp.
  fs::path temp = file;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return error = "cannot write " + quoted(temp) + ": " + errnoText(), false;
  bool ok = true;
  // One write may take fewer bytes than it was given, so the loop goes on from `done`; a call
  // interrupted by a signal is simply repeated.
  for (std::size_t done = 0; ok && done < text.size();) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok = false;
    else done += static_cast<std::size_t>(n);
  }
  // Without the flush, a crash after the rename could leave the final name on content that never
  // reached the disk.
  if (ok && ::fsync(fd) != 0) ok = false;
  // Composed before close(), which may set errno anew.
  if (!ok) error = "cannot write " + quoted(temp) + ": " + errnoText();
  ::close(fd);
  if (ok) {
    // The rename replaces the old file in one step, so a reader finds either the old record or the
    // new one, never half of one.
    fs::rename(temp, file, ec);
    if (ec) ok = false, error = "cannot replace it: " + ec.message();
  }
  // Tidies up the temporary file; whether that works is ignored, as `error` already holds the
  // first cause.
  if (!ok) fs::remove(temp, ec);
  return ok;
}

}  // namespace

void GamesService::signIn(SignInCallback done) {
  // A player who is signed in already is simply told so, as the platform does.
  bool succeeds = signedIn_ || signInSucceeds_;
  signIns_.push_back({std::move(done), succeeds, signedIn_ ? 1 : signInFrames_});
}

void GamesService::signOut() {
  signedIn_ = false;
  // Waiting requests are turned into failures instead of being dropped, so their callbacks still
  // get an answer.
  for (PendingSignIn& p : signIns_) p.succeeds = false;
}

void GamesService::setSignInOutcome(bool succeeds, int afterFrames) {
  signInSucceeds_ = succeeds;
  // A count of 1 means the next deliver(); zero and negative counts are raised to that.
  signInFrames_ = std::max(1, afterFrames);
}

bool GamesService::signingIn() const { return !signIns_.empty(); }

void GamesService::open(Screen screen, std::string_view board) {
  screen_ = screen;
  screenBoard_ = board;
  ++screensOpened_;
  // Indexed by the numeric value of Screen, so the order here must follow that enum.
  static constexpr const char* names[] = {"", "achievements", "leaderboards", "leaderboard"};
  std::string text = std::string("games service shows the ") + names[static_cast<int>(screen)] + " screen";
  if (screen == Screen::Leaderboard) text += " of \"" + printable(board) + "\"";
  note(LogLevel::Info, text);
}

void GamesService::showAchievements() { open(Screen::Achievements, {}); }
void GamesService::showLeaderboards() { open(Screen::Leaderboards, {}); }
void GamesService::showLeaderboard(std::string_view board) { open(Screen::Leaderboard, board); }

void GamesService::closeScreen() {
  screen_ = Screen::None;
  screenBoard_.clear();
}

bool GamesService::reportScore(std::string_view board, std::int64_t score) {
  if (!signedIn_) {
    note(LogLevel::Debug, "score report while signed out dropped");
    return false;
  }
  note(LogLevel::Info, "games service leaderboard \"" + printable(board) + "\" offered score " + std::to_string(score));
  auto it = best_.find(board);
  // The first score for a board is its best whatever its value, even a negative one.
  if (it == best_.end()) {
    best_.emplace(std::string(board), score);
  } else if (score > it->second) {
    it->second = score;
  } else {
    return true;  // not a new best: nothing to write
  }
  save();
  return true;
}

std::optional<std::int64_t> GamesService::bestScore(std::string_view board) const {
  auto it = best_.find(board);
  if (it == best_.end()) return std::nullopt;
  return it->second;
}

void GamesService::loadScores(std::string_view board, ScoresCallback done) {
  scoreLoads_.push_back({std::string(board), std::move(done)});
}

// Finds the entry for `id`, adding it if needed, or returns null while signed out. Since the call
// itself may add an entry, callers check their arguments first. The pointer stays good while they
// change it, as map elements do not move.
Achievement* GamesService::achievementToReport(std::string_view id) {
  if (!signedIn_) {
    note(LogLevel::Debug, "achievement report while signed out dropped");
    return nullptr;
  }
  auto it = achievements_.find(id);
  if (it == achievements_.end()) it = achievements_.emplace(std::string(id), Achievement{}).first;
  return &it->second;
}

bool GamesService::reportProgress(std::string_view id, double percent) {
  // Refused before the lookup, so that no entry is added for it.
  if (std::isnan(percent)) return false;
  Achievement* a = achievementToReport(id);
  if (!a) return false;
  // Progress never goes down: 40 reported after 60 leaves 60, and 150 counts as 100.
  a->progress = std::max(a->progress, std::clamp(percent, 0.0, 100.0));
  if (a->progress >= 100.0) a->unlocked = true;
  save();
  return true;
}

bool GamesService::incrementAchievement(std::string_view id, int steps, int total) {
  if (steps < 0 || total <= 0) return false;
  Achievement* a = achievementToReport(id);
  if (!a) return false;
  // Added as long long so that the sum cannot overflow, then held at `total`: 8 steps plus 5 of 10
  // gives 10.
  a->steps = static_cast<int>(std::min<long long>(static_cast<long long>(a->steps) + steps, total));
  // 3 steps of 4 give 75, unless a higher progress was reported before, which then stays.
  a->progress = std::max(a->progress, 100.0 * a->steps / total);
  if (a->steps >= total) {
    a->progress = 100.0;
    a->unlocked = true;
  }
  save();
  return true;
}

bool GamesService::unlockAchievement(std::string_view id) {
  Achievement* a = achievementToReport(id);
  if (!a) return false;
  a->progress = 100.0;
  a->unlocked = true;
  save();
  return true;
}

std::optional<Achievement> GamesService::achievement(std::string_view id) const {
  auto it = achievements_.find(id);
  if (it == achievements_.end()) return std::nullopt;
  return it->second;
}

void GamesService::deliver() {
  // Taken out first: a callback that asks again is answered in a later frame, and one that
  // asks while this runs cannot invalidate the walk.
  std::vector<PendingSignIn> signIns;
  signIns.swap(signIns_);
  std::vector<PendingSignIn> waiting;
  std::vector<PendingSignIn> answered;
  // Each call counts one frame. A request with 1 left drops to 0 and is answered now; one with 3
  // left is answered by the third call.
  for (PendingSignIn& p : signIns) (--p.framesLeft > 0 ? waiting : answered).push_back(std::move(p));
  // Put back before the callbacks run, so that a sign-in asked for by one of them joins the
  // waiting ones instead of being overwritten.
  signIns_ = std::move(waiting);
  for (PendingSignIn& p : answered) {
    // Set before the callback, which can therefore report scores straight away.
    if (p.succeeds) signedIn_ = true;
    if (p.done) p.done(p.succeeds);
  }

  std::vector<PendingScores> loads;
  // Taken only after the sign-in callbacks have run, so a load that one of them asks for is
  // answered within this same call.
  loads.swap(scoreLoads_);
  for (PendingScores& p : loads) {
    std::vector<Score> scores;
    // A player who is signed out or has no score on the board gets an empty list, and the callback
    // still runs.
    if (auto best = bestScore(p.board); best && signedIn_) scores.push_back({std::string(localPlayer), *best, 1});
    if (p.done) p.done(scores);
  }
}

fs::path GamesService::defaultPath() {
  fs::path folder = userDataFolder();
  return folder.empty() ? folder : folder / "games-service.json";
}

bool GamesService::useFile(fs::path file) {
  const std::string inMemory = "; scores and achievements are kept in memory only";
  if (file.empty()) {
    note(LogLevel::Warning, "no games-service record (set XDG_DATA_HOME or HOME, or name a file)" + inMemory);
    path_.clear();
    return false;
  }
  // Read into locals first, because fromJson may have filled part of them when it fails; the
  // members change only once the whole file is accepted.
  std::map<std::string, std::int64_t, std::less<>> best;
  std::map<std::string, Achievement, std::less<>> achievements;
  std::error_code ec;
  // A file that is not there yet sets no error code: the record then starts empty and the first
  // save() creates the file.
  if (fs::exists(file, ec)) {
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    if (!in.is_open() || in.bad()) {
      error = "cannot be read";
    } else {
      // With exceptions turned off, a syntax error comes back as a discarded value.
      Json j = Json::parse(text, nullptr, false);
      if (j.is_discarded()) error = "is not JSON";
      else fromJson(j, best, achievements, error);
    }
    if (!error.empty()) {
      note(LogLevel::Error, "games-service record " + quoted(file) + ": " + error + "; the file is left as it is" +
                                inMemory);
      // An empty path keeps save() from writing over the file that was just refused.
      path_.clear();
      return false;
    }
  } else if (ec) {
    note(LogLevel::Error, "games-service record " + quoted(file) + ": " + ec.message() + inMemory);
    path_.clear();
    return false;
  }
  // The loaded record replaces what memory held; the two are not merged.
  best_ = std::move(best);
  achievements_ = std::move(achievements);
  path_ = std::move(file);
  return true;
}

void GamesService::save() {
  if (path_.empty()) return;
  std::string error;
  // A failure leaves path_ set, and since the whole record is written each time, the next
  // successful save also carries the changes that did not get through.
  if (!replaceFile(path_, toJson(best_, achievements_).dump(2, ' ', false, Json::error_handler_t::replace) + "\n", error))
    note(LogLevel::Warning, "games-service record " + quoted(path_) + ": " + error + "; the change is kept in memory");
}

}  // namespace sv
