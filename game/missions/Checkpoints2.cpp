/*
 * Counts cube pickups over both laps in one running number that is never reset, and derives the
 * prize, the lap change and the end from it. awake finds the controller, start gathers the
 * children as cubes, and CheckpointTriggered pays first and then tests the count. With 14 cubes,
 * the 14th pickup schedules SecondLap and the 28th reports the end.
 */
#include "game/missions/Checkpoints2.hpp"

#include "game/level/GameController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Checkpoints2)

void Checkpoints2::describe(Describe<Checkpoints2>& d) {
  d.state("checkpoints", &Checkpoints2::checkpoints)
      .state("main", &Checkpoints2::main)
      .state("gameCtrl", &Checkpoints2::gameCtrl)
      .state("checkpointsCount", &Checkpoints2::checkpointsCount)
      .state("currentCheckpointNum", &Checkpoints2::currentCheckpointNum)
      .method("CheckpointTriggered", &Checkpoints2::CheckpointTriggered)
      .method("SecondLap", &Checkpoints2::SecondLap);
}

int Checkpoints2::prizeFor(int pickup) {
  // The table was written for runs of up to fourteen cubes; a longer run keeps paying the
  // top prize rather than reading past the table.
  if (pickup < 0) pickup = 0;
  // prizeFor(13) pays 2750 and prizeFor(27) pays 10000; prizeFor(40) is held at index 27 and pays
  // 10000 as well.
  if (pickup >= static_cast<int>(kPrizeMoney.size())) pickup = static_cast<int>(kPrizeMoney.size()) - 1;
  return kPrizeMoney[static_cast<std::size_t>(pickup)];
}

void Checkpoints2::awake() {
  if (GameObject* m = world().findWithTag("MAIN")) {
    main = m;
    gameCtrl = m->getComponent<GameController>();
  }
  if (!gameCtrl.get()) Log::warning("Checkpoints2: no GameController on an object tagged MAIN, the cubes pay nothing");
}

void Checkpoints2::start() {
  checkpoints.clear();
  for (Transform* child : transform().children()) checkpoints.emplace_back(child);
  checkpointsCount = static_cast<int>(checkpoints.size());
}

void Checkpoints2::CheckpointTriggered() {
  // The prize goes by the count before this pickup, as the table starts at 0; the lap tests below
  // need the count after it.
  const int n = currentCheckpointNum;
  ++currentCheckpointNum;
  GameController* gc = gameCtrl.get();
  if (gc) gc->PlayerReward(prizeFor(n));
  if (currentCheckpointNum == checkpointsCount)
    invoke("SecondLap", 2.5);
  else if (currentCheckpointNum == 2 * checkpointsCount && gc)
    gc->PlayerTakeAllCheckpoints();
}

void Checkpoints2::SecondLap() {
  for (const Ref<Transform>& cube : checkpoints)
    if (Transform* t = cube.get()) t->gameObject().setActive(true);
}

}  // namespace sv::game
