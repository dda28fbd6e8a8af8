#pragma once
// The small cast of the engine demo scene: something that turns every frame, a beacon that
// counts in a routine and sends a message, and a greeter that answers it. They show the
// frame loop, routines, delayed calls and messages by name working in a headless run.
#include <string>

#include "platform/core/Component.hpp"

namespace sv::demo {

class Spinner : public Behaviour {
  SV_COMPONENT(Spinner, Behaviour)
 public:
  float degreesPerSecond = 90.f;
  void update() override;
  static void describe(Describe<Spinner>& d);
};

class Beacon : public Behaviour {
  SV_COMPONENT(Beacon, Behaviour)
 public:
  int flashes = 3;
  float interval = 1.f;
  Ref<GameObject> listener;
  int flashed = 0;
  void start() override;
  void Announce();
  Routine Flash(int count);
  static void describe(Describe<Beacon>& d);
};

class Greeter : public Behaviour {
  SV_COMPONENT(Greeter, Behaviour)
 public:
  std::string greeting = "Hello";
  int greeted = 0;
  void Greet(std::string who);
  static void describe(Describe<Greeter>& d);
};

}  // namespace sv::demo
