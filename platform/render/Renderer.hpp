#pragma once
// What makes a scene object visible: the base of mesh renderers, sprite renderers and 3D
// text. A renderer has an enabled flag, a material and a layer, and knows its box in world
// space. The Render service tells its object when it starts being seen by any enabled camera
// and when no camera sees it any more (Behaviour::onBecameVisible / onBecameInvisible).
//
// Materials: sharedMaterial() is the material the renderer was given, possibly drawn by many
// renderers. material() gives this renderer its own instance, a copy of the shared material
// made on the first call and kept, so that changing it ("_Color" of one car part) changes no
// other renderer. Giving the renderer a material with setSharedMaterial() drops the
// instance; the next material() copies the new one.
#include <cstdint>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/render/Bounds.hpp"
#include "platform/render/Material.hpp"

namespace sv {

template <class T>
class Describe;

class Renderer : public Behaviour {
  SV_COMPONENT(Renderer, Behaviour)

 public:
  const MaterialRef& sharedMaterial() const { return shared_; }
  void setSharedMaterial(MaterialRef m);
  // This renderer's own instance (made from the shared material, or from a plain white
  // "Default" material when it has none). The reference stays valid while the renderer
  // keeps the instance.
  Material& material();
  bool hasMaterialInstance() const;
  // What is drawn: the instance when there is one, else the shared material; nullptr when
  // the renderer has neither (a backend draws its default look).
  const Material* drawnMaterial() const;

  // 0..31; a camera draws (and sees) the layers in its culling mask.
  int layer() const { return layer_; }
  void setLayer(int layer) { layer_ = layer < 0 ? 0 : (layer > 31 ? 31 : layer); }

  // Seen by at least one enabled camera at the last visibility pass. The pass keeps this
  // only for renderers whose object hears onBecameVisible / onBecameInvisible, and for
  // those asked about before: the first question about another one is answered from the
  // cameras as they are now.
  bool isVisible() const;

  // The box in world space; false when there is nothing to draw (a mesh renderer without a
  // mesh), and such a renderer is never visible.
  bool worldBounds(Bounds& out) const;
  // The box in the object's own space.
  virtual bool localBounds(Bounds& out) const = 0;

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<Renderer>& d);

 protected:
  Renderer() = default;
  ~Renderer() override;

  // A material instance and the shared material it was copied from.
  struct Instance {
    MaterialRef instance, of;
    // Made, and from `m`: an instance of a material the slot no longer holds is stale.
    bool madeFrom(const MaterialRef& m) const { return instance && of == m; }
  };
  // Every instance this renderer made: slot 0's, and those a mesh of parts keeps per slot
  // from 1. Few renderers ever make one, so the record is made on the first material() call
  // and kept by the Render service; the others carry one bit instead.
  struct Instances {
    Instance first;
    std::vector<Instance> rest;
  };
  Instances* instances() const;
  Instances& makeInstances();

 private:
  friend class Render;
  // The most renderers a world lists: its index must fit beside the flags.
  static constexpr std::uint32_t kUnlisted = (1u << 28) - 1;
  MaterialRef shared_;
  int layer_ = 0;
  // The renderer's index in the Render service and its flags share one word: a level holds
  // a hundred thousand renderers, and the word saves a padded eight bytes on each. The
  // world box the visibility pass works from is kept by the pass (per member of its
  // groups), not here: most renderers are never tested one by one.
  std::uint32_t slot_ : 28 = kUnlisted;
  bool visible_ : 1 = false;
  bool tracked_ : 1 = false;          // the visibility pass keeps visible_
  mutable bool queried_ : 1 = false;  // someone asked isVisible(): keep it from then on
  bool hasInstances_ : 1 = false;     // the Render service keeps some for it
};

}  // namespace sv
