/*
 * Applies the menu's option changes to PlayerOptions and shows the stored values as text. The
 * option handlers read the current value, hand the new one over and call refresh(), so no option
 * value is kept in the panel itself. Remapping runs on two shared members, selected_ and waiting_:
 * SelectKey() moves the selection, OnBtnChangeKey() has Input capture the next press, and update()
 * polls for that press and writes it into the selected slot. Whatever ends the wait clears
 * waiting_, and the paths that give up before a press also call off the capture.
 */
#include "game/menus/OptionsPanel.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include <fmt/format.h>

#include "game/menus/KeyBindings.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/PlayerOptions.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(OptionsPanel)

void OptionsPanel::describe(Describe<OptionsPanel>& d) {
  d.field("panel", &OptionsPanel::panel)
      .field("musicText", &OptionsPanel::musicText)
      .field("effectsText", &OptionsPanel::effectsText)
      .field("sensitivityText", &OptionsPanel::sensitivityText)
      .field("invertText", &OptionsPanel::invertText)
      .field("windowText", &OptionsPanel::windowText)
      .field("bindingsText", &OptionsPanel::bindingsText)
      .field("bindingsText2", &OptionsPanel::bindingsText2)
      .field("keyText", &OptionsPanel::keyText)
      .state("selected", &OptionsPanel::selected_)
      .state("waiting", &OptionsPanel::waiting_)
      .method("OnBtnOptions", &OptionsPanel::OnBtnOptions)
      .method("OnBtnOptionsClose", &OptionsPanel::OnBtnOptionsClose)
      .method("ChangeMusicVolume", &OptionsPanel::ChangeMusicVolume)
      .method("SetMusicVolume", &OptionsPanel::SetMusicVolume)
      .method("ChangeEffectsVolume", &OptionsPanel::ChangeEffectsVolume)
      .method("ChangeMouseSensitivity", &OptionsPanel::ChangeMouseSensitivity)
      .method("ToggleInvertLook", &OptionsPanel::ToggleInvertLook)
      .method("ToggleFullscreen", &OptionsPanel::ToggleFullscreen)
      .method("NextWindowSize", &OptionsPanel::NextWindowSize)
      .method("SelectKey", &OptionsPanel::SelectKey)
      .method("OnBtnChangeKey", &OptionsPanel::OnBtnChangeKey)
      .method("OnBtnResetKeys", &OptionsPanel::OnBtnResetKeys);
}

