#pragma once
// The store that sells coin packs. On a phone the purchase happens in the platform's store;
// here a local stand-in grants every pack without payment. A grant is reported on the main
// thread at the start of the next frame (never from inside purchase()), as a store's
// callback would arrive.
//
//   services.store().purchase("coins-1000", 1000, [ref](int coins) { ... });
#include <functional>
#include <string>
#include <vector>

namespace sv {

class CoinStore {
 public:
  using Granted = std::function<void(int coins)>;

  // Asks for the pack `productId` worth `coins`. `granted` runs once if the store grants it;
  // a declined purchase (see setDeclining) is logged and never calls it.
  void purchase(std::string productId, int coins, Granted granted);

  // Tests and scripts: from now on every purchase is declined (the player cancels at the
  // store) or granted again.
  void setDeclining(bool on) { declining_ = on; }
  bool declining() const { return declining_; }

  // Reports the purchases asked for before this frame; the world's services call it at the
  // start of every frame.
  void deliver();
  // Product ids granted so far, oldest first.
  const std::vector<std::string>& granted() const { return granted_; }
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    std::string productId;
    int coins = 0;
    Granted granted;
  };
  bool declining_ = false;
  std::vector<Pending> pending_;
  std::vector<std::string> granted_;
};

}  // namespace sv
