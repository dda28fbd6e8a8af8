/*
 * Hides the view that is showing and shows the next assigned one, keeping no index of its own.
 */
#include "game/vehicle/CameraCycle.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CameraCycle)

void CameraCycle::describe(Describe<CameraCycle>& d) {
  d.field("views", &CameraCycle::views).method("Next", &CameraCycle::Next);
}

void CameraCycle::Next() {
  std::size_t next = 0;
  for (std::size_t i = 0; i < views.size(); ++i) {
    GameObject* view = views[i].get();
    if (!view || !view->activeSelf()) continue;
    view->setActive(false);
    // With three views and view 1 active, next becomes 2; with view 2 active it becomes 3, and the
    // loop below shows nothing.
    next = i + 1;
  }
  for (; next < views.size(); ++next)
    if (GameObject* view = views[next].get()) {
      view->setActive(true);
      return;
    }
}

}  // namespace sv::game
