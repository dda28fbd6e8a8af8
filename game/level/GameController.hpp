#pragma once
// The driving levels' controller, on the object tagged "MAIN" beside GUIController2,
// PlayerMoney and MusicPlayer. The player starts in the designer-placed car (or the one the
// level's car list hands over) and may get out and walk with the rifle and get back in; the
// controller owns the pause (time scale 1e-9, pause music), the statistics panel, the game
// over, restart and the way back to the menu, and pays the prizes that missions report.
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"
#include "platform/core/Template.hpp"

namespace sv {
class CarController;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class FPSInputController;
class GUIController2;
class MusicPlayer;
class PlayerMoney;

class GameController : public Behaviour {
  SV_COMPONENT(GameController, Behaviour)

 public:
  // Designer fields.
  Ref<Transform> cameraCar;  // shown while driving, hidden while walking
  Ref<GameObject> playerCar;
  TemplateRef playerFirstPersonPrefab;  // carries FPSInputController and the gun
  Ref<GameObject> carGui;               // driving controls
  Ref<GameObject> fpsGui;               // on-foot controls
  // A mission level pauses through its mission GUI: the object with that level's pause
  // toggle, which reads Escape itself. Empty in the other levels, where Escape is ours.
  Ref<GameObject> missionPause;

  // State: any component may read these, only the controller writes them.
  bool playerInCar = false;  // true from the first frame
  bool paused = false;
  bool gameOver = false;  // the game-over sequence has begun: pause requests are ignored
  bool leaderboardShow = false;

  // Walking: get in; driving: get out.
  void EnterExitCar();
  // Toggles the pause; ignored while the statistics panel is up and once the game is over.
  void SetPause();
  void OnBtnStatistic(bool show);
  // Normal time, then the current scene again / the menu scene.
  void OnRestartBtn();
  void OnMenuBtn();
  void PausedTime();
  void UnpausedTime();
  // Every collected enemy hears "Shoot" with 1000.
  void PlayerShoot();
  // Pays into the wallet (saved at once) and floats "+" and the amount.
  void PlayerReward(int _reward);
  // The pause menu comes up 5 s of scaled time later (or goes, if it is up by then).
  void PlayerTakeAllCheckpoints();
  void PlayerDamaged();
  // The car list hands over the car the player chose: it becomes the car that drives.
  void SetPlayerCar(GameObject* car);
  // Puts an overturned car back on its wheels where it stands, at rest, undented.
  void OnBtnResetCar();
  void ChangeCamera() {}

  const Ref<GameObject>& playerFirstPerson() const { return playerFirstPerson_; }
  Transform* spawnPoint() const;
  const std::vector<Ref<GameObject>>& enemies() const { return enemies_; }
  GUIController2* gui() const;

  void awake() override;
  void start() override;
  void update() override;

  static void describe(Describe<GameController>& d);

 private:
  Routine FirstFrame();
  Routine GameOver();
  void readKeys();
  void EnterToCar();
  void ExitFromCar();
  Transform* GetSpawnPoint();
  void HideCrosshairZoom();
  void FindPlayerByAnimals(GameObject* player);
  void setDriving(bool on);
  void adoptCar(GameObject& car);
  FPSInputController* fpsInput() const;

  Ref<PlayerMoney> money;
  Ref<MusicPlayer> musicPlayer;
  Ref<GUIController2> guiCtrl;
  Ref<GameObject> playerFirstPerson_;
  Ref<Transform> spawnPoint_;
  std::string menuSceneName = "menu";
  std::vector<Ref<GameObject>> enemies_;
  Ref<CarController> carController_;
  bool warnedNoEntrance_ = false;
};

}  // namespace sv::game
