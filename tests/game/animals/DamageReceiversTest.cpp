// The simple damage receivers: Status3 dies as a jointed ragdoll posed like the living
// model and hands the action camera over; Status2 plays its death clip and freezes.
#include <gtest/gtest.h>

#include "game/animals/Hit_Body.hpp"
#include "game/animals/Status2.hpp"
#include "game/animals/Status3.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CharacterJoint.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/weapons/ActionCamera.hpp"
#include "platform/weapons/Bullet.hpp"
#include "platform/weapons/RagdollMarker.hpp"

namespace sv::game {
namespace {

void frames(World& w, int n) {
  for (int i = 0; i < n; ++i) w.step(1.0 / 60.0);
}

// Hips (kinematic, so the test sees the joint hold) with a jointed Torso, and a part the
// living model does not have.
TemplateRef ragdoll() {
  return FunctionTemplate::make("Ragdoll", [](World& w, Transform* parent) {
    GameObject* root = w.createObject("Dummy", parent);
    GameObject* hips = w.createObject("Hips", &root->transform());
    auto* hipsBody = hips->addComponent<Rigidbody>();
    hipsBody->setIsKinematic(true);
    hips->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.3f, 0.3f));
    GameObject* torso = w.createObject("Torso", &hips->transform());
    torso->transform().setLocalPosition(Vec3(0.f, 2.f, 0.f));  // not where the living torso is
    torso->addComponent<Rigidbody>();
    torso->addComponent<BoxCollider>()->setSize(Vec3(0.4f, 0.5f, 0.3f));
    auto* joint = torso->addComponent<CharacterJoint>();
    joint->connectedBody = hipsBody;
    joint->anchor = Vec3(0.f, -0.3f, 0.f);
    GameObject* tail = w.createObject("Tail", &hips->transform());
    tail->transform().setLocalPosition(Vec3(0.f, 0.f, -1.f));
    root->addComponent<RagdollMarker>()->lookAtObject = torso;
    return root;
  });
}

struct Living {
  Status3* status;
  Transform* hips;
  Transform* torso;
};

Living living(World& w, std::vector<TemplateRef> bodies) {
  w.beginBuild();
  GameObject* root = w.createObject("Dummy");
  root->transform().setPositionAndRotation(Vec3(10.f, 0.f, 5.f), Quat::euler(0.f, 90.f, 0.f));
  GameObject* hips = w.createObject("Hips", &root->transform());
  hips->transform().setLocalPosition(Vec3(0.f, 1.f, 0.f));
  hips->transform().setLocalRotation(Quat::euler(0.f, 0.f, 15.f));
  GameObject* torso = w.createObject("Torso", &hips->transform());
  torso->transform().setLocalPosition(Vec3(0.f, 0.6f, 0.1f));
  torso->transform().setLocalRotation(Quat::euler(20.f, 0.f, 0.f));
  auto* s = root->addComponent<Status3>();
  s->deadbody = std::move(bodies);
  w.endBuild();
  return {s, &hips->transform(), &torso->transform()};
}

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Status3, DiesAsAJointedRagdollInTheLivingPose) {
  World w;
  Living l = living(w, {ragdoll()});
  const Vec3 hipsAt = l.hips->position(), torsoAt = l.torso->position();
  const Quat torsoRot = l.torso->rotation();
  l.status->ApplyDamage(60, Vec3(0.f));
  EXPECT_EQ(l.status->hp, 40);
  EXPECT_FALSE(l.status->deadBody.get());
  l.status->ApplyDamage(60, Vec3(0.f, 0.f, 5.f));
  GameObject* body = l.status->deadBody.get();
  ASSERT_NE(body, nullptr);
  Transform* hips = body->transform().find("Hips");
  Transform* torso = body->transform().find("Hips/Torso");
  ASSERT_TRUE(hips && torso);
  expectNear(hips->position(), hipsAt);
  expectNear(torso->position(), torsoAt);
  EXPECT_LT(Quat::angle(torso->rotation(), torsoRot), 0.05f);
  // The part without a namesake keeps the template's place below its parent.
  expectNear(body->transform().find("Hips/Tail")->localPosition(), Vec3(0.f, 0.f, -1.f));

  frames(w, 1);
  EXPECT_EQ(w.find("Dummy"), body) << "the living object is gone, the body stays";
  CharacterJoint* joint = torso->gameObject().getComponent<CharacterJoint>();
  EXPECT_TRUE(joint->jointed());
  // A dynamic torso held by the joint to fixed hips: a second of gravity moves it little;
  // free, it would have fallen about five metres.
  const Vec3 anchorAt = torso->transformPoint(joint->anchor);
  frames(w, 60);
  EXPECT_LT(distance(torso->transformPoint(joint->anchor), anchorAt), 0.1f);
  EXPECT_GT(torso->position().y, torsoAt.y - 1.5f);

  // Torn down with the body, the joint leaves no constraint behind for the next step.
  w.destroy(body);
  frames(w, 3);
}

