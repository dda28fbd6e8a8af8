#pragma once
// The input model: keys, touches, the mouse, a game controller's sticks, and the table of
// named actions and axes over them (Actions.hpp). A backend (the desktop window) or a script
// feeds raw device events at any time; they become the current input at the input phase of
// the next frame, so every behaviour of one frame sees the same input. A press and release
// between two frames still shows as a press (down, and held for that frame), so a quick tap
// of Jump is never lost.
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
#include "platform/input/Actions.hpp"
#include "platform/input/Keys.hpp"
#include "platform/math/Vector.hpp"

namespace sv {

class World;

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
  // Actions of the table by name: buttons ("Jump", "Fire") held, pressed or released
  // through any of their bindings or pressed directly by a script; axes ("MoveY",
  // "Horizontal") as the sum of their bindings plus the analog value a script gave
  // (clamped to -1..1 unless the action is unclamped). False or 0 for an unknown name.
  bool getButton(std::string_view name) const { return action(Name::find(name)).held; }
  bool getButtonDown(std::string_view name) const { return action(Name::find(name)).down; }
  bool getButtonUp(std::string_view name) const { return action(Name::find(name)).up; }
  float getAxis(std::string_view name) const { return action(Name::find(name)).value; }
  // The same by interned name, for readers that ask every frame.
  float getAxis(Name name) const { return action(name).value; }
  bool getButton(Name name) const { return action(name).held; }
  const ActionState& action(Name name) const;
  // A reader that turns the view with the mouse's motion (the player on foot) says so every
  // frame; the desktop then locks the pointer to the window. True when someone claimed it
  // during the last frame.
  void claimPointer() { pointerClaim_ = true; }
  bool pointerClaimed() const { return pointerClaimed_; }
  const std::vector<Touch>& touches() const { return touches_; }
  int touchCount() const { return static_cast<int>(touches_.size()); }
  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseDelta() const { return mouseDelta_; }
  float scrollDelta() const { return scroll_; }
  bool getMouseButton(int b) const { return b >= 0 && b < 3 && getKey(static_cast<Key>(idx(Key::Mouse0) + b)); }
  bool getMouseButtonDown(int b) const { return b >= 0 && b < 3 && getKeyDown(static_cast<Key>(idx(Key::Mouse0) + b)); }
  bool getMouseButtonUp(int b) const { return b >= 0 && b < 3 && getKeyUp(static_cast<Key>(idx(Key::Mouse0) + b)); }

  // ---- configuration: the action table, the one place bindings live
  InputActions& actions() { return actions_; }
  const InputActions& actions() const { return actions_; }
  // Shorthands: a key for a button action, a pair of keys for the two ends of an axis.
  void bindButton(std::string_view name, Key key);
  void bindAxis(std::string_view name, Key negative, Key positive);
  // Remapping: while capturing, the next key, mouse or pad button pressed is taken by the
  // input itself (no action or reader sees its press, so an Escape that cancels does not
  // also open a menu) and kept for takeCaptured(). Capturing ends with the capture.
  void captureNextPress(bool on);
  bool capturing() const { return capturing_; }
  std::optional<Key> takeCaptured();

  // ---- feeding (backend or script, between frames)
  void keyEvent(Key k, bool pressed);
  void touchBegin(int fingerId, Vec2 position);
  void touchMove(int fingerId, Vec2 position);
  void touchEnd(int fingerId);
  void touchCancel(int fingerId);
  void mouseMove(Vec2 position);
  void scroll(float delta) { pendingScroll_ += delta; }
  // Pointer travel that does not move the pointer (a window that holds the pointer while the
  // mouse turns the view): pixels, x right, y up. This, not the pointer's own moves, is what
  // MouseX / MouseY read.
  void mouseMotion(Vec2 delta) { pendingMotion_ += delta; }
  // A stick or trigger of the game controller; it holds until fed again (a stick at rest
  // feeds 0). Non-finite values count as 0. Wheel and mouse motion come through scroll()
  // and the mouse calls instead.
  void analogEvent(Analog source, float value);
  // The analog part of an axis action, given by a script; it holds until fed again.
  // Non-finite values count as 0.
  void axisEvent(std::string_view name, float value);
  // Presses (or releases) a button action directly, as a script does.
  void buttonEvent(std::string_view name, bool pressed);

 private:
  static constexpr std::size_t kKeys = static_cast<std::size_t>(Key::Count);
  static std::size_t idx(Key k) { return static_cast<std::size_t>(k); }
  // What scripts fed an action directly, by interned name.
  struct Scripted {
    int held = 0;
    bool down = false, up = false;
    float analog = 0.f, pendingAnalog = 0.f;
  };
  void evaluate(const ActionInfo& info, ActionState& st, const Scripted* scripted) const;
  float analogValue(Analog a) const { return analog_[static_cast<std::size_t>(a)]; }
  struct TouchEvent {
    enum Kind { Begin, Move, End, Cancel } kind;
    int fingerId;
    Vec2 position;
  };
  std::bitset<kKeys> held_, down_, up_;
  std::bitset<kKeys> pendingDown_, pendingUp_, pendingHeld_;
  InputActions actions_;
  // State per action of the table, in its order, and the index by interned name; rebuilt
  // when the table changes (rarely: an options screen), not every frame.
  std::vector<ActionState> states_;
  std::unordered_map<std::uint32_t, std::size_t> index_;
  unsigned indexedVersion_ = ~0u;
  std::unordered_map<std::uint32_t, Scripted> scripted_;
  std::vector<Scripted*> scriptedOf_;  // per action: what scripts fed it, or null
  std::size_t scriptedCount_ = 0;
  std::array<float, static_cast<std::size_t>(Analog::Count)> analog_{}, pendingAnalog_{};
  Vec2 pendingMotion_{0.f};
  bool pointerClaim_ = false, pointerClaimed_ = false;
  bool capturing_ = false;
  std::optional<Key> captured_;
  std::vector<Touch> touches_;
  std::vector<TouchEvent> pendingTouches_;
  Vec2 mouse_{0.f}, pendingMouse_{0.f}, mouseDelta_{0.f};
  float scroll_ = 0.f, pendingScroll_ = 0.f;
};

}  // namespace sv
