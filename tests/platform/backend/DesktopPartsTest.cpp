// The desktop backend's parts that need no window: primitive meshes, the sound mixer, SDL
// events into the input model, the window-size option, and the generated sounds we ship.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/audio/AudioClip.hpp"
#include "platform/core/Content.hpp"
#include "platform/audio/Wav.hpp"
#include "platform/backend/desktop/DesktopGame.hpp"
#include "platform/backend/desktop/FrameCollector.hpp"
#include "platform/backend/desktop/InputBridge.hpp"
#include "platform/backend/desktop/MeshData.hpp"
#include "platform/backend/desktop/Mixer.hpp"
#include "platform/backend/desktop/OptionsBridge.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/render/Camera.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/render/ModelRenderer.hpp"
#include "platform/ui/Button.hpp"
#include "platform/ui/Canvas.hpp"
#include "platform/ui/Image.hpp"

namespace sv::desktop {
namespace {

// ---- the player's look options

TEST(LookTravel, SensitivityScalesThePointerAndInvertTurnsTheVerticalRound) {
  // Each case scales one pointer travel of (4, -2). At 2.5 it becomes (10, -5). At 0.5 with invert
  // it becomes (2, 1): halving gives -1 for y and the invert flips that sign, while x keeps its
  // own.
  struct Case {
    float sensitivity;
    bool invert;
    Vec2 expected;
  } const cases[] = {{1.f, false, {4.f, -2.f}}, {2.5f, false, {10.f, -5.f}}, {0.5f, true, {2.f, 1.f}}};
  for (const Case& c : cases) {
    OptionValues v;
    v.mouseSensitivity = c.sensitivity;
    v.invertLook = c.invert;
    const Vec2 got = lookTravel({4.f, -2.f}, v);
    EXPECT_FLOAT_EQ(got.x, c.expected.x);
    EXPECT_FLOAT_EQ(got.y, c.expected.y);
  }
}

// ---- the draw list

// A view ahead and a small map from above: each item goes to the cameras that see it, and
// what no camera sees is not gathered at all.
TEST(DrawList, EachCameraGetsWhatItSeesAndNothingElse) {
  World world;
  // Everything here but its position is the same for each cube, so only position can decide which
  // camera sees it.
  auto cube = [&](const char* name, Vec3 at) {
    GameObject* o = world.createObject(name);
    o->transform().setPosition(at);
    o->addComponent<MeshFilter>()->mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
    o->addComponent<MeshRenderer>();
    return o;
  };
  cube("Ahead", {0.f, 0.f, 20.f});      // in the view, off the map
  cube("Below", {0.f, 0.f, -3.f});      // behind the view, on the map
  cube("Nowhere", {0.f, 0.f, -200.f});  // behind the view, off the map
  cube("Both", {0.f, 0.f, 5.f});
  GameObject* view = world.createObject("View");
  view->addComponent<Camera>()->depth = 0;
  GameObject* mapObject = world.createObject("Map");
  mapObject->transform().setPosition({0.f, 100.f, 0.f});
  mapObject->transform().setEulerAngles({90.f, 0.f, 0.f});
  auto* map = mapObject->addComponent<Camera>();
  // The bit a camera sets in an item's mask is expected to follow its place in the list: the view
  // at depth 0 is bit 0 (value 1), the map at depth 1 is bit 1 (value 2), and an item both see
  // carries 3.
  map->depth = 1;
  map->orthographic = true;
  // Half the height of the map's view, in world units. Looking straight down from x = z = 0 it
  // covers z from -8 to 8, which takes in the cubes at -3 and 5 and leaves out those at 20 and
  // -200.
  map->orthographicSize = 8.f;
  world.step(1.0 / 60.0);
  FrameCollector collector;
  FrameData frame;
  collector.collect(world, frame);
  ASSERT_EQ(frame.cameras.size(), 2u);
  ASSERT_EQ(frame.items.size(), 3u);
  std::vector<std::pair<float, std::uint32_t>> got;  // (z, cameras)
  // The fourth column of a glm matrix is the translation, so [3][2] is the item's world z. It
  // identifies the cube, and sorting on it keeps the test free of the order in which the collector
  // lists items.
  for (const DrawItem& item : frame.items) got.emplace_back(item.model[3][2], item.cameras);
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::pair<float, std::uint32_t>>{{-3.f, 2u}, {5.f, 3u}, {20.f, 1u}}));
}

