#pragma once
// Reads the engine's rendering model into the FrameData the renderer draws: the enabled
// cameras in drawing order, the mesh and sprite renderers of active objects with their
// materials (colour, emission, unlit) that some camera sees, each marked with the cameras
// that see it (the engine's culling, Render::cull), and the enabled lights. Only reads: the world is not
// changed. Buffers and converted meshes are kept, so a running scene allocates nothing per
// frame once its meshes have been seen.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/backend/desktop/FrameData.hpp"

namespace sv {
class World;
class Transform;
class Mesh;
}  // namespace sv

namespace sv::desktop {

// The world matrix of a transform: its parents' matrices times its own position, rotation
// and scale, so children of scaled parents are drawn where their parents put them.
glm::mat4 worldMatrix(const Transform& t);

// A generated mesh in the renderer's vertex form (missing normals, uv or colours filled in).
MeshData toMeshData(const Mesh& mesh);

class FrameCollector {
 public:
  void collect(World& world, FrameData& out);

 private:
  struct Converted {
    std::uint64_t version = 0;
    MeshData data;
    bool used = false;
  };
  const MeshData* converted(const Mesh& mesh);
  // Fills the item's mesh; true when it has submeshes, each to be drawn as an item of its own.
  bool meshItem(DrawItem& item, const Mesh& mesh);
  std::unordered_map<std::uint64_t, Converted> meshes_;
  std::uint64_t frames_ = 0;
  std::vector<glm::mat4> partMatrices_;  // a model's, while its parts are gathered
  std::vector<std::uint32_t> seenBy_;    // per renderer, the cameras that see it
};

}  // namespace sv::desktop
