#pragma once
// The table of named actions and axes: what the game reads ("Jump", "MoveY", "Fire") and
// which keys, mouse buttons and motion, wheel and game-controller buttons and sticks feed
// each. It is the one place bindings live: the desktop backend and the headless runner only
// feed raw devices into the input model, and every reader asks the table by action name,
// so a script's "key down W" walks the player exactly as the W key does in the window.
// An options screen lists the actions with list() and changes them with rebind().
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/Keys.hpp"

namespace sv {

// Analog sources. Mouse motion is the held pointer's travel in pixels this frame (x right,
// y up; a free pointer's moves are not motion), the wheel in
// notches this frame (away from the player is positive), sticks and triggers in -1..1.
enum class Analog : std::uint8_t {
  None,
  MouseX,
  MouseY,
  Wheel,
  PadLeftX,
  PadLeftY,
  PadRightX,
  PadRightY,
  PadLeftTrigger,
  PadRightTrigger,
  Count
};

// "MouseX", "Wheel", "PadLeftY"; nullopt for anything else.
std::optional<Analog> analogFromName(std::string_view name);
std::string_view analogName(Analog a);

// One binding. A button action is held while its key is held or its analog source is past
// half way (scale applied); an axis action adds +1 for `key`, -1 for `negative` and the
// analog value times `scale`.
struct Binding {
  Key key = Key::None;
  Key negative = Key::None;  // axes only
  Analog analog = Analog::None;
  float scale = 1.f;  // sensitivity; negative inverts

  static Binding ofKey(Key k) { return {k, Key::None, Analog::None, 1.f}; }
  static Binding ofKeys(Key negative, Key positive) { return {positive, negative, Analog::None, 1.f}; }
  static Binding ofAnalog(Analog a, float scale = 1.f) { return {Key::None, Key::None, a, scale}; }
  bool operator==(const Binding&) const = default;
};

// "W", "A/D", "MouseX", "MouseY x-1"; parsed back by bindingFromText.
std::string bindingText(const Binding& b);
std::optional<Binding> bindingFromText(std::string_view text);

enum class ActionKind : std::uint8_t { Button, Axis };

struct ActionInfo {
  std::string name;   // stable: what code, scripts and stored options use
  std::string label;  // for people: "Hold breath"
  ActionKind kind = ActionKind::Button;
  bool clamped = true;  // an axis kept in -1..1 (movement); look axes are not
  std::vector<Binding> bindings;
};

// The state of one action at the current frame.
struct ActionState {
  bool held = false;       // also true in the frame of a press released before the frame began
  bool down = false;       // pressed since the last frame
  bool up = false;         // released since the last frame
  float value = 0.f;       // axes: the sum of the bindings; buttons: 1 while held
  bool boundHeld = false;  // held through a binding or a script at the end of the frame
};

// The actions the shipped game reads, by their stable names.
namespace action {
inline constexpr std::string_view MoveX = "MoveX", MoveY = "MoveY", LookX = "LookX", LookY = "LookY", Fire = "Fire",
                                  Zoom = "Zoom", ZoomScale = "ZoomScale", HoldBreath = "HoldBreath",
                                  SwitchGun = "SwitchGun", Jump = "Jump", EnterCar = "EnterCar", LeaveCar = "LeaveCar",
                                  Pause = "Pause", BulletAction = "BulletAction";
// The car's lights and horn (the dashboard's buttons).
inline constexpr std::string_view LeftIndicator = "LeftIndicator", RightIndicator = "RightIndicator", Hazard = "Hazard",
                                  IndicatorsOff = "IndicatorsOff", Headlights = "Headlights", Horn = "Horn";
}  // namespace action

class InputActions {
 public:
  // The default table (see Actions.cpp for the bindings).
  InputActions();

  const std::vector<ActionInfo>& list() const { return actions_; }
  // Index into list(); -1 for a name that is not in the table.
  int find(std::string_view name) const;
  // Adds an action (or returns the one of that name, whose kind is kept).
  int add(std::string_view name, ActionKind kind, std::string_view label = {}, bool clamped = true);
  // Adds a binding unless the action already has it.
  void bind(std::string_view name, const Binding& b);
  // Replaces binding `index` of the action (index == its count appends one). False, and
  // nothing changes, for an unknown action or an index past the end.
  bool rebind(std::string_view name, std::size_t index, const Binding& b);
  // Removes binding `index`; false when there is none.
  bool unbind(std::string_view name, std::size_t index);
  // Back to the default table.
  void resetToDefaults();
  // Changes with every change of the table.
  unsigned version() const { return version_; }

 private:
  std::vector<ActionInfo> actions_;
  unsigned version_ = 0;
};

}  // namespace sv
