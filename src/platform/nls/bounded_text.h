// A text field of fixed capacity (terminator included), as the configuration
// model's records hold them: a plain array that never overflows and never
// ends in a lead byte without its trail byte.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/nls/nls.h"

template <std::size_t Capacity>
struct BoundedText {
  static_assert(Capacity >= 1);
  static constexpr std::size_t capacity = Capacity;
  static constexpr std::size_t max_length = Capacity - 1;

  char chars[Capacity] = {};

  const char* c_str() const { return chars; }
  std::size_t length() const { return strnlen(chars, max_length); }
  bool empty() const { return chars[0] == '\0'; }
  std::string_view view() const { return {chars, length()}; }
  std::string str() const { return std::string(view()); }

  void clear() { std::memset(chars, 0, Capacity); }

  // Stores text, cut to the capacity on a character boundary.
  void assign(std::string_view text) {
    clear();
    std::size_t n = nls::FitLength(text, max_length);
    if (n != 0) std::memcpy(chars, text.data(), n);
  }
  BoundedText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  BoundedText& operator=(const char* text) {
    assign(text ? std::string_view(text) : std::string_view());
    return *this;
  }

  friend bool operator==(const BoundedText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const BoundedText& a, const BoundedText& b) { return a.view() == b.view(); }
};
