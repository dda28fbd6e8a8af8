#pragma once
// A model of rigid parts drawn as one renderer: a body, its legs, a neck and a head that hang
// from one another, each a mesh with its own materials and a local placement under its
// parent part. The parts are not scene objects: a herd of thousands would otherwise carry a
// dozen objects an animal (each with its placement, filter and renderer) for what is a pose
// of a few floats. Clips pose the parts by path, as they would child objects ("Neck/Head").
//
// The part list is the template's: every instance shares it. An instance keeps poses of its
// own only once something moves a part; until then its parts stand as the list places them.
// The renderer's box is the union of its parts' boxes as they are posed.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/math/Quat.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Mesh.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/Renderer.hpp"

namespace sv {

// A part's placement under its parent part (or under the renderer's object).
struct PartPose {
  Vec3 position{0.f};
  Quat rotation;
  Vec3 scale{1.f};
  bool operator==(const PartPose&) const = default;
};

// One part as the template lists it. Parents come before their children.
struct ModelPart {
  std::string path;  // "Neck/Head": the names of its parents and its own, joined with '/'
  std::uint32_t parent = kNoParent;
  PartPose rest;
  MeshRef mesh;            // may be empty: a joint that only places its children
  MaterialList materials;  // one per submesh; a missing one is the first's
  static constexpr std::uint32_t kNoParent = ~0u;
};

// The parts of a model as loaded: checked once (paths unique, each parent listed before its
// children) and shared by every object built from the same place of a file.
class ModelParts {
 public:
  std::size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  const ModelPart& operator[](std::size_t i) const { return (*list_)[i]; }
  const std::vector<ModelPart>& vector() const;
  bool sharedWith(const ModelParts& o) const { return list_ && list_ == o.list_; }
  // Which list this is: another once the list is replaced (by code or a script's write).
  const void* id() const { return list_.get(); }
  // Checks and takes a list; false with a reason (and nothing changed) if it cannot be used.
  bool assign(std::vector<ModelPart> parts, std::string& why);

 private:
  friend struct FieldTraits<ModelParts>;
  static bool check(std::vector<ModelPart>& parts, std::string& why);
  std::shared_ptr<const std::vector<ModelPart>> list_;
};

template <>
struct FieldTraits<PartPose> {
  static constexpr const char* kind = "pose";
  static void read(const PartPose& p, Json& out);
  static bool write(PartPose& p, const Json& in, FieldContext& ctx, std::string& why);
};

template <>
struct FieldTraits<ModelPart> {
  static constexpr const char* kind = "part";
  static void read(const ModelPart& p, Json& out);
  static bool write(ModelPart& p, const Json& in, FieldContext& ctx, std::string& why);
};

template <>
struct FieldTraits<ModelParts> {
  static constexpr const char* kind = "array";
  static void read(const ModelParts& l, Json& out);
  static bool write(ModelParts& l, const Json& in, FieldContext& ctx, std::string& why);
};

class ModelRenderer final : public Renderer {
  SV_COMPONENT(ModelRenderer, Renderer)

 public:
  const ModelParts& parts() const { return parts_; }
  // Replaces the parts (code building a model); the poses go back to the new parts' rest.
  bool setParts(std::vector<ModelPart> parts, std::string& why);
  std::size_t partCount() const { return parts_.size(); }
  // The index of the part at this path, or -1.
  int findPart(std::string_view path) const;

  // A part the list does not have (a binding made before a script replaced the list) stands
  // at the origin.
  const PartPose& pose(std::size_t part) const {
    if (part >= parts_.size()) return kNoPart;
    return posed() ? poses_[part] : parts_[part].rest;
  }
  // The whole pose, a part after another in the list's order (the state reports hold it).
  std::vector<PartPose> poses() const;
  void setPoses(std::vector<PartPose> poses);
  void setLocalPosition(std::size_t part, Vec3 p);
  void setLocalRotation(std::size_t part, Quat r);
  void setLocalScale(std::size_t part, Vec3 s);
  // Every write of a pose moves it on, so readers can tell a pose they derived from is old.
  std::uint32_t poseVersion() const { return poseVersion_; }

  // Each part's matrix into the renderer's object's space, a part after another.
  void partMatrices(std::vector<glm::mat4>& out) const;
  // The material submesh `submesh` of the part is drawn with (nullptr: the default look).
  const Material* partMaterial(std::size_t part, std::uint32_t submesh) const;

  bool localBounds(Bounds& out) const override;
  static void describe(Describe<ModelRenderer>& d);

 private:
  PartPose& writable(std::size_t part);
  // Poses of its own, made for the list it has now.
  bool posed() const { return poses_ && posedList_ == parts_.id(); }
  static const PartPose kNoPart;

  ModelParts parts_;  // "parts"
  // Null while every part stands at rest: the herd's unseen animals hold no pose at all.
  std::unique_ptr<PartPose[]> poses_;
  const void* posedList_ = nullptr;  // the list poses_ was made for
  std::uint32_t poseVersion_ = 0;
  // The box as last derived, with what it was derived from.
  mutable Bounds bounds_;
  mutable const void* boundsList_ = nullptr;
  mutable std::uint32_t boundsVersion_ = 0;
  mutable std::uint32_t boundsMeshes_ = 0;
  mutable bool boundsAny_ = false;
};

}  // namespace sv
