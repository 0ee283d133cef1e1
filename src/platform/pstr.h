// Length-prefixed string with the byte layout DOS programs store: one length
// byte, then exactly N character bytes (code page 437).  s[0] is the length and
// s[1] .. s[len] are the characters, as the record layouts read them.
#pragma once
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/cp437.h"

namespace plat {

template <std::size_t N>
struct PStr {
  static_assert(N >= 1 && N <= 255, "a length-prefixed string holds 1 to 255 characters");
  uint8_t b[N + 1]{};

  constexpr PStr() = default;
  constexpr PStr(std::string_view s) { assign(s); }
  // Byte by byte: a literal table of the program is then built at compile time.
  template <std::size_t M>
  constexpr PStr(const CpText<M>& t) {
    std::size_t n = std::min(M, N);
    b[0] = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) b[i + 1] = t.b[i];
  }
  template <std::size_t M>
  constexpr PStr(const PStr<M>& o) { assign(o.view()); }

  static constexpr std::size_t capacity() { return N; }
  constexpr std::size_t size() const { return b[0]; }
  constexpr std::size_t length() const { return b[0]; }
  constexpr bool empty() const { return b[0] == 0; }

  // Pascal indexing: 0 is the length byte, 1..N the characters.
  constexpr uint8_t& operator[](std::size_t i) { return b[i]; }
  constexpr uint8_t operator[](std::size_t i) const { return b[i]; }

  std::string_view view() const { return {reinterpret_cast<const char*>(b + 1), b[0]}; }
  std::string str() const { return std::string(view()); }
  operator std::string_view() const { return view(); }

  // Longer input is cut at N characters, as an assignment to such a string does.
  constexpr void assign(std::string_view s) {
    std::size_t n = std::min(s.size(), N);
    b[0] = static_cast<uint8_t>(n);
    for (std::size_t i = 0; i < n; ++i) b[i + 1] = static_cast<uint8_t>(s[i]);
    for (std::size_t i = n; i < N; ++i) b[i + 1] = 0;
  }
  constexpr void set_length(std::size_t n) { b[0] = static_cast<uint8_t>(std::min(n, N)); }
  constexpr void clear() { assign({}); }

  PStr& operator+=(std::string_view s) {
    std::string t = str();
    t += s;
    assign(t);
    return *this;
  }
  PStr& operator+=(char c) { return *this += std::string_view(&c, 1); }

  // Copy(s, pos, count) with 1-based pos; out of range gives what is there.
  std::string copy(std::size_t pos, std::size_t count) const {
    if (pos < 1 || pos > size()) return {};
    return std::string(view().substr(pos - 1, count));
  }
  // Pos(sub, s): 1-based position of sub, 0 when absent.
  std::size_t pos(std::string_view sub) const {
    auto p = view().find(sub);
    return p == std::string_view::npos ? 0 : p + 1;
  }
  void erase(std::size_t pos, std::size_t count) {
    if (pos < 1 || pos > size()) return;
    std::string t = str();
    t.erase(pos - 1, count);
    assign(t);
  }
  void insert(std::string_view s, std::size_t pos) {
    std::string t = str();
    if (pos < 1) pos = 1;
    if (pos > t.size() + 1) pos = t.size() + 1;
    t.insert(pos - 1, s);
    assign(t);
  }

  friend bool operator==(const PStr& a, std::string_view s) { return a.view() == s; }
  template <std::size_t M>
  friend bool operator==(const PStr& a, const PStr<M>& c) { return a.view() == c.view(); }
};

template <std::size_t N>
std::string operator+(const PStr<N>& a, std::string_view s) {
  return a.str() + std::string(s);
}

}  // namespace plat
