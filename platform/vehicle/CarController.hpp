#pragma once
// The driven car: a raycast vehicle on the car's rigid body. Each wheel is a suspension ray
// from its mount; the front wheels steer, the driven wheels push with the engine's force
// and every wheel brakes. The driver (the player's controls, a script, an AI) fills the
// intents throttleInput, steerInput, brakeInput and handBrake; the car reads them at each
// fixed step while control is enabled.
//
// Engine: startEngine() begins a start-up of `startUpTime` seconds of scaled time, after
// which the engine runs. Only a running engine drives the car; steering and brakes work
// whenever control is enabled. Without control the car takes no input and its hand brake
// holds it, as a parked car's does.
//
// Needs a Rigidbody on the same object (the chassis, made of the car's solid colliders) and
// wheel objects without colliders of their own.
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"

class btRaycastVehicle;

namespace sv {

template <class T>
class Describe;
class Rigidbody;

class CarController : public Behaviour {
  SV_COMPONENT(CarController, Behaviour)

 public:
  CarController();
  ~CarController() override;

  // ---- intents, read at each fixed step while control is enabled
  float throttleInput = 0.f;  // -1 (full reverse) .. 1 (full forward)
  float steerInput = 0.f;     // -1 (full left) .. 1 (full right)
  float brakeInput = 0.f;     // 0 .. 1
  bool handBrake = false;

  // ---- designer fields
  // Wheel objects, each placed where the wheel's centre is with the suspension at rest.
  std::vector<Ref<Transform>> frontWheels;  // steer
  std::vector<Ref<Transform>> rearWheels;
  bool frontWheelDrive = false;
  bool rearWheelDrive = true;
  float wheelRadius = 0.4f;             // metres
  float suspensionRestLength = 0.25f;   // metres
  float suspensionTravel = 0.2f;        // metres either way of rest
  float suspensionStiffness = 30.f;     // per unit of chassis mass
  float suspensionCompression = 4.4f;   // damping, per unit of chassis mass
  float suspensionRelaxation = 2.3f;
  float wheelFriction = 2.f;            // tyre grip (slip limit)
  float rollInfluence = 0.1f;           // 0: sideways grip never rolls the car; 1: fully
  float enginePower = 6000.f;           // newtons at the driven wheels, full throttle
  float reversePower = 3000.f;
  float brakeForce = 12000.f;           // newtons over all wheels at full brake
  float handBrakeForce = 8000.f;        // newtons over the rear wheels
  float rollingResistance = 300.f;      // newtons over all wheels while coasting
  float maxSteerAngle = 30.f;           // degrees at standstill
  float highSpeedSteerAngle = 10.f;     // degrees at topSpeed
  float steerSpeed = 120.f;             // degrees per second the front wheels turn
  float topSpeed = 140.f;               // km/h: the engine pushes no further
  float reverseTopSpeed = 30.f;         // km/h
  float idleRpm = 800.f;
  float maxRpm = 6500.f;
  int gears = 5;
  float startUpTime = 1.f;              // seconds of scaled time from start to running

  // ---- flags
  bool controlEnabled() const { return controlEnabled_; }
  // Clearing it also lets go of the intents' effect at once (the car coasts to the brake).
  void setControlEnabled(bool on) { controlEnabled_ = on; }
  bool engineRunning() const { return engineRunning_; }
  // Setting it runs the engine at once (ending a start-up); clearing it stops the engine
  // and cancels a start-up.
  void setEngineRunning(bool on);
  // Begins the engine's start-up, unless the engine runs or is already starting.
  void startEngine();
  bool engineStarting() const { return starting_; }

  // ---- readings
  // Revolutions per minute: 0 when stopped, rising to idle during start-up.
  float engineRpm() const { return rpm_; }
  // Metres per second along the car's forward direction (negative when reversing).
  float forwardSpeed() const;
  // Ground speed (across the car's up direction), km/h, never negative.
  float speedKmh() const;
  int currentGear() const { return gear_; }  // 1.., or -1 in reverse
  // Wheels touching the ground after the last step.
  int wheelsOnGround() const;
  bool isReady() const { return vehicle_ != nullptr; }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;
  void fixedUpdate() override;
  void lateUpdate() override;

  static void describe(Describe<CarController>& d);

 private:
  struct Parts;
  void StartEngine() { startEngine(); }
  void SetEngineRunning(bool on) { setEngineRunning(on); }
  void SetControlEnabled(bool on) { setControlEnabled(on); }
  bool build();
  void release();
  void removeFromPhysics();
  void drive(float dt);
  void updateRpm(float dt);

  bool controlEnabled_ = false;
  bool engineRunning_ = false;
  bool starting_ = false;
  float startLeft_ = 0.f;
  float rpm_ = 0.f;
  float steer_ = 0.f;  // degrees, as the wheels stand
  int gear_ = 1;
  Rigidbody* body_ = nullptr;
  std::unique_ptr<Parts> parts_;
  btRaycastVehicle* vehicle_ = nullptr;  // owned by parts_
};

}  // namespace sv
