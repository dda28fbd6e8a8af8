#pragma once
// A retained interface element drawn on the screen: the base of texts and images. An
// element hangs from `anchor`, a point of the screen in fractions from its bottom-left
// corner, moved by its object's world position (x, y) in interface units (see Canvas); its
// `pivot` (fractions of its own box) sits on that point, and its box is `size` interface
// units times its object's scale. Children move with their parents; each keeps its own
// anchor.
//
// Elements draw, and take taps, in hierarchy order (a later sibling over an earlier one,
// a child over its parent), layers of a higher Canvas sorting order over lower ones.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Rect.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class Canvas;
template <class T>
class Describe;

class Graphic : public Behaviour {
  SV_COMPONENT(Graphic, Behaviour)

 public:
  Color color = Color::white();
  Vec2 anchor{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100.f, 30.f};
  bool raycastTarget = true;  // taps that land on it stop here

  // The box in pixels from the bottom-left corner of the world's screen.
  Rect screenRect() const;
  // The nearest Canvas up the hierarchy (this object included), or nullptr.
  Canvas* canvas() const;

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<Graphic>& d);

 protected:
  Graphic() = default;

 private:
  friend class Ui;
  std::uint32_t slot_ = ~0u;
};

}  // namespace sv
