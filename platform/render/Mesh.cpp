/*
 * Keeps triangle meshes, the shared primitives and meshes put together from placed parts. JSON
 * takes one of two routes through fromJson: lists of vertices and triangles, or a tree of parts
 * that is flattened to one list with a matrix for each part. Both end in the setters, which hold
 * the rules later code leans on: bounds follow the vertices or parts, and indices come in threes
 * that point at existing vertices. A name is tried as a primitive first and then in the content
 * source. A mesh of parts is one level deep, so parts refer only to meshes without parts.
 */
#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Content.hpp"
#include "platform/math/Quat.hpp"

namespace sv {
namespace {

// Indexed by the enum's value, and the index is cast back to the enum, so the order here must be
// that of PrimitiveType.
constexpr std::array<std::string_view, static_cast<std::size_t>(PrimitiveType::Count)> kNames = {
    "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

// Atomic, so meshes made on several threads get different ids. Counting up before returning makes
// the first id 1; 0 is not handed out.
std::uint64_t nextId() {
  static std::atomic<std::uint64_t> id{0};
  return ++id;
}

// Centre and half sizes: the capsule's (0.5, 1, 0.5) is a box 1 wide and 2 tall, and the plane's
// (5, 0, 5) is a flat 10 by 10.
Bounds primitiveBounds(PrimitiveType p) {
  switch (p) {
    case PrimitiveType::Cube: return {Vec3(0.f), Vec3(0.5f)};
    case PrimitiveType::Sphere: return {Vec3(0.f), Vec3(0.5f)};
    case PrimitiveType::Capsule:
    case PrimitiveType::Cylinder: return {Vec3(0.f), Vec3(0.5f, 1.f, 0.5f)};
    case PrimitiveType::Plane: return {Vec3(0.f), Vec3(5.f, 0.f, 5.f)};
    case PrimitiveType::Quad: return {Vec3(0.f), Vec3(0.5f, 0.5f, 0.f)};
    case PrimitiveType::Count: break;
  }
  return {};
}

// A missing key succeeds and leaves the list as it was. With N of 4 the last number may be left
// out and stays 1, so the colour [0.2, 0.4, 0.6] gets an alpha of 1.
template <class V, int N>
bool readList(const Json& j, const char* key, std::vector<V>& out, std::string& why) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_array()) return why = std::string("\"") + key + "\": expected an array", false;
  out.clear();
  out.reserve(it->size());
  for (std::size_t i = 0; i < it->size(); ++i) {
    float f[4] = {0.f, 0.f, 0.f, 1.f};
    std::string reason;
    if (!detail::readFloats((*it)[i], f, N == 4 ? 3 : N, N, reason))
      return why = std::string("\"") + key + "\"[" + std::to_string(i) + "]: expected " + reason, false;
    if constexpr (N == 2)
      out.emplace_back(f[0], f[1]);
    else if constexpr (N == 3)
      out.emplace_back(f[0], f[1], f[2]);
    else
      out.emplace_back(f[0], f[1], f[2], f[3]);
  }
  return true;
}

}  // namespace

// Upper and lower case count as equal, so "cube" and "CUBE" both give index 0. The casts to
// unsigned char are needed because tolower is undefined for negative values.
std::optional<PrimitiveType> primitiveFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    std::string_view k = kNames[i];
    if (k.size() == name.size() && std::equal(k.begin(), k.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        }))
      return static_cast<PrimitiveType>(i);
  }
  return std::nullopt;
}

std::string_view primitiveName(PrimitiveType p) {
  auto i = static_cast<std::size_t>(p);
  return i < kNames.size() ? kNames[i] : "Cube";
}

Mesh::Mesh(std::string name) : name_(std::move(name)), id_(nextId()) {}

// Made once, on the first call, and shared from then on: each caller asking for a cube holds the
// same object, so a change made through one reference shows for all. These meshes get a type and
// bounds here but no vertex lists. A value out of range gives the first one, the cube.
MeshRef Mesh::primitiveMesh(PrimitiveType p) {
  static const auto meshes = [] {
    std::array<MeshRef, static_cast<std::size_t>(PrimitiveType::Count)> a;
    for (std::size_t i = 0; i < a.size(); ++i) {
      auto type = static_cast<PrimitiveType>(i);
      a[i] = std::make_shared<Mesh>(std::string(primitiveName(type)));
      a[i]->primitive_ = type;
      a[i]->bounds_ = primitiveBounds(type);
    }
    return a;
  }();
  auto i = static_cast<std::size_t>(p);
  return i < meshes.size() ? meshes[i] : meshes[0];
}

