#pragma once
// The analytics sink: custom events by name, one JSON object per line,
//   {"time":"2026-12-23T10:00:00.000","event":"OpenShop"}
// with the local time of the event. Kept in memory (headless runs, tests) or appended to a
// file; a file that cannot be written is logged and the game goes on.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/DateTime.hpp"

namespace sv {

// The line for one event, without the line break. Text that is not valid UTF-8 is written
// with replacement characters rather than refused.
std::string analyticsLine(DateTime time, std::string_view event);

class Analytics {
 public:
  // $XDG_STATE_HOME/savanna/analytics.jsonl, else $HOME/.local/state/savanna/analytics.jsonl;
  // empty when neither variable gives an absolute folder.
  static std::filesystem::path defaultPath();

  // Events go to lines() (the default).
  void useMemory();
  // Events are appended to `file`, whose folders are made when needed. An empty path (no
  // state folder known) logs a warning and keeps events in memory.
  void useFile(std::filesystem::path file);

  void event(DateTime time, std::string_view name);

  // The lines kept in memory, oldest first.
  const std::vector<std::string>& lines() const { return lines_; }
  // The file events go to; empty while they stay in memory.
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::vector<std::string> lines_;
};

}  // namespace sv
