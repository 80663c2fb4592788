/*
 * Stores what inih parses in reusable slots and sets inih's global options, which must happen
 * before the first parse.
 */
#include "bench/inih_baseline.h"

#include <ini.h>

#include "config/config_file.h"

namespace bench {

int StoreValue(void* user, const char* section, const char* name, const char* value) {
  auto* store = static_cast<InihValues*>(user);
  // A zero return reports failure to inih; nothing is written past the 128 slots.
  if (store->count == 128) return 0;
  InihValues::Value& slot = store->values[store->count++];
  slot.section.assign(section);
  slot.name.assign(name);
  slot.value.assign(value);
  return 1;
}

void ConfigureInih() {
  ini_use_stack = false;
  ini_allow_realloc = true;
  ini_max_line = static_cast<int>(kConfigFileReadLimit) + 3;
  ini_initial_alloc = 512;
  ini_allow_multiline = false;
}

}  // namespace bench
