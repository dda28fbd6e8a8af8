#include "platform/core/Scheduler.hpp"

#include <algorithm>
#include <cassert>
#include <string>

#include "platform/core/GameObject.hpp"
#include "platform/core/Growth.hpp"
#include "platform/core/Log.hpp"

namespace sv {

Scheduler::~Scheduler() {
  for (auto& t : tasks_) destroyRoutines(t);
}

void Scheduler::destroyRoutines(Task& t) {
  if (t.below) {
    for (auto h : *t.below) h.destroy();
    t.below.reset();
  }
  if (t.top) t.top.destroy();
  t.top = {};
}

std::uint32_t Scheduler::allocate(Behaviour& owner, Name name, bool isInvoke) {
  std::uint32_t slot;
  if (freeHead_) {
    slot = freeHead_;
    freeHead_ = tasks_[slot].nextFree;
  } else {
    slot = static_cast<std::uint32_t>(tasks_.size());
    detail::reserveOneMore(tasks_);
    tasks_.emplace_back();
  }
  Task& t = tasks_[slot];
  t.owner = &owner;
  t.name = name;
  t.alive = true;
  t.running = false;
  t.stopRequested = false;
  t.isInvoke = isInvoke;
  t.repeat = -1.0;
  link(owner, slot);
  ++live_;
  return slot;
}

// Appends at the ring's end (before its first entry).
void Scheduler::link(Behaviour& owner, std::uint32_t slot) {
  Task& t = tasks_[slot];
  t.linked = true;
  if (owner.firstTask_ == 0) {
    owner.firstTask_ = t.ownerNext = t.ownerPrev = slot;
    return;
  }
  Task& first = tasks_[owner.firstTask_];
  t.ownerNext = owner.firstTask_;
  t.ownerPrev = first.ownerPrev;
  tasks_[first.ownerPrev].ownerNext = slot;
  first.ownerPrev = slot;
}

// Takes the entry out of the ring, its neighbours closing up.
void Scheduler::unlink(Behaviour& owner, std::uint32_t slot) {
  Task& t = tasks_[slot];
  t.linked = false;
  if (t.ownerNext == slot) {
    owner.firstTask_ = 0;
    return;
  }
  tasks_[t.ownerPrev].ownerNext = t.ownerNext;
  tasks_[t.ownerNext].ownerPrev = t.ownerPrev;
  if (owner.firstTask_ == slot) owner.firstTask_ = t.ownerNext;
}

// Removes the entry as a list that moves its last entry into the gap does, so that every
// walk over the owner's tasks (stopAll ends them in that order) sees the same order.
void Scheduler::detach(Behaviour& owner, std::uint32_t slot) {
  const std::uint32_t last = tasks_[owner.firstTask_].ownerPrev;
  const std::uint32_t after = tasks_[slot].ownerNext;
  const bool wasFirst = owner.firstTask_ == slot;
  unlink(owner, slot);
  if (slot == last || after == last) return;  // the last entry is where it belongs already
  unlink(owner, last);
  // Into the gap: before the entry that followed the removed one.
  Task& moved = tasks_[last];
  Task& next = tasks_[after];
  moved.linked = true;
  moved.ownerNext = after;
  moved.ownerPrev = next.ownerPrev;
  tasks_[next.ownerPrev].ownerNext = last;
  next.ownerPrev = last;
  if (wasFirst) owner.firstTask_ = last;
}

void Scheduler::ownerTasks(const Behaviour& owner, std::vector<std::uint32_t>& out) const {
  out.clear();
  for (std::uint32_t s = owner.firstTask_; s != 0;) {
    out.push_back(s);
    s = tasks_[s].ownerNext;
    if (s == owner.firstTask_) break;
  }
}

void Scheduler::forget(Behaviour& owner) {
  while (owner.firstTask_ != 0) {
    const std::uint32_t s = owner.firstTask_;
    Task& t = tasks_[s];
    if (!t.running) {
      release(s);  // takes it out of the list
      continue;
    }
    // Released when it next suspends, as a routine stopped while it runs always is.
    unlink(owner, s);
    t.owner = nullptr;
    t.stopRequested = true;
  }
}

void Scheduler::release(std::uint32_t slot) {
  Task& t = tasks_[slot];
  if (!t.alive) return;
  if (t.running) {  // a routine that stops itself: finish after it suspends
    t.stopRequested = true;
    return;
  }
  destroyRoutines(t);
  t.until.reset();
  if (t.linked) detach(*t.owner, slot);
  t.owner = nullptr;
  t.alive = false;
  ++t.generation;
  t.nextFree = freeHead_;
  freeHead_ = slot;
  --live_;
}

TaskId Scheduler::start(Behaviour& owner, Name name, Routine routine) {
  if (!routine.valid()) return 0;
  std::uint32_t slot = allocate(owner, name, false);
  tasks_[slot].top = routine.release();
  std::uint32_t gen = tasks_[slot].generation;
  resume(slot);
  // A routine that ended in this first run has released its slot: the id already reads as
  // not running, which is what a caller that stops it later needs.
  return makeId(slot, gen);
}

TaskId Scheduler::invoke(Behaviour& owner, Name method, double delay, double repeatEvery) {
  std::uint32_t slot = allocate(owner, method, true);
  tasks_[slot].repeat = repeatEvery;
  pushTimer(true, scaledNow_ + std::max(0.0, delay), slot);
  return makeId(slot, tasks_[slot].generation);
}

bool Scheduler::isRunning(TaskId id) const {
  auto slot = static_cast<std::uint32_t>(id & 0xffffffffu);
  auto gen = static_cast<std::uint32_t>(id >> 32);
  return slot > 0 && slot < tasks_.size() && tasks_[slot].alive && tasks_[slot].generation == gen &&
         !tasks_[slot].stopRequested;
}

void Scheduler::stop(TaskId id) {
  if (isRunning(id)) release(static_cast<std::uint32_t>(id & 0xffffffffu));
}

void Scheduler::stopAll(Behaviour& owner, bool routines, bool invokes, Name name) {
  if (owner.firstTask_ == 0) return;
  std::vector<std::uint32_t> slots;  // release edits the owner's list
  ownerTasks(owner, slots);
  for (std::uint32_t s : slots) {
    Task& t = tasks_[s];
    if ((t.isInvoke ? invokes : routines) && (name.empty() || t.name == name)) release(s);
  }
}

bool Scheduler::has(const Behaviour& owner, Name name, bool routines, bool invokes) const {
  for (std::uint32_t s = owner.firstTask_; s != 0;) {
    const Task& t = tasks_[s];
    if (t.alive && !t.stopRequested && (t.isInvoke ? invokes : routines) && (name.empty() || t.name == name)) return true;
    s = t.ownerNext;
    if (s == owner.firstTask_) break;
  }
  return false;
}

void Scheduler::pushTimer(bool scaled, double due, std::uint32_t slot) {
  Timer tm{due, seq_++, slot, tasks_[slot].generation};
  if (inPass_) {
    addedTimers_[scaled ? 0 : 1].push_back(tm);
    return;
  }
  auto& heap = scaled ? scaledHeap_ : unscaledHeap_;
  heap.push_back(tm);
  std::push_heap(heap.begin(), heap.end(), std::greater<>());
}

void Scheduler::schedule(std::uint32_t slot, WaitRequest::Kind kind, WaitRequest& w) {
  Task& t = tasks_[slot];
  switch (kind) {
    case WaitRequest::Kind::Seconds: pushTimer(true, scaledNow_ + std::max(0.0, w.seconds), slot); break;
    case WaitRequest::Kind::RealSeconds: pushTimer(false, unscaledNow_ + std::max(0.0, w.seconds), slot); break;
    case WaitRequest::Kind::Until:
      if (t.until)
        *t.until = std::move(w.until);
      else
        t.until = std::make_unique<std::function<bool()>>(std::move(w.until));
      (inPass_ ? addedUntil_ : untilWaiters_).push_back({seq_++, slot, t.generation});
      break;
    case WaitRequest::Kind::None:
    case WaitRequest::Kind::Frame:
    case WaitRequest::Kind::Child:
      (inPass_ ? addedFrame_ : frameWaiters_).push_back({seq_++, slot, t.generation});
      break;
  }
}

void Scheduler::resume(std::uint32_t slot) {
  for (;;) {
    Task& t = tasks_[slot];
    Routine::Handle h = t.top;
    t.running = true;
    h.resume();
    Task& after = tasks_[slot];  // tasks_ may have grown while the routine ran
    after.running = false;
    if (after.stopRequested) {
      after.stopRequested = false;
      release(slot);
      return;
    }
    if (h.done()) {
      if (auto err = h.promise().error) {
        try {
          std::rethrow_exception(err);
        } catch (const std::exception& e) {
          Log::write(LogLevel::Error, "core", std::string("routine '") + std::string(after.name.str()) + "' threw: " + e.what());
        } catch (...) {
          Log::write(LogLevel::Error, "core", std::string("routine '") + std::string(after.name.str()) + "' threw");
        }
      }
      h.destroy();
      after.top = {};
      if (after.below && !after.below->empty()) {
        after.top = after.below->back();
        after.below->pop_back();
      }
      if (!after.top) {
        release(slot);
        return;
      }
      continue;  // the awaiting routine goes on at once
    }
    // Read the wait in place: moving the request (and its callable) on every resume is
    // most of what a wait costs.
    WaitRequest& w = h.promise().wait;
    WaitRequest::Kind kind = w.kind;
    w.kind = WaitRequest::Kind::None;
    if (kind == WaitRequest::Kind::Child) {
      if (!after.below) after.below = std::make_unique<std::vector<Routine::Handle>>();
      after.below->push_back(after.top);
      after.top = Routine::Handle::from_address(w.child);
      continue;  // an awaited routine runs at once up to its own first wait
    }
    schedule(slot, kind, w);
    return;
  }
}

void Scheduler::fire(std::uint32_t slot) {
  Task& t = tasks_[slot];
  if (!t.isInvoke) {
    if (t.until) *t.until = nullptr;
    resume(slot);
    return;
  }
  Behaviour* owner = t.owner;
  Name method = t.name;
  double repeat = t.repeat;
  if (repeat > 0.0)
    pushTimer(true, scaledNow_ + repeat, slot);
  else
    release(slot);
  if (const MessageEntry* m = owner->type().message(method)) {
    std::string why;
    if (m->kind == MessageEntry::Kind::Method) {
      if (!m->call(owner, {}, &why))
        Log::write(LogLevel::Error, "core", "invoke '" + std::string(method.str()) + "': " + why);
    } else {
      Routine r;
      if (m->make(owner, {}, r, &why))
        start(*owner, method, std::move(r));
      else
        Log::write(LogLevel::Error, "core", "invoke '" + std::string(method.str()) + "': " + why);
    }
  } else {
    Log::write(LogLevel::Error, "core",
               "invoke: " + owner->type().name + " has no method '" + std::string(method.str()) + "'");
  }
}

void Scheduler::run(double scaledNow, double unscaledNow) {
  scaledNow_ = scaledNow;
  unscaledNow_ = unscaledNow;
  inPass_ = true;

  // Collect everything due first, then run it: what runs may add or stop tasks. Timers run
  // in the order they fall due (then the order they were set), scaled ones first.
  dueScratch_.clear();
  for (int scaled = 1; scaled >= 0; --scaled) {
    auto& heap = scaled ? scaledHeap_ : unscaledHeap_;
    double now = scaled ? scaledNow : unscaledNow;
    while (!heap.empty() && heap.front().due <= now) {
      std::pop_heap(heap.begin(), heap.end(), std::greater<>());
      Timer tm = heap.back();
      heap.pop_back();
      dueScratch_.push_back({tm.seq, tm.slot, tm.generation});
    }
  }
  for (auto& w : frameWaiters_) dueScratch_.push_back(w);
  frameWaiters_.clear();
  std::size_t keep = 0;
  for (std::size_t i = 0; i < untilWaiters_.size(); ++i) {
    Waiter w = untilWaiters_[i];
    Task& t = tasks_[w.slot];
    if (!t.alive || t.generation != w.generation) continue;
    if (t.until && *t.until && !(*t.until)()) {
      untilWaiters_[keep++] = w;
      continue;
    }
    dueScratch_.push_back(w);
  }
  untilWaiters_.resize(keep);

  for (std::size_t i = 0; i < dueScratch_.size(); ++i) {
    Waiter w = dueScratch_[i];
    Task& t = tasks_[w.slot];
    if (!t.alive || t.generation != w.generation || t.stopRequested) continue;
    fire(w.slot);
  }

  inPass_ = false;
  for (int k = 0; k < 2; ++k) {
    auto& heap = k == 0 ? scaledHeap_ : unscaledHeap_;
    for (auto& tm : addedTimers_[k]) {
      heap.push_back(tm);
      std::push_heap(heap.begin(), heap.end(), std::greater<>());
    }
    addedTimers_[k].clear();
  }
  frameWaiters_.insert(frameWaiters_.end(), addedFrame_.begin(), addedFrame_.end());
  addedFrame_.clear();
  untilWaiters_.insert(untilWaiters_.end(), addedUntil_.begin(), addedUntil_.end());
  addedUntil_.clear();

  // Stale heap entries of stopped tasks are dropped lazily; rebuild when they dominate.
  if (scaledHeap_.size() > 64 && scaledHeap_.size() > 4 * live_) {
    std::erase_if(scaledHeap_, [&](const Timer& tm) {
      const Task& t = tasks_[tm.slot];
      return !t.alive || t.generation != tm.generation;
    });
    std::make_heap(scaledHeap_.begin(), scaledHeap_.end(), std::greater<>());
  }
}

}  // namespace sv
