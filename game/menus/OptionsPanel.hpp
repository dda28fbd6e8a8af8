#pragma once
// The options panel of the menu and the pause menus: music and effects volume, mouse
// sensitivity, invert look, fullscreen or window and its size, and the key bindings shown.
// Changes go to the world's PlayerOptions at once (which applies and keeps them); the panel
// only shows them. Sits on an object that stays active; `panel` is what opens and closes.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Text;
class PlayerOptions;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class OptionsPanel : public Behaviour {
  SV_COMPONENT(OptionsPanel, Behaviour)

 public:
  // Designer fields.
  Ref<GameObject> panel;
  Ref<Text> musicText;
  Ref<Text> effectsText;
  Ref<Text> sensitivityText;
  Ref<Text> invertText;
  Ref<Text> windowText;
  Ref<Text> bindingsText;
  Ref<Text> bindingsText2;  // when set, the second half of the bindings (a second column)

  void OnBtnOptions();
  void OnBtnOptionsClose();
  // By a signed step (a "-" and a "+" button), or to a value.
  void ChangeMusicVolume(float delta);
  void SetMusicVolume(float volume);
  void ChangeEffectsVolume(float delta);
  void ChangeMouseSensitivity(float delta);
  void ToggleInvertLook();
  void ToggleFullscreen();
  // The next of the offered window sizes.
  void NextWindowSize();

  void awake() override;

  static void describe(Describe<OptionsPanel>& d);

 private:
  PlayerOptions& options() const;
  void refresh();
};

}  // namespace sv::game
