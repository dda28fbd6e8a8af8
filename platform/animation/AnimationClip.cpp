/*
 * Builds clips from code or JSON, samples their curves and writes them back as JSON. Parsing
 * checks the shape of each value and reports the first problem as a text that names the offending
 * place. Both ways in sort the keys by time, which sampling depends on. A clip given as a bare
 * name is taken from the content source instead of being parsed, and finished clips are handed out
 * as shared, read-only objects.
 */
#include "platform/animation/AnimationClip.hpp"

#include <algorithm>
#include <cmath>

#include "platform/core/Content.hpp"

namespace sv {
namespace {

// NaN, infinities and negative lengths all fail the test and give 0.
float sanitizeLength(float length) { return std::isfinite(length) && length > 0.f ? length : 0.f; }

bool readCurve(const Json& in, AnimationCurve& out, std::string& why) {
  // The comma operator sets the reason and then yields false; the failure returns below use the
  // same form. On failure `out` may be half filled, so a caller must discard it.
  if (!in.is_object())
    return why = "a curve { \"path\" (optional), \"component\", \"property\", \"keys\": [[time, value], ...] }", false;
  // Unknown keys are refused so that a misspelt optional one, such as "paht", is reported instead
  // of silently leaving the curve on the animated object itself.
  for (auto it = in.begin(); it != in.end(); ++it)
    if (it.key() != "path" && it.key() != "component" && it.key() != "property" && it.key() != "keys")
      return why = "a curve has no key \"" + it.key() + "\" (path, component, property, keys)", false;
  out.path.clear();
  if (auto path = in.find("path"); path != in.end()) {
    if (!path->is_string()) return why = "\"path\": names of child objects joined with '/', such as \"Neck/Head\"", false;
    const std::string p = path->get<std::string>();
    // Each name between slashes must be non-empty: "Neck/Head" passes, while "/Neck", "Neck/" and
    // "Neck//Head" do not.
    if (!p.empty() && (p.front() == '/' || p.back() == '/' || p.find("//") != std::string::npos))
      return why = "\"path\": names of child objects joined with '/', such as \"Neck/Head\" (no empty names)", false;
    out.path = p;
  }
  auto component = in.find("component");
  auto property = in.find("property");
  auto keys = in.find("keys");
  if (component == in.end() || !component->is_string() || component->get<std::string>().empty())
    return why = "\"component\": a component type name", false;
  if (property == in.end() || !property->is_string() || property->get<std::string>().empty())
    return why = "\"property\": an animatable property name such as \"color.a\"", false;
  if (keys == in.end() || !keys->is_array() || keys->empty())
    return why = "\"keys\": a non-empty array of [time, value] pairs", false;
  out.component = component->get<std::string>();
  out.property = property->get<std::string>();
  out.keys.clear();
  for (std::size_t i = 0; i < keys->size(); ++i) {
    float tv[2];
    // The reason from the inner call is kept and prefixed with the key's index; fromJson adds the
    // curve's index in front of that, giving "curves"[0]: "keys"[2]: and then the detail.
    if (!detail::readFloats((*keys)[i], tv, 2, 2, why)) return why = "\"keys\"[" + std::to_string(i) + "]: " + why, false;
    out.keys.push_back({tv[0], tv[1]});
  }
  // Stable, so keys with equal times keep their written order, which decides the value after a
  // jump.
  std::stable_sort(out.keys.begin(), out.keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  return true;
}

}  // namespace

// Finds the first key later than `time` and blends from the key before it. With keys (0, -25),
// (0.5, 25), (1, -25), time 0.6 lies a fifth of the way through the second span: 25 + (-50 * 0.2)
// = 15. Keys must be sorted. A curve without keys gives 0.
float AnimationCurve::evaluate(float time) const {
  if (keys.empty()) return 0.f;
  if (time <= keys.front().time) return keys.front().value;
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const CurveKey& b = keys[i];
    // Strictly less, so at a time shared by two keys the later one wins: with (0, 0), (1, 0), (1,
    // 5), (2, 5), time 1 gives 5. Only at the very first key's time does the earlier of two win,
    // through the test above.
    if (time < b.time) {
      const CurveKey& a = keys[i - 1];
      float span = b.time - a.time;
      return span > 0.f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
    }
  }
  return keys.back().value;
}

AnimationClip::AnimationClip(std::string name, float length, WrapMode wrap)
    : name_(std::move(name)), length_(sanitizeLength(length)), wrap_(wrap) {}

AnimationClip& AnimationClip::addCurve(std::string component, std::string property, std::vector<CurveKey> keys) {
  return addCurve(AnimationCurve{std::move(component), std::move(property), std::move(keys), {}});
}

AnimationClip& AnimationClip::addCurve(AnimationCurve curve) {
  // A key that is not a number would carry NaN into a transform; files cannot hold one.
  std::erase_if(curve.keys, [](const CurveKey& k) { return !std::isfinite(k.time) || !std::isfinite(k.value); });
  std::stable_sort(curve.keys.begin(), curve.keys.end(),
                   [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
  // A curve whose keys were all dropped is still added, and evaluates to 0.
  curves_.push_back(std::move(curve));
  return *this;
}

ClipRef AnimationClip::fromFile(Content& content, std::string name, std::string_view bytes, std::string& why) {
  // With exceptions turned off, malformed text comes back as a discarded value, tested next.
  Json j = Json::parse(bytes, nullptr, false);
  if (j.is_discarded()) return why = "not valid JSON", nullptr;
  AnimationClip c;
  if (!fromJson(j, c, why, &content)) return nullptr;
  // The name inside must match the one asked for, so a clip found under a name also plays under
  // it.
  if (c.name() != name) return why = "\"name\": expected \"" + name + "\", the file's own name", nullptr;
  return std::make_shared<const AnimationClip>(std::move(c));
}

bool FieldTraits<ClipRef>::write(ClipRef& c, const Json& in, FieldContext& ctx, std::string& why) {
  if (in.is_string()) {
    Content* content = ctx.content();
    if (!content) return why = "a clip written out here (no content source to find named clips in)", false;
    // Takes the content source's own pointer, so no copy of a named clip is made.
    ClipRef found = content->find<const AnimationClip>(in.get<std::string>(), why);
    if (!found) return false;
    c = std::move(found);
    return true;
  }
  // The slot belongs to this place in the loaded file. The first object built from it parses the
  // clip and fills the slot; later ones take the same pointer. It is untyped, so the cast relies
  // on only clips being stored for such a place.
  std::shared_ptr<const void>* shared = ctx.parsedOnce(in);
  if (shared && *shared) {
    c = std::static_pointer_cast<const AnimationClip>(*shared);
    return true;
  }
  AnimationClip parsed;
  if (!AnimationClip::fromJson(in, parsed, why, ctx.content())) return false;
  c = std::make_shared<const AnimationClip>(std::move(parsed));
  if (shared) *shared = c;
  return true;
}

bool AnimationClip::fromJson(const Json& in, AnimationClip& out, std::string& why, Content* content) {
  if (in.is_string()) {
    if (!content) return why = "a clip written out here (no content source to find named clips in)", false;
    ClipRef found = content->find<const AnimationClip>(in.get<std::string>(), why);
    if (!found) return false;
    // A full copy, since the caller asked for a clip by value.
    out = *found;
    return true;
  }
  if (!in.is_object())
    return why = "a clip { \"name\": \"walk\", \"length\": 1.0, \"wrap\": \"Loop\" } or the name of a registered clip", false;
  // Filled separately and moved to `out` only at the end, so a failed parse leaves the caller's
  // clip as it was.
  AnimationClip c;
  auto name = in.find("name");
  if (name == in.end() || !name->is_string() || name->get<std::string>().empty())
    return why = "\"name\": a non-empty clip name", false;
  c.name_ = name->get<std::string>();
  auto length = in.find("length");
  if (length == in.end() || !length->is_number()) return why = "\"length\": seconds (a number of 0 or more)", false;
  double len = length->get<double>();
  // Tested as a double, before narrowing to float. Zero is accepted, and the upper limit is 1e9
  // seconds.
  if (!std::isfinite(len) || len < 0.0 || len > 1e9) return why = "\"length\": seconds (a number of 0 or more)", false;
  c.length_ = static_cast<float>(len);
  if (auto wrap = in.find("wrap"); wrap != in.end()) {
    if (!wrap->is_string()) return why = "\"wrap\": one of \"Once\", \"Loop\", \"Clamp\"", false;
    const auto& names = EnumNames<WrapMode>::names;
    auto it = std::find(names.begin(), names.end(), wrap->get<std::string>());
    if (it == names.end()) return why = "\"wrap\": one of \"Once\", \"Loop\", \"Clamp\"", false;
    // The position in the name table is the enum value, so both must keep the same order: "Clamp"
    // is found at 2, which is WrapMode::Clamp.
    c.wrap_ = static_cast<WrapMode>(it - names.begin());
  }
  if (auto curves = in.find("curves"); curves != in.end()) {
    if (!curves->is_array()) return why = "\"curves\": an array of curves", false;
    for (std::size_t i = 0; i < curves->size(); ++i) {
      AnimationCurve curve;
      if (!readCurve((*curves)[i], curve, why)) return why = "\"curves\"[" + std::to_string(i) + "]: " + why, false;
      c.curves_.push_back(std::move(curve));
    }
  }
  for (auto it = in.begin(); it != in.end(); ++it)
    if (it.key() != "name" && it.key() != "length" && it.key() != "wrap" && it.key() != "curves")
      return why = "a clip has no key \"" + it.key() + "\" (name, length, wrap, curves)", false;
  out = std::move(c);
  return true;
}

// Writes the form fromJson reads. An empty path and an empty curve list are left out, as their
// absence means the same when read; the wrap mode is written even when it is the default.
Json AnimationClip::toJson() const {
  Json j = {{"name", name_}, {"length", length_}, {"wrap", std::string(EnumNames<WrapMode>::names[static_cast<int>(wrap_)])}};
  if (!curves_.empty()) {
    Json curves = Json::array();
    for (const AnimationCurve& c : curves_) {
      Json keys = Json::array();
      for (const CurveKey& k : c.keys) keys.push_back(Json::array({k.time, k.value}));
      Json curve = {{"component", c.component}, {"property", c.property}, {"keys", std::move(keys)}};
      if (!c.path.empty()) curve["path"] = c.path;
      curves.push_back(std::move(curve));
    }
    j["curves"] = std::move(curves);
  }
  return j;
}

}  // namespace sv
