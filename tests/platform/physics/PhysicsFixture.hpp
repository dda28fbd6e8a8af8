#pragma once
// Shared set-up of the physics tests: a world without gravity unless asked, spheres and
// boxes with or without a rigid body, and a behaviour that counts its trigger calls.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/physics/SphereCollider.hpp"
#include "platform/physics/TerrainCollider.hpp"

namespace sv::test {

// Counts trigger calls and writes them to a shared journal as "self.enter other".
class TriggerProbe : public Behaviour {
  SV_COMPONENT(TriggerProbe, Behaviour)

 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  int enters = 0, stays = 0, exits = 0;
  std::vector<std::string> others;  // object names of the colliders entering, in order
  std::function<void(TriggerProbe&, Collider&)> onEnter;
  std::function<void(TriggerProbe&)> once;  // run by the next frame update

  void update() override {
    if (!once) return;
    auto f = std::move(once);
    once = nullptr;
    f(*this);
  }

  void onTriggerEnter(Collider& other) override {
    ++enters;
    others.push_back(other.gameObject().name());
    note("enter", other);
    if (onEnter) onEnter(*this, other);
  }
  void onTriggerStay(Collider& other) override {
    ++stays;
    note("stay", other);
  }
  void onTriggerExit(Collider& other) override {
    ++exits;
    note("exit", other);
  }

 private:
  void note(const char* what, Collider& other) {
    journal().push_back(gameObject().name() + "." + what + " " + other.gameObject().name());
  }
};

enum class BodyKind { None, Dynamic, Kinematic };

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TriggerProbe::journal().clear();
    physics.setGravity(Vec3(0.f));
  }

  // One fixed step per call (the world's fixed step is 0.02 s).
  void steps(int n) {
    for (int i = 0; i < n; ++i) world.step(0.02);
  }

  GameObject* sphere(const std::string& name, Vec3 at, float radius, BodyKind body = BodyKind::None,
                     bool trigger = false, Transform* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->transform().setPosition(at);
    addBody(*o, body);
    auto* c = o->addComponent<SphereCollider>();
    c->setRadius(radius);
    c->setIsTrigger(trigger);
    o->addComponent<TriggerProbe>();
    return o;
  }

  GameObject* box(const std::string& name, Vec3 at, Vec3 size, BodyKind body = BodyKind::None, bool trigger = false,
                  Transform* parent = nullptr) {
    GameObject* o = world.createObject(name, parent);
    o->transform().setPosition(at);
    addBody(*o, body);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    c->setIsTrigger(trigger);
    o->addComponent<TriggerProbe>();
    return o;
  }

  static Rigidbody* addBody(GameObject& o, BodyKind body) {
    if (body == BodyKind::None) return nullptr;
    auto* rb = o.addComponent<Rigidbody>();
    rb->setIsKinematic(body == BodyKind::Kinematic);
    return rb;
  }

  static TriggerProbe& probe(GameObject* o) { return *o->getComponent<TriggerProbe>(); }

  World world;
  Physics& physics = Physics::of(world);
};

}  // namespace sv::test
