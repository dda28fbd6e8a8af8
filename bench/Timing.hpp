#pragma once
// What every side-by-side benchmark times with: a wall-clock sample of one run of `f`.
#include <chrono>

namespace sv::bench {

template <class F>
double seconds(F&& f) {
  using Clock = std::chrono::steady_clock;
  auto t0 = Clock::now();
  f();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

}  // namespace sv::bench
