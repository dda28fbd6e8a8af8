#pragma once
// Passes the player car's engine speed to the rev counter beside it at every fixed step
// (where the car's engine speed changes), so the needle shows the engine, not a constant.
#include "platform/core/Component.hpp"
#include "platform/vehicle/fwd.hpp"

namespace sv::game {

class Tachometr;

class TachometrFeed : public Behaviour {
  SV_COMPONENT(TachometrFeed, Behaviour)

 public:
  void start() override;
  void fixedUpdate() override;

  static void describe(Describe<TachometrFeed>&) {}

 private:
  Ref<Tachometr> gauge_;
  Ref<CarController> engine_;
};

}  // namespace sv::game
