#pragma once
// What a headless `savanna play` prints: the session told in the game's own terms (left the
// car, hit a zebra, collected it, +2000 coins, a lion struck), one line per event, instead
// of the script runner's test log, which stays `savanna sim`'s.
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Object.hpp"
#include "platform/core/System.hpp"

namespace sv::game {
class Enemy2;
class GameController2;
class PlayerMoney;
class Stats;
}  // namespace sv::game

namespace sv {

class PlayNarrator final : public System {
 public:
  explicit PlayNarrator(World& world) : world_(world) {}
  ~PlayNarrator() override;
  PlayNarrator(const PlayNarrator&) = delete;
  PlayNarrator& operator=(const PlayNarrator&) = delete;
  // Starts telling on out; nothing is printed before. The game's own log lines ("The beacon
  // is lit") are part of the story, and so are the engine's errors; its other diagnostics
  // are not.
  void tell(std::ostream& out);
  // The closing line: how long, kills, coins and score.
  void finish();

  void endFrame(World& world) override;
  void sceneUnloading(World&) override { watching_ = settling_ = false; }

 private:
  struct Animal {
    Ref<game::Enemy2> enemy;
    std::string kind;
    int hp = 0;
    bool collected = false;
  };
  void watchScene();
  void say(const std::string& text);

  World& world_;
  std::ostream* out_ = nullptr;
  int sink_ = -1;
  bool watching_ = false;
  bool settling_ = false;  // a scene was built; its first frame is still to come
  int loads_ = 0;
  std::vector<Animal> animals_;
  Ref<game::GameController2> controller_;
  Ref<game::PlayerMoney> money_;
  Ref<game::Stats> stats_;
  bool inCar_ = false, struck_ = false, frozen_ = false;
  int coins_ = 0, score_ = 0, kills_ = 0;
};

}  // namespace sv
