#pragma once
// One floating reward message ("+" and the amount): it starts at the centre of the message
// layer it was created under, rises at `speed`, fades out within a second of scaled time and
// removes itself after two. Everything runs on scaled time, so it stands still while the
// game is paused or over.
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class FloatingMessages : public Behaviour {
  SV_COMPONENT(FloatingMessages, Behaviour)

 public:
  // Designer field: interface units per second.
  float speed = 100.f;

  void start() override;
  void update() override;

  static void describe(Describe<FloatingMessages>& d);

 private:
  Routine Live();

  Ref<Transform> rect_;
  Ref<Text> text_;
  float alpha = 1.f;
  // Life span, seconds of scaled time.
  double delay = 2.0;
};

}  // namespace sv::game
