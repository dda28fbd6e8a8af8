#pragma once
#include <cstdint>

namespace sv {

// The world's clock. Scaled time stands still at a time scale of 0 and, for any practical
// wait, at 1e-9.
struct Time {
  // The time scale is kept from 0 to this: above it a frame would owe more fixed steps than
  // any frame can run.
  static constexpr float maximumTimeScale = 100.f;
  // At most this many fixed steps run in one frame (enough for a time scale of 100 at 60
  // frames a second, and for the longest frame at a time scale of 1); scaled time owed beyond
  // them is dropped, so a slow or fast-forwarded frame can never spin forever.
  static constexpr int maximumFixedSteps = 100;

  // Seconds of scaled time this frame (the fixed step inside a fixed update).
  float deltaTime = 0.f;
  // Seconds of real time this frame, clamped to maximumDeltaTime.
  float unscaledDeltaTime = 0.f;
  float timeScale = 1.f;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.f / 3.f;
  // Scaled seconds since the current scene was loaded.
  double timeSinceLevelLoad = 0.0;
  // Scaled seconds since the world started (what waits are measured on).
  double time = 0.0;
  double unscaledTime = 0.0;
  // Frames since the world started.
  std::uint64_t frameCount = 0;
  // Scaled time not yet consumed by fixed steps.
  double fixedAccumulator = 0.0;
  // True while fixed updates and the physics step run.
  bool inFixedStep = false;
};

}  // namespace sv
