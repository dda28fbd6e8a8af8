#pragma once
// The integrity digest of stored values and the keys it is kept under.
#include <string>
#include <string_view>

#include "game/economy/SettingKeys.hpp"

namespace sv::game {

class Utilities {
 public:
  Utilities() = delete;

  // Stored-settings key of the wallet's digest.
  static constexpr std::string_view moneyVerifyField = keys::moneyVerify;
  // Stored-settings key of the player car's digest.
  static constexpr std::string_view playerCarVerifyField = keys::playerCarVerify;
  // The salt appended to every digested text: the build's, so all digests of one
  // installation agree.
  static const std::string randomString;

  // 32 lowercase hexadecimal digits: MD5 of strToEncrypt followed by randomString.
  static std::string Md5Sum(std::string_view strToEncrypt);
};

}  // namespace sv::game
