#pragma once
// The keyboard, mouse and game controller as the game's own controls. A phone player plays
// the weapon kit's touch areas with fingers; at a desk the devices play them:
//   - on foot (a first-person controller is active and a behaviour on its object that holds
//     touch areas is enabled: not paused, not over), virtual fingers land on the areas —
//     W/A/S/D, the arrows or the left stick hold the move stick over, the mouse (or the
//     right stick) drags over the aim area, the left button (right trigger) rests on the
//     fire area, the right button (left trigger) presses and lifts the zoom area.
// (In a car the vehicle package's own user control reads the same keys through the input
// model's named axes, which the bridge also feeds with the left stick.)
// A touch area's part comes from the name of the designer field that holds it, in the kit's
// own words: "move", "aim" (or "look"), "shoot" (or "fire"), "zoom" (or "scope"). Virtual
// fingers are lifted by cancelling, so they never make taps on the interface. The game's
// own reading of the areas, and its pause and game-over switches, stay in charge.
#include <array>
#include <optional>
#include <string_view>

#include "platform/core/Object.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
class World;
class Component;
class FirstPersonController;
struct FieldInfo;
}  // namespace sv

namespace sv::desktop {

// What the player's devices say this frame.
struct DeviceState {
  Vec2 move{0.f};     // x right, y forward, each -1..1
  Vec2 aim{0.f};      // pixels of pointer travel this frame (x right, y up), while captured
  bool fire = false;  // held
  bool zoom = false;  // held
};

enum class TouchRole { Move, Aim, Fire, Zoom };
inline constexpr std::size_t kTouchRoles = 4;

// The part a touch-area field plays, by its name; nullopt for none.
std::optional<TouchRole> touchRoleOf(std::string_view fieldName);

// Finger ids of the virtual fingers (real touches use 0 for the mouse and 1..1000).
inline constexpr int kVirtualFingerBase = 2000;

class DesktopControls {
 public:
  // Pixels of finger travel per pixel of mouse travel: with the kit's usual sensitivity a
  // mouse count turns the view by about an eighth of a degree.
  static constexpr float kAimGain = 2.5f;

  explicit DesktopControls(World& world) : world_(world) {}

  // Once a frame, before the world steps. `fingers`: whether the devices may play the
  // touch areas now (the pointer is captured).
  void update(const DeviceState& devices, bool fingers);
  // The player walks (see above), as of the last update.
  bool onFoot() const { return onFoot_; }
  // Lifts every virtual finger at once.
  void releaseFingers();

 private:
  struct Holder {
    Ref<Component> component;
    const FieldInfo* field = nullptr;
    TouchRole role = TouchRole::Move;
  };
  struct Finger {
    bool down = false;
    Vec2 at{0.f};
    Vec2 centre{0.f};
    float radius = 1.f;
  };
  void findHolders(FirstPersonController& fps);
  // The area's centre and stick radius on the current screen; false without such an area.
  bool area(TouchRole role, Vec2& centre, float& radius) const;
  void land(TouchRole role);
  void moveTo(TouchRole role, Vec2 at);
  void lift(TouchRole role);

  World& world_;
  Ref<FirstPersonController> fps_;
  std::array<Holder, 8> holders_{};
  std::size_t holderCount_ = 0;
  std::array<Finger, kTouchRoles> fingers_{};
  bool onFoot_ = false;
};

}  // namespace sv::desktop
