#pragma once
// The logo splash: the own image fades in to opaque, holds, fades out after showLogoDelay
// seconds (scaled) and then loads nextLevelName. The fade runs on the time since the game
// started, so a first scene is opaque after 2/3 s and the fade-out is over in one frame.
#include <string>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/math/Color.hpp"

namespace sv {
class Image;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class ScreenFader : public Behaviour {
  SV_COMPONENT(ScreenFader, Behaviour)

 public:
  // Designer fields.
  float fadeSpeed = 1.5f;
  float showLogoDelay = 5.f;  // seconds of scaled time from creation to the fade-out
  std::string nextLevelName;  // empty: fade out and stay
  // Both ends are white; only the alpha differs (8-bit components in the fade).
  Color colorWhite{1.f, 1.f, 1.f, 0.f};
  Color colorBlack{1.f, 1.f, 1.f, 1.f};
  // State.
  Ref<Image> image;
  bool up = true;

  // Invoked by name after the delay: the fade-out begins.
  void ShowLogo() { up = false; }

  void awake() override;
  void update() override;

  static void describe(Describe<ScreenFader>& d);

 private:
  bool loading_ = false;
};

}  // namespace sv::game
