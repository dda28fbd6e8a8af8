#include "game/menus/OptionsPanel.hpp"

#include <array>
#include <cmath>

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
      .method("OnBtnOptions", &OptionsPanel::OnBtnOptions)
      .method("OnBtnOptionsClose", &OptionsPanel::OnBtnOptionsClose)
      .method("ChangeMusicVolume", &OptionsPanel::ChangeMusicVolume)
      .method("SetMusicVolume", &OptionsPanel::SetMusicVolume)
      .method("ChangeEffectsVolume", &OptionsPanel::ChangeEffectsVolume)
      .method("ChangeMouseSensitivity", &OptionsPanel::ChangeMouseSensitivity)
      .method("ToggleInvertLook", &OptionsPanel::ToggleInvertLook)
      .method("ToggleFullscreen", &OptionsPanel::ToggleFullscreen)
      .method("NextWindowSize", &OptionsPanel::NextWindowSize);
}

namespace {

constexpr std::array<std::array<int, 2>, 4> kWindowSizes{{{960, 540}, {1280, 720}, {1600, 900}, {1920, 1080}}};

// Steps of a tenth land on round values, not 0.30000001.
float roundedTo100th(float v) { return std::round(v * 100.f) / 100.f; }

void setText(const Ref<Text>& text, std::string value) {
  if (Text* t = text.get()) t->text = std::move(value);
}

}  // namespace

PlayerOptions& OptionsPanel::options() const { return world().service<PlayerOptions>(); }

void OptionsPanel::awake() { refresh(); }

void OptionsPanel::OnBtnOptions() {
  refresh();
  if (GameObject* p = panel.get()) p->setActive(true);
}

void OptionsPanel::OnBtnOptionsClose() {
  if (GameObject* p = panel.get()) p->setActive(false);
}

void OptionsPanel::ChangeMusicVolume(float delta) { SetMusicVolume(options().values().musicVolume + delta); }

void OptionsPanel::SetMusicVolume(float volume) {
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
  std::size_t next = 0;
  for (std::size_t i = 0; i < kWindowSizes.size(); ++i)
    if (kWindowSizes[i][0] == v.windowWidth && kWindowSizes[i][1] == v.windowHeight)
      next = (i + 1) % kWindowSizes.size();
  options().setWindowSize(kWindowSizes[next][0], kWindowSizes[next][1]);
  refresh();
}

void OptionsPanel::refresh() {
  const OptionValues& v = options().values();
  setText(musicText, fmt::format("Music {}%", static_cast<int>(std::lround(v.musicVolume * 100.f))));
  setText(effectsText, fmt::format("Effects {}%", static_cast<int>(std::lround(v.effectsVolume * 100.f))));
  setText(sensitivityText, fmt::format("Mouse {:.1f}", v.mouseSensitivity));
  setText(invertText, v.invertLook ? "Invert look: on" : "Invert look: off");
  setText(windowText, v.fullscreen ? "Fullscreen" : fmt::format("Window {} x {}", v.windowWidth, v.windowHeight));
  const std::vector<ShownBinding> bindings = shownKeyBindings(world().service<Input>());
  const std::size_t split = bindingsText2.get() ? (bindings.size() + 1) / 2 : bindings.size();
  auto lines = [&](std::size_t from, std::size_t to) {
    std::string out;
    for (std::size_t i = from; i < to; ++i)
      out += (out.empty() ? "" : "\n") + bindings[i].action + ": " + bindings[i].keys;
    return out;
  };
  setText(bindingsText, lines(0, split));
  setText(bindingsText2, lines(split, bindings.size()));
}

}  // namespace sv::game
