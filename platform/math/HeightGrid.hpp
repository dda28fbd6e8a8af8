#pragma once
// A height field's samples: samplesX * samplesZ heights, row by row (x fastest), spread
// evenly from one edge of a rectangle to the other. What is walked on (the physics' terrain)
// and what is drawn (the render's terrain mesh) read their grids through these, so both
// take the same grids and find the same surface.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace sv::heightgrid {

constexpr int kMaxSamples = 4097;  // each way

// At least 2 x 2 and at most kMaxSamples each way, one finite height per sample.
inline bool valid(int samplesX, int samplesZ, const std::vector<float>& heights) {
  if (samplesX < 2 || samplesZ < 2 || samplesX > kMaxSamples || samplesZ > kMaxSamples) return false;
  if (heights.size() != static_cast<std::size_t>(samplesX) * static_cast<std::size_t>(samplesZ)) return false;
  return std::all_of(heights.begin(), heights.end(), [](float h) { return std::isfinite(h); });
}

// The height at (fx, fz) in samples (0..samplesX - 1, 0..samplesZ - 1) of a valid grid: two
// triangles per cell, meeting along the diagonal from (i + 1, j) to (i, j + 1).
inline float at(int samplesX, int samplesZ, const std::vector<float>& heights, float fx, float fz) {
  const int i = std::min(static_cast<int>(fx), samplesX - 2);
  const int j = std::min(static_cast<int>(fz), samplesZ - 2);
  const float u = fx - static_cast<float>(i), v = fz - static_cast<float>(j);
  auto s = [&](int a, int b) {
    return heights[static_cast<std::size_t>(b) * static_cast<std::size_t>(samplesX) + static_cast<std::size_t>(a)];
  };
  if (u + v <= 1.f) return s(i, j) + u * (s(i + 1, j) - s(i, j)) + v * (s(i, j + 1) - s(i, j));
  return s(i + 1, j + 1) + (1.f - u) * (s(i, j + 1) - s(i + 1, j + 1)) + (1.f - v) * (s(i + 1, j) - s(i + 1, j + 1));
}

}  // namespace sv::heightgrid
