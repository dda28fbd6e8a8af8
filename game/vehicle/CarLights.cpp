/*
 * Switches a car's lamps, sprites and screen buttons. The indicator methods darken both sides, set
 * flags and restart a shared timer; update() counts the timer down and blinks the flagged sides
 * through blinkSide(). The front, rear and stop lamps do not blink and are painted at once by
 * their own methods. start() must come first, as it fills the materials used for painting and adds
 * the horn's sound source.
 */
#include "game/vehicle/CarLights.hpp"

#include "platform/audio/AudioSource.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/render/Renderer.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(CarLights)

void CarLights::describe(Describe<CarLights>& d) {
  d.field("delay", &CarLights::delay)
      .field("lightOnMaterial", &CarLights::lightOnMaterial)
      .field("lightOnMaterialPovorot", &CarLights::lightOnMaterialPovorot)
      .field("lightOffMaterial", &CarLights::lightOffMaterial)
      .field("backLeftLightSprite", &CarLights::backLeftLightSprite)
      .field("backRightLightSprite", &CarLights::backRightLightSprite)
      .field("frontLeftLightSprite", &CarLights::frontLeftLightSprite)
      .field("frontRightLightSprite", &CarLights::frontRightLightSprite)
      .field("stopLightSprite", &CarLights::stopLightSprite)
      .field("rearLightSprite", &CarLights::rearLightSprite)
      .field("backLeftLight", &CarLights::backLeftLight)
      .field("backRightLight", &CarLights::backRightLight)
      .field("frontLeftLight", &CarLights::frontLeftLight)
      .field("frontRightLight", &CarLights::frontRightLight)
      .field("rearLight", &CarLights::rearLight)
      .field("stopLight", &CarLights::stopLight)
      .field("frontLight", &CarLights::frontLight)
      .field("spotlight1", &CarLights::spotlight1)
      .field("spotlight2", &CarLights::spotlight2)
      .field("horn", &CarLights::horn)
      .field("btnLeftLight", &CarLights::btnLeftLight)
      .field("btnRightLight", &CarLights::btnRightLight)
      .field("btnEmergencyLight", &CarLights::btnEmergencyLight)
      .field("btnFrontLight", &CarLights::btnFrontLight)
      .field("leftLightColor", &CarLights::leftLightColor)
      .field("rightLightColor", &CarLights::rightLightColor)
      .field("emergencyLightColor", &CarLights::emergencyLightColor)
      .field("frontLightColor", &CarLights::frontLightColor)
      .field("alphaBtnOff", &CarLights::alphaBtnOff)
      .field("alphaBtnOn", &CarLights::alphaBtnOn)
      // The flags, for scripts and the state dump.
      .state("leftLightOn", &CarLights::leftLightOn)
      .state("rightLightOn", &CarLights::rightLightOn)
      .state("frontLightOn", &CarLights::frontLightOn)
      .state("emergencyLightOn", &CarLights::emergencyLightOn)
      .method("OnLeftLight", &CarLights::OnLeftLight)
      .method("OnRightLight", &CarLights::OnRightLight)
      .method("EmergencyLight", &CarLights::EmergencyLight)
      .method("OffLeftRightLight", &CarLights::OffLeftRightLight)
      .method("FrontLight", &CarLights::FrontLight)
      .method("Horn", &CarLights::Horn)
      .method("RearMove", &CarLights::RearMove)
      .method("StopMove", &CarLights::StopMove);
}

namespace {

// A lamp or sprite the designer did not assign is skipped: the other lamps still work.
void show(GameObject* o, bool on) {
  if (o) o->setActive(on);
}

void paint(GameObject* lamp, const MaterialRef& m) {
  if (!lamp) return;
  if (Renderer* r = lamp->getComponent<Renderer>()) r->setSharedMaterial(m);
}

}  // namespace

AudioSource* CarLights::hornSource() const { return audioS.get(); }

void CarLights::start() {
  // Later painting uses these three, not the designer fields, so a new material assigned to a
  // field after this has no effect.
  lightOnMaterialInst = lightOnMaterial;
  lightOnMaterialPovorotInst = lightOnMaterialPovorot;
  lightOffMaterialInst = lightOffMaterial;

  auto* source = gameObject().addComponent<AudioSource>();
  // Not on enable: the horn sounds when pressed, not each time the car is shown again.
  source->playOnAwake = false;
  source->clip = horn;
  audioS = source;

  setUnlit(btnLeftLight.get());
  setUnlit(btnRightLight.get());
  setUnlit(btnEmergencyLight.get());
  setUnlit(btnFrontLight.get());
}

void CarLights::update() {
  // Runs on even with no indicator on; each indicator method sets it back to delay, so a new blink
  // begins with its dark half.
  time -= world().time().deltaTime;
  if (leftLightOn) {
    // With a delay of 1, the lamps are dark while time goes from 1 to 0.5 and lit from there to 0.
    // The frame that falls below 0 restarts the timer without repainting this side.
    if (time < 0.f)
      time = delay;
    else
      blinkSide(time < delay * 0.5f, backLeftLight.get(), frontLeftLight.get(), backLeftLightSprite.get(),
                frontLeftLightSprite.get(), btnLeftLight.get(), leftLightColor);
  }
  // Reads the time the left side may just have reset: in hazard mode that frame is unlit on
  // both sides, and both then blink in step.
  if (rightLightOn) {
    if (time < 0.f)
      time = delay;
    else
      blinkSide(time < delay * 0.5f, backRightLight.get(), frontRightLight.get(), backRightLightSprite.get(),
                frontRightLightSprite.get(), btnRightLight.get(), rightLightColor);
  }
}

