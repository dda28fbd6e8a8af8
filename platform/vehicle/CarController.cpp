/*
 * Turns a driver's intents into engine force, brake impulse and steering for each wheel of a
 * Bullet raycast vehicle. The vehicle is built in the first fixed step that finds a chassis body;
 * from then on each fixed step counts down the start-up, sets the wheels and moves the rev
 * reading, and lateUpdate copies the simulated wheel poses onto the wheel objects. The vehicle is
 * registered with the physics world only while the component is enabled, and it has to leave that
 * world before it is freed.
 */
#include "platform/vehicle/CarController.hpp"

#include <algorithm>
#include <cmath>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/Rigidbody.hpp"

namespace sv {

SV_REGISTER_COMPONENT(CarController)

namespace {
btVector3 bt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 sv(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's own constructor takes w last, the engine's takes it first, so the parts are passed by
// name.
Quat sv(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
// Intents come from outside (scripts, devices): keep them in range and never NaN.
float sane(float v, float lo, float hi) { return std::isfinite(v) ? clamp(v, lo, hi) : 0.f; }
constexpr float kMsToKmh = 3.6f;
}  // namespace

// `world` is null whenever the vehicle is not registered, which is how the add and remove code
// avoids doing either twice. `wheels[i]` belongs to the vehicle's wheel i, and an index below
// `front` means a front wheel.
struct CarController::Parts {
  btRaycastVehicle::btVehicleTuning tuning;
  std::unique_ptr<btRaycastVehicle> vehicle;
  btDiscreteDynamicsWorld* world = nullptr;  // where the vehicle's action is, when added
  std::vector<Ref<Transform>> wheels;        // front ones first, in the vehicle's order
  int front = 0;
};

// Defined here because the unique_ptr needs the complete Parts type to destroy it, and the header
// only declares it.
CarController::CarController() = default;
CarController::~CarController() { release(); }

void CarController::describe(Describe<CarController>& d) {
  d.field("controlEnabled", &CarController::controlEnabled_)
      .field("engineRunning", &CarController::engineRunning_)
      .field("throttleInput", &CarController::throttleInput)
      .field("steerInput", &CarController::steerInput)
      .field("brakeInput", &CarController::brakeInput)
      .field("handBrake", &CarController::handBrake)
      .field("frontWheels", &CarController::frontWheels)
      .field("rearWheels", &CarController::rearWheels)
      .field("frontWheelDrive", &CarController::frontWheelDrive)
      .field("rearWheelDrive", &CarController::rearWheelDrive)
      .field("wheelRadius", &CarController::wheelRadius)
      .field("suspensionRestLength", &CarController::suspensionRestLength)
      .field("suspensionTravel", &CarController::suspensionTravel)
      .field("suspensionStiffness", &CarController::suspensionStiffness)
      .field("suspensionCompression", &CarController::suspensionCompression)
      .field("suspensionRelaxation", &CarController::suspensionRelaxation)
      .field("wheelFriction", &CarController::wheelFriction)
      .field("rollInfluence", &CarController::rollInfluence)
      .field("enginePower", &CarController::enginePower)
      .field("reversePower", &CarController::reversePower)
      .field("brakeForce", &CarController::brakeForce)
      .field("handBrakeForce", &CarController::handBrakeForce)
      .field("rollingResistance", &CarController::rollingResistance)
      .field("maxSteerAngle", &CarController::maxSteerAngle)
      .field("highSpeedSteerAngle", &CarController::highSpeedSteerAngle)
      .field("steerSpeed", &CarController::steerSpeed)
      .field("topSpeed", &CarController::topSpeed)
      .field("reverseTopSpeed", &CarController::reverseTopSpeed)
      .field("idleRpm", &CarController::idleRpm)
      .field("maxRpm", &CarController::maxRpm)
      .field("gears", &CarController::gears)
      .field("startUpTime", &CarController::startUpTime)
      .method("StartEngine", &CarController::StartEngine)
      .method("SetEngineRunning", &CarController::SetEngineRunning)
      .method("SetControlEnabled", &CarController::SetControlEnabled);
}

void CarController::setEngineRunning(bool on) {
  engineRunning_ = on;
  // startLeft_ may keep an old value: it is read only while starting_ is set, and startEngine
  // fills it afresh.
  starting_ = false;
}

void CarController::startEngine() {
  if (engineRunning_ || starting_) return;
  // Written as a negation so that NaN also lands here; a NaN countdown would never reach zero and
  // the engine would never start.
  if (!(startUpTime > 0.f)) {
    engineRunning_ = true;
    return;
  }
  starting_ = true;
  startLeft_ = startUpTime;
}

float CarController::forwardSpeed() const {
  if (!body_) return 0.f;
  return glm::dot(body_->velocity(), transform().forward());
}

float CarController::speedKmh() const {
  if (!body_) return 0.f;
  // Along the ground: the springs' bobbing is no speed.
  Vec3 v = body_->velocity();
  // Taking out the part along the car's up leaves the ground motion: a velocity of (0, 1, 10) on
  // level ground counts as 10 m/s, which is 36 km/h.
  Vec3 up = transform().up();
  return length(v - up * glm::dot(v, up)) * kMsToKmh;
}

int CarController::wheelsOnGround() const {
  if (!vehicle_) return 0;
  int n = 0;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i)
    if (vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact) ++n;
  return n;
}

void CarController::awake() { body_ = getComponent<Rigidbody>(); }

// Does nothing before the vehicle exists; build calls it again once it does. The vehicle is tested
// as well as parts_, since a failed build leaves an empty Parts behind.
void CarController::onEnable() {
  if (parts_ && parts_->vehicle && !parts_->world) {
    parts_->world = &Physics::of(world()).dynamicsWorld();
    parts_->world->addAction(parts_->vehicle.get());
  }
}

// The vehicle itself is kept, so enabling the car again registers the same one without a rebuild.
void CarController::onDisable() { removeFromPhysics(); }

void CarController::removeFromPhysics() {
  if (parts_ && parts_->world) {
    parts_->world->removeAction(parts_->vehicle.get());
    parts_->world = nullptr;
  }
}

void CarController::onDestroy() { release(); }

// Not through onDisable: the destructor calls this, where a virtual call would not reach an
// override.
void CarController::release() {
  // The physics world holds a plain pointer to the vehicle, so it must be removed there before
  // parts_ frees it. A second call, as when the destructor follows onDestroy, finds nothing left
  // to do.
  removeFromPhysics();
  vehicle_ = nullptr;
  parts_.reset();
}

// Returns false while there is no chassis, and fixedUpdate tries again at the next step. Wheel
// radius, suspension, grip and roll values are copied into the vehicle here, so changing those
// fields later has no effect on a built car; the engine, brake and steering fields are read at
// every step.
bool CarController::build() {
  if (!body_) body_ = getComponent<Rigidbody>();
  btRigidBody* chassis = body_ ? body_->bulletBody() : nullptr;
  if (!chassis) {
    if (!parts_) {
      Log::write(LogLevel::Error, "CarController", World::pathOf(gameObject()) + " has no Rigidbody: the car cannot drive");
      parts_ = std::make_unique<Parts>();  // so the message is written once
    }
    return false;
  }
  parts_ = std::make_unique<Parts>();
  Physics& physics = Physics::of(world());
  parts_->vehicle = std::make_unique<btRaycastVehicle>(parts_->tuning, chassis, &physics.vehicleRaycaster());
  btRaycastVehicle& v = *parts_->vehicle;
  v.setCoordinateSystem(0, 1, 2);  // x right, y up, z forward, as the engine's axes

  float radius = std::max(0.05f, wheelRadius);
  float rest = std::max(0.f, suspensionRestLength);
  float mass = body_->mass();
  auto addWheels = [&](const std::vector<Ref<Transform>>& list, bool front) {
    for (const Ref<Transform>& w : list) {
      Transform* t = w.get();
      // Skipped before either list grows, so an empty entry leaves no gap between the vehicle's
      // wheel indices and parts_->wheels.
      if (!t) continue;
      // The mount sits one rest length above the wheel's centre, in the chassis's frame.
      Vec3 local = transform().rotation().inverse() * (t->position() - transform().position());
      // A wheel centre at local height 0.4 with a rest length of 0.25 gives a mount at 0.65; the
      // spring at rest then puts the wheel back at 0.4.
      Vec3 mount = local + vec3::up * rest;
      btWheelInfo& info = v.addWheel(bt(mount), btVector3(0, -1, 0), btVector3(-1, 0, 0), rest, radius, parts_->tuning, front);
      info.m_suspensionStiffness = suspensionStiffness;
      info.m_wheelsDampingCompression = suspensionCompression;
      info.m_wheelsDampingRelaxation = suspensionRelaxation;
      info.m_frictionSlip = wheelFriction;
      info.m_rollInfluence = rollInfluence;
      // Bullet takes the travel in centimetres: 0.2 m becomes 20.
      info.m_maxSuspensionTravelCm = std::max(0.f, suspensionTravel) * 100.f;
      // Enough for the car's weight on one wheel, with room for bumps.
      info.m_maxSuspensionForce = mass * 9.81f * 4.f;
      parts_->wheels.push_back(w);
      if (front) ++parts_->front;
    }
  };
  // Front wheels must go in first: drive tells front from rear by index alone.
  addWheels(frontWheels, true);
  addWheels(rearWheels, false);
  if (v.getNumWheels() == 0)
    Log::write(LogLevel::Warning, "CarController", World::pathOf(gameObject()) + " has no wheels: it will not drive");
  vehicle_ = &v;
  // The component was enabled before there was a vehicle to register, so that step is made up for
  // here.
  if (isActiveAndEnabled()) onEnable();
  return true;
}

void CarController::fixedUpdate() {
  if (!vehicle_ && !build()) return;
  float dt = time().deltaTime;

  if (starting_) {
    // The countdown runs before drive, so the engine already pushes in the step that ends the
    // start-up.
    startLeft_ -= dt;
    if (startLeft_ <= 0.f) {
      starting_ = false;
      engineRunning_ = true;
    }
  }
  drive(dt);
  updateRpm(dt);
}

// Works out one push and one brake force for the whole car, then shares them among the wheels.
// Missing control counts as zero pedals and a pulled hand brake.
void CarController::drive(float dt) {
  btRaycastVehicle& v = *vehicle_;
  int wheels = v.getNumWheels();
  // Also keeps the divisions by the wheel count below from dividing by zero.
  if (wheels == 0) return;
  const bool control = controlEnabled_;
  float throttle = control ? sane(throttleInput, -1.f, 1.f) : 0.f;
  float steer = control ? sane(steerInput, -1.f, 1.f) : 0.f;
  float brake = control ? sane(brakeInput, 0.f, 1.f) : 0.f;
  bool hand = control ? handBrake : true;

  float speed = forwardSpeed();
  float kmh = std::fabs(speed) * kMsToKmh;
  float push = 0.f;
  float brakeN = brake * brakeForce;
  // Past walking pace, the pedal against the motion brakes instead of driving the other way.
  constexpr float kTurnaround = 1.f;
  // The push fades with the square of speed: full throttle at 70 km/h with a topSpeed of 140 gives
  // 6000 * (1 - 0.25) = 4500 N, and at 140 or above it gives none. Braking against the motion
  // needs no running engine.
  if (throttle > 0.f) {
    if (speed < -kTurnaround)
      brakeN = std::max(brakeN, throttle * brakeForce);
    else if (engineRunning_ && topSpeed > 0.f)
      push = throttle * enginePower * std::max(0.f, 1.f - (kmh / topSpeed) * (kmh / topSpeed));
  } else if (throttle < 0.f) {
    if (speed > kTurnaround)
      brakeN = std::max(brakeN, -throttle * brakeForce);
    else if (engineRunning_ && reverseTopSpeed > 0.f)
      push = throttle * reversePower * std::max(0.f, 1.f - (kmh / reverseTopSpeed) * (kmh / reverseTopSpeed));
  }
  // An infinite or NaN power field would otherwise reach Bullet as a wheel force and spoil the
  // body's motion.
  if (!std::isfinite(push)) push = 0.f;

  int front = parts_->front, rear = wheels - front;
  int driven = (frontWheelDrive ? front : 0) + (rearWheelDrive ? rear : 0);
  float perDriven = driven > 0 ? push / static_cast<float>(driven) : 0.f;
  // Bullet's brake is the most rolling impulse a wheel may take in one step.
  float rolling = push == 0.f && brakeN == 0.f ? rollingResistance : 0.f;
  // Force times step time gives the impulse: 12000 N over four wheels in a 0.02 s step is 60 N s
  // for each wheel.
  float brakeImpulse = std::max(0.f, brakeN + rolling) / static_cast<float>(wheels) * dt;
  float handImpulse = hand && rear > 0 ? std::max(0.f, handBrakeForce) / static_cast<float>(rear) * dt : 0.f;

  // The steering limit narrows with speed: with 30 degrees at standstill and 10 at a topSpeed of
  // 140, it is 20 at 70 km/h. The wheels then turn towards the wanted angle by at most 120 * 0.02
  // = 2.4 degrees a step.
  float limit = lerp(maxSteerAngle, highSpeedSteerAngle, topSpeed > 0.f ? kmh / topSpeed : 0.f);
  steer_ = moveTowards(steer_, steer * limit, std::max(0.f, steerSpeed) * dt);

  for (int i = 0; i < wheels; ++i) {
    bool isFront = i < front;
    bool isDriven = isFront ? frontWheelDrive : rearWheelDrive;
    float force = isDriven ? perDriven : 0.f;
    float b = brakeImpulse + (isFront ? 0.f : handImpulse);
    if (b > 0.f && force != 0.f && brake > 0.f) force = 0.f;  // the brake pedal wins over the engine
    // Bullet keeps these values until they are set again, so zeros are written too; otherwise a
    // released pedal would go on acting.
    v.applyEngineForce(force, i);
    v.setBrake(b, i);
    v.setSteeringValue(isFront ? steer_ * kDeg2Rad : 0.f, i);
  }
  // Bullet puts a resting body to sleep, and wheel forces alone do not wake it. Coasting and the
  // hand brake are left out so that a parked car can stay asleep.
  if (push != 0.f || brakeN != 0.f || steer != 0.f) body_->wakeUp();
}

// Derives the gear and revs from speed for display; drive uses neither, so changes here do not
// alter how the car moves.
void CarController::updateRpm(float dt) {
  float target = 0.f;
  float kmh = std::fabs(forwardSpeed()) * kMsToKmh;
  float span = maxRpm - idleRpm;
  if (starting_ && startUpTime > 0.f) {
    // Halfway through the start-up the target is half of idleRpm.
    target = idleRpm * clamp01(1.f - startLeft_ / startUpTime);
  } else if (engineRunning_) {
    if (forwardSpeed() < -0.5f) {
      gear_ = -1;
      target = idleRpm + span * clamp01(reverseTopSpeed > 0.f ? kmh / reverseTopSpeed : 0.f);
    } else {
      // Gears split topSpeed evenly. With 140 km/h and 5 gears each spans 28: at 70 km/h the car
      // is in gear 3, halfway through it, so the fraction is 0.65 and the target 800 + 5700 * 0.65
      // = 4505 rpm. Above topSpeed the top gear stays at full revs.
      int n = std::max(1, gears);
      float gearSpan = topSpeed > 0.f ? topSpeed / static_cast<float>(n) : 1.f;
      gear_ = std::clamp(static_cast<int>(kmh / gearSpan) + 1, 1, n);
      float inGear = clamp01((kmh - static_cast<float>(gear_ - 1) * gearSpan) / gearSpan);
      // After an up-shift the engine drops to a third of its range, not to idle.
      float fraction = gear_ == 1 ? inGear : 0.3f + 0.7f * inGear;
      target = idleRpm + span * fraction;
    }
    float throttle = controlEnabled_ ? std::fabs(sane(throttleInput, -1.f, 1.f)) : 0.f;
    // Lets the engine rev at standstill: full throttle asks for at least 800 + 5700 * 0.25 = 2225
    // rpm.
    target = std::max(target, idleRpm + span * 0.25f * throttle);
  } else {
    gear_ = 1;
  }
  target = clamp(target, 0.f, std::max(maxRpm, idleRpm));
  // At most 120 rpm per 0.02 s step, so a gear change or a stopped engine slides to its new value.
  rpm_ = moveTowards(rpm_, target, 6000.f * dt);
}

void CarController::lateUpdate() {
  if (!vehicle_) return;
  for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
    Transform* w = parts_->wheels[static_cast<std::size_t>(i)].get();
    // The vehicle still simulates a wheel whose object is gone; only the placing is skipped.
    if (!w) continue;
    // Placing a wheel also clears its contact flag, which the gauges and tests read until
    // the next step: keep it.
    btWheelInfo& info = vehicle_->getWheelInfo(i);
    bool contact = info.m_raycastInfo.m_isInContact;
    // With true, Bullet takes the chassis pose from the body's motion state, if it has one, which
    // keeps the wheels in line with the car as drawn between steps.
    vehicle_->updateWheelTransform(i, true);
    info.m_raycastInfo.m_isInContact = contact;
    const btTransform& t = info.m_worldTransform;
    w->setPositionAndRotation(sv(t.getOrigin()), sv(t.getRotation()));
  }
}

}  // namespace sv
