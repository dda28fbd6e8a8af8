/*
 * Feeds SDL's keyboard, mouse, touch and controller into one Input. Events come through handle,
 * while sticks and triggers are read by pollController; both end in setKey or setAnalog, which
 * remember the last state in held_ and analog_ and pass on changes alone. captured_ decides what
 * the mouse means, and fingerDown_ tells whether its left button is currently a finger. setSizes
 * has to be called before positions mean anything, as they are scaled and flipped with the sizes
 * it stores.
 */
#include "platform/backend/desktop/InputBridge.hpp"

#include <algorithm>

#include <SDL.h>

namespace sv::desktop {

namespace {

// Stick travel (of 32767) inside which a stick counts as at rest.
constexpr int kStickDeadZone = 12000;
// Pixels of pointer travel per frame at full right-stick travel, while the pointer is free.
constexpr float kStickPointerPixels = 14.f;

}  // namespace

std::optional<Key> keyFromScancode(int sc) {
  // Ranges are mapped by offset, so the engine's letters, digits 1 to 9 and function keys must be
  // consecutive as SDL's are: SDL_SCANCODE_C is Key::A + 2. SDL puts 0 after 9, hence its own case
  // below.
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
  // Relative mode belongs to SDL and not to this object, so it would outlast the bridge.
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
}

void InputBridge::setSizes(int windowW, int windowH, int drawableW, int drawableH) {
  // Drawable pixels per window unit: a 1280 wide window with a 2560 wide surface gives 2. A window
  // of no size gives 1 and avoids dividing by zero.
  scaleX_ = windowW > 0 ? static_cast<float>(drawableW) / static_cast<float>(windowW) : 1.f;
  scaleY_ = windowH > 0 ? static_cast<float>(drawableH) / static_cast<float>(windowH) : 1.f;
  drawableW_ = drawableW;
  drawableH_ = drawableH;
}

Vec2 InputBridge::toPixels(float x, float y) const {
  // SDL measures y from the top. With a scale of 2 and a surface 1440 high, y = 100 becomes 1440 -
  // 200 = 1240.
  return {x * scaleX_, static_cast<float>(drawableH_) - y * scaleY_};
}

void InputBridge::setKey(Key k, bool down) {
  auto i = static_cast<std::size_t>(k);
  // Repeated states stop here, so a release whose press was withheld, or that releaseAll already
  // sent, does not reach the input model.
  if (held_[i] == down) return;
  held_[i] = down;
  input_.keyEvent(k, down);
}

void InputBridge::setMouseCaptured(bool on) {
  if (on == captured_) return;
  captured_ = on;
  SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE);
  // The buttons change meaning (finger or mouse button): none stays held across.
  for (Key k : {Key::Mouse0, Key::Mouse1, Key::Mouse2}) setKey(k, false);
  if (on) {
    // The release of the button will arrive while captured and be read as Mouse0, so the finger
    // has to be closed now.
    if (fingerDown_) {
      fingerDown_ = false;
      input_.touchCancel(kMouseFinger);
    }
    mouse_ = Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)) * 0.5f;
    input_.mouseMove(mouse_);
  }
}

void InputBridge::handle(const SDL_Event& e, bool uiHasMouse) {
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // SDL repeats the press of a key that is held down; those are not new presses.
      if (e.key.repeat) break;
      if (auto k = keyFromScancode(e.key.keysym.scancode)) setKey(*k, e.type == SDL_KEYDOWN);
      break;
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // the touch itself arrives as a finger
      // While captured the position means nothing, so the relative travel is used. SDL's y grows
      // downwards, hence the minus.
      if (captured_) {
        input_.mouseMotion(Vec2(static_cast<float>(e.motion.xrel) * scaleX_ * lookScale_.x,
                                -static_cast<float>(e.motion.yrel) * scaleY_ * lookScale_.y));
        break;
      }
      mouse_ = toPixels(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      input_.mouseMove(mouse_);
      // A finger that is down follows the pointer even where the interface has the mouse, so a
      // drag is not cut off.
      if (fingerDown_) input_.touchMove(kMouseFinger, mouse_);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (captured_) {
        // Aiming: the buttons are the mouse's; the pointer is not over anything.
        if (e.button.button == SDL_BUTTON_LEFT) setKey(Key::Mouse0, down);
        if (e.button.button == SDL_BUTTON_RIGHT) setKey(Key::Mouse1, down);
        if (e.button.button == SDL_BUTTON_MIDDLE) setKey(Key::Mouse2, down);
        break;
      }
      // The pointer is brought to the place of the click first, so the finger starts there and not
      // at the last motion.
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
      // A press is withheld when the interface has the mouse but a release goes through, or a
      // button pressed earlier could stay held.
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
      // SDL gives touches as fractions from the top left; y = 0.25 on a surface 1080 high is 810
      // from the bottom.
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
      // One controller is used at a time; others are ignored while it is open. Here the event
      // carries a device index.
      if (!controller_) openController(e.cdevice.which);
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      // On removal the same field holds an instance id, not an index, which is why openController
      // stores that id.
      if (controller_ && e.cdevice.which == controllerId_) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        controllerId_ = -1;
        // pollController stops once controller_ is null, so the last stick values would stay in
        // force without this. held_ does not say which device pressed a key, so keyboard keys are
        // released as well.
        releaseAll();
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      Key k = Key::None;
      switch (e.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A: k = Key::PadA; break;
        case SDL_CONTROLLER_BUTTON_B: k = Key::PadB; break;
        case SDL_CONTROLLER_BUTTON_X: k = Key::PadX; break;
        case SDL_CONTROLLER_BUTTON_Y: k = Key::PadY; break;
        case SDL_CONTROLLER_BUTTON_START: k = Key::PadStart; break;
        case SDL_CONTROLLER_BUTTON_BACK: k = Key::PadBack; break;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: k = Key::PadLeftShoulder; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: k = Key::PadRightShoulder; break;
        case SDL_CONTROLLER_BUTTON_LEFTSTICK: k = Key::PadLeftStick; break;
        case SDL_CONTROLLER_BUTTON_RIGHTSTICK: k = Key::PadRightStick; break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP: k = Key::PadUp; break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN: k = Key::PadDown; break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT: k = Key::PadLeft; break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: k = Key::PadRight; break;
        default: break;
      }
      if (k != Key::None) setKey(k, down);
      break;
    }
    default:
      break;
  }
}

