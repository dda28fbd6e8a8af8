/*
 * Turns requests to shoot into paced shots and runs their effects. shoot() checks the fire rate,
 * starts the flash, kick, recoil and sound, then makes and flies its bullets before it returns, so
 * the hit counters and shot hooks see finished bullets. Effects are kept as deadlines in world
 * time or as amounts left, which update() runs down and onGui() reads. awake() must come before
 * the first kick, as it saves the position kicks start from.
 */
#include "platform/weapons/Gun.hpp"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Quat.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/weapons/Bullet.hpp"

namespace sv {

SV_REGISTER_COMPONENT(Gun)

void Gun::describe(Describe<Gun>& d) {
  d.field("active", &Gun::active)
      .field("fireRate", &Gun::fireRate)
      .field("bulletsPerShot", &Gun::bulletsPerShot)
      .field("spread", &Gun::spread)
      .field("bulletTemplate", &Gun::bulletTemplate)
      .field("shotSound", &Gun::shotSound)
      .field("muzzle", &Gun::muzzle)
      .field("fieldOfView", &Gun::fieldOfView)
      .field("zoomFieldOfView", &Gun::zoomFieldOfView)
      .field("zoomLevels", &Gun::zoomLevels)
      .field("muzzleFlash", &Gun::muzzleFlash)
      .field("flashSeconds", &Gun::flashSeconds)
      .field("recoil", &Gun::recoil)
      .field("kickBack", &Gun::kickBack)
      .field("hitMarker", &Gun::hitMarker)
      .field("hitMarkerSeconds", &Gun::hitMarkerSeconds)
      .field("crosshair", &Gun::crosshair)
      .field("scope", &Gun::scope)
      .field("shotReceiver", &Gun::shotReceiver)
      .field("shotMessage", &Gun::shotMessage)
      .state("zoomed", &Gun::zoomed_)
      .state("zoomLevel", &Gun::zoomLevel_)
      .state("shots", &Gun::shots_)
      .state("markedHits", &Gun::markedHits_)
      .method("Shoot", &Gun::Shoot);
}

void Gun::awake() {
  // Kicks are offsets from this saved position, not from the current one, so rapid shots do not
  // push the gun back further each time. A flash that is the gun's own object is left alone, since
  // switching it off would disable the gun.
  restPosition_ = transform().localPosition();
  if (GameObject* flash = muzzleFlash.get(); flash && flash != &gameObject()) flash->setActive(false);
}

float Gun::currentFieldOfView() const {
  if (!zoomed_) return fieldOfView;
  if (zoomLevels.empty()) return zoomFieldOfView;
  return zoomLevels[static_cast<std::size_t>(std::clamp(zoomLevel_, 0, static_cast<int>(zoomLevels.size()) - 1))];
}

bool Gun::stepZoom(int steps) {
  if (!zoomed_ || zoomLevels.size() < 2 || steps == 0) return false;
  // With three levels, level 1 and 5 steps this gives 2 and a change; a further step up gives 2
  // again and returns false, which spares the caller a camera update.
  int to = std::clamp(zoomLevel_ + steps, 0, static_cast<int>(zoomLevels.size()) - 1);
  if (to == zoomLevel_) return false;
  zoomLevel_ = to;
  return true;
}

float Gun::magnification() const {
  // Apparent size goes with the tangent of half the field of view, not the angle itself.
  auto halfTan = [](float fov) { return std::tan(std::clamp(fov, 1.f, 179.f) * 0.5f * 3.14159265f / 180.f); };
  // For 60 and 20 degrees this is tan 30 / tan 10, about 3.27, where the plain angles would give
  // 3. The clamp keeps both tangents finite and the divisor above zero.
  return halfTan(fieldOfView) / halfTan(currentFieldOfView());
}

bool Gun::hitMarkerShown() const { return hitMarkerUntil_ >= 0.0 && world().time().time < hitMarkerUntil_; }

void Gun::update() {
  const double now = world().time().time;
  if (GameObject* flash = muzzleFlash.get(); flash && flash != &gameObject() && flash->activeSelf() && now >= flashUntil_)
    flash->setActive(false);
  if (kick_ > 0.f) {
    // Back to rest in about a tenth of a second.
    kick_ = std::max(0.f, kick_ - std::max(kickBack, 0.f) * 10.f * world().time().deltaTime);
    transform().setLocalPosition(restPosition_ - Vec3(0.f, 0.f, kick_));
  }
}

bool Gun::shoot() {
  // The negated test also turns away a NaN rate; an infinite one would make the interval zero.
  if (!isActiveAndEnabled() || !(fireRate > 0.f) || !std::isfinite(fireRate)) return false;
  double now = world().time().time;
  // Scaled time is a sum of float frame times: allow for its rounding so that a shot due
  // exactly on a frame is not put off to the next one.
  constexpr double kSlack = 1e-6;
  if (nextShotTime_ >= 0.0 && now + kSlack < nextShotTime_) return false;
  // At 10 shots a second, a shot due at 1.00 but fired on the frame at 1.03 puts the next at 1.10,
  // so late frames do not slow the rate. One fired at 1.25 is over an interval late and puts it at
  // 1.35, so missed shots are not made up.
  double interval = 1.0 / fireRate;
  // Held trigger: keep the cadence of the previous shots; after a pause, start afresh.
  nextShotTime_ = nextShotTime_ >= 0.0 && now - nextShotTime_ < interval ? nextShotTime_ + interval : now + interval;
  ++shots_;
  if (GameObject* flash = muzzleFlash.get(); flash && flash != &gameObject()) {
    flash->setActive(true);
    flashUntil_ = now + flashSeconds;
  }
  if (std::isfinite(recoil)) pendingRecoil_ += recoil;
  if (kickBack > 0.f && std::isfinite(kickBack)) {
    kick_ = kickBack;
    transform().setLocalPosition(restPosition_ - Vec3(0.f, 0.f, kick_));
  }

  if (shotSound) {
    auto* source = getComponent<AudioSource>();
    if (!source) {
      source = gameObject().addComponent<AudioSource>();
      source->playOnAwake = false;
    }
    source->clip = shotSound;
    source->play();
  }

  const Transform& from = muzzle ? *muzzle : transform();
  int n = bulletsPerShot > 0 ? bulletsPerShot : 0;
  for (int i = 0; i < n; ++i) fireOneBullet(from);
  return true;
}

void Gun::fireOneBullet(const Transform& from) {
  Quat aim = from.rotation();
  if (spread > 0.f) {
    // An even spread over the cone's disc: a random direction about the aim, a random tilt.
    Random& rng = random();
    // A disc's area grows with the square of its radius, hence the square root: with spread 4, a
    // draw of 0.25 tilts by 2 degrees, so a quarter of the bullets fall in the inner half. The
    // turn about forward comes first, as it picks the direction the tilt leans in.
    float around = rng.range(0.f, 360.f);
    float tilt = spread * std::sqrt(rng.range(0.f, 1.f));
    aim = aim * Quat::angleAxis(around, vec3::forward) * Quat::angleAxis(tilt, vec3::right);
  }

  // The topmost object, so that the ray ignores the colliders of whoever carries the gun.
  GameObject* shooter = &transform().root()->gameObject();
  GameObject* obj = nullptr;
  Bullet* bullet = nullptr;
  if (bulletTemplate) {
    obj = world().instantiate(bulletTemplate, from.position(), aim);
    bullet = obj ? obj->getComponent<Bullet>() : nullptr;
    if (obj && !bullet) {
      Log::write(LogLevel::Warning, "Gun", "bullet template \"" + bulletTemplate->name() + "\" has no Bullet; a plain bullet flies instead");
      world().destroy(obj);
      obj = nullptr;
    }
  }
  if (!bullet) {
    obj = world().createObject("Bullet");
    obj->transform().setPositionAndRotation(from.position(), aim);
    bullet = obj->addComponent<Bullet>();
  }
  // Flown here and not left to the bullet's own start(), because the lines below read its result;
  // the later start() finds it has flown and does not fire again.
  bullet->fire(shooter);
  ++bullets_;
  if (bullet->markedHit()) {
    ++markedHits_;
    hitMarkerUntil_ = world().time().time + hitMarkerSeconds;
  }

  // The counters are up to date before either hook runs. The message name is built again only when
  // its text has changed.
  if (onShot) onShot(*bullet);
  if (GameObject* receiver = shotReceiver.get(); receiver && !shotMessage.empty()) {
    if (shotNameOf_ != shotMessage) {
      shotName_ = Name(shotMessage);
      shotNameOf_ = shotMessage;
    }
    world().sendMessage(*receiver, shotName_);
  }
}

void Gun::onGui() {
  if (!active) return;
  Vec2 screen = Screen::of(world()).size();
  Gui& gui = Gui::of(world());
  auto centred = [&](const TextureRef& t) {
    float w = static_cast<float>(t->width()), h = static_cast<float>(t->height());
    gui.drawTexture({(screen.x - w) * 0.5f, (screen.y - h) * 0.5f, w, h}, t);
  };
  if (zoomed_ && scope)
    gui.drawTexture({0.f, 0.f, screen.x, screen.y}, scope, ScaleMode::ScaleAndCrop);
  else if (crosshair)
    // Sights without a scope overlay stay drawn in scope view (a gun aimed down its sights).
    centred(crosshair);
  if (hitMarker && hitMarkerShown()) centred(hitMarker);
}

}  // namespace sv
