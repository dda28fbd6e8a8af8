#pragma once
// The bullet-action camera: after a telling hit it first follows the bullet's path from where
// it was fired to what it hit (flightSeconds), then frames what was hit for a short while,
// from one of its presets. The preset index picks one; -1 picks one at random for each
// action. While an action plays the camera object (if set) is shown, then hidden again.
//
// lookAtRoot is the object the action is about (what the bullet hit, by its hit reaction's
// root); lookAtTarget is the object the camera looks at, which receivers may redirect (a
// dead body that replaces the living one, or one of its parts).
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"

namespace sv {

template <class T>
class Describe;

struct ActionPreset {
  // Camera position relative to the target, in a frame that looks along the shot
  // (x right, y up, z along the shot: negative z is on the shooter's side).
  Vec3 offset{1.5f, 0.6f, -3.f};
  float duration = 2.f;     // seconds of scaled time
  float orbitSpeed = 30.f;  // degrees per second round the target
};

class ActionCamera : public Behaviour {
  SV_COMPONENT(ActionCamera, Behaviour)

 public:
  // Designer fields.
  std::vector<ActionPreset> presets;
  int presetIndex = -1;
  Ref<GameObject> lookAtRoot;
  Ref<GameObject> lookAtTarget;
  Ref<GameObject> cameraObject;  // shown only while an action plays
  float flightSeconds = 0.5f;    // seconds of scaled time along the bullet's path; 0: none

  // Starts an action about `root` (also the first look-at target), seen along `shot`, the
  // bullet having left from `from`. Nothing while the component is disabled.
  void play(GameObject& root, Vec3 shot, Vec3 from);
  void play(GameObject& root, Vec3 shot);
  void stop();
  bool playing() const { return playing_; }
  int presetCount() const { return static_cast<int>(presets.size()); }
  // The preset of the running action (the default preset when there are none).
  const ActionPreset& activePreset() const;

  void awake() override;
  void lateUpdate() override;

  static void describe(Describe<ActionCamera>& d);

 private:
  void Stop() { stop(); }

  bool playing_ = false;
  int playingPreset_ = -1;
  double endTime_ = 0.0, flightEnd_ = 0.0, startTime_ = 0.0;
  Vec3 from_{0.f};
  float orbit_ = 0.f;
  Vec3 shot_{0.f, 0.f, 1.f};
};

}  // namespace sv

// In scene files a preset is {"offset": [x, y, z], "duration": s, "orbitSpeed": deg/s},
// every key optional.
template <>
struct sv::FieldTraits<sv::ActionPreset> {
  static constexpr const char* kind = "action preset";
  static void read(const ActionPreset& p, Json& out);
  static bool write(ActionPreset& p, const Json& in, FieldContext& ctx, std::string& why);
};
