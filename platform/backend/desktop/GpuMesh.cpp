/*
 * Keeps vertex and index buffers on the GPU and hands out records of them for drawing. Requests go
 * through get, which picks a primitive by its index or finds a generated mesh by key, uploads it
 * when new or changed, and marks it as used. collectUnused sweeps by those marks: an entry stays
 * if get returned it since the sweep before.
 */
#include "platform/backend/desktop/GpuMesh.hpp"

#include <cstddef>

#include "platform/backend/desktop/Gl.hpp"

namespace sv::desktop {

MeshCache::MeshCache() {
  for (std::size_t i = 0; i < primitives_.size(); ++i) upload(primitives_[i], makePrimitive(static_cast<Primitive>(i)));
}

MeshCache::~MeshCache() {
  for (GpuMesh& m : primitives_) release(m);
  for (auto& [key, e] : generated_) release(e.mesh);
}

void MeshCache::upload(GpuMesh& gpu, const MeshData& data) {
  if (!gpu.vao) {
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
  }
  // The vertex array records the attribute layout and the index buffer binding, so it is bound
  // first, and unbound at the end so that later index buffer binds cannot alter it.
  glBindVertexArray(gpu.vao);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
               GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  glBindVertexArray(0);
  gpu.indexCount = static_cast<int>(data.indices.size());
}

void MeshCache::release(GpuMesh& gpu) {
  if (!gpu.vao) return;
  glDeleteBuffers(1, &gpu.vbo);
  glDeleteBuffers(1, &gpu.ebo);
  glDeleteVertexArrays(1, &gpu.vao);
  // Zeroed handles make a second release do nothing and a later upload create new ones.
  gpu = {};
}

const GpuMesh* MeshCache::get(const MeshRef& ref) {
  if (!ref.generated) {
    auto i = static_cast<std::size_t>(ref.primitive);
    return i < primitives_.size() ? &primitives_[i] : nullptr;
  }
  // An empty mesh leaves before the map is touched: it makes no entry and marks none as used.
  if (ref.generated->indices.empty()) return nullptr;
  auto [it, fresh] = generated_.try_emplace(ref.key);
  Entry& e = it->second;
  // A new entry starts at version 0, which a MeshRef may carry too, so the version alone would not
  // show that nothing is uploaded yet.
  if (fresh || e.mesh.version != ref.version) {
    upload(e.mesh, *ref.generated);
    e.mesh.version = ref.version;
  }
  e.used = true;
  return &e.mesh;
}

void MeshCache::collectUnused() {
  for (auto it = generated_.begin(); it != generated_.end();) {
    if (!it->second.used) {
      release(it->second.mesh);
      it = generated_.erase(it);
    } else {
      it->second.used = false;
      ++it;
    }
  }
}

}  // namespace sv::desktop
