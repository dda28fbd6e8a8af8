#pragma once
// The kill statistics of the current hunt: per kind of animal the kills and the points they
// brought, and the total score, shown in the statistics table and the on-screen score line
// and offered to the games service's leaderboard after every kill. Nothing is stored: a
// loaded level starts from the designer's values.
#include <string>
#include <vector>

#include "game/animals/Animal.hpp"
#include "platform/core/Component.hpp"
#include "platform/core/Fields.hpp"
#include "platform/core/Object.hpp"

namespace sv {
class Text;
template <class T>
class Describe;
}  // namespace sv

namespace sv::game {

class Stats : public Behaviour {
  SV_COMPONENT(Stats, Behaviour)

 public:
  // One row of the table; every field is the designer's.
  struct AnimalClass {
    Animal animalType = Animal::rabbit;
    int animalScore = 0;  // points for one kill of this kind
    int animalKillCount = 0;
    Ref<Text> animalKillCountTxt;
    int animalScoreSum = 0;
    Ref<Text> animalScoreSumTxt;
  };

  int score = 0;
  Ref<Text> scoreTableTxt;   // total score cell of the table
  Ref<Text> scoreScreenTxt;  // on-screen score line
  std::vector<AnimalClass> animalEntity;

  // Counts a collected animal in the first row of its kind (a kind without a row counts
  // nowhere), offers a total of at least 1 to the leaderboard and rewrites the score line.
  // Counts and sums saturate at the int limits instead of wrapping.
  void Kill(Animal _animalType);

  static void describe(Describe<Stats>& d);

 private:
  std::string prefix = "Score ";
};

}  // namespace sv::game

// A row in scene files: {"animalType": "lion", "animalScore": 50, "animalKillCountTxt":
// "Stats/LionKills", ...}; fields left out keep their defaults.
template <>
struct sv::FieldTraits<sv::game::Stats::AnimalClass> {
  static constexpr const char* kind = "statistics row";
  static void read(const sv::game::Stats::AnimalClass& row, Json& out);
  static bool write(sv::game::Stats::AnimalClass& row, const Json& in, FieldContext& ctx, std::string& why);
};
