#pragma once
// Draws a FrameData with OpenGL 3.3 core: per camera (in depth order, into its viewport) the
// sky, then opaque meshes, then translucent ones, lit by the sun, a sky/ground ambient and up
// to kMaxLights point and spot lights, with distance fog into the horizon colour. Needs a
// current GL context for its whole life.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/backend/desktop/FrameData.hpp"
#include "platform/backend/desktop/GlProgram.hpp"
#include "platform/backend/desktop/GpuMesh.hpp"
#include "platform/backend/desktop/TextureCache.hpp"

namespace sv::desktop {

// View and projection of a camera for a viewport of this aspect (width / height), in the
// engine's left-handed frame, to GL clip space.
glm::mat4 viewMatrix(const CameraView& camera);
glm::mat4 projectionMatrix(const CameraView& camera, float aspect);
// The item's world matrix from a position, rotation and scale.
glm::mat4 trsMatrix(Vec3 position, Quat rotation, Vec3 scale);

class SceneRenderer {
 public:
  static constexpr int kMaxLights = 8;
  // The shadow picture's side in texels and the side of the square it covers, in metres:
  // about 10 cm a texel, enough for a leg or a wheel (and cheap to fill
  // under a software rasteriser); past the box the sun shines unshaded.
  static constexpr int kShadowSize = 1024;
  static constexpr float kShadowExtent = 100.f;

  SceneRenderer() = default;
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;
  // Compiles the shaders and uploads the primitives; false with the reason.
  bool init(std::string& error);
  // Draws into the current framebuffer of this size in pixels.
  void draw(const FrameData& frame, int width, int height);
  // Off: no view draws shadows, whatever it asks (a setting for slow machines).
  void setShadows(bool on) { shadowsOn_ = on; }
  bool shadows() const { return shadowsOn_; }
  MeshCache& meshes() { return *meshes_; }
  // Shared with the interface, which draws the same pictures.
  TextureCache& textures() { return *textures_; }

 private:
  struct Locations {
    int model, viewProj, normalMat, color, emission, variation, unlit, camPos, sunDir, sunColor, skyAmb, groundAmb,
        lightCount, lightPos, lightDir, lightColor, fogColor, fogRange, fogOn, textured, tex, shadowOn, shadowMat,
        shadowMap;
  };
  // Draws what casts a shadow into the shadow picture and returns the matrix from the world
  // to its texture space; false when there is nothing to shade with.
  bool drawShadowMap(const FrameData& frame, const CameraView& cam, std::uint32_t cameraBit, Vec3 sunDir,
                     glm::mat4& shadowMat, Vec3& center);
  // `index`: the camera's place in frame.cameras, which DrawItem::cameras refers to.
  void drawCamera(const FrameData& frame, const CameraView& cam, unsigned index, int width, int height);
  // `shadowed`: the view draws the sun's shadows, so the stand-in ones are left out.
  void drawItems(const FrameData& frame, std::uint32_t mask, std::uint32_t cameraBit, bool translucent, bool shadowed);
  void drawTranslucentBackToFront(const FrameData& frame, const CameraView& cam, std::uint32_t cameraBit,
                                  bool shadowed);
  void drawItem(const DrawItem& item);
  static void drawRange(const GpuMesh& mesh, const DrawItem& item);
  static bool visibleIn(const DrawItem& item, std::uint32_t mask, std::uint32_t cameraBit, bool translucent,
                        bool shadowed);

  GlProgram lit_, sky_, depth_;
  int depthModel_ = -1, depthLightViewProj_ = -1;
  unsigned shadowFbo_ = 0, shadowTex_ = 0;
  bool shadowsOn_ = true;
  bool shadowMapDrawn_ = false;  // this frame, for lastShadowMat_
  glm::mat4 lastShadowMat_{1.f};
  Locations loc_{};
  int skyInvViewProj_ = -1, skyZenith_ = -1, skyHorizon_ = -1, skySunDir_ = -1;
  unsigned skyVao_ = 0;
  std::unique_ptr<MeshCache> meshes_;
  std::unique_ptr<TextureCache> textures_;
  bool ready_ = false;
  std::vector<std::pair<float, std::uint32_t>> sorted_;  // translucent items: distance², index
};

}  // namespace sv::desktop
