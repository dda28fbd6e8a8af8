#include "platform/backend/desktop/DesktopGame.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <filesystem>
#include <optional>

#include <SDL.h>
#include <fmt/format.h>

#include "platform/audio/Audio.hpp"
#include "platform/backend/desktop/AudioDevice.hpp"
#include "platform/backend/desktop/FrameCollector.hpp"
#include "platform/backend/desktop/Gl.hpp"
#include "platform/backend/desktop/Gui.hpp"
#include "platform/backend/desktop/InputBridge.hpp"
#include "platform/backend/desktop/Notice.hpp"
#include "platform/backend/desktop/OptionsBridge.hpp"
#include "platform/backend/desktop/SceneRenderer.hpp"
#include "platform/backend/desktop/Screenshot.hpp"
#include "platform/backend/desktop/UiPainter.hpp"
#include "platform/backend/desktop/Window.hpp"
#include "platform/backend/headless/ScriptRunner.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Screen.hpp"
#include "platform/render/Texture.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Gui.hpp"
#include "platform/ui/Ui.hpp"

namespace sv::desktop {

namespace {

// Mesa's software drivers: what a machine without a graphics card (or a test under Xvfb) draws with.
bool softwareRasteriser(const std::string& glDescription) {
  for (const char* name : {"llvmpipe", "softpipe", "swrast", "SwiftShader"})
    if (glDescription.find(name) != std::string::npos) return true;
  return false;
}

constexpr int kMinSize = 160, kMaxSize = 16384;

void logLine(std::string_view text) { Log::write(LogLevel::Info, "desktop", text); }

// Whether a press at this pixel (from the bottom left) lands on the interface: an element
// that takes taps, or a button of the last immediate-mode GUI frame.
bool overInterface(World& world, Vec2 p) {
  if (Ui::of(world).hitTest(p)) return true;
  if (const sv::Gui* gui = world.findService<sv::Gui>()) {
    Vec2 top(p.x, static_cast<float>(Screen::of(world).height()) - p.y);
    for (const GuiCall& c : gui->calls())
      if (c.kind == GuiKind::Button && c.rect.contains(top)) return true;
  }
  return false;
}

}  // namespace

bool parseWindowSize(std::string_view text, int& width, int& height) {
  auto trim = [](std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
  };
  auto x = text.find_first_of("xX");
  if (x == std::string_view::npos) return false;
  auto number = [](std::string_view s, int& out) {
    if (s.empty()) return false;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && end == s.data() + s.size() && out >= kMinSize && out <= kMaxSize;
  };
  int w = 0, h = 0;
  if (!number(trim(text.substr(0, x)), w) || !number(trim(text.substr(x + 1)), h)) return false;
  width = w;
  height = h;
  return true;
}

std::string settingsPathFor(const std::string& profileDir) {
  if (profileDir.empty()) return Settings::defaultPath().string();
  return (std::filesystem::path(profileDir) / "settings.db").string();
}

DesktopRun runDesktop(const DesktopOptions& o, std::ostream& out) {
  DesktopRun result;
  std::optional<Script> script;
  if (!o.script.empty()) {
    std::string error;
    script = Script::load(o.script, error);
    if (!script) {
      out << error << "\n";
      result.exitCode = 2;
      return result;
    }
  }

  World world;
  if (o.seed >= 0) world.random().setSeed(static_cast<std::uint64_t>(o.seed));
  auto& files = world.service<SceneFiles>();
  if (!o.contentDir.empty()) files.setContentDir(o.contentDir);
  // Played for real, the game opens addresses, makes web requests and writes analytics; a
  // scripted run is a test or a demonstration and keeps the headless services.
  if (!script) world.service<Services>().setMode(ServiceMode::Desktop);
  // Taps reach scene objects even in a scene without interface elements.
  Ui::of(world);

  // A scripted run is a test or a demonstration: it leaves the player's own settings alone
  // unless a profile is named.
  Settings own = (script && o.profileDir.empty() && o.settingsFile.empty())
                     ? Settings()
                     : Settings(o.settingsFile.empty() ? settingsPathFor(o.profileDir) : o.settingsFile);
  Settings& settings = o.adoptSettings ? o.adoptSettings(world, std::move(own)) : own;

  OptionsBridge options(world.service<PlayerOptions>());
  options.open(o.optionsFile, script.has_value(), settings);

  WindowConfig cfg;
  cfg.width = options.values().windowWidth;
  cfg.height = options.values().windowHeight;
  if (o.width > 0 && o.height > 0) {
    cfg.width = o.width;
    cfg.height = o.height;
  }
  cfg.fullscreen = o.fullscreen || (!o.windowed && options.values().fullscreen);
  cfg.hidden = o.hidden;
  // A scripted run takes as long as its frames take to draw, never waiting for the screen.
  cfg.vsync = !script;

  std::string error;
  auto window = Window::open(cfg, error);
  if (!window) {
    out << "savanna: cannot open a window: " << error << "\n";
    result.noDisplay = true;
    return result;
  }
  logLine("drawing with " + window->glDescription());
  // The window as opened (command-line flags included) is what the options hold from now.
  options.follow(*window);

  SceneRenderer renderer;
  if (!renderer.init(error)) {
    out << "savanna: cannot draw: " << error << "\n";
    result.exitCode = 1;
    return result;
  }
  // The sun's shadows cost a second pass over the level: nothing on a graphics card, half the
  // frame rate on a software rasteriser. Unless the stored setting says (1 on, 0 off), they
  // are on where the drawing is done by hardware.
  const int shadows = settings.getInt(kShadowsKey, -1);
  renderer.setShadows(shadows < 0 ? !softwareRasteriser(window->glDescription()) : shadows != 0);
  Gui gui;
  if (!gui.init(*window, error)) logLine("no interface: " + error);
  if (!gui.usingTrueType()) logLine("DejaVu Sans not found; the interface uses the built-in font");

  AudioDevice audio;
  if (!audio.open(error)) logLine("no sound: " + error);
  float volume = static_cast<float>(std::clamp(settings.getInt(kVolumeKey, 100), 0, 100)) / 100.f;
  audio.withMixer([&](Mixer& m) { m.setMasterVolume(volume); });

  Input& input = world.service<Input>();
  InputBridge bridge(input);
  // Touches come as fingers, not as a second, made-up mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");

  ScriptRunner runner(world, out);
  if (script) runner.setScript(std::move(*script));
  if (!world.scenes().known(o.scene)) {
    world.scenes().load(o.scene);  // the log says why
    out << world.scenes().lastError() << "\n";
    result.exitCode = 2;
    return result;
  }
  world.scenes().load(o.scene);

  Audio& audioModel = world.service<Audio>();
  std::vector<AudioVoice> voices;
  FrameCollector collector;
  UiPainter painter;
  FrameData frame;
  const double fixedFrame = 1.0 / 60.0;
  auto last = std::chrono::steady_clock::now();
  bool running = true;
  std::string sceneError;  // why the first scene could not be built
  long long playedFrames = 0;
  bool saved = false;
  bool focused = true;
  // Escape frees the pointer while walking; a click in the window takes it back.
  bool pointerFreed = false;
  bool wasOnFoot = false;
  while (running && !world.quitRequested()) {
    int ww = 0, wh = 0, dw = 0, dh = 0;
    window->windowSize(ww, wh);
    window->drawableSize(dw, dh);
    bridge.setSizes(ww, wh, dw, dh);
    Screen::of(world).setSize(dw, dh);  // what the game's layout and cameras measure against

    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      bool uiTook = gui.handle(e);
      if (e.type == SDL_QUIT) running = false;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        focused = false;
        bridge.releaseAll();
        bridge.setMouseCaptured(false);
        if (!script) logLine("paused: the window lost focus");
      }
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && !focused) {
        focused = true;
        if (!script) logLine("resumed: the window has focus again");
      }
      if (e.type == SDL_KEYDOWN && !e.key.repeat) {
        if (e.key.keysym.scancode == SDL_SCANCODE_F11) {
          window->setFullscreen(!window->fullscreen());
          options.follow(*window);
        }
        if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE && bridge.mouseCaptured()) pointerFreed = true;
      }
      // A click on a button or other element goes to it; a click on the scene takes the pointer back.
      if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button == SDL_BUTTON_LEFT && pointerFreed &&
          input.pointerClaimed() && !uiTook && !script &&
          !overInterface(world,
                         {static_cast<float>(e.button.x) * static_cast<float>(dw) / static_cast<float>(std::max(ww, 1)),
                          static_cast<float>(dh) - static_cast<float>(e.button.y) * static_cast<float>(dh) /
                                                       static_cast<float>(std::max(wh, 1))})) {
        pointerFreed = false;  // this click only takes the pointer back
        continue;
      }
      bool mouseEvent = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEWHEEL;
      bridge.handle(e, uiTook && mouseEvent);
    }
    bridge.pollController();
    bridge.setLookScale(lookTravel(Vec2(1.f, 1.f), options.values()));

    // A scripted run keeps the headless runner's fixed frame time, so its script means the
    // same in a window; play runs on the real clock.
    auto now = std::chrono::steady_clock::now();
    if (script) {
      runner.frame(fixedFrame);
    } else if (focused) {
      if (sceneError.empty()) world.step(std::chrono::duration<double>(now - last).count());
      ++playedFrames;
    }
    // Unfocused, the world stands still (no time passes for it, nothing hunts the player
    // behind another window) and resumes where it was when the window comes back.
    last = now;
    options.apply(*window);  // an options panel may have changed the window this frame
    // The first scene could not be built: a scripted run stops; a player is shown why, in
    // place of an empty world, until the window is closed.
    if (sceneError.empty() && world.scenes().current().empty() && !world.scenes().lastError().empty()) {
      sceneError = world.scenes().lastError();
      out << sceneError << "\n";
      result.exitCode = 2;
      if (script) return result;
    }

    // The pointer is the view while the player walks (a scripted run never takes it).
    const bool onFoot = input.pointerClaimed();
    if (onFoot && !wasOnFoot) pointerFreed = false;  // back on foot after the car or a pause
    wasOnFoot = onFoot;
    bridge.setMouseCaptured(!script && focused && onFoot && !pointerFreed);

    audioModel.voices(voices);
    audio.withMixer([&](Mixer& m) { m.sync(voices, audioModel.paused() || (!focused && !script)); });

    long long framesDone = script ? runner.frameIndex() : playedFrames;
    bool lastFrame = o.frames >= 0 && framesDone >= o.frames;
    collector.collect(world, frame);
    // A scene without a camera still shows its sky.
    if (frame.cameras.empty()) {
      CameraView cam;
      cam.position = {0.f, 2.f, -10.f};
      frame.cameras.push_back(cam);
    }
    renderer.draw(frame, dw, dh);
    gui.beginFrame(dh);
    painter.paint(world, gui, renderer.textures(), dw, dh,
                  dw > 0 ? static_cast<float>(ww) / static_cast<float>(dw) : 1.f);
    if (!sceneError.empty()) drawNotice(gui, "This scene cannot be played", sceneError, NoticePlace::Centre, dw, dh);
    if (!settings.path().empty() && !settings.persistent())
      drawNotice(gui, "Progress will not be saved",
                 "The settings file cannot be used, so coins and purchases from now on are lost when the game "
                 "closes. The file itself is left as it was.\n" +
                     settings.problem(),
                 NoticePlace::Top, dw, dh);
    gui.endFrame();
    renderer.textures().endFrame();
    if (lastFrame && !o.screenshot.empty()) {
      glFinish();
      Image img = readFramebuffer(dw, dh);
      if (savePng(img, o.screenshot, error)) {
        saved = true;
        logLine(fmt::format("saved {} ({} x {})", o.screenshot, img.width, img.height));
      } else {
        out << "savanna: " << error << "\n";
      }
    }
    window->swap();
    if (lastFrame) break;
  }

  // Remember the window for next time (its windowed size only: a fullscreen run keeps the
  // size it came from).
  options.follow(*window);
  if (settings.getInt(kVolumeKey, -1) != static_cast<int>(std::lround(volume * 100.f)))
    settings.setInt(kVolumeKey, static_cast<int>(std::lround(volume * 100.f)));

  out << fmt::format("ran {} frames ({:.3f} s) in a window, scene \"{}\", {} failure{}\n",
                     script ? runner.frameIndex() : playedFrames, script ? runner.runTime() : world.time().unscaledTime,
                     world.scenes().current(), runner.failures(), runner.failures() == 1 ? "" : "s");
  if (!o.screenshot.empty() && !saved) result.exitCode = 1;
  if (runner.failures() > 0) result.exitCode = 1;
  if (!sceneError.empty()) result.exitCode = 2;
  return result;
}

}  // namespace sv::desktop
