/*
 * Polls Escape each frame and hands `levelName` to loadScene on the frame the key goes down, not
 * while it is held.
 */
#include "game/menus/ExitByEscBtn.hpp"

#include "game/menus/SceneLoad.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(ExitByEscBtn)

void ExitByEscBtn::describe(Describe<ExitByEscBtn>& d) { d.field("levelName", &ExitByEscBtn::levelName); }

void ExitByEscBtn::update() {
  if (world().service<Input>().getKeyDown(Key::Escape)) loadScene(world(), levelName);
}

}  // namespace sv::game
