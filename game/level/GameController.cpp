#include "game/level/GameController.hpp"

#include <string>

#include "game/economy/PlayerMoney.hpp"
#include "game/level/FPSInputController.hpp"
#include "game/level/GUIController2.hpp"
#include "game/level/MusicPlayer.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/physics/Physics.hpp"
#include "platform/physics/RaycastHit.hpp"
#include "platform/physics/Rigidbody.hpp"
#include "platform/vehicle/CarCamera.hpp"
#include "platform/vehicle/CarController.hpp"
#include "platform/weapons/Gun.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(GameController)

void GameController::describe(Describe<GameController>& d) {
  d.field("cameraCar", &GameController::cameraCar)
      .field("playerCar", &GameController::playerCar)
      .field("playerFirstPersonPrefab", &GameController::playerFirstPersonPrefab)
      .field("carGui", &GameController::carGui)
      .field("fpsGui", &GameController::fpsGui)
      .field("missionPause", &GameController::missionPause)
      .state("playerInCar", &GameController::playerInCar)
      .state("paused", &GameController::paused)
      .state("gameOver", &GameController::gameOver)
      .state("leaderboardShow", &GameController::leaderboardShow)
      .state("playerFirstPerson", &GameController::playerFirstPerson_)
      .state("spawnPoint", &GameController::spawnPoint_)
      .state("menuSceneName", &GameController::menuSceneName)
      .state("enemies", &GameController::enemies_)
      .method("EnterExitCar", &GameController::EnterExitCar)
      .method("SetPause", &GameController::SetPause)
      .method("OnBtnStatistic", &GameController::OnBtnStatistic)
      .method("OnRestartBtn", &GameController::OnRestartBtn)
      .method("OnMenuBtn", &GameController::OnMenuBtn)
      .method("PausedTime", &GameController::PausedTime)
      .method("UnpausedTime", &GameController::UnpausedTime)
      .method("PlayerShoot", &GameController::PlayerShoot)
      .method("PlayerReward", &GameController::PlayerReward)
      .method("PlayerTakeAllCheckpoints", &GameController::PlayerTakeAllCheckpoints)
      .method("PlayerDamaged", &GameController::PlayerDamaged)
      .method("SetPlayerCar", &GameController::SetPlayerCar)
      .method("OnBtnResetCar", &GameController::OnBtnResetCar)
      .method("ChangeCamera", &GameController::ChangeCamera)
      .routine("GameOver", &GameController::GameOver);
}

namespace {

constexpr float kPausedTimeScale = 1e-9f;

void show(const Ref<GameObject>& o, bool visible) {
  if (GameObject* g = o.get()) g->setActive(visible);
}

// The car model marks its entrance by tag; the first one below the car, depth first.
Transform* entranceOf(Transform& car) {
  for (Transform* child : car.children()) {
    if (child->gameObject().compareTag("CarEntrance")) return child;
    if (Transform* deeper = entranceOf(*child)) return deeper;
  }
  return nullptr;
}

// The car's heading only (pitch and roll zero), read from where its nose points, which
// stays meaningful for a car on its side or roof where Euler angles swap round. A car
// pointing straight up or down has no heading; the look rotation then picks a stable one.
Quat heading(const Transform& car) {
  Vec3 f = car.forward();
  f.y = 0.f;
  return Quat::lookRotation(f);
}

}  // namespace

GUIController2* GameController::gui() const { return guiCtrl.get(); }

Transform* GameController::spawnPoint() const { return spawnPoint_.get(); }

void GameController::awake() {
  guiCtrl = getComponent<GUIController2>();
  money = getComponent<PlayerMoney>();
  musicPlayer = getComponent<MusicPlayer>();
  UnpausedTime();
  Transform* at = GetSpawnPoint();
  if (!at) {
    Log::error("CarEntrance not found !");
    return;
  }
  Transform* car = at->parent();
  // The car list switched off every car but the chosen one before this controller woke (its
  // hand-over found nobody awake to take it): the live entrance's car is the one to drive.
  if (GameObject* designer = playerCar.get(); car && (!designer || !designer->activeInHierarchy()))
    adoptCar(car->gameObject());
  else if (designer)
    adoptCar(*designer);
  GameObject* p = world().instantiate(playerFirstPersonPrefab, at->position(), car ? car->rotation() : Quat());
  if (!p) {
    Log::warning("GameController: playerFirstPersonPrefab not defined, the level has no player on foot");
    return;
  }
  playerFirstPerson_ = p;
  p->setActive(false);
}

