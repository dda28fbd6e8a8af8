// The renderer in a real (hidden) window: sky above the horizon, lit ground below it, a
// spot light that visibly lights the ground ahead, a mini-map viewport in its corner, and a
// hierarchy of coloured primitives. Needs a display; registered only where xvfb-run exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "platform/backend/desktop/Gl.hpp"
#include "platform/backend/desktop/SceneRenderer.hpp"
#include "platform/backend/desktop/Screenshot.hpp"
#include "platform/backend/desktop/Window.hpp"

namespace sv::desktop {
namespace {

constexpr int kW = 320, kH = 240;

struct Rgb {
  int r, g, b;
  int sum() const { return r + g + b; }
};

Rgb pixel(const Image& img, int x, int y) {
  std::uint8_t p[3];
  img.at(x, y, p);
  return {p[0], p[1], p[2]};
}

class DesktopRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!displayAvailable()) GTEST_SKIP() << "no display";
    std::string error;
    WindowConfig cfg;
    cfg.width = kW;
    cfg.height = kH;
    cfg.hidden = true;
    cfg.vsync = false;
    window_ = Window::open(cfg, error);
    ASSERT_TRUE(window_) << error;
    ASSERT_TRUE(renderer_.init(error)) << error;
  }

  Image render(const FrameData& frame, const char* name) {
    int w = 0, h = 0;
    window_->drawableSize(w, h);
    renderer_.draw(frame, w, h);
    glFinish();
    Image img = readFramebuffer(w, h);
    // Kept for a person to look at when a check fails.
    if (const char* dir = std::getenv("SAVANNA_TEST_PNG_DIR")) {
      std::string error;
      savePng(img, (std::filesystem::path(dir) / name).string(), error);
    }
    return img;
  }

  static FrameData field(bool withLamp) {
    FrameData f;
    CameraView cam;
    cam.position = {0.f, 2.f, -6.f};
    cam.rotation = Quat::euler(10.f, 0.f, 0.f);  // a little down
    f.cameras.push_back(cam);
    DrawItem ground;
    ground.mesh.primitive = Primitive::Plane;
    ground.model = trsMatrix({0.f, 0.f, 20.f}, Quat(), {10.f, 1.f, 10.f});
    ground.color = {0.55f, 0.45f, 0.25f, 1.f};
    ground.variation = 1.f;
    f.items.push_back(ground);
    // Dusk: a weak sun, so a lamp shows.
    LightItem sun;
    sun.direction = {0.2f, -1.f, 0.3f};
    sun.intensity = 0.15f;
    f.lights.push_back(sun);
    f.environment.skyAmbient = {0.15f, 0.15f, 0.18f, 1.f};
    f.environment.groundAmbient = {0.10f, 0.09f, 0.07f, 1.f};
    if (withLamp) {
      LightItem lamp;
      lamp.type = LightType::Spot;
      lamp.position = {0.f, 1.f, -2.f};
      lamp.direction = normalized(Vec3(0.f, -0.35f, 1.f));
      lamp.color = {1.f, 0.95f, 0.8f, 1.f};
      lamp.intensity = 3.f;
      lamp.range = 25.f;
      lamp.spotAngle = 50.f;
      f.lights.push_back(lamp);
    }
    return f;
  }

  std::unique_ptr<Window> window_;
  SceneRenderer renderer_;
};

TEST_F(DesktopRender, SkyAboveGroundBelowAndTheLampLightsTheGroundAhead) {
  Image dark = render(field(false), "field-dark.png");
  Image lit = render(field(true), "field-lit.png");
  ASSERT_EQ(dark.width, kW);

  Rgb sky = pixel(lit, kW / 2, 5);
  EXPECT_GT(sky.b, sky.r) << "the sky is blue at the top";
  Rgb groundFar = pixel(dark, kW / 2, kH - 5);
  EXPECT_GT(groundFar.r, groundFar.b) << "the ground is earth-coloured";

  // The brightest ground straight ahead, below the horizon.
  auto brightestAhead = [](const Image& img) {
    int best = 0;
    for (int y = kH / 2; y < kH; ++y) best = std::max(best, pixel(img, kW / 2, y).sum());
    return best;
  };
  EXPECT_GT(brightestAhead(lit), brightestAhead(dark) * 3) << "the head lamp lights the ground ahead";
  // Far to the side the cone does not reach.
  Rgb sideBefore = pixel(dark, 3, kH - 3), sideAfter = pixel(lit, 3, kH - 3);
  EXPECT_LT(sideAfter.sum(), sideBefore.sum() + 30);
}

