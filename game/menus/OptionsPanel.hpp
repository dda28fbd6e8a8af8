#pragma once
// The options panel of the menu and the pause menus: music and effects volume, mouse
// sensitivity, invert look, fullscreen or window and its size, and the key bindings shown.
// A key is remapped by picking one binding (the "<" and ">" of the keys row), Change, and the
// next key, mouse or pad button pressed; Escape cancels. Reset keys brings back the defaults.
// Changes go to the world's PlayerOptions at once (which applies and keeps them); the panel
// only shows them. Sits on an object that stays active; `panel` is what opens and closes.
#include <string>
#include <vector>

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
  Ref<Text> keyText;        // the binding picked for remapping, or the wait for its key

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
  // Picks the next (or, by a negative step, the previous) binding that a key can replace.
  void SelectKey(float step);
  // Waits for the key that replaces the picked binding.
  void OnBtnChangeKey();
  void OnBtnResetKeys();

  void awake() override;
  void update() override;
  // A panel that goes away while it waits (a scene load) must not leave the input taking the
  // next key.
  void onDisable() override;
  void onDestroy() override { onDisable(); }

  static void describe(Describe<OptionsPanel>& d);

 private:
  struct KeySlot {
    std::string action;
    std::size_t index = 0;
  };
  PlayerOptions& options() const;
  std::vector<KeySlot> keySlots() const;
  long long slotIndex(std::size_t count) const;
  void stopWaiting();
  void refresh();

  int selected_ = 0;  // into keySlots(), taken modulo its size
  bool waiting_ = false;
};

}  // namespace sv::game
