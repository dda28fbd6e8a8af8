/*
 * Restores the chosen index from the stored settings at start, then pages through the titles. Both
 * paging methods go through ChooseLevel, which checks the index, stores it and refreshes the
 * label.
 */
#include "game/menus/LevelChoice.hpp"

#include "game/economy/SettingKeys.hpp"
#include "platform/core/Register.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(LevelChoice)

void LevelChoice::describe(Describe<LevelChoice>& d) {
  d.field("titles", &LevelChoice::titles)
      .field("label", &LevelChoice::label)
      .state("current", &LevelChoice::current)
      .method("OnBtnNextLevel", &LevelChoice::OnBtnNextLevel)
      .method("OnBtnPreviousLevel", &LevelChoice::OnBtnPreviousLevel)
      .method("ChooseLevel", &LevelChoice::ChooseLevel);
}

void LevelChoice::start() {
  const int stored = storedSettings(world()).getInt(keys::playerLevel, 0);
  // A stored index outside the list falls back to 0; the stored value itself stays until a level
  // is chosen.
  current = stored >= 0 && stored < static_cast<int>(titles.size()) ? stored : 0;
  show();
}

void LevelChoice::OnBtnNextLevel() {
  if (!titles.empty()) ChooseLevel((current + 1) % static_cast<int>(titles.size()));
}

void LevelChoice::OnBtnPreviousLevel() {
  const int n = static_cast<int>(titles.size());
  // Adding n keeps the left side of % from going negative: with 4 titles, 0 gives 3.
  if (n > 0) ChooseLevel((current + n - 1) % n);
}

void LevelChoice::ChooseLevel(int index) {
  if (index < 0 || index >= static_cast<int>(titles.size())) return;
  current = index;
  storedSettings(world()).setInt(keys::playerLevel, current);
  show();
}

void LevelChoice::show() {
  if (Text* text = label.get()) text->text = titles.empty() ? std::string() : titles[static_cast<std::size_t>(current)];
}

}  // namespace sv::game
