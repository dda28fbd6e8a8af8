#pragma once
// The engine service that advances every enabled Animation and Animator once a frame, on
// scaled time, after routines and delayed calls (so a clip started by a routine moves in
// the same frame).
#include <cstdint>
#include <vector>

#include "platform/core/System.hpp"

namespace sv {

class Animation;
class Animator;
class World;

class Animations final : public System {
 public:
  explicit Animations(World&) {}

  void afterRoutines(World& world) override;

  // Called by the components from onEnable / onDisable / onDestroy.
  void add(Animation& a);
  void remove(Animation& a);
  void add(Animator& a);
  void remove(Animator& a);

  std::size_t animationCount() const { return animations_.size(); }
  std::size_t animatorCount() const { return animators_.size(); }

 private:
  template <class T>
  static void addTo(std::vector<T*>& list, T& item);
  template <class T>
  static void removeFrom(std::vector<T*>& list, T& item);

  std::vector<Animation*> animations_;
  std::vector<Animator*> animators_;
};

}  // namespace sv
