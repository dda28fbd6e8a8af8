/*
 * Passes a car's contact with one gate on to the finish line. InitGO looks up the Finish object at
 * start and keeps a reference to it. onTriggerEnter then filters contacts by tag and hands this
 * gate's id to FinishTrigger, which alone decides whether the gate counts.
 */
#include "game/missions/CheckpointTrigger.hpp"

#include "game/missions/FinishTrigger.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CheckpointTrigger)

void CheckpointTrigger::describe(Describe<CheckpointTrigger>& d) {
  d.field("id", &CheckpointTrigger::id)
      .state("finishT", &CheckpointTrigger::finishT)
      .method("InitGO", &CheckpointTrigger::InitGO);
}

void CheckpointTrigger::InitGO() {
  if (GameObject* finish = world().find("Finish"))
    finishT = &finish->transform();
  else
    Log::warning("CheckpointTrigger: the scene object Finish was not found. This is NO GOOD !");
}

void CheckpointTrigger::onTriggerEnter(Collider& other) {
  static const Name carCollider("CarCollider");
  if (!other.gameObject().compareTag(carCollider)) return;
  Transform* finish = finishT.get();
  if (!finish) return;
  // Another collider of the same car reporting this gate changes nothing: a gate already counted
  // is just set again.
  if (FinishTrigger* f = finish->gameObject().getComponent<FinishTrigger>()) f->SetCheckPointState(id);
}

}  // namespace sv::game
