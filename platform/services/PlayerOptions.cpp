/*
 * Holds the options in memory and moves them between the JSON file and the world's action table.
 * The setters copy the current values, change their part and pass the copy to set(), which clamps
 * it, drops it if nothing changed, and otherwise counts, applies and saves it. Loading assigns the
 * parsed values directly instead, so reading a file does not write it back. A failed read or write
 * ends in a warning and leaves usable values in memory.
 */
#include "platform/services/PlayerOptions.hpp"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/core/Log.hpp"
#include "platform/core/World.hpp"
#include "platform/input/Input.hpp"
#include "platform/services/UserFolders.hpp"

namespace sv {
namespace fs = std::filesystem;

namespace {

void warn(const std::string& text) { Log::write(LogLevel::Warning, "options", text); }

// NaN passes through std::clamp unchanged and never equals itself, so set() would see a change on
// every call. Non-finite input therefore takes the fallback: a sensitivity of 7 becomes 5, but
// infinity becomes the default 1.
float clampFinite(float v, float lo, float hi, float fallback) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : fallback;
}

}  // namespace

// With no config folder the path stays empty rather than a bare "options.json" in the working
// directory; save() does nothing for an empty path.
fs::path PlayerOptions::defaultFile() {
  fs::path folder = userConfigFolder();
  return folder.empty() ? fs::path{} : folder / "options.json";
}

OptionValues PlayerOptions::clamped(OptionValues v) {
  const OptionValues d;
  v.musicVolume = clampFinite(v.musicVolume, 0.f, 1.f, d.musicVolume);
  v.effectsVolume = clampFinite(v.effectsVolume, 0.f, 1.f, d.effectsVolume);
  v.mouseSensitivity = clampFinite(v.mouseSensitivity, kMinSensitivity, kMaxSensitivity, d.mouseSensitivity);
  v.windowWidth = std::clamp(v.windowWidth, kMinWindow, kMaxWindow);
  v.windowHeight = std::clamp(v.windowHeight, kMinWindow, kMaxWindow);
  return v;
}

std::string PlayerOptions::toJson(const OptionValues& v) {
  nlohmann::json j{
      {"musicVolume", v.musicVolume},  {"effectsVolume", v.effectsVolume}, {"mouseSensitivity", v.mouseSensitivity},
      {"invertLook", v.invertLook},    {"fullscreen", v.fullscreen},       {"windowWidth", v.windowWidth},
      {"windowHeight", v.windowHeight}};
  if (!v.keyBindings.empty()) {
    nlohmann::json keys = nlohmann::json::object();
    for (const auto& [action, bindings] : v.keyBindings) {
      // An action with no bindings becomes an empty array, which fromJson() reads back as a remap
      // to nothing, not as a missing entry.
      nlohmann::json texts = nlohmann::json::array();
      for (const Binding& b : bindings) texts.push_back(bindingText(b));
      keys[action] = std::move(texts);
    }
    j["keyBindings"] = std::move(keys);
  }
  return j.dump(2) + "\n";
}

bool PlayerOptions::fromJson(std::string_view text, OptionValues& out, std::string& error) {
  // With exceptions turned off, a syntax error comes back as a discarded value. `out` is assigned
  // only at the end, so a failed parse leaves it as it was.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  OptionValues v;
  // An absent key or a value of the wrong type leaves the default in `v`: a window width of 1280.5
  // is skipped by integer(), while 5000000000 becomes 16384.
  auto number = [&](const char* key, float& into) {
    if (auto it = j.find(key); it != j.end() && it->is_number()) into = it->get<float>();
  };
  auto integer = [&](const char* key, int& into) {
    if (auto it = j.find(key); it != j.end() && it->is_number_integer()) {
      // Wide first: a huge number in the file must not overflow the int.
      const long long n = it->get<long long>();
      into = static_cast<int>(std::clamp<long long>(n, kMinWindow, kMaxWindow));
    }
  };
  auto flag = [&](const char* key, bool& into) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) into = it->get<bool>();
  };
  number("musicVolume", v.musicVolume);
  number("effectsVolume", v.effectsVolume);
  number("mouseSensitivity", v.mouseSensitivity);
  flag("invertLook", v.invertLook);
  flag("fullscreen", v.fullscreen);
  integer("windowWidth", v.windowWidth);
  integer("windowHeight", v.windowHeight);
  // A hand-edited or older file may hold texts no binding reads as: that action keeps its
  // defaults rather than losing a binding the player never took away.
  if (auto keys = j.find("keyBindings"); keys != j.end() && keys->is_object()) {
    for (const auto& [action, texts] : keys->items()) {
      std::vector<Binding> bindings;
      bool good = texts.is_array();
      if (good)
        for (const auto& t : texts) {
          std::optional<Binding> b = t.is_string() ? bindingFromText(t.get<std::string>()) : std::nullopt;
          if (!b) {
            good = false;
            break;
          }
          bindings.push_back(*b);
        }
      if (good)
        v.keyBindings[action] = std::move(bindings);
      else
        warn("the stored keys of \"" + action + "\" are not bindings (" + texts.dump() + "); its defaults are used");
    }
  }
  out = clamped(v);
  return true;
}

