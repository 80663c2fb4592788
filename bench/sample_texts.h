// Texts the line editor and the double-byte search are measured on.
#pragma once

#include <cstddef>
#include <string>

namespace bench {

// The host name line, third from the end of every generated CONFIG.SYS.
inline constexpr char kHostNameLine[] = "SET HOSTNAME=kade-bench";

// A CONFIG.SYS of exactly `size` bytes (at least 128): device, path and
// remark lines in mixed case, none of which names the host name, then the
// host name line and two more lines, CR LF line ends and a final Ctrl-Z.
std::string ConfigSysText(std::size_t size);

// About `size` bytes of code page 932 text: remark lines that mix ASCII
// with double-byte characters, many of whose trail bytes are ASCII letters
// and backslashes (a byte-wise search would take them for characters), and
// at the end the one line that holds `keyword`.
std::string Cp932Text(std::size_t size, const std::string& keyword);

}  // namespace bench
