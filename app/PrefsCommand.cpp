/*
 * Carries out one request on the stored settings and turns the outcome into an exit code.
 * runPrefs() checks the value first, then opens the store, then acts, so a bad number is refused
 * before the file is touched. Results go to standard output and messages, through fail(), to
 * standard error.
 */
#include "app/PrefsCommand.hpp"

#include <charconv>
#include <iostream>
#include <optional>

#include "app/ExitCodes.hpp"
#include "platform/storage/Settings.hpp"

namespace sv {
namespace {

int fail(int code, const std::string& message) {
  std::cerr << "savanna prefs: " << message << '\n';
  return code;
}

// A whole decimal number that fits 32 bits, with nothing around it.
std::optional<int> parseInt(std::string_view text) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The end test refuses "12abc", and 2147483648 fails as out of range. A leading plus sign is
  // refused too, as from_chars does not take one.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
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

int runPrefs(const PrefsRequest& r) {
  // Stays empty for a value to be stored as a string: with neither flag, "12" becomes an integer
  // and "12abc" a string.
  std::optional<int> number;
  if (r.action == PrefsAction::Set) {
    number = r.asString ? std::nullopt : parseInt(r.value);
    if (r.asInt && !number)
      return fail(exitcode::kBadInput, "\"" + r.value + "\" is not a whole number from -2147483648 to 2147483647");
  }
  // The store has already logged why it cannot use the file; a command that went on would
  // report values that are not there or changes that are lost.
  Settings settings(r.settingsPath.empty() ? Settings::defaultPath() : std::filesystem::path(r.settingsPath));
  if (!settings.persistent())
    return fail(exitcode::kBadInput, settings.path().empty()
                                         ? "no settings file"
                                         : "cannot use the settings file \"" + settings.path().string() + "\"");
  auto missing = [&] {
    return fail(exitcode::kFailed, "no setting \"" + r.key + "\" in \"" + settings.path().string() + "\"");
  };
  switch (r.action) {
    case PrefsAction::List: printSettings(settings, std::cout); break;
    case PrefsAction::Get:
      if (!printSetting(settings, r.key, std::cout)) return missing();
      break;
    case PrefsAction::Set:
      if (number)
        settings.setInt(r.key, *number);
      else
        settings.setString(r.key, r.value);
      // The store shows a failed write by no longer being persistent, so this has to be asked
      // again after the change.
      if (!settings.persistent()) return fail(exitcode::kFailed, "the change was not saved");
      break;
    case PrefsAction::Delete:
      // Checked before deleting, so that an absent key ends in kFailed and not in a silent
      // success.
      if (!settings.hasKey(r.key)) return missing();
      settings.deleteKey(r.key);
      if (!settings.persistent()) return fail(exitcode::kFailed, "the change was not saved");
      break;
  }
  return exitcode::kOk;
}

}  // namespace sv
