/*
 * Draws a tree of rigid parts as one renderer: it checks the part list, keeps the poses and
 * derives matrices, materials and the box from them. Loading or setParts() runs the list through
 * check(), which resolves each parent to an earlier index, and that order lets placements() work
 * in a single forward pass. Poses are read from the shared list until writable() makes a private
 * copy. Every change goes through a list id or the pose version, which localBounds() compares to
 * decide whether its stored box still holds.
 */
#include "platform/render/ModelRenderer.hpp"

#include <cmath>
#include <unordered_map>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>
#include <glm/mat4x4.hpp>

#include "platform/core/Register.hpp"
#include "platform/core/SharedList.hpp"
#include "platform/render/Bounds.hpp"

namespace sv {

SV_REGISTER_COMPONENT(ModelRenderer)

namespace {

// A part's placement as a turn-and-scale and a shift: what a box needs, in less work than a
// 4x4 product (a herd's moving animals derive their boxes every frame).
struct Affine {
  glm::mat3 m{1.f};
  Vec3 t{0.f};
};

// Scaling the columns of the rotation gives rotation times scale, so a point is scaled along the
// part's own axes first, then turned, then shifted.
Affine affineOf(const PartPose& p) {
  Affine a;
  a.m = glm::mat3_cast(p.rotation.glm());
  a.m[0] *= p.scale.x;
  a.m[1] *= p.scale.y;
  a.m[2] *= p.scale.z;
  a.t = p.position;
  return a;
}

// Applies local first, then parent. With a parent at (1, 0, 0) scaled by 2 and unturned, a child
// at (0, 3, 0) lands at (1, 6, 0).
Affine operator*(const Affine& parent, const Affine& local) {
  return {parent.m * local.m, parent.m * local.t + parent.t};
}

// Each part's placement in the model's space, parents first.
void placements(const ModelRenderer& r, std::vector<Affine>& out) {
  const ModelParts& parts = r.parts();
  out.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const Affine local = affineOf(r.pose(i));
    const std::uint32_t parent = parts[i].parent;
    // The parent's entry is already final here, because check() accepts only parents listed
    // earlier; a child listed first would read a stale or unset placement.
    out[i] = parent == ModelPart::kNoParent ? local : out[parent] * local;
  }
}

}  // namespace

// ------------------------------------------------------------------------------------------
// The part list

const std::vector<ModelPart>& ModelParts::vector() const {
  // A list that was never set or is empty is a null pointer; one static empty vector lets callers
  // take a reference anyway.
  static const std::vector<ModelPart> none;
  return list_ ? *list_ : none;
}

// Fills in each parent index from the path, overwriting whatever the caller put there. The parts
// may be partly changed on failure, so callers must pass a list they can throw away.
bool ModelParts::check(std::vector<ModelPart>& parts, std::string& why) {
  if (parts.size() > 0xffff) return why = "at most 65535 parts", false;
  // The keys view the parts' own path strings, so neither the vector nor a path may change while
  // this map is in use.
  std::unordered_map<std::string_view, std::uint32_t> at;
  for (std::uint32_t i = 0; i < parts.size(); ++i) {
    ModelPart& p = parts[i];
    const std::string where = "[" + std::to_string(i) + "]: ";
    if (p.path.empty() || p.path.front() == '/' || p.path.back() == '/' || p.path.find("//") != std::string::npos)
      return why = where + "\"path\": names joined with '/', such as \"Neck/Head\" (no empty names)", false;
    if (!at.emplace(p.path, i).second) return why = where + "a second part at \"" + p.path + "\"", false;
    const std::size_t slash = p.path.rfind('/');
    p.parent = ModelPart::kNoParent;
    if (slash != std::string::npos) {
      // For "Neck/Head/Ear" the text before the last slash is "Neck/Head". Only parts before i,
      // and i itself, are in the map, so a parent listed later counts as missing.
      auto it = at.find(std::string_view(p.path).substr(0, slash));
      if (it == at.end())
        return why = where + "the parent \"" + p.path.substr(0, slash) + "\" of \"" + p.path +
                     "\" is not listed before it",
               false;
      p.parent = it->second;
    }
  }
  return true;
}

bool ModelParts::assign(std::vector<ModelPart> parts, std::string& why) {
  if (!check(parts, why)) return false;
  // The list becomes const once stored, so a later change has to be a new list with its own id.
  list_ = parts.empty() ? nullptr : std::make_shared<const std::vector<ModelPart>>(std::move(parts));
  return true;
}

void FieldTraits<PartPose>::read(const PartPose& p, Json& out) {
  out = Json::object();
  FieldTraits<Vec3>::read(p.position, out["position"]);
  FieldTraits<Quat>::read(p.rotation, out["rotation"]);
  FieldTraits<Vec3>::read(p.scale, out["scale"]);
}

