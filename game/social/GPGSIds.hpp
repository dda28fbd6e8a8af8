#pragma once
// Identifiers the games service issued for this build of the game, 18 characters each.
#include <string_view>

namespace sv::game::GPGSIds {

inline constexpr std::string_view achievement_1 = "savanna_achieve_01";
inline constexpr std::string_view achievement_2 = "savanna_achieve_02";
inline constexpr std::string_view achievement_3 = "savanna_achieve_03";
inline constexpr std::string_view achievement_4 = "savanna_achieve_04";
inline constexpr std::string_view achievement_5 = "savanna_achieve_05";
inline constexpr std::string_view leaderboard_best_hunters = "savanna_hunters_lb";

}  // namespace sv::game::GPGSIds
