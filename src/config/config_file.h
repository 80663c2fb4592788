// The configuration file (\BIN\QELCONFG.INI below the product directory):
// the reader that fills the model from it and the writer that rebuilds it.
// Both take the file's path; the caller knows where the product is.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/model.h"
#include "platform/os2def.h"

// Largest text the writer produces; the reader reads one byte more at most.
constexpr std::size_t kConfigFileMaxText = 3071;
constexpr std::size_t kConfigFileReadLimit = 3072;

// Reads the file at path into model. 0 when the file
// was read and looked complete or could not be opened (model untouched);
// 100 when it was inconsistent ([CONTROL] with one or two of its keys, only
// one of [QELPADDR] and [QELUADDR]) or its text ended inside a key, a
// section name or a section that was still being read. Values are cut to
// their fields and values beyond the 15 slots of a table are dropped.
USHORT ReadConfigFile(std::string_view path, ConfigModel& model);

// The same on a text already in memory (the bytes of the file, at most
// kConfigFileReadLimit of them are looked at; a zero byte ends the text).
USHORT ParseConfigText(std::string_view fileText, ConfigModel& model);

// The file's text for a model, CR LF line ends, byte for byte as written.
std::string FormatConfigFile(const ConfigModel& model);

// Rebuilds the file at path from model. 0 when the
// file was created (write errors are not reported); 100 when it could not be
// created or the text would be longer than the reader can read back, in
// which case the old file stays as it was.
USHORT WriteConfigFile(const ConfigModel& model, std::string_view path);