// Points (0, 0, 0), (2, 0, 0) and (0, 4, 0) give the corners (0, 0, 0) and (2, 4, 0). Starting
// from the first vertex instead of zero keeps the origin out of a box that does not reach it.
void Mesh::setVertices(std::vector<Vec3> v) {
  vertices_ = std::move(v);
  if (vertices_.empty()) {
    bounds_ = {};
  } else {
    Vec3 lo = vertices_[0], hi = vertices_[0];
    for (const Vec3& p : vertices_) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    bounds_ = Bounds::fromMinMax(lo, hi);
  }
  // The old triangles may point past the end of a shorter list. Those are removed for good;
  // setting a longer list later does not bring them back.
  dropBadIndices();
  touch();
}

void Mesh::setNormals(std::vector<Vec3> n) {
  normals_ = std::move(n);
  touch();
}

void Mesh::setUv(std::vector<Vec2> uv) {
  uv_ = std::move(uv);
  touch();
}

void Mesh::setColors(std::vector<Color> c) {
  colors_ = std::move(c);
  touch();
}

// Checked against the vertices present now, so vertices must be set first: on a mesh without any,
// every triangle is dropped.
void Mesh::setIndices(std::vector<std::uint32_t> i) {
  indices_ = std::move(i);
  dropBadIndices();
  touch();
}

// Packs the good triangles to the front in their old order. With 4 vertices, {0,1,2, 2,3,4, 0,2,3}
// loses its middle triangle and ends with 6 indices. The write position never passes the read
// position, so nothing is overwritten before it is read.
void Mesh::dropBadIndices() {
  // Cuts off an unfinished last triangle, 7 indices becoming 6, so that t + 1 and t + 2 below stay
  // inside the list.
  indices_.resize(indices_.size() / 3 * 3);
  const auto n = static_cast<std::uint32_t>(vertices_.size());
  std::size_t out = 0;
  for (std::size_t t = 0; t < indices_.size(); t += 3) {
    if (indices_[t] >= n || indices_[t + 1] >= n || indices_[t + 2] >= n) continue;
    indices_[out++] = indices_[t];
    indices_[out++] = indices_[t + 1];
    indices_[out++] = indices_[t + 2];
  }
  indices_.resize(out);
}

// Sums the faces around each vertex, then scales the sum to length one. The corners (0, 0, 0), (1,
// 0, 0), (0, 0, 1) in that order give (0, 1, 0), facing up. Indices are used unchecked, which
// relies on dropBadIndices having run in the setters.
void Mesh::recalculateNormals() {
  std::vector<Vec3> n(vertices_.size(), Vec3(0.f));
  for (std::size_t t = 0; t < indices_.size(); t += 3) {
    std::uint32_t a = indices_[t], b = indices_[t + 1], c = indices_[t + 2];
    // The cross product's length is twice the area, which weights the faces. The engine is
    // left-handed, so counter-clockwise seen from the front gives (c - a) x (b - a).
    Vec3 face = glm::cross(vertices_[c] - vertices_[a], vertices_[b] - vertices_[a]);
    n[a] += face;
    n[b] += face;
    n[c] += face;
  }
  for (Vec3& v : n) {
    v = normalized(v);
    // A vertex in no triangle, or one whose faces cancel out, has no direction of its own and is
    // given up.
    if (v == Vec3(0.f)) v = vec3::up;
  }
  normals_ = std::move(n);
  touch();
}