// A model's parts are drawn one item each, at the part's pose under the object, in the part's
// own material; a part with no mesh (a joint) draws nothing, and the model is culled whole.
TEST(DrawList, AModelDrawsEachPartAtItsPoseInItsMaterial) {
  World world;
  GameObject* o = world.createObject("Model");
  o->transform().setPosition({0.f, 0.f, 10.f});
  auto* model = o->addComponent<ModelRenderer>();
  auto material = [](Color c) {
    auto m = std::make_shared<Material>("m");
    m->setColor(c);
    return m;
  };
  // The paths make the tree: "Neck/Head" hangs under "Neck", so the neck's offset must reach the
  // head although the neck itself has nothing to draw.
  std::vector<ModelPart> parts(3);
  parts[0].path = "Torso";
  parts[0].mesh = Mesh::primitiveMesh(PrimitiveType::Cube);
  parts[0].materials.set(0, material(Color(1.f, 0.f, 0.f, 1.f)));
  parts[1].path = "Neck";
  parts[1].rest.position = {0.f, 1.f, 0.f};
  parts[2].path = "Neck/Head";
  parts[2].rest.position = {0.f, 0.f, 1.f};
  parts[2].mesh = Mesh::primitiveMesh(PrimitiveType::Sphere);
  parts[2].materials.set(0, material(Color(0.f, 0.f, 1.f, 1.f)));
  std::string why;
  ASSERT_TRUE(model->setParts(parts, why)) << why;
  // The pose set here replaces the head's rest position instead of adding to it. The head
  // therefore ends at (0, 0, 10) + (0, 1, 0) + (0, 0, 2) = (0, 1, 12); with the rest offset added
  // as well, z would be 13.
  model->setLocalPosition(2, {0.f, 0.f, 2.f});
  world.createObject("View")->addComponent<Camera>();
  world.step(1.0 / 60.0);
  FrameCollector collector;
  FrameData frame;
  collector.collect(world, frame);
  ASSERT_EQ(frame.items.size(), 2u);
  EXPECT_EQ(Vec3(frame.items[0].model[3]), Vec3(0.f, 0.f, 10.f));
  EXPECT_EQ(frame.items[0].color.r, 1.f);
  EXPECT_EQ(Vec3(frame.items[1].model[3]), Vec3(0.f, 1.f, 12.f));
  EXPECT_EQ(frame.items[1].color.b, 1.f);

  o->transform().setPosition({0.f, 0.f, -50.f});  // behind the view
  world.step(1.0 / 60.0);
  // The same FrameData is used again, so this also checks that collect replaces the old list:
  // items left from the first call would make it non-empty.
  collector.collect(world, frame);
  EXPECT_TRUE(frame.items.empty());
}

// ---- meshes

