#pragma once
// Clears the tags of a list of objects when the scene starts, so that a model made for
// another level stops counting as what its tag said there.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class InteractiveTagSetter : public Behaviour {
  SV_COMPONENT(InteractiveTagSetter, Behaviour)

 public:
  // Designer field.
  std::vector<Ref<Transform>> objects;

  void awake() override;

  static void describe(Describe<InteractiveTagSetter>& d);

 private:
  std::string tag = "Untagged";
};

}  // namespace sv::game
