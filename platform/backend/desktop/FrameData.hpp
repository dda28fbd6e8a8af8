#pragma once
// What one picture holds, gathered from the engine's state before drawing: cameras, lit
// meshes, lights and the look of the sky. The renderer draws exactly this and nothing else,
// so a test can build one by hand and a collector can fill one from a world.
#include <cstdint>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/backend/desktop/MeshData.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Quat.hpp"
#include "platform/math/Rect.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Texture.hpp"

namespace sv::desktop {

struct CameraView {
  Vec3 position{0.f};
  Quat rotation;
  float fieldOfView = 60.f;  // vertical, degrees
  float nearClip = 0.3f, farClip = 1000.f;
  bool orthographic = false;
  float orthographicSize = 5.f;       // half the view's height
  Rect viewport{0.f, 0.f, 1.f, 1.f};  // fractions of the window, from the bottom left
  int depth = 0;                      // lower first
  enum class Clear : std::uint8_t { Sky, Color, Depth, Nothing };
  Clear clear = Clear::Sky;
  Color background{0.f, 0.f, 0.f, 1.f};  // with Clear::Color
  std::uint32_t cullingMask = ~0u;       // bit n: draws items on layer n
  bool fog = true;
  // Whether the sun's shadows are drawn in this view; a map seen from above goes without,
  // as it would pay a second pass over the level for shading nobody reads.
  bool shadows = true;
};

// A mesh to draw: a primitive, or a generated mesh known by a key the cache keeps it under
// (with a version that changes when its contents do).
struct MeshRef {
  Primitive primitive = Primitive::Cube;
  const MeshData* generated = nullptr;
  std::uint64_t key = 0, version = 0;
};

struct DrawItem {
  MeshRef mesh;
  // The run of the mesh's indices to draw (one submesh of a mesh of parts); a count of 0
  // draws the whole mesh.
  std::uint32_t firstIndex = 0, indexCount = 0;
  glm::mat4 model{1.f};
  Color color = Color::white();
  Color emission{0.f, 0.f, 0.f, 0.f};  // added unlit (lamp glass, glowing signs)
  float variation = 0.f;               // 0..1: per-place tint and brightness noise (ground, grass)
  bool unlit = false;
  TextureRef texture;    // multiplies the colour over the mesh's uv; may be empty
  bool blended = false;  // drawn with the translucent items (a picture with clear parts)
  // A dark shape on the ground standing in for the sun's shadow (a disc under a tree): a
  // view that draws the real shadows leaves it out, or the tree would have two.
  bool blobShadow = false;
  // Generated meshes are wound counter-clockwise seen from the front, the primitives the
  // other way (see MeshData.hpp); the renderer turns its front-face rule to match.
  bool counterClockwise = false;
  std::uint8_t layer = 0;
  // Which of the frame's cameras see it (bit i: cameras[i]); the others skip it.
  std::uint32_t cameras = ~0u;
};

enum class LightType : std::uint8_t { Directional, Point, Spot };

struct LightItem {
  LightType type = LightType::Directional;
  Vec3 position{0.f};
  Vec3 direction{0.f, -1.f, 0.f};  // where it shines (directional and spot)
  Color color = Color::white();
  float intensity = 1.f;
  float range = 10.f;      // point and spot
  float spotAngle = 30.f;  // full cone, degrees
};

struct Environment {
  Color skyZenith{0.29f, 0.51f, 0.82f, 1.f};
  Color skyHorizon{0.78f, 0.85f, 0.90f, 1.f};
  Color groundAmbient{0.36f, 0.32f, 0.24f, 1.f};
  Color skyAmbient{0.45f, 0.50f, 0.58f, 1.f};
  float fogStart = 60.f, fogEnd = 450.f;
};

struct FrameData {
  std::vector<CameraView> cameras;  // none: nothing but the background is drawn
  std::vector<DrawItem> items;
  std::vector<LightItem> lights;  // the first directional one is the sun; the rest up to the limit
  Environment environment;
  void clear() {
    cameras.clear();
    items.clear();
    lights.clear();
  }
};

}  // namespace sv::desktop
