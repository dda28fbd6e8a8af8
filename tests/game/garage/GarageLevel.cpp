/*
 * Builds a small garage scene in code for tests and offers a few readers of its state. The
 * constructor sets the clock and fills the store first, then creates the GUI widgets, the shared
 * swatches with their lock markers, and the cars, and finally steps one frame. Later objects hold
 * pointers to earlier ones, so the order of creation matters. Colour 0 is open and has no marker,
 * which is why markers are indexed by colour - 1.
 */
#include "tests/game/garage/GarageLevel.hpp"

#include "game/economy/SettingKeys.hpp"
#include "game/economy/Utilities.hpp"
#include "platform/services/Services.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "platform/ui/Image.hpp"

namespace sv::game::test {

// The digest covers the decimal text of the balance, so both keys have to change together: 250 is
// stored beside the MD5 of "250".
void storeBalance(Settings& store, int coins) {
  store.setInt(keys::money, coins);
  store.setString(keys::moneyVerify, Utilities::Md5Sum(std::to_string(coins)));
}

Settings& GarageLevel::store() { return storedSettings(world); }

// Reads the material the renderer draws with and gives Color::clear() if there is none. The index
// is not checked, so car must be below the number of cars.
Color GarageLevel::paintOf(int car) const {
  const Material* m = bodies[static_cast<std::size_t>(car)]->drawnMaterial();
  return m ? m->color() : Color::clear();
}

// The car is ignored because all cars share one set of markers. Colour 3 gives markers[2]; colour
// 0 and anything out of range give null.
GameObject* GarageLevel::marker(int, int colour) const {
  return colour >= 1 && colour <= 3 ? markers[static_cast<std::size_t>(colour - 1)] : nullptr;
}

GarageLevel::GarageLevel(Options options) {
  std::string error;
  world.service<Services>().clock().startAt(options.clock, error);
  world.scenes().add("menu", [](World&) {});
  if (options.stored) options.stored(store());

  world.beginBuild();
  GameObject* canvas = world.createObject("Canvas");
  // Widgets start hidden unless asked otherwise; only the colour panel and the money text start
  // active.
  auto widget = [&](const char* name, bool active = false) {
    GameObject* o = world.createObject(name, &canvas->transform());
    o->setActive(active);
    return o;
  };
  main = world.createObject("MAIN");
  main->setTag("MAIN");
  wallet = main->addComponent<PlayerMoney>();
  gui = main->addComponent<GarageGUIController>();
  gui->selectBtn = widget("Select");
  gui->selectLbl = widget("Selected");
  GameObject* priceLbl = widget("Price");
  price = priceLbl->addComponent<Text>();
  gui->priceLbl = priceLbl;
  gui->buyBtn = widget("Buy");
  gui->lockIcon = widget("Lock");
  gui->dialogBuying = widget("DialogBuying");
  gui->dialogNoMoney = widget("DialogNoMoney");
  gui->dialogFreeCoins = widget("DialogFreeCoins");
  gui->dialogShowVideo = widget("DialogShowVideo");
  gui->dialogTimeRemain = widget("DialogTimeRemain");
  gui->dialogNoConnection = widget("DialogNoConnection");
  gui->dialogNoVideo = widget("DialogNoVideo");
  gui->loadingGui = widget("Loading");
  GameObject* panel = widget("ColorPanel", true);
  gui->colorPanel = panel;
  // One Text serves both the GUI and the wallet, so tests read a single balance label.
  money = widget("Money", true)->addComponent<Text>();
  gui->moneyTxt = money;
  wallet->moneyTxt = money;
  for (int c = 0; c < 4; ++c) {
    GameObject* s = world.createObject("Swatch" + std::to_string(c), &panel->transform());
    s->addComponent<Image>();
    swatches.push_back(s);
    if (c > 0) markers.push_back(world.createObject("Lock", &s->transform()));
  }
  // Hangs under the marker of colour 2, the daily bonus one, so hiding that marker hides the timer
  // too.
  timer = world.createObject("Timer", &markers[1]->transform())->addComponent<Text>();

  garage = main->addComponent<GarageController>();
  // Both arrays are indexed by colour and must keep the order of kAdsColour, kTimeColour and
  // kPaidColour.
  const Color tints[4] = {kOpen, kAds, kTime, kPaid};
  const ColorState states[4] = {ColorState::Opened, ColorState::ClosedByAds, ColorState::ClosedByTime,
                                ColorState::ClosedByMoney};
  for (std::size_t i = 0; i < options.cars.size(); ++i) {
    GameObject* car = world.createObject("Car" + std::to_string(i));
    car->setActive(false);
    auto* lock = car->addComponent<CarLocked>();
    lock->carLocked = options.cars[i].locked;
    lock->carPrice = options.cars[i].price;
    GameObject* body = world.createObject("Body", &car->transform());
    auto* r = body->addComponent<MeshRenderer>();
    // Each body gets its own material, so painting one car leaves the others alone. White is none
    // of the four tints, so an unpainted body can be told apart.
    r->setSharedMaterial(std::make_shared<Material>("paint", Color::white()));
    bodies.push_back(r);
    auto* colours = car->addComponent<ColorSetting>();
    colours->carNum = static_cast<int>(i);
    colours->colorableParts = {&body->transform()};
    colours->btnOpacity = 0.5f;
    for (int c = 0; c < 4; ++c) {
      CarColorClass colour;
      colour.carColors = tints[c];
      // Every car points at the same four swatches, so a change to a swatch made for one car is
      // seen by all.
      colour.colorBtns = &swatches[static_cast<std::size_t>(c)]->transform();
      colour.colorState = states[c];
      if (c > 0) colour.color_lock = markers[static_cast<std::size_t>(c - 1)];
      colours->carColorEntity.push_back(colour);
    }
    auto* bonus = car->addComponent<DailyBonus>();
    bonus->carNum = static_cast<int>(i);
    bonus->colorNum = kTimeColour;
    bonus->timer = timer;
    garage->cars.push_back(car);
    cars.push_back(car);
  }
  world.endBuild();
  frame();  // the first frame: the garage shows the selected car
}

}  // namespace sv::game::test
