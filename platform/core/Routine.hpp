#pragma once
// Stepped routines as C++20 coroutines. A routine is written as a member function returning
// Routine; it runs at once up to its first wait and is then resumed by the frame loop.
//
//   Routine GameOver() {
//     co_await wait::seconds(2.1f);   // seconds of scaled time
//     co_await wait::nextFrame();     // one frame
//     co_await wait::until([&] { return request->isDone(); });
//     co_await Flash(color);          // another routine, to its end
//   }
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace sv {

struct WaitRequest {
  enum class Kind { None, Frame, Seconds, RealSeconds, Until, Child };
  Kind kind = Kind::None;
  double seconds = 0.0;
  std::function<bool()> until;
  void* child = nullptr;  // address of the awaited routine's frame
};

class Routine {
 public:
  struct promise_type {
    WaitRequest wait;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (h_) h_.destroy();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  ~Routine() {
    if (h_) h_.destroy();
  }

  bool valid() const { return static_cast<bool>(h_); }
  // Hands the coroutine frame to the caller (the scheduler), which destroys it.
  Handle release() { return std::exchange(h_, {}); }

  // Awaiting a routine runs it to its end inside the awaiting one.
  bool await_ready() const noexcept { return !h_; }
  void await_suspend(Handle parent) noexcept {
    parent.promise().wait = {WaitRequest::Kind::Child, 0.0, {}, h_.address()};
    h_ = {};
  }
  void await_resume() const noexcept {}

 private:
  Handle h_;
};

namespace wait {

struct Awaiter {
  WaitRequest request;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) noexcept { h.promise().wait = std::move(request); }
  void await_resume() const noexcept {}
};

// Seconds of scaled time: stands still while the time scale is 0 or near it.
inline Awaiter seconds(double s) { return {{WaitRequest::Kind::Seconds, s, {}, {}}}; }
// Seconds of unscaled time.
inline Awaiter realSeconds(double s) { return {{WaitRequest::Kind::RealSeconds, s, {}, {}}}; }
// The next frame.
inline Awaiter nextFrame() { return {{WaitRequest::Kind::Frame, 0.0, {}, {}}}; }
// Polled once a frame until it returns true (a web request's end, for instance). The
// condition should capture pointers or references only (`this`, `&`), never a copy of
// something that owns (a shared_ptr, a string): with GCC 12 the temporary condition in the
// co_await expression is destroyed twice, so an owning capture is released twice (a
// shared_ptr's object freed while others still use it).
inline Awaiter until(std::function<bool()> done) { return {{WaitRequest::Kind::Until, 0.0, std::move(done), {}}}; }

}  // namespace wait
}  // namespace sv
