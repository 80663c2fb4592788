// inih as the baseline reader of the configuration file: set up as a user of
// this file would set it up, with a handler that keeps each value as text.
#pragma once

#include <string>

namespace bench {

// What an inih user keeps: every value of every key, as text. The slots are
// reused from one parse to the next, so a parse allocates nothing once warm.
struct InihValues {
  struct Value {
    std::string section;
    std::string name;
    std::string value;
  };
  Value values[128];
  int count = 0;
};

// The handler for ini_parse*: user is an InihValues.
int StoreValue(void* user, const char* section, const char* name, const char* value);

// Lines up to the file's length, no continuation lines (every key line
// starts with blanks, which inih would otherwise take for a continuation of
// the previous value).
void ConfigureInih();

}  // namespace bench
