#pragma once
// The components of one object, in the order they were added. Most objects have a handful,
// held in the list itself; more move to the heap. A message by name walks this list for
// every object it reaches, so keeping them in a place of their own, two lists a cache line,
// saves a cache miss per message.
//
// Beside each component the list keeps its message key: its type's index plus one once it is
// awake, 0 before. A message finds each component's handler from the key alone, so it reads
// no component that does not hear it, and the one that does only when it is called.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

namespace sv {

class Component;

class alignas(32) ComponentList {
 public:
  // Seven objects in eight of a herd have at most three, the transform included.
  static constexpr std::uint32_t kInline = 3;
  // The key of an awake component whose type index does not fit a key: looked up by type.
  static constexpr std::uint16_t kKeyByType = 0xffff;

  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  ~ComponentList() { release(); }

  std::size_t size() const { return onHeap() ? heap_->size : words_[kInline]; }
  bool empty() const { return size() == 0; }
  Component* operator[](std::size_t i) const { return data()[i]; }
  Component* back() const { return data()[size() - 1]; }
  Component* const* begin() const { return data(); }
  Component* const* end() const { return data() + size(); }
  std::uint16_t key(std::size_t i) const { return keys()[i]; }

  // While the list holds its entries itself, they sit at fixed places: a message reads them
  // with no pointer to follow first. Once the list is on the heap, every key held here reads
  // 0 (not awake), which is the message's cue to take the slow road: it needs no test of
  // its own for where the list is. inlineSize() is how far such a walk may go: the entries
  // held here, or, on the heap, past all of them, where the place after the last key holds
  // kOnHeap, which reads as a key no row covers: a handler that moved the list while the
  // walk was at the last entry held here sends it to the slow road too.
  bool onHeap() const { return words_[kInline] == kOnHeap; }
  std::size_t inlineSize() const { return words_[kInline]; }
  Component* inlineAt(std::size_t i) const { return inline_[i]; }
  // i up to kInline (the count, or kOnHeap).
  std::uint16_t inlineKey(std::size_t i) const { return words_[i]; }

  static std::uint16_t keyOf(std::uint32_t typeIndex) {
    return typeIndex + 1 < kKeyByType ? static_cast<std::uint16_t>(typeIndex + 1) : kKeyByType;
  }

  void push_back(Component* c) {
    const std::size_t n = size();
    if (n == capacity()) grow();
    data()[n] = c;
    keys()[n] = 0;
    setSize(n + 1);
  }
  void setKey(std::size_t i, std::uint16_t key) { keys()[i] = key; }
  // Removes the entry at `it` (from begin()), keeping the order of the rest.
  void erase(Component* const* it) {
    Component** data = this->data();
    std::uint16_t* keys = this->keys();
    const std::size_t n = size();
    const std::size_t i = static_cast<std::size_t>(it - data);
    std::memmove(data + i, data + i + 1, (n - i - 1) * sizeof(Component*));
    std::memmove(keys + i, keys + i + 1, (n - i - 1) * sizeof(std::uint16_t));
    setSize(n - 1);
  }
  void clear() { setSize(0); }

 private:
  // A heap block: its count and room, then the entries, then their keys. Once on the heap a
  // list stays there.
  struct Heap {
    std::uint32_t size, capacity;
  };
  static Component** heapData(Heap* h) { return reinterpret_cast<Component**>(h + 1); }
  static std::uint16_t* heapKeys(Heap* h) {
    return reinterpret_cast<std::uint16_t*>(reinterpret_cast<unsigned char*>(h + 1) + h->capacity * sizeof(Component*));
  }
  std::size_t capacity() const { return onHeap() ? heap_->capacity : kInline; }
  void setSize(std::size_t n) {
    if (onHeap())
      heap_->size = static_cast<std::uint32_t>(n);
    else
      words_[kInline] = static_cast<std::uint16_t>(n);
  }
  Component** data() { return onHeap() ? heapData(heap_) : inline_; }
  Component* const* data() const { return onHeap() ? heapData(heap_) : inline_; }
  std::uint16_t* keys() { return onHeap() ? heapKeys(heap_) : words_; }
  const std::uint16_t* keys() const { return onHeap() ? heapKeys(heap_) : words_; }

  void grow() {
    const std::size_t n = size();
    const std::size_t cap = capacity() * 2;
    if (cap > 0xffff) throw std::length_error("too many components on one object");
    auto* h = static_cast<Heap*>(::operator new(sizeof(Heap) + cap * (sizeof(Component*) + sizeof(std::uint16_t))));
    h->size = static_cast<std::uint32_t>(n);
    h->capacity = static_cast<std::uint32_t>(cap);
    std::copy(data(), data() + n, heapData(h));
    std::copy(keys(), keys() + n, heapKeys(h));
    release();
    heap_ = h;
    std::fill(words_, words_ + kInline, std::uint16_t(0));
    words_[kInline] = kOnHeap;
  }
  void release() {
    if (onHeap()) ::operator delete(heap_);
  }

  // Half a cache line: the keys and the count, then the three entries held here; on the
  // heap, the block's pointer where the first entry was (its keys here read 0).
  static constexpr std::uint16_t kOnHeap = 0xffff;
  static_assert(kOnHeap == kKeyByType, "a message row covers no key as large");
  std::uint16_t words_[kInline + 1] = {};  // the keys held here, then their count (or kOnHeap)
  union {
    Component* inline_[kInline] = {};
    Heap* heap_;
  };
};

static_assert(sizeof(ComponentList) == 32, "a component list is half a cache line");

}  // namespace sv
