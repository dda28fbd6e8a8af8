#pragma once
// Meshes on the GPU: the primitives, uploaded once, and generated meshes, uploaded when first
// drawn and again when their version changes. Needs a current GL context.
#include <array>
#include <cstdint>
#include <unordered_map>

#include "platform/backend/desktop/FrameData.hpp"
#include "platform/backend/desktop/MeshData.hpp"

namespace sv::desktop {

struct GpuMesh {
  unsigned vao = 0, vbo = 0, ebo = 0;
  int indexCount = 0;
  std::uint64_t version = 0;
};

class MeshCache {
 public:
  MeshCache();
  ~MeshCache();
  MeshCache(const MeshCache&) = delete;
  MeshCache& operator=(const MeshCache&) = delete;

  // The GPU form of the mesh, uploading it when needed; nullptr for an empty mesh.
  const GpuMesh* get(const MeshRef& ref);
  // Drops generated meshes not asked for since the last call (scene changes).
  void collectUnused();
  std::size_t generatedCount() const { return generated_.size(); }

 private:
  struct Entry {
    GpuMesh mesh;
    bool used = false;
  };
  static void upload(GpuMesh& gpu, const MeshData& data);
  static void release(GpuMesh& gpu);

  std::array<GpuMesh, static_cast<std::size_t>(Primitive::Count)> primitives_{};
  std::unordered_map<std::uint64_t, Entry> generated_;
};

}  // namespace sv::desktop
