#pragma once
// A list field that every object built from one place of a file shares (each animal of a
// kind holds the kind's one list instead of a copy), replaced as a whole when code assigns
// one object's list. It reads like a const std::vector and loads and saves as one.
#include <initializer_list>
#include <memory>
#include <vector>

#include "platform/core/Fields.hpp"

namespace sv {

template <class T>
class SharedList {
 public:
  SharedList() = default;
  SharedList(std::vector<T> list) { assign(std::move(list)); }
  SharedList(std::initializer_list<T> list) { assign(std::vector<T>(list)); }
  SharedList& operator=(std::vector<T> list) {
    assign(std::move(list));
    return *this;
  }
  SharedList& operator=(std::initializer_list<T> list) {
    assign(std::vector<T>(list));
    return *this;
  }

  std::size_t size() const { return list_ ? list_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return (*list_)[i]; }
  const std::vector<T>& vector() const { return list_ ? *list_ : empty_(); }
  auto begin() const { return vector().begin(); }
  auto end() const { return vector().end(); }
  void clear() { list_.reset(); }
  // Whether two lists are the one list, not merely equal ones.
  bool sharedWith(const SharedList& other) const { return list_ && list_ == other.list_; }
  friend bool operator==(const SharedList& a, const SharedList& b) { return a.vector() == b.vector(); }

 private:
  friend struct FieldTraits<SharedList<T>>;
  static const std::vector<T>& empty_() {
    static const std::vector<T> none;
    return none;
  }
  void assign(std::vector<T> list) {
    list_ = list.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(list));
  }
  std::shared_ptr<const std::vector<T>> list_;
};

// Loads a list field that every object built from one place of a file shares: parsed and
// checked the first time, the same list handed out after. `check` may refuse a parsed list
// (it says why).
template <class T, class Check>
bool writeSharedVector(std::shared_ptr<const std::vector<T>>& out, const Json& in, FieldContext& ctx, std::string& why,
                       Check&& check) {
  std::shared_ptr<const void>* shared = ctx.parsedOnce(in);
  if (shared && *shared) {
    out = std::static_pointer_cast<const std::vector<T>>(*shared);
    return true;
  }
  std::vector<T> list;
  if (!FieldTraits<std::vector<T>>::write(list, in, ctx, why) || !check(list, why)) return false;
  auto made = std::make_shared<const std::vector<T>>(std::move(list));
  if (shared) *shared = made;
  out = std::move(made);
  return true;
}

template <class T>
struct FieldTraits<SharedList<T>> {
  static constexpr const char* kind = "array";
  static void read(const SharedList<T>& l, Json& out) { FieldTraits<std::vector<T>>::read(l.vector(), out); }
  static bool write(SharedList<T>& l, const Json& in, FieldContext& ctx, std::string& why) {
    return writeSharedVector(l.list_, in, ctx, why, [](const std::vector<T>&, std::string&) { return true; });
  }
};

}  // namespace sv
