// The line editor: a file loaded, then a sequence of finds and edits drawn
// from the input, then saved. After every step the text is terminated
// inside its segment and still ends with the end-of-file mark; the saved
// file holds exactly the edited text.
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "fuzz_machine.h"
#include "platform/kernel/doscalls.h"
#include "sysfiles/text_file.h"

namespace {

constexpr const char* kPath = "C:\\EDIT.TXT";
constexpr USHORT kOpenMode = OPEN_ACCESS_READWRITE | OPEN_SHARE_DENYREADWRITE;
constexpr int kMaxSteps = 24;

std::size_t Length(const TextFile& file) { return strnlen(file.text, file.capacity); }

void CheckText(const TextFile& file) {
  std::size_t length = Length(file);
  FUZZ_CHECK(length < file.capacity);
  FUZZ_CHECK(length >= 1 && file.text[length - 1] == '\x1A');
}

// Lines as callers pass them: no line ends, no end-of-file mark.
std::string LineFrom(fuzzing::Input& input) {
  std::string line = input.Piece(120);
  for (char& c : line)
    if (c == '\r' || c == '\n' || c == '\x1A' || c == '\0') c = 'x';
  return line;
}

// A line position as callers have them: one found earlier, or the start
// of the text moved on by some lines.
USHORT PositionFrom(fuzzing::Input& input, TextFile& file, USHORT found) {
  std::uint8_t choice = input.Byte();
  if ((choice & 0x80) == 0) return found;
  USHORT position = 0;
  for (int line = 0; line < (choice & 0x7F); ++line)
    if (NextLine(&file, &position) != 0) break;
  return position;
}

void RunSteps(fuzzing::Input& input, TextFile* file) {
  USHORT found = 0;
  char lineText[256];
  int steps = input.Byte() % kMaxSteps;
  for (int step = 0; step < steps; ++step) {
    std::uint8_t operation = input.Byte() % 8;
    switch (operation) {
      case 0: {
        std::string keyword = LineFrom(input);
        USHORT position = 0;
        std::size_t capacity = 1 + input.Byte() % sizeof lineText;
        if (FindLine(file, keyword.data(), &position, lineText, capacity) == 1) {
          FUZZ_CHECK(position < Length(*file));
          FUZZ_CHECK(std::strlen(lineText) < capacity);
          found = position;
        }
        break;
      }
      case 1: {
        USHORT position = found;
        if (NextLine(file, &position, lineText, sizeof lineText) == 0) {
          FUZZ_CHECK(position < Length(*file));
          found = position;
        }
        break;
      }
      case 2: {
        USHORT position = PositionFrom(input, *file, found);
        std::string line = LineText(file, position);
        FUZZ_CHECK(position + line.size() < Length(*file));
        break;
      }
      default: {
        // Taken in this order, so that every compiler reads an input alike.
        USHORT position = PositionFrom(input, *file, found);
        std::string line = LineFrom(input);
        if (operation == 3) InsertLineBefore(file, position, line.c_str());
        if (operation == 4) InsertLineAfter(file, position, line.c_str());
        if (operation == 5) DeleteLine(file, position);
        if (operation == 6) AppendLine(file, line.c_str());
        if (operation == 7) ReplaceLine(file, position, line.c_str());
        break;
      }
    }
    CheckText(*file);
    // Edits may have moved the line that was found past the text's end.
    if (found >= Length(*file)) found = 0;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::Input input(data, size);
  std::uint8_t choices = input.Byte();
  fuzzing::UseCodePageFor(choices);
  std::string steps(input.Piece(255));
  std::string_view content = input.Rest();
  USHORT create = 0;
  if ((choices & 2) != 0 && content.empty()) {
    fuzzing::RemoveFile(kPath);
    create = 1;
  } else {
    fuzzing::PutFile(kPath, content);
  }

  TextFile file;
  USHORT rc = LoadTextFile(kPath, kOpenMode, create, &file);
  if (rc != NO_ERROR) {
    FUZZ_CHECK(file.text == nullptr);
    return 0;
  }
  CheckText(file);
  fuzzing::Input stepInput(reinterpret_cast<const std::uint8_t*>(steps.data()), steps.size());
  RunSteps(stepInput, &file);

  std::string edited(file.text, Length(file));
  FUZZ_CHECK(SaveTextFile(&file) == NO_ERROR);
  std::string saved;
  FUZZ_CHECK(fuzzing::GetFile(kPath, &saved));
  FUZZ_CHECK(saved == edited);
  return 0;
}