TEST(PrimitiveMeshes, ClosedOutwardFacingAndToTheirUnitSize) {
  struct Case {
    Primitive p;
    Vec3 min, max;
  };
  // The boxes are not all one unit wide: capsule and cylinder are two units tall, the plane is ten
  // by ten, and plane and quad have no thickness, along y and z respectively.
  const Case cases[] = {
      {Primitive::Cube, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Primitive::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {Primitive::Capsule, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
      {Primitive::Cylinder, {-0.5f, -1.f, -0.5f}, {0.5f, 1.f, 0.5f}},
      {Primitive::Plane, {-5.f, 0.f, -5.f}, {5.f, 0.f, 5.f}},
      {Primitive::Quad, {-0.5f, -0.5f, 0.f}, {0.5f, 0.5f, 0.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(primitiveName(c.p)));
    MeshData m = makePrimitive(c.p);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    // The box starts inside out, so the first vertex replaces both corners and no starting value
    // can pass for a real bound.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : m.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
      EXPECT_NEAR(glm::length(v.normal), 1.f, 1e-4f);
    }
    for (int a = 0; a < 3; ++a) {
      EXPECT_NEAR(lo[a], c.min[a], 1e-4f);
      EXPECT_NEAR(hi[a], c.max[a], 1e-4f);
    }
    // Every triangle turns the same way: its face normal agrees with its vertices' normals
    // (which point out of the body), so culling never drops a face seen from outside.
    int wrong = 0, degenerate = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      ASSERT_LT(m.indices[i + 2], m.vertices.size());
      const MeshVertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      // The cross product's length is twice the triangle's area. A triangle with no area has no
      // direction to compare, so it is counted apart and not called wrong.
      if (glm::length(face) < 1e-7f) {
        ++degenerate;  // the poles of a sphere
        continue;
      }
      // The three normals are summed because on a curved body each leans away from the flat face
      // by itself; their sum lies close to the face's own direction. A zero or negative product
      // means the winding and the normals disagree.
      if (glm::dot(face, a.normal + b.normal + d.normal) <= 0.f) ++wrong;
    }
    EXPECT_EQ(wrong, 0);
    // At most a quarter of the triangles may be skipped as having no area, so a mesh that has
    // mostly collapsed cannot pass just because nothing was left to compare. For a cube of 12
    // triangles the limit is 3.
    EXPECT_LE(degenerate, static_cast<int>(m.indices.size() / 3) / 4);
  }
}

// A mesh of parts: one buffer, a run of indices per submesh, every part where its matrix puts
// it and wound the generated meshes' way (a mirrored part too), each run drawn with its
// submesh's material, and the renderer culled as one.
TEST(MeshOfParts, OneBufferARunPerSubmeshEachDrawnWithItsMaterial) {
  auto parts = std::make_shared<Mesh>("parts");
  // The matrix applies its rightmost factor first: the unit cube is stretched to two units along x
  // and then moved, so it spans x from 2 to 4. The other order would scale the offset too.
  const glm::mat4 box = glm::scale(glm::translate(glm::mat4(1.f), Vec3(3.f, 0.f, 0.f)), Vec3(2.f, 1.f, 1.f));
  // A negative scale on one axis mirrors the part and so reverses the turn of its triangles. The
  // conversion has to turn them back, or this ball would show its inside.
  const glm::mat4 mirrored = glm::scale(glm::translate(glm::mat4(1.f), Vec3(0.f, 2.f, 0.f)), Vec3(-1.f, 1.f, 1.f));
  // A cube made in code, wound the generated meshes' way (the primitive's triangles turned).
  const MeshData cube = makeCube(), sphere = makeSphere();
  auto made = std::make_shared<Mesh>("made");
  std::vector<Vec3> corners;
  for (const MeshVertex& v : cube.vertices) corners.push_back(v.position);
  std::vector<std::uint32_t> turned;
  // Swapping the second and third index, (0, 1, 2) to (0, 2, 1), reverses a triangle without
  // moving a vertex. The list thus holds parts of both windings, and the merged buffer must come
  // out with one.
  for (std::size_t i = 0; i < cube.indices.size(); i += 3)
    turned.insert(turned.end(), {cube.indices[i], cube.indices[i + 2], cube.indices[i + 1]});
  made->setVertices(std::move(corners));
  made->setIndices(std::move(turned));
  // Each entry gives a mesh, its matrix, the submesh it joins and a name. The last has a scale of
  // zero and shares submesh 0 with the box, so anything it added would show in that run's count
  // and in the vertex total.
  parts->setParts({{Mesh::primitiveMesh(PrimitiveType::Cube), box, 0, "Box"},
                   {made, glm::translate(glm::mat4(1.f), Vec3(0.f, -3.f, 0.f)), 1, "Made"},
                   {Mesh::primitiveMesh(PrimitiveType::Sphere), mirrored, 2, "Ball"},
                   {Mesh::primitiveMesh(PrimitiveType::Cube), glm::scale(glm::mat4(1.f), Vec3(0.f)), 0, "Flat"}});
  const MeshData d = toMeshData(*parts);
  ASSERT_EQ(d.submeshes.size(), 3u);
  EXPECT_EQ(d.submeshes[0].first, 0u);
  EXPECT_EQ(d.submeshes[0].count, cube.indices.size()) << "the flattened cube adds nothing";
  EXPECT_EQ(d.submeshes[1].count, cube.indices.size());
  // Runs lie one after another in submesh order, so the third starts after the two cubes' indices.
  EXPECT_EQ(d.submeshes[2].first, 2 * cube.indices.size());
  EXPECT_EQ(d.submeshes[2].count, sphere.indices.size());
  ASSERT_EQ(d.vertices.size(), 2 * cube.vertices.size() + sphere.vertices.size());
  // These are the translations of the three matrices above, in submesh order.
  const Vec3 centres[] = {{3.f, 0.f, 0.f}, {0.f, -3.f, 0.f}, {0.f, 2.f, 0.f}};
  for (std::uint32_t s : {0u, 1u, 2u}) {
    SCOPED_TRACE(s);
    const Vec3 centre = centres[s];
    int wrong = 0, outside = 0;
    for (std::uint32_t i = d.submeshes[s].first; i < d.submeshes[s].first + d.submeshes[s].count; i += 3) {
      const MeshVertex &a = d.vertices[d.indices[i]], &b = d.vertices[d.indices[i + 1]],
                       &c = d.vertices[d.indices[i + 2]];
      // Counter-clockwise from the front in the left-handed frame: (c - a) x (b - a) points out.
      const Vec3 face = glm::cross(c.position - a.position, b.position - a.position);
      // Triangles with no area, as at a sphere's poles, have no facing to check.
      if (glm::length(face) < 1e-7f) continue;
      // Each part is convex and surrounds its centre, so the line from the centre to a corner
      // leans outward. Both the winding and the stored normal must agree with it; a mirrored part
      // could get one right and the other wrong.
      if (glm::dot(face, a.position - centre) <= 0.f || glm::dot(a.normal, a.position - centre) <= 0.f) ++wrong;
      const Vec3 off = glm::abs(a.position - centre);
      // The box was stretched to two units along x, so submesh 0 may reach 1 from its centre on
      // that axis; the others stay within 0.5. The small margin allows for rounding.
      if (off.x > (s == 0 ? 1.f : 0.5f) + 1e-4f || off.y > 0.5f + 1e-4f || off.z > 0.5f + 1e-4f) ++outside;
    }
    EXPECT_EQ(wrong, 0) << "a triangle faces inward";
    EXPECT_EQ(outside, 0) << "a vertex is not where the part's matrix puts it";
  }

  World world;
  GameObject* o = world.createObject("Beast");
  o->transform().setPosition({0.f, 0.f, 20.f});
  o->addComponent<MeshFilter>()->mesh = parts;
  auto* r = o->addComponent<MeshRenderer>();
  r->setSharedMaterial(std::make_shared<Material>("red", Color::red()));
  // Slot 1 is left empty on purpose: slot 0 is red and slot 2 green, so submesh 1 can show which
  // material stands in for a missing one.
  r->setSharedMaterial(2, std::make_shared<Material>("green", Color::green()));
  world.createObject("View")->addComponent<Camera>();
  world.step(1.0 / 60.0);
  FrameCollector collector;
  FrameData frame;
  collector.collect(world, frame);
  ASSERT_EQ(frame.items.size(), 3u) << "one item per submesh";
  EXPECT_EQ(frame.items[0].indexCount, d.submeshes[0].count);
  EXPECT_EQ(frame.items[0].color, Color::red());
  EXPECT_EQ(frame.items[1].color, Color::red()) << "submesh 1 has no material of its own";
  EXPECT_EQ(frame.items[2].firstIndex, d.submeshes[2].first);
  EXPECT_EQ(frame.items[2].indexCount, d.submeshes[2].count);
  EXPECT_EQ(frame.items[2].color, Color::green());
  EXPECT_EQ(frame.items[0].mesh.generated, frame.items[2].mesh.generated) << "all runs of one buffer";
  EXPECT_TRUE(frame.items[2].counterClockwise);
  // No world step comes between this change and the next collect, so the colour has to be read
  // when the frame is gathered and not kept from the earlier one.
  r->material(2).setColor(Color::blue());
  collector.collect(world, frame);
  ASSERT_EQ(frame.items.size(), 3u);
  EXPECT_EQ(frame.items[2].color, Color::blue()) << "the renderer's own instance of submesh 2's material";
  o->transform().setPosition({0.f, 0.f, -50.f});
  world.step(1.0 / 60.0);
  collector.collect(world, frame);
  EXPECT_TRUE(frame.items.empty()) << "out of view, no submesh is gathered";
}

// A name that matches nothing, the empty one included, gives no value instead of a default shape,
// so the caller can tell it from a real match.
TEST(PrimitiveMeshes, NamesAnyCaseAndUnknownNames) {
  EXPECT_EQ(primitiveFromName("capsule"), Primitive::Capsule);
  EXPECT_EQ(primitiveFromName("CUBE"), Primitive::Cube);
  EXPECT_EQ(primitiveFromName("Cone"), std::nullopt);
  EXPECT_EQ(primitiveFromName(""), std::nullopt);
}

// ---- mixer

AudioClipRef constantClip(float value, int frames, int channels = 1, int rate = 1000) {
  // Samples are interleaved, so a stereo clip needs two floats a frame. A constant level makes the
  // output depend on volume alone and not on the place in the clip, and at 1000 frames a second
  // one frame is one millisecond.
  std::vector<float> s(static_cast<std::size_t>(frames * channels), value);
  if (channels == 2)
    for (int i = 0; i < frames; ++i) s[static_cast<std::size_t>(2 * i + 1)] = -value;
  return std::make_shared<const AudioClip>("c", rate, channels, std::move(s));
}

// The source id tells the mixer which voice this is from one sync to the next. The play number
// tells it when that source has been started anew: the same number carries on, a new one begins
// again.
AudioVoice voiceOf(AudioClipRef clip, ObjectId id, std::uint32_t play = 1) {
  AudioVoice v;
  v.clip = std::move(clip);
  v.source = id;
  v.play = play;
  return v;
}

TEST(Mixer, VolumeMuteMasterAndChannels) {
  Mixer m(1000);
  AudioVoice a = voiceOf(constantClip(0.5f, 100), {1, 1});
  a.volume = 0.5f;
  AudioVoice b = voiceOf(constantClip(0.4f, 100, 2), {2, 1});
  m.sync({a, b}, false);
  // Master volume scales the finished sum. The left side is (0.5 * 0.5 + 0.4) * 0.5 = 0.325 and
  // the right (0.25 - 0.4) * 0.5 = -0.075.
  m.setMasterVolume(0.5f);
  // Output is interleaved stereo, so eight floats hold the four frames asked for.
  float out[8];
  m.mix(out, 4);
  // Mono goes to both sides; stereo keeps its sides (the clip's right is negative).
  EXPECT_NEAR(out[0], (0.25f + 0.4f) * 0.5f, 1e-5f);
  EXPECT_NEAR(out[1], (0.25f - 0.4f) * 0.5f, 1e-5f);

  b.mute = true;
  m.sync({a, b}, false);
  m.mix(out, 4);
  EXPECT_NEAR(out[0], 0.125f, 1e-5f);
  EXPECT_NEAR(m.position(b.source), 8.0 / 1000.0, 1e-9) << "a muted voice goes on playing";

  AudioVoice loud = voiceOf(constantClip(1.f, 100), {3, 1});
  m.setMasterVolume(1.f);
  // Two full-level voices add up to 2.0 with the master at 1, which must come out as exactly 1.0.
  m.sync({voiceOf(constantClip(1.f, 100), {1, 1}), loud}, false);
  m.mix(out, 2);
  EXPECT_EQ(out[0], 1.f) << "the sum is clipped, not wrapped";
}

TEST(Mixer, APitchedVoiceStepsThroughItsClipThatMuchFaster) {
  Mixer m(1000);
  AudioVoice v = voiceOf(constantClip(0.5f, 100), {4, 1});
  v.pitch = 2.f;
  m.sync({v}, false);
  float out[20];
  m.mix(out, 10);
  // Ten output frames at pitch 2 use up twenty clip frames, or 20 ms. Position is time within the
  // clip, not time played.
  EXPECT_NEAR(m.position(v.source), 20.0 / 1000.0, 1e-9);
  // The voice then runs at normal speed, adding ten frames to reach 30. Were the NaN used as a
  // step, the position would become NaN and stay so.
  v.pitch = std::nanf("");  // taken as no pitch at all
  m.sync({v}, false);
  m.mix(out, 10);
  EXPECT_NEAR(m.position(v.source), 30.0 / 1000.0, 1e-9);
}

TEST(Mixer, RestartsSeeksEndsLoopsAndStopsWithTheModel) {
  Mixer m(1000);
  ObjectId id{7, 1};
  // Ten frames make a 10 ms clip, short enough for one mix of twenty frames to run past its end.
  AudioVoice v = voiceOf(constantClip(0.5f, 10), id);
  m.sync({v}, false);
  float out[40];
  m.mix(out, 6);
  EXPECT_NEAR(m.position(id), 0.006, 1e-9);
  // The model lags the mixer a little every frame: that is not a seek.
  v.position = 0.004;
  // The model says 4 ms where the mixer stands at 6 ms. Jumping back over so small a gap would
  // repeat sound each time, so the mixer's own position wins.
  m.sync({v}, false);
  EXPECT_NEAR(m.position(id), 0.006, 1e-9);
  // A restart of the source starts the voice again.
  v.play = 2;
  v.position = 0.0;
  // Only the new play number makes the jump to zero count as a restart rather than as more lag.
  m.sync({v}, false);
  EXPECT_NEAR(m.position(id), 0.0, 1e-9);
  // Past its end a voice that does not loop is silent.
  m.mix(out, 20);
  // Index 2 * 12 is the left side of frame 12, two frames after the clip ran out. A voice that has
  // ended reports a negative position, which sets it apart from one standing at the start.
  EXPECT_EQ(out[2 * 12], 0.f);
  EXPECT_LT(m.position(id), 0.0);
  // A looping one wraps round.
  v.play = 3;
  v.loop = true;
  m.sync({v}, false);
  // Twenty frames are exactly two passes of the ten-frame clip: frame 15 falls in the second pass
  // and still sounds, and the position is back at 0.
  m.mix(out, 20);
  EXPECT_NEAR(out[2 * 15], 0.5f, 1e-6f);
  EXPECT_NEAR(m.position(id), 0.0, 1e-9);
  // The source is gone from the model: the voice stops.
  m.sync({}, false);
  EXPECT_EQ(m.voiceCount(), 0u);
}

TEST(Mixer, ListenerPauseSilencesAndHoldsEveryVoice) {
  Mixer m(1000);
  ObjectId id{9, 1};
  AudioVoice v = voiceOf(constantClip(0.5f, 100), id);
  m.sync({v}, false);
  float out[20];
  m.mix(out, 5);
  // The flag is what keeps the voice. An empty list without it means the sources are gone and
  // their voices are dropped.
  m.sync({}, true);  // paused: the model lists nothing
  m.mix(out, 10);
  // The buffer still holds 0.5 in its first ten floats from the mix before, so a paused mix must
  // write zeros and not just return.
  for (float s : out) EXPECT_EQ(s, 0.f);
  EXPECT_NEAR(m.position(id), 0.005, 1e-9);
  // The model comes back with the position the mixer held, 5 ms, and the sound goes on from there.
  v.position = 0.005;
  m.sync({v}, false);
  m.mix(out, 1);
  EXPECT_NEAR(out[0], 0.5f, 1e-6f);
}

TEST(Mixer, ResamplesToTheDeviceRate) {
  Mixer m(2000);
  ObjectId id{4, 1};
  m.sync({voiceOf(constantClip(0.1f, 100, 1, 1000), id)}, false);
  float out[20];
  m.mix(out, 10);
  // At 2000 frames a second ten output frames last 5 ms, which is only five frames of the
  // 1000-a-second clip. Counting output frames as clip frames would give 10 ms and play it an
  // octave too high.
  EXPECT_NEAR(m.position(id), 0.005, 1e-9);
}

// ---- input

struct Bridge : ::testing::Test {
  // The order of these three matters: members are built in the order declared, the input model
  // comes out of the world, and the bridge is handed the input model.
  World world;
  Input& input = world.service<Input>();
  InputBridge bridge{input};
  void SetUp() override { bridge.setSizes(640, 360, 1280, 720); }  // a high-density display
  static SDL_Event key(SDL_Scancode sc, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.scancode = sc;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event mouseButton(Uint8 button, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  // Only the absolute place is filled in; the relative travel stays zero. A test of the captured
  // mouse has to set xrel and yrel itself.
  static SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // Events given to the bridge are looked at only after a step, so each test hands over its
  // events, runs a frame and then reads the input.
  void frame() { world.step(1.0 / 60.0); }
};

TEST(KeyNames, ScancodesMapToTheInputModelsKeys) {
  struct Case {
    SDL_Scancode sc;
    const char* name;
  };
  const Case cases[] = {{SDL_SCANCODE_W, "W"},         {SDL_SCANCODE_A, "A"},          {SDL_SCANCODE_E, "E"},
                        {SDL_SCANCODE_Q, "Q"},         {SDL_SCANCODE_SPACE, "Space"},  {SDL_SCANCODE_ESCAPE, "Escape"},
                        {SDL_SCANCODE_UP, "Up"},       {SDL_SCANCODE_0, "0"},          {SDL_SCANCODE_7, "7"},
                        {SDL_SCANCODE_F12, "F12"},     {SDL_SCANCODE_LSHIFT, "LeftShift"},
                        {SDL_SCANCODE_KP_ENTER, "Enter"}};
  for (const Case& c : cases) {
    auto k = keyFromScancode(c.sc);
    // Has to stop the test, since reading an empty optional on the next line would be undefined.
    ASSERT_TRUE(k) << c.name;
    EXPECT_EQ(keyName(*k), c.name);
  }
  EXPECT_FALSE(keyFromScancode(SDL_SCANCODE_CAPSLOCK));
}

TEST_F(Bridge, KeysReachTheModelAndRepeatsAreNotPresses) {
  bridge.handle(key(SDL_SCANCODE_W, true));
  frame();
  EXPECT_TRUE(input.getKeyDown(Key::W));
  // The system sends further key-downs while a key is held. Such an event must leave the key held
  // without counting as a new press.
  bridge.handle(key(SDL_SCANCODE_W, true, true));
  frame();
  EXPECT_FALSE(input.getKeyDown(Key::W));
  EXPECT_TRUE(input.getKey(Key::W));
  bridge.handle(key(SDL_SCANCODE_SPACE, true));
  frame();
  EXPECT_TRUE(input.getButtonDown("Jump"));
  // The window loses focus: nothing stays held.
  bridge.releaseAll();
  frame();
  // Letting go of everything looks like an ordinary release to the game: the key reports up for
  // this frame, though no key-up event ever came in.
  EXPECT_TRUE(input.getKeyUp(Key::W));
  EXPECT_FALSE(input.getKey(Key::W));
  EXPECT_FALSE(input.getButton("Jump"));
}

TEST_F(Bridge, TheMouseIsInPixelsFromTheBottomLeftAndItsLeftButtonIsAFinger) {
  bridge.handle(motion(100, 60));
  frame();
  // The window is 640 x 360 units over 1280 x 720 pixels, so (100, 60) doubles to (200, 120). SDL
  // counts y from the top, hence 720 - 120 = 600.
  EXPECT_EQ(input.mousePosition(), Vec2(200.f, 720.f - 120.f));
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, true, 100, 60));
  frame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.touches()[0].fingerId, kMouseFinger);
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Began);
  // Only a finger: as a mouse button too, one click would be two taps.
  EXPECT_FALSE(input.getMouseButtonDown(0));
  bridge.handle(motion(110, 50));
  frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Moved);
  // Ten units right and ten up on the window are 20 pixels each, and moving up is positive here
  // although SDL's y went down from 60 to 50.
  EXPECT_EQ(input.touches()[0].deltaPosition, Vec2(20.f, 20.f));
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, false, 110, 50));
  frame();
  EXPECT_EQ(input.touches()[0].phase, TouchPhase::Ended);
  // The ended phase lasts one frame, so code can react to the release; the finger is gone in the
  // next.
  frame();
  EXPECT_EQ(input.touchCount(), 0);

  bridge.handle(mouseButton(SDL_BUTTON_RIGHT, true, 110, 50));
  frame();
  EXPECT_TRUE(input.getButtonDown("Fire2"));
  EXPECT_EQ(input.touchCount(), 0) << "only the left button is a finger";
}

