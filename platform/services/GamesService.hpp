#pragma once
// The phone platform's games service, kept locally: a signed-in player, leaderboards with
// the local player's best score on each, achievements and the service's own screens. Sign-in
// and score loading answer through callbacks at the start of a later frame, as the real
// service answers asynchronously; everything else takes effect at once and can be read
// back, which is what tests and the sim look at.
//
// Like the platform's, the service keeps scores and achievements only for a signed-in
// player: while signed out, reports are dropped and loaded score lists are empty. Screens
// open in any case (the platform's own screen would offer to sign in).
//
// Scores and achievements live in memory (headless runs, tests) or in a record file in the
// user's data folder, which the desktop game uses, so that a best score reported in one run
// is still on the leaderboard in the next. Whether the player is signed in is not recorded:
// each run starts signed out.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

struct Score {
  std::string player;
  std::int64_t value = 0;
  int rank = 1;  // 1 is the best
};

struct Achievement {
  double progress = 0.0;  // percent, 0..100
  int steps = 0;          // incremental achievements
  bool unlocked = false;
};

class GamesService {
 public:
  enum class Screen { None, Achievements, Leaderboards, Leaderboard };
  using SignInCallback = std::function<void(bool signedIn)>;
  using ScoresCallback = std::function<void(const std::vector<Score>&)>;

  // The name scores are listed under.
  static constexpr std::string_view localPlayer = "Player";

  bool signedIn() const { return signedIn_; }
  // Asks for sign-in; `done` (may be empty) gets the outcome at the start of a later frame.
  // Callbacks run on the main thread; whatever they capture must still be there then.
  void signIn(SignInCallback done = {});
  // Also turns down sign-ins that have not answered yet: they answer false.
  void signOut();
  // Whether sign-ins asked for from now on succeed (they do unless told), and after how
  // many frame starts they answer (at least 1).
  void setSignInOutcome(bool succeeds, int afterFrames = 1);
  // A sign-in was asked for and has not answered yet.
  bool signingIn() const;

  void showAchievements();
  void showLeaderboards();
  void showLeaderboard(std::string_view board);
  // The player left the service's screen.
  void closeScreen();
  Screen screen() const { return screen_; }
  // The board of an open Leaderboard screen; empty otherwise.
  const std::string& screenBoard() const { return screenBoard_; }
  // How many times a screen was opened since the start.
  int screensOpened() const { return screensOpened_; }

  // Keeps the better of `score` and the board's best. False when signed out.
  bool reportScore(std::string_view board, std::int64_t score);
  // The local player's best on `board`, if any was reported.
  std::optional<std::int64_t> bestScore(std::string_view board) const;
  // `done` gets the board's scores, best first, at the start of the next frame: the local
  // player's best, or nothing when the board has none or the player is signed out then.
  void loadScores(std::string_view board, ScoresCallback done);

  // Progress in percent; an achievement unlocks at 100 and never goes back.
  bool reportProgress(std::string_view id, double percent);
  // Adds `steps` towards `total` steps; unlocks when they are reached.
  bool incrementAchievement(std::string_view id, int steps, int total);
  bool unlockAchievement(std::string_view id);
  // Nullopt for an achievement that was never reported.
  std::optional<Achievement> achievement(std::string_view id) const;

  // Answers what is due; the world's services call it at the start of every frame.
  void deliver();

  // $XDG_DATA_HOME/savanna/games-service.json, else under $HOME/.local/share; empty when
  // neither variable gives an absolute folder.
  static std::filesystem::path defaultPath();
  // Keeps the record in `file` from now on. What the file holds replaces the record in
  // memory (a file that does not exist yet is an empty record); every change then rewrites
  // it through a temporary file, so that a crash leaves the old record or the new one and
  // never half of either. A file that cannot be read as a record (or an empty path) is
  // logged and left untouched, and the record stays in memory: false then.
  bool useFile(std::filesystem::path file);
  // Keeps the record in memory only from now on; what it holds stays.
  void useMemory() { path_.clear(); }
  // The record file; empty while the record is kept in memory.
  const std::filesystem::path& path() const { return path_; }

 private:
  struct PendingSignIn {
    SignInCallback done;
    bool succeeds;
    int framesLeft;
  };
  struct PendingScores {
    std::string board;
    ScoresCallback done;
  };
  void open(Screen screen, std::string_view board);
  Achievement* achievementToReport(std::string_view id);
  // Writes the record to its file, if it has one; a failure is logged and the record is
  // kept in memory, to be written with the next change.
  void save();

  bool signedIn_ = false;
  bool signInSucceeds_ = true;
  int signInFrames_ = 1;
  Screen screen_ = Screen::None;
  std::string screenBoard_;
  int screensOpened_ = 0;
  std::map<std::string, std::int64_t, std::less<>> best_;
  std::map<std::string, Achievement, std::less<>> achievements_;
  std::vector<PendingSignIn> signIns_;
  std::vector<PendingScores> scoreLoads_;
  std::filesystem::path path_;
};

}  // namespace sv
