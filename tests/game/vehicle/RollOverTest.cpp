// Roll-over detection on the roof volume, and the deformable meshes handed on by message.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/level/GUIController2.hpp"
#include "game/level/GameController.hpp"
#include "game/vehicle/DamageParts.hpp"
#include "game/vehicle/Perevorot.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/MeshFilter.hpp"
#include "tests/game/vehicle/CarLevel.hpp"

namespace sv::game::test {

// Records the deformation messages in the order they arrive.
class DeformProbe : public Behaviour {
  SV_COMPONENT(DeformProbe, Behaviour)
 public:
  std::vector<std::string> calls;
  void SetDeformMeshesLength(int n) { calls.push_back("length " + std::to_string(n)); }
  // A null mesh is recorded as "none" and not skipped, so that a destroyed part still shows its
  // place in the order.
  void SetDeformMeshes(GameObject* mesh) { calls.push_back("mesh " + (mesh ? mesh->name() : std::string("none"))); }
  void SetDeformation() { calls.push_back("apply"); }
  void ResetDeformMeshes() { calls.push_back("reset"); }
  // The messages arrive by name, so the strings must match those the sender uses; a method left
  // out here would not show up in calls.
  static void describe(Describe<DeformProbe>& d) {
    d.method("SetDeformMeshesLength", &DeformProbe::SetDeformMeshesLength)
        .method("SetDeformMeshes", &DeformProbe::SetDeformMeshes)
        .method("SetDeformation", &DeformProbe::SetDeformation)
        .method("ResetDeformMeshes", &DeformProbe::ResetDeformMeshes);
  }
};
SV_REGISTER_COMPONENT(DeformProbe)

namespace {

// A driving level's controller and HUD on "MAIN", a car with a roof volume, and the ground.
class RollOver : public ::testing::Test {
 protected:
  // Objects are created and the HUD buttons linked between beginBuild and endBuild, then one step
  // runs so that the components are live before a test calls a trigger handler directly.
  RollOver() {
    world.beginBuild();
    GameObject* main = world.createObject("MAIN");
    main->setTag("MAIN");
    gui = main->addComponent<GUIController2>();
    controller = main->addComponent<GameController>();
    enterExit = world.createObject("EnterExit");
    reset = world.createObject("ResetCar");
    // The reset button starts hidden and EnterExit shown, the state that enterExitShown expects
    // before any contact.
    reset->setActive(false);
    gui->enterExitBtn = enterExit;
    gui->resetCarBtn = reset;
    roof = roofOf(world.createObject("Car"));
    GameObject* ground = world.createObject("Ground");
    ground->setTag("Terrain");
    terrain = ground->addComponent<BoxCollider>();
    rock = world.createObject("Rock")->addComponent<BoxCollider>();
    world.endBuild();
    world.step(0.1);
  }
  // Gives a car its own roof volume as a child object. Callers use it between beginBuild and
  // endBuild, and a second call gives a second, separate detector.
  Perevorot* roofOf(GameObject* car) {
    return world.createObject("Roof", &car->transform())->addComponent<Perevorot>();
  }
  void driving(bool in) { controller->playerInCar = in; }
  // Both buttons are tested together, so a state with both shown or both hidden satisfies neither
  // this nor enterExitShown.
  bool resetShown() const { return reset->activeSelf() && !enterExit->activeSelf(); }
  bool enterExitShown() const { return !reset->activeSelf() && enterExit->activeSelf(); }

