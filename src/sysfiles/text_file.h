// A small line editor for other programs' text files (CONFIG.SYS, the
// resolver file, STARTUP.CMD, TCPSTART.CMD). The file stays open with the
// caller's sharing mode from the load until the save or the release, so no
// other program can change it meanwhile; the text lives in one segment of
// the file's length plus 4096 bytes of room for growth.
//
// The text is zero-terminated and always ends with the end-of-file mark
// (carriage return, line feed, Ctrl-Z). A line runs from a line position up
// to the next carriage return, line feed or Ctrl-Z; empty lines are never
// visited. Positions are byte offsets into the text. Scanning is double-byte
// aware: a trail byte is never a line end or the start of a match.
#pragma once

#include <cstddef>
#include <string>

#include "platform/os2def.h"

// Longest file the editor takes, and the room for growth during one edit.
constexpr USHORT kTextFileMaxLength = 61439;
constexpr USHORT kTextFileGrowthRoom = 4096;

struct TextFile {
  HFILE handle = 0;
  SEL selector = 0;      // the segment that holds the text; 0 when none
  char* text = nullptr;  // the zero-terminated text in that segment
  USHORT size = 0;       // file length as read (61439 for a created file)
  ULONG capacity = 0;    // bytes in the segment: size + 4096
  char name[260] = {};   // the file as opened, for callers that delete it
  bool created = false;  // the load created the file: a load or save that fails removes it
};

// Opens and reads the file. openMode is DosOpen's access and sharing mode;
// create = 1 creates a missing file (callers set it only when the file does
// not exist; one that exists after all is never replaced, and gives 2).
// 0 with the file open and loaded; 2 when missing (create 0);
// 111 when longer than 61439 bytes; 8 when no segment can be had; 30 when
// an existing file holds no bytes, or a zero byte before its last line end
// (a save would cut the file there); other DosOpen errors as returned. On a
// failure nothing is left open, and a file the load created is gone again.
USHORT LoadTextFile(const char* fileName, USHORT openMode, USHORT create, TextFile* file);

// Writes the whole text from the start of the file, sets the file length to
// the text's length, closes the file and frees the segment. 0 or the first
// error; the file is closed and the segment freed in any case, and a file
// that the load created is removed when the save failed (nothing was there
// before, and an empty file is not what was meant).
USHORT SaveTextFile(TextFile* file);

// Closes the file without writing and frees the segment.
void ReleaseTextFile(TextFile* file);

// Upper-cases keyword in place with the country case map (callers insert the
// upper-cased keyword afterwards), then finds the first line that holds it
// anywhere, without regard to case. 1 with *position (and, when lineText is
// given, the line as in the file, cut to lineCapacity - 1 bytes on a
// character boundary); 0 when no line holds it. An empty keyword matches
// nothing.
USHORT FindLine(TextFile* file, char* keyword, USHORT* position, char* lineText = nullptr,
                std::size_t lineCapacity = 0);

// Moves *position to the following line: 0 with its text (cut as in
// FindLine); 1 when the following line is the end of the text (position
// unchanged).
USHORT NextLine(TextFile* file, USHORT* position, char* lineText = nullptr, std::size_t lineCapacity = 0);

// The whole text of the line at position, without its line end (callers that
// rewrite a line need all of it, whatever its length).
std::string LineText(const TextFile* file, USHORT position);

// Makes the text empty: a save then cuts the file to length 0.
void EmptyText(TextFile* file);

// The edits shift the rest of the text (end-of-file mark and terminator
// included). Each returns 0, or 111 when the text would outgrow the segment:
// then nothing changes.

// Inserts line and carriage return, line feed at position.
USHORT InsertLineBefore(TextFile* file, USHORT position, const char* line);
// Inserts line and carriage return, line feed at the start of the next line.
USHORT InsertLineAfter(TextFile* file, USHORT position, const char* line);
// Removes everything from position up to the start of the next line.
USHORT DeleteLine(TextFile* file, USHORT position);
// Inserts line and carriage return, line feed just before the end-of-file mark
// (the Ctrl-Z where line scanning ends), so the line is the last one seen.
USHORT AppendLine(TextFile* file, const char* line);
// DeleteLine at position, then InsertLineBefore at the same position.
USHORT ReplaceLine(TextFile* file, USHORT position, const char* line);
