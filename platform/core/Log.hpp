#pragma once
// The log: plain lines with a level and an optional tag. The game's own lines are written
// untagged and exactly as the design words them; engine diagnostics carry the tag of the
// module that wrote them. Sinks receive every line; tests capture lines with LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

enum class LogLevel { Debug, Info, Warning, Error };

std::string_view toString(LogLevel level);

struct LogLine {
  LogLevel level = LogLevel::Info;
  std::string tag;   // empty for the game's own lines
  std::string text;

  // "text" for untagged lines, "[level] tag: text" for engine diagnostics.
  std::string format() const;
};

class Log {
 public:
  using Sink = std::function<void(const LogLine&)>;

  static void write(LogLevel level, std::string_view tag, std::string_view text);
  static void debug(std::string_view text) { write(LogLevel::Debug, {}, text); }
  static void info(std::string_view text) { write(LogLevel::Info, {}, text); }
  static void warning(std::string_view text) { write(LogLevel::Warning, {}, text); }
  static void error(std::string_view text) { write(LogLevel::Error, {}, text); }

  // Adds a sink; returns an id for removeSink.
  static int addSink(Sink sink);
  static void removeSink(int id);
  // Whether lines go to standard error when no other sink is installed (on by default).
  static void setStderrFallback(bool on);
  // Lines below this level are dropped before reaching any sink (default: Info).
  static void setMinimumLevel(LogLevel level);
};

// Records every line written while it lives (for tests and the sim's report).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& lines() const { return lines_; }
  // Texts of the lines, in order.
  std::vector<std::string> texts() const;
  bool contains(std::string_view text) const;
  std::size_t count(std::string_view text) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  int sink_ = -1;
};

}  // namespace sv
