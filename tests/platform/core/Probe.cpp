/*
 * Registers both test behaviours here, outside the header that several tests include.
 */
#include "tests/platform/core/Probe.hpp"

namespace sv::test {
SV_REGISTER_COMPONENT(Probe)
SV_REGISTER_COMPONENT(Quiet)
}  // namespace sv::test
