// A model whose parts are not objects: one renderer holds them, clips pose them by path as
// they would child objects, the instances of a template share the part list and hold no pose
// until something moves a part, and the renderer's box follows the pose.
#include <gtest/gtest.h>

#include <array>

#include "platform/animation/Animation.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/render/ModelRenderer.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "tests/platform/animation/TwoOfATemplate.hpp"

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

class ModelPartsTest : public TwoOfATemplate {
 protected:
  void SetUp() override {
    ContentFolderTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(build(kWalker));
    ma = a->getComponent<ModelRenderer>();
    mb = b->getComponent<ModelRenderer>();
    ASSERT_TRUE(ma && mb);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  static float offBy(Vec3 got, Vec3 want) { return length(got - want); }

  ModelRenderer* ma = nullptr;
  ModelRenderer* mb = nullptr;
};

TEST_F(ModelPartsTest, ClipsPoseThePartsByPathAndOnlyTheOwnersParts) {
  ASSERT_EQ(ma->partCount(), 4u);
  EXPECT_TRUE(ma->parts().sharedWith(mb->parts()));
  EXPECT_EQ(ma->parts()[3].parent, 2u);  // the head hangs from the neck

  ma->getComponent<Animation>()->play("walk");
  frames(16);  // a quarter of the clip
  const int leg = ma->findPart("LegFL"), head = ma->findPart("Neck/Head");
  EXPECT_LT(offBy(ma->pose(leg).rotation.eulerAngles(), {16.f, 0.f, 0.f}), 0.05f);
  EXPECT_NEAR(ma->pose(head).position.y, 1.25f, 1e-4f);
  // What no curve drives keeps the template's placement.
  EXPECT_EQ(ma->pose(leg).position, Vec3(0.f, -1.f, 0.f));
  EXPECT_EQ(ma->pose(head).scale, Vec3(2.f));
  // The other animal of the template was not posed: it stands as the list places it.
  for (std::size_t i = 0; i < mb->partCount(); ++i) EXPECT_EQ(mb->pose(i), mb->parts()[i].rest) << mb->parts()[i].path;

  // The head's matrix chains its pose under the neck's: the neck's +y is the model's +z.
  std::vector<glm::mat4> m;
  ma->partMatrices(m);
  EXPECT_LT(offBy(Vec3(m[head][3]), {0.f, 1.f, 2.25f}), 1e-4f);
}

TEST_F(ModelPartsTest, TheBoxHoldsEveryPartAsItIsPosedAndFollowsThePose) {
  Bounds before;
  ASSERT_TRUE(ma->localBounds(before));
  // The head: twice the unit cube round (0, 1, 2); the leg's cube round (0, -1, 0).
  EXPECT_LT(offBy(before.max(), {1.f, 2.f, 3.f}), 1e-4f);
  EXPECT_LT(offBy(before.min(), {-1.f, -1.5f, -0.5f}), 1e-4f);

  ma->setLocalPosition(ma->findPart("LegFL"), {0.f, -4.f, 0.f});
  Bounds after;
  ASSERT_TRUE(ma->localBounds(after));
  EXPECT_NEAR(after.min().y, -4.5f, 1e-4f);
  // Values that are not numbers never reach a pose.
  ma->setLocalPosition(ma->findPart("LegFL"), {std::nanf(""), 0.f, 0.f});
  ma->setLocalRotation(ma->findPart("LegFL"), Quat(std::nanf(""), 0.f, 0.f, 0.f));
  EXPECT_EQ(ma->pose(ma->findPart("LegFL")).position, Vec3(0.f, -4.f, 0.f));
  EXPECT_EQ(ma->pose(ma->findPart("LegFL")).rotation, Quat());
}

TEST_F(ModelPartsTest, ThePoseIsStateAScriptReadsAndWritesPartByPart) {
  const FieldInfo* pose = ma->type().field("pose");
  ASSERT_NE(pose, nullptr);
  EXPECT_FALSE(pose->designer);
  std::string why;
  struct NoContext : FieldContext {
    GameObject* resolveObject(std::string_view, std::string& w) override { return w = "none", nullptr; }
    TemplateRef resolveTemplate(std::string_view, std::string& w) override { return w = "none", nullptr; }
  } ctx;
  ASSERT_TRUE(pose->write(ma, Json::parse(R"([{"position": [1, 2, 3]}, {"rotation": [0, 90, 0]}])"), ctx, why)) << why;
  EXPECT_EQ(ma->pose(0).position, Vec3(1.f, 2.f, 3.f));
  EXPECT_LT(offBy(ma->pose(1).rotation.eulerAngles(), {0.f, 90.f, 0.f}), 1e-3f);
  EXPECT_EQ(ma->pose(3), ma->parts()[3].rest) << "a part past the list's end keeps its pose";
  EXPECT_FALSE(pose->write(ma, Json::parse(R"([{"position": [1, 2, 3], "colour": 1}])"), ctx, why));
  EXPECT_NE(why.find("colour"), std::string::npos) << why;
  Json out;
  pose->read(ma, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0]["position"], Json::parse("[1.0, 2.0, 3.0]"));
}

// A script may give a playing model other parts: the clip's bindings name parts the new list
// does not have, which must not be read or written past its end, and the new parts stand as
// the new list places them.
TEST_F(ModelPartsTest, PartsReplacedWhileAClipPlaysStartFromTheirOwnRest) {
  ma->getComponent<Animation>()->play("walk");
  frames(8);
  struct Files : FieldContext {
    World* world;
    GameObject* resolveObject(std::string_view, std::string& w) override { return w = "none", nullptr; }
    TemplateRef resolveTemplate(std::string_view, std::string& w) override { return w = "none", nullptr; }
    Content* content() override { return &world->content(); }
  } ctx;
  ctx.world = &world;
  std::string why;
  const FieldInfo* parts = ma->type().field("parts");
  ASSERT_NE(parts, nullptr);
  ASSERT_TRUE(parts->write(ma, Json::parse(R"([{"path": "Torso", "position": [0, 5, 0], "mesh": "Cube"}])"), ctx, why))
      << why;
  frames(8);
  ASSERT_EQ(ma->partCount(), 1u);
  EXPECT_EQ(ma->pose(0).position, Vec3(0.f, 5.f, 0.f));
  Bounds box;
  ASSERT_TRUE(ma->localBounds(box));
  EXPECT_LT(offBy(box.center, {0.f, 5.f, 0.f}), 1e-5f);
  EXPECT_LT(offBy(box.extents, Vec3(0.5f)), 1e-5f);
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
