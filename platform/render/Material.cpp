/*
 * Holds a renderer's look and builds it from JSON. The main colour and the emission have fields of
 * their own, and other named values sit in small lists searched in order, so the accessors by name
 * test the two fixed names before they turn to a list. Parsing fills a fresh material through the
 * same setters and gives it out only when every key was accepted; the first bad one ends it with a
 * reason.
 */
#include "platform/render/Material.hpp"

#include <cmath>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/Content.hpp"
#include "platform/core/Fields.hpp"

namespace sv {
namespace {

constexpr std::string_view kMainColor = "_Color";
constexpr std::string_view kEmission = "_EmissionColor";

}  // namespace

Material::Material(std::string name, Color color) : name_(std::move(name)), color_(color) {}

// Reading uses Name::find and setting constructs a Name; when find gives an empty one, the list is
// not searched and the fallback is returned.
Color Material::getColor(std::string_view property, Color fallback) const {
  if (property == kMainColor) return color_;
  if (property == kEmission) return emission_;
  Name n = Name::find(property);
  if (n)
    for (const ColorProp& p : colors_)
      if (p.name == n) return p.value;
  return fallback;
}

// Replaces the value in place when the name is listed, so a name has at most one entry and the
// first match found elsewhere is the only one.
void Material::setColor(std::string_view property, Color c) {
  if (property == kMainColor) return setColor(c);
  if (property == kEmission) return setEmission(c);
  Name n(property);
  for (ColorProp& p : colors_)
    if (p.name == n) return void(p.value = c);
  colors_.push_back({n, c});
}

// Colours and numbers are separate lists, so a name may be in both; either makes this true.
bool Material::hasProperty(std::string_view property) const {
  if (property == kMainColor || property == kEmission) return true;
  Name n = Name::find(property);
  if (!n) return false;
  for (const ColorProp& p : colors_)
    if (p.name == n) return true;
  for (const FloatProp& p : floats_)
    if (p.name == n) return true;
  return false;
}

float Material::getFloat(std::string_view property, float fallback) const {
  Name n = Name::find(property);
  if (n)
    for (const FloatProp& p : floats_)
      if (p.name == n) return p.value;
  return fallback;
}

void Material::setFloat(std::string_view property, float v) {
  Name n(property);
  for (FloatProp& p : floats_)
    if (p.name == n) return void(p.value = v);
  floats_.push_back({n, v});
}

// The suffix is added each time: an instance of "Rock (Instance)" is named "Rock (Instance)
// (Instance)".
MaterialRef Material::instantiate() const {
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  return m;
}

MaterialRef Material::parse(Content& content, std::string name, std::string_view jsonText, std::string& why) {
  // With exceptions turned off, bad text gives a discarded value, which must be tested before
  // anything else is read from it.
  Json j = Json::parse(jsonText, nullptr, false);
  if (j.is_discarded()) return why = "not valid JSON", nullptr;
  if (!j.is_object()) return why = "a material must be a JSON object", nullptr;
  auto m = std::make_shared<Material>(std::move(name));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    std::string reason;
    Color c;
    if (key == "color" || key == "emission") {
      if (!detail::readColor(*it, c, reason)) return why = "\"" + key + "\": expected " + reason, nullptr;
      if (key == "color")
        m->setColor(c);
      else
        m->setEmission(c);
    } else if (key == "unlit") {
      if (!it->is_boolean()) return why = "\"unlit\": expected a bool", nullptr;
      m->setUnlit(it->get<bool>());
    } else if (key == "texture") {
      // A null texture counts as the key left out.
      if (it->is_null()) continue;
      if (!it->is_string()) return why = "\"texture\": expected a texture name", nullptr;
      TextureRef t = content.find<const Texture>(it->get<std::string>(), reason);
      if (!t) return why = "\"texture\": expected " + reason, nullptr;
      m->setTexture(std::move(t));
    } else if (key == "colors" || key == "floats") {
      if (!it->is_object()) return why = "\"" + key + "\": expected an object of named values", nullptr;
      for (auto p = it->begin(); p != it->end(); ++p) {
        if (key == "colors") {
          if (!detail::readColor(*p, c, reason)) return why = "\"colors\".\"" + p.key() + "\": expected " + reason, nullptr;
          // Goes through the named setter, so "_Color" inside "colors" sets the main colour just
          // as the key "color" does; with both present, the one visited later wins.
          m->setColor(p.key(), c);
        } else {
          // Within float range too: converting a larger double to float is undefined.
          if (!p->is_number() || !std::isfinite(p->get<double>()) ||
              std::fabs(p->get<double>()) > static_cast<double>(std::numeric_limits<float>::max()))
            return why = "\"floats\".\"" + p.key() + "\": expected a finite number", nullptr;
          m->setFloat(p.key(), p->get<float>());
        }
      }
    } else {
      return why = "unknown key \"" + key + "\" (expected color, emission, texture, unlit, colors, floats)", nullptr;
    }
  }
  return m;
}

}  // namespace sv
