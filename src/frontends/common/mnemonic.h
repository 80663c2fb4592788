// Control texts with their mnemonic: "~" marks the letter after it, which
// Alt (or the letter alone, where no text is typed) reaches.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace frontends {

struct LabelText {
  std::string text;                     // without the marks; "~~" stands for "~"
  std::optional<std::size_t> mnemonic;  // byte offset of the marked character in text
};

LabelText ParseLabel(std::string_view marked);

// The marked letter in lower case, when it is an ASCII letter or digit.
std::optional<char> MnemonicOf(std::string_view marked);

// ASCII lower case of a key's character, for comparing mnemonics; 0 for
// anything else.
char MnemonicKey(char32_t ch);

}  // namespace frontends
