/*
 * Tells a session as timed lines by comparing the world after each frame with the values kept from
 * the frame before. tell() sets the stream and hooks into the log; until then nothing is printed.
 * After a scene load, one endFrame() call waits, the next has watchScene() store starting values,
 * and later ones report differences. finish() sums up from the stored values, so it belongs after
 * the last frame.
 */
#include "app/PlayNarrator.hpp"

#include <fmt/format.h>

#include "game/animals/Animal.hpp"
#include "game/animals/Enemy2.hpp"
#include "game/animals/Stats.hpp"
#include "game/economy/PlayerMoney.hpp"
#include "game/level/GameController2.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv {

namespace {

std::string kindName(game::Animal animal) {
  const auto& names = EnumNames<game::Animal>::names;
  // A value outside the name table, even a negative one, which becomes a huge index, is called
  // "animal".
  auto i = static_cast<std::size_t>(animal);
  return i < names.size() ? std::string(names[i]) : "animal";
}

}  // namespace

PlayNarrator::~PlayNarrator() {
  // The sink holds a pointer to this object, so it must not outlive it.
  if (sink_ >= 0) Log::removeSink(sink_);
}

void PlayNarrator::tell(std::ostream& out) {
  out_ = &out;
  // A second call changes the stream but adds no second sink, which would print log lines twice.
  if (sink_ < 0)
    sink_ = Log::addSink([this](const LogLine& line) {
      if (line.tag.empty() || line.level == LogLevel::Error) say(line.format());
    });
}

void PlayNarrator::say(const std::string& text) {
  if (!out_) return;
  // Real (unscaled) time: the clock a player watches, which goes on after the game over.
  const double t = world_.time().unscaledTime;
  const int minutes = static_cast<int>(t / 60.0);
  *out_ << fmt::format("{:2}:{:04.1f}  {}\n", minutes, t - 60.0 * minutes, text);
}

// What a scene has to tell about is found once it has been built and has had its first
// frame (which puts the player in the car, say): the values seen then are the starting
// point, not news.
void PlayNarrator::watchScene() {
  watching_ = true;
  settling_ = false;
  animals_.clear();
  for (game::Enemy2* e : world_.findObjectsOfType<game::Enemy2>(true))
    animals_.push_back({e, kindName(e->animal), e->hp, e->collected()});
  controller_ = game::GameController2::Instance;
  money_ = world_.findObjectOfType<game::PlayerMoney>(true);
  stats_ = world_.findObjectOfType<game::Stats>(true);
  inCar_ = controller_ && controller_->playerInCar;
  struck_ = controller_ && controller_->isPlayerDamaged();
  coins_ = money_ ? money_->GetMoney() : 0;
  score_ = stats_ ? stats_->score : 0;
  frozen_ = world_.time().timeScale == 0.f;
  std::string opening = fmt::format("the \"{}\" scene", world_.scenes().current());
  if (!animals_.empty()) opening += fmt::format(": {} animals about", animals_.size());
  if (controller_) opening += inCar_ ? ", you sit in the car" : ", you are on foot";
  if (money_) opening += fmt::format(", {} coins in the wallet", coins_);
  say(opening);
}

void PlayNarrator::endFrame(World& world) {
  if (world.scenes().loadCount() != loads_) {
    loads_ = world.scenes().loadCount();
    watching_ = false;
    settling_ = true;
    return;
  }
  if (settling_) watchScene();
  if (!watching_) return;

  if (controller_) {
    if (controller_->playerInCar != inCar_) {
      inCar_ = controller_->playerInCar;
      say(inCar_ ? "you got into the car" : "you left the car");
    }
  }
  for (Animal& a : animals_) {
    game::Enemy2* e = a.enemy.get();
    if (!e) continue;
    // From 3 hit points to 1 is a hit, 1 to 0 a kill, 0 to 3 a return. Two hits within one frame
    // make one line, and a dead animal losing more points is not counted again.
    if (e->hp < a.hp && a.hp > 0) {
      if (e->hp > 0) {
        say(fmt::format("you hit a {} ({} hit points left)", a.kind, e->hp));
      } else {
        ++kills_;
        say(fmt::format("you shot a {} dead", a.kind));
      }
    } else if (e->hp > 0 && a.hp <= 0) {
      say(fmt::format("a {} came back to the savanna", a.kind));
    }
    if (e->collected() && !a.collected) say(fmt::format("you collected the {}", a.kind));
    a.hp = e->hp;
    a.collected = e->collected();
  }
  if (game::PlayerMoney* m = money_.get(); m && m->GetMoney() != coins_) {
    const int before = coins_;
    coins_ = m->GetMoney();
    // Going from 500 to 2500 prints "+2000 coins (2500 in the wallet)"; subtracting in 64 bits
    // cannot overflow.
    say(fmt::format("{:+} coins ({} in the wallet)", static_cast<long long>(coins_) - before, coins_));
  }
  if (game::Stats* s = stats_.get(); s && s->score != score_) {
    score_ = s->score;
    say(fmt::format("score {}", score_));
  }
  // Told once per scene, since watchScene() resets struck_. It precedes the freeze test, so a
  // strike that stops time in the same frame reads as "game over".
  if (controller_ && controller_->isPlayerDamaged() && !struck_) {
    struck_ = true;
    say("a lion struck you");
  }
  const bool frozen = world.time().timeScale == 0.f;
  if (frozen && !frozen_) say(struck_ ? "game over" : "the game stands still");
  frozen_ = frozen;
}

void PlayNarrator::finish() {
  std::string line = fmt::format("played {:.1f} s", world_.time().unscaledTime);
  if (!animals_.empty()) line += fmt::format(": {} kill{}", kills_, kills_ == 1 ? "" : "s");
  if (money_) line += fmt::format(", {} coins in the wallet", coins_);
  if (stats_) line += fmt::format(", score {}", score_);
  if (out_) *out_ << line << "\n";
}

}  // namespace sv
