#pragma once
// A behaviour that writes every callback it gets into a shared journal, "name.hook", so a
// test can compare the order of a whole frame with one expected list.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Register.hpp"

namespace sv::test {

class Probe : public Behaviour {
  SV_COMPONENT(Probe, Behaviour)

 public:
  static std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
  }
  std::string label = "probe";
  int updates = 0, fixedUpdates = 0;
  std::string lastArg;

  void awake() override { note("awake"); }
  void onEnable() override { note("enable"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }
  void start() override { note("start"); }
  void fixedUpdate() override {
    ++fixedUpdates;
    note("fixed");
  }
  void update() override {
    ++updates;
    note("update");
  }
  void lateUpdate() override { note("late"); }
  void onGui() override { note("gui"); }

  void Ping() { note("Ping"); }
  void Say(std::string text) {
    lastArg = text;
    note("Say " + text);
  }
  Routine Count(int n) {
    for (int i = 0; i < n; ++i) {
      note("Count " + std::to_string(i));
      co_await wait::nextFrame();
    }
  }
  // Waits holding a share of `held` in the routine's parameter; the condition only looks.
  Routine Hold(std::shared_ptr<int> held) {
    const int* value = held.get();
    co_await wait::until([value] { return *value < 0; });
    note("Hold ends");
  }
  Routine Wait(float seconds) {
    note("Wait begins");
    co_await wait::seconds(seconds);
    note("Wait ends");
  }

  static void describe(Describe<Probe>& d) {
    d.field("label", &Probe::label).method("Ping", &Probe::Ping).method("Say", &Probe::Say).routine("Count", &Probe::Count)
        .routine("Wait", &Probe::Wait);
  }

 private:
  void note(const std::string& what) { journal().push_back(label + "." + what); }
};

// A behaviour with no hooks of its own: it must sit on no update list.
class Quiet : public Behaviour {
  SV_COMPONENT(Quiet, Behaviour)
 public:
  int pings = 0;
  void Ping() { ++pings; }
  static void describe(Describe<Quiet>& d) { d.method("Ping", &Quiet::Ping); }
};

}  // namespace sv::test
