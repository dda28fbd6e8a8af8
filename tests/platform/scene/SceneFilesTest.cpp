// Scene and template files: every kind of designer field, references resolved across the
// file, templates with overrides, and one clear message for each way a file can be wrong.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/scene/SceneFiles.hpp"
#include "platform/scene/StateDump.hpp"
#include "tests/platform/ContentFolderTest.hpp"

namespace sv::test {

enum class Gait { Walk, Run };

// A component with one field for each kind of value a file can set, plus one that it cannot. The
// defaults differ from the values the tests write, so a key that was silently ignored would show.
class Sample : public Behaviour {
  SV_COMPONENT(Sample, Behaviour)
 public:
  int hp = 100;
  float speed = 1.5f;
  bool fierce = false;
  std::string clip = "idle";
  Gait gait = Gait::Walk;
  Vec3 offset{0.f};
  Color tint{1.f, 1.f, 1.f, 1.f};
  std::vector<std::string> anims;
  // These are written as strings in a file. The first three hold a path such as "Lion/Model" and
  // resolve to the object there, its Transform or its Sample; `spawn` holds a template name and
  // resolves to something that can be instantiated later.
  Ref<GameObject> buddy;
  Ref<Transform> myself;
  Ref<Sample> partner;
  TemplateRef spawn;
  bool wounded = false;  // the component's own state
  // The strings are the keys used in files and dumps, and the message for an unknown field lists
  // them in this order, beginning "hp, speed". An entry added with state() is refused when a scene
  // or template tries to set it.
  static void describe(Describe<Sample>& d) {
    d.field("hp", &Sample::hp)
        .field("speed", &Sample::speed)
        .field("fierce", &Sample::fierce)
        .field("clip", &Sample::clip)
        .field("gait", &Sample::gait)
        .field("offset", &Sample::offset)
        .field("tint", &Sample::tint)
        .field("anims", &Sample::anims)
        .field("buddy", &Sample::buddy)
        .field("myself", &Sample::myself)
        .field("partner", &Sample::partner)
        .field("spawn", &Sample::spawn)
        .state("wounded", &Sample::wounded);
  }
};

}  // namespace sv::test

// The names follow the order of the enumerators, so "Run" stands for Gait::Run. They serve in both
// directions, reading and dumping, and are listed in the error for an unknown name. The macro
// stands outside the namespace, hence the full type name.
SV_ENUM_NAMES(sv::test::Gait, "Walk", "Run");

namespace sv::test {
SV_REGISTER_COMPONENT(Sample)

namespace {

using SceneFilesTest = ContentFolderTest;

TEST_F(SceneFilesTest, EveryFieldKindLoadsAndReferencesPointAnywhereInTheFile) {
  // The template has to be on disk before the scene is loaded, because Lion's `spawn` is resolved
  // during that load.
  write("templates/Pebble.json", R"({"name": "Pebble", "scale": [2, 2, 2]})");
  // Lion refers to Zebra, which comes later in the file, so a reference cannot be settled at the
  // moment its field is read.
  std::string err = load(R"({"objects": [
    {"name": "Lion", "tag": "Enemy", "position": [1, 2, 3], "rotation": [0, 90, 0],
     "components": [{"type": "Sample", "hp": 250, "speed": 7, "fierce": true, "clip": "run", "gait": "Run",
                     "offset": [0, 1, 0], "tint": "#ff000080", "anims": ["idle", "walk"],
                     "buddy": "Zebra", "myself": "Lion/Model", "partner": "Zebra", "spawn": "Pebble"}],
     "children": [{"name": "Model"}]},
    {"name": "Zebra", "active": false, "components": [{"type": "Sample", "enabled": false}]}
  ]})");
  ASSERT_EQ(err, "");
  GameObject* lion = world.findWithTag("Enemy");
  ASSERT_NE(lion, nullptr);
  auto* s = lion->getComponent<Sample>();
  EXPECT_EQ(s->hp, 250);
  EXPECT_EQ(s->speed, 7.f);
  EXPECT_TRUE(s->fierce);
  EXPECT_EQ(s->clip, "run");
  EXPECT_EQ(s->gait, Gait::Run);
  EXPECT_EQ(s->offset, Vec3(0.f, 1.f, 0.f));
  // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
  EXPECT_NEAR(s->tint.a, 128.f / 255.f, 1e-6f);
  EXPECT_EQ(s->anims, (std::vector<std::string>{"idle", "walk"}));
  ASSERT_TRUE(s->buddy);
  EXPECT_EQ(s->buddy->name(), "Zebra");
  // An inactive object can still be the target of a reference, and so can a disabled component, as
  // `partner` shows below.
  EXPECT_FALSE(s->buddy->activeSelf());
  EXPECT_EQ(s->myself.get(), &lion->transform().child(0)->gameObject().transform());
  ASSERT_TRUE(s->partner);
  EXPECT_FALSE(s->partner->enabled());
  ASSERT_TRUE(s->spawn);
  EXPECT_EQ(s->spawn->name(), "Pebble");
  // The angle is given in degrees but read back from the stored rotation, so rounding is allowed
  // for.
  EXPECT_NEAR(lion->transform().eulerAngles().y, 90.f, 1e-3f);
  EXPECT_EQ(lion->transform().position(), Vec3(1.f, 2.f, 3.f));