Transform* GameController::GetSpawnPoint() {
  if (!spawnPoint_.get())
    if (GameObject* entrance = world().findWithTag("CarEntrance")) spawnPoint_ = &entrance->transform();
  return spawnPoint_.get();
}

void GameController::start() { startCoroutine(FirstFrame()); }

Routine GameController::FirstFrame() {
  paused = false;
  playerInCar = true;
  // The driven car's body meshes go to its deformation receiver, to dent from now on.
  if (GameObject* car = playerCar.get()) world().sendMessage(*car, "SetDamageParts");
  co_await wait::seconds(1.0);
  enemies_.clear();
  for (GameObject* enemy : world().findAllWithTag("Enemy")) enemies_.emplace_back(enemy);
  FindPlayerByAnimals(playerCar.get());
}

void GameController::update() { readKeys(); }

// The one place that reads the keyboard: Escape pauses (unless the mission's pause toggle
// has it: two toggles on one key would pause twice over), Q leaves the car, E gets in, in
// every state (paused and game over included).
void GameController::readKeys() {
  const Input& input = world().service<Input>();
  if (input.getKeyDown(Key::Escape) && !missionPause.get()) SetPause();
  if (input.getKeyUp(Key::Q)) ExitFromCar();
  if (input.getKeyUp(Key::E)) EnterToCar();
}

void GameController::EnterExitCar() {
  if (playerInCar)
    ExitFromCar();
  else
    EnterToCar();
}

void GameController::EnterToCar() {
  if (playerInCar) return;
  show(playerFirstPerson_, false);
  if (Transform* cam = cameraCar.get()) cam->gameObject().setActive(true);
  FindPlayerByAnimals(playerCar.get());
  if (MusicPlayer* music = musicPlayer.get()) music->MuteNatureSound(true);
  show(carGui, true);
  show(fpsGui, false);
  playerInCar = true;
  setDriving(true);
}

void GameController::ExitFromCar() {
  if (!playerInCar) return;
  GameObject* p = playerFirstPerson_.get();
  if (!p) {
    // A level without a car entrance has nowhere to put the player: the player stays in.
    if (!warnedNoEntrance_)
      Log::warning("GameController: the level has no CarEntrance, so the player cannot leave the car");
    warnedNoEntrance_ = true;
    return;
  }
  p->setActive(true);
  if (const Transform* at = spawnPoint_.get()) p->transform().setPosition(at->position());
  if (const GameObject* car = playerCar.get()) p->transform().setRotation(heading(car->transform()));
  if (Transform* cam = cameraCar.get()) cam->gameObject().setActive(false);
  FindPlayerByAnimals(p);
  if (MusicPlayer* music = musicPlayer.get()) music->MuteNatureSound(false);
  show(carGui, false);
  show(fpsGui, true);
  playerInCar = false;
  setDriving(false);
}

void GameController::setDriving(bool on) {
  CarController* car = carController_.get();
  if (!car) return;
  car->setControlEnabled(on);
  if (!on) car->throttleInput = 0.f;
  car->setEngineRunning(on);
}

void GameController::FindPlayerByAnimals(GameObject* player) {
  static const Name findPlayer("FindPlayer");
  const Value who = Ref<GameObject>(player);
  for (const Ref<GameObject>& entry : enemies_)
    if (GameObject* enemy = entry.get()) world().sendMessage(*enemy, findPlayer, who);
}

FPSInputController* GameController::fpsInput() const {
  GameObject* p = playerFirstPerson_.get();
  return p ? p->getComponent<FPSInputController>() : nullptr;
}

void GameController::SetPause() {
  GUIController2* gui = guiCtrl.get();
  if (gui)
    if (GameObject* stats = gui->statisticPanel.get(); stats && stats->activeSelf()) return;
  if (gameOver) return;
  paused = !paused;
  if (gui) gui->Pause(paused, playerInCar);
  HideCrosshairZoom();
  if (FPSInputController* fps = fpsInput()) fps->setEnabled(!paused);
  if (paused)
    PausedTime();
  else
    UnpausedTime();
}

