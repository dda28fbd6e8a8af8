#pragma once
// The one seedable random generator of a world. Its sequence is defined here (PCG32), not by
// the standard library, so a seeded run repeats on every compiler and machine.
#include <cstdint>

namespace sv {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x853c49e6748fea9bULL) { setSeed(seed); }
  void setSeed(std::uint64_t seed);

  // Integer in [min, max); returns min when the range is empty.
  int range(int min, int max);
  // Float in [min, max] (both ends reachable).
  float range(float min, float max);
  // Float in [0, 1].
  float value();
  std::uint32_t next();

 private:
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 0;
};

}  // namespace sv
