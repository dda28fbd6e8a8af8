#include "game/vehicle/RenderOptimizer.hpp"

#include "game/animals/Enemy2.hpp"
#include "platform/core/Register.hpp"
#include "platform/render/Renderer.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(RenderOptimizer)

void RenderOptimizer::describe(Describe<RenderOptimizer>& d) { d.field("enemy", &RenderOptimizer::enemy); }

void RenderOptimizer::start() {
  // Visibility events come only on changes, and a renderer starts unseen: without this an
  // animal out of every camera's view from the start would think for ever.
  const Renderer* r = getComponent<Renderer>();
  if (r && !r->isVisible())
    if (Enemy2* e = enemy.get()) e->setEnabled(false);
}

void RenderOptimizer::onBecameVisible() {
  if (Enemy2* e = enemy.get()) e->setEnabled(true);
}

void RenderOptimizer::onBecameInvisible() {
  if (Enemy2* e = enemy.get()) e->setEnabled(false);
}

}  // namespace sv::game