void PlayerOptions::useFile(fs::path file) {
  file_ = std::move(file);
  const bool remapped = !values_.keyBindings.empty();
  // Must come before resetBindings(), which ends in set(): with the defaults already in place
  // set() finds no change and returns, so the new file is not overwritten before it is read.
  values_ = OptionValues{};
  ++revision_;
  if (remapped) resetBindings();
  std::ifstream in(file_);
  if (!in) {
    std::error_code ec;
    if (fs::exists(file_, ec)) warn("cannot read " + file_.string() + "; the defaults are used");
    return;
  }
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  OptionValues v;
  if (!fromJson(text.str(), v, error)) {
    warn(file_.string() + ": " + error + "; the defaults are used");
    return;
  }
  values_ = v;
  applyBindings();
}

void PlayerOptions::set(OptionValues v) {
  v = clamped(v);
  // Compared after clamping: asking for a volume of 1.5 when it is already 1 changes neither the
  // revision nor the file.
  if (v == values_) return;
  values_ = v;
  ++revision_;
  applyBindings();
  save();
}

void PlayerOptions::setBindings(const std::string& action, std::vector<Binding> bindings) {
  OptionValues o = values_;
  o.keyBindings[action] = std::move(bindings);
  set(o);
}

void PlayerOptions::resetBindings() {
  // The table is reset directly, because applyBindings() returns at once when no remaps are left.
  if (Input* input = world_.findService<Input>()) input->actions().resetToDefaults();
  OptionValues o = values_;
  o.keyBindings.clear();
  set(o);
}

void PlayerOptions::applyBindings() const {
  if (values_.keyBindings.empty()) return;
  // The input may not be running yet at start, when the file is read first.
  InputActions& table = world_.service<Input>().actions();
  for (const auto& [action, bindings] : values_.keyBindings) {
    const int at = table.find(action);
    if (at < 0) continue;  // an action this build no longer has
    if (table.list()[static_cast<std::size_t>(at)].bindings == bindings) continue;
    // Emptied first so that nothing of a longer old list survives: replacing three bindings with
    // one must leave one. An empty stored list leaves the action unbound.
    while (table.unbind(action, 0)) {}
    for (std::size_t i = 0; i < bindings.size(); ++i) table.rebind(action, i, bindings[i]);
  }
}

void PlayerOptions::setMusicVolume(float v) {
  OptionValues o = values_;
  o.musicVolume = v;
  set(o);
}
void PlayerOptions::setEffectsVolume(float v) {
  OptionValues o = values_;
  o.effectsVolume = v;
  set(o);
}
void PlayerOptions::setMouseSensitivity(float v) {
  OptionValues o = values_;
  o.mouseSensitivity = v;
  set(o);
}
void PlayerOptions::setInvertLook(bool on) {
  OptionValues o = values_;
  o.invertLook = on;
  set(o);
}
void PlayerOptions::setFullscreen(bool on) {
  OptionValues o = values_;
  o.fullscreen = on;
  set(o);
}
// Both sides go through one set(), so a resize is one revision and one write.
void PlayerOptions::setWindowSize(int width, int height) {
  OptionValues o = values_;
  o.windowWidth = width;
  o.windowHeight = height;
  set(o);
}

void PlayerOptions::save() const {
  if (file_.empty()) return;
  std::error_code ec;
  fs::create_directories(file_.parent_path(), ec);
  // Written beside and renamed over: a crash mid-write leaves the old file, not half a one.
  fs::path tmp = file_;
  tmp += ".tmp";
  {
    // The inner block closes the stream before the rename. A failed open or write shows in the
    // flush() test, and returning there leaves the old file in place.
    std::ofstream out(tmp, std::ios::trunc);
    out << toJson(values_);
    if (!out.flush()) {
      warn("cannot write " + tmp.string());
      return;
    }
  }
  fs::rename(tmp, file_, ec);
  if (ec) warn("cannot replace " + file_.string() + ": " + ec.message());
}

}  // namespace sv
