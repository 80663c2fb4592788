/*
 * Splits marked control texts into plain text and mnemonic, and reduces letters to one comparable
 * form.
 */
#include "frontends/common/mnemonic.h"

namespace frontends {

LabelText ParseLabel(std::string_view marked) {
  LabelText label;
  for (std::size_t i = 0; i < marked.size(); ++i) {
    if (marked[i] != '~') {
      label.text += marked[i];
      continue;
    }
    if (i + 1 < marked.size() && marked[i + 1] == '~') {
      label.text += '~';
      ++i;
    } else if (i + 1 < marked.size() && !label.mnemonic) {
      // The current length is the offset of the marked character, which the next pass appends:
      // "Sa~ve" gives "Save" and 2. Later single marks and a trailing one are dropped.
      label.mnemonic = label.text.size();
    }
  }
  return label;
}

char MnemonicKey(char32_t ch) {
  if (ch >= 'A' && ch <= 'Z') return static_cast<char>(ch - 'A' + 'a');
  if ((ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')) return static_cast<char>(ch);
  return 0;
}

std::optional<char> MnemonicOf(std::string_view marked) {
  LabelText label = ParseLabel(marked);
  if (!label.mnemonic) return std::nullopt;
  char key = MnemonicKey(static_cast<unsigned char>(label.text[*label.mnemonic]));
  if (key == 0) return std::nullopt;
  return key;
}

}  // namespace frontends
