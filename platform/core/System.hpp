#pragma once
// An engine service that takes part in the frame (physics, animation, audio, rendering
// models, interface, input). A world makes each service once, on first use, and calls its
// phases in the documented frame order; services with a lower order() run first.
namespace sv {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual int order() const { return 0; }

  virtual void beginFrame(World&) {}            // after time advanced, before first-frame calls
  virtual void fixedStep(World&, float /*dt*/) {}  // after each pass of fixed updates
  virtual void input(World&) {}                 // input of this frame becomes current
  virtual void afterRoutines(World&) {}         // after routines and delayed calls: animation
  virtual void afterLateUpdate(World&) {}       // visibility changes
  virtual void tap(World&) {}                   // tap events
  virtual void beginGui(World&) {}
  virtual void endGui(World&) {}
  virtual void endFrame(World&) {}              // after end-of-frame destruction
  virtual void sceneUnloading(World&) {}        // before the objects of a scene go
};

}  // namespace sv
