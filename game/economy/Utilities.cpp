/*
 * Takes both the salt and the salted digest from the platform's storage code.
 */
#include "game/economy/Utilities.hpp"

#include "platform/storage/Digest.hpp"

namespace sv::game {

const std::string Utilities::randomString{digestSalt()};

std::string Utilities::Md5Sum(std::string_view strToEncrypt) { return saltedDigest(strToEncrypt); }

}  // namespace sv::game
