/*
 * Gathers raw events between frames and turns them into one fixed state per frame. The feeding
 * calls write to the pending members or to scripted_, and input() copies these into the members
 * that readers see. It takes keys, touches, mouse and analog sources first, then brings the action
 * index up to date, and calls evaluate() last, because bindings read the values just copied.
 * Pressed and released flags are cleared once taken, while held keys and stick positions stay
 * until fed again.
 */
#include "platform/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Name.hpp"

namespace sv {

namespace {

// clang-format off
constexpr std::string_view kKeyNames[] = {
    "None",   "A",      "B",      "C",      "D",      "E",      "F",         "G",          "H",
    "I",      "J",      "K",      "L",      "M",      "N",      "O",         "P",          "Q",
    "R",      "S",      "T",      "U",      "V",      "W",      "X",         "Y",          "Z",
    "0",      "1",      "2",      "3",      "4",      "5",      "6",         "7",          "8",
    "9",      "Space",  "Escape", "Enter",  "Tab",    "Backspace", "Left",   "Right",      "Up",
    "Down",   "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2",
    "F3",     "F4",     "F5",     "F6",     "F7",     "F8",     "F9",        "F10",        "F11",
    "F12",    "Mouse0", "Mouse1", "Mouse2", "PadA", "PadB", "PadX", "PadY", "PadStart", "PadBack",
    "PadLeftShoulder", "PadRightShoulder", "PadLeftStick", "PadRightStick", "PadUp", "PadDown", "PadLeft", "PadRight",
};
// clang-format on
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

// Ignores case and skips entry 0, so "None" is not accepted as a key name.
std::optional<Key> keyFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kKeyNames); ++i) {
    std::string_view k = kKeyNames[i];
    if (k.size() == name.size() &&
        std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
      return static_cast<Key>(i);
  }
  return std::nullopt;
}

std::string_view keyName(Key key) {
  auto i = static_cast<std::size_t>(key);
  return i < std::size(kKeyNames) ? kKeyNames[i] : "None";
}

Input::Input(World&) {}

// add() leaves an existing action alone, so this can add a key to a default action; its kind then
// stays what it was.
void Input::bindButton(std::string_view name, Key key) {
  actions_.add(name, ActionKind::Button);
  actions_.bind(name, Binding::ofKey(key));
}

void Input::bindAxis(std::string_view name, Key negative, Key positive) {
  actions_.add(name, ActionKind::Axis);
  actions_.bind(name, Binding::ofKeys(negative, positive));
}

