// Breaking message and help texts into lines of a window.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tui {

// Lines of at most width bytes: each line of text is broken at its last
// blank that fits, a word longer than width is cut (never inside a
// double-byte character). Blank lines stay, trailing blanks go.
std::vector<std::string> WrapText(std::string_view text, std::size_t width);

}  // namespace tui
