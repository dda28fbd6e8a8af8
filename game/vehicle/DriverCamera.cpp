#include "game/vehicle/DriverCamera.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(DriverCamera)

void DriverCamera::describe(Describe<DriverCamera>& d) { d.field("meshes", &DriverCamera::meshes); }

void DriverCamera::show(bool visible) {
  for (const Ref<Transform>& entry : meshes) {
    Transform* mesh = entry.get();
    if (!mesh || mesh->gameObject().isDestroying()) continue;
    // Hiding the camera's own object or one above it would switch the camera off from
    // inside its own switching on, and showing it again would switch it back on.
    if (mesh == &transform() || transform().isChildOf(*mesh)) {
      Log::warning("DriverCamera: " + mesh->gameObject().name() + " holds the camera itself and is not hidden");
      continue;
    }
    mesh->gameObject().setActive(visible);
  }
}

}  // namespace sv::game
