/*
 * Writes what Utilities::Md5Sum() returns for one fixed text to the log when the component starts.
 */
#include "game/menus/test.hpp"

#include "game/economy/Utilities.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(test)

void test::describe(Describe<test>&) {}

void test::start() { Log::info(Utilities::Md5Sum("10000")); }

}  // namespace sv::game