TEST_F(DesktopRender, ViewportsDepthOrderAndColouredHierarchies) {
  FrameData f = field(false);
  f.lights[0].intensity = 1.f;
  // A body with a long neck and a head: children placed through the parent's matrix.
  glm::mat4 body = trsMatrix({0.f, 1.2f, 2.f}, Quat::euler(0.f, 30.f, 0.f), {1.f, 0.8f, 2.f});
  DrawItem b;
  b.mesh.primitive = Primitive::Cube;
  b.model = body;
  b.color = {0.9f, 0.7f, 0.2f, 1.f};
  f.items.push_back(b);
  DrawItem neck;
  neck.mesh.primitive = Primitive::Cylinder;
  neck.model = body * trsMatrix({0.f, 1.2f, 0.4f}, Quat(), {0.25f, 0.8f, 0.12f});
  neck.color = {0.2f, 0.2f, 0.9f, 1.f};
  f.items.push_back(neck);

  // A top-down map in the top-right corner, drawn after the main camera, on plain black.
  CameraView map;
  map.position = {0.f, 50.f, 2.f};
  map.rotation = Quat::euler(90.f, 0.f, 0.f);
  map.orthographic = true;
  map.orthographicSize = 4.f;
  map.viewport = {0.75f, 0.75f, 0.25f, 0.25f};
  map.depth = 1;
  map.clear = CameraView::Clear::Color;
  map.fog = false;
  map.shadows = false;
  f.cameras.push_back(map);

  Image img = render(f, "hierarchy.png");
  // Its face toward the camera and the sun, left of the middle (below it lies its shadow).
  Rgb bodyPx = pixel(img, kW / 2 - 10, kH / 2 - 15);
  EXPECT_GT(bodyPx.r, bodyPx.b + 40) << "the yellow body shows in the middle";
  // The neck rises above the body: somewhere above the middle is blue.
  bool blue = false;
  for (int y = kH / 6; y < kH / 2 && !blue; ++y)
    for (int x = kW / 3; x < kW * 2 / 3 && !blue; ++x) {
      Rgb p = pixel(img, x, y);
      blue = p.b > p.r + 60 && p.b > p.g + 60;
    }
  EXPECT_TRUE(blue) << "the neck child is drawn through its parent";
  // The map corner shows the body from above (yellow in its centre) on the ground.
  Rgb mapCentre = pixel(img, kW * 7 / 8, kH / 8);
  EXPECT_GT(mapCentre.r, mapCentre.b + 40);
  // The corner outside the map still shows the sky of the main camera.
  Rgb besideMap = pixel(img, kW * 5 / 8, 3);
  EXPECT_GT(besideMap.b, besideMap.r);
}

TEST_F(DesktopRender, TheSunCastsShadowsInTheViewsThatAskForThem) {
  FrameData f = field(false);
  f.lights[0].intensity = 1.f;
  DrawItem box;
  box.mesh.primitive = Primitive::Cube;
  box.model = trsMatrix({0.f, 1.2f, 2.f}, Quat::euler(0.f, 30.f, 0.f), {1.f, 0.8f, 2.f});
  box.color = {0.9f, 0.7f, 0.2f, 1.f};
  f.items.push_back(box);
  // The sun travels away from the camera, so the box's shadow falls on the ground beyond
  // and just below it on screen, and the near ground stays in the sun.
  const int sx = kW / 2 + 10, sy = kH / 2 + 7;
  Image on = render(f, "shadow-on.png");
  f.cameras[0].shadows = false;
  Image viewOff = render(f, "shadow-view-off.png");
  f.cameras[0].shadows = true;
  renderer_.setShadows(false);
  Image rendererOff = render(f, "shadow-renderer-off.png");
  renderer_.setShadows(true);

  EXPECT_LT(pixel(on, sx, sy).sum() * 3, pixel(viewOff, sx, sy).sum()) << "the ground behind the box is in its shadow";
  EXPECT_EQ(pixel(viewOff, sx, sy).sum(), pixel(rendererOff, sx, sy).sum());
  // Sunlit ground and the box's sunlit face are not darkened by the shadow picture.
  for (auto [x, y] : {std::pair{kW / 2, kH - 5}, std::pair{kW / 2 - 10, kH / 2 - 15}, std::pair{10, kH * 3 / 4}})
    EXPECT_NEAR(pixel(on, x, y).sum(), pixel(viewOff, x, y).sum(), 12) << x << "," << y;
}

