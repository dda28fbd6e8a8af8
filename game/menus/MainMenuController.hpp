#pragma once
// The main menu's operations, bound to its buttons: start the game or the garage (with the
// loading label, every button hidden, the scene loading in the background), rate the game,
// the group and other-game links, and the exit confirmation. The store identifier and the
// addresses default to the build's settings.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Object.hpp"

namespace sv {
struct SceneLoadOperation;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class MainMenuController : public Behaviour {
  SV_COMPONENT(MainMenuController, Behaviour)

 public:
  MainMenuController();

  // Designer fields.
  std::string playLevelName;
  std::string garageLevelName;
  std::string bundleIdentifier;
  std::string socialGroupLink;
  std::string socialGroupLink2;
  Ref<GameObject> loadingLbl;
  Ref<GameObject> exitPanel;
  std::string game1Link;
  std::string game2Link;

  void OnStartBtn();
  void LoadGameLevel();
  void OnGarageBtn();
  void LoadingLbl();
  void OnExitBtn();
  void OnBtnExitOk();
  // The exit panel's "stay": closes it.
  void OnBtnExitCancel();
  void OnBtnRate();
  void OnBtnGame1();
  void OnBtnGame2();
  void OnBtnJoin();
  void OnBtnJoin2();
  void OnBtnExitTryOurGames() {}
  void OnMoreGamesBtn() {}
  void OnBtnLeaderBoard() {}

  static void describe(Describe<MainMenuController>& d);

 private:
  // Starts the background load; a load that cannot happen gives the menu back.
  void startLoad(const std::string& name, bool withLabel);
  void restoreButtons();
  Routine WatchLoad();

  std::vector<Ref<GameObject>> hidden_;
  std::shared_ptr<SceneLoadOperation> load_;  // the load the menu waits for
};

}  // namespace sv::game
