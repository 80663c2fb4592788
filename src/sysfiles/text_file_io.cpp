// Loading, saving and releasing a text file: the file stays open with the
// caller's sharing mode for the whole edit.
#include <cstring>

#include "platform/kernel/doscalls.h"
#include "sysfiles/text_file.h"
#include "sysfiles/text_lines.h"

namespace {

bool IsTrailingJunk(unsigned char byte) { return byte <= 13 || byte == ' ' || byte == kCtrlZ; }

void Forget(TextFile* file) { *file = TextFile{}; }

void CloseAndFree(TextFile* file) {
  DosClose(file->handle);
  if (file->selector != 0) DosFreeSeg(file->selector);
  Forget(file);
}

// A load that fails after its open leaves the file as it found it: one it
// created goes again.
void GiveUp(TextFile* file) {
  bool created = file->created;
  char name[sizeof file->name];
  std::memcpy(name, file->name, sizeof name);
  CloseAndFree(file);
  if (created) DosDelete(name, 0);
}

}  // namespace

USHORT LoadTextFile(const char* fileName, USHORT openMode, USHORT create, TextFile* file) {
  Forget(file);
  std::size_t nameLength = std::strlen(fileName);
  // The name is kept for callers that delete the file; a cut name would name
  // another file.
  if (nameLength >= sizeof(file->name)) return ERROR_INVALID_NAME;

  // A create never replaces: callers ask for it when they found no file,
  // and a file that is there after all (its probe failed, or another
  // program made it meanwhile) must not be emptied. It then loads as
  // missing.
  USHORT openFlags = create == 1 ? (OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_FAIL_IF_EXISTS)
                                 : (OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW);
  HFILE handle = 0;
  USHORT action = 0;
  USHORT rc = DosOpen(fileName, &handle, &action, 0, FILE_NORMAL, openFlags, openMode, 0);
  if (rc == ERROR_OPEN_FAILED) return ERROR_FILE_NOT_FOUND;
  if (rc != NO_ERROR) return rc;
  file->handle = handle;
  std::memcpy(file->name, fileName, nameLength + 1);

  bool created = action == FILE_CREATED;
  file->created = created;
  ULONG size = kTextFileMaxLength;
  if (!created) {
    FILESTATUS status{};
    rc = DosQFileInfo(handle, FIL_STANDARD, &status, sizeof status);
    if (rc != NO_ERROR) {
      GiveUp(file);
      return rc;
    }
    if (status.cbFile > kTextFileMaxLength) {
      GiveUp(file);
      return ERROR_BUFFER_OVERFLOW;
    }
    size = status.cbFile;
  }

  ULONG capacity = size + kTextFileGrowthRoom;
  SEL selector = 0;
  if (DosAllocSeg(static_cast<USHORT>(capacity), &selector, SEG_NONSHARED) != NO_ERROR) {
    GiveUp(file);
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  file->selector = selector;
  file->text = static_cast<char*>(MAKEP(selector, 0));
  file->size = static_cast<USHORT>(size);
  file->capacity = capacity;

  USHORT bytesRead = 0;
  rc = size == 0 ? NO_ERROR : DosRead(handle, file->text, static_cast<USHORT>(size), &bytesRead);
  if (rc != NO_ERROR) {
    GiveUp(file);
    return rc;
  }

  char* text = file->text;
  if (bytesRead > 0) {
    std::size_t length = bytesRead;
    while (length > 0 && IsTrailingJunk(static_cast<unsigned char>(text[length - 1]))) --length;
    // The text ends at its first zero byte: a file with one inside would be
    // saved cut there, so it is not taken for editing at all.
    if (std::memchr(text, '\0', length) != nullptr) {
      GiveUp(file);
      return ERROR_READ_FAULT;
    }
    text[length++] = '\r';
    text[length++] = '\n';
    text[length++] = kCtrlZ;
    text[length] = '\0';
  } else if (create == 1 && created) {
    text[0] = kCtrlZ;
    text[1] = '\0';
  } else {
    GiveUp(file);
    return ERROR_READ_FAULT;
  }
  return NO_ERROR;
}

USHORT SaveTextFile(TextFile* file) {
  if (file->text == nullptr) return ERROR_INVALID_HANDLE;
  std::size_t length = strnlen(file->text, file->capacity);
  ULONG pointer = 0;
  USHORT rc = DosChgFilePtr(file->handle, 0, FILE_BEGIN, &pointer);
  if (rc == NO_ERROR && length > 0) {
    USHORT written = 0;
    rc = DosWrite(file->handle, file->text, static_cast<USHORT>(length), &written);
    // A short write is a failure, never a success with a cut file.
    if (rc == NO_ERROR && written != length) rc = ERROR_WRITE_FAULT;
  }
  // The length is set only after the whole text is in place, so a failed
  // write does not cut the file as well.
  if (rc == NO_ERROR) rc = DosNewSize(file->handle, static_cast<ULONG>(length));
  USHORT closeRc = DosClose(file->handle);
  if (rc == NO_ERROR) rc = closeRc;
  if (file->selector != 0) DosFreeSeg(file->selector);
  if (rc != NO_ERROR && file->created) DosDelete(file->name, 0);
  Forget(file);
  return rc;
}

void ReleaseTextFile(TextFile* file) {
  if (file->text == nullptr) return;  // not loaded, or already ended
  CloseAndFree(file);
}
