#pragma once
// A gun of the first-person kit. Requests to shoot come every frame the trigger is held; the
// gun turns them into shots at its fire rate. Every shot fires `bulletsPerShot` bullets from
// the bullet template along the muzzle's forward direction, each turned by up to `spread`
// degrees, and reports every bullet once through the shot hook.
//
// Scope view steps through `zoomLevels` (fields of view, widest first). Each shot shows the
// muzzle flash for a moment, kicks the gun back and leaves a recoil for the holder to turn
// the view by; a bullet that hits a reaction that marks hits shows the hit marker.
#include <functional>
#include <string>
#include <vector>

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
  float zoomFieldOfView = 20.f;  // degrees, scope view when zoomLevels is empty
  // Degrees, the scope's magnification steps from the widest; empty: zoomFieldOfView only.
  std::vector<float> zoomLevels;
  Ref<GameObject> muzzleFlash;   // shown for flashSeconds after each shot; hidden otherwise
  float flashSeconds = 0.06f;
  float recoil = 0.f;            // degrees the view kicks up per shot
  float kickBack = 0.f;          // metres the gun moves back per shot, recovering at once
  TextureRef hitMarker;          // drawn at the centre for hitMarkerSeconds after a marked hit
  float hitMarkerSeconds = 0.4f;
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
  float currentFieldOfView() const;
  // Steps the scope's magnification by `steps` levels (positive: closer), within the levels;
  // only in scope view. True when the level changed.
  bool stepZoom(int steps);
  int zoomLevel() const { return zoomLevel_; }
  // How much nearer the current view brings things than the normal view (1 unzoomed).
  float magnification() const;
  int shots() const { return shots_; }
  int bulletsFired() const { return bullets_; }
  int markedHits() const { return markedHits_; }
  bool hitMarkerShown() const;
  // The recoil of the shots since the last call, degrees; for the holder.
  float takeRecoil() {
    float r = pendingRecoil_;
    pendingRecoil_ = 0.f;
    return r;
  }

  void awake() override;
  void update() override;
  void onGui() override;

  static void describe(Describe<Gun>& d);

 private:
  void Shoot() { shoot(); }
  void fireOneBullet(const Transform& from);

  double nextShotTime_ = -1.0;  // scaled time; below 0 before the first shot
  bool zoomed_ = false;
  int zoomLevel_ = 0;
  int shots_ = 0, bullets_ = 0, markedHits_ = 0;
  double flashUntil_ = -1.0, hitMarkerUntil_ = -1.0;
  float pendingRecoil_ = 0.f, kick_ = 0.f;
  Vec3 restPosition_{0.f};
  Name shotName_;
  std::string shotNameOf_;  // the text shotName_ was interned from
};

}  // namespace sv
