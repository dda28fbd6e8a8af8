/*
 * Plays a touch game from desktop devices by holding virtual fingers on the touch areas its
 * behaviours declare. Each update finds the first-person controller, gathers the touch-area fields
 * of its object when the controller has changed, and then lands, moves or lifts one finger per
 * role through Input. A finger's state changes only in land, moveTo and lift, which ignore calls
 * that would change nothing, so update can repeat them every frame. Losing the controller, its
 * areas or the caller's permission lifts all fingers.
 */
#include "platform/backend/desktop/DesktopControls.hpp"

#include <algorithm>
#include <cctype>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/TouchArea.hpp"

namespace sv::desktop {

namespace {

// Touch areas in fields name nothing else: a reader needs no objects or templates.
class NoReferences final : public FieldContext {
 public:
  GameObject* resolveObject(std::string_view, std::string& why) override { return why = "no references here", nullptr; }
  TemplateRef resolveTemplate(std::string_view, std::string& why) override {
    return why = "no templates here", nullptr;
  }
};

bool contains(const std::string& lower, std::string_view word) { return lower.find(word) != std::string::npos; }

}  // namespace

// The first match wins, so a name with several words follows the order of the tests: "AimFireArea"
// is Aim, not Fire.
std::optional<TouchRole> touchRoleOf(std::string_view fieldName) {
  std::string n(fieldName);
  std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (contains(n, "move")) return TouchRole::Move;
  if (contains(n, "aim") || contains(n, "look")) return TouchRole::Aim;
  if (contains(n, "shoot") || contains(n, "fire")) return TouchRole::Fire;
  if (contains(n, "zoom") || contains(n, "scope")) return TouchRole::Zoom;
  return std::nullopt;
}

void DesktopControls::findHolders(FirstPersonController& fps) {
  holderCount_ = 0;
  const std::string_view kind = FieldTraits<TouchArea>::kind;
  for (Component* c : fps.gameObject().components()) {
    // Later code casts holders to Behaviour without a check and relies on this filter.
    if (!c->type().isBehaviour) continue;
    for (const FieldInfo& f : c->type().fields) {
      // Once the fixed array is full, further areas are ignored.
      if (f.kind != kind || holderCount_ == holders_.size()) continue;
      if (auto role = touchRoleOf(f.name)) holders_[holderCount_++] = {Ref<Component>(c), &f, *role};
    }
  }
}

// Takes the first enabled holder of the role whose area has a size on the current screen. The
// outputs are written only on success, so a failed landing leaves the finger as it was.
bool DesktopControls::area(TouchRole role, Vec2& centre, float& radius) const {
  for (std::size_t i = 0; i < holderCount_; ++i) {
    const Holder& h = holders_[i];
    Component* c = h.component.get();
    if (h.role != role || !c || !static_cast<Behaviour*>(c)->isActiveAndEnabled()) continue;
    // Read at landing only: the designer may move an area between two landings.
    Json json;
    // The field is known only through its type information, so its value is copied out by way of
    // JSON.
    h.field->read(c, json);
    TouchArea a;
    NoReferences none;
    std::string why;
    if (!FieldTraits<TouchArea>::write(a, json, none, why)) continue;
    Rect r = a.screenRect(touchScreenSize(world_));
    if (r.width <= 0.f || r.height <= 0.f) continue;
    centre = r.center();
    // Half the shorter side, so a 300 by 200 area gives 100; at least 1, so that a tiny area still
    // lets the stick lean.
    radius = std::max(1.f, 0.5f * std::min(r.width, r.height));
    return true;
  }
  return false;
}

void DesktopControls::land(TouchRole role) {
  Finger& f = fingers_[static_cast<std::size_t>(role)];
  if (f.down || !area(role, f.centre, f.radius)) return;
  f.down = true;
  f.at = f.centre;
  // Each role has its own touch id, so all four fingers can be down at once, and later moves and
  // cancels find the same touch.
  world_.service<Input>().touchBegin(kVirtualFingerBase + static_cast<int>(role), f.at);
}

void DesktopControls::moveTo(TouchRole role, Vec2 at) {
  Finger& f = fingers_[static_cast<std::size_t>(role)];
  if (!f.down || at == f.at) return;
  f.at = at;
  world_.service<Input>().touchMove(kVirtualFingerBase + static_cast<int>(role), at);
}

void DesktopControls::lift(TouchRole role) {
  Finger& f = fingers_[static_cast<std::size_t>(role)];
  if (!f.down) return;
  f.down = false;
  world_.service<Input>().touchCancel(kVirtualFingerBase + static_cast<int>(role));
}

void DesktopControls::releaseFingers() {
  for (std::size_t i = 0; i < kTouchRoles; ++i) lift(static_cast<TouchRole>(i));
}

void DesktopControls::update(const DeviceState& d, bool fingers) {
  FirstPersonController* fps = world_.findObjectOfType<FirstPersonController>();
  // Fingers are lifted before the new holders are gathered, since they rest on areas of the
  // previous controller.
  if (fps != fps_.get()) {
    releaseFingers();
    fps_ = fps;
    holderCount_ = 0;
    if (fps) findHolders(*fps);
  }
  onFoot_ = false;
  // One enabled holder is enough, but the controller itself must be enabled too.
  if (fps && fps->isActiveAndEnabled())
    for (std::size_t i = 0; i < holderCount_ && !onFoot_; ++i)
      if (Component* c = holders_[i].component.get()) onFoot_ = static_cast<Behaviour*>(c)->isActiveAndEnabled();

  if (!onFoot_ || !fingers) {
    releaseFingers();
  } else {
    // The stick lands first and leans over from the next frame: a landing is the stick's
    // centre, so a lean in the landing frame would be lost.
    const Finger& move = fingers_[static_cast<std::size_t>(TouchRole::Move)];
    float lean = glm::length(d.move);
    if (lean > 0.05f) {
      // A lean longer than 1 is cut to the rim of the stick: (1, 1) has length 1.41 and becomes
      // about (0.71, 0.71). Shorter leans keep their length for a partial push.
      Vec2 dir = lean > 1.f ? d.move / lean : d.move;
      if (!move.down)
        land(TouchRole::Move);
      else
        moveTo(TouchRole::Move, move.centre + dir * move.radius);
    } else {
      lift(TouchRole::Move);
    }
    // The aim finger rests on its area while the pointer is captured and drags with it.
    const Finger& aim = fingers_[static_cast<std::size_t>(TouchRole::Aim)];
    // Aim adds to the finger's last position, whereas the stick is placed relative to its centre.
    // Pointer movement in the landing frame is not applied.
    if (!aim.down)
      land(TouchRole::Aim);
    else if (d.aim != Vec2(0.f))
      moveTo(TouchRole::Aim, aim.at + d.aim * kAimGain);
    // Holding the button keeps one touch down, because land returns early for a finger already
    // down; if no area was usable, it tries again next frame.
    if (d.fire) land(TouchRole::Fire);
    else lift(TouchRole::Fire);
    if (d.zoom) land(TouchRole::Zoom);
    else lift(TouchRole::Zoom);
  }
}

}  // namespace sv::desktop
