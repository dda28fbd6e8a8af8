/*
 * Builds and edits the list of named actions and converts bindings to and from text. The editing
 * calls look an action up with find(), a linear search by exact name, and raise version_ when they
 * succeed in changing the list. Input compares that number each frame to decide whether its own
 * index of the table must be rebuilt, so a new editing method has to raise it too. The text
 * functions use one table of analog names and take key names from keyName() and keyFromName().
 */
#include "platform/input/Actions.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

namespace sv {

namespace {

// Indexed by the value of Analog, so the order here must follow the enum. The assertion below
// checks only the count; two swapped names would still build.
constexpr std::string_view kAnalogNames[] = {
    "None",     "MouseX",    "MouseY",    "Wheel",          "PadLeftX",
    "PadLeftY", "PadRightX", "PadRightY", "PadLeftTrigger", "PadRightTrigger",
};
static_assert(std::size(kAnalogNames) == static_cast<std::size_t>(Analog::Count));

// The length test comes first because std::equal reads b for the whole length of a.
bool sameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return std::tolower(x) == std::tolower(y); });
}

// Pixels of view travel a full lean of the right stick gives per frame, as mouse pixels.
constexpr float kStickLookPixels = 14.f;

}  // namespace

// The search starts at 1, so the text "None" gives nullopt rather than a binding to no source.
std::optional<Analog> analogFromName(std::string_view name) {
  for (std::size_t i = 1; i < std::size(kAnalogNames); ++i)
    if (sameText(kAnalogNames[i], name)) return static_cast<Analog>(i);
  return std::nullopt;
}

// Count and values beyond it fall back to "None" instead of reading past the table.
std::string_view analogName(Analog a) {
  auto i = static_cast<std::size_t>(a);
  return i < std::size(kAnalogNames) ? kAnalogNames[i] : "None";
}

// The analog source decides the form: when one is set, the keys are not written. A scale of 1 is
// left out, so MouseY at 1 gives "MouseY" and at -1 gives "MouseY x-1".
std::string bindingText(const Binding& b) {
  if (b.analog != Analog::None) {
    std::string s(analogName(b.analog));
    if (b.scale != 1.f) s += fmt::format(" x{}", b.scale);
    return s;
  }
  // The negative end is written first, the order in which bindingFromText hands the two names to
  // ofKeys.
  if (b.negative != Key::None) return fmt::format("{}/{}", keyName(b.negative), keyName(b.key));
  return std::string(keyName(b.key));
}

// Tries the forms from most to least specific: scaled analog, plain analog, key pair, single key.
// Once a scale mark or an inner slash is found, a bad part fails the whole text and no later form
// is tried.
std::optional<Binding> bindingFromText(std::string_view text) {
  // For "MouseY x-1" the mark is found at 6, so the name is the first six characters and the
  // number starts at 8, giving -1.
  if (auto space = text.find(" x"); space != std::string_view::npos) {
    auto a = analogFromName(text.substr(0, space));
    std::string_view num = text.substr(space + 2);
    float scale = 0.f;
    auto [end, ec] = std::from_chars(num.data(), num.data() + num.size(), scale);
    // The number must use up the rest of the text, so "Wheel x2a" is refused. from_chars also
    // accepts "inf" and "nan", which the finite test rejects.
    if (!a || ec != std::errc() || end != num.data() + num.size() || !std::isfinite(scale)) return std::nullopt;
    return Binding::ofAnalog(*a, scale);
  }
  if (auto a = analogFromName(text)) return Binding::ofAnalog(*a);
  // A slash in first place does not count as a separator, since there would be no negative key
  // before it.
  if (auto slash = text.find('/'); slash != std::string_view::npos && slash > 0) {
    auto neg = keyFromName(text.substr(0, slash)), pos = keyFromName(text.substr(slash + 1));
    if (!neg || !pos) return std::nullopt;
    return Binding::ofKeys(*neg, *pos);
  }
  if (auto k = keyFromName(text)) return Binding::ofKey(*k);
  return std::nullopt;
}

