#pragma once
// Rectangles as designer fields: [x, y, width, height] or
// {"x": .., "y": .., "width": .., "height": ..} (a negative size shrinks what it is added to).
#include <string>

#include "platform/core/Fields.hpp"
#include "platform/math/Rect.hpp"

namespace sv {

template <>
struct FieldTraits<Rect> {
  static constexpr const char* kind = "rect";
  static void read(const Rect& r, Json& out) { out = Json::array({r.x, r.y, r.width, r.height}); }
  static bool write(Rect& r, const Json& in, FieldContext&, std::string& why) {
    float f[4];
    if (in.is_object()) {
      const char* keys[4] = {"x", "y", "width", "height"};
      for (int i = 0; i < 4; ++i) {
        auto it = in.find(keys[i]);
        if (it == in.end() || !it->is_number() || !std::isfinite(it->get<double>()))
          return why = "a rect {\"x\", \"y\", \"width\", \"height\"} of numbers", false;
        f[i] = it->get<float>();
      }
    } else if (!detail::readFloats(in, f, 4, 4, why)) {
      return why = "a rect [x, y, width, height]", false;
    }
    r = {f[0], f[1], f[2], f[3]};
    return true;
  }
};

}  // namespace sv
