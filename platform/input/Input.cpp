#include "platform/input/Input.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Name.hpp"

namespace sv {

namespace {

constexpr std::string_view kKeyNames[] = {
    "None",   "A",      "B",      "C",      "D",      "E",      "F",         "G",          "H",
    "I",      "J",      "K",      "L",      "M",      "N",      "O",         "P",          "Q",
    "R",      "S",      "T",      "U",      "V",      "W",      "X",         "Y",          "Z",
    "0",      "1",      "2",      "3",      "4",      "5",      "6",         "7",          "8",
    "9",      "Space",  "Escape", "Enter",  "Tab",    "Backspace", "Left",   "Right",      "Up",
    "Down",   "LeftShift", "RightShift", "LeftControl", "RightControl", "LeftAlt", "RightAlt", "F1", "F2",
    "F3",     "F4",     "F5",     "F6",     "F7",     "F8",     "F9",        "F10",        "F11",
    "F12",    "Mouse0", "Mouse1", "Mouse2",
};
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

}  // namespace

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

Input::Input(World&) {
  bindButton("Jump", Key::Space);
  bindButton("HandBrake", Key::Space);
  bindButton("Fire1", Key::Mouse0);
  bindButton("Fire1", Key::LeftControl);
  bindButton("Fire2", Key::Mouse1);
  bindButton("Submit", Key::Enter);
  bindButton("Cancel", Key::Escape);
  bindAxis("Horizontal", Key::A, Key::D);
  bindAxis("Horizontal", Key::Left, Key::Right);
  bindAxis("Vertical", Key::S, Key::W);
  bindAxis("Vertical", Key::Down, Key::Up);
}

void Input::bindAxis(std::string_view name, Key negative, Key positive) {
  auto& keys = axes_[Name(name).id()].keys;
  if (std::find(keys.begin(), keys.end(), std::pair{negative, positive}) == keys.end()) keys.emplace_back(negative, positive);
}

void Input::axisEvent(std::string_view name, float value) {
  axes_[Name(name).id()].pendingAnalog = std::isfinite(value) ? std::clamp(value, -1.f, 1.f) : 0.f;
}

float Input::getAxis(std::string_view name) const { return getAxis(Name::find(name)); }

float Input::getAxis(Name name) const {
  if (name.empty()) return 0.f;
  auto it = axes_.find(name.id());
  return it == axes_.end() ? 0.f : it->second.value;
}

bool Input::getButton(Name name) const {
  if (name.empty()) return false;
  auto it = buttons_.find(name.id());
  return it != buttons_.end() && it->second.held;
}

void Input::bindButton(std::string_view name, Key key) {
  auto& keys = buttons_[Name(name).id()].keys;
  if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
}

const Input::ButtonState* Input::button(std::string_view name) const {
  Name n = Name::find(name);
  if (n.empty()) return nullptr;
  auto it = buttons_.find(n.id());
  return it == buttons_.end() ? nullptr : &it->second;
}

bool Input::getButton(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->held;
}
bool Input::getButtonDown(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->down;
}
bool Input::getButtonUp(std::string_view name) const {
  const ButtonState* b = button(name);
  return b && b->up;
}

void Input::keyEvent(Key k, bool pressed) {
  if (k == Key::None || k == Key::Count) return;
  if (pressed) {
    if (!pendingHeld_[idx(k)]) pendingDown_[idx(k)] = true;
  } else if (pendingHeld_[idx(k)] || pendingDown_[idx(k)]) {
    pendingUp_[idx(k)] = true;
  }
  pendingHeld_[idx(k)] = pressed;
}

void Input::buttonEvent(std::string_view name, bool pressed) {
  ButtonState& b = buttons_[Name(name).id()];
  if (pressed) {
    if (b.scriptHeld++ == 0) b.scriptDown = true;
  } else if (b.scriptHeld > 0 && --b.scriptHeld == 0) {
    b.scriptUp = true;
  }
}

void Input::touchBegin(int id, Vec2 p) { pendingTouches_.push_back({TouchEvent::Begin, id, p}); }
void Input::touchMove(int id, Vec2 p) { pendingTouches_.push_back({TouchEvent::Move, id, p}); }
void Input::touchEnd(int id) { pendingTouches_.push_back({TouchEvent::End, id, {}}); }
void Input::touchCancel(int id) { pendingTouches_.push_back({TouchEvent::Cancel, id, {}}); }
void Input::mouseMove(Vec2 p) { pendingMouse_ = p; }

void Input::input(World&) {
  // Keys: a press and release between two frames still shows as down and up in one frame.
  down_ = pendingDown_;
  up_ = pendingUp_;
  held_ = pendingHeld_;
  pendingDown_.reset();
  pendingUp_.reset();

  for (auto& [id, a] : axes_) {
    a.analog = a.pendingAnalog;
    float keys = 0.f;
    for (auto [neg, pos] : a.keys) keys += (held_[idx(pos)] ? 1.f : 0.f) - (held_[idx(neg)] ? 1.f : 0.f);
    a.value = std::clamp(a.analog + std::clamp(keys, -1.f, 1.f), -1.f, 1.f);
  }

  for (auto& [id, b] : buttons_) {
    bool held = b.scriptHeld > 0, down = b.scriptDown, up = b.scriptUp;
    for (Key k : b.keys) {
      held |= held_[idx(k)];
      down |= down_[idx(k)];
      up |= up_[idx(k)];
    }
    // Another key of the same button still held: the button was not released.
    b.down = down && !b.held;
    b.up = up && !held;
    b.held = held;
    b.scriptDown = b.scriptUp = false;
  }

  // Touches that ended last frame are gone; the others become stationary until moved.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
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
          it->deltaPosition += e.position - it->position;
          it->position = e.position;
          it->phase = TouchPhase::Began;
        }
        break;
      case TouchEvent::Move:
        if (it == touches_.end()) break;
        it->deltaPosition += e.position - it->position;
        it->position = e.position;
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
      case TouchEvent::End:
      case TouchEvent::Cancel:
        if (it != touches_.end()) it->phase = e.kind == TouchEvent::End ? TouchPhase::Ended : TouchPhase::Canceled;
        break;
    }
  }
  pendingTouches_.clear();

  mouseDelta_ = pendingMouse_ - mouse_;
  mouse_ = pendingMouse_;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0.f;
}

}  // namespace sv
