/*
 * Paints one frame's text and interface into ImGui's background draw list. The layers go in a
 * fixed order, later ones covering earlier ones: 3D texts, screen elements, retained graphics,
 * then immediate-mode calls. Each turns its rects into draw-list units with y running down, then
 * hands them to text, fitPicture or plain rectangles. Measuring and drawing both split strings
 * through breakLines, which refills the shared lines_, so one result lasts only until the next
 * call.
 */
#include "platform/backend/desktop/UiPainter.hpp"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>

#include <imgui.h>

#include "platform/backend/desktop/Gui.hpp"
#include "platform/backend/desktop/TextureCache.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/World.hpp"
#include "platform/math/Scalar.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/Render.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/GUIText.hpp"
#include "platform/ui/GUITexture.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/ui/Image.hpp"
#include "platform/ui/Text.hpp"
#include "platform/ui/TextMesh.hpp"
#include "platform/ui/Ui.hpp"

namespace sv::desktop {

namespace {

ImU32 rgba(Color c, float alpha = 1.f) {
  auto byte = [](float v) {
    if (!(v > 0.f)) return 0;  // NaN too
    return v >= 1.f ? 255 : static_cast<int>(v * 255.f + 0.5f);
  };
  return IM_COL32(byte(c.r), byte(c.g), byte(c.b), byte(c.a * alpha));
}

Color times(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

ImTextureID textureId(unsigned gl) { return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(gl)); }

// Alignment fractions from the top-left corner.
Vec2 fromTop(TextAnchor a) {
  Vec2 f = anchorFraction(a);
  return {f.x, 1.f - f.y};
}

bool finite(float v) { return std::isfinite(v); }

// How a picture of this aspect fills a box: StretchToFill covers it, ScaleAndCrop covers it
// and cuts off what sticks out, ScaleToFit fits inside it. A picture that could not be read
// draws nothing (rather than a box of its tint over the screen).
void fitPicture(ImDrawList* dl, unsigned gl, int texW, int texH, ImVec2 lo, ImVec2 hi, ScaleMode mode, Color tint) {
  if (!gl) return;
  ImVec2 uv0(0.f, 1.f), uv1(1.f, 0.f);  // GL rows run bottom-up; the box runs top-down
  float bw = hi.x - lo.x, bh = hi.y - lo.y;
  if (bw <= 0.f || bh <= 0.f) return;
  // A picture of height zero counts as square, which avoids dividing by zero.
  float texAspect = texH > 0 ? static_cast<float>(texW) / static_cast<float>(texH) : 1.f;
  float boxAspect = bw / bh;
  if (mode == ScaleMode::ScaleToFit) {
    // The wider picture keeps the box's width and is centred vertically: aspect 2 in a 100 by 100
    // box gives h = 50, with 25 left free above and below.
    if (texAspect > boxAspect) {
      float h = bw / texAspect;
      lo.y += (bh - h) * 0.5f;
      hi.y = lo.y + h;
    } else {
      float w = bh * texAspect;
      lo.x += (bw - w) * 0.5f;
      hi.x = lo.x + w;
    }
  } else if (mode == ScaleMode::ScaleAndCrop) {
    if (texAspect > boxAspect) {
      // Aspect 2 in a square box keeps 0.5 of the width, so u runs from 0.25 to 0.75.
      float keep = boxAspect / texAspect;  // of the width
      uv0.x = 0.5f - keep * 0.5f;
      uv1.x = 0.5f + keep * 0.5f;
    } else {
      float keep = texAspect / boxAspect;  // of the height
      // v stays reversed, larger at the top: aspect 0.5 in a square box runs from 0.75 down to
      // 0.25.
      uv0.y = 0.5f + keep * 0.5f;
      uv1.y = 0.5f - keep * 0.5f;
    }
  }
  dl->AddImage(textureId(gl), lo, hi, uv0, uv1, rgba(tint));
}

}  // namespace

// The lines are pointers into `s`, not copies, so its characters must outlive their use. Each
// piece between newlines yields at least one line, even when empty, so lines_ is not empty
// afterwards and callers can subtract 1 from its size.
void UiPainter::breakLines(const Gui& fonts, std::string_view s, float pixels, bool bold, float wrapWidth) {
  lines_.clear();
  ImFont* font = fonts.face(pixels, bold);
  const char* p = s.data();
  const char* end = s.data() + s.size();
  // ImGui's wrap function takes a factor on the font's own size, not a size in pixels.
  const float scale = pixels / font->FontSize;
  while (true) {
    const char* nl = std::find(p, end, '\n');
    if (wrapWidth > 0.f) {
      // Words that do not fit go to the next line; a word longer than the line stays whole.
      const char* q = p;
      do {
        const char* cut = font->CalcWordWrapPositionA(scale, q, nl, wrapWidth);
        // A cut at `q` would make no progress and loop forever, so the line then runs past the
        // next space, or to the end of the piece if there is none.
        if (cut == q) cut = std::find(q, nl, ' ') == nl ? nl : std::find(q, nl, ' ') + 1;
        // Trailing spaces are dropped, as their unseen width would shift centred and right-aligned
        // lines.
        const char* lineEnd = cut;
        while (lineEnd > q && lineEnd[-1] == ' ') --lineEnd;
        lines_.push_back({q, lineEnd});
        q = cut;
        while (q < nl && *q == ' ') ++q;
      } while (q < nl);
    } else {
      lines_.push_back({p, nl});
    }
    // Tested after the line is stored, so "a\n" gives two lines, the second empty.
    if (nl == end) break;
    p = nl + 1;
  }
}

// Size of the unwrapped text: its widest line, and one full line plus a step for each further one.
// Three lines of 20 pixels at a lineStep of 1.2 are 20 + 2 * 24 = 68 high.
Vec2 UiPainter::measure(const Gui& fonts, std::string_view s, float pixels, bool bold, float lineStep) {
  breakLines(fonts, s, pixels, bold, 0.f);
  ImFont* font = fonts.face(pixels, bold);
  float w = 0.f;
  for (const Line& l : lines_) w = std::max(w, font->CalcTextSizeA(pixels, FLT_MAX, 0.f, l.begin, l.end).x);
  float h = pixels + static_cast<float>(lines_.size() - 1) * pixels * lineStep;
  return {w, h};
}

void UiPainter::text(ImDrawList* dl, const Gui& fonts, std::string_view s, const TextLayout& t, Color color, bool shadow) {
  // Written as a negated comparison so that a NaN size is refused along with one below 2.
  if (s.empty() || !(t.pixels >= 2.f) || !finite(t.x) || !finite(t.y)) return;
  const float pixels = std::min(t.pixels, 400.f);
  ImFont* font = fonts.face(pixels, t.bold);
  breakLines(fonts, s, pixels, t.bold, t.wrap ? t.width : 0.f);
  const float advance = pixels * t.lineStep;
  float total = pixels + static_cast<float>(lines_.size() - 1) * advance;
  // An align.y of 0 puts the block at the top, 0.5 in the middle, 1 at the bottom: a block 40 high
  // in a box of 100 starts 30 down at 0.5. A block taller than its box gives a negative offset and
  // sticks out above.
  float y = t.y + (t.height - total) * t.align.y;
  // A soft shadow keeps light text readable over a bright sky.
  float off = std::max(1.f, std::round(pixels / 18.f));
  ImU32 main = rgba(color), dark = rgba(Color{0.f, 0.f, 0.f, color.a * 0.45f});
  for (const Line& l : lines_) {
    float w = font->CalcTextSizeA(pixels, FLT_MAX, 0.f, l.begin, l.end).x;
    // Only the drawn position is rounded to whole units; `y` keeps its fraction, so rounding
    // errors do not add up over many lines.
    ImVec2 at(std::round(t.x + (t.width - w) * t.align.x), std::round(y));
    if (shadow) dl->AddText(font, pixels, ImVec2(at.x + off, at.y + off), dark, l.begin, l.end);
    dl->AddText(font, pixels, at, main, l.begin, l.end);
    y += advance;
  }
}

// `k` converts engine pixels to draw-list units, while `width` and `height` are in engine pixels.
// Sizes given to measure are therefore unscaled, because `box` scales the resulting rect, but
// sizes given to text must already include `k`.
void UiPainter::paint(World& world, const Gui& fonts, TextureCache& textures, int width, int height, float k) {
  if (!fonts.ready() || width <= 0 || height <= 0) return;
  ImDrawList* dl = ImGui::GetBackgroundDrawList();
  const float H = static_cast<float>(height);
  // Engine pixels (from the bottom left) to the draw list's units (from the top left).
  auto box = [&](Rect r, ImVec2& lo, ImVec2& hi) {
    // The y flip swaps the edges: with H = 600 and k = 0.5, a rect at y = 100 and 50 high runs
    // from 225 to 250.
    lo = ImVec2(r.x * k, (H - r.y - r.height) * k);
    hi = ImVec2((r.x + r.width) * k, (H - r.y) * k);
    // Callers skip the element when this is false, so NaN or infinite corners do not reach the
    // draw list.
    return finite(lo.x) && finite(lo.y) && finite(hi.x) && finite(hi.y);
  };

  // ---- 3D texts
  if (Render* render = world.findService<Render>()) {
    render->camerasInDrawOrder(cameras_);
    const TypeInfo& textType = TextMesh::staticType();
    for (Renderer* r : render->renderers()) {
      // The type test is what makes the static_cast below valid.
      if (&r->type() != &textType || !r->isActiveAndEnabled()) continue;
      auto* tm = static_cast<TextMesh*>(r);
      if (tm->text.empty()) continue;
      Color c = tm->color;
      if (const Material* m = tm->drawnMaterial()) c = times(c, m->color());
      const Vec3 at = tm->transform().position();
      // The absolute value keeps a mirrored object's text from getting a negative size.
      const float worldLine = tm->lineHeight() * std::fabs(tm->transform().lossyScale().y);
      for (Camera* cam : cameras_) {
        if (!cam->drawsLayer(tm->layer())) continue;
        Rect view = cam->pixelRect();
        Vec3 sp = cam->worldToScreenPoint(at);
        // The negated form also drops a NaN depth. With a positive near distance, it keeps the
        // perspective division by sp.z above zero.
        if (!(sp.z > cam->usedNear()) || sp.z > cam->usedFar()) continue;
        float perPixel = cam->orthographic
                             ? view.height / (2.f * cam->usedOrthographicSize())
                             : view.height / (2.f * sp.z * std::tan(cam->usedFieldOfView() * 0.5f * kDeg2Rad));
        float px = worldLine * perPixel;
        if (!(px >= 6.f)) continue;  // too far (or too small a view) to read
        Vec2 size = measure(fonts, tm->text, px, false, std::fabs(tm->lineSpacing));
        Vec2 a = anchorFraction(tm->anchor);
        // Shifts the rect so that its anchor lands on the projected point: a fraction of 0.5
        // centres it there.
        Rect r{sp.x - a.x * size.x, sp.y - a.y * size.y, size.x, size.y};
        ImVec2 lo, hi, clipLo, clipHi;
        if (!box(r, lo, hi) || !box(view, clipLo, clipHi)) continue;
        // Keeps the text inside this camera's viewport, so it does not spill into a neighbouring
        // view.
        dl->PushClipRect(clipLo, clipHi, true);
        // The rect was measured from the text itself, so only horizontal alignment matters,
        // between lines of unequal width; a vertical fraction of 0 starts at the top.
        TextLayout t{px * k, false, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, {fromTop(tm->alignment).x, 0.f}, false,
                     std::fabs(tm->lineSpacing)};
        text(dl, fonts, tm->text, t, c, false);
        dl->PopClipRect();
      }
    }
  }

  Ui* ui = world.findService<Ui>();
  if (ui) {
    // ---- screen elements, by z
    ui->screenElementsInDrawOrder(screen_);
    for (ScreenElement* e : screen_) {
      ImVec2 lo, hi;
      if (auto* tex = dynamic_cast<GUITexture*>(e)) {
        if (!box(tex->screenRect(), lo, hi)) continue;
        // Unlike an Image below, an element without a texture draws nothing.
        if (tex->texture)
          fitPicture(dl, textures.get(tex->texture), tex->texture->width(), tex->texture->height(), lo, hi,
                     ScaleMode::StretchToFill, tex->color);
      } else if (auto* gt = dynamic_cast<GUIText*>(e)) {
        if (gt->text.empty()) continue;
        float px = gt->fontSize > 0 ? static_cast<float>(gt->fontSize) : fonts.fontSize();
        Vec2 size = measure(fonts, gt->text, px, false);
        Vec2 p = gt->screenPoint() + gt->pixelOffset, a = anchorFraction(gt->anchor);
        if (!box({p.x - a.x * size.x, p.y - a.y * size.y, size.x, size.y}, lo, hi)) continue;
        TextLayout t{px * k, false, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, {fromTop(gt->alignment).x, 0.f}, false};
        text(dl, fonts, gt->text, t, gt->color, true);
      }
    }

    // ---- retained elements
    ui->graphicsInDrawOrder(graphics_);
    for (Graphic* g : graphics_) {
      ImVec2 lo, hi;
      if (!box(g->screenRect(), lo, hi)) continue;
      if (auto* img = dynamic_cast<Image*>(g)) {
        // Without a picture (or with one that cannot be read) an image is a box of its colour.
        unsigned gl = textures.get(img->texture);
        ScaleMode mode = img->preserveAspect ? ScaleMode::ScaleToFit : ScaleMode::StretchToFill;
        if (gl)
          fitPicture(dl, gl, img->texture->width(), img->texture->height(), lo, hi, mode, img->color);
        else
          dl->AddRectFilled(lo, hi, rgba(img->color));
      } else if (auto* tx = dynamic_cast<Text*>(g)) {
        const Canvas* cv = tx->canvas();
        // `box` scales only the rect, so the font size needs the canvas and transform scales here:
        // size 20 at canvas scale 1.5, transform scale 1 and k = 0.5 draws at 15.
        float scale = (cv ? cv->scaleFor(height) : 1.f) * std::fabs(tx->transform().lossyScale().y);
        TextLayout t{static_cast<float>(tx->fontSize) * scale * k, tx->bold, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y,
                     fromTop(tx->alignment), true};
        text(dl, fonts, tx->text, t, tx->color, true);
      }
    }
  }

  // ---- the immediate-mode GUI of this frame: deeper calls first, equal depths in call order
  sv::Gui* gui = world.findService<sv::Gui>();
  if (!gui) return;
  auto calls = gui->calls();
  guiOrder_.clear();
  for (std::uint32_t i = 0; i < calls.size(); ++i) guiOrder_.push_back(i);
  // Sorts indices, leaving the calls in place. The sort must be stable to keep call order among
  // equals: depths 0, 5, 0 give the order 1, 0, 2.
  std::stable_sort(guiOrder_.begin(), guiOrder_.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return calls[a].depth > calls[b].depth; });
  const ImVec2 mouse = ImGui::GetIO().MousePos;
  for (std::uint32_t i : guiOrder_) {
    const GuiCall& c = calls[i];
    // These rects already count y from the top, so they are scaled without the flip in `box`.
    ImVec2 lo(c.rect.x * k, c.rect.y * k), hi((c.rect.x + c.rect.width) * k, (c.rect.y + c.rect.height) * k);
    if (!finite(lo.x) || !finite(lo.y) || !finite(hi.x) || !finite(hi.y)) continue;
    const float fade = c.enabled ? 1.f : 0.5f;
    Color content = times(c.contentColor, c.color), back = times(c.backgroundColor, c.color);
    content.a *= fade;
    back.a *= fade;
    // Immediate-mode rects are laid out in screen pixels by their callers, so their default
    // text is the fixed size those layouts assume, not the window-scaled retained size.
    constexpr float kImmediateFontPx = 13.f;
    float px = (c.style.fontSize > 0 ? static_cast<float>(c.style.fontSize) : kImmediateFontPx) * k;
    // At px = 13 the pad is round(3.9) = 4: text is inset by 4 at the sides and 2 at the top and
    // bottom.
    float pad = std::round(px * 0.3f);
    TextLayout t{px, false, lo.x + pad, lo.y + pad * 0.5f, hi.x - lo.x - 2.f * pad, hi.y - lo.y - pad,
                 fromTop(c.style.alignment), c.style.wordWrap};
    // Limited to a quarter of the shorter side, so a box 10 units high gets corners of at most
    // 2.5.
    float rounding = std::min(6.f * k, 0.25f * std::min(hi.x - lo.x, hi.y - lo.y));
    // What does not fit its rect is cut off at the rect's edge, as each call's contents are.
    dl->PushClipRect(lo, hi, true);
    switch (c.kind) {
      case GuiKind::Label:
        // A label has no frame, so its text uses the whole rect without the pad.
        t = {px, false, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y, fromTop(c.style.alignment), c.style.wordWrap};
        text(dl, fonts, c.text, t, content, true);
        break;
      case GuiKind::Box:
      case GuiKind::TextArea: {
        float shade = c.kind == GuiKind::Box ? 0.12f : 0.05f;
        dl->AddRectFilled(lo, hi, rgba(times(Color{shade, shade, shade, 0.72f}, back)), rounding);
        dl->AddRect(lo, hi, rgba(times(Color{0.6f, 0.6f, 0.6f, 0.5f}, back)), rounding);
        text(dl, fonts, c.text, t, content, false);
        break;
      }
      case GuiKind::Button: {
        // The mouse and the rect are both in draw-list units. The far edges are excluded, so two
        // buttons sharing an edge do not light up together.
        bool over = c.enabled && mouse.x >= lo.x && mouse.x < hi.x && mouse.y >= lo.y && mouse.y < hi.y;
        float shade = over ? 0.42f : 0.28f;
        dl->AddRectFilled(lo, hi, rgba(times(Color{shade, shade, shade + 0.03f, 0.88f}, back)), rounding);
        dl->AddRect(lo, hi, rgba(times(Color{0.8f, 0.8f, 0.8f, 0.6f}, back)), rounding);
        text(dl, fonts, c.text, t, content, false);
        break;
      }
      case GuiKind::Texture:
        if (c.texture) {
          // Pictures take the call's general colour alone, without the content or background tint,
          // and fade when disabled like the rest.
          Color tint = c.color;
          tint.a *= fade;
          fitPicture(dl, textures.get(c.texture), c.texture->width(), c.texture->height(), lo, hi, c.scaleMode, tint);
        }
        break;
    }
    dl->PopClipRect();
  }
}

}  // namespace sv::desktop
