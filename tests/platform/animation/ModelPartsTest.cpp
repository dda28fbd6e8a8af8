// A model whose parts are not objects: one renderer holds them, clips pose them by path as
// they would child objects, the instances of a template share the part list and hold no pose
// until something moves a part, and the renderer's box follows the pose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>

#include "platform/animation/Animation.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/render/ModelRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"

namespace sv::test {
namespace {

constexpr double kDt = 1.0 / 64.0;

// A torso with a leg below it and a neck (a joint with no mesh of its own) carrying a head
// twice the unit size. "walk" swings the leg and lifts the head; "Tail" is no part.
constexpr const char* kWalker = R"({"name": "Walker", "components": [
  {"type": "Animation", "playAutomatically": false, "clips": [
    {"name": "walk", "length": 1, "wrap": "Loop", "curves": [
      {"path": "LegFL", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 64]]},
      {"path": "Neck/Head", "component": "Transform", "property": "localPosition.y", "keys": [[0, 1], [1, 2]]},
      {"path": "Tail", "component": "Transform", "property": "localEulerAngles.y", "keys": [[0, 0], [1, 9]]}]}]},
  {"type": "ModelRenderer", "parts": [
    {"path": "Torso", "mesh": "Cube"},
    {"path": "LegFL", "position": [0, -1, 0], "mesh": "Cube"},
    {"path": "Neck", "position": [0, 1, 1], "rotation": [90, 0, 0]},
    {"path": "Neck/Head", "position": [0, 1, 0], "scale": [2, 2, 2], "mesh": "Cube"}]}]})";

class ModelPartsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("savanna-model-" + std::to_string(getpid()) + "-" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir / "templates");
    std::ofstream(dir / "templates/Walker.json") << kWalker;
    world.service<SceneFiles>().setContentDir(dir);
    std::string error;
    TemplateRef walker = world.service<SceneFiles>().findTemplate("Walker", error);
    ASSERT_NE(walker, nullptr) << error;
    a = world.instantiate(walker, Vec3(0.f), Quat())->getComponent<ModelRenderer>();
    b = world.instantiate(walker, Vec3(3.f, 0.f, 0.f), Quat())->getComponent<ModelRenderer>();
    ASSERT_TRUE(a && b);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  static float offBy(Vec3 got, Vec3 want) { return length(got - want); }

  std::filesystem::path dir;
  World world;
  ModelRenderer* a = nullptr;
  ModelRenderer* b = nullptr;
};

TEST_F(ModelPartsTest, ClipsPoseThePartsByPathAndOnlyTheOwnersParts) {
  ASSERT_EQ(a->partCount(), 4u);
  EXPECT_TRUE(a->parts().sharedWith(b->parts()));
  EXPECT_EQ(a->parts()[3].parent, 2u);  // the head hangs from the neck

  a->getComponent<Animation>()->play("walk");
  frames(16);  // a quarter of the clip
  const int leg = a->findPart("LegFL"), head = a->findPart("Neck/Head");
  EXPECT_LT(offBy(a->pose(leg).rotation.eulerAngles(), {16.f, 0.f, 0.f}), 0.05f);
  EXPECT_NEAR(a->pose(head).position.y, 1.25f, 1e-4f);
  // What no curve drives keeps the template's placement.
  EXPECT_EQ(a->pose(leg).position, Vec3(0.f, -1.f, 0.f));
  EXPECT_EQ(a->pose(head).scale, Vec3(2.f));
  // The other animal of the template was not posed: it stands as the list places it.
  for (std::size_t i = 0; i < b->partCount(); ++i) EXPECT_EQ(b->pose(i), b->parts()[i].rest) << b->parts()[i].path;

  // The head's matrix chains its pose under the neck's: the neck's +y is the model's +z.
  std::vector<glm::mat4> m;
  a->partMatrices(m);
  EXPECT_LT(offBy(Vec3(m[head][3]), {0.f, 1.f, 2.25f}), 1e-4f);
}

