#pragma once
// The rendering models of a world: its renderers, cameras and lights, and the visibility of
// each renderer. After every frame's lateUpdate the service finds which renderers an enabled
// camera sees (frustum against world box, culling mask against layer) and tells the objects
// whose renderers changed: onBecameVisible when the first camera starts seeing one,
// onBecameInvisible when the last one stops (also when the renderer is disabled or its
// object deactivated). The calls go to every awake behaviour of the renderer's object,
// enabled or not. Nothing is drawn here: a backend reads these lists after the frame.
//
// The pass runs only as far as something listens: it tests the renderers whose object has a
// behaviour that hears those calls, and those that someone asked isVisible() of; the rest
// cost nothing. Renderers are tested per object root: the box around all of a root's
// renderers is tested first, and only a root that a view volume cuts through has its
// renderers tested one by one. A backend's draw list uses the same culling (cull()).
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/System.hpp"
#include "platform/render/Bounds.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

class Camera;
class Light;
class Transform;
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

  // What a draw list needs: for each renderer of renderers(), in that order, the set of the
  // given cameras that see it (bit i: cameras[i]; at most 32 cameras), as they stand now.
  // A renderer that is disabled, inactive or has nothing to draw has none. Calls nobody.
  void cull(const std::vector<Camera*>& cameras, std::vector<std::uint32_t>& seenBy);

  // Whether any enabled camera sees this renderer now; from then on the pass keeps its
  // isVisible() up to date. For Renderer::isVisible().
  bool visibleNow(Renderer& r);

  // Called by the components from awake / onDestroy.
  void add(Renderer& r);
  void remove(Renderer& r);
  void add(Camera& c);
  void remove(Camera& c);
  void add(Light& l);
  void remove(Light& l);

 private:
  friend class Renderer;
  // The material instances of a renderer that made any (Renderer::material()).
  Renderer::Instances* instancesOf(const Renderer& r) const;
  Renderer::Instances& makeInstances(const Renderer& r);
  void dropInstances(const Renderer& r);

  struct Change {
    Ref<Renderer> renderer;
    bool visible;
  };
  struct View {
    Frustum frustum;
    std::uint32_t mask;  // the camera's culling mask over layers
  };
  // The renderers of one branch of an object root (the root's own, or those under one of its
  // children), with the box around all of them.
  struct Group {
    // The branch's count of writes below it and the stamp of what it hangs from, as the last
    // pass saw them: while both stand, no member moved, and each member's box is the one
    // kept for it (Groups::kept) unless its own local box changed.
    const std::uint32_t* tree = nullptr;
    const Transform* above = nullptr;
    // In the members list; the group runs up to the next group's first (the last one to
    // the end of the list).
    std::uint32_t first = 0;
    std::uint32_t seenTree = 0, seenAbove = 0;
    bool seen = false;
    // The only renderer under its root: its group's box decides for it, as it always has.
    bool sole = false;
  };
  // A member's world box, kept while neither its placement (the change stamp) nor its local
  // box changed: most scenery never moves, and a herd's parts move with their animal.
  struct Kept {
    Bounds world, local;
    std::uint32_t stamp = 0;
  };
  struct Groups {
    std::vector<Group> groups;
    std::vector<Renderer*> members;  // by group
    // Per member: its index in renderers_ (the tracked set drops it once its calls' order
    // is known).
    std::vector<std::uint32_t> slots;
    // Per member: its transform, which lives as long as the member does. Reaching it
    // through the renderer's object would cost the pass one more miss a renderer.
    std::vector<const Transform*> places;
    // Per member: its kept box was brought up to date by the last pass (the member had one).
    std::vector<char> fresh;
    std::vector<Kept> kept;  // per member
  };

  void refreshTracked();
  void refreshAll();
  void buildGroups(Groups& g, bool tracked);
  // Per member of each group, the views that see it (bit per view).
  void cullGroups(Groups& g, const std::vector<View>& views, std::vector<std::uint32_t>& out);
  void viewsOf(const std::vector<Camera*>& cameras, std::vector<View>& out) const;

  World& world_;
  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light*> lights_;
  std::vector<Change> changes_;    // reused every pass
  std::vector<View> views_;        // reused every pass
  std::vector<View> drawViews_;    // reused by cull()
  std::vector<Camera*> enabled_;   // reused every pass
  // The tracked group members in the order of the renderers list: the calls go out in it.
  std::vector<std::uint32_t> trackedInOrder_;
  std::vector<std::uint32_t> groupSeen_;  // reused, per group member
  Groups tracked_, all_;
  // Few renderers ever make an instance: the others would each carry an empty pointer.
  std::unordered_map<const Renderer*, std::unique_ptr<Renderer::Instances>> instances_;
  std::uint64_t trackedVersion_ = ~0ull, allVersion_ = ~0ull;
  bool trackedDirty_ = true, allDirty_ = true;
  bool passing_ = false;
};

}  // namespace sv