// Values fed for MouseX, MouseY or Wheel have no effect, since input() overwrites those three
// slots each frame.
void Input::analogEvent(Analog source, float value) {
  if (source == Analog::None || source == Analog::Count) return;
  pendingAnalog_[static_cast<std::size_t>(source)] = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

// A name not yet in the table becomes a clamped axis. The value waits in pendingAnalog until
// input() takes it, so it cannot change halfway through a frame.
void Input::axisEvent(std::string_view name, float value) {
  actions_.add(name, ActionKind::Axis);
  scripted_[Name(name).id()].pendingAnalog = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

// Presses are counted, so two scripts can hold the same action: only the first press sets down and
// only the last release sets up. A release without a press is ignored and the count never falls
// below 0.
void Input::buttonEvent(std::string_view name, bool pressed) {
  actions_.add(name, ActionKind::Button);
  Scripted& b = scripted_[Name(name).id()];
  if (pressed) {
    if (b.held++ == 0) b.down = true;
  } else if (b.held > 0 && --b.held == 0) {
    b.up = true;
  }
}

// Before the first input() the index is empty and each name reads as the idle state. The reference
// points into states_, which input() may replace, so don't keep it across frames.
const ActionState& Input::action(Name name) const {
  static const ActionState kNone;
  if (name.empty()) return kNone;
  auto it = index_.find(name.id());
  return it == index_.end() ? kNone : states_[it->second];
}

// Combines the bindings and the script's share into one state. st still holds the previous frame's
// result on entry, which the button branch needs.
void Input::evaluate(const ActionInfo& info, ActionState& st, const Scripted* scripted) const {
  bool held = false, down = false, up = false;
  float value = 0.f;
  for (const Binding& b : info.bindings) {
    float v = 0.f;
    if (b.analog != Analog::None) {
      // Analog sources feed only the value and, through it, held; the down and up flags come from
      // keys and scripts.
      v = analogValue(b.analog) * b.scale;
    } else {
      if (b.key != Key::None) {
        v += held_[idx(b.key)] ? 1.f : 0.f;
        down |= down_[idx(b.key)];
        up |= up_[idx(b.key)];
      }
      // Both ends held cancel out: 1 - 1 = 0, so this binding does not count as held, though a
      // fresh press still sets down.
      if (b.negative != Key::None) {
        v -= held_[idx(b.negative)] ? 1.f : 0.f;
        down |= down_[idx(b.negative)];
        up |= up_[idx(b.negative)];
      }
    }
    value += v;
    // A trigger at 0.6 holds a button and one at exactly 0.5 does not. Each binding is tested by
    // itself, so two at 0.3 don't add up to a press.
    held |= info.kind == ActionKind::Button ? v > 0.5f : v != 0.f;
  }
  if (scripted) {
    held |= scripted->held > 0;
    down |= scripted->down;
    up |= scripted->up;
    value += scripted->analog;
  }
  if (info.kind == ActionKind::Button) {
    // Another binding still held: the action was not released. A press that was let go
    // before this frame counts as held for this one frame, so a reader of held sees it.
    st.down = down && !st.boundHeld;
    st.up = up && !held;
    st.held = held || st.down;
    st.value = st.held ? 1.f : 0.f;
    // Stored last, because the down test above needs the previous frame's value. It leaves out the
    // one-frame hold of a tap; otherwise a new press in the very next frame would not show as
    // down.
    st.boundHeld = held;
  } else {
    st.down = down;
    st.up = up;
    // Tested on the bindings as well as the sum: D held against a stick at -1 gives the value 0,
    // but the axis is still held.
    st.held = held || value != 0.f;
    st.value = info.clamped ? std::clamp(value, -1.f, 1.f) : value;
  }
}

// Key repeat from a backend is harmless: a press of a key already held sets no new down. A release
// counts only if a press came before it.
void Input::keyEvent(Key k, bool pressed) {
  if (k == Key::None || k == Key::Count) return;
  if (pressed) {
    if (!pendingHeld_[idx(k)]) pendingDown_[idx(k)] = true;
  } else if (pendingHeld_[idx(k)] || pendingDown_[idx(k)]) {
    pendingUp_[idx(k)] = true;
  }
  pendingHeld_[idx(k)] = pressed;
}

// Touch events are queued, not merged, because their order decides the final phase and movement of
// each finger.
void Input::touchBegin(int id, Vec2 p) { pendingTouches_.push_back({TouchEvent::Begin, id, p}); }
void Input::touchMove(int id, Vec2 p) { pendingTouches_.push_back({TouchEvent::Move, id, p}); }
void Input::touchEnd(int id) { pendingTouches_.push_back({TouchEvent::End, id, {}}); }
void Input::touchCancel(int id) { pendingTouches_.push_back({TouchEvent::Cancel, id, {}}); }
void Input::mouseMove(Vec2 p) { pendingMouse_ = p; }

// Switching either way discards a captured key that was not collected yet.
void Input::captureNextPress(bool on) {
  capturing_ = on;
  captured_.reset();
}

// Hands the key out once; a second call gives nullopt until another capture.
std::optional<Key> Input::takeCaptured() {
  std::optional<Key> k = captured_;
  captured_.reset();
  return k;
}

void Input::input(World&) {
  // Keys: a press and release between two frames still shows as down and up in one frame.
  down_ = pendingDown_;
  up_ = pendingUp_;
  held_ = pendingHeld_;
  pendingDown_.reset();
  pendingUp_.reset();
  if (capturing_ && down_.any()) {
    // Escape first: a frame that also pressed something else still cancels.
    std::size_t k = idx(Key::Escape);
    // Without Escape the lowest key value wins, so A is taken before Mouse0 when both went down in
    // one frame. The loop must find one, as any() was true.
    if (!down_[k])
      for (k = 0; k < kKeys && !down_[k]; ++k) {}
    captured_ = static_cast<Key>(k);
    capturing_ = false;
    // Cleared here, before the actions are evaluated below, so that none of them responds to the
    // captured press.
    down_.reset(k);
    up_.reset(k);
    held_.reset(k);
  }

  // Touches that ended last frame are gone; the others become stationary until moved.
  std::erase_if(touches_,
                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  // Movement starts from zero each frame, and the events below add to it.
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0.f);
  }
  for (const TouchEvent& e : pendingTouches_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.fingerId; });
    switch (e.kind) {
      case TouchEvent::Begin:
        if (it == touches_.end()) {
          touches_.push_back({e.fingerId, e.position, Vec2(0.f), TouchPhase::Began});
        } else {  // a finger that lifted and came down again between frames
          // The same entry is reused, so a finger id appears at most once in touches_.
          it->deltaPosition += e.position - it->position;
          it->position = e.position;
          it->phase = TouchPhase::Began;
        }
        break;
      case TouchEvent::Move:
        if (it == touches_.end()) break;
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        // A touch that begins and moves in one frame stays Began, so readers don't miss its start.
        // Begun at x 10 and moved to 15 and then 20, it shows Began with a movement of 10.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
      case TouchEvent::End:
      case TouchEvent::Cancel:
        // The entry stays for this frame so readers can see the end; the next input() removes it.
        if (it != touches_.end()) it->phase = e.kind == TouchEvent::End ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
  }
  pendingTouches_.clear();

  // Must come before mouse_ is overwritten. Several moves between frames count as one, from the
  // last frame's position to the newest.
  mouseDelta_ = pendingMouse_ - mouse_;
  mouse_ = pendingMouse_;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0.f;

  // Copied without clearing, so a stick keeps its value without new events. The mouse and wheel
  // slots are then filled with this frame's travel, which drops to 0 when nothing moves.
  analog_ = pendingAnalog_;
  // Only travel of a held pointer turns a view: a free pointer roams over the interface.
  const Vec2 travel = pendingMotion_;
  pendingMotion_ = Vec2(0.f);
  analog_[static_cast<std::size_t>(Analog::MouseX)] = travel.x;
  analog_[static_cast<std::size_t>(Analog::MouseY)] = travel.y;
  analog_[static_cast<std::size_t>(Analog::Wheel)] = scroll_;

  const auto& list = actions_.list();
  // The version catches edits of the table. The count of scripted entries catches a script's first
  // event for an action already in the table, which leaves the version unchanged.
  if (indexedVersion_ != actions_.version() || scriptedOf_.size() != list.size() ||
      scriptedCount_ != scripted_.size()) {
    // Rebinding keeps each action's state; a new or removed action starts afresh.
    std::vector<ActionState> kept(list.size());
    std::unordered_map<std::uint32_t, std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i) {
      std::uint32_t id = Name(list[i].name).id();
      // Carrying the old state over keeps boundHeld, so a button held while its action list
      // changes does not report a second press.
      if (auto it = index_.find(id); it != index_.end()) kept[i] = states_[it->second];
      index.emplace(id, i);
    }
    states_ = std::move(kept);
    index_ = std::move(index);
    indexedVersion_ = actions_.version();
    // Map nodes stay put when the map grows, so these pointers hold until it changes again.
    scriptedOf_.assign(list.size(), nullptr);
    // Scripted entries whose action is no longer in the table are passed over but kept, and are
    // linked again if the name returns.
    for (auto& [sid, sc] : scripted_)
      if (auto it = index_.find(sid); it != index_.end()) scriptedOf_[it->second] = &sc;
    scriptedCount_ = scripted_.size();
  }
  for (auto& [id, sc] : scripted_) sc.analog = sc.pendingAnalog;
  for (std::size_t i = 0; i < list.size(); ++i) evaluate(list[i], states_[i], scriptedOf_[i]);
  // Cleared only after evaluate() has read them, so a scripted press or release shows in exactly
  // one frame. The held count stays.
  for (auto& [id, sc] : scripted_) sc.down = sc.up = false;

  // The claim lasts one frame: a reader that stops calling claimPointer() loses the pointer at the
  // next input().
  pointerClaimed_ = pointerClaim_;
  pointerClaim_ = false;
}

}  // namespace sv
