#pragma once
// Rewarded adverts. There is no advert network behind the game: the local provider "shows"
// a placeholder for a few seconds of unscaled time (a panel with a countdown draws it, see
// RewardedAdPanel) and then reports the reward. The viewer may close it before the end,
// which earns nothing.
//
//   services.ads().show("garage-colour", [ref](AdOutcome o) { if (o == AdOutcome::Rewarded) ... });
//
// The outcome is reported on the main thread at the start of the frame the advert ends, never
// from inside show(). A script or test decides how the next adverts end (scriptNext) or takes
// the provider's stock away (setAvailable(false)): then show() ends at the next frame as
// Unavailable.
#include <functional>
#include <string>
#include <vector>

namespace sv {

struct Time;

enum class AdOutcome { Rewarded, Closed, Unavailable };

// "rewarded", "closed", "unavailable".
const char* toString(AdOutcome outcome);

class RewardedAds {
 public:
  using Done = std::function<void(AdOutcome)>;
  static constexpr double defaultLength = 3.0;  // seconds of unscaled time

  // `time` (the world's) measures the countdown and must outlive this.
  explicit RewardedAds(const Time& time) : time_(time) {}

  // An advert can be shown now: the provider has one and none is showing.
  bool isReady() const { return available_ && !showing_; }
  // Starts an advert for `placement` (a name for logs). False when one is already showing:
  // then `done` is never called. Otherwise `done` is called exactly once.
  bool show(std::string placement, Done done);

  bool showing() const { return showing_; }
  // Showing, with an advert on screen (not the one frame an unavailable advert takes).
  bool playing() const { return showing_ && !unavailable_; }
  const std::string& placement() const { return placement_; }
  // Whole seconds left on the countdown, rounded up (3, 2, 1); 0 when nothing shows.
  int secondsLeft() const;
  // The viewer closes the advert: it ends as Closed at the next frame, unless it has already
  // run out (then it is earned).
  void close();

  // ---- the provider's behaviour (tests, scripts, the desktop)
  void setAvailable(bool on) { available_ = on; }
  bool available() const { return available_; }
  // Length of the adverts shown from now on; at least one frame.
  void setLength(double seconds) { length_ = seconds > 0.0 ? seconds : 0.0; }
  double length() const { return length_; }
  // How the next advert ends, whatever the viewer does (once each, in order): Rewarded or
  // Closed at the end of its countdown, Unavailable at once.
  void scriptNext(AdOutcome outcome) { scripted_.push_back(outcome); }

  // Ends the advert whose time has come; the world's services call it at the start of
  // every frame.
  void deliver();
  // Adverts shown and how each ended, oldest first.
  const std::vector<AdOutcome>& history() const { return history_; }

 private:
  void finish(AdOutcome outcome);

  const Time& time_;
  bool available_ = true;
  double length_ = defaultLength;
  std::vector<AdOutcome> scripted_;
  bool showing_ = false;
  bool closed_ = false;
  bool unavailable_ = false;
  std::string placement_;
  double endsAt_ = 0.0;
  AdOutcome forced_ = AdOutcome::Rewarded;
  bool hasForced_ = false;
  Done done_;
  std::vector<AdOutcome> history_;
};

}  // namespace sv
