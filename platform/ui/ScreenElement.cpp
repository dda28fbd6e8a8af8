/*
 * Lists the element with its world's Ui from awake to onDestroy, and turns its position into
 * pixels: (0.5, 0.5) is the screen's centre.
 */
#include "platform/ui/ScreenElement.hpp"

#include "platform/core/Register.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Ui.hpp"

namespace sv {

SV_REGISTER_COMPONENT(ScreenElement)

void ScreenElement::awake() { Ui::of(world()).add(*this); }
void ScreenElement::onDestroy() { Ui::of(world()).remove(*this); }

Vec2 ScreenElement::screenPoint() const {
  Vec3 p = transform().position();
  return Vec2(p.x, p.y) * Screen::of(world()).size();
}

}  // namespace sv
