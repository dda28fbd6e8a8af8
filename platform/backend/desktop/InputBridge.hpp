#pragma once
// Turns SDL's events into the engine's input model, raw: keys by their place on the keyboard
// (W/A/S/D work on any layout), the mouse in pixels from the bottom left, real touches, and a
// game controller's buttons, sticks and triggers under their own names. What each of them
// means for the game is the input model's action table, read alike by the window and by
// headless scripts. While the pointer is free the left mouse button is a finger (so touch
// areas and buttons work with the mouse; it is not also a mouse button, which would make
// every click two taps); while it is captured the mouse's travel and buttons are the mouse's.
#include <cstdint>
#include <optional>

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
  // Captured pointer travel is multiplied by this (the player's sensitivity; a negative part
  // inverts that direction).
  void setLookScale(Vec2 scale) { lookScale_ = scale; }
  bool mouseCaptured() const { return captured_; }
  // Reads the game controller's sticks and triggers; call once a frame.
  void pollController();
  bool held(Key k) const { return held_[static_cast<std::size_t>(k)]; }
  // Releases everything held (focus lost): no key stays down while the window is away.
  void releaseAll();

 private:
  Vec2 toPixels(float x, float y) const;
  void setKey(Key k, bool down);
  void openController(int deviceIndex);
  void setAnalog(Analog a, float value);

  Input& input_;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  Vec2 lookScale_{1.f, 1.f};
  int drawableH_ = 0, drawableW_ = 0;
  Vec2 mouse_{0.f};
  bool fingerDown_ = false;
  bool captured_ = false;
  bool held_[static_cast<std::size_t>(Key::Count)] = {};
  SDL_GameController* controller_ = nullptr;
  std::int32_t controllerId_ = -1;
  float analog_[static_cast<std::size_t>(Analog::Count)] = {};
};

}  // namespace sv::desktop
