#pragma once
// The retained interface of a world: its elements (Graphic: texts, images; ScreenElement:
// screen texts and textures), their drawing order, and the taps. At the input phase the
// service turns touches and the left mouse button into taps: a tap is a press that ended
// this frame, with where it began and where it ended (pixels from the bottom-left). At the
// tap phase each tap goes to the topmost element under both points that takes taps
// (retained elements over screen elements); its object, or the nearest object above it
// with a Button, gets onTap() on every awake behaviour. A tap on no element goes through the
// topmost enabled camera under it to the first collider (triggers included) hit under both
// points, whose object gets onTap(). Taps on nothing are left to the immediate-mode GUI.
//
// Any interface element makes the service; a world whose scenes may have none (only tappable
// scene objects) makes it at start with Ui::of(world).
#include <cstdint>
#include <vector>

#include "platform/core/System.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class Camera;
class GameObject;
class Graphic;
class ScreenElement;
class World;

struct Tap {
  Vec2 start{0.f}, end{0.f};  // pixels from the bottom-left corner
  int finger = -1;            // -1 for the mouse
  bool taken = false;         // an element or a GUI button used it
};

class Ui final : public System {
 public:
  explicit Ui(World& world) : world_(world) {}
  static Ui& of(World& world);

  int order() const override { return -50; }  // after the input model, before other readers
  void input(World& world) override;
  void tap(World& world) override;

  // This frame's taps.
  std::vector<Tap>& taps() { return taps_; }
  const std::vector<Tap>& taps() const { return taps_; }

  // Every awake element, enabled or not, in no particular order.
  const std::vector<Graphic*>& graphics() const { return graphics_; }
  const std::vector<ScreenElement*>& screenElements() const { return screenElements_; }
  // Fills `out` (cleared first) with the elements that are drawn now (active and enabled),
  // in drawing order: bottom first.
  void graphicsInDrawOrder(std::vector<Graphic*>& out) const;
  void screenElementsInDrawOrder(std::vector<ScreenElement*>& out) const;
  // The object a tap at this pixel would go to (before looking for a Button), or nullptr.
  GameObject* hitTest(Vec2 screenPoint) const;

  // Called by the elements from awake / onDestroy.
  void add(Graphic& g);
  void remove(Graphic& g);
  void add(ScreenElement& e);
  void remove(ScreenElement& e);

 private:
  GameObject* hit(Vec2 a, Vec2 b) const;
  GameObject* hitScene(Vec2 a, Vec2 b) const;

  World& world_;
  std::vector<Graphic*> graphics_;
  std::vector<ScreenElement*> screenElements_;
  std::vector<Tap> taps_;
  struct Press {
    int finger;
    Vec2 start;
  };
  std::vector<Press> presses_;  // touches and the mouse button held down
  // Scratch of the ordering and the hit tests, kept so that they do not allocate each time.
  struct DrawKey {
    Graphic* graphic;
    int sorting;
    std::uint32_t begin, length;  // the sibling-index path in path_
  };
  mutable std::vector<DrawKey> keys_;
  mutable std::vector<std::uint32_t> path_;
  mutable std::vector<Graphic*> order_;
  mutable std::vector<ScreenElement*> screenOrder_;
  mutable std::vector<Camera*> cameras_;
};

}  // namespace sv
