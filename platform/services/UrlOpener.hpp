#pragma once
// Opening a web address in the user's browser. Only http:// and https:// addresses open (see
// WebAddress::parse for what else is refused): an address comes from scene files and
// settings, and must never be able to open a local file or run anything. On the desktop the
// system opener is started directly, without a shell, with the address as one argument;
// headless runs only record and log the address.
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace sv {

// Whether open() accepts the address.
bool isOpenableUrl(std::string_view url);
// The program that opens addresses on the desktop unless told otherwise.
inline constexpr std::string_view defaultUrlOpener = "xdg-open";
// The program and arguments that open `url` on the desktop: {program, url}, the address
// unchanged as a single entry.
std::vector<std::string> openUrlArgv(std::string_view url, std::string_view program = defaultUrlOpener);

enum class UrlOpenMode { Record, Desktop };

class UrlOpener {
 public:
  UrlOpener() = default;
  ~UrlOpener();
  UrlOpener(const UrlOpener&) = delete;
  UrlOpener& operator=(const UrlOpener&) = delete;

  // False (and a warning in the log) for an address that is refused or, on the desktop,
  // when the opener cannot be started.
  bool open(std::string_view url);

  // Record (the default) never starts a process.
  void setMode(UrlOpenMode mode) { mode_ = mode; }
  UrlOpenMode mode() const { return mode_; }
  // The opener started on the desktop: a program name looked up on PATH, or a path.
  void setProgram(std::string program) { program_ = std::move(program); }
  const std::string& program() const { return program_; }
  // Every accepted address, in order, in either mode.
  const std::vector<std::string>& opened() const { return opened_; }

  // Collects opener processes that ended and logs those that failed; called once a frame.
  void reap();
  // Opener processes started and not yet collected.
  std::size_t running() const { return children_.size(); }

 private:
  struct Child {
    pid_t pid;
    std::string url;
  };
  UrlOpenMode mode_ = UrlOpenMode::Record;
  std::string program_{defaultUrlOpener};
  std::vector<std::string> opened_;
  std::vector<Child> children_;
};

}  // namespace sv