TEST_F(Bridge, OneClickOnAButtonPressesItOnce) {
  GameObject* canvas = world.createObject("Canvas");
  canvas->addComponent<Canvas>();
  GameObject* o = world.createObject("Button", &canvas->transform());
  o->addComponent<Image>()->size = {300.f, 200.f};  // centred on the 1280 x 720 screen
  int presses = 0;
  o->addComponent<Button>()->addListener([&] { ++presses; });
  // (320, 180) in window units is pixel (640, 360), the middle of the button. The extra frame
  // after the release gives a second press, if there were one, time to show.
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, true, 320, 180));
  frame();
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, false, 320, 180));
  frame();
  frame();
  EXPECT_EQ(presses, 1);
}

TEST_F(Bridge, CapturedTheMouseLooksFiresAndZoomsThroughTheActionTableAndTouchesNothing) {
  bridge.setMouseCaptured(true);
  SDL_Event m = motion(0, 0);
  m.motion.xrel = 5;
  m.motion.yrel = -3;  // up
  bridge.handle(m);
  // The same motion is sent twice to show that travel within a frame adds up: 5 * 2 events * 2
  // pixels gives 20 across, and -3 * 2 * 2 with the sign turned gives 12 up.
  bridge.handle(m);
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, true, 0, 0));
  bridge.handle(mouseButton(SDL_BUTTON_RIGHT, true, 0, 0));
  bridge.handle(key(SDL_SCANCODE_W, true));
  // The arrow and W drive different axes of the same movement, so both kinds of key must reach the
  // action table together.
  bridge.handle(key(SDL_SCANCODE_LEFT, true));
  frame();
  EXPECT_EQ(input.getAxis(action::LookX), 20.f) << "in pixels (the display has two pixels a unit)";
  EXPECT_EQ(input.getAxis(action::LookY), 12.f) << "y up";
  EXPECT_TRUE(input.getButton(action::Fire));
  EXPECT_TRUE(input.getButtonDown(action::Zoom));
  EXPECT_EQ(input.getAxis(action::MoveX), -1.f);
  EXPECT_EQ(input.getAxis(action::MoveY), 1.f);
  EXPECT_EQ(input.touchCount(), 0);
  EXPECT_EQ(input.mousePosition(), Vec2(640.f, 360.f)) << "the pointer rests at the centre";
  frame();
  EXPECT_EQ(input.getAxis(action::LookX), 0.f) << "travel counts in its own frame only";
  // A click quicker than a frame still zooms once.
  bridge.handle(mouseButton(SDL_BUTTON_RIGHT, false, 0, 0));
  // The frame between lets the earlier release take effect, so the press that follows is a new one
  // and not part of the old hold.
  frame();
  bridge.handle(mouseButton(SDL_BUTTON_RIGHT, true, 0, 0));
  bridge.handle(mouseButton(SDL_BUTTON_RIGHT, false, 0, 0));
  frame();
  EXPECT_TRUE(input.getButtonDown(action::Zoom));
  frame();
  EXPECT_FALSE(input.getButtonDown(action::Zoom));
  // The left button has been down since the start of the test and gets no release event, so
  // whatever lets go of Fire has to come from this call.
  bridge.setMouseCaptured(false);
  frame();
  EXPECT_FALSE(input.getButton(action::Fire)) << "freeing the pointer lets go of its buttons";
}

