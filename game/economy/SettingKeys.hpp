#pragma once
// Every stored-settings key of the game, with its type and what an absent key means. The
// keys are the player's saved data: renaming one loses it, so they never change.
//
// N is a car number (the car's index in the garage's list), C a colour index within that
// car's colours, both decimal without leading zeros.
//
// | key                          | type    | when absent                                | written by            |
// |------------------------------|---------|--------------------------------------------|-----------------------|
// | money                        | int     | balance 0, nothing written until a change  | wallet                |
// | moneyVerify (digest)         | string  | a mismatch when "money" exists             | wallet                |
// | SelectedCarIndex             | int     | car 0                                      | garage (select)       |
// | playerCar                    | int     | the current car stays                      | car catalogue (reset) |
// | playerCarVerify (digest)     | string  | a mismatch when "playerCar" exists         | car catalogue         |
// | carOpen(N)         Car<N>Open| int     | locked when the car's designer flag says so| garage (purchase); 1  |
// | carColor(N)      CarColor<N> | int     | colour 0                                   | car colours           |
// | carColor2(N)    CarColor2<N> | string  | the level's own default colour             | car colours           |
// | colorState(N, C)             | int     | -1: designer state, lock marker shows      | car colours; only 0   |
// | lastPlayTime(N, C)           | string  | the one-day timer starts now               | daily bonus timer     |
// | VersionCode                  | int     | 0                                          | saved-data migration  |
// | playerLevel                  | int     | level 0                                    | preview scene (clamp) |
// | moneyPack                    | string  | created at once as all "1"; "0"= collected | gold pickups          |
#include <string>
#include <string_view>

namespace sv::game::keys {

inline constexpr std::string_view money = "money";
inline constexpr std::string_view moneyVerify = "2sQtVhi5L4";
inline constexpr std::string_view selectedCarIndex = "SelectedCarIndex";
inline constexpr std::string_view playerCar = "playerCar";
inline constexpr std::string_view playerCarVerify = "Uhkqe1jhJi";
inline constexpr std::string_view versionCode = "VersionCode";
inline constexpr std::string_view playerLevel = "playerLevel";
inline constexpr std::string_view moneyPack = "moneyPack";

// From car 20 on, carColor(N) equals carColor2(N - 20) ("CarColor20"), so car numbers stay
// below this.
inline constexpr int carLimit = 20;
// Whether n may number a car in the stored keys; nothing is stored for any other number.
constexpr bool isCarNumber(int n) { return n >= 0 && n < carLimit; }

std::string carOpen(int car);                    // "Car3Open"
std::string carColor(int car);                   // "CarColor3"
std::string carColor2(int car);                  // "CarColor23" for car 3
std::string colorState(int car, int colour);     // "ColorState_2_3"
std::string lastPlayTime(int car, int colour);   // "LastPlayTime_2_3"

}  // namespace sv::game::keys
