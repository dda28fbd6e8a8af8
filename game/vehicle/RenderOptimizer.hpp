#pragma once
// Runs an animal's behaviour only while a camera sees it: enabled when its object becomes
// visible to any camera, disabled when no camera sees it any more. A disabled animal still
// hears shots and still counts its trigger contacts (it can be collected); it only stops
// thinking and moving. Sits on a part of the animal that has a renderer (its torso).
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Enemy2;

class RenderOptimizer : public Behaviour {
  SV_COMPONENT(RenderOptimizer, Behaviour)

 public:
  Ref<Enemy2> enemy;  // designer field

  // An animal that no camera has seen yet stops thinking too: the first visibility pass
  // switches on only those in view.
  void start() override;
  void onBecameVisible() override;
  void onBecameInvisible() override;

  static void describe(Describe<RenderOptimizer>& d);
};

}  // namespace sv::game
