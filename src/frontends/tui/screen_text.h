// Texts between the window system, which keeps them in the machine's code
// page, and the terminal, which shows and sends Unicode characters.
#pragma once

#include <string>
#include <string_view>

namespace tui {

// The characters of a text in the machine's code page; a byte that the code
// page does not map shows as "?".
std::wstring ToScreen(std::string_view text);

// The bytes of a typed character in the machine's code page; empty when the
// code page has no such character (or it is a control character).
std::string FromTyped(char32_t ch);

}  // namespace tui
