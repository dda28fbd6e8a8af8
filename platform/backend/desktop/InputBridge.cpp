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
  fire_ = zoom_ = fireClicked_ = zoomClicked_ = false;
  aim_ = Vec2(0.f);
  if (on) {
    if (fingerDown_) {
      fingerDown_ = false;
      input_.touchCancel(kMouseFinger);
    }
    mouse_ = Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)) * 0.5f;
    input_.mouseMove(mouse_);
  }
}

DeviceState InputBridge::takeDevices() {
  DeviceState d;
  auto axis = [&](Key plus, Key plus2, Key minus, Key minus2) {
    return static_cast<float>((held(plus) || held(plus2)) - (held(minus) || held(minus2)));
  };
  d.move = Vec2(axis(Key::D, Key::Right, Key::A, Key::Left), axis(Key::W, Key::Up, Key::S, Key::Down));
  // The stick where it leans further than the keys.
  if (glm::length(padMove_) > glm::length(d.move)) d.move = padMove_;
  d.aim = aim_;
  aim_ = Vec2(0.f);
  d.fire = fire_ || fireClicked_ || padFire_;
  d.zoom = zoom_ || zoomClicked_ || padZoom_;
  fireClicked_ = zoomClicked_ = false;
  return d;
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
        aim_ += Vec2(static_cast<float>(e.motion.xrel) * scaleX_, -static_cast<float>(e.motion.yrel) * scaleY_);
        break;
      }
      mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input_.mouseMove(mouse_);
      if (fingerDown_) input_.touchMove(kMouseFinger, mouse_);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (captured_) {
        // Aiming: the buttons fire and zoom; the pointer is not over anything.
        if (e.button.button == SDL_BUTTON_LEFT) {
          fire_ = down;
          fireClicked_ |= down;
        }
        if (e.button.button == SDL_BUTTON_RIGHT) {
          zoom_ = down;
          zoomClicked_ |= down;
        }
        if (e.button.button == SDL_BUTTON_RIGHT) setKey(Key::Mouse1, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) setKey(Key::Mouse2, down);
        break;
      }
      mouse_ = toPixels(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      input_.mouseMove(mouse_);
      if (e.button.button == SDL_BUTTON_LEFT) {
        // A press that the interface took is not the game's; its release always ends it.
        if (down && !uiHasMouse && !fingerDown_) {
          fingerDown_ = true;
          input_.touchBegin(kMouseFinger, mouse_);
        } else if (!down && fingerDown_) {
          fingerDown_ = false;
          input_.touchEnd(kMouseFinger);
        }
        break;
      }
      Key k = e.button.button == SDL_BUTTON_RIGHT ? Key::Mouse1 : e.button.button == SDL_BUTTON_MIDDLE ? Key::Mouse2 : Key::None;
      if (k != Key::None && (!down || !uiHasMouse)) setKey(k, down);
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
  // Sticks past their dead zone, scaled so that the lean starts from 0 at its edge.
  auto lean = [](int x, int y) {
    Vec2 v(static_cast<float>(x) / 32767.f, static_cast<float>(y) / 32767.f);
    float len = glm::length(v), dead = static_cast<float>(kStickDeadZone) / 32767.f;
    if (len <= dead) return Vec2(0.f);
    return v / len * std::min(1.f, (len - dead) / (1.f - dead));
  };
  Vec2 left = lean(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
  setPadMove(Vec2(left.x, -left.y));
  padFire_ = axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT) > kTriggerPressed;
  padZoom_ = axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT) > kTriggerPressed;
  // The right stick aims as the mouse does: captured it drags the view, else the pointer.
  Vec2 right = lean(axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY)) * kStickAimPixels;
  if (right == Vec2(0.f)) return;
  if (captured_) {
    aim_ += Vec2(right.x, -right.y);
  } else {
    mouse_ = glm::clamp(mouse_ + Vec2(right.x, -right.y), Vec2(0.f),
                        Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)));
    input_.mouseMove(mouse_);
  }
}

void InputBridge::setPadMove(Vec2 move) {
  if (move == padMove_) return;
  padMove_ = move;
  // The stick is the analog part of the named axes that drivers read (its rest feeds 0).
  input_.axisEvent("Horizontal", move.x);
  input_.axisEvent("Vertical", move.y);
}

void InputBridge::releaseAll() {
  for (std::size_t i = 1; i < static_cast<std::size_t>(Key::Count); ++i)
    if (held_[i]) setKey(static_cast<Key>(i), false);
  setPadMove(Vec2(0.f));
  padFire_ = padZoom_ = fire_ = zoom_ = fireClicked_ = zoomClicked_ = false;
  aim_ = Vec2(0.f);
  if (fingerDown_) {
    fingerDown_ = false;
    input_.touchCancel(kMouseFinger);
  }
}

}  // namespace sv::desktop
