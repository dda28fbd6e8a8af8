#include "platform/backend/desktop/InputBridge.hpp"

#include <algorithm>

#include <SDL.h>

namespace sv::desktop {

namespace {

// Stick travel (of 32767) past which a direction counts as held.
constexpr int kStickDeadZone = 12000;
constexpr int kTriggerPressed = 8000;
// Pixels of aim per frame at full right-stick travel.
constexpr float kStickAimPixels = 14.f;

}  // namespace

std::optional<Key> keyFromScancode(int sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Digit1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Digit0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return Key::Enter;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_LEFT: return Key::Left;
    case SDL_SCANCODE_RIGHT: return Key::Right;
    case SDL_SCANCODE_UP: return Key::Up;
    case SDL_SCANCODE_DOWN: return Key::Down;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    default: return std::nullopt;
  }
}

InputBridge::~InputBridge() {
  if (controller_) SDL_GameControllerClose(controller_);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void InputBridge::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
  scaleX_ = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.f;
  scaleY_ = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.f;
  drawableW_ = drawableW;
  drawableH_ = drawableH;
}

Vec2 InputBridge::toPixels(float x, float y) const {
  return {x * scaleX_, static_cast<float>(drawableH_) - y * scaleY_};
}

void InputBridge::setKey(Key k, bool down) {
  auto i = static_cast<std::size_t>(k);
  if (held_[i] == down) return;
  held_[i] = down;
  input_.keyEvent(k, down);
}

void InputBridge::setMouseCaptured(bool on) {
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
}

void InputBridge::handle(const SDL_Event& e, bool uiHasMouse) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (e.key.repeat) break;
      if (auto k = keyFromScancode(e.key.keysym.scancode)) setKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the touch itself arrives as a finger
      if (captured_) {
        mouse_ += Vec2(static_cast<float>(e.motion.xrel) * scaleX_, -static_cast<float>(e.motion.yrel) * scaleY_);
        mouse_ = glm::clamp(mouse_, Vec2(0.f), Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)));
      } else {
        mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      }
      input_.mouseMove(mouse_);
      if (fingerDown_) input_.touchMove(kMouseFinger, mouse_);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (!captured_) mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input_.mouseMove(mouse_);
      Key k = e.button.button == SDL_BUTTON_LEFT    ? Key::Mouse0
              : e.button.button == SDL_BUTTON_RIGHT ? Key::Mouse1
              : e.button.button == SDL_BUTTON_MIDDLE ? Key::Mouse2
                                                     : Key::None;
      if (k == Key::None) break;
      // A press that the interface took is not the game's; its release always is, so that
      // nothing stays held.
      if (!down || !uiHasMouse) setKey(k, down);
      if (k == Key::Mouse0) {
        if (down && !uiHasMouse && !fingerDown_) {
          fingerDown_ = true;
          input_.touchBegin(kMouseFinger, mouse_);
        } else if (!down && fingerDown_) {
          fingerDown_ = false;
          input_.touchEnd(kMouseFinger);
        }
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      input_.scroll(static_cast<float>(e.wheel.y));
      break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger ids are large numbers; ours count from 1 (0 is the mouse).
      int id = 1 + static_cast<int>(static_cast<std::uint64_t>(e.tfinger.fingerId) % 1000u);
      Vec2 p(e.tfinger.x * static_cast<float>(drawableW_), (1.f - e.tfinger.y) * static_cast<float>(drawableH_));
      if (e.type == SDL_FINGERDOWN)
        input_.touchBegin(id, p);
      else if (e.type == SDL_FINGERMOTION)
        input_.touchMove(id, p);
      else
        input_.touchEnd(id);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED:
      if (!controller_) openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        releaseAll();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: setKey(Key::Space, down); break;        // jump
        case SDL_CONTROLLER_BUTTON_Y: setKey(Key::E, down); break;            // enter the car
        case SDL_CONTROLLER_BUTTON_B: setKey(Key::Q, down); break;            // leave it
        case SDL_CONTROLLER_BUTTON_X: setKey(Key::F, down); break;            // lamps
        case SDL_CONTROLLER_BUTTON_START: setKey(Key::Escape, down); break;   // pause
        case SDL_CONTROLLER_BUTTON_DPAD_UP: setKey(Key::Up, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: setKey(Key::Down, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: setKey(Key::Left, down); break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: setKey(Key::Right, down); break;
        default: break;
      }
      break;
    }
    default:
      break;
  }
}

void InputBridge::openController(int deviceIndex) {
  if (!SDL_IsGameController(deviceIndex)) return;
  controller_ = SDL_GameControllerOpen(deviceIndex);
  if (controller_) controllerId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller_));
}

void InputBridge::pollController() {
  if (!controller_) return;
  auto axis = [&](SDL_GameControllerAxis a) { return static_cast<int>(SDL_GameControllerGetAxis(controller_, a)); };
  int lx = axis(SDL_CONTROLLER_AXIS_LEFTX), ly = axis(SDL_CONTROLLER_AXIS_LEFTY);
  const struct {
    bool on;
    Key key;
  } sticks[] = {
      {ly < -kStickDeadZone, Key::W},
      {lx < -kStickDeadZone, Key::A},
      {ly > kStickDeadZone, Key::S},
      {lx > kStickDeadZone, Key::D},
      {axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed, Key::Mouse0},  // fire
      {axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed, Key::Mouse1},   // zoom
  };
  for (std::size_t i = 0; i < std::size(sticks); ++i) {
    if (sticks[i].on == stickKeys_[i]) continue;
    stickKeys_[i] = sticks[i].on;
    setKey(sticks[i].key, sticks[i].on);
  }
  // The right stick aims like the mouse does.
  auto aim = [](int v) {
    if (std::abs(v) < kStickDeadZone / 2) return 0.f;
    return static_cast<float>(v) / 32767.f * kStickAimPixels;
  };
  float ax = aim(axis(SDL_CONTROLLER_AXIS_RIGHTX)), ay = aim(axis(SDL_CONTROLLER_AXIS_RIGHTY));
  if (ax != 0.f || ay != 0.f) {
    mouse_ = glm::clamp(mouse_ + Vec2(ax, -ay), Vec2(0.f), Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)));
    input_.mouseMove(mouse_);
  }
}

void InputBridge::releaseAll() {
  for (std::size_t i = 1; i < static_cast<std::size_t>(Key::Count); ++i)
    if (held_[i]) setKey(static_cast<Key>(i), false);
  for (bool& s : stickKeys_) s = false;
  if (fingerDown_) {
    fingerDown_ = false;
    input_.touchCancel(kMouseFinger);
  }
}

}  // namespace sv::desktop
