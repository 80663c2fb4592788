/*
 * Parses --drive values into a map from upper-case drive letter to partition number.
 * TakeDriveOption finds the value in either spelling and hands it to ReadDriveOverride, which
 * changes the map only once the whole text has passed. The map is shared by all --drive options of
 * one command line, which is how a repeated letter is noticed.
 */
#include "host/commands/drive_option.h"

#include <cctype>

namespace host {

bool ReadDriveOverride(const std::string& text, DriveOverrides* overrides) {
  if (text.size() < 3 || text[1] != '=' || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
  int number = 0;
  for (std::size_t i = 2; i < text.size(); ++i) {
    // The bound is tested before the next digit is added, so number cannot overflow: C=10009 still
    // passes, while C=10010 stops at its last digit because 1001 is already over 1000.
    if (!std::isdigit(static_cast<unsigned char>(text[i])) || number > 1000) return false;
    number = number * 10 + (text[i] - '0');
  }
  const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  // The letter is in upper case by now, so c=2 followed by C=3 is a repeat and fails.
  if (number == 0 || letter < 'C' || overrides->count(letter) != 0) return false;
  (*overrides)[letter] = number;
  return true;
}

std::string DriveOptionError(const std::string& value) {
  return "--drive takes a letter from C and a partition number, as --drive C=2, each letter once (not '" + value +
         "')";
}

bool TakeDriveOption(const std::vector<std::string>& arguments, std::size_t* i, DriveOverrides* overrides,
                     std::string* error) {
  const std::string& argument = arguments[*i];
  std::string value;
  if (argument.rfind("--drive=", 0) == 0) {
    value = argument.substr(8);
  } else if (argument == "--drive") {
    if (*i + 1 >= arguments.size()) {
      *error = "--drive needs a value, as --drive C=2";
      return true;
    }
    value = arguments[++*i];
  } else {
    return false;
  }
  // True means only that the option was consumed; the caller must look at *error to learn whether
  // the value was good.
  if (!ReadDriveOverride(value, overrides)) *error = DriveOptionError(value);
  return true;
}

}  // namespace host
