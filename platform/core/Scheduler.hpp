#pragma once
// The one scheduler of a world: stepped routines and delayed calls by name. Due work runs in
// one pass per frame (after the frame update); work added during a pass waits for the next.
// Timers sit in a heap ordered by due time and then by the order they were set, so a pass
// touches only what is due and runs it in a repeatable order.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/core/Name.hpp"
#include "platform/core/Routine.hpp"

namespace sv {

class Scheduler {
 public:
  Scheduler() = default;
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  // Runs the routine at once up to its first wait; the task belongs to `owner`.
  TaskId start(Behaviour& owner, Name name, Routine routine);
  // Calls `method` on `owner` (through its message table) after `delay` scaled seconds.
  TaskId invoke(Behaviour& owner, Name method, double delay, double repeatEvery);

  void stop(TaskId id);
  // Stops the owner's routines (and, if asked, its delayed calls), optionally by name.
  void stopAll(Behaviour& owner, bool routines, bool invokes, Name name = {});
  bool has(const Behaviour& owner, Name name, bool routines, bool invokes) const;
  bool isRunning(TaskId id) const;

  // Resumes everything due at these clocks.
  void run(double scaledNow, double unscaledNow);
  std::size_t taskCount() const { return live_; }
  // The owner's memory is about to go: tasks still listed under it (a routine that was
  // running when it was stopped finishes later) forget it, so that finishing one does not
  // touch whatever is made in that memory next.
  void forget(Behaviour& owner);

 private:
  struct Task {
    Behaviour* owner = nullptr;
    Name name;
    std::uint32_t generation = 1;
    bool alive = false;
    bool running = false;
    bool stopRequested = false;
    bool isInvoke = false;
    bool linked = false;  // in its owner's list
    double repeat = -1.0;
    // The routine being run (the innermost awaited one); the routines awaiting it, outermost
    // first, only while one awaits another, which few routines do.
    Routine::Handle top;
    std::unique_ptr<std::vector<Routine::Handle>> below;
    // The condition a routine waits on, kept while the routine lives once it waited on one.
    std::unique_ptr<std::function<bool()>> until;
    std::uint32_t nextFree = 0;
    // The owner's tasks form a ring through these, from Behaviour::firstTask_, in the order
    // a list that appends and removes by moving its last entry into the gap would hold them.
    std::uint32_t ownerNext = 0, ownerPrev = 0;
  };
  struct Timer {
    double due;
    std::uint64_t seq;
    std::uint32_t slot;
    std::uint32_t generation;
    bool operator>(const Timer& o) const { return due != o.due ? due > o.due : seq > o.seq; }
  };
  struct Waiter {
    std::uint64_t seq;
    std::uint32_t slot;
    std::uint32_t generation;
  };

  std::uint32_t allocate(Behaviour& owner, Name name, bool isInvoke);
  // Ends the task's routines, outermost first.
  static void destroyRoutines(Task& t);
  void release(std::uint32_t slot);
  void link(Behaviour& owner, std::uint32_t slot);
  void unlink(Behaviour& owner, std::uint32_t slot);
  void detach(Behaviour& owner, std::uint32_t slot);
  // The owner's task slots in list order.
  void ownerTasks(const Behaviour& owner, std::vector<std::uint32_t>& out) const;
  void resume(std::uint32_t slot);
  void schedule(std::uint32_t slot, WaitRequest::Kind kind, WaitRequest& wait);
  void pushTimer(bool scaled, double due, std::uint32_t slot);
  void fire(std::uint32_t slot);
  static TaskId makeId(std::uint32_t slot, std::uint32_t gen) { return (std::uint64_t(gen) << 32) | slot; }

  std::vector<Task> tasks_ = std::vector<Task>(1);  // slot 0 unused
  std::uint32_t freeHead_ = 0;
  std::size_t live_ = 0;
  std::vector<Timer> scaledHeap_, unscaledHeap_;
  std::vector<Timer> addedTimers_[2];  // set during a pass: [0] scaled, [1] unscaled
  std::vector<Waiter> frameWaiters_, untilWaiters_, addedFrame_, addedUntil_;
  std::vector<Waiter> dueScratch_;
  std::uint64_t seq_ = 0;
  bool inPass_ = false;
  double scaledNow_ = 0.0, unscaledNow_ = 0.0;
};

}  // namespace sv