TEST(Status3, WithoutAUsableDeadBodyTheLivingObjectStaysAndFurtherDamageChangesNothing) {
  struct Case {
    std::vector<TemplateRef> bodies;
    int index;  // -2: the random form
  };
  const Case cases[] = {{{}, -2}, {{ragdoll()}, 1}, {{ragdoll()}, -1}};
  for (const Case& c : cases) {
    World w;
    Living l = living(w, c.bodies);
    if (c.index == -2)
      l.status->ApplyDamage(150, Vec3(0.f));
    else
      l.status->ApplyDamage(150, Vec3(0.f), c.index);
    l.status->ApplyDamage(10, Vec3(0.f), 0);
    frames(w, 2);
    EXPECT_EQ(l.status->hp, 0);
    EXPECT_FALSE(l.status->deadBody.get());
    EXPECT_NE(w.find("Dummy"), nullptr);
  }
}

TEST(Status3, TheActionCameraFollowsTheDeadBodyAfterTheKillingShot) {
  World w;
  Living l = living(w, {ragdoll()});
  w.beginBuild();
  GameObject* camObject = w.createObject("ActionCamera");
  auto* cam = camObject->addComponent<ActionCamera>();
  // The living model's torso takes bullets on a static collider.
  l.torso->gameObject().addComponent<BoxCollider>()->setSize(Vec3(0.6f));
  auto* zone = l.torso->gameObject().addComponent<Hit_Body>();
  zone->root = &l.status->gameObject();
  zone->marksHit = true;  // a telling hit: only those start the action camera
  w.endBuild();
  frames(w, 2);
  l.status->hp = 10;
  GameObject* shot = w.createObject("Bullet");
  shot->transform().setPosition(l.torso->position() - Vec3(5.f, 0.f, 0.f));
  shot->transform().setRotation(Quat::lookRotation(vec3::right));
  auto* bullet = shot->addComponent<Bullet>();
  bullet->actionCamera = true;
  ASSERT_TRUE(bullet->fire());
  frames(w, 1);
  GameObject* body = l.status ? w.find("Dummy") : nullptr;
  ASSERT_NE(body, nullptr);
  ASSERT_NE(body->getComponent<RagdollMarker>(), nullptr);
  EXPECT_TRUE(cam->playing());
  EXPECT_EQ(cam->lookAtTarget.get(), &body->transform().find("Hips/Torso")->gameObject());
}

TEST(Status2, DeathPlaysTheClipAndFreezesTheBodyOnce) {
  World w;
  w.beginBuild();
  GameObject* target = w.createObject("Target");
  auto* body = target->addComponent<Rigidbody>();
  target->addComponent<BoxCollider>();
  GameObject* model = w.createObject("Model", &target->transform());
  auto* animation = model->addComponent<Animation>();
  for (const char* clip : {"stand", "death"}) animation->addClip(AnimationClip(clip, 1.f));
  auto* s = target->addComponent<Status2>();
  s->Myself = &model->transform();
  w.endBuild();
  frames(w, 1);
  s->ApplyDamage(99, Vec3(0.f));
  EXPECT_FALSE(body->isKinematic());
  EXPECT_FALSE(animation->isPlaying("death"));
  s->ApplyDamage(1, Vec3(0.f));
  EXPECT_TRUE(body->isKinematic());
  EXPECT_TRUE(animation->isPlaying("death"));
  animation->stop();
  body->setIsKinematic(false);
  s->ApplyDamage(50, Vec3(0.f));
  EXPECT_EQ(s->hp, 0);
  EXPECT_FALSE(animation->isPlaying("death")) << "damage after death changes nothing";
  EXPECT_FALSE(body->isKinematic());
}

}  // namespace
}  // namespace sv::game
