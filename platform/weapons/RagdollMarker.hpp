#pragma once
// Marks a dead-body template and names the part of it the action camera should look at.
#include "platform/core/Component.hpp"

namespace sv {

template <class T>
class Describe;

class RagdollMarker : public Component {
  SV_COMPONENT(RagdollMarker, Component)

 public:
  Ref<GameObject> lookAtObject;  // designer field; empty: look at the body's root

  static void describe(Describe<RagdollMarker>& d);
};

}  // namespace sv
