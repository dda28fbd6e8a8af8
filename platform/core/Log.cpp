/*
 * Passes each line at or above the minimum level to the installed sinks, or to standard error when
 * there are none and the fallback is on. Sinks and settings sit in one process-wide state.
 * LogCapture is itself a sink, so while one lives the fallback prints nothing.
 */
#include "platform/core/Log.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace sv {
namespace {

struct LogState {
  std::vector<std::pair<int, Log::Sink>> sinks;
  int nextId = 1;
  bool stderrFallback = true;
  LogLevel minimum = LogLevel::Info;
};

LogState& state() {
  static LogState s;
  return s;
}

}  // namespace

std::string_view toString(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "info";
}

std::string LogLine::format() const {
  if (tag.empty()) return text;
  std::string s = "[";
  s += toString(level);
  s += "] ";
  s += tag;
  s += ": ";
  s += text;
  return s;
}

void Log::write(LogLevel level, std::string_view tag, std::string_view text) {
  LogState& s = state();
  if (level < s.minimum) return;
  LogLine line{level, std::string(tag), std::string(text)};
  if (s.sinks.empty()) {
    if (s.stderrFallback) std::fprintf(stderr, "%s\n", line.format().c_str());
    return;
  }
  // A sink may add or remove sinks; walk a copy of the ids.
  auto sinks = s.sinks;
  // The copy holds the functions too: a sink removed during the walk still gets this line, and one
  // added gets its first with the next write.
  for (auto& [id, sink] : sinks) sink(line);
}

int Log::addSink(Sink sink) {
  LogState& s = state();
  // Ids count up and are not reused, so a stale id removes no other sink.
  int id = s.nextId++;
  s.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  auto& sinks = state().sinks;
  sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [id](auto& p) { return p.first == id; }), sinks.end());
}

void Log::setStderrFallback(bool on) { state().stderrFallback = on; }
void Log::setMinimumLevel(LogLevel level) { state().minimum = level; }

LogCapture::LogCapture() {
  // The sink keeps this object's address, so the object must stay in place until its destructor
  // removes the sink.
  sink_ = Log::addSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { Log::removeSink(sink_); }

std::vector<std::string> LogCapture::texts() const {
  std::vector<std::string> out;
  out.reserve(lines_.size());
  for (auto& l : lines_) out.push_back(l.text);
  return out;
}

bool LogCapture::contains(std::string_view text) const { return count(text) > 0; }

std::size_t LogCapture::count(std::string_view text) const {
  // Compares whole texts: a search for "load" does not count "loaded".
  return static_cast<std::size_t>(std::count_if(lines_.begin(), lines_.end(), [&](auto& l) { return l.text == text; }));
}

}  // namespace sv
