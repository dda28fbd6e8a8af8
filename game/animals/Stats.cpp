/*
 * Keeps the hunt's kill table and total score, and converts table rows to and from JSON. Kill
 * updates the matching row, then the total, writing each new number to its text cell, and finally
 * reports the total and refreshes the score line. The FieldTraits functions at the end serve scene
 * data: read exports a row, and write parses one with error messages that name the faulty key.
 */
#include "game/animals/Stats.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/social/GPGSIds.hpp"
#include "game/social/SocialInstance.hpp"
#include "platform/core/Register.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(Stats)

namespace {

// Designer points may be large or negative; a wrapped total would be undefined behaviour.
int saturatingAdd(int a, int b) {
  // The sum is formed in 64 bits and then clamped: 2147483647 + 1 stays 2147483647.
  const std::int64_t sum = std::int64_t{a} + b;
  return static_cast<int>(
      std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Cells are optional; an empty reference skips the display while the count itself still changes.
void show(const Ref<Text>& cell, const std::string& value) {
  if (Text* t = cell.get()) t->text = value;
}

}  // namespace

void Stats::describe(Describe<Stats>& d) {
  d.field("score", &Stats::score)
      .field("scoreTableTxt", &Stats::scoreTableTxt)
      .field("scoreScreenTxt", &Stats::scoreScreenTxt)
      .field("animalEntity", &Stats::animalEntity);
}

void Stats::Kill(Animal _animalType) {
  auto row = std::find_if(animalEntity.begin(), animalEntity.end(),
                          [_animalType](const AnimalClass& r) { return r.animalType == _animalType; });
  if (row != animalEntity.end()) {
    row->animalKillCount = saturatingAdd(row->animalKillCount, 1);
    show(row->animalKillCountTxt, std::to_string(row->animalKillCount));
    // The sum grows by the row's current points and is not recomputed from the count, so designer
    // starting values carry on: a sum of 100 with 50 points becomes 150.
    row->animalScoreSum = saturatingAdd(row->animalScoreSum, row->animalScore);
    show(row->animalScoreSumTxt, std::to_string(row->animalScoreSum));
    score = saturatingAdd(score, row->animalScore);
    show(scoreTableTxt, std::to_string(score));
  }
  // This runs for a kind without a row too, and then reports the unchanged total.
  if (SocialInstance* social = SocialInstance::Instance.get(); social && score >= 1)
    social->ReportScore(std::string(GPGSIds::leaderboard_best_hunters), std::int64_t{score});
  show(scoreScreenTxt, prefix + std::to_string(score));
}

}  // namespace sv::game

namespace sv {

using game::Stats;

void FieldTraits<Stats::AnimalClass>::read(const Stats::AnimalClass& row, Json& out) {
  out = Json::object();
  FieldTraits<game::Animal>::read(row.animalType, out["animalType"]);
  out["animalScore"] = row.animalScore;
  out["animalKillCount"] = row.animalKillCount;
  FieldTraits<Ref<Text>>::read(row.animalKillCountTxt, out["animalKillCountTxt"]);
  out["animalScoreSum"] = row.animalScoreSum;
  FieldTraits<Ref<Text>>::read(row.animalScoreSumTxt, out["animalScoreSumTxt"]);
}

// Parses into a fresh row and assigns it only at the end, so a failure leaves the caller's row
// untouched. Keys left out therefore get the defaults of AnimalClass, not the values the row held
// before.
bool FieldTraits<Stats::AnimalClass>::write(Stats::AnimalClass& row, const Json& in, FieldContext& ctx,
                                              std::string& why) {
  // The comma expression sets the reason and then returns false. The reason is a bare phrase here,
  // because reasonIsSentence is not set.
  if (!in.is_object()) return why = "a statistics row (an object)", false;
  Stats::AnimalClass out;
  for (auto it = in.begin(); it != in.end(); ++it) {
    const std::string& key = it.key();
    bool ok = false;
    if (key == "animalType")
      ok = FieldTraits<game::Animal>::write(out.animalType, *it, ctx, why);
    else if (key == "animalScore")
      ok = FieldTraits<int>::write(out.animalScore, *it, ctx, why);
    else if (key == "animalKillCount")
      ok = FieldTraits<int>::write(out.animalKillCount, *it, ctx, why);
    else if (key == "animalKillCountTxt")
      ok = FieldTraits<Ref<Text>>::write(out.animalKillCountTxt, *it, ctx, why);
    else if (key == "animalScoreSum")
      ok = FieldTraits<int>::write(out.animalScoreSum, *it, ctx, why);
    else if (key == "animalScoreSumTxt")
      ok = FieldTraits<Ref<Text>>::write(out.animalScoreSumTxt, *it, ctx, why);
    else {
      // An unknown key rejects the whole row, so a misspelt field is reported and not silently
      // dropped.
      ctx.reasonIsSentence = true;
      return why = "a statistics row has no field \"" + key +
                   "\" (it has animalType, animalScore, animalKillCount, animalKillCountTxt, animalScoreSum, "
                   "animalScoreSumTxt)",
             false;
    }
    if (!ok) {
      // Said as a whole sentence, so the loader does not quote the whole row after it.
      if (!ctx.reasonIsSentence) why = "expected " + why + ", got " + it->dump();
      ctx.reasonIsSentence = true;
      // The key goes in front of either form of reason. A phrase P for a bad animalScore of "x"
      // reads: "animalScore": expected P, got "x".
      why = "\"" + key + "\": " + why;
      return false;
    }
  }
  row = std::move(out);
  return true;
}

}  // namespace sv
