// The kit's own kinds of designer field: touch areas and action-camera presets are read from
// scene-file JSON, and a wrong key or value is named in the message.
#include <gtest/gtest.h>

#include "platform/render/Texture.hpp"
#include "platform/weapons/ActionCamera.hpp"
#include "platform/weapons/TouchArea.hpp"

namespace sv::test {
namespace {

// A context for fields that need no scene: object and template lookups fail with a reason, and
// only assets added to `files` can be found.
struct NoObjects final : FieldContext {
  // The comma expression stores the reason in `why` first, then returns the null pointer.
  GameObject* resolveObject(std::string_view, std::string& why) override { return why = "no objects here", nullptr; }
  TemplateRef resolveTemplate(std::string_view, std::string& why) override { return why = "no templates here", nullptr; }
  Content* content() override { return &files; }
  Content files;
};

TEST(KitFields, TouchAreaReadsItsKeysAndNamesWhatIsWrong) {
  NoObjects ctx;
  // Added before the write, because the JSON gives the background only by this name.
  ctx.files.add(std::make_shared<const Texture>("kit-test-pad", 8, 8));
  std::string why;
  TouchArea a;
  ASSERT_TRUE(FieldTraits<TouchArea>::write(
      a, Json::parse(R"({"rect": [5, 6, 70, 80], "anchor": "TopRight", "background": "kit-test-pad"})"), ctx, why))
      << why;
  EXPECT_EQ(a.rect, (Rect{5.f, 6.f, 70.f, 80.f}));
  EXPECT_EQ(a.anchor, TouchAnchor::TopRight);
  ASSERT_NE(a.background, nullptr);
  EXPECT_EQ(a.background->name(), "kit-test-pad");
  // The JSON has no "button" key, so the pointer keeps its null default.
  EXPECT_EQ(a.button, nullptr);

  // Round trip: what `read` puts out must be accepted by `write` and give the same rect and
  // anchor.
  Json back;
  FieldTraits<TouchArea>::read(a, back);
  TouchArea again;
  ASSERT_TRUE(FieldTraits<TouchArea>::write(again, back, ctx, why)) << why;
  EXPECT_EQ(again.rect, a.rect);
  EXPECT_EQ(again.anchor, a.anchor);

  struct Bad {
    const char* json;
    const char* says;
  };
  // `says` is a fragment the message must contain; for the unknown anchor "Middle" it is a valid
  // name, "BottomLeft".
  const Bad bad[] = {
      {R"({"rect": [1, 2, 3]})", "rect"},
      {R"({"rect": [0, 0, -5, 10]})", "width and height"},
      {R"({"anchor": "Middle"})", "BottomLeft"},
      {R"({"size": [1, 2]})", "\"size\" is not one of"},
      {R"([1, 2, 3, 4])", "touch area"},
  };
  for (const Bad& b : bad) {
    // Starts each case from the filled rect (5, 6, 70, 80), so a failed write that stored [0, 0,
    // -5, 10] would show.
    TouchArea untouched = a;
    // Cleared so that an earlier case's message cannot satisfy this search.
    why.clear();
    EXPECT_FALSE(FieldTraits<TouchArea>::write(untouched, Json::parse(b.json), ctx, why)) << b.json;
    EXPECT_NE(why.find(b.says), std::string::npos) << b.json << " gave: " << why;
    EXPECT_EQ(untouched.rect, a.rect) << "a failed read leaves the value alone";
  }
}

TEST(KitFields, ActionPresetsReadWithDefaultsForMissingKeys) {
  NoObjects ctx;
  std::string why;
  ActionPreset p;
  ASSERT_TRUE(FieldTraits<ActionPreset>::write(p, Json::parse(R"({"offset": [1, 2, -3], "duration": 0.5})"), ctx, why))
      << why;
  EXPECT_EQ(p.offset, Vec3(1.f, 2.f, -3.f));
  EXPECT_FLOAT_EQ(p.duration, 0.5f);
  // Compared with a fresh preset rather than a number, so the test holds if the default is
  // retuned.
  EXPECT_FLOAT_EQ(p.orbitSpeed, ActionPreset{}.orbitSpeed);
  EXPECT_FALSE(FieldTraits<ActionPreset>::write(p, Json::parse(R"({"duration": -1})"), ctx, why));
  EXPECT_FALSE(FieldTraits<ActionPreset>::write(p, Json::parse(R"({"speed": 1})"), ctx, why));
  EXPECT_NE(why.find("speed"), std::string::npos);
}

}  // namespace
}  // namespace sv::test
