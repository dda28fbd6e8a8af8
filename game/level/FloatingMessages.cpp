#include "game/level/FloatingMessages.hpp"

#include <algorithm>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(FloatingMessages)

void FloatingMessages::describe(Describe<FloatingMessages>& d) { d.field("speed", &FloatingMessages::speed); }

void FloatingMessages::start() { startCoroutine(Live()); }

Routine FloatingMessages::Live() {
  rect_ = &transform();
  text_ = gameObject().getComponent<Text>();
  // Every message starts at the layer's centre, wherever the template placed it, so quick
  // rewards rise on one vertical line.
  transform().setLocalPosition({0.f, 0.f, 0.f});
  co_await wait::seconds(delay);
  world().destroy(&gameObject());
}

void FloatingMessages::update() {
  const float dt = time().deltaTime;
  if (Transform* rect = rect_.get()) {
    Vec3 p = rect->localPosition();
    p.y += dt * speed;
    rect->setLocalPosition(p);
  }
  alpha -= dt;
  // The colour of the template is replaced: white, fading. alpha keeps falling after the
  // first second; the colour's opacity stays at 0 then.
  if (Text* text = text_.get()) text->color = Color{1.f, 1.f, 1.f, std::max(alpha, 0.f)};
}

}  // namespace sv::game
