/*
 * Each draw steps a 64-bit state by a multiply and an add, and scrambles the state from before the
 * step into 32 bits; the ranged and float draws build on that.
 */
#include "platform/core/Random.hpp"

namespace sv {

void Random::setSeed(std::uint64_t seed) {
  state_ = 0;
  // Odd for any seed, as the step needs to pass through all 2^64 states.
  inc_ = (seed << 1u) | 1u;
  next();
  state_ += seed;
  next();
}

std::uint32_t Random::next() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

int Random::range(int min, int max) {
  if (max <= min) return min;
  // Width in 64 bits: max - min may exceed INT_MAX.
  auto width = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  // Rejection sampling keeps every value equally likely.
  std::uint64_t limit = (0x100000000ULL / width) * width;
  // For width 3 the limit is 4294967295, so just that one draw is thrown away.
  std::uint64_t r;
  do r = next(); while (r >= limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % width));
}

float Random::value() { return static_cast<float>(next() / 4294967295.0); }

float Random::range(float min, float max) { return min + (max - min) * value(); }

}  // namespace sv
