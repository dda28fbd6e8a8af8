#pragma once
// Draws a world's interface into Dear ImGui's draw list each frame, over the 3D picture and
// in this order: the scene's 3D texts, projected by each camera that draws them; the screen
// elements (textures and texts placed in screen fractions) by z; the retained elements
// (images and texts) in hierarchy order, canvases by sorting order; last the frame's
// immediate-mode GUI calls, the deepest first. Texts are sized in pixels by their font size
// (times the canvas scale, or by distance for 3D text) and drawn from the nearest baked face,
// so they stay crisp at any window size. Reads the world only.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/math/Color.hpp"
#include "platform/math/Vector.hpp"

namespace sv {
class World;
class Camera;
class Graphic;
class ScreenElement;
}  // namespace sv

struct ImDrawList;

namespace sv::desktop {

class Gui;
class TextureCache;

// Where the lines of a text go: pixel height, box (top-left corner and size, in the draw
// list's units), and the alignment fractions (x from the left, y from the top).
struct TextLayout {
  float pixels = 18.f;
  bool bold = false;
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  Vec2 align{0.f, 0.f};
  bool wrap = false;
  float lineStep = 1.f;  // line advance in text heights
};

class UiPainter {
 public:
  // `width` x `height`: the drawing surface in pixels (the engine's screen); `unitsPerPixel`:
  // the draw list's units per pixel (1 except on high-density displays).
  void paint(World& world, const Gui& fonts, TextureCache& textures, int width, int height, float unitsPerPixel = 1.f);

 private:
  void text(ImDrawList* dl, const Gui& fonts, std::string_view s, const TextLayout& layout, Color color, bool shadow);
  // Width and height of the text at this size, unwrapped.
  Vec2 measure(const Gui& fonts, std::string_view s, float pixels, bool bold, float lineStep = 1.f);
  void breakLines(const Gui& fonts, std::string_view s, float pixels, bool bold, float wrapWidth);

  struct Line {
    const char* begin;
    const char* end;
  };
  std::vector<Line> lines_;
  std::vector<Graphic*> graphics_;
  std::vector<ScreenElement*> screen_;
  std::vector<Camera*> cameras_;
  std::vector<std::uint32_t> guiOrder_;
};

}  // namespace sv::desktop
