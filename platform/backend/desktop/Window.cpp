/*
 * Checks for a display, starts SDL, then creates the window and its context, in that order, since
 * each step needs the one before. A failed step puts its reason in the error string and returns
 * null. Past creation the window object owns both handles, so its destructor also cleans up after
 * a failed context. The other methods pass straight to SDL or OpenGL and need the handles that a
 * successful open leaves behind.
 */
#include "platform/backend/desktop/Window.hpp"

#include <algorithm>
#include <cstdlib>

#include <SDL.h>

#include "platform/backend/desktop/Gl.hpp"

namespace sv::desktop {

// A variable that is set but empty counts as unset, so DISPLAY="" alone gives false.
bool displayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    if (v && *v) return true;
  }
  return false;
}

std::unique_ptr<Window> Window::open(const WindowConfig& config, std::string& error) {
  if (!displayAvailable()) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return nullptr;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("SDL_Init: ") + SDL_GetError();
    return nullptr;
  }
  // Sound and controllers are welcome but not required: a machine without a sound card
  // still plays, silently.
  SDL_InitSubSystem(SDL_INIT_AUDIO);
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before SDL_CreateWindow; set later they would not affect this window.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  if (config.hidden) flags |= SDL_WINDOW_HIDDEN;
  // The constructor is private, so std::make_unique could not reach it.
  std::unique_ptr<Window> w(new Window);
  w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                                config.height, flags);
  if (!w->window_) {
    error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    SDL_Quit();
    return nullptr;
  }
  // Below this the HUD's panels, laid out for a 720-unit-high canvas, no longer fit side by
  // side. A window asked for smaller (a test's) keeps the size it asked for.
  SDL_SetWindowMinimumSize(w->window_, std::min(config.width, kMinWidth), std::min(config.height, kMinHeight));
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;  // the destructor closes the window and SDL
  }
  SDL_GL_MakeCurrent(w->window_, w->context_);
  // The swap interval applies to the current context, so this has to follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  return w;
}

Window::~Window() {
  // The context goes before the window it draws to, and SDL itself last.
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

void Window::drawableSize(int& w, int& h) const { SDL_GL_GetDrawableSize(window_, &w, &h); }
void Window::windowSize(int& w, int& h) const { SDL_GetWindowSize(window_, &w, &h); }

// The desktop fullscreen flag contains the SDL_WINDOW_FULLSCREEN bit, so this one test covers both
// kinds of fullscreen.
bool Window::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; }
void Window::setFullscreen(bool on) { SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0); }

void Window::setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::swap() { SDL_GL_SwapWindow(window_); }

// glGetString gives null when no context is current; that part then reads "?" instead of building
// a string from null.
std::string Window::glDescription() const {
  auto str = [](GLenum e) {
    const GLubyte* s = glGetString(e);
    return s ? std::string(reinterpret_cast<const char*>(s)) : std::string("?");
  };
  return str(GL_RENDERER) + " / OpenGL " + str(GL_VERSION);
}

}  // namespace sv::desktop
