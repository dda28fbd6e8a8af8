/*
 * Runs a ring of reusable puff objects. start() makes them all inactive, and being active is what
 * marks a puff as in the air. Each update() first ages, swells and lifts the active ones, then, if
 * the car is fast enough and the wait is over, places one at each rear wheel.
 */
#include "game/vehicle/WheelDust.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/Transform.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/vehicle/CarController.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(WheelDust)

void WheelDust::describe(Describe<WheelDust>& d) {
  d.field("material", &WheelDust::material)
      .field("minSpeed", &WheelDust::minSpeed)
      .field("interval", &WheelDust::interval)
      .field("puffLife", &WheelDust::puffLife)
      .field("startSize", &WheelDust::startSize)
      .field("endSize", &WheelDust::endSize)
      .field("poolSize", &WheelDust::poolSize);
}

int WheelDust::activePuffs() const {
  int n = 0;
  for (const Puff& p : puffs_)
    if (const GameObject* o = p.object.get(); o && o->activeSelf()) ++n;
  return n;
}

void WheelDust::start() {
  car_ = getComponent<CarController>();
  body_ = getComponent<Rigidbody>();
  // A negative size becomes 0, which leaves the pool empty and update() without puffs to place.
  const int n = std::clamp(poolSize, 0, 256);  // a designer's huge pool is not made
  puffs_.resize(static_cast<std::size_t>(n));
  for (Puff& p : puffs_) {
    // Created without a parent, so a puff stays where it was dropped while the car drives on; for
    // the same reason onDestroy() has to remove the puffs itself.
    GameObject* o = world().createObject(gameObject().name() + " dust");
    o->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Sphere);
    o->addComponent<MeshRenderer>()->setSharedMaterial(material);
    o->setActive(false);
    p.object = o;
  }
}

void WheelDust::onDestroy() {
  for (Puff& p : puffs_)
    if (GameObject* o = p.object.get()) world().destroy(o);
  puffs_.clear();
}

void WheelDust::update() {
  const float dt = world().time().deltaTime;
  // The floor keeps the division by life below away from zero.
  const float life = puffLife > 0.01f ? puffLife : 0.01f;
  for (Puff& p : puffs_) {
    GameObject* o = p.object.get();
    if (!o || !o->activeSelf()) continue;
    p.age += dt;
    if (p.age >= life) {
      o->setActive(false);
      continue;
    }
    const float t = p.age / life;
    // The square root makes a puff swell fast at first: at a quarter of its life it is already
    // halfway, 0.975 with the default sizes.
    const float size = startSize + (endSize - startSize) * std::sqrt(t);
    o->transform().setLocalScale(Vec3(size, size * 0.7f, size));
    Vec3 pos = o->transform().position();
    pos.y += dt * 0.6f;
    o->transform().setPosition(pos);
  }
  const CarController* car = car_.get();
  const Rigidbody* body = body_.get();
  // Comes after the ageing loop, so puffs in the air still finish when the car or its body is
  // gone. The empty test also keeps the modulo below from dividing by zero.
  if (!car || !body || puffs_.empty()) return;
  const float speed = glm::length(body->velocity());
  sinceLast_ += dt;
  // Faster, more dust: twice the rate at four times the threshold.
  const float every = interval * std::clamp(2.f * minSpeed / std::max(speed, 1e-3f), 0.5f, 2.f);
  // With the defaults the wait is 0.16 s just above 4 m/s, 0.08 s at 8 and 0.04 s from 16 up. The
  // timer also runs while the car is slow, so dust can start as soon as it passes the threshold.
  if (!(speed > minSpeed) || sinceLast_ < every) return;
  sinceLast_ = 0.f;
  for (const Ref<Transform>& w : car->rearWheels) {
    const Transform* wheel = w.get();
    if (!wheel) continue;
    // Slots are taken in turn, active or not: when the ring comes round to a puff still in the
    // air, that one is restarted at the wheel.
    Puff& p = puffs_[next_];
    next_ = (next_ + 1) % puffs_.size();
    GameObject* o = p.object.get();
    if (!o) continue;
    p.age = 0.f;
    // at the tyre's foot, a little behind it
    const Vec3 at = wheel->position() - transform().forward() * 0.4f - Vec3(0.f, 0.25f, 0.f);
    o->transform().setPosition(at);
    o->transform().setLocalScale(Vec3(startSize));
    o->setActive(true);
  }
}

}  // namespace sv::game
