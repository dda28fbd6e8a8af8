#pragma once
// The rendering models of a world: its renderers, cameras and lights, and the visibility of
// each renderer. After every frame's lateUpdate the service finds which renderers an enabled
// camera sees (frustum against world box, culling mask against layer) and tells the objects
// whose renderers changed: onBecameVisible when the first camera starts seeing one,
// onBecameInvisible when the last one stops (also when the renderer is disabled or its
// object deactivated). The calls go to every awake behaviour of the renderer's object,
// enabled or not. Nothing is drawn here: a backend reads these lists after the frame.
#include <cstdint>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/System.hpp"
#include "platform/render/Bounds.hpp"

namespace sv {

class Camera;
class Light;
class Renderer;
class World;

class Render final : public System {
 public:
  explicit Render(World& world) : world_(world) {}
  static Render& of(World& world);

  void afterLateUpdate(World& world) override;

  // Every awake renderer, camera and light, enabled or not, in no particular order.
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Light*>& lights() const { return lights_; }
  // Fills `out` (cleared first) with the enabled cameras in drawing order: by depth, then
  // in the order they were made.
  void camerasInDrawOrder(std::vector<Camera*>& out) const;
  // See Camera::main.
  Camera* mainCamera() const;

  // Runs the visibility pass now (the frame does it after lateUpdate).
  void updateVisibility();

  // Called by the components from awake / onDestroy.
  void add(Renderer& r);
  void remove(Renderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);

 private:
  struct Change {
    Ref<Renderer> renderer;
    bool visible;
  };
  struct CameraView {
    Camera* camera;
    Frustum frustum;
  };

  World& world_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Change> changes_;        // reused every pass
  std::vector<CameraView> views_;      // reused every pass
  bool passing_ = false;
};

}  // namespace sv
