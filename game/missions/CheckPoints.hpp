#pragma once
// The parent of a course's gates: enabling it brings back every gate that still exists
// (active, and seen again where it has a mesh renderer).
#include "platform/core/Component.hpp"

namespace sv::game {

class CheckPoints : public Behaviour {
  SV_COMPONENT(CheckPoints, Behaviour)

 public:
  void onEnable() override;
};

}  // namespace sv::game
