#pragma once
// The lamps and horn of the player's car: left and right indicators, the hazard mode that
// blinks both in step, the headlights with their two spot lamps, the reversing and stop
// lamps, and the horn. Lamps are lit by swapping their renderer's material and showing glow
// sprites; the four on-screen light buttons are tinted while their function is on. The
// lamps follow button presses only (and RearMove/StopMove from whoever drives them).
#include <vector>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Component.hpp"
#include "platform/math/Color.hpp"
#include "platform/render/Material.hpp"

namespace sv {
class AudioSource;
class Image;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class CarLights : public Behaviour {
  SV_COMPONENT(CarLights, Behaviour)

 public:
  // Designer fields (all zero or empty unless the designer sets them).
  float delay = 0.f;  // seconds: one blink period, unlit half first
  MaterialRef lightOnMaterial;         // head, reversing and stop lamps, lit
  MaterialRef lightOnMaterialPovorot;  // the four indicator lamps, lit
  MaterialRef lightOffMaterial;        // every lamp, unlit
  Ref<GameObject> backLeftLightSprite, backRightLightSprite, frontLeftLightSprite, frontRightLightSprite;
  std::vector<Ref<GameObject>> stopLightSprite;
  std::vector<Ref<GameObject>> rearLightSprite;
  // Lamp meshes: objects with a renderer.
  Ref<GameObject> backLeftLight, backRightLight, frontLeftLight, frontRightLight;
  Ref<GameObject> rearLight, stopLight, frontLight;
  Ref<GameObject> spotlight1, spotlight2;  // head-lamp light sources, active while on
  AudioClipRef horn;
  Ref<Image> btnLeftLight, btnRightLight, btnEmergencyLight, btnFrontLight;
  Color leftLightColor{0.f, 0.f, 0.f, 0.f}, rightLightColor{0.f, 0.f, 0.f, 0.f};
  Color emergencyLightColor{0.f, 0.f, 0.f, 0.f}, frontLightColor{0.f, 0.f, 0.f, 0.f};
  float alphaBtnOff = 0.f;  // 0..1: button opacity while its function is off
  float alphaBtnOn = 0.f;

  // Toggles the left indicator; the right one and hazard mode go off.
  void OnLeftLight();
  void OnRightLight();
  void EmergencyLight();
  // Darkens the four indicator lamps and both indicator buttons; the blinking flags stay.
  void OffLeftRightLight();
  void FrontLight();
  // Plays the first audio source of the car's own object (the horn's, from the first frame).
  void Horn();
  void RearMove(bool on);
  void StopMove(bool on);
  // The image's colour with this alpha; red, green and blue stay.
  void SetBtnAlpha(Image* img, float alphaBtn);

  bool leftOn() const { return leftLightOn; }
  bool rightOn() const { return rightLightOn; }
  bool emergencyOn() const { return emergencyLightOn; }
  bool frontOn() const { return frontLightOn; }
  AudioSource* hornSource() const;

  void start() override;
  void update() override;

  static void describe(Describe<CarLights>& d);

 private:
  void setUnlit(Image* img);
  void setLit(Image* img, Color c);
  void blinkSide(bool lit, GameObject* back, GameObject* front, GameObject* backSprite, GameObject* frontSprite,
                 Image* button, Color color);

  bool leftLightOn = false;
  bool rightLightOn = false;
  bool frontLightOn = false;
  bool emergencyLightOn = false;
  float time = 0.f;  // seconds left in the current blink period
  // The very materials of the designer fields, taken on the first frame.
  MaterialRef lightOnMaterialInst, lightOnMaterialPovorotInst, lightOffMaterialInst;
  Ref<AudioSource> audioS;
};

}  // namespace sv::game
