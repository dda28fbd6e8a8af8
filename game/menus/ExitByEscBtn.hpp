#pragma once
// Leaves the scene for `levelName` when the Escape (back) key goes down.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class ExitByEscBtn : public Behaviour {
  SV_COMPONENT(ExitByEscBtn, Behaviour)

 public:
  std::string levelName = "ads";  // designer field

  void update() override;

  static void describe(Describe<ExitByEscBtn>& d);
};

}  // namespace sv::game
