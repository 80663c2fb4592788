// Control texts as Qt shows them: the window system marks a mnemonic with
// "~", Qt with "&" (and a plain "&" is written "&&").
#pragma once

#include <QString>
#include <string_view>

namespace desktop {

// With the mnemonic, for buttons and labels that have a buddy.
QString MnemonicText(std::string_view marked);

// Without the mark, as the text reads.
QString PlainText(std::string_view marked);

}  // namespace desktop