InputActions::InputActions() { resetToDefaults(); }

// Actions added later and all rebinding are dropped. The version goes up rather than back to its
// start, so a reader that remembers an earlier number sees the change.
void InputActions::resetToDefaults() {
  actions_.clear();
  using B = Binding;
  const auto axis = [&](std::string_view name, std::string_view label, bool clamped, std::vector<Binding> bs) {
    actions_.push_back({std::string(name), std::string(label), ActionKind::Axis, clamped, std::move(bs)});
  };
  // The clamped flag has no effect on a button, whose value Input::evaluate sets to 0 or 1.
  const auto button = [&](std::string_view name, std::string_view label, std::vector<Binding> bs) {
    actions_.push_back({std::string(name), std::string(label), ActionKind::Button, true, std::move(bs)});
  };
  // The player on foot.
  axis(action::MoveX, "Move sideways", true,
       {B::ofKeys(Key::A, Key::D), B::ofKeys(Key::Left, Key::Right), B::ofKeys(Key::PadLeft, Key::PadRight),
        B::ofAnalog(Analog::PadLeftX)});
  // ofKeys takes the negative end first: S gives -1 and W gives +1. With W held and the stick at
  // 0.5 the sum is 1.5, which the clamp brings to 1.
  axis(action::MoveY, "Move forward", true,
       {B::ofKeys(Key::S, Key::W), B::ofKeys(Key::Down, Key::Up), B::ofKeys(Key::PadDown, Key::PadUp),
        B::ofAnalog(Analog::PadLeftY)});
  // Look axes are in mouse pixels this frame; the reader turns them into degrees.
  axis(action::LookX, "Look sideways", false,
       {B::ofAnalog(Analog::MouseX), B::ofAnalog(Analog::PadRightX, kStickLookPixels)});
  // Unclamped, because a mouse can travel many pixels in a frame. Half a lean of the stick gives
  // 0.5 * 14 = 7.
  axis(action::LookY, "Look up", false,
       {B::ofAnalog(Analog::MouseY), B::ofAnalog(Analog::PadRightY, kStickLookPixels)});
  button(action::Fire, "Shoot", {B::ofKey(Key::Mouse0), B::ofAnalog(Analog::PadRightTrigger)});
  button(action::Zoom, "Zoom", {B::ofKey(Key::Mouse1), B::ofAnalog(Analog::PadLeftTrigger)});
  // Three notches of the wheel in one frame read as 3, while a held shoulder button adds 1 or -1
  // in every frame.
  axis(action::ZoomScale, "Zoom scale", false,
       {B::ofAnalog(Analog::Wheel), B::ofKeys(Key::PadLeftShoulder, Key::PadRightShoulder)});
  button(action::HoldBreath, "Keep breath", {B::ofKey(Key::LeftShift), B::ofKey(Key::PadLeftStick)});
  button(action::SwitchGun, "Switch guns", {B::ofKey(Key::Q), B::ofKey(Key::PadB)});
  button(action::BulletAction, "Change bullet action", {B::ofKey(Key::F), B::ofKey(Key::PadBack)});
  button(action::Jump, "Jump", {B::ofKey(Key::Space), B::ofKey(Key::PadA)});
  // The car and the level.
  button(action::EnterCar, "Enter the car", {B::ofKey(Key::E), B::ofKey(Key::PadY)});
  // Shares its key and pad button with SwitchGun. The table allows this and both actions respond,
  // so the readers must ask only for the one that fits the situation.
  button(action::LeaveCar, "Leave the car", {B::ofKey(Key::Q), B::ofKey(Key::PadB)});
  button(action::Pause, "Pause", {B::ofKey(Key::Escape), B::ofKey(Key::PadStart)});
  axis("Horizontal", "Steer", true,
       {B::ofKeys(Key::A, Key::D), B::ofKeys(Key::Left, Key::Right), B::ofKeys(Key::PadLeft, Key::PadRight),
        B::ofAnalog(Analog::PadLeftX)});
  axis("Vertical", "Throttle", true,
       {B::ofKeys(Key::S, Key::W), B::ofKeys(Key::Down, Key::Up), B::ofKeys(Key::PadDown, Key::PadUp),
        B::ofAnalog(Analog::PadLeftY)});
  button("HandBrake", "Hand brake", {B::ofKey(Key::Space), B::ofKey(Key::PadA)});
  // The dashboard's buttons. On a controller the shoulders and stick clicks are free while
  // driving (on foot they zoom and keep breath, read only there).
  button(action::LeftIndicator, "Left indicator", {B::ofKey(Key::Z), B::ofKey(Key::PadLeftShoulder)});
  button(action::RightIndicator, "Right indicator", {B::ofKey(Key::C), B::ofKey(Key::PadRightShoulder)});
  button(action::Hazard, "Hazard lights", {B::ofKey(Key::X), B::ofKey(Key::PadBack)});
  button(action::IndicatorsOff, "Indicators off", {B::ofKey(Key::V), B::ofKey(Key::PadLeftStick)});
  button(action::Headlights, "Headlights", {B::ofKey(Key::L), B::ofKey(Key::PadRightStick)});
  button(action::Horn, "Horn", {B::ofKey(Key::H), B::ofKey(Key::PadX)});
  button("Fire1", "Fire (interface)", {B::ofKey(Key::Mouse0), B::ofKey(Key::LeftControl)});
  button("Fire2", "Secondary (interface)", {B::ofKey(Key::Mouse1)});
  button("Submit", "Submit", {B::ofKey(Key::Enter)});
  button("Cancel", "Cancel", {B::ofKey(Key::Escape)});
  ++version_;
}

