#pragma once
// The components of one object, in the order they were added. Most objects have a handful,
// held inside the object itself; more move to the heap. A message by name walks this list
// for every object it reaches, so keeping it in the object's own memory saves a cache miss
// per message.
//
// Beside each component the list keeps its message key: its type's index plus one once it is
// awake, 0 before. A message finds each component's handler from the key alone, so it reads
// no component that does not hear it, and the one that does only when it is called.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace sv {

class Component;

class ComponentList {
 public:
  // Nine objects in ten of the shipped content have at most four, the transform included.
  static constexpr std::uint32_t kInline = 4;
  // The key of an awake component whose type index does not fit a key: looked up by type.
  static constexpr std::uint16_t kKeyByType = 0xffff;

  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  ~ComponentList() { release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Component* operator[](std::size_t i) const { return data_[i]; }
  Component* back() const { return data_[size_ - 1]; }
  Component* const* begin() const { return data_; }
  Component* const* end() const { return data_ + size_; }
  std::uint16_t key(std::size_t i) const { return keys_[i]; }

  static std::uint16_t keyOf(std::uint32_t typeIndex) {
    return typeIndex + 1 < kKeyByType ? static_cast<std::uint16_t>(typeIndex + 1) : kKeyByType;
  }

  void push_back(Component* c) {
    if (size_ == capacity_) grow();
    data_[size_] = c;
    keys_[size_] = 0;
    ++size_;
  }
  void setKey(std::size_t i, std::uint16_t key) { keys_[i] = key; }
  // Removes the entry at `it` (from begin()), keeping the order of the rest.
  void erase(Component* const* it) {
    const std::size_t i = static_cast<std::size_t>(it - data_);
    std::memmove(data_ + i, data_ + i + 1, (size_ - i - 1) * sizeof(Component*));
    std::memmove(keys_ + i, keys_ + i + 1, (size_ - i - 1) * sizeof(std::uint16_t));
    --size_;
  }
  void clear() { size_ = 0; }

 private:
  // A heap block holds the pointers, then the keys.
  void grow() {
    const std::size_t cap = std::size_t(capacity_) * 2;
    auto* block = new unsigned char[cap * (sizeof(Component*) + sizeof(std::uint16_t))];
    auto* data = reinterpret_cast<Component**>(block);
    auto* keys = reinterpret_cast<std::uint16_t*>(block + cap * sizeof(Component*));
    std::copy(data_, data_ + size_, data);
    std::copy(keys_, keys_ + size_, keys);
    release();
    data_ = data;
    keys_ = keys;
    capacity_ = static_cast<std::uint32_t>(cap);
  }
  void release() {
    if (data_ != inline_) delete[] reinterpret_cast<unsigned char*>(data_);
  }

  // Laid out so that the size, the keys and the first two entries (the transform and the
  // next component) share the object's first cache line, and the list takes one line.
  Component** data_ = inline_;
  std::uint16_t* keys_ = inlineKeys_;
  std::uint32_t size_ = 0, capacity_ = kInline;
  std::uint16_t inlineKeys_[kInline] = {};
  Component* inline_[kInline] = {};
};

}  // namespace sv
