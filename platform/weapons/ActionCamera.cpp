/*
 * Plays a short camera move about a hit by placing this component's own object. Calling play fixes
 * the target, preset, shot direction and end times; lateUpdate then rides from the firing point
 * towards the target until flightEnd_ and circles the target until endTime_, when stop hides the
 * camera object. The rest converts presets to and from JSON.
 */
#include "platform/weapons/ActionCamera.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"

namespace sv {

SV_REGISTER_COMPONENT(ActionCamera)

void ActionCamera::describe(Describe<ActionCamera>& d) {
  d.field("presets", &ActionCamera::presets)
      .field("presetIndex", &ActionCamera::presetIndex)
      .field("lookAtRoot", &ActionCamera::lookAtRoot)
      .field("lookAtTarget", &ActionCamera::lookAtTarget)
      .field("cameraObject", &ActionCamera::cameraObject)
      .field("flightSeconds", &ActionCamera::flightSeconds)
      .method("Stop", &ActionCamera::Stop);
}

void ActionCamera::awake() {
  // Hiding the component's own object would make the component inactive too, and play would then
  // return at once.
  if (GameObject* cam = cameraObject.get(); cam && cam != &gameObject()) cam->setActive(false);
}

const ActionPreset& ActionCamera::activePreset() const {
  static const ActionPreset kDefault;
  // Checked against the list at each call, as the list may have shrunk since play chose the index.
  if (playingPreset_ >= 0 && playingPreset_ < presetCount()) return presets[static_cast<std::size_t>(playingPreset_)];
  return kDefault;
}

void ActionCamera::play(GameObject& root, Vec3 shot) { play(root, shot, root.transform().position()); }

void ActionCamera::play(GameObject& root, Vec3 shot, Vec3 from) {
  if (!isActiveAndEnabled()) return;
  lookAtRoot = &root;
  lookAtTarget = &root;
  // Any index outside the list, not just -1, leads to a random pick.
  int n = presetCount();
  if (n == 0)
    playingPreset_ = -1;
  else if (presetIndex >= 0 && presetIndex < n)
    playingPreset_ = presetIndex;
  else
    playingPreset_ = random().range(0, n);
  // Height is dropped so that the orbit frame stays level; a shot straight up or down has no
  // heading left and uses world forward.
  Vec3 flat{shot.x, 0.f, shot.z};
  shot_ = sqrLength(flat) > 1e-8f ? normalized(flat) : vec3::forward;
  orbit_ = 0.f;
  from_ = isFinite(from) ? from : root.transform().position();
  const float flight = std::isfinite(flightSeconds) && flightSeconds > 0.f ? flightSeconds : 0.f;
  startTime_ = time().time;
  flightEnd_ = startTime_ + flight;
  // Needs playingPreset_ to be chosen already, because activePreset reads it.
  endTime_ = flightEnd_ + activePreset().duration;
  playing_ = true;
  if (GameObject* cam = cameraObject.get()) cam->setActive(true);
  // Places the camera at once, so that it is not shown at the pose where the last action left it.
  lateUpdate();
}

void ActionCamera::stop() {
  if (!playing_) return;
  playing_ = false;
  if (GameObject* cam = cameraObject.get(); cam && cam != &gameObject()) cam->setActive(false);
}

void ActionCamera::lateUpdate() {
  if (!playing_) return;
  GameObject* target = lookAtTarget.get();
  if (!target || time().time >= endTime_) {
    stop();
    return;
  }
  const ActionPreset& p = activePreset();
  Vec3 at = target->transform().position();
  if (time().time < flightEnd_) {
    // Riding just behind the bullet, a little above its path, eyes on the target.
    const double span = flightEnd_ - startTime_;
    const float f = span > 0.0 ? static_cast<float>((time().time - startTime_) / span) : 1.f;
    const Vec3 end = at - shot_ * 2.f + Vec3(0.f, 0.3f, 0.f);
    // Eases in and out: a quarter of the time covers about 0.16 of the way, half the time covers
    // half. The end point is taken from the target anew each frame, so a moving target is
    // followed.
    transform().setPosition(from_ + (end - from_) * (f * f * (3.f - 2.f * f)));
    if (sqrLength(at - transform().position()) > 1e-6f) transform().lookAt(at);
    return;
  }
  if (std::isfinite(p.orbitSpeed)) orbit_ = std::fmod(orbit_ + p.orbitSpeed * time().deltaTime, 360.f);
  // The offset is first turned to the shot's heading, then swung round the world's up axis by the
  // orbit angle.
  Quat frame = Quat::angleAxis(orbit_, vec3::up) * Quat::lookRotation(shot_);
  transform().setPosition(at + frame * p.offset);
  transform().lookAt(at);
}

void FieldTraits<ActionPreset>::read(const ActionPreset& p, Json& out) {
  out = Json{{"offset", Json::array({p.offset.x, p.offset.y, p.offset.z})},
             {"duration", p.duration},
             {"orbitSpeed", p.orbitSpeed}};
}

bool FieldTraits<ActionPreset>::write(ActionPreset& p, const Json& in, FieldContext& ctx, std::string& why) {
  if (!in.is_object()) return why = "an action preset {\"offset\": [x, y, z], \"duration\": s, \"orbitSpeed\": deg/s}", false;
  // Filled apart from `p`, so a bad key leaves `p` untouched; keys left out get the defaults, not
  // the old values of `p`.
  ActionPreset out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    bool ok;
    if (key == "offset")
      ok = FieldTraits<Vec3>::write(out.offset, *it, ctx, why);
    else if (key == "duration")
      ok = FieldTraits<float>::write(out.duration, *it, ctx, why);
    else if (key == "orbitSpeed")
      ok = FieldTraits<float>::write(out.orbitSpeed, *it, ctx, why);
    else
      return why = "an action preset (\"" + key + "\" is not one of offset, duration, orbitSpeed)", false;
    if (!ok) return why = key + ": " + why, false;
  }
  if (out.duration < 0.f) return why = "duration: at least 0", false;
  p = out;
  return true;
}

}  // namespace sv
