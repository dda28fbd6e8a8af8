#include "platform/render/MeshFilter.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(MeshFilter)

void MeshFilter::describe(Describe<MeshFilter>& d) { d.field("mesh", &MeshFilter::mesh); }

}  // namespace sv
