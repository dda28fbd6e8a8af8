#pragma once
// Keys by their place on the keyboard, mouse buttons and game-controller buttons: every
// device button is a key, so the action table binds them all the same way.
#include <cstdint>
#include <optional>
#include <string_view>

namespace sv {

enum class Key : std::uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Space,
  Escape,
  Enter,
  Tab,
  Backspace,
  Left,
  Right,
  Up,
  Down,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Mouse0,
  Mouse1,
  Mouse2,  // left, right, middle
  // A game controller's buttons, named by their place on the pad.
  PadA,
  PadB,
  PadX,
  PadY,
  PadStart,
  PadBack,
  PadLeftShoulder,
  PadRightShoulder,
  PadLeftStick,
  PadRightStick,
  PadUp,
  PadDown,
  PadLeft,
  PadRight,
  Count
};

// "E", "Escape", "Space", "LeftShift", "Up", "7", "F1", "Mouse0", "PadA"; nullopt for anything
// else. Case does not matter.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

}  // namespace sv
