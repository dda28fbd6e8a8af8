#pragma once
// Keeps the mini-map and its frame together in one square at the top-right corner whatever
// the screen's shape: the map camera's rect and the frame's screen texture (on this object)
// are set from the screen's height whenever the screen's size changes, so they never drift
// apart away from 16:9 and follow a resized window.
#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"

namespace sv {
class Camera;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class MapCorner : public Behaviour {
  SV_COMPONENT(MapCorner, Behaviour)

 public:
  // Designer fields.
  Ref<Camera> mapCamera;
  float heightPercent = 40.f;      // the square's side, percent of the screen's height
  float marginPercent = 1.5f;      // from the top and right edges, percent of the height
  float widthLimitPercent = 45.f;  // on a narrow screen the side is at most this of the width

  void lateUpdate() override;

  static void describe(Describe<MapCorner>& d);

 private:
  int placedWidth_ = 0, placedHeight_ = 0;
};

}  // namespace sv::game
