#pragma once
// Turns SDL's events into the engine's input model: keys by their place on the keyboard (W/A/S/D
// work on any layout), the mouse in pixels from the bottom left, the left mouse button as a
// finger (so touch areas and buttons work with the mouse; it is not also reported as a mouse
// button, which would make every click two taps), real touches, and a game controller's
// buttons mapped onto the keys the game reads. What the devices say for the player's
// controls (walking or driving, aiming, fire, zoom) is gathered for DesktopControls.
#include <cstdint>
#include <optional>

#include "platform/backend/desktop/DesktopControls.hpp"
#include "platform/input/Input.hpp"

union SDL_Event;
typedef struct _SDL_GameController SDL_GameController;

namespace sv::desktop {

// The engine key at this SDL scancode; nullopt for keys the game has no name for.
std::optional<Key> keyFromScancode(int scancode);

// The finger that the left mouse button plays; real touches get ids from 1 up.
inline constexpr int kMouseFinger = 0;

class InputBridge {
 public:
  explicit InputBridge(Input& input) : input_(input) {}
  ~InputBridge();
  InputBridge(const InputBridge&) = delete;
  InputBridge& operator=(const InputBridge&) = delete;

  // Size of the window in events' units and of the drawing surface in pixels.
  void setSizes(int windowW, int windowH, int drawableW, int drawableH);
  // Feeds one event; `uiHasMouse` when the interface took the mouse (no finger then).
  void handle(const SDL_Event& e, bool uiHasMouse = false);
  // While captured the cursor is hidden and the mouse only aims: its motion and buttons go
  // to the player's controls, not to the interface (the pointer rests at the centre).
  void setMouseCaptured(bool on);
  bool mouseCaptured() const { return captured_; }
  // Reads the game controller's sticks and triggers; call once a frame.
  void pollController();
  // The devices' state for the player's controls; the aim travel is taken (reset).
  DeviceState takeDevices();
  bool held(Key k) const { return held_[static_cast<std::size_t>(k)]; }
  // Releases everything held (focus lost): no key stays down while the window is away.
  void releaseAll();

 private:
  Vec2 toPixels(float x, float y) const;
  void setKey(Key k, bool down);
  void openController(int deviceIndex);
  void setPadMove(Vec2 move);

  Input& input_;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  int drawableH_ = 0, drawableW_ = 0;
  Vec2 mouse_{0.f};
  bool fingerDown_ = false;
  bool captured_ = false;
  bool held_[static_cast<std::size_t>(Key::Count)] = {};
  Vec2 aim_{0.f};                         // pointer travel while captured, since the last take
  bool fire_ = false, zoom_ = false;      // the captured mouse's buttons
  // A click that goes down and up between two frames still counts once.
  bool fireClicked_ = false, zoomClicked_ = false;
  SDL_GameController* controller_ = nullptr;
  std::int32_t controllerId_ = -1;
  Vec2 padMove_{0.f};
  bool padFire_ = false, padZoom_ = false;
};

}  // namespace sv::desktop
