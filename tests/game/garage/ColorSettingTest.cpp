// Car colours in the garage (painting from the stored keys, taps on each kind of lock,
// opening by reward, the stored paint the levels read, stored values that cannot be right)
// and the GUI's money flash.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "game/economy/SettingKeys.hpp"
#include "game/vehicle/StoredColor.hpp"
#include "platform/storage/Base64.hpp"
#include "platform/ui/Image.hpp"
#include "tests/game/garage/GarageLevel.hpp"

namespace sv::game::test {
namespace {

// The stored form read byte by byte: type 0, then four little-endian floats.
Color readStoredForm(const std::string& text) {
  // One type byte and four floats of four bytes make 17.
  auto bytes = base64Decode(text);
  EXPECT_TRUE(bytes && bytes->size() == 17 && (*bytes)[0] == 0) << text;
  // The expectation above records a failure but does not stop the function, so this return keeps
  // the loop from reading past a short text.
  if (!bytes || bytes->size() != 17) return Color::clear();
  float v[4];
  for (int i = 0; i < 4; ++i) {
    std::uint32_t bits = 0;
    // Shifting by position makes the result independent of the machine's byte order, and the cast
    // to unsigned keeps bytes above 127 from spreading their sign. The bytes 00 00 80 3F give
    // 0x3F800000, which is 1.0f.
    for (int b = 0; b < 4; ++b) bits |= std::uint32_t{static_cast<unsigned char>((*bytes)[1 + 4 * i + b])} << (8 * b);
    v[i] = std::bit_cast<float>(bits);
  }
  return {v[0], v[1], v[2], v[3]};
}

TEST(ColorSetting, WithNothingStoredColourZeroIsPaintedRecordedAndEveryLockShows) {
  GarageLevel g;
  EXPECT_EQ(g.paintOf(0), kOpen);
  EXPECT_EQ(readStoredForm(g.store().getString(keys::carColor2(0))), kOpen);
  EXPECT_FALSE(g.store().hasKey(keys::carColor(0))) << "showing stores no choice";
  for (int c = 1; c <= 3; ++c) EXPECT_TRUE(g.marker(0, c)->activeSelf()) << c;
  EXPECT_EQ(g.colours(0)->carColorEntity[kAdsColour].colorState, ColorState::ClosedByAds);
  const Color tint = g.swatches[kPaidColour]->getComponent<Image>()->color;
  // A colour that has to be paid for shows its swatch at half opacity.
  EXPECT_EQ(tint, Color(kPaid.r, kPaid.g, kPaid.b, 0.5f));
}

TEST(ColorSetting, EachLockAnswersATapItsOwnWay) {
  struct Case {
    int colour;
    bool painted;
    // The dialog this tap must open, as a pointer to member, because each row builds its own GUI.
    // Null means that no dialog opens.
    Ref<GameObject> GarageGUIController::*dialog;
  };
  for (Case c : std::array<Case, 3>{{{kAdsColour, false, &GarageGUIController::dialogShowVideo},
                                     {kTimeColour, false, &GarageGUIController::dialogTimeRemain},
                                     {kPaidColour, true, nullptr}}}) {
    SCOPED_TRACE(c.colour);
    GarageLevel g;
    g.garage->SetColor(c.colour);
    EXPECT_EQ(g.colours(0)->colorNum, c.colour) << "the colour a later reward opens";
    EXPECT_EQ(g.paintOf(0), c.painted ? kPaid : kOpen);
    // A tap on a locked colour is remembered in the component only. The choice reaches the
    // settings when the paint is applied.
    EXPECT_EQ(g.store().hasKey(keys::carColor(0)), c.painted);
    if (c.painted) {
      EXPECT_EQ(g.store().getInt(keys::carColor(0)), kPaidColour);
      EXPECT_EQ(readStoredForm(g.store().getString(keys::carColor2(0))), kPaid);
    }
    // Both dialogs are checked in every row, so opening the wrong one fails as well as opening
    // none.
    EXPECT_EQ(g.gui->dialogShowVideo->activeSelf(), c.dialog == &GarageGUIController::dialogShowVideo);
    EXPECT_EQ(g.gui->dialogTimeRemain->activeSelf(), c.dialog == &GarageGUIController::dialogTimeRemain);
  }
}

TEST(ColorSetting, AColourOpenedByRewardStaysOpenWhenTheCarIsShownAgain) {
  GarageLevel::Options o;
  o.cars = {{false, 0}, {false, 0}};
  GarageLevel g(o);
  g.garage->SetColor(kAdsColour);
  g.garage->OpenedRewardColor();
  // 0 is the stored form of an opened colour. The fallback of -1 keeps a missing key from looking
  // like one.
  EXPECT_EQ(g.store().getInt(keys::colorState(0, kAdsColour), -1), 0);
  EXPECT_FALSE(g.marker(0, kAdsColour)->activeSelf());
  EXPECT_EQ(g.paintOf(0), kOpen) << "not repainted";
  // Car 1 shows its own locks on the shared swatches, then car 0 comes back.
  g.garage->OnBtnNext();
  EXPECT_TRUE(g.marker(1, kAdsColour)->activeSelf());
  g.garage->OnBtnPrev();
  EXPECT_FALSE(g.marker(0, kAdsColour)->activeSelf());
  EXPECT_EQ(g.colours(0)->carColorEntity[kAdsColour].colorState, ColorState::Opened);
  g.gui->dialogShowVideo->setActive(false);  // the dialog's own close control
  g.garage->SetColor(kAdsColour);
  // The reward only removed the lock, so it takes this second tap to paint the car.
  EXPECT_EQ(g.paintOf(0), kAds);
  EXPECT_FALSE(g.gui->dialogShowVideo->activeSelf());
}

// Only the index is stored here, with no opened state for the colour, and loading paints it
// without asking about the lock.
TEST(ColorSetting, AStoredIndexIsAppliedEvenWhenItsColourIsLockedByDesign) {
  GarageLevel::Options o;
  o.stored = [](Settings& s) { s.setInt(keys::carColor(0), kTimeColour); };
  GarageLevel g(o);
  EXPECT_EQ(g.paintOf(0), kTime);
  EXPECT_EQ(readStoredForm(g.store().getString(keys::carColor2(0))), kTime);
}

// Colours 0 to 3 exist, so 4 is the first index past the end. Every row must end with index and
// paint both rewritten for colour 0, so that the pair agrees again.
TEST(ColorSetting, StoredValuesThatCannotBeRightPaintColourZeroAndAreRewritten) {
  struct Case {
    const char* what;
    std::function<void(Settings&)> store;
  };
  const std::array<Case, 4> cases{{
      {"an index beyond the list", [](Settings& s) { s.setInt(keys::carColor(0), 4); }},
      {"a negative index", [](Settings& s) { s.setInt(keys::carColor(0), -2); }},
      {"an index stored as text", [](Settings& s) { s.setString(keys::carColor(0), "2"); }},
      {"a paint that does not decode",
       [](Settings& s) {
         // The index is valid here and only the paint is damaged, yet the car still falls back to
         // colour 0 and not to the indexed colour.
         s.setInt(keys::carColor(0), kPaidColour);
         s.setString(keys::carColor2(0), "not base64 at all");
       }},
  }};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GarageLevel::Options o;
    o.stored = c.store;
    GarageLevel g(o);
    EXPECT_EQ(g.colours(0)->colorNum, 0);
    EXPECT_EQ(g.paintOf(0), kOpen);
    // Needed for the row stored as text, where the key has to change its type as well as its
    // value.
    EXPECT_EQ(g.store().typeOf(keys::carColor(0)), SettingType::Int);
    EXPECT_EQ(g.store().getInt(keys::carColor(0), -1), 0);
    EXPECT_EQ(readStoredForm(g.store().getString(keys::carColor2(0))), kOpen);
    EXPECT_EQ(g.log.lines().empty(), false);
  }
}

// ---- the GUI's money flash

TEST(GarageGUIController, ASecondFlashWithinASecondKeepsTheFlashColourAfterBoth) {
  // Each flash saves the colour it finds and puts it back after a second. The first runs from 0 to
  // 1 s and saves white. The second starts at 0.5 s, saves red and ends at 1.5 s. The checks fall
  // at 1.125 s and 1.625 s, one frame past each end.
  GarageLevel g;
  const Color white = g.money->color;
  g.gui->ShowMoney("100", Color::red());
  EXPECT_EQ(g.money->text, "100");
  EXPECT_EQ(g.money->color, Color::red());
  g.frames(4);  // half a second
  g.gui->ShowMoney("200", Color::green());
  EXPECT_EQ(g.money->color, Color::green());
  g.frames(5);
  EXPECT_EQ(g.money->color, white) << "the first flash ended and restored what it found";
  g.frames(4);
  EXPECT_EQ(g.money->color, Color::red()) << "the second restores the first's flash colour";
  EXPECT_NE(g.money->color, white);
}

TEST(GarageGUIController, AFlashWaitsWhileTimeStandsStill) {
  GarageLevel g;
  g.world.setTimeScale(0.f);
  g.gui->ShowMoney("5", Color::red());
  // These 20 frames would be 2.5 s at normal speed, well past the end of a flash.
  g.frames(20);
  EXPECT_EQ(g.money->color, Color::red());
  g.world.setTimeScale(1.f);
  // One frame more than the eight that make up the second.
  g.frames(9);
  EXPECT_EQ(g.money->color, Color::white());
}

}  // namespace
}  // namespace sv::game::test