// A dark disc under a tree stands in for its shadow where the sun casts none: a view that
// draws the real shadows leaves it out, one that does not (or a renderer with them off) keeps it.
TEST_F(DesktopRender, StandInShadowsShowOnlyWhereTheSunCastsNone) {
  FrameData f = field(false);
  f.lights[0].intensity = 1.f;
  const Vec3 at(-3.f, 0.03f, 2.f);
  glm::vec4 clip =
      projectionMatrix(f.cameras[0], float(kW) / float(kH)) * viewMatrix(f.cameras[0]) * glm::vec4(at, 1.f);
  const int x = int((clip.x / clip.w * 0.5f + 0.5f) * kW), y = int((0.5f - clip.y / clip.w * 0.5f) * kH);
  ASSERT_TRUE(x > 0 && x < kW && y > kH / 2 && y < kH) << x << "," << y;
  Image bare = render(f, "blob-none.png");
  DrawItem disc;
  disc.mesh.primitive = Primitive::Cylinder;
  disc.model = trsMatrix(at, Quat(), {2.f, 0.01f, 2.f});
  disc.color = {0.f, 0.f, 0.f, 0.32f};
  disc.unlit = true;
  disc.blobShadow = true;
  f.items.push_back(disc);
  Image sunShadows = render(f, "blob-shadows-on.png");
  f.cameras[0].shadows = false;
  Image viewOff = render(f, "blob-view-off.png");
  f.cameras[0].shadows = true;
  renderer_.setShadows(false);
  Image rendererOff = render(f, "blob-renderer-off.png");
  renderer_.setShadows(true);

  EXPECT_NEAR(pixel(sunShadows, x, y).sum(), pixel(bare, x, y).sum(), 6) << "left out beside the sun's shadows";
  EXPECT_LT(pixel(viewOff, x, y).sum() * 10, pixel(bare, x, y).sum() * 8) << "drawn in a view without them";
  EXPECT_EQ(pixel(rendererOff, x, y).sum(), pixel(viewOff, x, y).sum());
}

}  // namespace
}  // namespace sv::desktop

// ---- the whole desktop game, scripted, in a hidden window

#include <fstream>
#include <sstream>

#include <stb_image.h>

#include <iterator>

#include "platform/backend/desktop/DesktopGame.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/services/PlayerOptions.hpp"
#include "platform/storage/Settings.hpp"

