#pragma once
// The input model: keys, named buttons, touches and the mouse. A backend (the desktop
// window) or a script feeds events at any time; they become the current input at the
// input phase of the next frame, so every behaviour of one frame sees the same input.
//
// Screen positions are in pixels from the bottom-left corner.
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Name.hpp"
#include "platform/core/System.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class World;

enum class Key : std::uint8_t {
  None,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
  Space, Escape, Enter, Tab, Backspace,
  Left, Right, Up, Down,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Mouse0, Mouse1, Mouse2,  // mouse buttons count as keys for named buttons
  Count
};

// "E", "Escape", "Space", "LeftShift", "Up", "7", "F1", "Mouse0"; nullopt for anything else.
std::optional<Key> keyFromName(std::string_view name);
std::string_view keyName(Key key);

enum class TouchPhase : std::uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = 0;
  Vec2 position{0.f};
  Vec2 deltaPosition{0.f};  // movement since the last frame
  TouchPhase phase = TouchPhase::Began;
};

class Input final : public System {
 public:
  explicit Input(World&);
  int order() const override { return -100; }  // before every other service's input
  void input(World&) override;

  // ---- reading (during a frame)
  bool getKey(Key k) const { return held_[idx(k)]; }
  bool getKeyDown(Key k) const { return down_[idx(k)]; }
  bool getKeyUp(Key k) const { return up_[idx(k)]; }
  // Named buttons ("Jump", "Fire1"): held, pressed or released through any key bound to
  // them, or pressed directly by a script.
  bool getButton(std::string_view name) const;
  bool getButtonDown(std::string_view name) const;
  bool getButtonUp(std::string_view name) const;
  // Named axes ("Horizontal", "Vertical") in [-1, 1]: the keys bound to either end (held
  // keys give -1 or 1) plus the analog value a backend or script gave (a game pad's
  // stick), clamped. 0 for an axis nobody bound or fed.
  float getAxis(std::string_view name) const;
  // The same by interned name, for readers that ask every frame.
  float getAxis(Name name) const;
  bool getButton(Name name) const;
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  float scrollDelta() const { return scroll_; }
  bool getMouseButton(int b) const { return b >= 0 && b < 3 && getKey(static_cast<Key>(idx(Key::Mouse0) + b)); }
  bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && getKeyDown(static_cast<Key>(idx(Key::Mouse0) + b)); }
  bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && getKeyUp(static_cast<Key>(idx(Key::Mouse0) + b)); }

  // ---- configuration
  // Binds a key to a named button (several keys may share one button).
  void bindButton(std::string_view name, Key key);
  // Binds a pair of keys to the two ends of a named axis (several pairs may share one axis).
  void bindAxis(std::string_view name, Key negative, Key positive);

  // ---- feeding (backend or script, between frames)
  void keyEvent(Key k, bool pressed);
  void buttonEvent(std::string_view name, bool pressed);
  void touchBegin(int fingerId, Vec2 position);
  void touchMove(int fingerId, Vec2 position);
  void touchEnd(int fingerId);
  void touchCancel(int fingerId);
  void mouseMove(Vec2 position);
  void scroll(float delta) { pendingScroll_ += delta; }
  // The analog part of an axis; it holds until fed again (a stick at rest feeds 0).
  // Non-finite values count as 0.
  void axisEvent(std::string_view name, float value);

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
  struct ButtonState {
    std::vector<Key> keys;
    bool held = false, down = false, up = false;
    int scriptHeld = 0;
    bool scriptDown = false, scriptUp = false;
  };
  struct TouchEvent {
    enum Kind { Begin, Move, End, Cancel } kind;
    int fingerId;
    Vec2 position;
  };
  const ButtonState* button(std::string_view name) const;
  struct AxisState {
    std::vector<std::pair<Key, Key>> keys;  // negative, positive
    float analog = 0.f, pendingAnalog = 0.f;
    float value = 0.f;
  };

  std::bitset<kKeys> held_, down_, up_;
  std::bitset<kKeys> pendingDown_, pendingUp_, pendingHeld_;
  std::unordered_map<std::uint32_t, ButtonState> buttons_;  // by interned name
  std::unordered_map<std::uint32_t, AxisState> axes_;       // by interned name
  std::vector<Touch> touches_;
  std::vector<TouchEvent> pendingTouches_;
  Vec2 mouse_{0.f}, pendingMouse_{0.f}, mouseDelta_{0.f};
  float scroll_ = 0.f, pendingScroll_ = 0.f;
};

}  // namespace sv
