#include "game/level/GameController2.hpp"

#include <fmt/format.h>

#include "game/animals/SpawnPoints.hpp"
#include "game/animals/Stats.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "game/level/CarEntrance.hpp"
#include "game/level/FPSInputController.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarCamera.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GameController2)

Ref<GameController2> GameController2::Instance;

void GameController2::describe(Describe<GameController2>& d) {
  d.field("playerFirstPersonPrefab", &GameController2::playerFirstPersonPrefab)
      .field("playerCarPrefab", &GameController2::playerCarPrefab)
      .field("floatingMessages", &GameController2::floatingMessages)
      .field("playerCarCamera", &GameController2::playerCarCamera)
      .field("carSpawnPoint", &GameController2::carSpawnPoint)
      .field("animalSpawnPoints", &GameController2::animalSpawnPoints)
      .field("stats", &GameController2::stats)
      .field("playerCarGui", &GameController2::playerCarGui)
      .field("playerFpsGui", &GameController2::playerFpsGui)
      .field("damagedGui", &GameController2::damagedGui)
      .field("gameOverGui", &GameController2::gameOverGui)
      .field("statisticPanel", &GameController2::statisticPanel)
      .field("messagesGUI", &GameController2::messagesGUI)
      .field("enterCarBtn", &GameController2::enterCarBtn)
      .field("backStatsBtn", &GameController2::backStatsBtn)
      .state("playerFirstPerson", &GameController2::playerFirstPerson)
      .state("playerCar", &GameController2::playerCar)
      .state("playerInCar", &GameController2::playerInCar)
      .state("playerDamaged", &GameController2::playerDamaged)
      .method("EnterCar", &GameController2::EnterCar)
      .method("ExitCar", &GameController2::ExitCar)
      .method("PlayerShoot", &GameController2::PlayerShoot)
      .method("PlayerDamaged", &GameController2::PlayerDamaged)
      .method("PlayerReward", &GameController2::PlayerReward)
      .method("HideFpsControls", &GameController2::HideFpsControls)
      .routine("GameOver", &GameController2::GameOver);
}

namespace {

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

// The shipped cars carry their zone; a car model that marks its entrance by the
// "CarEntrance" tag only gets the zone made there, so that the player still has a place to
// leave the car.
CarEntrance* entranceByTag(GameObject& car) {
  for (Transform* child : car.transform().children()) {
    GameObject& o = child->gameObject();
    if (o.compareTag("CarEntrance")) return o.addComponent<CarEntrance>();
    if (CarEntrance* deeper = entranceByTag(o)) return deeper;
  }
  return nullptr;
}

// The rifle's shot hook: a gun of the player on foot that the designer left unbound calls
// PlayerShoot once per bullet. The template cannot name the controller, which lives in the
// level, not in the template.
void bindGuns(GameObject& player, GameObject& controller) {
  for (Gun* gun : player.getComponentsInChildren<Gun>(true))
    if (!gun->shotReceiver && gun->shotMessage.empty()) {
      gun->shotReceiver = &controller;
      gun->shotMessage = "PlayerShoot";
    }
}

}  // namespace

CarController* GameController2::carController() const { return carController_.get(); }
GameObject* GameController2::playerOnFoot() const { return playerFirstPerson.get(); }
GameObject* GameController2::playerCarObject() const { return playerCar.get(); }
SpawnPoints* GameController2::population() const { return animalSpawnPoints.get(); }
Stats* GameController2::killStats() const { return stats.get(); }

void GameController2::awake() {
  world().setTimeScale(1.f);
  if (GameController2* live = Instance.get(); live && live != this) {
    // Off at once so that nothing of it runs, and gone at the end of the frame (an object
    // cannot be torn down from inside its own creation).
    duplicate_ = true;
    gameObject().setActive(false);
    world().destroy(&gameObject());
    return;
  }
  Instance = this;
  HuntContext::setCurrent(*this, *this);

  if (GameObject* p = world().instantiate(playerFirstPersonPrefab, Vec3(0.f), Quat())) {
    playerFirstPerson = p;
    bindGuns(*p, gameObject());
    p->setActive(false);
  } else {
    Log::warning("GameController2: playerFirstPersonPrefab not defined");
  }

  if (playerCarPrefab.empty()) {
    Log::warning("GameController2: playerCarPrefab is empty, the level has no car");
    return;
  }
  int index = storedSettings(world()).getInt(keys::selectedCarIndex, 0);
  if (index < 0 || index >= static_cast<int>(playerCarPrefab.size())) {
    // A choice this level does not have (a garage with more cars, or an edited setting):
    // the first car rather than an index past the end of the list.
    Log::warning(fmt::format("GameController2: SelectedCarIndex {} is not a car of this level, car 0 is used", index));
    index = 0;
  }
  const Transform* at = carSpawnPoint.get();
  GameObject* car = world().instantiate(playerCarPrefab[static_cast<std::size_t>(index)],
                                        at ? at->position() : Vec3(0.f), at ? at->rotation() : Quat());
  if (car) {
    playerCar = car;
    car->setActive(true);
  }
}

