/*
 * Runs the interface's life on the window: init creates the ImGui context, attaches the two
 * backends and bakes the fonts, and then each frame is events through handle, beginFrame, drawing,
 * endFrame. ready_ is set once both backends are attached; until then the frame and event calls do
 * nothing and the destructor has nothing to undo. ladder, regular_ and bold_ run in parallel, so
 * one index names a size and its two faces.
 */
#include "platform/backend/desktop/Gui.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <SDL.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "platform/backend/desktop/Window.hpp"

namespace sv::desktop {

namespace {

// Latin with its accents, and the dashes, quotes, bullet and ellipsis of general punctuation.
const ImWchar kGlyphs[] = {0x0020, 0x017F, 0x2013, 0x2026, 0};

}  // namespace

std::string defaultFontPath(bool bold) {
  const char* regular[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
  const char* heavy[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                         "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf"};
  // With an error code the check reports an unreadable path as false instead of throwing.
  std::error_code ec;
  for (const char* c : bold ? heavy : regular)
    if (std::filesystem::is_regular_file(c, ec)) return c;
  return {};
}

float fontSizeFor(int drawableHeight) {
  // 18 px at 720 rows.
  float size = std::round(static_cast<float>(std::max(drawableHeight, 0)) / 40.f);
  // 1080 rows give 27 px; 400 rows would give 10 and are raised to 13.
  return std::clamp(size, 13.f, 64.f);
}

const std::vector<float>& Gui::ladder() {
  // Steps of a quarter: text is never drawn more than 20 % below the size it was baked at.
  static const std::vector<float> sizes = {12.f, 15.f, 19.f, 24.f, 30.f, 37.f, 46.f, 58.f, 72.f, 90.f};
  return sizes;
}

Gui::~Gui() {
  if (!ready_) return;
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplSDL2_Shutdown();
  ImGui::DestroyContext();
}

bool Gui::init(Window& window, std::string& error) {
  IMGUI_CHECKVERSION();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;  // no imgui.ini beside the game
  io.LogFilename = nullptr;
  ImGui::StyleColorsDark();
  if (!ImGui_ImplSDL2_InitForOpenGL(window.sdl(), window.glContext())) {
    // Each failure takes down what was set up before it, in reverse order, since the destructor
    // skips an interface that never became ready.
    error = "the interface could not attach to the window";
    ImGui::DestroyContext();
    return false;
  }
  if (!ImGui_ImplOpenGL3_Init("#version 330 core")) {
    error = "the interface could not set up its OpenGL drawing";
    ImGui_ImplSDL2_Shutdown();
    ImGui::DestroyContext();
    return false;
  }
  ready_ = true;
  // The fonts end up in a GL texture, so the OpenGL backend must be running first.
  buildFonts();
  int w = 0, h = 0;
  window.drawableSize(w, h);
  fontSize_ = fontSizeFor(h);
  return true;
}

void Gui::buildFonts() {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  regular_.clear();
  bold_.clear();
  const std::string regularPath = defaultFontPath(false), boldPath = defaultFontPath(true);
  trueType_ = !regularPath.empty();
  for (float size : ladder()) {
    ImFont* r = nullptr;
    ImFont* b = nullptr;
    if (trueType_) {
      ImFontConfig cfg;
      cfg.OversampleH = 2;  // crisper edges when a glyph lands between pixels
      r = io.Fonts->AddFontFromFileTTF(regularPath.c_str(), size, &cfg, kGlyphs);
      if (r && !boldPath.empty()) b = io.Fonts->AddFontFromFileTTF(boldPath.c_str(), size, &cfg, kGlyphs);
    }
    // No font file, or one that fails to load: this size and the ones after it use the built-in
    // font.
    if (!r) {
      trueType_ = false;
      ImFontConfig cfg;
      cfg.SizePixels = size;
      r = io.Fonts->AddFontDefault(&cfg);
    }
    regular_.push_back(r);
    // Without a bold face the regular one stands in, so both lists keep one entry per ladder size.
    bold_.push_back(b ? b : r);
  }
  // ImGui's own widgets (none in the game) use a middle size.
  io.FontDefault = regular_[2];
  // The texture is made anew from the atlas just filled; the old one would not hold these glyphs.
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
}

ImFont* Gui::face(float pixels, bool bold) const {
  const auto& sizes = ladder();
  const auto& faces = bold ? bold_ : regular_;
  if (faces.empty()) return nullptr;
  // Text of 20 px gets the 24 px face; text of 100 px is above the ladder and gets the 90 px one.
  for (std::size_t i = 0; i < sizes.size(); ++i)
    if (sizes[i] >= pixels) return faces[i];
  return faces.back();
}

bool Gui::handle(const SDL_Event& e) {
  if (!ready_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    // ImGui works these flags out in NewFrame, so the answer rests on the last frame begun.
    case SDL_MOUSEWHEEL: return io.WantCaptureMouse;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT: return io.WantCaptureKeyboard;
    default: return false;
  }
}

bool Gui::wantsMouse() const { return ready_ && ImGui::GetIO().WantCaptureMouse; }

void Gui::beginFrame(int drawableHeight) {
  if (!ready_) return;
  fontSize_ = fontSizeFor(drawableHeight);
  // The backends go first: they supply the window size, time and pointer that ImGui::NewFrame
  // reads.
  ImGui_ImplOpenGL3_NewFrame();
  ImGui_ImplSDL2_NewFrame();
  ImGui::NewFrame();
}

void Gui::endFrame() {
  if (!ready_) return;
  ImGui::Render();
  ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace sv::desktop
