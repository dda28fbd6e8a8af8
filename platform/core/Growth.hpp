#pragma once
// Room for one more entry in a vector that grows while a scene is built and then keeps its
// entries for as long as the scene runs (the table behind references, the instances of a
// type, the scheduler's tasks). It grows by a quarter rather than doubling: a doubled
// buffer's empty half would stay allocated for the scene's whole life, up to as much again
// as the entries themselves. Appends stay amortised constant time.
#include <algorithm>
#include <cstddef>

namespace sv::detail {

template <class Vector>
void reserveOneMore(Vector& v) {
  if (v.size() < v.capacity()) return;
  v.reserve(v.size() + std::max<std::size_t>(v.size() / 4, 16));
}

}  // namespace sv::detail
