/*
 * Formats each event as one line of JSON and sends it to one of two sinks, chosen by path_ alone:
 * when it is empty the line is logged and kept in lines_, otherwise it is appended to that file.
 * Switching sinks moves nothing across, so lines already kept stay in memory. A failed write loses
 * that event only; the next one tries the folder and the file again.
 */
#include "platform/services/Analytics.hpp"

#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/services/Printable.hpp"
#include "platform/services/UserFolders.hpp"

namespace sv {
namespace fs = std::filesystem;

namespace {

void warn(const std::string& text) { Log::write(LogLevel::Warning, "services", text); }

}  // namespace

std::string analyticsLine(DateTime time, std::string_view event) {
  // Ordered, so that every line reads time first.
  nlohmann::ordered_json line;
  line["time"] = time.toIsoString();
  line["event"] = std::string(event);
  return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

fs::path Analytics::defaultPath() {
  fs::path folder = userStateFolder();
  return folder.empty() ? folder : folder / "analytics.jsonl";
}

void Analytics::useMemory() { path_.clear(); }

void Analytics::useFile(fs::path file) {
  if (file.empty()) {
    warn("no analytics file (set XDG_STATE_HOME or HOME, or name a file); events stay in memory");
    path_.clear();
    return;
  }
  path_ = std::move(file);
}

void Analytics::event(DateTime time, std::string_view name) {
  std::string line = analyticsLine(time, name);
  if (path_.empty()) {
    // The name only: a headless run prints the same lines whatever the clock says.
    Log::write(LogLevel::Info, "services", "analytics event \"" + printable(name) + "\"");
    lines_.push_back(std::move(line));
    return;
  }
  std::error_code ec;
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  if (ec) {
    warn("cannot make the folder of " + printable(path_.string()) + ": " + ec.message() + "; analytics event lost");
    return;
  }
  std::ofstream out(path_, std::ios::app | std::ios::binary);
  out << line << '\n';
  // Flushed before the test below, since a write error may show only when the buffered line
  // reaches the file.
  out.flush();
  if (!out) warn("cannot write analytics to " + printable(path_.string()) + "; event lost");
}

}  // namespace sv