bool FieldTraits<PartPose>::write(PartPose& p, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object()) return why = "a pose {\"position\", \"rotation\", \"scale\"}", false;
  // Works on a copy that starts from the present pose: keys left out keep their values, and an
  // error leaves p as it was.
  PartPose out = p;
  for (const auto& [key, value] : in.items()) {
    bool ok = true;
    if (key == "position")
      ok = FieldTraits<Vec3>::write(out.position, value, ctx, why);
    else if (key == "rotation")
      ok = FieldTraits<Quat>::write(out.rotation, value, ctx, why);
    else if (key == "scale")
      ok = FieldTraits<Vec3>::write(out.scale, value, ctx, why);
    else
      return why = "\"" + key + "\": not a field of a pose (position, rotation, scale)", false;
    if (!ok) return why = "\"" + key + "\": " + why, false;
  }
  // A placement that is not a number would reach every matrix drawn from it.
  if (!isFinite(out.position) || !isFinite(out.rotation) || !isFinite(out.scale)) return why = "numbers only", false;
  p = out;
  return true;
}

void FieldTraits<ModelPart>::read(const ModelPart& p, Json& out) {
  // Must come first: it resets out to a fresh object and would wipe fields written before it. The
  // parent index is not written, since the path yields it again.
  FieldTraits<PartPose>::read(p.rest, out);
  out["path"] = p.path;
  FieldTraits<MeshRef>::read(p.mesh, out["mesh"]);
  FieldTraits<MaterialList>::read(p.materials, out["materials"]);
}

bool FieldTraits<ModelPart>::write(ModelPart& p, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object())
    return why = "a part {\"path\", \"position\", \"rotation\", \"scale\", \"mesh\", \"materials\"}", false;
  ModelPart out;
  // The three placement keys are gathered here and written in one go below, so a part gets the
  // same finite number check as a pose. Keys left out keep the defaults of a new part.
  Json pose = Json::object();
  for (const auto& [key, value] : in.items()) {
    bool ok = true;
    if (key == "path") {
      if (!value.is_string()) return why = "\"path\": a string", false;
      out.path = value.get<std::string>();
    } else if (key == "position" || key == "rotation" || key == "scale") {
      pose[key] = value;
    } else if (key == "mesh") {
      // A null mesh is accepted and leaves the part a joint that draws nothing.
      ok = value.is_null() || FieldTraits<MeshRef>::write(out.mesh, value, ctx, why);
    } else if (key == "materials") {
      ok = FieldTraits<MaterialList>::write(out.materials, value, ctx, why);
    } else {
      return why = "\"" + key + "\": not a field of a part (path, position, rotation, scale, mesh, materials)", false;
    }
    if (!ok) return why = "\"" + key + "\": " + why, false;
  }
  if (out.path.empty()) return why = "\"path\": required", false;
  if (!FieldTraits<PartPose>::write(out.rest, pose, ctx, why)) return false;
  p = std::move(out);
  return true;
}

void FieldTraits<ModelParts>::read(const ModelParts& l, Json& out) {
  FieldTraits<std::vector<ModelPart>>::read(l.vector(), out);
}

bool FieldTraits<ModelParts>::write(ModelParts& l, const Json& in, FieldContext& ctx, std::string& why) {
  // Passes check() along, so the rules assign() applies to lists from code are given for lists
  // from a file too.
  return writeSharedVector(l.list_, in, ctx, why,
                           [](std::vector<ModelPart>& parts, std::string& w) { return ModelParts::check(parts, w); });
}

// ------------------------------------------------------------------------------------------
// The renderer

void ModelRenderer::describe(Describe<ModelRenderer>& d) {
  d.field("parts", &ModelRenderer::parts_).state("pose", &ModelRenderer::poses, &ModelRenderer::setPoses);
}

bool ModelRenderer::setParts(std::vector<ModelPart> parts, std::string& why) {
  if (!parts_.assign(std::move(parts), why)) return false;
  // The old array was sized for the old list. The version moves as well, so that readers who
  // compare it derive again.
  poses_.reset();
  ++poseVersion_;
  return true;
}

int ModelRenderer::findPart(std::string_view path) const {
  // A linear search with an exact, case-sensitive match; paths are unique, so there is at most one
  // hit.
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (parts_[i].path == path) return static_cast<int>(i);
  return -1;
}

std::vector<PartPose> ModelRenderer::poses() const {
  std::vector<PartPose> out(parts_.size());
  for (std::size_t i = 0; i < out.size(); ++i) out[i] = pose(i);
  return out;
}

