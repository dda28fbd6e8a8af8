#pragma once
// The components of one object, in the order they were added. Most objects have a handful,
// held inside the object itself; more move to the heap. A message by name walks this list
// for every object it reaches, so keeping it in the object's own memory saves a cache miss
// per message.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sv {

class Component;

class ComponentList {
 public:
  static constexpr std::uint32_t kInline = 6;

  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  ~ComponentList() {
    if (data_ != inline_) delete[] data_;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Component* operator[](std::size_t i) const { return data_[i]; }
  Component* back() const { return data_[size_ - 1]; }
  Component* const* begin() const { return data_; }
  Component* const* end() const { return data_ + size_; }

  void push_back(Component* c) {
    if (size_ == capacity_) grow();
    data_[size_++] = c;
  }
  // Removes the entry at `it` (from begin()), keeping the order of the rest.
  void erase(Component* const* it) {
    const std::size_t i = static_cast<std::size_t>(it - data_);
    std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(Component*));
    --size_;
  }
  void clear() { size_ = 0; }

 private:
  void grow() {
    const std::uint32_t cap = capacity_ * 2;
    auto* bigger = new Component*[cap];
    std::copy(data_, data_ + size_, bigger);
    if (data_ != inline_) delete[] data_;
    data_ = bigger;
    capacity_ = cap;
  }

  Component** data_ = inline_;
  std::uint32_t size_ = 0, capacity_ = kInline;
  Component* inline_[kInline] = {};
};

}  // namespace sv
