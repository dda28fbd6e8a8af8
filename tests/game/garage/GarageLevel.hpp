#pragma once
// A small garage built in code: "MAIN" with the controller, the GUI and the wallet (and a
// shop), the GUI's widgets and dialogs, and cars that each carry a lock, four colours (open,
// advert, daily bonus, paid; the last three with lock markers) and a daily bonus on colour 2.
// The clock starts at a fixed moment and a "menu" scene exists, so runs repeat.
#include <functional>
#include <string>
#include <vector>

#include "game/economy/CarLocked.hpp"
#include "game/economy/DailyBonus.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/garage/ColorSetting.hpp"
#include "game/garage/GarageController.hpp"
#include "game/garage/GarageGUIController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/render/MeshRenderer.hpp"
#include "platform/storage/Settings.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game::test {

struct CarSpec {
  bool locked = false;
  int price = 0;
};

// The colours every test car has, by index.
inline const Color kOpen{0.9f, 0.1f, 0.1f, 1.f};
inline const Color kAds{0.1f, 0.9f, 0.1f, 1.f};
inline const Color kTime{0.1f, 0.1f, 0.9f, 1.f};
inline const Color kPaid{0.9f, 0.9f, 0.1f, 1.f};
inline constexpr int kAdsColour = 1, kTimeColour = 2, kPaidColour = 3;

class GarageLevel {
 public:
  struct Options {
    std::vector<CarSpec> cars{{false, 0}, {true, 3000}, {true, 8000}};
    // Runs on the store before the scene is built (what earlier runs left).
    std::function<void(Settings&)> stored;
    // "2026-12-23 10:00:00" unless told otherwise.
    std::string clock = "2026-12-23 10:00:00";
  };

  explicit GarageLevel(Options options);
  GarageLevel() : GarageLevel(Options{}) {}

  void frame() { world.step(kFrame); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  static constexpr double kFrame = 0.125;

  Settings& store();
  static bool shown(GameObject* o) { return o && o->activeInHierarchy(); }
  ColorSetting* colours(int car) const { return cars[static_cast<std::size_t>(car)]->getComponent<ColorSetting>(); }
  DailyBonus* bonus(int car) const { return cars[static_cast<std::size_t>(car)]->getComponent<DailyBonus>(); }
  CarLocked* lock(int car) const { return cars[static_cast<std::size_t>(car)]->getComponent<CarLocked>(); }
  Color paintOf(int car) const;  // what car's body is drawn in
  GameObject* marker(int car, int colour) const;

  LogCapture log;
  World world;
  GameObject* main = nullptr;
  GarageController* garage = nullptr;
  GarageGUIController* gui = nullptr;
  PlayerMoney* wallet = nullptr;
  std::vector<GameObject*> cars;
  std::vector<MeshRenderer*> bodies;
  Text* price = nullptr;
  Text* money = nullptr;
  Text* timer = nullptr;
  std::vector<GameObject*> swatches;  // shared by every car, as in the shipped scene
  std::vector<GameObject*> markers;
};

// Stores a balance the wallet accepts (with its digest).
void storeBalance(Settings& store, int coins);

}  // namespace sv::game::test
