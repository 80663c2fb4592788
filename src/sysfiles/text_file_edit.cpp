// Searching and editing a loaded text in place. Every edit first checks that
// the result fits the segment, so an edit either happens whole or not at all.
#include <cstring>
#include <string>
#include <string_view>

#include "platform/nls/nls.h"
#include "sysfiles/text_file.h"
#include "sysfiles/text_lines.h"

namespace {

void CopyLine(const char* text, std::size_t position, char* lineText, std::size_t lineCapacity) {
  if (lineText == nullptr || lineCapacity == 0) return;
  std::size_t end = LineEnd(text, position);
  nls::CopyBounded(lineText, lineCapacity, std::string_view(text + position, end - position));
}

std::size_t TextLength(const TextFile* file) { return strnlen(file->text, file->capacity); }

// 0 when the text is loaded and position lies inside it.
USHORT CheckPosition(const TextFile* file, std::size_t position) {
  if (file->text == nullptr) return ERROR_INVALID_HANDLE;
  return position <= TextLength(file) ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

// Replaces removeLength bytes at at by insert.
USHORT Splice(TextFile* file, std::size_t at, std::size_t removeLength, std::string_view insert) {
  if (file->text == nullptr) return ERROR_INVALID_HANDLE;
  std::size_t length = TextLength(file);
  if (at > length || removeLength > length - at) return ERROR_INVALID_PARAMETER;
  std::size_t newLength = length - removeLength + insert.size();
  if (newLength + 1 > file->capacity) return ERROR_BUFFER_OVERFLOW;
  char* text = file->text;
  std::memmove(text + at + insert.size(), text + at + removeLength, length - at - removeLength + 1);
  // A deletion inserts nothing, and an empty view may hold no pointer.
  if (!insert.empty()) std::memcpy(text + at, insert.data(), insert.size());
  return NO_ERROR;
}

// The line and its line end, for insertion at at. At the end of the text
// after a line that has no line end of its own (a Ctrl-Z inside the file's
// last line), a line end goes first, so that line is not joined to the new.
std::string LineToInsert(const char* text, std::size_t at, const char* line) {
  std::string insert;
  if (at > 0 && IsEndOfText(text[at]) && !IsLineBreak(text[at - 1])) insert = "\r\n";
  insert += line;
  insert += "\r\n";
  return insert;
}

}  // namespace

USHORT FindLine(TextFile* file, char* keyword, USHORT* position, char* lineText, std::size_t lineCapacity) {
  nls::UpperCase(keyword);
  if (file->text == nullptr || keyword[0] == '\0') return 0;
  const char* text = file->text;
  // The whole text upper-cased in one piece: each line of it reads as that
  // line upper-cased alone, for lines start and end on character boundaries
  // and line ends are no letters.
  std::string upper(text, TextLength(file));
  nls::UpperCase(upper.data());
  const std::string_view upperText(upper);
  std::size_t at = 0;
  while (!IsEndOfText(text[at])) {
    std::size_t end = LineEnd(text, at);
    if (nls::FindText(upperText.substr(at, end - at), keyword) != nls::npos) {
      *position = static_cast<USHORT>(at);
      CopyLine(text, at, lineText, lineCapacity);
      return 1;
    }
    at = LineStartAfter(text, end);
  }
  return 0;
}

USHORT NextLine(TextFile* file, USHORT* position, char* lineText, std::size_t lineCapacity) {
  if (CheckPosition(file, *position) != NO_ERROR) return 1;
  std::size_t next = NextLineStart(file->text, *position);
  if (IsEndOfText(file->text[next])) return 1;
  *position = static_cast<USHORT>(next);
  CopyLine(file->text, next, lineText, lineCapacity);
  return 0;
}

std::string LineText(const TextFile* file, USHORT position) {
  if (CheckPosition(file, position) != NO_ERROR) return {};
  std::size_t end = LineEnd(file->text, position);
  return std::string(file->text + position, end - position);
}

void EmptyText(TextFile* file) {
  if (file->text != nullptr) file->text[0] = '\0';
}

USHORT InsertLineBefore(TextFile* file, USHORT position, const char* line) {
  if (USHORT rc = CheckPosition(file, position)) return rc;
  std::string insert = line;
  insert += "\r\n";
  return Splice(file, position, 0, insert);
}

USHORT InsertLineAfter(TextFile* file, USHORT position, const char* line) {
  if (USHORT rc = CheckPosition(file, position)) return rc;
  std::size_t at = NextLineStart(file->text, position);
  return Splice(file, at, 0, LineToInsert(file->text, at, line));
}

USHORT DeleteLine(TextFile* file, USHORT position) {
  if (USHORT rc = CheckPosition(file, position)) return rc;
  std::size_t next = NextLineStart(file->text, position);
  return Splice(file, position, next - position, {});
}

USHORT AppendLine(TextFile* file, const char* line) {
  if (file->text == nullptr) return ERROR_INVALID_HANDLE;
  std::size_t at = EndOfText(file->text);
  return Splice(file, at, 0, LineToInsert(file->text, at, line));
}

USHORT ReplaceLine(TextFile* file, USHORT position, const char* line) {
  if (USHORT rc = CheckPosition(file, position)) return rc;
  std::size_t next = NextLineStart(file->text, position);
  std::string insert = line;
  insert += "\r\n";
  return Splice(file, position, next - position, insert);
}
