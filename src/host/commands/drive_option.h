// --drive C=N, taken by every command that takes MACHINE: on a disk image
// whose drives kade finds itself, partition N gets drive letter C and the
// others follow on the letters left. A machine folder's drives are its
// folders, and a description stored beside an image names its own: neither
// takes the option (image_run.h says so).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace host {

using DriveOverrides = std::map<char, int>;  // upper-case letter -> partition number

// Reads "C=2" (the letter in either case, C to Z; the partition from 1) into
// overrides; false when text is not that or names a letter given already.
bool ReadDriveOverride(const std::string& text, DriveOverrides* overrides);

// When arguments[*i] is --drive (its value the next argument, or after
// "--drive="), reads it into overrides, moves *i onto its last argument and
// returns true; *error says what is wrong with a bad one (then true too).
bool TakeDriveOption(const std::vector<std::string>& arguments, std::size_t* i, DriveOverrides* overrides,
                     std::string* error);

// What a bad --drive value is told.
std::string DriveOptionError(const std::string& value);

}  // namespace host
