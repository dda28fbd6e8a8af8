// One content source per world: a folder given to it supplies every asset kind a scene
// names (scenes, templates, materials, textures, sounds, meshes, clips), a replaced
// load function supplies them all from elsewhere, and nothing read by one world leaks into
// another.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/animation/Animation.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/audio/Wav.hpp"
#include "platform/core/Content.hpp"
#include "platform/core/World.hpp"
#include "platform/render/MeshFilter.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/ui/GUITexture.hpp"

namespace sv::test {
namespace {

// A PNG's signature and IHDR chunk: all that is read of a texture here.
std::string pngHeader(unsigned char width) {
  const unsigned char b[] = {0x89, 'P', 'N', 'G', '\r',  '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
                             'R',  0,   0,   0,   width, 0,    0,    0,    4, 8, 6, 0,  0,   0};
  // The size is passed because the header holds zero bytes; building the string from the pointer
  // alone would stop at the first of them.
  return std::string(reinterpret_cast<const char*>(b), sizeof b);
}

// Every kind of file the scene "s" names, with `mark` telling one folder's from another's.
std::map<std::string, std::string> contentFiles(int mark) {
  // The mark sets the clip's length: mark 2 gives 0.02 s and mark 3 gives 0.03 s, a gap ten times
  // the tolerance expectThingFrom allows.
  const std::vector<std::uint8_t> wav = encodeWav(AudioClip::sine("x", 440.f, 0.01f * mark, 8000));
  const std::string m = std::to_string(mark);
  // The keys are paths relative to the content root, so the same map can be written out as a
  // folder or searched by a load function. The mark lands in one readable value of each asset,
  // while the scene file is identical for every mark and must lead to the right template by name
  // alone.
  return {
      {"scenes/s.json", R"({"objects": [{"template": "Thing"}]})"},
      {"templates/Thing.json", R"({"name": "Thing)" + m + R"(", "components": [
          {"type": "MeshFilter", "mesh": "tri"}, {"type": "MeshRenderer", "material": "paint"},
          {"type": "GUITexture", "texture": "logo"}, {"type": "AudioSource", "clip": "beep", "playOnAwake": false},
          {"type": "Animation", "playAutomatically": false, "clips": ["wave"]}]})"},
      {"materials/paint.json", R"({"color": [0, 0, )" + m + R"(], "texture": "logo"})"},
      {"textures/logo.png", pngHeader(static_cast<unsigned char>(mark))},
      {"sounds/beep.wav", std::string(wav.begin(), wav.end())},
      {"meshes/tri.json", R"({"vertices": [[0, 0, 0], [)" + m + R"(, 0, 0], [0, 1, 0]], "triangles": [0, 1, 2]})"},
      {"clips/wave.json", R"({"name": "wave", "length": )" + m + "}"},
  };
}

class ContentSourceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep runs going on at the same time out of each other's
    // folders.
    dir = std::filesystem::temp_directory_path() / ("savanna-content-" + std::to_string(getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    for (const auto& [rel, bytes] : contentFiles(2)) {
      // An ofstream does not create missing folders, so they come first. The stream below is a
      // temporary that closes at the end of its statement, which puts the bytes on disk before any
      // test loads them.
      std::filesystem::create_directories((dir / rel).parent_path());
      std::ofstream(dir / rel, std::ios::binary) << bytes;
    }
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Loads "s" and checks that every asset of the Thing is the one of folder `mark`.
  static void expectThingFrom(World& world, int mark) {
    // A load that fails shows up here as a missing Thing, with the loader's own message printed by
    // the assertion. The object's name carries the mark, so a template left from another folder is
    // not found either.
    world.scenes().load("s");
    world.step(1.0 / 60.0);
    GameObject* thing = world.find("Thing" + std::to_string(mark));
    // A fatal assertion in this helper leaves the helper but not the test that called it, so later
    // checks in the test still run.
    ASSERT_NE(thing, nullptr) << world.scenes().lastError();
    const float f = static_cast<float>(mark);
    const MaterialRef& paint = thing->getComponent<MeshRenderer>()->sharedMaterial();
    ASSERT_NE(paint, nullptr);
    // Marks are small whole numbers, which a float holds exactly, so most values can be compared
    // without a tolerance.
    EXPECT_EQ(paint->color().b, f);
    EXPECT_EQ(paint->texture()->width(), mark);
    // This compares the two handles, not the pictures: the material and the GUITexture both name
    // "logo" and must end up with the same object.
    EXPECT_EQ(thing->getComponent<GUITexture>()->texture, paint->texture()) << "one texture, read once";
    EXPECT_NEAR(thing->getComponent<AudioSource>()->clip->length(), 0.01f * f, 1e-3f);
    EXPECT_EQ(thing->getComponent<MeshFilter>()->mesh->vertices()[1].x, f);
    EXPECT_EQ(thing->getComponent<Animation>()->clips()[0]->length(), f);
  }

  std::filesystem::path dir;
};

TEST_F(ContentSourceTest, AFolderGivenToTheWorldSuppliesEveryAssetKind) {
  World world;
  world.service<SceneFiles>().setContentDir(dir);
  expectThingFrom(world, 2);

  // A second world on a copy with its assets changed sees the copy's, and the first world,
  // pointed at the copy, forgets what it read before.
  const auto copy = dir / "copy";
  // The copy sits inside dir, so TearDown removes it too. Its file names equal those of the first
  // folder, and the mark 3 in the contents is what tells them apart.
  for (const auto& [rel, bytes] : contentFiles(3)) {
    std::filesystem::create_directories((copy / rel).parent_path());
    std::ofstream(copy / rel, std::ios::binary) << bytes;
  }
  World other;
  other.service<SceneFiles>().setContentDir(copy);
  expectThingFrom(other, 3);
  // This world already holds mark 2 assets under the very names it is about to ask for. If
  // changing the folder kept them, the search for "Thing3" would fail.
  world.service<SceneFiles>().setContentDir(copy);
  expectThingFrom(world, 3);
}

TEST_F(ContentSourceTest, AReplacedLoadFunctionSuppliesEveryKindAndNamesCannotLeaveTheFolder) {
  World world;
  const std::map<std::string, std::string> files = contentFiles(4);
  std::vector<std::string> asked;
  world.service<SceneFiles>();  // the world's scene loader
  // No such folder has to exist: the root is just the front part of each path handed to the
  // function below, which strips it again without touching the disk, so "/packed/meshes/tri.json"
  // is looked up as "meshes/tri.json".
  world.content().setRoot("/packed");
  // The function holds `files` and `asked` by reference, so both must stay alive for as long as
  // the world may load.
  world.content().setLoadFile([&](const std::filesystem::path& path, std::string& why) -> std::optional<std::string> {
    const std::string rel = path.lexically_relative("/packed").generic_string();
    asked.push_back(rel);
    if (auto it = files.find(rel); it != files.end()) return it->second;
    return why = "not packed: " + rel, std::nullopt;
  });
  expectThingFrom(world, 4);
  // Requests that find nothing are recorded as well, so equal sizes rule out both a second read of
  // "logo" and stray lookups of other paths.
  EXPECT_EQ(asked.size(), files.size()) << "each file read once";

  std::string why;
  // The names cover different ways out of the folder or around its naming: "a/../../b" starts
  // inside but ends one level above, and "a//b" has an empty part in the middle.
  for (const char* name : {"../secret", "/etc/passwd", "a/../../b", "a\\b", ".hidden", "", "a//b"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(world.content().find<Material>(name, why), nullptr);
    EXPECT_NE(why.find("is not a content name"), std::string::npos) << why;
  }
  EXPECT_EQ(asked.size(), files.size()) << "a bad name never reaches the load function";
}

TEST_F(ContentSourceTest, ACopyOfTheShippedContentWithOneAssetChangedShowsTheChange) {
  const auto copy = dir / "shipped";
  std::filesystem::copy(Content::defaultRoot(), copy, std::filesystem::copy_options::recursive);
  // Opening the stream truncates the copied file, so the copy has to be made first and the new
  // material replaces the shipped one whole.
  std::ofstream(copy / "materials/ground-savanna.json") << R"({"color": [0.1, 0.2, 0.3]})";
  World world;
  world.service<SceneFiles>().setContentDir(copy);
  world.scenes().load("hunt");
  world.step(1.0 / 60.0);
  GameObject* ground = world.find("Ground/Patch");
  ASSERT_NE(ground, nullptr) << world.scenes().lastError();
  EXPECT_EQ(ground->getComponent<MeshRenderer>()->sharedMaterial()->color(), Color(0.1f, 0.2f, 0.3f));
}

TEST_F(ContentSourceTest, InstancesOfOneTemplateShareTheirClips) {
  World world;
  world.service<SceneFiles>().setContentDir(dir);
  // The clip is written out inside the template instead of being named, so sharing it cannot come
  // from a lookup in the clips folder.
  std::ofstream(dir / "templates/Walker.json") << R"({"components": [{"type": "Animation",
      "clips": [{"name": "walk", "length": 1, "wrap": "Loop"}]}]})";
  std::string error;
  TemplateRef walker = world.service<SceneFiles>().findTemplate("Walker", error);
  ASSERT_NE(walker, nullptr) << error;
  GameObject* a = world.instantiate(walker, Vec3(0.f), Quat());
  GameObject* b = world.instantiate(walker, Vec3(1.f), Quat());
  // Clip handles are compared here, so two equal clips parsed separately would fail the test.
  const ClipRef& clip = a->getComponent<Animation>()->clips()[0];
  EXPECT_EQ(b->getComponent<Animation>()->clips()[0], clip) << "parsed once per template";
  EXPECT_EQ(a->getComponent<Animation>()->states()[0].clip, clip) << "and held once per instance";
}

}  // namespace
}  // namespace sv::test
