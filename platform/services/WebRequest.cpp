#include "platform/services/WebRequest.hpp"

#include <system_error>
#include <thread>

#include "platform/core/Log.hpp"
#include "platform/core/Time.hpp"
#include "platform/services/Printable.hpp"

namespace sv {

// Shared by a network job and its worker thread; the worker may outlive both the job and
// this service (a name lookup that hangs), so it owns its half.
struct WebRequests::Worker {
  std::atomic<bool> finished{false};
  WebResult result;  // written by the worker before `finished`
};

namespace {
// The worker's own timeout normally ends it first and says more precisely what failed.
constexpr std::chrono::milliseconds deliveryGrace{500};
// Frame times summed in binary fractions drift by a few ulps (sixty frames of 1/60 s may
// add up to a hair under one second); without this slack a scripted delay would take one
// frame more or less depending on when it started.
constexpr double dueSlack = 1e-6;
}  // namespace

WebRequests::WebRequests(const Time& time) : time_(time) {}

WebRequests::~WebRequests() = default;

std::shared_ptr<const WebRequest> WebRequests::get(std::string url) {
  std::shared_ptr<WebRequest> request(new WebRequest(std::move(url)));
  Job job{request, {}, time_.unscaledTime, {}, {}};
  auto address = WebAddress::parse(request->url());
  if (!address) {
    job.outcome = {true, 0, "not an http:// or https:// address"};
  } else if (mode_ == WebMode::Scripted) {
    auto it = scripts_.find(request->url());
    const WebScript& s = it != scripts_.end() ? it->second : defaultScript_;
    job.outcome = s.succeed ? WebResult{false, s.status, {}} : WebResult{true, 0, s.error};
    // A negative or NaN delay answers at once; an infinite one never (a network that hangs).
    if (s.afterSeconds > 0.0) job.dueTime += s.afterSeconds;
  } else {
    auto worker = std::make_shared<Worker>();
    auto timeout = timeout_;
    try {
      std::thread([worker, address = *address, timeout] {
        worker->result = attemptWebRequest(address, timeout);
        worker->finished.store(true, std::memory_order_release);
      }).detach();
      job.worker = std::move(worker);
      job.deadline = std::chrono::steady_clock::now() + timeout + deliveryGrace;
    } catch (const std::system_error& e) {
      job.outcome = {true, 0, std::string("cannot start the request: ") + e.what()};
    }
  }
  jobs_.push_back(std::move(job));
  return request;
}

void WebRequests::finish(Job& job, WebResult result) {
  job.request->result_ = std::move(result);
  job.request->done_ = true;
  if (job.request->result_.failed)
    Log::write(LogLevel::Debug, "services",
               "web request " + printable(job.request->url()) + " failed: " + job.request->result_.error);
}

void WebRequests::deliver() {
  const auto now = std::chrono::steady_clock::now();
  std::size_t kept = 0;
  for (Job& job : jobs_) {
    bool done = false;
    if (job.worker) {
      if (job.worker->finished.load(std::memory_order_acquire)) {
        finish(job, job.worker->result);
        done = true;
      } else if (now >= job.deadline) {
        finish(job, {true, 0, "timed out"});
        done = true;
      }
    } else if (time_.unscaledTime + dueSlack >= job.dueTime) {
      finish(job, std::move(job.outcome));
      done = true;
    }
    if (done) continue;
    if (&jobs_[kept] != &job) jobs_[kept] = std::move(job);
    ++kept;
  }
  jobs_.resize(kept);
}

}  // namespace sv