TEST_F(Bridge, APressTheInterfaceTookIsNotTheGames) {
  // The second argument says the interface has already used the event. It must then reach the game
  // neither as a finger nor as a mouse button.
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, true, 10, 10), true);
  frame();
  EXPECT_FALSE(input.getMouseButton(0));
  EXPECT_EQ(input.touchCount(), 0);
  // The release is kept back as well, otherwise the game would see a button go up that it never
  // saw go down.
  bridge.handle(mouseButton(SDL_BUTTON_LEFT, false, 10, 10), true);
  frame();
  EXPECT_FALSE(input.getMouseButtonUp(0));
}

// ---- options

TEST(WindowSize, ParsesWidthByHeightWithinLimits) {
  struct Case {
    const char* text;
    bool ok;
    int w, h;
  };
  // Either case of the x and spaces around the numbers are accepted. Refused are a missing side, a
  // sign, stray letters, a third part, a number too large for an int, and 100x100, which is well
  // formed but too small.
  const Case cases[] = {{"1280x720", true, 1280, 720}, {"800X600", true, 800, 600}, {" 1920 x 1080 ", true, 1920, 1080},
                        {"1280", false, 0, 0},         {"x720", false, 0, 0},       {"1280x", false, 0, 0},
                        {"-1280x720", false, 0, 0},    {"100x100", false, 0, 0},    {"99999999999x720", false, 0, 0},
                        {"1280x720x3", false, 0, 0},   {"12a0x720", false, 0, 0}};
  for (const Case& c : cases) {
    int w = 0, h = 0;
    EXPECT_EQ(parseWindowSize(c.text, w, h), c.ok) << c.text;
    // The sizes are compared only for accepted text; nothing is asked of w and h after a refusal.
    if (c.ok) {
      EXPECT_EQ(w, c.w) << c.text;
      EXPECT_EQ(h, c.h) << c.text;
    }
  }
}

