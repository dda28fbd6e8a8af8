#pragma once
// Turns SDL's events into the engine's input model: keys by their place on the keyboard (W/A/S/D
// work on any layout), the mouse in pixels from the bottom left, the left mouse button as a
// finger (so touch areas and buttons work with the mouse), real touches, and a game
// controller mapped onto the keys and buttons the game reads.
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
  // While captured the cursor is hidden and the mouse only turns the view (the position
  // moves by the motion and stays inside the window).
  void setMouseCaptured(bool on);
  bool mouseCaptured() const { return captured_; }
  // Game-controller sticks and triggers become key presses; call once a frame.
  void pollController();
  // Releases everything held (focus lost): no key stays down while the window is away.
  void releaseAll();

 private:
  Vec2 toPixels(float x, float y) const;
  void setKey(Key k, bool down);
  void openController(int deviceIndex);

  Input& input_;
  float scaleX_ = 1.f, scaleY_ = 1.f;
  int drawableH_ = 0, drawableW_ = 0;
  Vec2 mouse_{0.f};
  bool fingerDown_ = false;
  bool captured_ = false;
  bool held_[static_cast<std::size_t>(Key::Count)] = {};
  SDL_GameController* controller_ = nullptr;
  std::int32_t controllerId_ = -1;
  bool stickKeys_[8] = {};  // W A S D Mouse0 Mouse1 and two spare
};

}  // namespace sv::desktop