TEST_F(ModelPartsTest, TheBoxHoldsEveryPartAsItIsPosedAndFollowsThePose) {
  Bounds before;
  ASSERT_TRUE(a->localBounds(before));
  // The head: twice the unit cube round (0, 1, 2); the leg's cube round (0, -1, 0).
  EXPECT_LT(offBy(before.max(), {1.f, 2.f, 3.f}), 1e-4f);
  EXPECT_LT(offBy(before.min(), {-1.f, -1.5f, -0.5f}), 1e-4f);

  a->setLocalPosition(a->findPart("LegFL"), {0.f, -4.f, 0.f});
  Bounds after;
  ASSERT_TRUE(a->localBounds(after));
  EXPECT_NEAR(after.min().y, -4.5f, 1e-4f);
  // Values that are not numbers never reach a pose.
  a->setLocalPosition(a->findPart("LegFL"), {std::nanf(""), 0.f, 0.f});
  a->setLocalRotation(a->findPart("LegFL"), Quat(std::nanf(""), 0.f, 0.f, 0.f));
  EXPECT_EQ(a->pose(a->findPart("LegFL")).position, Vec3(0.f, -4.f, 0.f));
  EXPECT_EQ(a->pose(a->findPart("LegFL")).rotation, Quat());
}

TEST_F(ModelPartsTest, ThePoseIsStateAScriptReadsAndWritesPartByPart) {
  const FieldInfo* pose = a->type().field("pose");
  ASSERT_NE(pose, nullptr);
  EXPECT_FALSE(pose->designer);
  std::string why;
  struct NoContext : FieldContext {
    GameObject* resolveObject(std::string_view, std::string& w) override { return w = "none", nullptr; }
    TemplateRef resolveTemplate(std::string_view, std::string& w) override { return w = "none", nullptr; }
  } ctx;
  ASSERT_TRUE(pose->write(a, Json::parse(R"([{"position": [1, 2, 3]}, {"rotation": [0, 90, 0]}])"), ctx, why)) << why;
  EXPECT_EQ(a->pose(0).position, Vec3(1.f, 2.f, 3.f));
  EXPECT_LT(offBy(a->pose(1).rotation.eulerAngles(), {0.f, 90.f, 0.f}), 1e-3f);
  EXPECT_EQ(a->pose(3), a->parts()[3].rest) << "a part past the list's end keeps its pose";
  EXPECT_FALSE(pose->write(a, Json::parse(R"([{"position": [1, 2, 3], "colour": 1}])"), ctx, why));
  EXPECT_NE(why.find("colour"), std::string::npos) << why;
  Json out;
  pose->read(a, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0]["position"], Json::parse("[1.0, 2.0, 3.0]"));
}

// ---- scene files

TEST(ModelPartsScene, BadPartListsAreRefusedWithTheReason) {
  struct Case {
    const char* parts;
    const char* reason;
  };
  for (Case c : std::array{
           Case{R"([{"path": "Neck/Head"}, {"path": "Neck"}])", "\"Neck\" of \"Neck/Head\" is not listed before it"},
           Case{R"([{"path": "Neck"}, {"path": "Neck"}])", "a second part at \"Neck\""},
           Case{R"([{"path": "Neck//Head"}])", "\"path\""},
           Case{R"([{"path": "Neck", "colour": [1, 0, 0]}])", "\"colour\""},
           Case{R"([{"position": [0, 1, 0]}])", "\"path\": required"},
           Case{R"([{"path": "Neck", "position": [0, 1]}])", "\"position\""}}) {
    SCOPED_TRACE(c.parts);
    World world;
    std::string error;
    auto doc = SceneDocument::parse("zoo.json",
                                    std::string(R"({"objects": [{"name": "Model", "components": [
        {"type": "ModelRenderer", "parts": )") +
                                        c.parts + "}]}]}",
                                    error);
    ASSERT_TRUE(doc) << error;
    EXPECT_FALSE(buildObjects(world, *doc, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_NE(error.find("zoo.json"), std::string::npos) << error;
    EXPECT_EQ(world.find("Model"), nullptr);
  }
}

}  // namespace
}  // namespace sv::test