// ---- the generated sounds in content/sounds

TEST(ShippedSounds, EveryOneDecodesIsAudibleAndTheLoopsJoin) {
  auto dir = Content::defaultRoot() / "sounds";
  const char* names[] = {"engine", "horn", "shot", "click", "coin_bay", "music_game", "music_pause", "music_stats"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    std::ifstream f(dir / (std::string(name) + ".wav"), std::ios::binary);
    ASSERT_TRUE(f) << "run tools/gen-sounds";
    // The extra brackets round the first iterator keep the compiler from reading this line as a
    // function declaration.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::string why;
    auto clip = decodeWav(bytes, name, why);
    ASSERT_TRUE(clip) << why;
    float peak = 0.f;
    // The peak is taken from absolute values, so a swing below zero counts as much as one above.
    for (float s : clip->samples()) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, 0.2f);
    EXPECT_LE(peak, 0.95f) << "headroom for the mix";
    // Loops join without a click: the step from the last sample back to the first is no
    // bigger than the steps inside the clip.
    if (std::string(name) == "engine" || std::string(name).starts_with("music")) {
      const auto& s = clip->samples();
      float inside = 0.f;
      // The largest jump between neighbouring samples sets the limit. If it is 0.1, a clip ending
      // at -0.05 and starting at 0.02 passes with a step of 0.07. Clips that play once are not
      // held to this.
      for (std::size_t i = 1; i < s.size(); ++i) inside = std::max(inside, std::fabs(s[i] - s[i - 1]));
      EXPECT_LE(std::fabs(s.front() - s.back()), inside);
    }
  }
}

}  // namespace
}  // namespace sv::desktop