void GameController2::start() {
  if (duplicate_) return;
  show(playerFpsGui, false);
  show(playerCarGui, true);
  if (GameObject* car = playerCar.get()) {
    CarEntrance* entrance = car->getComponentInChildren<CarEntrance>(true);
    if (!entrance) entrance = entranceByTag(*car);
    if (entrance) exitPoint_ = &entrance->transform();
    if (GameObject* cam = playerCarCamera.get())
      if (CarCamera* follow = cam->getComponent<CarCamera>()) follow->setTarget(&car->transform());
    carController_ = car->getComponentInChildren<CarController>(true);
  }
  playerInCar = true;
}

void GameController2::update() {
  if (duplicate_) return;
  const Input& input = world().service<Input>();
  // Q and E by default; the action table may bind them elsewhere.
  if (input.getButtonUp(action::LeaveCar)) ExitCar();
  if (input.getButtonUp(action::EnterCar)) EnterCar();
  if (playerInCar)
    if (GameObject* p = playerFirstPerson.get())
      if (const Transform* exit = exitPoint_.get()) p->transform().setPosition(exit->position());
}

void GameController2::EnterCar() {
  show(playerCarCamera, true);
  show(playerFirstPerson, false);
  show(playerCarGui, true);
  show(playerFpsGui, false);
  if (CarController* car = carController()) {
    car->setControlEnabled(true);
    car->startEngine();
  }
  playerInCar = true;
}

void GameController2::ExitCar() {
  show(playerCarCamera, false);
  // The player on foot already stands at the exit point: it followed it while driving.
  show(playerFirstPerson, true);
  show(playerCarGui, false);
  show(playerFpsGui, true);
  if (CarController* car = carController()) {
    car->setControlEnabled(false);
    car->throttleInput = 0.f;
    car->setEngineRunning(false);
  }
  playerInCar = false;
}

void GameController2::PlayerShoot() {
  SpawnPoints* population = animalSpawnPoints.get();
  if (!population) return;
  static const Name shoot("Shoot");
  for (const Ref<Transform>& entry : population->animalList)
    if (Transform* animal = entry.get()) world().sendMessage(animal->gameObject(), shoot, 1000);
}

void GameController2::PlayerDamaged() {
  show(damagedGui, true);
  if (playerDamaged) return;
  playerDamaged = true;
  if (GameObject* p = playerFirstPerson.get())
    if (FPSInputController* fps = p->getComponent<FPSInputController>()) fps->SwitchGun();
  startCoroutine("GameOver");
}

Routine GameController2::GameOver() {
  co_await wait::seconds(delay);
  world().setTimeScale(0.f);
  show(gameOverGui, true);
  show(statisticPanel, true);
  show(damagedGui, false);
  show(backStatsBtn, false);
  HideCrosshairZoom();
  HideFpsControls(true);
}

void GameController2::HideCrosshairZoom() {
  if (GameObject* p = playerFirstPerson.get())
    // Every gun the player carries: after a gun switch the current one is not the first.
    for (Gun* gun : p->getComponentsInChildren<Gun>(true)) gun->active = false;
}

void GameController2::PlayerReward(int _reward) {
  if (PlayerMoney* wallet = getComponent<PlayerMoney>())
    wallet->AddMoney(_reward, false);
  else
    Log::warning("GameController2: no PlayerMoney on " + gameObject().name());
  ShowFloatingMessage("+" + std::to_string(_reward));
}

void GameController2::ShowFloatingMessage(const std::string& _message) {
  GameObject* message = world().instantiate(floatingMessages, Vec3(0.f), Quat());
  if (!message) return;
  if (GameObject* layer = messagesGUI.get()) message->transform().setParent(&layer->transform(), false);
  if (Text* text = message->getComponentInChildren<Text>(true)) text->text = _message;
}

void GameController2::HideFpsControls(bool hide) {
  if (GameObject* p = playerFirstPerson.get())
    if (FPSInputController* fps = p->getComponent<FPSInputController>()) fps->setEnabled(!hide);
}

}  // namespace sv::game