void InputBridge::openController(int deviceIndex) {
  // A joystick that SDL has no controller mapping for is left alone.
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
    // Leaving here also keeps a stick at exact rest from being divided by a length of 0.
    if (len <= dead) return Vec2(0.f);
    // The dead zone is 12000 / 32767, about 0.366. A lean of 0.683 gives (0.683 - 0.366) / 0.634 =
    // 0.5 in the same direction, and corners longer than 1 are cut to 1.
    return v / len * std::min(1.f, (len - dead) / (1.f - dead));
  };
  Vec2 left = lean(axis(SDL_CONTROLLER_AXIS_LEFTX), axis(SDL_CONTROLLER_AXIS_LEFTY));
  Vec2 right = lean(axis(SDL_CONTROLLER_AXIS_RIGHTX), axis(SDL_CONTROLLER_AXIS_RIGHTY));
  // SDL's sticks grow downwards; the model's grow up (forward, look up).
  setAnalog(Analog::PadLeftX, left.x);
  setAnalog(Analog::PadLeftY, -left.y);
  setAnalog(Analog::PadRightX, right.x);
  setAnalog(Analog::PadRightY, -right.y);
  // Triggers run from 0 to 32767 and get no dead zone.
  setAnalog(Analog::PadLeftTrigger, static_cast<float>(axis(SDL_CONTROLLER_AXIS_TRIGGERLEFT)) / 32767.f);
  setAnalog(Analog::PadRightTrigger, static_cast<float>(axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT)) / 32767.f);
  // With the pointer free the right stick moves it, for the interface.
  if (!captured_ && right != Vec2(0.f)) {
    // The step is per call, not per second, and the pointer is kept within the drawing surface.
    mouse_ = glm::clamp(mouse_ + Vec2(right.x, -right.y) * kStickPointerPixels, Vec2(0.f),
                        Vec2(static_cast<float>(drawableW_), static_cast<float>(drawableH_)));
    input_.mouseMove(mouse_);
  }
}

void InputBridge::setAnalog(Analog a, float value) {
  auto i = static_cast<std::size_t>(a);
  // Exact comparison is enough: a stick inside its dead zone gives exactly 0, so a resting
  // controller sends nothing.
  if (analog_[i] == value) return;
  analog_[i] = value;
  input_.analogEvent(a, value);
}

void InputBridge::releaseAll() {
  for (std::size_t i = 1; i < static_cast<std::size_t>(Key::Count); ++i)
    if (held_[i]) setKey(static_cast<Key>(i), false);
  // The mouse's travel and wheel reach the model through mouseMotion and scroll, not through
  // analog_, so there is nothing of theirs to reset.
  for (std::size_t i = 1; i < static_cast<std::size_t>(Analog::Count); ++i)
    if (i != static_cast<std::size_t>(Analog::MouseX) && i != static_cast<std::size_t>(Analog::MouseY) &&
        i != static_cast<std::size_t>(Analog::Wheel))
      setAnalog(static_cast<Analog>(i), 0.f);
  if (fingerDown_) {
    fingerDown_ = false;
    input_.touchCancel(kMouseFinger);
  }
}

}  // namespace sv::desktop