// The index holds until the table is reset, as add() appends and nothing removes a single action.
int InputActions::find(std::string_view name) const {
  for (std::size_t i = 0; i < actions_.size(); ++i)
    if (actions_[i].name == name) return static_cast<int>(i);
  return -1;
}

// For a name already present the kind, label and clamped arguments are ignored and the version
// stays as it is.
int InputActions::add(std::string_view name, ActionKind kind, std::string_view label, bool clamped) {
  if (int i = find(name); i >= 0) return i;
  actions_.push_back({std::string(name), std::string(label.empty() ? name : label), kind, clamped, {}});
  ++version_;
  return static_cast<int>(actions_.size()) - 1;
}

void InputActions::bind(std::string_view name, const Binding& b) {
  int i = find(name);
  if (i < 0) return;
  auto& bs = actions_[static_cast<std::size_t>(i)].bindings;
  // Equality covers the scale too, so the same stick at another scale counts as a second binding
  // and both add to the value.
  if (std::find(bs.begin(), bs.end(), b) == bs.end()) {
    bs.push_back(b);
    ++version_;
  }
}

// Unlike bind(), this does not look for duplicates, and it raises the version even when the new
// binding equals the old one.
bool InputActions::rebind(std::string_view name, std::size_t index, const Binding& b) {
  int i = find(name);
  if (i < 0) return false;
  auto& bs = actions_[static_cast<std::size_t>(i)].bindings;
  if (index > bs.size()) return false;
  if (index == bs.size())
    bs.push_back(b);
  else
    bs[index] = b;
  ++version_;
  return true;
}

bool InputActions::unbind(std::string_view name, std::size_t index) {
  int i = find(name);
  if (i < 0) return false;
  auto& bs = actions_[static_cast<std::size_t>(i)].bindings;
  if (index >= bs.size()) return false;
  // Later bindings move down by one, so an index a caller kept for them no longer fits.
  bs.erase(bs.begin() + static_cast<std::ptrdiff_t>(index));
  ++version_;
  return true;
}

}  // namespace sv
