#pragma once
// A gun of the first-person kit. Requests to shoot come every frame the trigger is held; the
// gun turns them into shots at its fire rate. Every shot fires `bulletsPerShot` bullets from
// the bullet template along the muzzle's forward direction, each turned by up to `spread`
// degrees, and reports every bullet once through the shot hook.
#include <functional>
#include <string>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Template.hpp"
#include "platform/math/Vector.hpp"
#include "platform/render/Texture.hpp"

namespace sv {

template <class T>
class Describe;
class Bullet;

class Gun : public Behaviour {
  SV_COMPONENT(Gun, Behaviour)

 public:
  // Designer fields.
  // When clear the gun draws no crosshair or scope overlay (it still shoots when asked).
  bool active = true;
  float fireRate = 2.f;  // shots per second; 0 or less: the gun never fires
  int bulletsPerShot = 1;
  float spread = 0.f;    // degrees: the largest angle between a bullet and the muzzle's aim
  TemplateRef bulletTemplate;  // empty: a plain bullet with the bullet's defaults
  AudioClipRef shotSound;      // played once per shot by the gun's audio source
  Ref<Transform> muzzle;       // where bullets start and which way they go; empty: the gun
  float fieldOfView = 60.f;    // degrees, normal view
  float zoomFieldOfView = 20.f;  // degrees, scope view
  TextureRef crosshair;        // drawn at its own size at the screen's centre in normal view
  TextureRef scope;            // drawn over the whole screen in scope view
  // The shot hook, for the designer: this message (no argument) goes to this object once
  // per bullet. Either may be left empty.
  Ref<GameObject> shotReceiver;
  std::string shotMessage;

  // The shot hook, for code: called once per bullet right after the bullet has flown.
  std::function<void(Bullet&)> onShot;

  // A request to shoot; true when it became a shot. Not while the gun is disabled or hidden.
  bool shoot();
  void setZoom(bool zoomed) { zoomed_ = zoomed; }
  bool zoomed() const { return zoomed_; }
  // The view's field of view for the current zoom state, degrees.
  float currentFieldOfView() const { return zoomed_ ? zoomFieldOfView : fieldOfView; }
  int shots() const { return shots_; }
  int bulletsFired() const { return bullets_; }

  void onGui() override;

  static void describe(Describe<Gun>& d);

 private:
  void Shoot() { shoot(); }
  void fireOneBullet(const Transform& from);

  double nextShotTime_ = -1.0;  // scaled time; below 0 before the first shot
  bool zoomed_ = false;
  int shots_ = 0, bullets_ = 0;
  Name shotName_;
  std::string shotNameOf_;  // the text shotName_ was interned from
};

}  // namespace sv
