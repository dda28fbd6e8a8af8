#pragma once
// `savanna prefs`: list, read, write and delete the stored settings from the command line.
#include <iosfwd>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace sv {

class Settings;

// Adds "prefs" with list / get / set / delete under root. settingsPath is read when a
// subcommand runs, so the caller's --settings option may fill it during the same parse;
// empty means Settings::defaultPath(). Failures print to stderr and throw CLI::RuntimeError(1).
void addPrefsCommand(CLI::App& root, std::string& settingsPath);

// Every setting as one line "key<TAB>type<TAB>value", sorted by key.
void printSettings(const Settings& settings, std::ostream& out);

// The value of key as one line; false (and nothing printed) when the key is absent.
bool printSetting(const Settings& settings, std::string_view key, std::ostream& out);

}  // namespace sv
