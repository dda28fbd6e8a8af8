/*
 * Turns raw touches into a stick direction, a drag and press or release flags for one on-screen
 * control. The queries and draw go through refresh, which works once per frame number: it settles
 * which finger is followed, then derives the rest from that touch's phase. The FieldTraits pair
 * converts the designer settings to and from Json and leaves the touch state out.
 */
#include "platform/weapons/TouchArea.hpp"

#include <algorithm>

#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Gui.hpp"

namespace sv {

Rect TouchArea::screenRect(Vec2 screen) const {
  Rect r = rect;
  switch (anchor) {
    case TouchAnchor::BottomLeft: break;
    // On a screen 1000 wide, x 20 and width 160 put the left edge at 820.
    case TouchAnchor::BottomRight: r.x = screen.x - rect.x - rect.width; break;
    case TouchAnchor::TopLeft: r.y = screen.y - rect.y - rect.height; break;
    case TouchAnchor::TopRight:
      r.x = screen.x - rect.x - rect.width;
      r.y = screen.y - rect.y - rect.height;
      break;
    case TouchAnchor::Center:
      // With x 0 and width 160 on a screen 1000 wide, the left edge is 500 - 80 = 420.
      r.x = screen.x * 0.5f + rect.x - rect.width * 0.5f;
      r.y = screen.y * 0.5f + rect.y - rect.height * 0.5f;
      break;
  }
  return r;
}

void TouchArea::refresh(World& world) {
  // Tested here too, so that later queries in a frame skip the input and screen lookups.
  if (frame_ == world.time().frameCount) return;
  refresh(world.service<Input>(), touchScreenSize(world), world.time().frameCount);
}

void TouchArea::refresh(const Input& input, Vec2 screenSize, std::uint64_t frame) {
  if (frame_ == frame) return;
  frame_ = frame;
  // Saved before the next line clears it; the flags and the drag last a single frame.
  bool wasReleased = released_;
  pressed_ = released_ = false;
  drag_ = Vec2(0.f);
  const auto& touches = input.touches();

  // The finger lifted last frame: let go of it even if the input still lists it.
  if (wasReleased) finger_ = -1;
  const Touch* t = nullptr;
  if (finger_ >= 0) {
    auto it = std::find_if(touches.begin(), touches.end(), [&](const Touch& x) { return x.fingerId == finger_; });
    if (it == touches.end())
      finger_ = -1;  // lost without an end event (input reset): nothing to report
    else
      t = &*it;
  }
  if (!t) {
    Rect area = screenRect(screenSize);
    // A finger that landed here this frame; a tap that began and ended between two frames
    // arrives already ended and still counts as a landing and a lift.
    for (const Touch& x : touches) {
      // A finger already down that slides onto the area is not picked up.
      if (x.phase == TouchPhase::Moved || x.phase == TouchPhase::Stationary) continue;
      // An ended touch whose id is in seen_ is an older finger lifting elsewhere. A touch that
      // begins is taken whether or not its id is there.
      if (x.phase != TouchPhase::Began && std::find(seen_.begin(), seen_.end(), x.fingerId) != seen_.end()) continue;
      if (!area.contains(x.position)) continue;
      t = &x;
      finger_ = x.fingerId;
      // Matters for a tap first seen already ended: its start is its position less its last
      // movement. A Began touch sets start_ again below.
      start_ = x.position - x.deltaPosition;
      break;
    }
  }
  // Rebuilt after the search, which needs the previous ids, and before the early return, so the
  // list stays current while no finger is followed.
  seen_.clear();
  for (const Touch& x : touches) seen_.push_back(x.fingerId);
  if (!t) {
    stick_ = Vec2(0.f);
    return;
  }

  position_ = t->position;
  drag_ = t->deltaPosition;
  switch (t->phase) {
    case TouchPhase::Began:
      start_ = t->position;
      // A landing counts as no movement, whatever delta comes with it.
      drag_ = Vec2(0.f);
      pressed_ = true;
      break;
    case TouchPhase::Stationary: pressed_ = true; break;
    case TouchPhase::Moved: break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled: released_ = true; break;
  }
  // finger_ stays set through the release frame and is dropped by the next refresh, which is why
  // held and knobRect test released_ as well.
  if (released_) {
    stick_ = Vec2(0.f);
  } else {
    // A 160 by 160 area gives a radius of 80: a finger 40 pixels to the right of its start reads
    // 0.5, and one 120 away is cut from 1.5 to 1. The floor of 1 prevents a division by zero when
    // a side is 0.
    float radius = std::max(1.f, 0.5f * std::min(rect.width, rect.height));
    Vec2 s = (position_ - start_) / radius;
    float len = glm::length(s);
    stick_ = len > 1.f ? s / len : s;
  }
}

Vec2 TouchArea::direction(World& world, bool dragFixing) {
  refresh(world);
  return dragFixing ? drag_ : stick_;
}

bool TouchArea::pressed(World& world) {
  refresh(world);
  return pressed_;
}

bool TouchArea::released(World& world) {
  refresh(world);
  return released_;
}

bool TouchArea::held(World& world) {
  refresh(world);
  return finger_ >= 0 && !released_;
}

// Uses the state of the last refresh without bringing it up to date; draw refreshes first. The
// knob is half the area's smaller side, so 80 pixels for a 160 pixel square.
Rect TouchArea::knobRect(Vec2 screenSize) const {
  Rect area = screenRect(screenSize);
  float side = 0.5f * std::min(area.width, area.height);
  Vec2 at = finger_ >= 0 && !released_ ? position_ : area.center();
  return {at.x - side * 0.5f, at.y - side * 0.5f, side, side};
}

void TouchArea::draw(World& world) {
  refresh(world);
  Vec2 screen = touchScreenSize(world);
  // The GUI counts from the top-left corner, touches from the bottom-left.
  auto flip = [&](Rect r) { return Rect{r.x, screen.y - r.y - r.height, r.width, r.height}; };
  Gui& gui = Gui::of(world);
  if (background) gui.drawTexture(flip(screenRect(screen)), background);
  if (button) gui.drawTexture(flip(knobRect(screen)), button);
}

Vec2 touchScreenSize(World& world) { return Screen::of(world).size(); }

void FieldTraits<TouchArea>::read(const TouchArea& a, Json& out) {
  Json anchor;
  FieldTraits<TouchAnchor>::read(a.anchor, anchor);
  out = Json{{"rect", Json::array({a.rect.x, a.rect.y, a.rect.width, a.rect.height})},
             {"anchor", anchor},
             {"background", nullptr},
             {"button", nullptr}};
  FieldTraits<TextureRef>::read(a.background, out["background"]);
  FieldTraits<TextureRef>::read(a.button, out["button"]);
}

bool FieldTraits<TouchArea>::write(TouchArea& a, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object()) return why = "a touch area {\"rect\": [x, y, w, h], \"anchor\": ..., \"background\": ..., \"button\": ...}", false;
  // Keys are applied to a copy, so a bad one leaves the control unchanged, and keys not given keep
  // their present values.
  TouchArea out = a;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    bool ok = true;
    if (key == "rect") {
      float f[4];
      ok = detail::readFloats(*it, f, 4, 4, why);
      if (ok && (f[2] < 0.f || f[3] < 0.f)) ok = false, why = "a width and height of at least 0";
      if (ok) out.rect = {f[0], f[1], f[2], f[3]};
    } else if (key == "anchor") {
      ok = FieldTraits<TouchAnchor>::write(out.anchor, *it, ctx, why);
    } else if (key == "background") {
      ok = FieldTraits<TextureRef>::write(out.background, *it, ctx, why);
    } else if (key == "button") {
      ok = FieldTraits<TextureRef>::write(out.button, *it, ctx, why);
    } else {
      why = "a touch area (\"" + key + "\" is not one of rect, anchor, background, button)";
      return false;
    }
    if (!ok) {
      // Names the key in front of the reason, as in "rect: a width and height of at least 0".
      why = key + ": " + why;
      return false;
    }
  }
  a = std::move(out);
  return true;
}

}  // namespace sv
