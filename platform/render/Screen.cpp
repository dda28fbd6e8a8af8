/*
 * Hands out a world's screen service and clamps sizes: setSize(0, 720) stores 1 x 720.
 */
#include "platform/render/Screen.hpp"

#include "platform/core/World.hpp"

namespace sv {

Screen& Screen::of(World& world) { return world.service<Screen>(); }

void Screen::setSize(int width, int height) {
  width_ = width < 1 ? 1 : width;
  height_ = height < 1 ? 1 : height;
}

}  // namespace sv