namespace {

constexpr std::array<std::array<int, 2>, 4> kWindowSizes{{{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}}};

// Steps of a tenth land on round values, not 0.30000001.
float roundedTo100th(float v) { return std::round(v * 100.f) / 100.f; }

// A reference that yields no Text is skipped, so a panel can leave out any of its rows.
void setText(const Ref<Text>& text, std::string value) {
  if (Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

PlayerOptions& OptionsPanel::options() const { return world().service<PlayerOptions>(); }

void OptionsPanel::awake() { refresh(); }

void OptionsPanel::OnBtnOptions() {
  // Rebuilt before the panel shows, so an option changed elsewhere while it was closed does not
  // appear with its old value.
  refresh();
  if (GameObject* p = panel.get()) p->setActive(true);
}

void OptionsPanel::OnBtnOptionsClose() {
  // Without this a press after closing could still be taken as the new key; update() notices a
  // hidden panel by itself only when `panel` is set.
  stopWaiting();
  if (GameObject* p = panel.get()) p->setActive(false);
}

void OptionsPanel::ChangeMusicVolume(float delta) { SetMusicVolume(options().values().musicVolume + delta); }

void OptionsPanel::SetMusicVolume(float volume) {
  // Rounding after the step keeps repeated steps from drifting, but a step under half a hundredth
  // is lost: 0.5 + 0.004 becomes 50.4, then 50, and is stored as 0.5 again.
  options().setMusicVolume(roundedTo100th(volume));
  refresh();
}

void OptionsPanel::ChangeEffectsVolume(float delta) {
  options().setEffectsVolume(roundedTo100th(options().values().effectsVolume + delta));
  refresh();
}

void OptionsPanel::ChangeMouseSensitivity(float delta) {
  options().setMouseSensitivity(roundedTo100th(options().values().mouseSensitivity + delta));
  refresh();
}

void OptionsPanel::ToggleInvertLook() {
  options().setInvertLook(!options().values().invertLook);
  refresh();
}

void OptionsPanel::ToggleFullscreen() {
  options().setFullscreen(!options().values().fullscreen);
  refresh();
}

void OptionsPanel::NextWindowSize() {
  const OptionValues& v = options().values();
  // A size that is not in the table keeps next at 0 and so goes to 960 x 540. From 1280 x 720
  // (index 1) the next is index 2, 1600 x 900, and from the last, (3 + 1) % 4 wraps to 0.
  std::size_t next = 0;
  for (std::size_t i = 0; i < kWindowSizes.size(); ++i)
    if (kWindowSizes[i][0] == v.windowWidth && kWindowSizes[i][1] == v.windowHeight)
      next = (i + 1) % kWindowSizes.size();
  // In fullscreen the new size is passed on as well, though the window row goes on reading
  // "Fullscreen".
  options().setWindowSize(kWindowSizes[next][0], kWindowSizes[next][1]);
  refresh();
}

// Single keys of button actions: an axis's key pair or a stick is not one key to press.
std::vector<OptionsPanel::KeySlot> OptionsPanel::keySlots() const {
  std::vector<KeySlot> out;
  for (const ActionInfo& a : world().service<Input>().actions().list()) {
    if (a.kind != ActionKind::Button) continue;
    // The index counts within the action's whole binding list, not among the slots. With a stick
    // at 0 and a plain key at 1, the action gives the single slot {name, 1}, which update() and
    // refresh() use directly on a.bindings.
    for (std::size_t i = 0; i < a.bindings.size(); ++i)
      if (a.bindings[i].analog == Analog::None && a.bindings[i].negative == Key::None) out.push_back({a.name, i});
  }
  return out;
}

// A stored or stale selection (the table can shrink) still names a slot.
long long OptionsPanel::slotIndex(std::size_t count) const {
  const long long n = static_cast<long long>(count);
  // Adding n before the second modulo brings negatives into range: with 5 slots, -1 becomes 4 and
  // 7 becomes 2. The 0 for an empty table is not a usable index, so callers test for no slots
  // themselves.
  return n == 0 ? 0 : ((selected_ % n) + n) % n;
}

void OptionsPanel::SelectKey(float step) {
  const std::size_t n = keySlots().size();
  // The selection is fixed during a wait, because update() puts the captured key into whichever
  // slot is selected when it arrives.
  if (n == 0 || waiting_) return;
  // Wide, and the step clamped first: a designer's huge step must not overflow.
  const long long count = static_cast<long long>(n);
  // A step that is not finite counts as 0, and others round to the nearest whole slot. From slot 0
  // of 5, a step of -1 gives (0 - 1) % 5 + 5 = 4, the last slot.
  const long long by = std::isfinite(step) ? std::llround(std::clamp(step, -1e6f, 1e6f)) % count : 0;
  selected_ = static_cast<int>(((slotIndex(n) + by) % count + count) % count);
  refresh();
}

void OptionsPanel::OnBtnChangeKey() {
  // With no slot to fill, a capture would swallow a press for nothing.
  if (keySlots().empty()) return;
  waiting_ = true;
  world().service<Input>().captureNextPress(true);
  refresh();
}

void OptionsPanel::OnBtnResetKeys() {
  // Ends a wait first, so that a later press cannot overwrite one of the restored defaults.
  stopWaiting();
  options().resetBindings();
  refresh();
}

void OptionsPanel::stopWaiting() {
  // Not waiting means the panel holds no capture, so Input is left untouched.
  if (!waiting_) return;
  waiting_ = false;
  world().service<Input>().captureNextPress(false);
  refresh();
}

void OptionsPanel::onDisable() {
  // Unlike stopWaiting(), this looks the Input service up without requiring it and does not
  // refresh, since onDestroy() comes through here too. After a disable has cleared waiting_, the
  // call from onDestroy() does nothing.
  if (!waiting_) return;
  waiting_ = false;
  if (Input* input = world().findService<Input>()) input->captureNextPress(false);
}

void OptionsPanel::update() {
  if (!waiting_) return;
  GameObject* p = panel.get();
  // Covers a panel hidden by other means than its close button, such as a parent being switched
  // off.
  if (p && !p->activeInHierarchy()) return stopWaiting();
  Input& input = world().service<Input>();
  const std::optional<Key> key = input.takeCaptured();
  if (!key) {
    if (!input.capturing()) stopWaiting();  // someone else ended the capture
    return;
  }
  // Cleared for Escape too, which ends the wait and leaves the binding as it was.
  waiting_ = false;
  // Built afresh because the table may have changed since the wait began, hence the second test
  // for no slots.
  const std::vector<KeySlot> slots = keySlots();
  if (*key != Key::Escape && !slots.empty()) {
    const KeySlot& slot = slots[static_cast<std::size_t>(slotIndex(slots.size()))];
    // The result of find() can be used unchecked, as the slot's name was read from this same list
    // just above.
    const ActionInfo& a = input.actions().list()[static_cast<std::size_t>(input.actions().find(slot.action))];
    // The whole list is copied and one entry replaced, so the action's other bindings survive the
    // remap.
    std::vector<Binding> bindings = a.bindings;
    bindings[slot.index] = Binding::ofKey(*key);
    options().setBindings(slot.action, std::move(bindings));
  }
  refresh();
}

void OptionsPanel::refresh() {
  const OptionValues& v = options().values();
  // Rounded rather than cut off, so 0.756 shows as 76%, not 75%.
  setText(musicText, fmt::format("Music {}%", static_cast<int>(std::lround(v.musicVolume * 100.f))));
  setText(effectsText, fmt::format("Effects {}%", static_cast<int>(std::lround(v.effectsVolume * 100.f))));
  setText(sensitivityText, fmt::format("Mouse {:.1f}", v.mouseSensitivity));
  setText(invertText, v.invertLook ? "Invert look: on" : "Invert look: off");
  setText(windowText, v.fullscreen ? "Fullscreen" : fmt::format("Window {} x {}", v.windowWidth, v.windowHeight));
  const std::vector<ShownBinding> bindings = shownKeyBindings(world().service<Input>());
  // The first column takes the odd line: 7 bindings split into 4 and 3. Without a second column
  // the split is the full size and the second range is empty.
  const std::size_t split = bindingsText2.get() ? (bindings.size() + 1) / 2 : bindings.size();
  auto lines = [&](std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
      out += (out.empty() ? "" : "\n") + bindings[i].action + ": " + bindings[i].keys;
    return out;
  };
  setText(bindingsText, lines(0, split));
  setText(bindingsText2, lines(split, bindings.size()));
  const std::vector<KeySlot> slots = keySlots();
  if (slots.empty()) return setText(keyText, "");
  const KeySlot& slot = slots[static_cast<std::size_t>(slotIndex(slots.size()))];
  const ActionInfo& a = world().service<Input>().actions().list()[static_cast<std::size_t>(
      world().service<Input>().actions().find(slot.action))];
  // An action without a label is shown by its name.
  const std::string& label = a.label.empty() ? a.name : a.label;
  setText(keyText,
          waiting_ ? label + ": press a key (Esc cancels)" : label + ": " + bindingText(a.bindings[slot.index]));
}

}  // namespace sv::game
