/*
 * Defines three components that work together through names given as text. The strings in each
 * describe() are what startCoroutine(), invoke() and sendMessage() look up, so a method renamed
 * there must be renamed in the calls too. Beacon starts the chain and Greeter ends it; Spinner
 * runs on its own.
 */
#include "app/demo/DemoComponents.hpp"

#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/GUIText.hpp"
#include "platform/ui/TextMesh.hpp"

namespace sv::demo {

SV_REGISTER_COMPONENT(Spinner)
SV_REGISTER_COMPONENT(Beacon)
SV_REGISTER_COMPONENT(Greeter)

void Spinner::describe(Describe<Spinner>& d) { d.field("degreesPerSecond", &Spinner::degreesPerSecond); }

// Scaled by the frame time, so the speed does not depend on the frame rate: 90 degrees per second
// at 1/60 s is 1.5 degrees a frame.
void Spinner::update() { transform().rotate({0.f, degreesPerSecond * time().deltaTime, 0.f}); }

void Beacon::describe(Describe<Beacon>& d) {
  d.field("flashes", &Beacon::flashes)
      .field("interval", &Beacon::interval)
      .field("listener", &Beacon::listener)
      .state("flashed", &Beacon::flashed)
      .method("Announce", &Beacon::Announce)
      .routine("Flash", &Beacon::Flash);
}

void Beacon::start() {
  // With the defaults, the announcement comes at 0.5 s, the flashes at about 1, 2 and 3 s, and the
  // greeting right after the last.
  startCoroutine("Flash", flashes);
  invoke("Announce", interval * 0.5);
}

void Beacon::Announce() { Log::info("The beacon is lit"); }

Routine Beacon::Flash(int count) {
  for (int i = 1; i <= count; ++i) {
    co_await wait::seconds(interval);
    ++flashed;
    Log::info("Flash " + std::to_string(i));
    // In a window the flashes show on the beacon's own label, when it has one.
    if (TextMesh* label = getComponent<TextMesh>()) label->text = "Flash " + std::to_string(i);
  }
  if (GameObject* who = listener.get()) world().sendMessage(*who, "Greet", std::string("beacon"));
}

void Greeter::describe(Describe<Greeter>& d) {
  d.field("greeting", &Greeter::greeting).state("greeted", &Greeter::greeted).method("Greet", &Greeter::Greet);
}

void Greeter::Greet(std::string who) {
  ++greeted;
  Log::info(greeting + ", " + who + "!");
  if (GUIText* line = getComponent<GUIText>()) line->text = greeting + ", " + who + "!";
}

}  // namespace sv::demo
