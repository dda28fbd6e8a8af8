#include "platform/render/Mesh.hpp"

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>

#include "platform/core/Fields.hpp"

namespace sv {
namespace {

constexpr std::array<std::string_view, static_cast<std::size_t>(PrimitiveType::Count)> kNames = {
    "Cube", "Sphere", "Capsule", "Cylinder", "Plane", "Quad"};

std::uint64_t nextId() {
  static std::atomic<std::uint64_t> id{0};
  return ++id;
}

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

void Mesh::setIndices(std::vector<std::uint32_t> i) {
  indices_ = std::move(i);
  dropBadIndices();
  touch();
}

void Mesh::dropBadIndices() {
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
    if (v == Vec3(0.f)) v = vec3::up;
  }
  normals_ = std::move(n);
  touch();
}

MeshRef Mesh::builtIn(std::string_view name) {
  auto p = primitiveFromName(name);
  return p ? primitiveMesh(*p) : nullptr;
}

MeshRef Mesh::fromFile(Content&, std::string name, std::string_view bytes, std::string& why) {
  Json j = Json::parse(bytes, nullptr, false);
  if (j.is_discarded()) return why = "not valid JSON", nullptr;
  if (!j.is_object()) return why = "a mesh must be a JSON object", nullptr;
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "vertices" && it.key() != "triangles" && it.key() != "normals" && it.key() != "uv" &&
        it.key() != "colors")
      return why = "unknown key \"" + it.key() + "\" (expected vertices, triangles, normals, uv, colors)", nullptr;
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
      if (!i.is_number_unsigned() || i.get<std::uint64_t>() >= vertices.size())
        return why = "\"triangles\": expected indices of listed vertices", nullptr;
      indices.push_back(static_cast<std::uint32_t>(i.get<std::uint64_t>()));
    }
  }
  auto mesh = std::make_shared<Mesh>(std::move(name));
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
