#pragma once
// The stored settings a world's code reads and writes: storedSettings(world). A world starts
// with a store in memory (what tests want); the executable hands it the user's file with
// use() before the first scene loads.
#include "platform/core/System.hpp"
#include "platform/storage/Settings.hpp"

namespace sv {

class StoredSettings : public System {
 public:
  explicit StoredSettings(World&) {}

  Settings& settings() { return settings_; }
  // Replaces the store (components that already read their keys keep what they read).
  void use(Settings store) { settings_ = std::move(store); }

 private:
  Settings settings_;
};

// The world's store, made on first use.
Settings& storedSettings(World& world);

}  // namespace sv
