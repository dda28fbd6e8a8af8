#pragma once
// An on-screen touch control: a rectangle pinned to a corner of the screen that follows one
// finger at a time (the first that lands on it, until it lifts). It is a designer value held
// by the component that owns the control, not a component of its own.
//
// Queries read the touches of the current frame; the first query of a frame brings the
// area's state up to date, so any number of queries in one frame agree.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Fields.hpp"
#include "platform/math/Rect.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Texture.hpp"

namespace sv {

class World;
class Input;

enum class TouchAnchor : std::uint8_t { BottomLeft, BottomRight, TopLeft, TopRight, Center };

class TouchArea {
 public:
  // Designer settings. rect: pixels; x and y are the distances of the area's anchored corner
  // from the same corner of the screen, counted inward (for Center: offset of the area's
  // centre from the screen's centre, y up).
  Rect rect{20.f, 20.f, 160.f, 160.f};
  TouchAnchor anchor = TouchAnchor::BottomLeft;
  TextureRef background;  // image behind the area
  TextureRef button;      // image of the knob: under the finger while held, else centred

  // The area on a screen of this size, in pixels from the bottom-left corner.
  Rect screenRect(Vec2 screenSize) const;

  // dragFixing on: the finger's movement this frame in pixels (x right, y up).
  // dragFixing off: stick direction from where the finger landed, x sideways and y forward,
  // at most length 1 (full deflection at half the area's smaller side).
  Vec2 direction(World& world, bool dragFixing);
  // A finger rests on the area: its touch began this frame or is held still.
  bool pressed(World& world);
  // The frame the area's finger lifts off or its touch is cancelled.
  bool released(World& world);
  // True while the area follows a finger (from its landing to its lift, moving or not).
  bool held(World& world);
  // Draws the background and the knob in the immediate-mode GUI (call from onGui).
  void draw(World& world);
  // Where the knob is drawn, in pixels from the bottom-left corner of the screen.
  Rect knobRect(Vec2 screenSize) const;

  // Brings the state up to date with this frame's touches; the queries call it.
  void refresh(const Input& input, Vec2 screenSize, std::uint64_t frame);

 private:
  void refresh(World& world);

  std::uint64_t frame_ = ~std::uint64_t{0};
  int finger_ = -1;       // the followed finger, -1 when none
  Vec2 start_{0.f};       // where it landed
  Vec2 position_{0.f};    // where it is now
  Vec2 drag_{0.f};
  Vec2 stick_{0.f};
  bool pressed_ = false, released_ = false;
  std::vector<int> seen_;  // fingers down last frame: an ended touch among them did not land now
};

// The screen size touch areas are laid out on.
Vec2 touchScreenSize(World& world);

}  // namespace sv

SV_ENUM_NAMES(sv::TouchAnchor, "BottomLeft", "BottomRight", "TopLeft", "TopRight", "Center");

// In scene files a touch area is an object, every key optional, images by texture name:
//   {"rect": [x, y, w, h], "anchor": "BottomRight", "background": "pad", "button": "knob"}
template <>
struct sv::FieldTraits<sv::TouchArea> {
  static constexpr const char* kind = "touch area";
  static void read(const TouchArea& a, Json& out);
  static bool write(TouchArea& a, const Json& in, FieldContext& ctx, std::string& why);
};
