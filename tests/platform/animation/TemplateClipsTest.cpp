// The objects built from one template hold its one clip list and bind their clips through
// curve maps shared by content; each still poses its own parts, whatever order it first
// played its clips in, and a clip one of them gains at run time stays its own.
#include <gtest/gtest.h>

#include "platform/animation/Animation.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/TypeInfo.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "tests/platform/animation/TwoOfATemplate.hpp"

namespace sv::test {
namespace {

constexpr double kDt = 1.0 / 64.0;

// "walk" drives the leg, then the neck; "graze" the neck, then the head's height: an object
// that binds walk first numbers its parts differently from one that binds graze first.
constexpr const char* kWalker = R"({"name": "Walker", "components": [{"type": "Animation",
    "playAutomatically": false, "clips": [
      {"name": "walk", "length": 1, "wrap": "Loop", "curves": [
        {"path": "LegFL", "component": "Transform", "property": "localEulerAngles.x",
         "keys": [[0, -30], [0.5, 30], [1, -30]]},
        {"path": "Neck", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, 40]]}]},
      {"name": "graze", "length": 1, "wrap": "Loop", "curves": [
        {"path": "Neck", "component": "Transform", "property": "localEulerAngles.x", "keys": [[0, 0], [1, -40]]},
        {"path": "Neck/Head", "component": "Transform", "property": "localPosition.y",
         "keys": [[0, 0], [1, -1]]}]}]}],
  "children": [{"name": "LegFL"}, {"name": "Neck", "children": [{"name": "Head"}]}]})";

class TemplateClipsTest : public TwoOfATemplate {
 protected:
  void SetUp() override {
    ContentFolderTest::SetUp();
    ASSERT_NO_FATAL_FAILURE(build(kWalker));
    animA = a->getComponent<Animation>();
    animB = b->getComponent<Animation>();
    ASSERT_TRUE(animA && animB);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) world.step(kDt);
  }
  static Json clipsField(const Animation& anim) {
    Json out;
    if (const FieldInfo* f = anim.type().field("clips")) f->read(&anim, out);
    return out;
  }
  // The part's pose against what the clip's curve gives at the clip's own time.
  static void expectAngle(GameObject* o, const char* path, const Animation& anim, const char* clip, int curve) {
    const ClipState* s = anim.state(clip);
    ASSERT_NE(s, nullptr);
    const float want = s->clip->curves()[static_cast<std::size_t>(curve)].evaluate(s->time);
    const Transform* part = o->transform().find(path);
    ASSERT_NE(part, nullptr);
    EXPECT_LT(Quat::angle(part->localRotation(), Quat::euler({want, 0.f, 0.f})), 0.05f)
        << o->name() << "/" << path << " for " << clip << " at " << s->time;
  }
  static float headHeight(GameObject* o) { return o->transform().find("Neck/Head")->localPosition().y; }

  Animation* animA = nullptr;
  Animation* animB = nullptr;
};

TEST_F(TemplateClipsTest, InstancesShareOneListYetPoseTheirOwnPartsWhateverOrderTheyBoundIn) {
  EXPECT_EQ(&animA->clips(), &animB->clips()) << "one list for the template, not a copy each";
  EXPECT_EQ(clipsField(*animA), clipsField(*animB));
  EXPECT_EQ(clipsField(*animA)[1]["curves"][1]["path"], "Neck/Head") << "the field reads the template's clips";

  // a binds walk first, b graze first; they play at different times.
  animA->play("walk");
  frames(16);
  animB->play("graze");
  frames(9);
  expectAngle(a, "LegFL", *animA, "walk", 0);
  expectAngle(a, "Neck", *animA, "walk", 1);
  expectAngle(b, "Neck", *animB, "graze", 0);
  EXPECT_FLOAT_EQ(headHeight(b), animB->state("graze")->clip->curves()[1].evaluate(animB->state("graze")->time));
  EXPECT_EQ(headHeight(a), 0.f) << "b's graze reached a's head";
  EXPECT_LT(Quat::angle(b->transform().find("LegFL")->localRotation(), Quat()), 1e-4f) << "a's walk reached b's leg";

  // Each now binds its other clip, in the order the other did not.
  animA->play("graze");
  animB->play("walk");
  frames(5);
  expectAngle(a, "Neck", *animA, "graze", 0);
  EXPECT_FLOAT_EQ(headHeight(a), animA->state("graze")->clip->curves()[1].evaluate(animA->state("graze")->time));
  expectAngle(b, "LegFL", *animB, "walk", 0);
  expectAngle(b, "Neck", *animB, "walk", 1);
  EXPECT_LT(headHeight(b), 0.f) << "graze's last height stays on b's head while walk does not drive it";
}

TEST_F(TemplateClipsTest, AClipAddedToOneInstanceStaysItsOwn) {
  const Json before = clipsField(*animB);
  AnimationClip trot("trot", 0.5f, WrapMode::Loop);
  trot.addCurve(AnimationCurve{"Transform", "localEulerAngles.x", {{0.f, 10.f}, {0.5f, 50.f}}, "LegFL"});
  animA->addClip(trot);
  animA->addClip(AnimationClip("walk", 2.f, WrapMode::Loop));  // replaces a's walk only

  ASSERT_EQ(animA->clips().size(), 3u);
  EXPECT_FLOAT_EQ(animA->clips()[0]->length(), 2.f);
  EXPECT_EQ(animA->clips()[2]->name(), "trot");
  ASSERT_EQ(animB->clips().size(), 2u);
  EXPECT_FLOAT_EQ(animB->clips()[0]->length(), 1.f);
  EXPECT_EQ(clipsField(*animB), before) << "b's field reads the template's clips as before";
  EXPECT_EQ(clipsField(*animA).size(), 3u);
  EXPECT_EQ(animB->state("walk")->clip, animB->clips()[0]);

  LogCapture log;
  EXPECT_FALSE(animB->play("trot"));
  EXPECT_TRUE(animA->play("trot"));
  animB->play("walk");
  frames(8);
  expectAngle(a, "LegFL", *animA, "trot", 0);
  expectAngle(b, "LegFL", *animB, "walk", 0);
}

// The default clip is held as an interned name; through the fields it is the text it was.
TEST_F(TemplateClipsTest, TheDefaultClipFieldLoadsSavesAndPlaysAsItsText) {
  struct NoReferences final : FieldContext {
    GameObject* resolveObject(std::string_view, std::string& why) override { return why = "none", nullptr; }
    TemplateRef resolveTemplate(std::string_view, std::string& why) override { return why = "none", nullptr; }
  } ctx;
  const FieldInfo* field = animA->type().field("clip");
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->kind, "string");
  const auto read = [&] {
    Json out;
    field->read(animA, out);
    return out;
  };
  EXPECT_EQ(read(), "") << "the template names none";
  EXPECT_FALSE(animA->play());

  std::string why;
  ASSERT_TRUE(field->write(animA, Json("graze"), ctx, why)) << why;
  EXPECT_EQ(read(), "graze");
  EXPECT_EQ(animB->clip, "") << "the other instance keeps its own";
  EXPECT_FALSE(field->write(animA, Json(3), ctx, why));
  EXPECT_EQ(why, "a string");
  EXPECT_EQ(read(), "graze") << "a refused value changes nothing";
  EXPECT_TRUE(animA->play());
  EXPECT_TRUE(animA->isPlaying("graze"));

  ASSERT_TRUE(field->write(animA, Json("no such clip"), ctx, why)) << why;
  EXPECT_EQ(read(), "no such clip");
  LogCapture log;
  EXPECT_FALSE(animA->play());
}

}  // namespace
}  // namespace sv::test