// Unusable parts are left out without a word; readParts refuses the same cases earlier, with a
// reason. Submesh count and bounds are worked out afresh from the parts that remain.
void Mesh::setParts(std::vector<MeshPart> parts) {
  std::erase_if(parts, [](const MeshPart& p) {
    return !p.mesh || p.mesh->hasParts() || p.mesh->empty() || p.submesh >= kMaxSubmeshes;
  });
  parts_ = std::move(parts);
  submeshes_ = 1;
  bool any = false;
  Vec3 lo(0.f), hi(0.f);
  for (const MeshPart& p : parts_) {
    // The highest number used decides: parts in submeshes 0 and 3 make 4, with 1 and 2 holding
    // nothing.
    submeshes_ = std::max(submeshes_, p.submesh + 1);
    // The part's box carried into this mesh's space: its centre by the matrix, its half
    // sizes by the matrix's absolute values.
    const Bounds& b = p.mesh->bounds();
    const glm::mat3 r(p.matrix);
    const Vec3 c = Vec3(p.matrix * glm::vec4(b.center, 1.f));
    // Half sizes (1, 2, 3) turned a quarter about y become (3, 2, 1). Without the absolute values,
    // negative matrix entries would shrink the box.
    const Vec3 e = glm::abs(r[0]) * b.extents.x + glm::abs(r[1]) * b.extents.y + glm::abs(r[2]) * b.extents.z;
    // A NaN or infinity in any component spoils the sum, so one test covers all six. Such a part
    // stays in the list but does not count for the bounds.
    if (!std::isfinite(c.x + c.y + c.z + e.x + e.y + e.z)) continue;
    lo = any ? glm::min(lo, c - e) : c - e;
    hi = any ? glm::max(hi, c + e) : c + e;
    any = true;
  }
  bounds_ = any ? Bounds::fromMinMax(lo, hi) : Bounds{};
  touch();
}

// Gives the first part of that name. The pointer leads into the list, so it must not be kept
// across a setParts.
const MeshPart* Mesh::findPart(std::string_view name) const {
  for (const MeshPart& p : parts_)
    if (p.name == name) return &p;
  return nullptr;
}

// Takes null, a name, or a mesh written out. On failure the field keeps the mesh it had.
bool FieldTraits<MeshRef>::write(MeshRef& m, const Json& in, FieldContext& ctx, std::string& why) {
  if (in.is_null()) return m = nullptr, true;
  if (in.is_string()) {
    Content* content = ctx.content();
    // Primitives come before the content lookup, so they work with no content source, and an asset
    // named like a primitive cannot be reached by name here.
    if (auto b = Mesh::builtIn(in.get<std::string>())) return m = std::move(b), true;
    if (!content) return why = "no mesh here (nothing to find assets in)", false;
    auto found = content->find<Mesh>(in.get<std::string>(), why);
    if (!found) return false;
    m = std::move(found);
    return true;
  }
  if (!in.is_object()) return why = "a mesh's name, or a mesh { \"parts\": [...] } written out", false;
  // When there is a slot for this JSON, the first successful parse fills it and later writes take
  // that mesh instead of building another. A failed parse leaves it empty.
  std::shared_ptr<const void>* shared = ctx.parsedOnce(in);
  if (shared && *shared) {
    // Held as const by the slot; the mesh itself is shared as every other asset is.
    m = std::const_pointer_cast<Mesh>(std::static_pointer_cast<const Mesh>(*shared));
    return true;
  }
  std::string name = "Parts";
  // A name that is not a string is passed over here because fromJson refuses it with a reason.
  if (auto n = in.find("name"); n != in.end() && n->is_string()) name = n->get<std::string>();
  MeshRef made = Mesh::fromJson(in, ctx.content(), std::move(name), why);
  if (!made) {
    why = "a mesh of parts: " + why;
    ctx.reasonIsSentence = true;
    return false;
  }
  if (shared) *shared = made;
  m = std::move(made);
  return true;
}

MeshRef Mesh::builtIn(std::string_view name) {
  auto p = primitiveFromName(name);
  return p ? primitiveMesh(*p) : nullptr;
}

MeshRef Mesh::fromFile(Content& content, std::string name, std::string_view bytes, std::string& why) {
  Json j = Json::parse(bytes, nullptr, false);
  if (j.is_discarded()) return why = "not valid JSON", nullptr;
  return fromJson(j, &content, std::move(name), why);
}

