/*
 * Circles a camera around a target by keeping two angles and a distance and rebuilding the pose
 * from them each frame. The camera turns by itself until a drag, a pinch or a ManualRotate() call
 * holds that off for `delay` seconds; one finger changes the angles, two change the distance.
 */
#include "game/vehicle/MouseOrbitImproved.hpp"

#include <cmath>

#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/render/Camera.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(MouseOrbitImproved)

void MouseOrbitImproved::describe(Describe<MouseOrbitImproved>& d) {
  d.field("target", &MouseOrbitImproved::target)
      .field("distance", &MouseOrbitImproved::distance)
      .field("cameraSpeed", &MouseOrbitImproved::cameraSpeed)
      .field("xSpeed", &MouseOrbitImproved::xSpeed)
      .field("ySpeed", &MouseOrbitImproved::ySpeed)
      .field("pinchSpeed", &MouseOrbitImproved::pinchSpeed)
      .field("yMinLimit", &MouseOrbitImproved::yMinLimit)
      .field("yMaxLimit", &MouseOrbitImproved::yMaxLimit)
      .method("ManualRotate", &MouseOrbitImproved::ManualRotate);
}

float MouseOrbitImproved::ClampAngle(float angle, float min, float max) {
  // Takes off one turn at most, so 370 becomes 10 before the limits apply.
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  // Not std::clamp: its bounds must be ordered, and these are the designer's.
  if (angle < min) angle = min;
  // Tested last, so max wins if the limits are in the wrong order.
  if (angle > max) angle = max;
  return angle;
}

void MouseOrbitImproved::ManualRotate() {
  isManualRotate = true;
  // From here startTime is a running clock that update() advances to endTime. Each new touch
  // movement sets both again, so the pause counts from the last one.
  startTime = static_cast<float>(world().time().timeSinceLevelLoad);
  endTime = startTime + delay;
}

void MouseOrbitImproved::awake() { myTransform = &transform(); }

void MouseOrbitImproved::start() {
  const Vec3 angles = transform().eulerAngles();
  x = angles.y;
  y = angles.x;
  // Keeps physics from turning the body, as update() sets the rotation itself.
  if (Rigidbody* body = getComponent<Rigidbody>()) body->setFreezeRotation(true);
}

void MouseOrbitImproved::update() {
  Transform* aim = target.get();
  Transform* self = myTransform.get();
  if (!aim || !self || !getComponent<Camera>()) return;
  const float dt = world().time().deltaTime;

  if (isManualRotate) {
    startTime += dt;
    if (startTime > endTime) isManualRotate = false;
  } else {
    x += xSpeed * cameraSpeed * dt;
  }

  const Input& input = world().service<Input>();
  const std::vector<Touch>& touches = input.touches();
  if (touches.size() == 1 && touches[0].phase == TouchPhase::Moved) {
    touch = touches[0];
    // The finger's movement is already an amount per frame, so unlike the automatic turn it is not
    // multiplied by dt.
    x += touch.deltaPosition.x * xSpeed * 0.02f;
    y -= touch.deltaPosition.y * ySpeed * 0.02f;
    ManualRotate();
  }
  if (touches.size() >= 2 && (touches[0].phase == TouchPhase::Moved || touches[1].phase == TouchPhase::Moved)) {
    curDist = glm::distance(touches[0].position, touches[1].position);
    // The difference between the two movements: fingers going 5 left and 5 right give 10, while
    // both going 5 right give 0 and leave the distance alone.
    const float m = glm::distance(touches[0].deltaPosition, touches[1].deltaPosition);
    if (curDist > lastDist)
      distance += m * pinchSpeed / 10.f;
    else
      distance -= m * pinchSpeed / 10.f;
    lastDist = curDist;
    ManualRotate();
  }

  y = ClampAngle(y, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
  // The orbit angle grows for as long as the camera circles; kept within one turn it keeps
  // its float precision (the rotation is the same).
  x = std::fmod(x, 360.f);

  const Quat rotation = Quat::euler(y, x, 0.f);
  self->setRotation(rotation);
  // Stepping back along the camera's own z axis keeps the target straight ahead at any angle, so
  // the position needs this frame's rotation.
  self->setPosition(aim->position() + rotation * Vec3(0.f, 0.f, -distance));
}

}  // namespace sv::game
