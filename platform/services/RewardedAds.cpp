/*
 * Runs one advert at a time as a small state machine: show() records the request, close() only
 * sets a flag, and deliver() decides the outcome on a later call. finish() then records that
 * outcome and calls the callback.
 */
#include "platform/services/RewardedAds.hpp"

#include <cmath>
#include <utility>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/Printable.hpp"

namespace sv {

const char* toString(AdOutcome outcome) {
  switch (outcome) {
    case AdOutcome::Rewarded: return "rewarded";
    case AdOutcome::Closed: return "closed";
    case AdOutcome::Unavailable: return "unavailable";
  }
  return "?";
}

bool RewardedAds::show(std::string placement, Done done) {
  if (showing_) {
    Log::write(LogLevel::Warning, "ads", "an advert is already showing; \"" + printable(placement) + "\" is not shown");
    return false;
  }
  showing_ = true;
  closed_ = false;
  hasForced_ = false;
  placement_ = std::move(placement);
  done_ = std::move(done);
  endsAt_ = time_.unscaledTime + length_;
  // Being out of stock wins over a script: a scripted Rewarded is still used up but ends as
  // Unavailable.
  unavailable_ = !available_;
  if (!scripted_.empty()) {
    forced_ = scripted_.front();
    scripted_.erase(scripted_.begin());
    hasForced_ = true;
    if (forced_ == AdOutcome::Unavailable) unavailable_ = true;
  }
  Log::write(LogLevel::Info, "ads",
             "advert \"" + printable(placement_) + "\"" + (unavailable_ ? ": none available" : " shows"));
  return true;
}

int RewardedAds::secondsLeft() const {
  if (!showing_ || unavailable_) return 0;
  const double left = endsAt_ - time_.unscaledTime;
  // The 1e-9 absorbs rounding error: 2.0000000001 seconds left reads 2, not 3.
  return left > 0.0 ? static_cast<int>(std::ceil(left - 1e-9)) : 0;
}

void RewardedAds::close() {
  if (showing_) closed_ = true;
}

void RewardedAds::deliver() {
  if (!showing_) return;
  if (unavailable_) return finish(AdOutcome::Unavailable);
  const bool ranOut = time_.unscaledTime >= endsAt_ - 1e-9;
  if (hasForced_) {
    if (ranOut) finish(forced_);
    return;
  }
  // Time is tested before the flag, so closing in the last frame still earns the reward.
  if (ranOut) return finish(AdOutcome::Rewarded);
  if (closed_) finish(AdOutcome::Closed);
}

void RewardedAds::finish(AdOutcome outcome) {
  showing_ = false;
  history_.push_back(outcome);
  Log::write(LogLevel::Info, "ads", "advert \"" + printable(placement_) + "\" " + toString(outcome));
  // Taken out first: the callback may show the next advert.
  Done done = std::move(done_);
  // Cleared before the call, since clearing afterwards would wipe the callback of an advert
  // started inside it.
  done_ = nullptr;
  if (done) done(outcome);
}

}  // namespace sv
