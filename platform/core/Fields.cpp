/*
 * Reads number arrays and colours from JSON for the vector, rotation and colour fields, answering
 * input of the wrong shape with a description of what was expected.
 */
#include "platform/core/Fields.hpp"

#include <cctype>

namespace sv::detail {

bool readFloats(const Json& in, float* out, int minCount, int maxCount, std::string& why) {
  auto expected = [&] {
    return minCount == maxCount ? "an array of " + std::to_string(minCount) + " numbers"
                                : "an array of " + std::to_string(minCount) + " to " + std::to_string(maxCount) + " numbers";
  };
  if (!in.is_array() || static_cast<int>(in.size()) < minCount || static_cast<int>(in.size()) > maxCount)
    return why = expected(), false;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (!in[i].is_number()) return why = expected(), false;
    double d = in[i].get<double>();
    // Tested before the cast, because a double beyond float's range, such as 1e39, has no defined
    // conversion.
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return why = expected() + " (finite)", false;
    // Elements are stored as they pass, so a later failure leaves out partly written; callers hand
    // in a local buffer.
    out[i] = static_cast<float>(d);
  }
  return true;
}

bool readColor(const Json& in, Color& out, std::string& why) {
  const char* expected = "a colour: [r, g, b], [r, g, b, a] (0 to 1) or \"#rrggbb\" / \"#rrggbbaa\"";
  if (in.is_string()) {
    std::string s = in.get<std::string>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return why = expected, false;
    float c[4] = {0.f, 0.f, 0.f, 1.f};
    // Walks the hex pairs after '#': "#ff8000" gives 255, 128 and 0, so 1, about 0.502 and 0, and
    // alpha keeps its 1.
    for (std::size_t i = 1, k = 0; i < s.size(); i += 2, ++k) {
      // Checked first because stoi throws on non-digits and would accept a sign or leading space.
      if (!std::isxdigit(static_cast<unsigned char>(s[i])) || !std::isxdigit(static_cast<unsigned char>(s[i + 1])))
        return why = expected, false;
      c[k] = static_cast<float>(std::stoi(s.substr(i, 2), nullptr, 16)) / 255.f;
    }
    out = Color(c[0], c[1], c[2], c[3]);
    return true;
  }
  float f[4] = {0.f, 0.f, 0.f, 1.f};
  if (!readFloats(in, f, 3, 4, why)) return why = expected, false;
  out = Color(f[0], f[1], f[2], f[3]);
  return true;
}

}  // namespace sv::detail
