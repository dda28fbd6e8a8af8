#pragma once
// Operations the scenes' controls invoke: a delayed scene load, the time scale, links,
// analytics, quitting and the games-service screens. No fields.
#include <string>

#include "platform/core/Component.hpp"

namespace sv {
template <class T>
class Describe;
}

namespace sv::game {

class Utils : public Behaviour {
  SV_COMPONENT(Utils, Behaviour)

 public:
  // Time scale 1, then the scene loads 2.1 s (scaled) later: it works from a frozen game
  // over. An unknown name changes nothing but the log.
  void LoadScene(std::string name);
  void TimeScale(float scale);
  // http(s) only; anything else is refused with a log line.
  void OpenUrl(std::string url);
  void Analytics(std::string name);
  void Quit();
  void SetStatus(std::string) {}
  void SignOut();
  // The advertising slot: no advert yet.
  void ShowAds() {}
  void OpenAchiv();
  void OpenLeadBoard();

  static void describe(Describe<Utils>& d);

 private:
  Routine LoadSceneLater(std::string name);
};

}  // namespace sv::game
