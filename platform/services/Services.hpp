#pragma once
// The services the game reaches outside its scenes, one per world:
//   world.service<Services>().clock().now()
// A world starts headless: the clock follows the system, web requests are scripted (they
// fail with "no network" unless told otherwise), opened addresses and analytics events are
// only recorded, and the games service is local. The desktop game calls
// setMode(ServiceMode::Desktop) once, which makes real requests, starts the system's opener
// for addresses and appends analytics to the user's state folder.
#include <string_view>

#include "platform/core/System.hpp"
#include "platform/services/Analytics.hpp"
#include "platform/services/Clock.hpp"
#include "platform/services/CoinStore.hpp"
#include "platform/services/GamesService.hpp"
#include "platform/services/RewardedAds.hpp"
#include "platform/services/UrlOpener.hpp"
#include "platform/services/WebRequest.hpp"

namespace sv {

enum class ServiceMode { Headless, Desktop };

class Services : public System {
 public:
  explicit Services(World& world);

  // Also resets analytics to its mode's sink (memory, or the default file).
  void setMode(ServiceMode mode);
  ServiceMode mode() const { return mode_; }

  Clock& clock() { return clock_; }
  WebRequests& web() { return web_; }
  GamesService& games() { return games_; }
  Analytics& analytics() { return analytics_; }
  UrlOpener& urls() { return urls_; }
  // Local stand-ins: rewarded adverts (a placeholder with a countdown) and the coin-pack
  // store (grants without payment), alike in every mode.
  RewardedAds& ads() { return ads_; }
  CoinStore& store() { return store_; }

  // Opens an http:// or https:// address in the browser; false when refused.
  bool openUrl(std::string_view url) { return urls_.open(url); }
  // Sends a custom event, stamped with the clock's time.
  void analyticsEvent(std::string_view name) { analytics_.event(clock_.now(), name); }
  // Asks the world to end the game after this frame.
  void quit();

  // Completions of web requests, sign-ins, score loads, adverts and store grants land
  // here, before the frame's first-frame calls and routines see them.
  void beginFrame(World&) override;
  void endFrame(World&) override;

 private:
  World& world_;
  ServiceMode mode_ = ServiceMode::Headless;
  Clock clock_;
  WebRequests web_;
  GamesService games_;
  Analytics analytics_;
  UrlOpener urls_;
  RewardedAds ads_;
  CoinStore store_;
};

}  // namespace sv
