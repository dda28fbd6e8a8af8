#pragma once
// The components of one object, in the order they were added. Most objects have a handful,
// held in the list itself; more move to the heap. A message by name walks this list for
// every object it reaches, so keeping them in its own line saves a cache miss per message.
//
// Beside each component the list keeps its message key: its type's index plus one once it is
// awake, 0 before. A message finds each component's handler from the key alone, so it reads
// no component that does not hear it, and the one that does only when it is called.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace sv {

class Component;

class alignas(64) ComponentList {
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
  Component* operator[](std::size_t i) const { return data()[i]; }
  Component* back() const { return data()[size_ - 1]; }
  Component* const* begin() const { return data(); }
  Component* const* end() const { return data() + size_; }
  std::uint16_t key(std::size_t i) const { return keys()[i]; }

  // While the list holds its entries itself, they sit at fixed places: a message reads them
  // with no pointer to follow first. Once the list is on the heap, every key held here reads
  // 0 (not awake), which is the message's cue to take the slow road: it needs no test of
  // its own for where the list is.
  bool onHeap() const { return capacity_ != kInline; }
  Component* inlineAt(std::size_t i) const { return inline_[i]; }
  std::uint16_t inlineKey(std::size_t i) const { return inlineKeys_[i]; }

  static std::uint16_t keyOf(std::uint32_t typeIndex) {
    return typeIndex + 1 < kKeyByType ? static_cast<std::uint16_t>(typeIndex + 1) : kKeyByType;
  }

  void push_back(Component* c) {
    if (size_ == capacity_) grow();
    data()[size_] = c;
    keys()[size_] = 0;
    ++size_;
  }
  void setKey(std::size_t i, std::uint16_t key) { keys()[i] = key; }
  // Removes the entry at `it` (from begin()), keeping the order of the rest.
  void erase(Component* const* it) {
    Component** data = this->data();
    std::uint16_t* keys = this->keys();
    const std::size_t i = static_cast<std::size_t>(it - data);
    std::memmove(data + i, data + i + 1, (size_ - i - 1) * sizeof(Component*));
    std::memmove(keys + i, keys + i + 1, (size_ - i - 1) * sizeof(std::uint16_t));
    --size_;
  }
  void clear() { size_ = 0; }

 private:
  Component** data() { return onHeap() ? heap_ : inline_; }
  Component* const* data() const { return onHeap() ? heap_ : inline_; }
  std::uint16_t* keys() { return onHeap() ? heapKeys_ : inlineKeys_; }
  const std::uint16_t* keys() const { return onHeap() ? heapKeys_ : inlineKeys_; }

  // A heap block holds the pointers, then the keys. Once on the heap a list stays there.
  void grow() {
    const std::size_t cap = std::size_t(capacity_) * 2;
    if (cap > 0xffff) throw std::length_error("an object holds at most 32768 components");
    auto* block = new unsigned char[cap * (sizeof(Component*) + sizeof(std::uint16_t))];
    auto* data = reinterpret_cast<Component**>(block);
    auto* keys = reinterpret_cast<std::uint16_t*>(block + cap * sizeof(Component*));
    std::copy(this->data(), this->data() + size_, data);
    std::copy(this->keys(), this->keys() + size_, keys);
    release();
    heap_ = data;
    heapKeys_ = keys;
    capacity_ = static_cast<std::uint16_t>(cap);
    std::fill(inlineKeys_, inlineKeys_ + kInline, std::uint16_t(0));
  }
  void release() {
    if (onHeap()) delete[] reinterpret_cast<unsigned char*>(heap_);
  }

  // One cache line: the size, the keys, the four entries held here and the heap block's
  // pointers, read only by lists that outgrew it. The key past the four held here is always
  // 0: a message walking the list in place that reaches it (a handler moved the list to the
  // heap while it was at the last one) reads "not awake" and takes the slow road.
  std::uint16_t size_ = 0, capacity_ = kInline;
  std::uint16_t inlineKeys_[kInline + 2] = {};
  Component* inline_[kInline] = {};
  Component** heap_ = nullptr;
  std::uint16_t* heapKeys_ = nullptr;
};

static_assert(sizeof(ComponentList) == 64, "a component list is one cache line");

}  // namespace sv
