#pragma once
// Web requests that complete later: a routine starts one and waits for it,
//   auto request = services.web().get(address);
//   co_await wait::request(request);
//   if (request->failed()) ...
// Results are published on the main thread at the start of a frame, never from a worker.
//
// Two modes. Scripted (the default, for headless runs): nothing touches the network; every
// request ends as scripted for its address, or else fails with "no network", so a run is
// the same every time. Network (the desktop game): a real attempt on a worker thread, see
// WebAttempt.hpp, that fails once the timeout has passed.
#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/Routine.hpp"
#include "platform/services/WebAttempt.hpp"

namespace sv {

struct Time;

class WebRequest {
 public:
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  // Ended with an error: no connection, a timeout, a malformed address or an HTTP status
  // of 400 or more. False while not done.
  bool failed() const { return result_.failed && done_; }
  // HTTP status of the answer; 0 while not done, without an answer and for https://.
  int status() const { return done_ ? result_.status : 0; }
  // Why it failed, for logs; empty otherwise.
  const std::string& error() const { return result_.error; }

 private:
  friend class WebRequests;
  explicit WebRequest(std::string url) : url_(std::move(url)) {}

  std::string url_;
  bool done_ = false;
  WebResult result_;
};

enum class WebMode { Scripted, Network };

// How a scripted request ends.
struct WebScript {
  bool succeed = false;
  int status = 0;
  double afterSeconds = 0.0;  // of unscaled world time
  std::string error = "no network";

  static WebScript succeedAfter(double seconds, int status = 200) { return {true, status, seconds, {}}; }
  static WebScript failAfter(double seconds, std::string error = "no network") {
    return {false, 0, seconds, std::move(error)};
  }
};

class WebRequests {
 public:
  static constexpr std::chrono::milliseconds defaultTimeout{3000};

  // `time` (the world's) measures scripted delays and must outlive this.
  explicit WebRequests(const Time& time);
  ~WebRequests();
  WebRequests(const WebRequests&) = delete;
  WebRequests& operator=(const WebRequests&) = delete;

  // Starts a GET of `url`. The request is done at the earliest at the start of the next
  // frame, even when it fails at once (a malformed address).
  std::shared_ptr<const WebRequest> get(std::string url);

  void setMode(WebMode mode) { mode_ = mode; }
  WebMode mode() const { return mode_; }
  // Applies to network requests started from now on.
  void setTimeout(std::chrono::milliseconds timeout) { timeout_ = timeout; }

  // How scripted requests for exactly `url` end, from the next request on.
  void script(const std::string& url, WebScript outcome) { scripts_[url] = std::move(outcome); }
  // How scripted requests for any other address end (at first: fail at once, "no network").
  void scriptDefault(WebScript outcome) { defaultScript_ = std::move(outcome); }

  // Publishes the requests that ended; the world's services call it at the start of every
  // frame. A network request whose worker has not answered by its timeout ends as timed
  // out, and its worker is left to finish on its own.
  void deliver();
  // Requests not done yet.
  std::size_t pending() const { return jobs_.size(); }

 private:
  struct Worker;
  struct Job {
    std::shared_ptr<WebRequest> request;
    // Scripted and refused requests: what happens, and when (unscaled world time).
    WebResult outcome;
    double dueTime = 0.0;
    // Network requests.
    std::shared_ptr<Worker> worker;
    std::chrono::steady_clock::time_point deadline;
  };
  void finish(Job& job, WebResult result);

  const Time& time_;
  WebMode mode_ = WebMode::Scripted;
  std::chrono::milliseconds timeout_ = defaultTimeout;
  std::unordered_map<std::string, WebScript> scripts_;
  WebScript defaultScript_;
  std::vector<Job> jobs_;
};

namespace wait {
// Resumes a routine in the frame its request is done (at once for no request). The wait
// shares the request, so it stays valid whatever the routine's owner drops meanwhile.
inline Awaiter request(std::shared_ptr<const WebRequest> r) {
  return until([r = std::move(r)] { return !r || r->isDone(); });
}
}  // namespace wait

}  // namespace sv