namespace {

constexpr int kMaxGroupDepth = 16;
// Counted over the whole tree, since all groups add to the same list.
constexpr std::size_t kMaxParts = 4096;

// Set while a part's mesh is looked up: a file read then may not be a mesh of parts itself,
// which also keeps a file that names itself (or two that name each other) from reading
// each other for ever.
thread_local bool lookingUpAPart = false;

// Walks the tree depth first and adds one entry for each mesh. A group leaves no entry, only its
// matrix, which its children take as their parent. Reasons are put together on the way back out,
// each level adding its own index in front, as in [2].parts[0]."mesh".
bool readParts(const Json& list, const glm::mat4& parent, int depth, Content* content, std::vector<MeshPart>& out,
               std::string& why) {
  if (!list.is_array()) return why = "expected an array of parts", false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    const Json& p = list[i];
    const std::string at = "[" + std::to_string(i) + "]";
    if (!p.is_object()) return why = at + ": expected a part { \"mesh\": \"Cube\", \"position\": [x, y, z] }", false;
    for (auto it = p.begin(); it != p.end(); ++it)
      if (it.key() != "name" && it.key() != "mesh" && it.key() != "position" && it.key() != "rotation" &&
          it.key() != "scale" && it.key() != "submesh" && it.key() != "parts")
        return why = at + ": unknown key \"" + it.key() +
                     "\" (expected name, mesh, position, rotation, scale, submesh, parts)",
               false;
    float pos[3] = {0.f, 0.f, 0.f}, rot[3] = {0.f, 0.f, 0.f}, scale[3] = {1.f, 1.f, 1.f};
    // Each pair holds a pointer to its array, so reading through v fills pos, rot or scale; an
    // absent key keeps the default set above.
    for (auto [key, v] : {std::pair{"position", pos}, std::pair{"rotation", rot}, std::pair{"scale", scale}}) {
      auto f = p.find(key);
      std::string reason;
      if (f != p.end() && !detail::readFloats(*f, v, 3, 3, reason))
        return why = at + ".\"" + key + "\": expected [x, y, z] (" + reason + ")", false;
      for (int k = 0; k < 3; ++k)
        if (!std::isfinite(v[k]) || std::fabs(v[k]) > 1e6f)
          return why = at + ".\"" + key + "\": expected finite numbers within a million", false;
    }
    // Scale acts first, then rotation, position and the parent. With scale 2 and position (0, 3,
    // 0), the point (1, 0, 0) goes to (2, 3, 0), and a parent at (10, 0, 0) takes it to (12, 3,
    // 0).
    const glm::mat4 m = glm::scale(glm::translate(parent, Vec3(pos[0], pos[1], pos[2])) *
                                       glm::mat4_cast(Quat::euler({rot[0], rot[1], rot[2]}).glm()),
                                   Vec3(scale[0], scale[1], scale[2]));
    std::string name;
    if (auto n = p.find("name"); n != p.end()) {
      if (!n->is_string()) return why = at + ".\"name\": expected a string", false;
      name = n->get<std::string>();
    }
    if (auto group = p.find("parts"); group != p.end()) {
      if (p.contains("mesh") || p.contains("submesh"))
        return why = at + ": a group (\"parts\") has no \"mesh\" or \"submesh\" of its own", false;
      if (depth + 1 > kMaxGroupDepth)
        return why = at + ": groups nest at most " + std::to_string(kMaxGroupDepth) + " deep", false;
      // The inner reason starts with "[" when it names a part, and then joins the path directly;
      // others need the colon.
      if (!readParts(*group, m, depth + 1, content, out, why))
        return why = at + ".parts" + (why[0] == '[' ? "" : ": ") + why, false;
      continue;
    }
    auto mesh = p.find("mesh");
    if (mesh == p.end() || !mesh->is_string())
      return why = at + ".\"mesh\": expected the name of a primitive or a mesh of vertices", false;
    const std::string meshName = mesh->get<std::string>();
    MeshRef ref = Mesh::builtIn(meshName);
    if (!ref && content) {
      std::string reason;
      // The old value is put back instead of false, so a lookup inside another one does not clear
      // the outer one's mark.
      const bool outer = lookingUpAPart;
      lookingUpAPart = true;
      ref = content->find<Mesh>(meshName, reason);
      lookingUpAPart = outer;
      if (!ref) return why = at + ".\"mesh\": expected " + reason, false;
    }
    if (!ref) return why = at + ".\"mesh\": \"" + meshName + "\" is no primitive", false;
    // Also catches a mesh of parts that the lookup returned without parsing it just now, where the
    // flag has no effect.
    if (ref->hasParts() || ref->empty())
      return why = at + ".\"mesh\": \"" + meshName + "\" is not a primitive or a mesh of vertices", false;
    std::uint32_t submesh = 0;
    if (auto sub = p.find("submesh"); sub != p.end()) {
      if (!sub->is_number_unsigned() || sub->get<std::uint64_t>() >= Mesh::kMaxSubmeshes)
        return why = at + ".\"submesh\": expected 0 to " + std::to_string(Mesh::kMaxSubmeshes - 1), false;
      submesh = static_cast<std::uint32_t>(sub->get<std::uint64_t>());
    }
    if (out.size() >= kMaxParts) return why = "at most " + std::to_string(kMaxParts) + " parts", false;
    out.push_back({std::move(ref), m, submesh, std::move(name)});
  }
  return true;
}

}  // namespace

