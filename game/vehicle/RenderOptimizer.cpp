#include "game/vehicle/RenderOptimizer.hpp"

#include "game/animals/Enemy2.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(RenderOptimizer)

void RenderOptimizer::describe(Describe<RenderOptimizer>& d) { d.field("enemy", &RenderOptimizer::enemy); }

void RenderOptimizer::onBecameVisible() {
  if (Enemy2* e = enemy.get()) e->setEnabled(true);
}

void RenderOptimizer::onBecameInvisible() {
  if (Enemy2* e = enemy.get()) e->setEnabled(false);
}

}  // namespace sv::game
