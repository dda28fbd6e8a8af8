/*
 * Plays a course's feedback. start() finds the two texts and the gate total once; each
 * GotCheckPoint call then plays the sound, raises the count, rewrites both texts and starts their
 * fade. The texts are held as Refs and tested before every use, so a missing one costs only its
 * own display, not the counting.
 */
#include "game/missions/soundPlayer.hpp"

#include "platform/animation/Animator.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/TextMesh.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(soundPlayer)

void soundPlayer::describe(Describe<soundPlayer>& d) {
  d.state("count", &soundPlayer::count)
      .state("award", &soundPlayer::award)
      .state("cpAmount", &soundPlayer::cpAmount)
      .state("cpPickedUp", &soundPlayer::cpPickedUp)
      .method("GotCheckPoint", &soundPlayer::GotCheckPoint)
      .method("IsVisible", &soundPlayer::IsVisible)
      .method("ShowGUI", &soundPlayer::ShowGUI)
      .method("HideGUI", &soundPlayer::HideGUI);
}

const std::array<const char*, 11>& soundPlayer::praise() {
  static const std::array<const char*, 11> awards{"Awesome", "Amazing", "Bang-up",     "Great", "Groovy",  "Not Bad",
                                                  "Good",    "Hot",     "Good Enough", "Super", "You Rock"};
  return awards;
}

namespace {
// Looks at direct children only. The first child with the name decides, even if it has no
// TextMesh; later children of the same name are not tried.
TextMesh* textUnder(const GameObject& main, const char* name) {
  for (Transform* child : main.transform().children())
    if (child->gameObject().name() == name) return child->gameObject().getComponent<TextMesh>();
  return nullptr;
}
void fade(TextMesh* text) {
  if (!text) return;
  if (Animator* a = text->gameObject().getComponent<Animator>()) a->play("fadeOut");
}
}  // namespace

void soundPlayer::start() {
  if (GameObject* main = world().find("MAIN")) {
    count = textUnder(*main, "chepointCounter");
    award = textUnder(*main, "Award");
  } else {
    Log::warning("soundPlayer: no object named MAIN, the course shows no count");
  }
  // Taken once: gates added or removed later do not change the total, which stays 0 when there is
  // no CheckPoints object.
  if (GameObject* gates = world().find("CheckPoints")) cpAmount = static_cast<int>(gates->transform().childCount());
  if (TextMesh* t = count.get()) t->text.clear();
  if (TextMesh* t = award.get()) t->text.clear();
}

void soundPlayer::GotCheckPoint(const std::string&) {
  if (AudioSource* sound = getComponent<AudioSource>()) sound->play();
  const auto& words = praise();
  // Relies on range leaving out its upper bound: the 11 words need an index from 0 to 10.
  if (TextMesh* t = award.get())
    t->text = words[static_cast<std::size_t>(random().range(0, static_cast<int>(words.size())))];
  // Raised before the text is built, so the first of 12 gates reads "1 of 12".
  ++cpPickedUp;
  if (TextMesh* t = count.get()) t->text = std::to_string(cpPickedUp) + " of " + std::to_string(cpAmount);
  fade(award.get());
  fade(count.get());
}

void soundPlayer::IsVisible(bool visible) {
  if (TextMesh* t = count.get()) t->gameObject().setActive(visible);
  if (TextMesh* t = award.get()) t->gameObject().setActive(visible);
}

}  // namespace sv::game
