// FINAL CUT's key codes as the dialogs' keys.
#pragma once

#include <final/final.h>

#include "frontends/tui/key.h"

namespace tui {

Key TranslateKey(finalcut::FKey key);

}  // namespace tui
