/*
 * Keeps the balance in memory and the one in the settings in step. Reads and changes pass through
 * ensureLoaded, so a call that comes before start still builds on the stored amount. A load
 * recomputes the digest of the stored number and compares it with the stored digest, and a save
 * writes the two together. AddMoney ties this up: load, add, save, show, then sound.
 */
#include "game/economy/PlayerMoney.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/economy/SettingKeys.hpp"
#include "platform/storage/StoredSettings.hpp"
#include "game/economy/Utilities.hpp"
#include "platform/audio/AudioSource.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Register.hpp"
#include "platform/core/World.hpp"
#include "platform/ui/Text.hpp"

namespace sv::game {

SV_REGISTER_COMPONENT(PlayerMoney)

void PlayerMoney::describe(Describe<PlayerMoney>& d) {
  d.field("withSound", &PlayerMoney::withSound)
      .field("moneyTxt", &PlayerMoney::moneyTxt)
      .field("clickSound", &PlayerMoney::clickSound)
      .method("LoadMoney", &PlayerMoney::LoadMoney)
      .method("SaveMoney", &PlayerMoney::SaveMoney);
}

void PlayerMoney::start() {
  // The audio source is made only when sound is wanted; otherwise click_ stays empty and AddMoney
  // is silent.
  if (withSound) {
    if (auto* source = gameObject().addComponent<AudioSource>()) {
      source->playOnAwake = false;
      source->clip = AudioClip::load(world().content(), clickSound);
      click_ = source;
    }
  }
  // An earlier AddMoney or GetMoney may have loaded the balance already; then only the text needs
  // to be brought up to date.
  if (loaded_)
    showMoney();
  else
    LoadMoney();
}

void PlayerMoney::ensureLoaded() {
  if (!loaded_) LoadMoney();
}

int PlayerMoney::GetMoney() {
  ensureLoaded();
  return money;
}

void PlayerMoney::LoadMoney() {
  loaded_ = true;
  Settings& store = storedSettings(world());
  // A balance stored as text was not written by the wallet: it counts as tampered.
  const bool stored = store.hasKey(keys::money);
  const bool storedAsInt = store.typeOf(keys::money) == SettingType::Int;
  std::string expected;
  if (storedAsInt) {
    money = store.getInt(keys::money);
    expected = Utilities::Md5Sum(std::to_string(money));
  }
  const bool hasDigest = store.typeOf(Utilities::moneyVerifyField) == SettingType::String;
  const std::string digest = hasDigest ? store.getString(Utilities::moneyVerifyField) : std::string();
  // An absent balance is a new wallet and passes without a warning. The type is tested before the
  // digests are compared, because expected is still empty when the balance is not an integer.
  if (stored && (!storedAsInt || !hasDigest || digest != expected)) {
    Log::write(LogLevel::Warning, "wallet",
               "the stored balance does not match its digest (changed outside the game, or saved by an older "
               "build that was stopped between the two); the balance is reset to 0");
    money = 0;
    SaveMoney();
  }
  showMoney();
}

void PlayerMoney::SaveMoney() {
  Settings& store = storedSettings(world());
  const std::string digest = Utilities::Md5Sum(std::to_string(money));
  store.transaction([&] {
    store.setInt(keys::money, money);
    store.setString(Utilities::moneyVerifyField, digest);
  });
}

void PlayerMoney::AddMoney(int _money, bool sound) {
  ensureLoaded();
  // Saturate rather than wrap: a wrapped balance would turn a rich player into a debtor
  // (and signed overflow is undefined).
  const std::int64_t sum = std::int64_t{money} + _money;
  // With 2147483600 coins, adding 100 gives 2147483700 in 64 bits, which is cut to 2147483647. The
  // sum may also fall below 0: whether a cost can be paid is for the caller to check first.
  money = static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
  SaveMoney();
  showMoney();
  if (withSound && sound) {
    if (AudioSource* source = click_.get()) source->play();
  }
}

void PlayerMoney::showMoney() {
  if (Text* text = moneyTxt.get()) text->text = std::to_string(money);
}

}  // namespace sv::game
