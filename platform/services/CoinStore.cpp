#include "platform/services/CoinStore.hpp"

#include <utility>

#include "platform/core/Log.hpp"
#include "platform/services/Printable.hpp"

namespace sv {

void CoinStore::purchase(std::string productId, int coins, Granted granted) {
  if (declining_) {
    Log::write(LogLevel::Info, "store", "purchase of \"" + printable(productId) + "\" declined");
    return;
  }
  pending_.push_back({std::move(productId), coins, std::move(granted)});
}

void CoinStore::deliver() {
  // Taken out first: a grant may ask for another purchase, which waits for the next frame.
  std::vector<Pending> due = std::move(pending_);
  pending_.clear();
  for (Pending& p : due) {
    Log::write(
        LogLevel::Info, "store",
        "granted \"" + printable(p.productId) + "\" (" + std::to_string(p.coins) + " coins, no payment: local store)");
    granted_.push_back(p.productId);
    if (p.granted) p.granted(p.coins);
  }
}

}  // namespace sv
