/*
 * Keeps one flag per gate and ends the race when all are set. Each CheckpointTrigger reports its
 * id to SetCheckPointState, which accepts it only in order; the car's contact with the finish then
 * checks the flags and sends RaceOver to the GUI object found by InitGO.
 */
#include "game/missions/FinishTrigger.hpp"

#include <algorithm>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Collider.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(FinishTrigger)

void FinishTrigger::describe(Describe<FinishTrigger>& d) {
  d.field("checkpoint", &FinishTrigger::checkpoint)
      .state("guiController", &FinishTrigger::guiController)
      .method("SetCheckPointState", &FinishTrigger::SetCheckPointState)
      .method("InitGO", &FinishTrigger::InitGO);
}

void FinishTrigger::InitGO() {
  if (GameObject* gui = world().find("GUIController"))
    guiController = &gui->transform();
  else
    Log::warning("FinishTrigger: the scene object GUIController was not found. This is NO GOOD !");
}

void FinishTrigger::SetCheckPointState(int _id) {
  const int n = static_cast<int>(checkpoint.size());
  // With three gates driven as 0, 2, 1, gate 2 is ignored because gate 1 is still false, so it
  // must be driven again after gate 1. Negative ids and ids past the list match neither branch.
  if (_id == 0 && n > 0)
    checkpoint[0] = true;
  else if (_id > 0 && _id < n && checkpoint[static_cast<std::size_t>(_id - 1)])
    checkpoint[static_cast<std::size_t>(_id)] = true;
}

bool FinishTrigger::AllCheckPointsChecked() const {
  return std::all_of(checkpoint.begin(), checkpoint.end(), [](bool b) { return b; });
}

int FinishTrigger::passedCount() const {
  return static_cast<int>(std::count(checkpoint.begin(), checkpoint.end(), true));
}

void FinishTrigger::onTriggerEnter(Collider& other) {
  static const Name carCollider("CarCollider");
  static const Name raceOver("RaceOver");
  if (!other.gameObject().compareTag(carCollider) || !AllCheckPointsChecked()) return;
  // The flags stay set, so later contacts send RaceOver again; the receiver has to cope with
  // repeats, as MissionRules does with its done flag.
  if (Transform* gui = guiController.get()) world().sendMessage(gui->gameObject(), raceOver);
}

}  // namespace sv::game
