/*
 * Records each immediate-mode call into a reused list, along with the GUI state at that moment.
 * beginGui restarts the count, the calls of the frame fill the slots through record, and calls and
 * find then read them. Buttons also consume the taps that Ui gathered, so Ui's input step must
 * have run first.
 */
#include "platform/ui/Gui.hpp"

#include "platform/core/World.hpp"
#include "platform/render/Screen.hpp"
#include "platform/ui/Ui.hpp"

namespace sv {

Gui& Gui::of(World& world) { return world.service<Gui>(); }

// Only the count is reset; the old slots stay to be overwritten.
void Gui::beginGui(World&) { count_ = 0; }

// The returned reference holds only until the next record, which may grow the vector and move its
// elements.
GuiCall& Gui::record(GuiKind kind, Rect r, std::string_view text, const GuiStyle* style) {
  if (count_ == calls_.size()) calls_.emplace_back();
  GuiCall& c = calls_[count_++];
  c.kind = kind;
  c.rect = r;
  c.text.assign(text.data(), text.size());  // keeps the string's memory from the last frame
  // A reused slot may hold another kind of call, so every field is set again, or a label could
  // keep an old texture.
  c.texture.reset();
  c.scaleMode = ScaleMode::StretchToFill;
  c.color = color;
  c.backgroundColor = backgroundColor;
  c.contentColor = contentColor;
  c.depth = depth;
  c.enabled = enabled;
  c.clicked = false;
  c.style = style ? *style : GuiStyle{};
  // A style passed in is used as it is, even where its alignment is only the default UpperLeft.
  if (!style && (kind == GuiKind::Button || kind == GuiKind::Box)) c.style.alignment = TextAnchor::MiddleCenter;
  return c;
}

void Gui::label(Rect r, std::string_view text, const GuiStyle* style) { record(GuiKind::Label, r, text, style); }

void Gui::box(Rect r, std::string_view text, const GuiStyle* style) { record(GuiKind::Box, r, text, style); }

void Gui::textArea(Rect r, std::string_view text, const GuiStyle* style) {
  GuiCall& c = record(GuiKind::TextArea, r, text, style);
  if (!style) c.style.wordWrap = true;
}

void Gui::drawTexture(Rect r, const TextureRef& texture, ScaleMode mode) {
  GuiCall& c = record(GuiKind::Texture, r, {}, nullptr);
  c.texture = texture;
  c.scaleMode = mode;
}

bool Gui::button(Rect r, std::string_view text, const GuiStyle* style) {
  GuiCall& c = record(GuiKind::Button, r, text, style);
  if (!enabled) return false;
  // Taps are in pixels from the bottom left; this GUI counts from the top left.
  const float h = static_cast<float>(Screen::of(world_).height());
  for (Tap& t : Ui::of(world_).taps()) {
    if (t.taken) continue;
    // On a 600 pixel high screen, a tap at y 580 is 20 from the top.
    Vec2 a{t.start.x, h - t.start.y}, b{t.end.x, h - t.end.y};
    if (r.contains(a) && r.contains(b)) {
      // Marks the Tap in Ui's own list, so later buttons skip it.
      t.taken = true;
      c.clicked = true;
      return true;
    }
  }
  return false;
}

const GuiCall* Gui::find(GuiKind kind, std::string_view text) const {
  for (const GuiCall& c : calls())
    if (c.kind == kind && c.text == text) return &c;
  return nullptr;
}

}  // namespace sv