// The presence of "parts" picks the form, and the two do not mix: other keys beside it are
// refused. A "name" key is only checked to be a string; the mesh takes the name handed in.
MeshRef Mesh::fromJson(const Json& j, Content* content, std::string name, std::string& why) {
  if (!j.is_object()) return why = "a mesh must be a JSON object", nullptr;
  if (auto n = j.find("name"); n != j.end() && !n->is_string()) return why = "\"name\": expected a string", nullptr;
  if (auto parts = j.find("parts"); parts != j.end()) {
    if (lookingUpAPart) return why = "a mesh of parts, which cannot be a part of another", nullptr;
    for (auto it = j.begin(); it != j.end(); ++it)
      if (it.key() != "parts" && it.key() != "name")
        return why = "unknown key \"" + it.key() + "\" beside \"parts\" (expected name, parts)", nullptr;
    std::vector<MeshPart> list;
    if (!readParts(*parts, glm::mat4(1.f), 0, content, list, why))
      return why = "\"parts\"" + std::string(why[0] == '[' ? "" : ": ") + why, nullptr;
    // Groups can be empty, so [{ "parts": [] }] reads without error and is refused here.
    if (list.empty()) return why = "\"parts\": expected at least one part", nullptr;
    auto mesh = std::make_shared<Mesh>(std::move(name));
    mesh->setParts(std::move(list));
    return mesh;
  }
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "vertices" && it.key() != "triangles" && it.key() != "normals" && it.key() != "uv" &&
        it.key() != "colors" && it.key() != "name")
      return why = "unknown key \"" + it.key() + "\" (expected vertices, triangles, normals, uv, colors, or parts)",
             nullptr;
  std::vector<Vec3> vertices, normals;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  if (!readList<Vec3, 3>(j, "vertices", vertices, why) || !readList<Vec3, 3>(j, "normals", normals, why) ||
      !readList<Vec2, 2>(j, "uv", uv, why) || !readList<Color, 4>(j, "colors", colors, why))
    return nullptr;
  std::vector<std::uint32_t> indices;
  if (auto t = j.find("triangles"); t != j.end()) {
    if (!t->is_array()) return why = "\"triangles\": expected an array of vertex indices", nullptr;
    for (const Json& i : *t) {
      // Stricter than setIndices, which would drop the triangle silently: a bad index in a file is
      // reported. A count that is not a multiple of three is not, and loses its tail there.
      if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= vertices.size())
        return why = "\"triangles\": expected indices of listed vertices", nullptr;
      indices.push_back(static_cast<std::uint32_t>(i.get<std::uint64_t>()));
    }
  }
  auto mesh = std::make_shared<Mesh>(std::move(name));
  // The order matters: indices are checked against the vertices, and computed normals need both.
  mesh->setVertices(std::move(vertices));
  mesh->setIndices(std::move(indices));
  if (normals.empty())
    mesh->recalculateNormals();
  else
    mesh->setNormals(std::move(normals));
  mesh->setUv(std::move(uv));
  mesh->setColors(std::move(colors));
  return mesh;
}

}  // namespace sv
