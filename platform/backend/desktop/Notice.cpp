/*
 * Lays out and draws a bordered panel holding a bold title above wrapped text. Both strings are
 * measured first, because the panel's height depends on how they wrap, and the box is drawn before
 * the text that lies on it.
 */
#include "platform/backend/desktop/Notice.hpp"

#include <algorithm>

#include <imgui.h>

#include "platform/backend/desktop/Gui.hpp"

namespace sv::desktop {

void drawNotice(const Gui& gui, std::string_view title, std::string_view text, NoticePlace place, int width,
                int height) {
  if (!gui.ready() || width <= 0 || height <= 0) return;
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  const float size = gui.fontSize();
  const float pad = size * 0.8f;
  // With size 16 and width 1280, Centre gives min(1024, 640) = 640 and Top min(1254.4, 768) = 768.
  const float panelW =
      place == NoticePlace::Centre ? std::min(w * 0.8f, size * 40.f) : std::min(w - 2 * pad, size * 48.f);
  const float wrap = panelW - 2 * pad;
  ImFont* bold = gui.face(size * 1.2f, true);
  ImFont* regular = gui.face(size);
  const char* tb = title.data();
  const char* te = tb + title.size();
  const char* xb = text.data();
  const char* xe = xb + text.size();
  // Size and wrap must equal those passed to AddText below, or the text would not fit the measured
  // panel.
  const ImVec2 titleSize = bold->CalcTextSizeA(size * 1.2f, 1e9f, wrap, tb, te);
  const ImVec2 textSize = regular->CalcTextSizeA(size, 1e9f, wrap, xb, xe);
  const float panelH = pad + titleSize.y + size * 0.5f + textSize.y + pad;
  const ImVec2 lo(place == NoticePlace::Centre ? (w - panelW) / 2 : (w - panelW) / 2,
                  place == NoticePlace::Centre ? std::max(pad, (h - panelH) / 2) : pad);
  const ImVec2 hi(lo.x + panelW, lo.y + panelH);
  ImDrawList* dl = ImGui::GetForegroundDrawList();
  dl->AddRectFilled(lo, hi, IM_COL32(20, 16, 12, 230), size * 0.4f);
  dl->AddRect(lo, hi, IM_COL32(235, 170, 60, 255), size * 0.4f, 0, 2.f);
  ImVec2 at(lo.x + pad, lo.y + pad);
  dl->AddText(bold, size * 1.2f, at, IM_COL32(255, 200, 90, 255), tb, te, wrap);
  // The same half-size gap is counted in panelH.
  at.y += titleSize.y + size * 0.5f;
  dl->AddText(regular, size, at, IM_COL32(240, 236, 228, 255), xb, xe, wrap);
}

}  // namespace sv::desktop
