#pragma once
// A clip's name held as an interned Name: four bytes in every instance instead of a string of
// its own, for the clip names every animation and animal keeps. It loads, saves and compares
// as its text.
#include <string>
#include <string_view>

#include "platform/core/Fields.hpp"
#include "platform/core/Name.hpp"

namespace sv {

class ClipName {
 public:
  ClipName() = default;
  ClipName(std::string_view text) : name_(text) {}
  ClipName(const std::string& text) : name_(text) {}
  ClipName(const char* text) : name_(std::string_view(text)) {}
  std::string_view str() const { return name_.str(); }
  operator std::string_view() const { return str(); }
  Name name() const { return name_; }
  bool empty() const { return name_.empty(); }
  friend bool operator==(const ClipName& a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const ClipName& a, const char* b) { return a.str() == b; }
  friend bool operator==(const ClipName& a, const ClipName& b) { return a.name_ == b.name_; }

 private:
  Name name_;
};

template <>
struct FieldTraits<ClipName> {
  static constexpr const char* kind = FieldTraits<std::string>::kind;
  static void read(const ClipName& v, Json& out) { FieldTraits<std::string>::read(std::string(v.str()), out); }
  static bool write(ClipName& v, const Json& in, FieldContext& ctx, std::string& why) {
    std::string text;
    if (!FieldTraits<std::string>::write(text, in, ctx, why)) return false;
    v = ClipName(text);
    return true;
  }
};

}  // namespace sv
