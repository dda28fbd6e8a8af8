#include "game/menus/ScreenFader.hpp"

#include <algorithm>

#include "game/menus/SceneLoad.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(ScreenFader)

void ScreenFader::describe(Describe<ScreenFader>& d) {
  d.field("fadeSpeed", &ScreenFader::fadeSpeed)
      .field("showLogoDelay", &ScreenFader::showLogoDelay)
      .field("nextLevelName", &ScreenFader::nextLevelName)
      .field("colorWhite", &ScreenFader::colorWhite)
      .field("colorBlack", &ScreenFader::colorBlack)
      .state("image", &ScreenFader::image)
      .state("up", &ScreenFader::up)
      .method("ShowLogo", &ScreenFader::ShowLogo);
}

namespace {

// Per 8-bit component: a + (b - a) * t, truncated toward zero.
Color fade(Color from, Color to, float t) {
  const Color32 a = Color32::from(from), b = Color32::from(to);
  auto mix = [t](std::uint8_t x, std::uint8_t y) {
    const float v = static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t;
    return static_cast<float>(static_cast<int>(v)) / 255.f;
  };
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b), mix(a.a, b.a)};
}

}  // namespace

void ScreenFader::awake() {
  image = gameObject().getComponent<Image>();
  if (Image* img = image.get()) img->color = colorWhite;
  invoke("ShowLogo", showLogoDelay);
}

void ScreenFader::update() {
  Image* img = image.get();
  if (!img) return;
  const float t = std::clamp(fadeSpeed * static_cast<float>(time().time), 0.f, 1.f);
  if (up) {
    img->color = fade(img->color, colorBlack, t);
    return;
  }
  img->color = fade(img->color, colorWhite, t);
  // One load only: the fade stays transparent for the frame the load takes to apply, and
  // an unknown name must not write its line every frame.
  if (img->color.a <= 0.01f && !nextLevelName.empty() && !loading_) {
    loading_ = true;
    loadScene(world(), nextLevelName);
  }
}

}  // namespace sv::game
