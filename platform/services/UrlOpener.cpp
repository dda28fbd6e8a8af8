/*
 * Checks an address, then records it or hands it to an opener process that runs alongside the
 * game. open() never waits for that process: it stores the pid in children_, and reap() later asks
 * for the exit status.
 */
#include "platform/services/UrlOpener.hpp"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <system_error>

#include "platform/core/Log.hpp"
#include "platform/services/Printable.hpp"
#include "platform/services/WebAddress.hpp"

extern char** environ;

namespace sv {

bool isOpenableUrl(std::string_view url) { return WebAddress::parse(url).has_value(); }

std::vector<std::string> openUrlArgv(std::string_view url, std::string_view program) {
  return {std::string(program), std::string(url)};
}

// One pass that does not block, so openers still running are left to themselves.
UrlOpener::~UrlOpener() { reap(); }

bool UrlOpener::open(std::string_view url) {
  if (!isOpenableUrl(url)) {
    Log::write(LogLevel::Warning, "services",
               "refused to open \"" + printable(url) + "\": only http:// and https:// addresses open");
    return false;
  }
  if (mode_ == UrlOpenMode::Record) {
    opened_.emplace_back(url);
    Log::write(LogLevel::Info, "services", "open " + std::string(url));
    return true;
  }
  std::vector<std::string> args = openUrlArgv(url, program_);
  // These pointers refer to the strings in args, which must stay unchanged until the spawn
  // returns; the null entry ends the list.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawnp returns the error number itself, so rc is reported and not errno.
  int rc = ::posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::write(LogLevel::Warning, "services",
               "cannot start " + args[0] + " to open " + std::string(url) + ": " +
                   std::error_code(rc, std::generic_category()).message());
    return false;
  }
  opened_.emplace_back(url);
  children_.push_back({pid, std::string(url)});
  return true;
}

void UrlOpener::reap() {
  std::size_t kept = 0;
  for (Child& child : children_) {
    int status = 0;
    pid_t r = ::waitpid(child.pid, &status, WNOHANG);
    // Zero means the child is still running. Such children move down to the front, and the resize
    // cuts off the rest.
    if (r == 0 || (r < 0 && errno == EINTR)) {
      children_[kept++] = child;
      continue;
    }
    if (r == child.pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
      Log::write(LogLevel::Warning, "services", "the system could not open " + child.url);
  }
  children_.resize(kept);
}

}  // namespace sv
