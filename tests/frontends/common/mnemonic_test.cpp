// Control texts with their mnemonic mark, as every front end reads them.
#include <gtest/gtest.h>

#include <optional>

#include "frontends/common/mnemonic.h"

namespace frontends {
namespace {

TEST(Mnemonic, TheMarkedLetterIsFoundAndLeftOutOfTheText) {
  struct Case {
    const char* marked;
    const char* text;
    std::optional<std::size_t> at;
    std::optional<char> letter;
  };
  // Positions count in the text without the mark: in "Ot~her settings" the h lands at 2. A doubled
  // mark stands for one tilde, and a mark at the end is dropped. "~-dash" has a position but no
  // letter, since a dash is no key. Letters come back in lower case.
  const Case cases[] = {
      {"~Continue", "Continue", 0, 'c'},
      {"Ot~her settings", "Other settings", 2, 'h'},
      {"802.~3", "802.3", 4, '3'},
      {"OK", "OK", std::nullopt, std::nullopt},
      {"a~~b", "a~b", std::nullopt, std::nullopt},
      {"end~", "end", std::nullopt, std::nullopt},
      {"~-dash", "-dash", 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.marked);
    LabelText label = ParseLabel(c.marked);
    EXPECT_EQ(label.text, c.text);
    EXPECT_EQ(label.mnemonic, c.at);
    EXPECT_EQ(MnemonicOf(c.marked), c.letter);
  }
}

}  // namespace
}  // namespace frontends