namespace sv::desktop {
namespace {

TEST(DesktopGame, AScriptedSessionSavesItsLastFrameAndRemembersTheWindowInTheOptions) {
  if (!displayAvailable()) GTEST_SKIP() << "no display";
  auto dir = std::filesystem::temp_directory_path() / ("savanna-desktop-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // The desktop test scene: cameras (one a corner map), a light, meshes, a 3D label and
  // screen texts, kept with the tests rather than shipped.
  DesktopOptions o;
  o.scene = "desktop-test";
  o.contentDir = SAVANNA_SMOKE_CONTENT;
  o.script = SAVANNA_SMOKE_SCRIPT;
  o.frames = 30;
  o.width = 400;
  o.height = 300;
  o.hidden = true;
  o.profileDir = dir.string();
  o.optionsFile = (dir / "options.json").string();
  o.screenshot = (dir / "last.png").string();
  std::ostringstream out;
  DesktopRun run = runDesktop(o, out);
  ASSERT_FALSE(run.noDisplay) << out.str();
  EXPECT_EQ(run.exitCode, 0) << out.str();
  EXPECT_NE(out.str().find("ran 30 frames"), std::string::npos) << out.str();

  int w = 0, h = 0, n = 0;
  unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 3);
  ASSERT_NE(px, nullptr) << "no picture at " << o.screenshot;
  EXPECT_EQ(w, 400);
  EXPECT_EQ(h, 300);
  // Not blank: the sky at the top is blue and differs from the picture's bottom.
  const unsigned char* top = px + (2 * w + w / 2) * 3;
  EXPECT_GT(top[2], top[0]);
  stbi_image_free(px);

  // The window is the player's option, kept in the options file named for the run.
  World reread;
  reread.service<PlayerOptions>().useFile(o.optionsFile);
  EXPECT_EQ(reread.service<PlayerOptions>().values().windowWidth, 400);
  EXPECT_EQ(reread.service<PlayerOptions>().values().windowHeight, 300);
  Settings stored(dir / "settings.db");
  EXPECT_FALSE(stored.hasKey(kWindowWidthKey));
  EXPECT_EQ(stored.getInt(kVolumeKey), 100);
  std::filesystem::remove_all(dir);
}

// What the player sees when the game cannot go on as meant: a scene that parses but cannot be
// built is explained in a panel in the middle of the window (exit 2), and a settings file that
// cannot be used gets a notice along the top while the game plays on, the file left as it was.
TEST(DesktopGame, AFailedSceneAndAnUnusableStoreAreShownToThePlayer) {
  if (!displayAvailable()) GTEST_SKIP() << "no display";
  auto dir = std::filesystem::temp_directory_path() / ("savanna-notice-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir / "content" / "scenes");
  std::ofstream(dir / "content" / "scenes" / "empty.json") << R"({ "objects": [ { "name": "Nothing" } ] })";
  std::ofstream(dir / "content" / "scenes" / "broken.json")
      << R"({ "objects": [ { "components": [ { "type": "Nope" } ] } ] })";
  std::ofstream(dir / "not-a-database") << "money=100000\n";
  setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);  // played for real, the game writes analytics
  struct Case {
    const char* scene;
    bool usableStore;
    int exitCode;
    const char* says;
    int panelTop, panelBottom;  // rows where the dark panel must be
  };
  const Case cases[] = {
      {"broken", true, 2, "unknown component type \"Nope\"", 110, 190},
      {"empty", false, 0, "cannot open settings file", 20, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scene);
    DesktopOptions o;
    o.scene = c.scene;
    o.contentDir = (dir / "content").string();
    o.frames = 5;
    o.width = 400;
    o.height = 300;
    o.hidden = true;
    o.settingsFile = (c.usableStore ? dir / "settings.db" : dir / "not-a-database").string();
    const char* keep = std::getenv("SAVANNA_TEST_PNG_DIR");  // to look at the pictures
    o.screenshot = ((keep ? std::filesystem::path(keep) : dir) / ("notice-" + std::string(c.scene) + ".png")).string();
    std::ostringstream out;
    LogCapture log;
    DesktopRun run = runDesktop(o, out);
    ASSERT_FALSE(run.noDisplay) << out.str();
    EXPECT_EQ(run.exitCode, c.exitCode) << out.str();
    bool said = out.str().find(c.says) != std::string::npos;
    for (const LogLine& line : log.lines()) said |= line.text.find(c.says) != std::string::npos;
    EXPECT_TRUE(said) << out.str();

    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(o.screenshot.c_str(), &w, &h, &n, 3);
    ASSERT_NE(px, nullptr) << "no picture at " << o.screenshot;
    // The panel (dark, with light and amber text) is not blue, where the sky around it is.
    auto panel = [&](int x, int y) {
      const unsigned char* p = px + (y * w + x) * 3;
      return p[2] <= p[0] + 12;
    };
    int inside = 0, total = 0;
    for (int y = c.panelTop; y < c.panelBottom; y += 4)
      for (int x = 60; x < 340; x += 4, ++total) inside += panel(x, y);
    EXPECT_GT(inside, total * 9 / 10) << "no notice panel between rows " << c.panelTop << " and " << c.panelBottom;
    EXPECT_FALSE(panel(200, 4)) << "the sky shows above the panel";
    stbi_image_free(px);
  }
  std::ifstream again(dir / "not-a-database");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), "money=100000\n");
  unsetenv("XDG_STATE_HOME");
  std::filesystem::remove_all(dir);
}

TEST(DesktopGame, AMalformedScriptStopsBeforeAnyWindowOpens) {
  auto file = std::filesystem::temp_directory_path() / ("savanna-bad-" + std::to_string(::getpid()) + ".sim");
  std::ofstream(file) << "at soon key down W\n";
  DesktopOptions o;
  o.script = file.string();
  o.hidden = true;
  std::ostringstream out;
  DesktopRun run = runDesktop(o, out);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_FALSE(run.noDisplay);
  EXPECT_NE(out.str().find(":1:"), std::string::npos) << out.str();
  std::filesystem::remove(file);
}

}  // namespace
}  // namespace sv::desktop
