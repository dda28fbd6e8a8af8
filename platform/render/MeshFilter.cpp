/*
 * Registers MeshFilter, binds its "mesh" field and defines the counter that mesh assignments
 * advance.
 */
#include "platform/render/MeshFilter.hpp"

#include "platform/core/Register.hpp"

namespace sv {

SV_REGISTER_COMPONENT(MeshFilter)

std::uint64_t detail::meshFilterWrites = 0;

void MeshFilter::describe(Describe<MeshFilter>& d) { d.field("mesh", &MeshFilter::mesh); }

}  // namespace sv
