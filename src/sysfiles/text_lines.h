// Line scanning inside a loaded text, shared by the line editor's operations.
// A line ends at carriage return, line feed or Ctrl-Z; the terminating zero
// ends the text as well, so a text without its end-of-file mark is still
// scanned safely. A trail byte is never taken for a line end.
#pragma once

#include <cstddef>

constexpr char kCtrlZ = 0x1A;

inline bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
inline bool IsEndOfText(char c) { return c == kCtrlZ || c == '\0'; }

// Offset of the carriage return, line feed, Ctrl-Z or zero that ends the line
// starting at position.
std::size_t LineEnd(const char* text, std::size_t position);

// Start of the line after the one at position: past its end and any further
// carriage returns and line feeds. At the end of the text, the offset of the
// Ctrl-Z (or zero) that ends it.
std::size_t NextLineStart(const char* text, std::size_t position);

// The same from the end of the line (as LineEnd gives it), for a caller that
// has it already.
std::size_t LineStartAfter(const char* text, std::size_t lineEnd);

// Offset of the Ctrl-Z (or zero) where scanning the lines from the start ends.
std::size_t EndOfText(const char* text);
