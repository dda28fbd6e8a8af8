#pragma once
// A camera: looks along its object's +z with +y up, from its object's world position. It
// draws into `rect` of the screen (fractions of the width and height from the bottom left),
// cameras of lower depth first. The enabled flag and the object's active flag both switch
// it; only enabled cameras count for visibility.
//
// Screen points are in pixels from the bottom-left corner of the screen; viewport points in
// fractions of the camera's rect. The z of a screen or viewport point is the distance in
// front of the camera along its view direction.
#include <cstdint>

#include "platform/core/Component.hpp"
#include "platform/core/EnumNames.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Rect.hpp"
#include "platform/render/Bounds.hpp"

namespace sv {

class Renderer;
template <class T>
class Describe;

enum class CameraClear : std::uint8_t { Skybox, SolidColor, Depth, Nothing };

class Camera final : public Behaviour {
  SV_COMPONENT(Camera, Behaviour)

 public:
  CameraClear clearFlags = CameraClear::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
  bool orthographic = false;
  float fieldOfView = 60.f;      // vertical, degrees, perspective only
  float orthographicSize = 5.f;  // half the view's height in world units, orthographic only
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  Rect rect{0.f, 0.f, 1.f, 1.f};  // fractions of the screen
  float depth = 0.f;              // lower draws first
  int cullingMask = -1;           // bit n: draws renderers on layer n; -1 draws all

  // The camera's rect in pixels of the world's screen.
  Rect pixelRect() const;
  // Width over height of the pixel rect (1 for an empty rect).
  float aspect() const;
  bool drawsLayer(int layer) const { return (static_cast<std::uint32_t>(cullingMask) >> (layer & 31)) & 1u; }

  // The view volume in world space now.
  Frustum frustum() const;
  // The same for a rect of this aspect (the Render service passes the aspect it has).
  Frustum frustum(float aspect) const;
  // Whether this renderer's layer is drawn and its box lies in the view volume (the enabled
  // flags are not looked at).
  bool sees(const Renderer& r) const;

  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 worldToViewportPoint(Vec3 world) const;
  // The point `screen.z` in front of the camera under the pixel (screen.x, screen.y).
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  // The ray from the near plane through the pixel; its direction is unit length.
  Ray screenPointToRay(Vec2 screen) const;
  Ray viewportPointToRay(Vec2 viewport) const;

  // The clip planes and angle as used: the near plane above 0, the far one beyond it, the
  // angle within (0, 180) and the size above 0, whatever the fields hold.
  float usedNear() const;
  float usedFar() const;
  float usedFieldOfView() const;
  float usedOrthographicSize() const;

  // The enabled camera tagged "MainCamera", else the enabled camera of lowest depth; nullptr
  // when no camera is enabled.
  static Camera* main(World& world);

  void awake() override;
  void onDestroy() override;

  static void describe(Describe<Camera>& d);

 private:
  friend class Render;
  std::uint32_t slot_ = ~0u;
};

}  // namespace sv

SV_ENUM_NAMES(sv::CameraClear, "Skybox", "SolidColor", "Depth", "Nothing");
