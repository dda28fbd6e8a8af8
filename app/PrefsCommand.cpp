#include "app/PrefsCommand.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <iostream>
#include <memory>
#include <optional>

#include "platform/storage/Settings.hpp"

namespace sv {
namespace {

struct PrefsOptions {
  std::string key;
  std::string value;
  bool asString = false;
  bool asInt = false;
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "prefs: " << message << '\n';
  throw CLI::RuntimeError(1);
}

// A whole decimal number that fits 32 bits, with nothing around it.
std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The store has already logged why it cannot use the file; a command that goes on would
// report values that are not there or changes that are lost.
Settings openSettings(const std::string& settingsPath) {
  Settings settings(settingsPath.empty() ? Settings::defaultPath() : std::filesystem::path(settingsPath));
  if (!settings.persistent())
    fail(settings.path().empty() ? "no settings file" : "cannot use the settings file \"" + settings.path().string() + "\"");
  return settings;
}

void requireKey(const Settings& settings, const std::string& key) {
  if (!settings.hasKey(key)) fail("no setting \"" + key + "\" in \"" + settings.path().string() + "\"");
}

}  // namespace

void printSettings(const Settings& settings, std::ostream& out) {
  for (const SettingKey& entry : settings.keys()) {
    out << entry.key << '\t' << toString(entry.type) << '\t';
    printSetting(settings, entry.key, out);
  }
}

bool printSetting(const Settings& settings, std::string_view key, std::ostream& out) {
  std::optional<SettingType> type = settings.typeOf(key);
  if (!type) return false;
  if (*type == SettingType::Int)
    out << settings.getInt(key) << '\n';
  else
    out << settings.getString(key) << '\n';
  return true;
}

void addPrefsCommand(CLI::App& root, std::string& settingsPath) {
  auto options = std::make_shared<PrefsOptions>();
  CLI::App* prefs = root.add_subcommand("prefs", "Read and write the stored settings");
  prefs->require_subcommand(1);

  prefs->add_subcommand("list", "Print every setting: key, type and value, sorted by key")
      ->callback([&settingsPath] { printSettings(openSettings(settingsPath), std::cout); });

  CLI::App* get = prefs->add_subcommand("get", "Print the value of one setting");
  get->add_option("KEY", options->key, "Setting key")->required();
  get->callback([&settingsPath, options] {
    Settings settings = openSettings(settingsPath);
    requireKey(settings, options->key);
    printSetting(settings, options->key, std::cout);
  });

  CLI::App* set = prefs->add_subcommand("set", "Store one setting (an integer when VALUE is a 32-bit whole number)");
  set->add_option("KEY", options->key, "Setting key")->required();
  set->add_option("VALUE", options->value, "Value to store")->required();
  CLI::Option* asString = set->add_flag("--string", options->asString, "Store VALUE as a string");
  set->add_flag("--int", options->asInt, "Store VALUE as an integer")->excludes(asString);
  set->callback([&settingsPath, options] {
    std::optional<int> number = options->asString ? std::nullopt : parseInt(options->value);
    if (options->asInt && !number) fail("\"" + options->value + "\" is not a whole number in the 32-bit range");
    Settings settings = openSettings(settingsPath);
    if (number)
      settings.setInt(options->key, *number);
    else
      settings.setString(options->key, options->value);
    if (!settings.persistent()) fail("the change was not saved");
  });

  CLI::App* del = prefs->add_subcommand("delete", "Delete one setting");
  del->add_option("KEY", options->key, "Setting key")->required();
  del->callback([&settingsPath, options] {
    Settings settings = openSettings(settingsPath);
    requireKey(settings, options->key);
    settings.deleteKey(options->key);
    if (!settings.persistent()) fail("the change was not saved");
  });
}

}  // namespace sv