void GameController::PausedTime() {
  world().setTimeScale(kPausedTimeScale);
  MusicPlayer* music = musicPlayer.get();
  if (!music) return;
  if (paused) music->PlayPauseMusic(true);
  // One source plays both: the statistics music wins when both flags are set.
  if (leaderboardShow) music->PlayLeaderboardMusic(true);
  if (!playerInCar) music->MuteNatureSound(true);
}

void GameController::UnpausedTime() {
  world().setTimeScale(1.f);
  MusicPlayer* music = musicPlayer.get();
  if (!music) return;
  music->PlayPauseMusic(false);
  if (!playerInCar) music->MuteNatureSound(false);
}

void GameController::HideCrosshairZoom() {
  if (Gun* gun = world().findObjectOfType<Gun>()) gun->active = !paused;
}

void GameController::OnBtnStatistic(bool show_) {
  leaderboardShow = show_;
  if (show_)
    PausedTime();
  else
    UnpausedTime();
  if (GUIController2* gui = guiCtrl.get()) show(gui->statisticPanel, show_);
}

void GameController::OnRestartBtn() {
  UnpausedTime();
  world().scenes().reload();
}

void GameController::OnMenuBtn() {
  UnpausedTime();
  world().scenes().load(menuSceneName);
}

void GameController::PlayerShoot() {
  static const Name shoot("Shoot");
  for (const Ref<GameObject>& entry : enemies_)
    if (GameObject* enemy = entry.get()) world().sendMessage(*enemy, shoot, 1000);
}

void GameController::PlayerReward(int _reward) {
  if (PlayerMoney* wallet = money.get())
    wallet->AddMoney(_reward, false);
  else
    Log::warning("GameController: no PlayerMoney on " + gameObject().name());
  if (GUIController2* gui = guiCtrl.get()) gui->ShowFloatingMessage("+" + std::to_string(_reward));
}

void GameController::PlayerTakeAllCheckpoints() { invoke("SetPause", 5.0); }

void GameController::PlayerDamaged() {
  if (GUIController2* gui = guiCtrl.get()) show(gui->damagedGui, true);
  if (FPSInputController* fps = fpsInput()) fps->SwitchGun();
  startCoroutine("GameOver");
}

Routine GameController::GameOver() {
  gameOver = true;
  co_await wait::seconds(2.0);
  PausedTime();
  if (GUIController2* gui = guiCtrl.get()) {
    show(gui->gameOverGui, true);
    show(gui->statisticPanel, true);
  }
  HideCrosshairZoom();
  if (FPSInputController* fps = fpsInput()) fps->setEnabled(false);
}

void GameController::SetPlayerCar(GameObject* car) {
  if (!car) return;
  adoptCar(*car);
}

// The car list chose among several cars of the level: the designer's playerCar may be one
// that was just switched off, and driving it would leave the player in a car nobody sees.
void GameController::adoptCar(GameObject& car) {
  playerCar = &car;
  carController_ = car.getComponentInChildren<CarController>(true);
  if (Transform* entrance = entranceOf(car.transform())) spawnPoint_ = entrance;
  if (GameObject* p = playerFirstPerson_.get())
    if (const Transform* at = spawnPoint_.get()) {
      p->transform().setPosition(at->position());
      p->transform().setRotation(heading(car.transform()));
    }
  if (Transform* cam = cameraCar.get())
    if (CarCamera* follow = cam->gameObject().getComponent<CarCamera>()) follow->setTarget(&car.transform());
}

void GameController::OnBtnResetCar() {
  GameObject* car = playerCar.get();
  if (!car) return;
  Transform& t = car->transform();
  // Stand it on the ground below where it lies, half a metre up, so that the wheels settle.
  Vec3 at = t.position();
  RaycastHit hit;
  QueryFilter filter;
  filter.ignore = &t;
  if (world().service<Physics>().raycast(at + Vec3(0.f, 10.f, 0.f), Vec3(0.f, -1.f, 0.f), 50.f, hit, filter))
    at.y = hit.point.y;
  t.setPosition(at + Vec3(0.f, 0.5f, 0.f));
  t.setRotation(heading(t));
  if (Rigidbody* body = car->getComponent<Rigidbody>()) {
    body->setVelocity(Vec3(0.f));
    body->setAngularVelocity(Vec3(0.f));
  }
  // Undo the dents, then hand the meshes over again for the next impacts.
  world().sendMessage(*car, "SetNoDamageParts");
  world().sendMessage(*car, "SetDamageParts");
}

}  // namespace sv::game