  // The reference is to the template, not to an object in the scene; a Pebble comes into being
  // here, with its position from the call and its scale from the file.
  GameObject* pebble = world.instantiate(s->spawn, {5.f, 0.f, 0.f}, Quat());
  ASSERT_NE(pebble, nullptr);
  EXPECT_EQ(pebble->transform().localScale(), Vec3(2.f));

  // The dump reads back what was loaded, through the same declarations.
  nlohmann::json dump = dumpComponent(*s);
  // Enums and references are dumped as the same strings the file used, not as numbers or
  // addresses.
  EXPECT_EQ(dump["gait"], "Run");
  EXPECT_EQ(dump["myself"], "Lion/Model");
  EXPECT_EQ(dump["spawn"], "Pebble");
}

TEST_F(SceneFilesTest, TemplateInstancesTakeOverridesAndTheirOwnInnerReferences) {
  // In a folder of templates, as a designer groups them.
  std::filesystem::create_directories(dir / "templates" / "beasts");
  // The inner reference uses the template's own root name, "Beast/Head". It must still reach the
  // right Head once an instance has been renamed to Rhino.
  write("templates/beasts/Beast.json", R"({"name": "Beast", "components": [{"type": "Sample", "myself": "Beast/Head"}],
                                   "children": [{"name": "Head", "components": [{"type": "Sample", "hp": 5}]}]})");
  // The folder is part of a template's name, so "Beast" and "beasts/Beast" are two templates, and
  // this one does no more than build on the other.
  write("templates/Beast.json", R"({"template": "beasts/Beast"})");
  // An override without a path applies to the instance's root, and "Head" is a path below that
  // root. Entries under "components" add a component instead of changing one that is there.
  ASSERT_EQ(load(R"({"objects": [
    {"template": "beasts/Beast", "name": "Rhino", "position": [10, 0, 0],
     "overrides": [{"type": "Sample", "hp": 900}, {"path": "Head", "type": "Sample", "hp": 15}]},
    {"template": "Beast", "name": "Hippo", "components": [{"type": "Sample", "buddy": "Rhino/Head"}]}
  ]})"), "");
  GameObject* rhino = world.find("Rhino");
  ASSERT_NE(rhino, nullptr);
  EXPECT_EQ(rhino->getComponent<Sample>()->hp, 900);
  EXPECT_EQ(world.find("Rhino/Head")->getComponent<Sample>()->hp, 15);
  // Hippo overrides nothing and keeps the template's 5, which shows that Rhino's 15 went into its
  // own copy and not into the shared template.
  EXPECT_EQ(world.find("Hippo/Head")->getComponent<Sample>()->hp, 5);
  EXPECT_EQ(rhino->getComponent<Sample>()->myself.get(), &world.find("Rhino/Head")->transform());
  // Hippo has two Samples: index 0 comes from the template and index 1 from the scene. The added
  // one can point into another instance by that instance's name in the scene.
  EXPECT_EQ(world.find("Hippo")->getComponents<Sample>()[1]->buddy.get(), world.find("Rhino/Head"));
}

