#pragma once
// The screen a world is shown on: its size in pixels. The desktop backend writes the window's
// size here; a headless world keeps 1280 x 720 unless told otherwise. Cameras take their
// aspect from it, and the interface places its elements in it.
#include "platform/core/System.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class World;

class Screen final : public System {
 public:
  static constexpr int kDefaultWidth = 1280;
  static constexpr int kDefaultHeight = 720;

  explicit Screen(World&) {}
  static Screen& of(World& world);

  // Pixels; never below 1.
  int width() const { return width_; }
  int height() const { return height_; }
  Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
  // Sizes below 1 become 1, so an aspect ratio is always defined.
  void setSize(int width, int height);
  // Dots per inch of the display (96 when unknown).
  float dpi() const { return dpi_; }
  void setDpi(float dpi) { dpi_ = dpi > 0.f ? dpi : 96.f; }

 private:
  int width_ = kDefaultWidth;
  int height_ = kDefaultHeight;
  float dpi_ = 96.f;
};

}  // namespace sv
