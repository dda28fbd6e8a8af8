/*
 * Registers the component that the trigger tests use to record their calls.
 */
#include "tests/platform/physics/PhysicsFixture.hpp"

namespace sv::test {
SV_REGISTER_COMPONENT(TriggerProbe)
}  // namespace sv::test
