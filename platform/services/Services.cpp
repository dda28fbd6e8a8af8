/*
 * Switches the outside-facing services between headless and desktop use and pumps them once a
 * frame. Results come in at the start of a frame through beginFrame, while opener processes that
 * ended are collected at its end.
 */
#include "platform/services/Services.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"

namespace sv {

Services::Services(World& world) : world_(world), clock_(&world.time()), web_(world.time()), ads_(world.time()) {}

void Services::setMode(ServiceMode mode) {
  mode_ = mode;
  // Anything but Desktop takes the headless branch.
  bool desktop = mode == ServiceMode::Desktop;
  web_.setMode(desktop ? WebMode::Network : WebMode::Scripted);
  urls_.setMode(desktop ? UrlOpenMode::Desktop : UrlOpenMode::Record);
  if (desktop) {
    analytics_.useFile(Analytics::defaultPath());
    games_.useFile(GamesService::defaultPath());
  } else {
    analytics_.useMemory();
    games_.useMemory();
  }
}

void Services::quit() {
  Log::write(LogLevel::Info, "services", "quit");
  world_.quit();
}

void Services::beginFrame(World&) {
  web_.deliver();
  games_.deliver();
  ads_.deliver();
  store_.deliver();
}

void Services::endFrame(World&) { urls_.reap(); }

}  // namespace sv
