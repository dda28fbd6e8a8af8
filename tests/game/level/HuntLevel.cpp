/*
 * Builds a small hunting scene in code and keeps pointers into it for tests. The constructor
 * registers a builder under the name "hunt", asks for that scene and steps the world once; the
 * builder runs during that step and fills in animals, population and controller, so they can be
 * used once the constructor returns. Cars, the player and floating messages are not placed by the
 * builder but handed to the controller as templates. The panels are root objects looked up by
 * name, and time moves on only as the world is stepped.
 */
#include "tests/game/level/HuntLevel.hpp"

#include <map>
#include <string>

#include "game/animals/Stats.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/economy/SettingKeys.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "game/level/CarEntrance.hpp"
#include "game/level/FPSInputController.hpp"
#include "platform/animation/Animation.hpp"
#include "platform/physics/BoxCollider.hpp"
#include "platform/physics/CapsuleCollider.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/ui/Text.hpp"
#include "platform/vehicle/CarCamera.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/weapons/FirstPersonController.hpp"
#include "platform/weapons/Gun.hpp"
#include "platform/weapons/GunHolder.hpp"

namespace sv::game::test {

namespace {

// The builder looks panels up again by these strings in a std::map, whose operator[] gives a null
// pointer for a name not listed here instead of an error.
const char* const kPanels[] = {"CarGui", "FpsGui", "Damaged", "GameOver", "Statistics", "BackStats", "Messages",
                               "EnterCar"};

// The lambda outlives this call, so index is captured by value. Index 1 names both the template
// and its object "Car1".
TemplateRef carTemplate(int index) {
  return FunctionTemplate::make("Car" + std::to_string(index), [index](World& w, Transform* parent) {
    GameObject* car = w.createObject("Car" + std::to_string(index), parent);
    auto* body = car->addComponent<Rigidbody>();
    body->setUseGravity(false);
    body->setIsKinematic(true);
    car->addComponent<BoxCollider>();
    car->addComponent<CarController>();
    GameObject* entrance = w.createObject("Entrance", &car->transform());
    // The offset is local to the car, so the entrance zone moves and turns with it.
    entrance->transform().setLocalPosition({-2.f, 0.f, 0.f});
    entrance->addComponent<BoxCollider>()->setIsTrigger(true);
    entrance->addComponent<CarEntrance>();
    return car;
  });
}

TemplateRef playerTemplate() {
  return FunctionTemplate::make("Player", [](World& w, Transform* parent) {
    GameObject* player = w.createObject("Player", parent);
    player->setTag("PlayerFPS");
    player->addComponent<CapsuleCollider>();
    // No ground in this level: the player would fall through the map.
    player->addComponent<FirstPersonController>()->gravity = 0.f;
    player->addComponent<GunHolder>();
    player->addComponent<FPSInputController>();
    w.createObject("Rifle", &player->transform())->addComponent<Gun>();
    w.createObject("Pistol", &player->transform())->addComponent<Gun>();
    return player;
  });
}

TemplateRef messageTemplate() {
  return FunctionTemplate::make("FloatingMessage", [](World& w, Transform* parent) {
    GameObject* message = w.createObject("FloatingMessage", parent);
    message->addComponent<Text>();
    return message;
  });
}

}  // namespace

// The selected car is stored before the scene is loaded, so it is in place when the controller is
// created; an empty selectedCar writes nothing. The builder captures this and reads setup_ when it
// runs, so the object must stay at its address.
HuntLevel::HuntLevel(HuntSetup setup) : setup_(std::move(setup)) {
  if (setup_.selectedCar) storedSettings(world).setInt(keys::selectedCarIndex, *setup_.selectedCar);
  world.scenes().add("hunt", [this](World& w) {
    // A second load would run the builder again; without this, pointers from the earlier load
    // would stay in front of the new ones.
    animals.clear();
    GameObject* spawn = w.createObject("CarSpawn");
    spawn->transform().setPosition(setup_.carSpawn);
    spawn->transform().setRotation(Quat::euler(0.f, 90.f, 0.f));
    std::map<std::string, GameObject*> panels;
    for (const char* name : kPanels) panels[name] = w.createObject(name);
    GameObject* camera = w.createObject("CarCamera");
    camera->addComponent<CarCamera>();

    GameObject* points = w.createObject("SpawnPoints");
    for (std::size_t i = 0; i < setup_.spawnPoints.size(); ++i)
      w.createObject("Point" + std::to_string(i), &points->transform())->transform().setPosition(setup_.spawnPoints[i]);
    GameObject* herd = w.createObject("Animals");
    for (int i = 0; i < setup_.animalCount; ++i) {
      GameObject* a = w.createObject("Animal" + std::to_string(i), &herd->transform());
      a->setTag("Enemy");
      auto* body = a->addComponent<Rigidbody>();
      body->setUseGravity(false);
      auto* capsule = a->addComponent<CapsuleCollider>();
      GameObject* model = w.createObject("Model", &a->transform());
      auto* clips = model->addComponent<Animation>();
      clips->playAutomatically = false;
      // At kFrame = 0.1 the lengths are whole frames: run takes 5, attack 8 and death 15, so waits
      // for a clip end on exact frames.
      clips->addClip(AnimationClip("idle", 2.f, WrapMode::Loop));
      clips->addClip(AnimationClip("walk", 1.f, WrapMode::Loop));
      clips->addClip(AnimationClip("run", 0.5f, WrapMode::Loop));
      clips->addClip(AnimationClip("attack", 0.8f, WrapMode::Once));
      clips->addClip(AnimationClip("death", 1.5f, WrapMode::Once));
      auto* e = a->addComponent<Enemy2>();
      e->Myself = &model->transform();
      e->body = capsule;
      e->anims = {"idle", "walk", "run"};
      e->idle1AnimName = "idle";
      e->walkAnimName = "walk";
      e->runAnimName = "run";
      e->attackAnimName = "attack";
      // Called after the fields above are set, so tune can override them. Its index is the
      // animal's place in animals.
      if (setup_.tune) setup_.tune(*e, i);
      animals.push_back(e);
    }
    population = points->addComponent<SpawnPoints>();
    population->animals = &herd->transform();

    GameObject* statsObject = w.createObject("Stats");
    auto* stats = statsObject->addComponent<Stats>();

    GameObject* main = w.createObject("GameController");
    main->addComponent<PlayerMoney>();
    controller = main->addComponent<GameController2>();
    controller->playerFirstPersonPrefab = playerTemplate();
    // Pushed in index order, so playerCarPrefab[i] makes the object "Car" + i.
    for (int i = 0; i < setup_.carCount; ++i) controller->playerCarPrefab.push_back(carTemplate(i));
    controller->floatingMessages = messageTemplate();
    controller->playerCarCamera = camera;
    controller->carSpawnPoint = &spawn->transform();
    controller->animalSpawnPoints = population;
    controller->stats = stats;
    controller->playerCarGui = panels["CarGui"];
    controller->playerFpsGui = panels["FpsGui"];
    controller->damagedGui = panels["Damaged"];
    controller->gameOverGui = panels["GameOver"];
    controller->statisticPanel = panels["Statistics"];
    controller->messagesGUI = panels["Messages"];
    controller->enterCarBtn = panels["EnterCar"];
    controller->backStatsBtn = panels["BackStats"];
    // Hidden until something shows them, as in the level file.
    for (const char* name : {"Damaged", "GameOver", "Statistics", "EnterCar"}) panels[name]->setActive(false);
  });
  world.scenes().load("hunt");
  world.step(kFrame);  // the load happens at the end of this frame
}

// Goes through the roots itself so that a hidden panel is found too. Gives null for an unknown
// name, which shown() does not check, so callers must pass one of kPanels.
GameObject* HuntLevel::panel(const char* name) const {
  for (GameObject* root : world.roots())
    if (root->name() == name) return root;
  return nullptr;
}

// Rounds to the nearest whole frame: 0.3 / 0.1 comes out just under 3 in doubles, and the added
// 0.5 makes that 3 steps instead of 2.
void HuntLevel::seconds(double s) {
  for (int i = 0; i < static_cast<int>(s / kFrame + 0.5); ++i) world.step(kFrame);
}

// Without the zeroed velocity the body would carry its old speed on from the new place. An animal
// with no Rigidbody is just moved.
void HuntLevel::place(Enemy2& e, Vec3 at) const {
  e.transform().setPosition(at);
  if (auto* body = e.getComponent<Rigidbody>()) body->setVelocity(Vec3(0.f));
}

int HuntLevel::money() const { return controller->getComponent<PlayerMoney>()->GetMoney(); }

}  // namespace sv::game::test
