// Splits a fuzzer's input into the values a target needs: small numbers for
// choices and length-prefixed pieces of text, the rest as one text. Running
// out of input yields zeros and empty texts, so every input is usable.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzing {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : bytes_(reinterpret_cast<const char*>(data), size) {}

  bool empty() const { return bytes_.empty(); }

  std::uint8_t Byte() {
    if (bytes_.empty()) return 0;
    auto value = static_cast<std::uint8_t>(bytes_.front());
    bytes_.remove_prefix(1);
    return value;
  }

  std::uint16_t Word() {
    std::uint16_t low = Byte();
    return static_cast<std::uint16_t>(low | (Byte() << 8));
  }

  // A piece of at most maxLength bytes: one length byte, then the bytes.
  std::string Piece(std::size_t maxLength = 255) {
    std::size_t length = Byte();
    if (length > maxLength) length = maxLength;
    if (length > bytes_.size()) length = bytes_.size();
    std::string piece(bytes_.substr(0, length));
    bytes_.remove_prefix(length);
    return piece;
  }

  // Everything not taken yet.
  std::string_view Rest() {
    std::string_view rest = bytes_;
    bytes_ = {};
    return rest;
  }

 private:
  std::string_view bytes_;
};

// Ends the run as a finding: libFuzzer and the sanitizers report it with
// the input that caused it.
[[noreturn]] void Violation(const char* what);

#define FUZZ_CHECK(condition) ((condition) ? static_cast<void>(0) : ::fuzzing::Violation(#condition " at " __FILE__))

}  // namespace fuzzing
