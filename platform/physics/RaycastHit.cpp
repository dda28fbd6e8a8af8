/*
 * Reaches the hit's game object through its transform, or gives null without one.
 */
#include "platform/physics/RaycastHit.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Transform.hpp"

namespace sv {

GameObject* RaycastHit::gameObject() const { return transform ? &transform->gameObject() : nullptr; }

}  // namespace sv
