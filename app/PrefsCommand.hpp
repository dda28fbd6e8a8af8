#pragma once
// `savanna prefs`: list, read, write and delete the stored settings from the command line.
#include <iosfwd>
#include <string>
#include <string_view>

namespace sv {

class Settings;

enum class PrefsAction { List, Get, Set, Delete };

struct PrefsRequest {
  PrefsAction action = PrefsAction::List;
  std::string key;
  std::string value;
  bool asString = false;
  bool asInt = false;
  std::string settingsPath;  // empty: Settings::defaultPath()
};

// Does what was asked; failures go to standard error. Returns the exit code (app/ExitCodes.hpp).
int runPrefs(const PrefsRequest& request);

// Every setting as one line "key<TAB>type<TAB>value", sorted by key.
void printSettings(const Settings& settings, std::ostream& out);

// The value of key as one line; false (and nothing printed) when the key is absent.
bool printSetting(const Settings& settings, std::string_view key, std::ostream& out);

}  // namespace sv
