#pragma once
// Interned names: a message, routine, tag or field name is turned into a small integer once,
// so that per-frame look-ups compare integers, never strings.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace sv {

class Name {
 public:
  constexpr Name() = default;
  // Interns the text (the first use allocates; later uses are a hash look-up).
  explicit Name(std::string_view text);
  // The name of this text if it was ever interned, else the empty name (never allocates).
  static Name find(std::string_view text);

  std::uint32_t id() const { return id_; }
  std::string_view str() const;
  bool empty() const { return id_ == 0; }
  explicit operator bool() const { return id_ != 0; }
  constexpr bool operator==(const Name&) const = default;
  constexpr auto operator<=>(const Name&) const = default;

  // The number of names interned so far plus one (ids run from 1; 0 is the empty name).
  static std::uint32_t count();

 private:
  std::uint32_t id_ = 0;
};

}  // namespace sv

template <>
struct std::hash<sv::Name> {
  std::size_t operator()(sv::Name n) const noexcept { return n.id(); }
};
