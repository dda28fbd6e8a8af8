#include "game/level/InteractiveTagSetter.hpp"

#include "platform/core/GameObject.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(InteractiveTagSetter)

void InteractiveTagSetter::describe(Describe<InteractiveTagSetter>& d) {
  d.field("objects", &InteractiveTagSetter::objects);
}

void InteractiveTagSetter::awake() {
  // An entry whose object is gone (or was never set) has no tag to clear.
  for (const Ref<Transform>& entry : objects)
    if (Transform* t = entry.get()) t->gameObject().setTag(tag);
}

}  // namespace sv::game