void ModelRenderer::setPoses(std::vector<PartPose> poses) {
  // A list for other parts than these would pose the wrong limbs: the parts it names by
  // position get their poses, the rest keep theirs.
  for (std::size_t i = 0; i < std::min(poses.size(), parts_.size()); ++i) writable(i) = poses[i];
}

const PartPose ModelRenderer::kNoPart{};

PartPose& ModelRenderer::writable(std::size_t part) {
  // The callers have already checked that part is within the list; nothing here does. The array
  // holds one pose per part of the present list.
  if (!posed()) {
    // The first move, or the first since the list was replaced: from the list's rest.
    poses_ = std::make_unique<PartPose[]>(parts_.size());
    for (std::size_t i = 0; i < parts_.size(); ++i) poses_[i] = parts_[i].rest;
    posedList_ = parts_.id();
  }
  // Counted before the caller writes through the reference, so each call counts as a change even
  // if the same value is stored.
  ++poseVersion_;
  return poses_[part];
}

void ModelRenderer::setLocalPosition(std::size_t part, Vec3 p) {
  // Refused before writable() is reached, so a bad index or a non-finite value neither creates the
  // pose array nor moves the version. The rotation and scale setters do the same.
  if (part >= parts_.size() || !isFinite(p)) return;
  writable(part).position = p;
}

void ModelRenderer::setLocalRotation(std::size_t part, Quat r) {
  if (part >= parts_.size() || !isFinite(r)) return;
  writable(part).rotation = r;
}

void ModelRenderer::setLocalScale(std::size_t part, Vec3 s) {
  if (part >= parts_.size() || !isFinite(s)) return;
  writable(part).scale = s;
}

void ModelRenderer::partMatrices(std::vector<glm::mat4>& out) const {
  // Scratch space kept per thread, so repeated calls reuse its memory.
  thread_local std::vector<Affine> placed;
  placements(*this, placed);
  out.resize(placed.size());
  for (std::size_t i = 0; i < placed.size(); ++i) {
    // Widening the 3x3 leaves the fourth column at (0, 0, 0, 1); the next line puts the shift
    // there.
    out[i] = glm::mat4(placed[i].m);
    out[i][3] = glm::vec4(placed[i].t, 1.f);
  }
}

// Tries the part's slot for the submesh, then the part's first material, then the renderer's own.
// With two materials, submesh 5 gets the first. The part index must be within the list.
const Material* ModelRenderer::partMaterial(std::size_t part, std::uint32_t submesh) const {
  const MaterialList& m = parts_[part].materials;
  if (submesh < m.size() && m[submesh]) return m[submesh].get();
  if (!m.empty() && m[0]) return m[0].get();
  return drawnMaterial();
}

bool ModelRenderer::localBounds(Bounds& out) const {
  // Asked for by the visibility pass every frame: derived again only when a pose or a mesh
  // changed. The meshes are the kind's, shared by the herd, so reading their versions is
  // cheap.
  std::uint32_t meshes = 0;
  // Versions only count up, so for one list an edit to a mesh moves the sum: versions 1, 1 and 4
  // give 6, and one more edit gives 7.
  for (std::size_t i = 0; i < parts_.size(); ++i)
    if (const Mesh* m = parts_[i].mesh.get()) meshes += static_cast<std::uint32_t>(m->version());
  if (boundsList_ != parts_.id() || boundsVersion_ != poseVersion_ || boundsMeshes_ != meshes) {
    boundsList_ = parts_.id();
    boundsVersion_ = poseVersion_;
    boundsMeshes_ = meshes;
    // Stored along with the box, so a model with nothing to draw is remembered as such and not
    // derived again on each call.
    boundsAny_ = false;
    thread_local std::vector<Affine> placed;
    placements(*this, placed);
    Vec3 lo(0.f), hi(0.f);
    for (std::size_t i = 0; i < parts_.size(); ++i) {
      const Mesh* m = parts_[i].mesh.get();
      if (!m || m->empty()) continue;
      const Bounds b = transformBounds(m->bounds(), placed[i].m, placed[i].t);
      // The first box seeds the range. Growing from the zeros above would pull in the origin: a
      // lone part spanning 2 to 3 would report 0 to 3.
      if (!boundsAny_) {
        lo = b.min(), hi = b.max();
        boundsAny_ = true;
      } else {
        lo = glm::min(lo, b.min()), hi = glm::max(hi, b.max());
      }
    }
    if (boundsAny_) bounds_ = Bounds::fromMinMax(lo, hi);
  }
  if (!boundsAny_) return false;
  out = bounds_;
  return true;
}

}  // namespace sv