  // Declared before the world, so it is destroyed after it and still captures what the world logs
  // while being torn down.
  LogCapture log;
  World world;
  GameController* controller = nullptr;
  GUIController2* gui = nullptr;
  GameObject* enterExit = nullptr;
  GameObject* reset = nullptr;
  Perevorot* roof = nullptr;
  Collider* terrain = nullptr;
  Collider* rock = nullptr;
};

TEST_F(RollOver, OnTheRoofWithThePlayerInsideTheResetButtonReplacesEnterExitAndBack) {
  driving(true);
  roof->onTriggerEnter(*terrain);
  EXPECT_TRUE(roof->triggered());
  EXPECT_TRUE(resetShown());
  // A contact that lasts must leave the swapped buttons as they are.
  roof->onTriggerStay(*terrain);
  EXPECT_TRUE(resetShown());
  roof->onTriggerExit(*terrain);
  EXPECT_FALSE(roof->triggered());
  EXPECT_TRUE(enterExitShown());
}

TEST_F(RollOver, OnFootTheFlagFollowsButTheButtonsWaitForTheNextContact) {
  driving(false);
  roof->onTriggerEnter(*terrain);
  EXPECT_TRUE(roof->triggered());
  EXPECT_TRUE(enterExitShown());
  driving(true);  // the player gets in while the car lies on its roof
  // Staying in contact does not look at the player again. Only leaving the ground and touching it
  // anew swaps the buttons.
  roof->onTriggerStay(*terrain);
  EXPECT_TRUE(enterExitShown());
  roof->onTriggerExit(*terrain);
  roof->onTriggerEnter(*terrain);
  EXPECT_TRUE(resetShown());
}

TEST_F(RollOver, OnlyTheTerrainCountsAndEachCarKeepsItsOwnFlag) {
  driving(true);
  roof->onTriggerEnter(*rock);
  EXPECT_FALSE(roof->triggered());
  roof->onTriggerEnter(*terrain);
  // The rock leaving must not clear a flag that the terrain set, as the car is still on its roof.
  roof->onTriggerExit(*rock);
  EXPECT_TRUE(roof->triggered());
  // A car left on its roof says nothing about another car, here or in the next level.
  world.beginBuild();
  // The first car's flag is still set at this point, so a flag shared between cars would show up
  // as true here.
  Perevorot* other = roofOf(world.createObject("OtherCar"));
  world.endBuild();
  EXPECT_FALSE(other->triggered());
  // The scene builds nothing, so the test adds its own MAIN and car after the load. The fixture's
  // pointers belong to the first level and are not used past this point.
  world.scenes().add("next", [](World&) {});
  world.scenes().load("next");
  world.step(0.1);
  world.beginBuild();
  GameObject* main = world.createObject("MAIN");
  main->setTag("MAIN");
  main->addComponent<GameController>();
  Perevorot* next = roofOf(world.createObject("Car"));
  world.endBuild();
  EXPECT_FALSE(next->triggered());
}

TEST(DamageParts, HandsTheListOnInOrderOrUndoesIt) {
  DeformProbe* probe = nullptr;
  DamageParts* parts = nullptr;
  MeshFilter *door = nullptr, *hood = nullptr, *gone = nullptr;
  CarLevel level([&](CarLevel& l) {
    probe = l.car->addComponent<DeformProbe>();
    parts = l.car->addComponent<DamageParts>();
    door = l.world.createObject("Door", &l.car->transform())->addComponent<MeshFilter>();
    hood = l.world.createObject("Hood", &l.car->transform())->addComponent<MeshFilter>();
    gone = l.world.createObject("Bumper", &l.car->transform())->addComponent<MeshFilter>();
  });
  // An empty list still sends its length and the apply message, so the receiver learns that there
  // are no parts.
  parts->SetDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"length 0", "apply"}));

  probe->calls.clear();
  parts->AddDamagePart(door);
  parts->AddDamagePart(gone);
  parts->AddDamagePart(hood);
  // Destroyed after being added, the bumper keeps its slot: the length stays 3 and a null goes out
  // between the door and the hood.
  level.world.destroyImmediate(&gone->gameObject());
  parts->SetDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"length 3", "mesh Door", "mesh none", "mesh Hood", "apply"}));

  probe->calls.clear();
  // The list still holds its three entries, yet none is sent; undoing takes only a reset followed
  // by an apply.
  parts->SetNoDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"reset", "apply"}));
}

}  // namespace
}  // namespace sv::game::test
