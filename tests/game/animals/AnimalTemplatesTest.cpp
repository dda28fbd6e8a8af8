// The shipped animal templates, every kind: a shot sends the animal fleeing and its run clip
// takes over once the clip it was playing ends (a wandering clip that looped would never end
// and the animal would glide at run speed in its grazing pose).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/animals/Enemy2.hpp"
#include "game/vehicle/RenderOptimizer.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/render/Camera.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::game::test {
namespace {

constexpr const char* kKinds[] = {"rabbit",       "fox",     "wolf",       "stag",   "bear",    "elephant",
                                  "hippopotamus", "lion",    "rhinoceros", "zebra",  "gazelle", "hyena",
                                  "buffalo",      "giraffe", "cheetah",    "leopard"};

TEST(AnimalTemplates, EveryKindFleesFromAShotWithItsRunClipPlaying) {
  World world;
  world.random().setSeed(3);
  GameObject* ground = world.createObject("Ground");
  ground->transform().setPosition({500.f, -0.5f, 500.f});
  ground->addComponent<BoxCollider>()->setSize({1000.f, 1.f, 1000.f});
  // A camera over the herd, so that RenderOptimizer lets them all think.
  GameObject* eye = world.createObject("Eye");
  eye->transform().setPosition({500.f, 300.f, 500.f});
  eye->transform().setRotation(Quat::euler(90.f, 0.f, 0.f));
  Camera* cam = eye->addComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 200.f;
  cam->farClipPlane = 1000.f;

  auto& files = world.service<SceneFiles>();
  std::vector<Enemy2*> herd;
  for (std::size_t i = 0; i < std::size(kKinds); ++i) {
    std::string why;
    auto t = files.findTemplate(std::string("animal-") + kKinds[i], why);
    ASSERT_TRUE(t) << why;
    GameObject* o = world.instantiate(t, Vec3(420.f + 10.f * static_cast<float>(i), 0.5f, 500.f), Quat());
    ASSERT_NE(o, nullptr);
    Enemy2* e = o->getComponent<Enemy2>();
    ASSERT_NE(e, nullptr) << kKinds[i];
    EXPECT_NE(o->getComponentInChildren<RenderOptimizer>(), nullptr) << kKinds[i] << " has no RenderOptimizer";
    e->maxRange = 0;  // no player near: only the shot counts
    herd.push_back(e);
  }
  for (int f = 0; f < 30; ++f) world.step(0.1);
  for (Enemy2* e : herd) {
    EXPECT_TRUE(e->enabled()) << "seen from above, " << e->gameObject().name() << " thinks";
    e->Shoot();
  }
  // The longest wandering clip (grazing) lasts three seconds, then the run clip starts and
  // starts again at each end of its cycle (which can leave a frame between two cycles).
  for (int f = 0; f < 32; ++f) world.step(0.1);
  std::vector<int> running(herd.size(), 0), wandering(herd.size(), 0);
  for (int f = 0; f < 10; ++f) {
    world.step(0.1);
    for (std::size_t i = 0; i < herd.size(); ++i) {
      Animation* anim = herd[i]->Myself->gameObject().getComponent<Animation>();
      ASSERT_NE(anim, nullptr);
      running[i] += anim->isPlaying(herd[i]->runAnimName);
      for (const char* clip : {"idle", "graze", "walk"}) wandering[i] += anim->isPlaying(clip);
    }
  }
  for (std::size_t i = 0; i < herd.size(); ++i) {
    SCOPED_TRACE(herd[i]->gameObject().name());
    EXPECT_TRUE(herd[i]->isPanicking());
    EXPECT_EQ(herd[i]->currentAnimationName(), herd[i]->runAnimName);
    EXPECT_GE(running[i], 7) << "the run clip plays through the flight";
    EXPECT_EQ(wandering[i], 0) << "no wandering clip plays while fleeing";
  }
}

}  // namespace
}  // namespace sv::game::test
