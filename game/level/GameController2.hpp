#pragma once
// The hunting level's controller, one per level and reachable as GameController2::Instance.
// It creates the car chosen in the garage and the player on foot (hidden: the player starts
// in the car), switches between driving and walking, passes every rifle bullet on to the
// animals as "Shoot", pays the rewards the animals report and turns the first attack on the
// player into the game over.
#include <string>
#include <vector>

#include "game/animals/HuntContext.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"
#include "platform/core/Transform.hpp"
#include "platform/vehicle/fwd.hpp"

namespace sv::game {

class GameController2 : public Behaviour, public HuntContext {
  SV_COMPONENT(GameController2, Behaviour)

 public:
  // The live controller of the running level; empty once its level has been unloaded.
  static Ref<GameController2> Instance;

  // Designer fields.
  TemplateRef playerFirstPersonPrefab;  // carries FPSInputController and, below it, the gun
  std::vector<TemplateRef> playerCarPrefab;  // indexed by the car number the garage stores
  TemplateRef floatingMessages;
  Ref<GameObject> playerCarCamera;  // carries the car camera
  Ref<Transform> carSpawnPoint;
  Ref<SpawnPoints> animalSpawnPoints;
  Ref<Stats> stats;
  Ref<GameObject> playerCarGui;
  Ref<GameObject> playerFpsGui;
  Ref<GameObject> damagedGui;
  Ref<GameObject> gameOverGui;
  Ref<GameObject> statisticPanel;
  Ref<GameObject> messagesGUI;
  Ref<GameObject> enterCarBtn;
  Ref<GameObject> backStatsBtn;
  // Filled on creation.
  Ref<GameObject> playerFirstPerson;
  Ref<GameObject> playerCar;
  // The player is driving: false at creation, true from the first frame.
  bool playerInCar = false;

  // E key or on-screen control: the player drives (from anywhere: there is no distance test).
  void EnterCar();
  // Q key or on-screen control: the player walks from the car's entrance.
  void ExitCar();
  // The rifle calls this once per bullet: every listed animal hears "Shoot".
  void PlayerShoot();
  // An animal struck the player: the damage overlay each time; the first starts the game over.
  void PlayerDamaged() override;
  // Pays an animal's reward into the wallet and shows "+" and the amount.
  void PlayerReward(int _reward) override;
  // Switches the on-foot input off (true) or on.
  void HideFpsControls(bool hide);

  bool isPlayerDamaged() const { return playerDamaged; }
  Transform* exitPoint() const { return exitPoint_.get(); }

  // What the animals read of the level.
  GameObject* playerOnFoot() const override;
  GameObject* playerCarObject() const override;
  bool isPlayerInCar() const override { return playerInCar; }
  SpawnPoints* population() const override;
  Stats* killStats() const override;

  void awake() override;
  void start() override;
  void update() override;

  static void describe(Describe<GameController2>& d);

 private:
  void ShowFloatingMessage(const std::string& _message);
  void HideCrosshairZoom();
  Routine GameOver();
  CarController* carController() const;

  Ref<Transform> exitPoint_;
  Ref<CarController> carController_;
  bool playerDamaged = false;
  float delay = 2.1f;  // seconds of scaled time between the first attack and the game over
  bool duplicate_ = false;  // a second controller of the same level: it does nothing
};

}  // namespace sv::game
