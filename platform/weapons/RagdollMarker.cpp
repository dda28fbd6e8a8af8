/*
 * Registers the marker component and exposes its one field, lookAtObject, by name.
 */
#include "platform/weapons/RagdollMarker.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(RagdollMarker)

void RagdollMarker::describe(Describe<RagdollMarker>& d) { d.field("lookAtObject", &RagdollMarker::lookAtObject); }

}  // namespace sv
