#pragma once
// An element placed directly on the screen, outside any Canvas: its object's world position
// x and y are fractions of the screen width and height from the bottom-left corner, and its
// z orders it (higher z draws over lower). The base of GUIText and GUITexture.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/Rect.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

template <class T>
class Describe;

class ScreenElement : public Behaviour {
  SV_COMPONENT(ScreenElement, Behaviour)

 public:
  // Pixels from the bottom-left corner of the world's screen.
  virtual Rect screenRect() const = 0;
  // The element's point on the screen, in pixels.
  Vec2 screenPoint() const;

  void awake() override;
  void onDestroy() override;

 protected:
  ScreenElement() = default;

 private:
  friend class Ui;
  std::uint32_t slot_ = ~0u;
};

}  // namespace sv