TEST_F(SceneFilesTest, BadFilesGiveOneMessageAndLeaveTheRunningSceneAlone) {
  // A good scene is loaded first so that each failure below has something it could damage.
  ASSERT_EQ(load(R"({"objects": [{"name": "Keeper"}]})"), "");
  // A template built on itself would recurse without end; the limit on nesting turns it into an
  // ordinary error.
  write("templates/Loop.json", R"({"template": "Loop"})");
  struct Case {
    const char* text;
    const char* message;  // after "<file>: "
  };
  // Lines and columns count from 1, while places such as objects[0] count from 0. In the first
  // case column 30 is the closing bracket after the trailing comma. The messages are fragments, so
  // a case need not spell out the whole text, such as the full list of Sample's fields.
  const Case cases[] = {
      {R"({"objects": [ {"name": "A"}, ]})", "line 1, column 30: syntax error"},
      {R"({"things": []})", "unknown key \"things\" (a scene has objects)"},
      {R"({"objects": [{"nmae": "A"}]})", "objects[0]: unknown key \"nmae\""},
      {R"({"objects": [{"components": [{"type": "Smaple"}]}]})",
       "objects[0].components[0].type: unknown component type \"Smaple\""},
      {R"({"objects": [{"components": [{"type": "Behaviour"}]}]})", "objects[0].components[0].type: Behaviour is abstract"},
      {R"({"objects": [{"components": [{"type": "Sample", "hpp": 3}]}]})",
       "objects[0].components[0].hpp: Sample has no field \"hpp\" (it has hp, speed"},
      {R"({"objects": [{"components": [{"type": "Sample", "wounded": true}]}]})",
       "objects[0].components[0].wounded: Sample.wounded is the component's own state, which a scene or template "
       "cannot set"},
      {R"({"objects": [{"children": [{"components": [{"type": "Sample", "speed": "fast"}]}]}]})",
       "objects[0].children[0].components[0].speed: expected a number, got string \"fast\""},
      {R"({"objects": [{"components": [{"type": "Sample", "hp": 2.5}]}]})",
       "objects[0].components[0].hp: expected a whole number, got number 2.5"},
      {R"({"objects": [{"components": [{"type": "Sample", "gait": "Gallop"}]}]})",
       "objects[0].components[0].gait: expected one of \"Walk\", \"Run\", got string \"Gallop\""},
      {R"({"objects": [{"components": [{"type": "Sample", "anims": ["a", 3]}]}]})",
       "objects[0].components[0].anims: expected [1]: a string, got array"},
      {R"({"objects": [{"components": [{"type": "Sample", "buddy": "Nobody/Here"}]}]})",
       "objects[0].components[0].buddy: no object at \"Nobody/Here\" in this file"},
      {R"({"objects": [{"name": "B"}, {"components": [{"type": "Sample", "partner": "B"}]}]})",
       "objects[1].components[0].partner: \"B\" has no Sample"},
      {R"({"objects": [{"components": [{"type": "Sample", "spawn": "../../etc/passwd"}]}]})",
       "objects[0].components[0].spawn: \"../../etc/passwd\" is not a template name"},
      {R"({"objects": [{"template": "cars/../../secret"}]})", "objects[0].template: \"cars/../../secret\" is not a template name"},
      {R"({"objects": [{"template": "/etc/hosts"}]})", "objects[0].template: \"/etc/hosts\" is not a template name"},
      {R"({"objects": [{"template": "cars//Jeep"}]})", "objects[0].template: \"cars//Jeep\" is not a template name"},
      {R"({"objects": [{"template": "Missing"}]})", "objects[0].template: no template named \"Missing\""},
      {R"({"objects": [{"template": "Loop"}]})", "templates nest too deep"},
      {R"({"objects": [{"position": [1, 2]}]})", "objects[0].position: expected an array of 3 numbers"},
      {R"({"objects": [{"components": [{"type": "Sample", "tint": "#12345"}]}]})",
       "objects[0].components[0].tint: expected a colour"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    LogCapture log;
    std::string err = load(c.text);
    // The helper stores each text as scene "s", so every message has to open with the full path of
    // that file.
    std::string prefix = (dir / "scenes" / "s.json").string() + ": ";
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // "starts with" check.
    ASSERT_EQ(err.rfind(prefix, 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    // The good scene and the bad ones share the name "s", so this alone proves little. Keeper's
    // survival and the single root below show that the old objects are still the ones in the
    // world.
    EXPECT_EQ(world.scenes().current(), "s");
    EXPECT_NE(world.find("Keeper"), nullptr);
    EXPECT_EQ(world.roots().size(), 1u) << "a half-built scene was left behind";
  }
  // Only the load of Keeper is counted; the failed ones leave the number alone.
  EXPECT_EQ(world.scenes().loadCount(), 1);
  std::string err;
  // A scene name is also barred from climbing out of its folder, and the answer is a null scene
  // instead of an exception.
  EXPECT_EQ(world.service<SceneFiles>().loadScene("../s", err), nullptr);
}

// Stands in where no file is being loaded. Integer fields have no use for references, so both
// calls refuse: the comma sets the reason and then returns null.
struct NoReferences final : FieldContext {
  GameObject* resolveObject(std::string_view, std::string& why) override { return why = "none", nullptr; }
  TemplateRef resolveTemplate(std::string_view, std::string& why) override { return why = "none", nullptr; }
};

// A whole number written as a float becomes an integer only when it fits: 2^63 does not fit
// 64 bits although it compares equal to the largest int64 once that is made a double.
TEST(WholeNumberFields, FloatsBecomeIntegersOnlyInsideTheTypesRange) {
  NoReferences ctx;
  std::string why;
  std::int64_t big = 0;
  EXPECT_FALSE(FieldTraits<std::int64_t>::write(big, nlohmann::json(9223372036854775808.0), ctx, why));
  // Converting a double that is out of range to an integer is undefined in C++, so the range has
  // to be checked before the cast.
  EXPECT_FALSE(FieldTraits<std::int64_t>::write(big, nlohmann::json(1e300), ctx, why));
  // The range is lopsided: -2^63 is a valid int64 and a double holds it exactly, while +2^63 is
  // one too many.
  EXPECT_TRUE(FieldTraits<std::int64_t>::write(big, nlohmann::json(-9223372036854775808.0), ctx, why));
  EXPECT_EQ(big, std::numeric_limits<std::int64_t>::min());
  int small = 0;
  // For a 32-bit int both neighbours are exact as doubles, so the edge is sharp: 2147483648 is
  // refused and 2147483647 accepted.
  EXPECT_FALSE(FieldTraits<int>::write(small, nlohmann::json(2147483648.0), ctx, why));
  EXPECT_TRUE(FieldTraits<int>::write(small, nlohmann::json(2147483647.0), ctx, why));
  EXPECT_EQ(small, std::numeric_limits<int>::max());
}

// Hostile files: numbers the JSON library cannot hold, bytes that are not UTF-8, nesting deep
// enough to exhaust the stack. Each is a load error naming the file and the place; the
// running scene stays.
TEST_F(SceneFilesTest, HostileFilesAreLoadErrorsWithFileAndPlace) {
  ASSERT_EQ(load(R"({"objects": [{"name": "Keeper"}]})"), "");
  // The bad number is put on the second line so that the test can tell a line counted in the
  // template from one counted in the scene.
  write("templates/Huge.json", "{\"name\": \"Huge\",\n \"position\": [1e400, 0, 0]}");
  // Wraps `leaf` in `levels` objects, so the deepest object is number levels + 1. Each wrapper
  // adds two levels of JSON, an object and an array.
  auto nested = [](int levels, const std::string& leaf) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < levels; ++i) text += R"({"children": [)";
    text += leaf;
    for (int i = 0; i < levels; ++i) text += "]}";
    return text + "]}";
  };
  const std::string scene = (dir / "scenes" / "s.json").string() + ": ";
  const std::string huge = (dir / "templates" / "Huge.json").string() + ": ";
  struct Case {
    std::string what, text, message;
  };
  // For an overflow the column is that of the number's last character. A fault in a template names
  // both files, the scene's place first. The 300 wrappers make about 600 JSON levels, under the
  // 1024 limit, so the object limit is the one that answers. In the last case the 13 characters
  // before the run open two levels, so its 1023rd bracket, at column 1036, opens level 1025.
  const Case cases[] = {
      {"a number out of range", R"({"objects": [{"position": [1e400, 0, 0]}]})",
       scene + "line 1, column 32: number overflow parsing '1e400'"},
      {"a number out of range in a template", R"({"objects": [{"template": "Huge"}]})",
       scene + "objects[0].template: " + huge + "line 2, column 19: number overflow parsing '1e400'"},
      {"a byte that is not UTF-8", "{\"objects\": [{\"name\": \"Lion\xff\"}]}", scene + "line 1, column 28: syntax error while parsing value - invalid string: ill-formed UTF-8 byte"},
      {"objects nested past the limit", nested(300, "{}"), "objects nest deeper than 256 levels"},
      {"JSON nested past the limit", R"({"objects": [)" + std::string(100000, '['), scene + "line 1, column 1036: nested deeper than 1024 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string err = load(c.text);
    // Even when the fault lies in a template the message opens with the scene that was being
    // loaded.
    EXPECT_EQ(err.rfind(scene, 0), 0u) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_EQ(world.scenes().current(), "s");
    EXPECT_EQ(world.roots().size(), 1u);
  }
  // The place of an object deep down is still found, and nesting up to the limit loads.
  EXPECT_NE(load(nested(200, R"({"nmae": 1})")).find(": objects[0].children[0].children[0]"), std::string::npos);
  // With 255 wrappers the leaf is object 256, exactly the limit, while the JSON stays near half of
  // its own limit.
  EXPECT_EQ(load(nested(255, "{}")), "");
  // This load succeeded, so the one root is now the top of the nested chain and no longer Keeper.
  EXPECT_EQ(world.roots().size(), 1u);
}

}  // namespace
}  // namespace sv::test
