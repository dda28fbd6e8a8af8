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

std::string defaultFontPath() {
  const char* candidates[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
                              "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
  std::error_code ec;
  for (const char* c : candidates)
    if (std::filesystem::is_regular_file(c, ec)) return c;
  return {};
}

float fontSizeFor(int drawableHeight) {
  // 18 px at 720 rows, in whole pixels (the atlas is remade only when this changes).
  float size = std::round(static_cast<float>(std::max(drawableHeight, 0)) / 40.f);
  return std::clamp(size, 13.f, 64.f);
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
  fontPath_ = defaultFontPath();
  int w = 0, h = 0;
  window.drawableSize(w, h);
  buildFont(fontSizeFor(h));
  return true;
}

void Gui::buildFont(float size) {
  ImGuiIO& io = ImGui::GetIO();
  io.Fonts->Clear();
  trueType_ = false;
  if (!fontPath_.empty()) trueType_ = io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), size) != nullptr;
  if (!trueType_) {
    ImFontConfig cfg;
    cfg.SizePixels = size;
    io.Fonts->AddFontDefault(&cfg);
  }
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  fontSize_ = size;
}

bool Gui::handle(const SDL_Event& e) {
  if (!ready_) return false;
  ImGui_ImplSDL2_ProcessEvent(&e);
  const ImGuiIO& io = ImGui::GetIO();
  switch (e.type) {
    case SDL_MOUSEMOTION:
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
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
  float size = fontSizeFor(drawableHeight);
  if (size != fontSize_) buildFont(size);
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
