#pragma once
// Scales the font of its object's screen text with the screen's height, on creation.
#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class GUITextResize : public Behaviour {
  SV_COMPONENT(GUITextResize, Behaviour)

 public:
  // Designer field: the screen height, in pixels, the font size was chosen for (above 0).
  int basicHeight = 480;

  void awake() override;

  static void describe(Describe<GUITextResize>& d);
};

}  // namespace sv::game