void CarLights::blinkSide(bool lit, GameObject* back, GameObject* front, GameObject* backSprite,
                          GameObject* frontSprite, Image* button, Color color) {
  const MaterialRef& m = lit ? lightOnMaterialPovorotInst : lightOffMaterialInst;
  paint(back, m);
  paint(front, m);
  show(backSprite, lit);
  show(frontSprite, lit);
  if (lit)
    setLit(button, color);
  else
    setUnlit(button);
}

// Puts both sides into their dark look at once. The flags are not touched here: the indicator
// methods that call this set the left and right flags afterwards.
void CarLights::OffLeftRightLight() {
  show(backLeftLightSprite.get(), false);
  show(backRightLightSprite.get(), false);
  show(frontLeftLightSprite.get(), false);
  show(frontRightLightSprite.get(), false);
  paint(backLeftLight.get(), lightOffMaterialInst);
  paint(frontLeftLight.get(), lightOffMaterialInst);
  paint(backRightLight.get(), lightOffMaterialInst);
  paint(frontRightLight.get(), lightOffMaterialInst);
  setUnlit(btnLeftLight.get());
  setUnlit(btnRightLight.get());
}

void CarLights::OnLeftLight() {
  // Needed because update() repaints only a side whose flag is set: a side switched off while lit
  // would otherwise stay lit.
  OffLeftRightLight();
  // Hazard mode has both flags set. With the left one cleared first, the flip below turns it on,
  // so pressing left during hazard goes over to the left indicator; otherwise the press would turn
  // everything off.
  if (emergencyLightOn) {
    leftLightOn = false;
    emergencyLightOn = false;
    setUnlit(btnEmergencyLight.get());
  }
  // One side at a time: right on and left pressed gives left only; left pressed again gives
  // neither.
  leftLightOn = !leftLightOn;
  rightLightOn = false;
  time = delay;
}

void CarLights::OnRightLight() {
  OffLeftRightLight();
  // Mirror of OnLeftLight: the right flag must be clear before the flip, so hazard changes to the
  // right indicator alone.
  if (emergencyLightOn) {
    rightLightOn = false;
    emergencyLightOn = false;
    setUnlit(btnEmergencyLight.get());
  }
  rightLightOn = !rightLightOn;
  leftLightOn = false;
  time = delay;
}

void CarLights::EmergencyLight() {
  emergencyLightOn = !emergencyLightOn;
  OffLeftRightLight();
  time = delay;
  // Both sides take the hazard flag whatever they were: left alone on becomes both on, and the
  // next press turns both off.
  leftLightOn = emergencyLightOn;
  rightLightOn = emergencyLightOn;
  // This button shows the mode with a steady light; update() blinks only the left and right
  // buttons.
  if (emergencyLightOn)
    setLit(btnEmergencyLight.get(), emergencyLightColor);
  else
    setUnlit(btnEmergencyLight.get());
}

void CarLights::FrontLight() {
  frontLightOn = !frontLightOn;
  // Uses the plain lit material; lightOnMaterialPovorotInst is kept for the blinking lamps.
  paint(frontLight.get(), frontLightOn ? lightOnMaterialInst : lightOffMaterialInst);
  show(spotlight1.get(), frontLightOn);
  show(spotlight2.get(), frontLightOn);
  if (frontLightOn)
    setLit(btnFrontLight.get(), frontLightColor);
  else
    setUnlit(btnFrontLight.get());
}

void CarLights::Horn() {
  if (AudioSource* source = getComponent<AudioSource>()) source->play();
}

// Keeps no flag: the lamp shows what the last call passed, so the caller must also call with false
// to put it out.
void CarLights::RearMove(bool on) {
  paint(rearLight.get(), on ? lightOnMaterialInst : lightOffMaterialInst);
  for (const Ref<GameObject>& sprite : rearLightSprite) show(sprite.get(), on);
}

void CarLights::StopMove(bool on) {
  paint(stopLight.get(), on ? lightOnMaterialInst : lightOffMaterialInst);
  for (const Ref<GameObject>& sprite : stopLightSprite) show(sprite.get(), on);
}

void CarLights::SetBtnAlpha(Image* img, float alphaBtn) {
  if (!img) return;
  Color c = img->color;
  c.a = alphaBtn;
  img->color = c;
}

void CarLights::setUnlit(Image* img) {
  if (!img) return;
  img->color = Color::white();
  // Must follow the colour, which brings its own alpha and would overwrite this one.
  SetBtnAlpha(img, alphaBtnOff);
}

void CarLights::setLit(Image* img, Color c) {
  if (!img) return;
  img->color = c;
  // Replaces whatever alpha came with c.
  SetBtnAlpha(img, alphaBtnOn);
}

}  // namespace sv::game
