#pragma once
// The immediate-mode GUI: behaviours draw it from onGui, every frame anew. Each call is
// recorded with the state it was made in (colours, depth, enabled), and the record of a
// frame stays readable until the next frame's GUI begins: the desktop backend draws it, and
// tests read what was drawn. Rects are in pixels from the TOP-left corner of the screen.
//
// button() is true in the frame in which a tap (a touch, or the left mouse button) that
// began inside its rect ends inside it; one tap clicks one button, and a tap that pressed a
// retained Button clicks none.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/System.hpp"
#include "platform/math/Color.hpp"
#include "platform/math/Rect.hpp"
#include "platform/render/Texture.hpp"
#include "platform/ui/TextAnchor.hpp"

namespace sv {

class World;

enum class GuiKind : std::uint8_t { Label, Box, Button, Texture, TextArea };
enum class ScaleMode : std::uint8_t { StretchToFill, ScaleAndCrop, ScaleToFit };

// Text look of a call; a call without one uses the kind's default.
struct GuiStyle {
  int fontSize = 0;  // 0: the backend's default size
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
};

struct GuiCall {
  GuiKind kind = GuiKind::Label;
  Rect rect;                 // pixels from the top-left corner
  std::string text;
  TextureRef texture;        // drawTexture only
  ScaleMode scaleMode = ScaleMode::StretchToFill;
  Color color, backgroundColor, contentColor;  // the GUI state when the call was made
  int depth = 0;             // lower depth draws over higher
  bool enabled = true;
  bool clicked = false;      // button: it returned true
  GuiStyle style;
};

class Gui final : public System {
 public:
  explicit Gui(World& world) : world_(world) {}
  static Gui& of(World& world);

  void beginGui(World&) override;

  // ---- state (kept from frame to frame, like the calls' own defaults)
  Color color = Color::white();            // tints everything
  Color backgroundColor = Color::white();  // tints boxes and buttons
  Color contentColor = Color::white();     // tints texts
  int depth = 0;
  bool enabled = true;                     // false: buttons show but do not click

  // ---- calls
  void label(Rect r, std::string_view text, const GuiStyle* style = nullptr);
  void box(Rect r, std::string_view text = {}, const GuiStyle* style = nullptr);
  bool button(Rect r, std::string_view text, const GuiStyle* style = nullptr);
  void drawTexture(Rect r, const TextureRef& texture, ScaleMode mode = ScaleMode::StretchToFill);
  // Shows the text in an area (the game only displays text in it; no typing reaches it).
  void textArea(Rect r, std::string_view text, const GuiStyle* style = nullptr);

  // ---- the record
  // This frame's calls in call order (the last frame's between frames).
  std::span<const GuiCall> calls() const { return {calls_.data(), count_}; }
  // The first recorded call of this kind whose text is `text`, or nullptr.
  const GuiCall* find(GuiKind kind, std::string_view text) const;

 private:
  GuiCall& record(GuiKind kind, Rect r, std::string_view text, const GuiStyle* style);

  World& world_;
  // Calls are kept and overwritten frame after frame, so their strings keep their memory.
  std::vector<GuiCall> calls_;
  std::size_t count_ = 0;
};

}  // namespace sv

SV_ENUM_NAMES(sv::GuiKind, "Label", "Box", "Button", "Texture", "TextArea");
