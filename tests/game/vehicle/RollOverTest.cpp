// Roll-over detection on the roof volume, and the deformable meshes handed on by message.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "game/vehicle/DamageParts.hpp"
#include "game/vehicle/Perevorot.hpp"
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
  void SetDeformMeshes(GameObject* mesh) { calls.push_back("mesh " + (mesh ? mesh->name() : std::string("none"))); }
  void SetDeformation() { calls.push_back("apply"); }
  void ResetDeformMeshes() { calls.push_back("reset"); }
  static void describe(Describe<DeformProbe>& d) {
    d.method("SetDeformMeshesLength", &DeformProbe::SetDeformMeshesLength)
        .method("SetDeformMeshes", &DeformProbe::SetDeformMeshes)
        .method("SetDeformation", &DeformProbe::SetDeformation)
        .method("ResetDeformMeshes", &DeformProbe::ResetDeformMeshes);
  }
};
SV_REGISTER_COMPONENT(DeformProbe)

namespace {

const char* const kOnRoof = "Perevorot: the car is on its roof; the level has no reset-car button to show";
const char* const kOnWheels = "Perevorot: the car is back on its wheels";

class RollOver : public ::testing::Test {
 protected:
  RollOver()
      : level([this](CarLevel& l) {
          roof = l.world.createObject("Roof", &l.car->transform())->addComponent<Perevorot>();
          GameObject* ground = l.world.createObject("Ground");
          ground->setTag("Terrain");
          terrain = ground->addComponent<BoxCollider>();
          rock = l.world.createObject("Rock")->addComponent<BoxCollider>();
        }) {
    Perevorot::resetForTests();
    level.frame();
  }
  ~RollOver() override { Perevorot::resetForTests(); }
  void driving(bool in) { level.controller->playerInCar = in; }

  Perevorot* roof = nullptr;
  Collider* terrain = nullptr;
  Collider* rock = nullptr;
  CarLevel level;
};

TEST_F(RollOver, OnTheRoofWithThePlayerInsideAndBackOnTheWheels) {
  driving(true);
  roof->onTriggerEnter(*terrain);
  EXPECT_TRUE(Perevorot::triggered());
  roof->onTriggerStay(*terrain);
  EXPECT_EQ(level.log.count(kOnRoof), 1u);
  roof->onTriggerExit(*terrain);
  EXPECT_FALSE(Perevorot::triggered());
  EXPECT_EQ(level.log.count(kOnWheels), 1u);
}

TEST_F(RollOver, OnFootTheFlagFollowsButTheButtonsWaitForTheNextContact) {
  driving(false);
  roof->onTriggerEnter(*terrain);
  EXPECT_TRUE(Perevorot::triggered());
  driving(true);  // the player gets in while the car lies on its roof
  roof->onTriggerStay(*terrain);
  EXPECT_EQ(level.log.count(kOnRoof), 0u);
  roof->onTriggerExit(*terrain);
  roof->onTriggerEnter(*terrain);
  EXPECT_EQ(level.log.count(kOnWheels), 1u);
  EXPECT_EQ(level.log.count(kOnRoof), 1u);
}

TEST_F(RollOver, OnlyTheTerrainCountsAndTheFlagOutlivesTheLevel) {
  driving(true);
  roof->onTriggerEnter(*rock);
  EXPECT_FALSE(Perevorot::triggered());
  roof->onTriggerEnter(*terrain);
  roof->onTriggerExit(*rock);
  EXPECT_TRUE(Perevorot::triggered());
  level.world.destroyImmediate(&roof->gameObject());
  EXPECT_TRUE(Perevorot::triggered());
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
  parts->SetDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"length 0", "apply"}));

  probe->calls.clear();
  parts->AddDamagePart(door);
  parts->AddDamagePart(gone);
  parts->AddDamagePart(hood);
  level.world.destroyImmediate(&gone->gameObject());
  parts->SetDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"length 3", "mesh Door", "mesh none", "mesh Hood", "apply"}));

  probe->calls.clear();
  parts->SetNoDamageParts();
  EXPECT_EQ(probe->calls, (std::vector<std::string>{"reset", "apply"}));
}

}  // namespace
}  // namespace sv::game::test
